/*
 * Chooses which lines of the last power-spectrum or wavelet result go to the text export, and how
 * many to skip between written lines. The fields are loaded from the engine's m_disp export values
 * after clamping them to the current line count. Tab, Enter or OK store them back clamped the same
 * way. OK then asks the view for the matching text export. The line count comes from the job
 * state's analysis type and is 0 for any other type or when there is no result.
 */
#include "recorder/freq_job/power_line_save_dlg.h"

#include <algorithm>

#include "recorder/analysis/analysis_func.h"
#include "recorder/bars/dialog_keys.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/job_state.h"
#include "recorder/core/published.h"
#include "recorder/files/data_file_func.h"
#include "recorder/freq_job/freq_dialog_support.h"
#include "recorder/freq_job/freq_graph_dialog_ids.h"

namespace {
using wv::freqjob::Engine;
// Reads the analysis kind from the job state, or none when there is no job state.
int AnalysisType() { return g_pJobState ? g_pJobState->analysisGraphKind : wv::kAnalysisNone; }
}  // namespace

CWvPowerLineTextSaveDlg::CWvPowerLineTextSaveDlg(CWnd* parent, int kind)
    : CDialog(IDD_POWER_LINE_SAVE, parent), jobKind(kind) {}

void CWvPowerLineTextSaveDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, IDC_LINES_COUNT, lineCount);
  DDX_Text(dx, IDC_LINES_FIRST, firstLine);
  DDX_Text(dx, IDC_LINES_LAST, lastLine);
  DDX_Text(dx, IDC_LINES_THINNING, thinning);
}

// Gives interval lines for a spectrum and time lines for a wavelet map, but only when a result
// exists.
int CWvPowerLineTextSaveDlg::LineCount() const {
  const CWvAnalysisFunc& a = Engine();
  switch (AnalysisType()) {
    case wv::kAnalysisPowerSpectrum: return a.m_freq.resultFlag ? a.m_freq.intervalCount : 0;
    case wv::kAnalysisWavelet: return a.m_gabor.resultFlag ? a.m_gabor.timeLines : 0;
    default: return 0;
  }
}

BOOL CWvPowerLineTextSaveDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  Load();
  return TRUE;
}

void CWvPowerLineTextSaveDlg::Load() {
  CWvFreqDisplayPara& d = Engine().m_disp;
  const int l = LineCount();
  lineCount = l;
  // The floor of 1 comes before the limit of the line count: with no lines both become 0.
  d.exportFirst = std::min(std::max(d.exportFirst, 1), l);
  d.exportLast = std::min(std::max(d.exportLast, 1), l);
  // Thinning is at most the line count and 100. For example, 150 becomes 100 with 200 lines and 40
  // with 40 lines.
  d.exportThinning = std::min({std::max(d.exportThinning, 0), l, 100});
  firstLine = d.exportFirst, lastLine = d.exportLast, thinning = d.exportThinning;
  UpdateData(FALSE);
}

bool CWvPowerLineTextSaveDlg::Store() {
  if (!UpdateData(TRUE)) return false;
  CWvFreqDisplayPara& d = Engine().m_disp;
  const int l = LineCount();
  // For example, first 0 and last 275 with 200 lines are stored as 1 and 200.
  d.exportFirst = std::min(std::max(firstLine, 1), l);
  d.exportLast = std::min(std::max(lastLine, 1), l);
  d.exportThinning = std::min({std::max(thinning, 0), l, 100});
  return true;
}

void CWvPowerLineTextSaveDlg::OnOK() {
  if (!Store()) return;  // the refused field has the focus; nothing is written
  const int type = AnalysisType();
  // The export is sent only for these two kinds and when a view exists; in every other case the
  // dialog still closes after storing.
  if ((type == wv::kAnalysisPowerSpectrum || type == wv::kAnalysisWavelet) && g_pViewWnd)
    g_pViewWnd->SendMessage(wv::job::kMsgJobOperation, wv::job::kOpFile,
                            type == wv::kAnalysisPowerSpectrum ? wv::files::kOpPowerLineText : wv::files::kOpGaborText);
  EndDialog(IDOK);
}

BOOL CWvPowerLineTextSaveDlg::PreTranslateMessage(MSG* msg) {
  // The fields are stored and then reloaded, so they show the clamped values. A refused field
  // returns false.
  const auto check = [this] {
    if (!Store()) return false;
    Load();
    return true;
  };
  if (wv::bars::SwallowEscapeCheckFields(msg, wv::bars::CheckKeys::kTabAndReturn, check)) return TRUE;
  return CDialog::PreTranslateMessage(msg);
}
