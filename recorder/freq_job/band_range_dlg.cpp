/*
 * Edits the frequency band edges and display switches held in the analysis engine's band settings.
 * OnInitDialog copies the engine values in and derives each band's lower edge from the previous
 * band's upper edge. The key handling applies a clamp or ordering rule to the field being left,
 * and Up and Down move the focus. OnOK writes the values back with negative edges raised to 0,
 * then asks the view to redraw the analysis.
 */
#include "recorder/freq_job/band_range_dlg.h"

#include <algorithm>

#include "recorder/analysis/analysis_func.h"
#include "recorder/bars/dialog_keys.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/published.h"
#include "recorder/freq_job/freq_dialog_support.h"
#include "recorder/freq_job/freq_graph_dialog_ids.h"

namespace {
using wv::freqjob::Engine;
// The seven editable range edits, in the order Up and Down walk them.
constexpr int kRangeEdits[7] = {IDC_BAND_LOW_FROM, IDC_BAND_LOW_TO, IDC_BAND_MEDIUM_TO, IDC_BAND_HIGH_TO,
                                IDC_BAND_LF_FROM,  IDC_BAND_LF_TO,  IDC_BAND_HF_TO};
}  // namespace

CWvFreqAnalysisHzParaSetDlg::CWvFreqAnalysisHzParaSetDlg(CWnd* parent) : CDialog(IDD_BAND_RANGE, parent) {}

void CWvFreqAnalysisHzParaSetDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Check(dx, IDC_BAND_SHOW, bandDisplay);
  DDX_Text(dx, IDC_BAND_LOW_FROM, lowFrom);
  DDX_Text(dx, IDC_BAND_LOW_TO, lowTo);
  DDX_Text(dx, IDC_BAND_MEDIUM_FROM, mediumFrom);
  DDX_Text(dx, IDC_BAND_MEDIUM_TO, mediumTo);
  DDX_Text(dx, IDC_BAND_HIGH_FROM, highFrom);
  DDX_Text(dx, IDC_BAND_HIGH_TO, highTo);
  DDX_Check(dx, IDC_BAND_LFHF_SHOW, lfhfDisplay);
  DDX_Text(dx, IDC_BAND_LF_FROM, lfFrom);
  DDX_Text(dx, IDC_BAND_LF_TO, lfTo);
  DDX_Text(dx, IDC_BAND_HF_FROM, hfFrom);
  DDX_Text(dx, IDC_BAND_HF_TO, hfTo);
  DDX_Check(dx, IDC_BAND_MPF_SHOW, mpfDisplay);
  DDX_Text(dx, IDC_BAND_MAX_FREQ, maxFreqHz);
}

BOOL CWvFreqAnalysisHzParaSetDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  const CWvAnalysisFunc& a = Engine();
  const CWvFreqBandPara& b = a.m_band;
  // The Nyquist frequency of the current FFT settings is the upper bound ClampRule holds the edges
  // to.
  maxFreqHz = a.m_freq.nyquistHz;
  bandDisplay = b.bandDisplay ? 1 : 0, lfhfDisplay = b.lfhfDisplay ? 1 : 0, mpfDisplay = b.mpfDisplay ? 1 : 0;
  lowFrom = b.lowStartHz, lowTo = b.lowMidHz, mediumTo = b.midHighHz, highTo = b.highEndHz;
  lfFrom = b.lfStartHz, lfTo = b.lfhfEdgeHz, hfTo = b.hfEndHz;
  SetDerived();
  UpdateData(FALSE);
  return TRUE;
}

// The medium, high and HF lower edges are not stored in the engine; each is set from the previous
// band's upper edge and is recomputed after every rule, so the shown values follow.
void CWvFreqAnalysisHzParaSetDlg::SetDerived() {
  mediumFrom = lowTo;
  highFrom = mediumTo;
  hfFrom = lfTo;
}

void CWvFreqAnalysisHzParaSetDlg::OnOK() {
  if (!UpdateData(TRUE)) return;  // the refused field has the focus; nothing is stored
  CWvFreqBandPara& b = Engine().m_band;
  b.bandDisplay = bandDisplay ? 1 : 0;
  b.lfhfDisplay = lfhfDisplay ? 1 : 0;
  b.mpfDisplay = mpfDisplay ? 1 : 0;
  b.lowStartHz = std::max(lowFrom, 0.0), b.lowMidHz = std::max(lowTo, 0.0);
  b.midHighHz = std::max(mediumTo, 0.0), b.highEndHz = std::max(highTo, 0.0);
  b.lfStartHz = std::max(lfFrom, 0.0), b.lfhfEdgeHz = std::max(lfTo, 0.0), b.hfEndHz = std::max(hfTo, 0.0);
  if (CWnd* view = g_pViewWnd)
    view->PostMessage(wv::job::kMsgJobInvalidate, wv::job::kRedrawAnalysis, wv::job::kRedrawFromStartSubCode);
  EndDialog(IDOK);
}

bool CWvFreqAnalysisHzParaSetDlg::ClampRule() {
  if (!UpdateData(TRUE)) return false;
  // A negative maximum is treated as 0, so every edge then becomes 0; with maxFreqHz 50, an edge
  // typed as 80 becomes 50 and -3 becomes 0.
  auto limit = [this](double& v) { v = std::clamp(v, 0.0, std::max(maxFreqHz, 0.0)); };
  // Only the groups whose display is switched on are clamped.
  if (lfhfDisplay)
    for (double* v : {&lfFrom, &lfTo, &hfTo}) limit(*v);
  if (bandDisplay)
    for (double* v : {&lowFrom, &lowTo, &mediumTo, &highTo}) limit(*v);
  SetDerived();
  UpdateData(FALSE);
  return true;
}

// Used when a lower edge is left, and raising it pushes the following edges up. With low 0..10,
// medium to 20 and high to 30, typing 25 as low-from gives lowTo 25, mediumTo 25 and highTo 30.
bool CWvFreqAnalysisHzParaSetDlg::PushUpRule() {
  if (!ClampRule()) return false;
  if (lfFrom > lfTo) lfTo = lfFrom;
  if (lfTo > hfTo) hfTo = lfTo;
  if (lowFrom > lowTo) lowTo = lowFrom;
  if (lowTo > mediumTo) mediumTo = lowTo;
  if (mediumTo > highTo) highTo = mediumTo;
  SetDerived();
  UpdateData(FALSE);
  return true;
}

// Used when a top edge is left, and it pulls earlier edges down. With low 0..10, medium to 20 and
// high typed as 15, mediumTo becomes 15; lowTo stays 10 because it is compared with the old
// mediumTo of 20.
bool CWvFreqAnalysisHzParaSetDlg::PushDownRule() {
  if (!ClampRule()) return false;
  // Each comparison with the values as they stood when the rule began.
  const double a = lfTo, hf = hfTo;
  if (a < lfFrom) lfFrom = a;
  if (a > hf) lfTo = hf;
  const double c = lowTo, d = mediumTo, high = highTo;
  if (c < lowFrom) lowFrom = c;
  if (c > d) lowTo = d;
  if (d > high) mediumTo = high;
  SetDerived();
  UpdateData(FALSE);
  return true;
}

BOOL CWvFreqAnalysisHzParaSetDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message != WM_KEYDOWN) return CDialog::PreTranslateMessage(msg);
  const CWnd* focus = GetFocus();
  const int id = focus ? focus->GetDlgCtrlID() : 0;
  // The field left keeps the band edges in order.
  const auto applyRule = [this, id] {
    if (id == IDC_BAND_LOW_FROM || id == IDC_BAND_LF_FROM) return PushUpRule();
    if (id == IDC_BAND_LOW_TO || id == IDC_BAND_MEDIUM_TO || id == IDC_BAND_LF_TO) return ClampRule();
    if (id == IDC_BAND_HIGH_TO || id == IDC_BAND_HF_TO) return PushDownRule();
    return true;
  };
  // A TRUE return consumes the key; otherwise the message still reaches the base class below.
  if (wv::bars::SwallowEscapeCheckFields(msg, wv::bars::CheckKeys::kTabAndReturn, applyRule)) return TRUE;
  if (msg->wParam == VK_UP || msg->wParam == VK_DOWN) {
    const int* at = std::find(std::begin(kRangeEdits), std::end(kRangeEdits), id);
    if (at != std::end(kRangeEdits)) {
      // Up steps back and Down forward through the seven edits, with the index held at the ends,
      // so Up in the first edit keeps the focus there.
      const int index = static_cast<int>(at - kRangeEdits) + (msg->wParam == VK_UP ? -1 : 1);
      if (CWnd* next = GetDlgItem(kRangeEdits[std::clamp(index, 0, 6)])) next->SetFocus();
    }
  }
  return CDialog::PreTranslateMessage(msg);
}
