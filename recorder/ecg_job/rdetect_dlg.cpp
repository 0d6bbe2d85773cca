/*
 * Runs the R-wave detection dialog, which edits the detector's conditions and the ECG channel,
 * runs a detection and can discard what was detected. Load copies the graph's edit channel, the
 * channel name and the detector's parameters and R-point count into the members; Store writes them
 * back, clamped. OnOK stores the values, sets the job's analysis kind, runs the operation monitor
 * and ends with IDOK only if the monitor was not cancelled. The destructor puts the analysis kind
 * back to none, so the kind set in OnOK lasts only as long as the dialog object.
 */
#include "recorder/ecg_job/rdetect_dlg.h"

#include <algorithm>
#include <iterator>

#include "platform/base/msgbox.h"
#include "recorder/analysis/rpoint_detect_func.h"
#include "recorder/bars/dialog_keys.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/bars/pending_jobs.h"
#include "recorder/bars/readout_bar.h"
#include "recorder/core/channel_number.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/job_state.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/wave_header.h"
#include "recorder/dialogs/display/dialog_placement.h"
#include "recorder/dialogs/monitor/operation_monitor_dlg.h"
#include "recorder/display/wave_graph.h"
#include "recorder/ecg_job/ecg_job_bar.h"
#include "recorder/ecg_job/ecg_job_ids.h"

namespace {
constexpr const char* kDiscardQuestion = "Ｒ点検出データを\nキャンセルしますか？";

// Nothing is recorded when no job state exists.
void SetAnalysisType(int type) {
  if (g_pJobState) g_pJobState->analysisGraphKind = type;
}

}  // namespace

BEGIN_MESSAGE_MAP(CWvRDetectDlg, CDialog)
ON_WM_SHOWWINDOW()
ON_BN_CLICKED(IDC_RD_DISCARD, &CWvRDetectDlg::OnDiscard)
ON_BN_CLICKED(IDC_RD_CHANNEL_SELECT, &CWvRDetectDlg::OnChannelSelect)
END_MESSAGE_MAP()

CWvRDetectDlg::CWvRDetectDlg(CWnd* parent) : CDialog(IDD_RDETECT, parent) {}

CWvRDetectDlg::~CWvRDetectDlg() { SetAnalysisType(wv::kAnalysisNone); }

void CWvRDetectDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, IDC_RD_CHANNEL_NAME, channelName);
  DDX_Text(dx, IDC_RD_CHANNEL, channelNumber);
  DDX_Text(dx, IDC_RD_LEVEL, levelNumber);
  DDX_Text(dx, IDC_RD_COUNT, rPointCount);
  DDX_Text(dx, IDC_RD_RR_MIN, rrMinMs);
  DDX_Text(dx, IDC_RD_WIDTH_MIN, widthMinMs);
  DDX_Text(dx, IDC_RD_WIDTH_MAX, widthMaxMs);
  DDX_Control(dx, IDC_RD_LEVEL_SPIN, levelSpin);
}

void CWvRDetectDlg::Load() {
  const int channel = g_pWaveGraph ? wv::ClampChannel(g_pWaveGraph->kept.editChannel) : 0;
  channelNumber = channel + 1;
  channelName = g_pRecCondition ? wv::ReadTextField(g_pRecCondition->LiveHeader().channels[channel].name).c_str() : "";
  if (!g_pRPointDetect) return;
  const CWvRDetectPara& p = g_pRPointDetect->m_para;
  rPointCount = g_pRPointDetect->m_list.count;
  levelNumber = p.levelNumber;
  widthMinMs = p.widthMinMs;
  widthMaxMs = p.widthMaxMs;
  rrMinMs = p.rrMinMs;
}

bool CWvRDetectDlg::Store() {
  if (!UpdateData(TRUE)) return false;
  if (g_pWaveGraph) g_pWaveGraph->kept.editChannel = wv::ClampChannel(channelNumber - 1);
  if (!g_pRPointDetect) return true;
  CWvRDetectPara& p = g_pRPointDetect->m_para;
  // The range matches the level spin set in OnInitDialog, 1 to 16.
  p.levelNumber = std::clamp(levelNumber, 1, 16);
  p.widthMinMs = std::clamp(widthMinMs, 1, 500);
  const int maximum = std::clamp(widthMaxMs, 10, 500);
  // A maximum not above the minimum is replaced by minimum + 100: a minimum of 60 with 40 typed as
  // the maximum stores 60 and 160.
  p.widthMaxMs = p.widthMinMs < maximum ? maximum : p.widthMinMs + 100;
  p.rrMinMs = std::clamp(rrMinMs, 50, 10000);
  return true;
}

BOOL CWvRDetectDlg::OnInitDialog() {
  // Load runs first because CDialog::OnInitDialog calls UpdateData(FALSE), which puts the members
  // into the fields.
  Load();
  CDialog::OnInitDialog();
  levelSpin.SetRange(1, 16);
  return TRUE;
}

void CWvRDetectDlg::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  if (!show) return;
  wv::bars::PlaceDialogUnderGraph(this, 1, 10);
  // The values are read again each time the dialog is shown, because the detector and the edit
  // channel may have changed while it was hidden.
  Load();
  UpdateData(FALSE);
}

BOOL CWvRDetectDlg::PreTranslateMessage(MSG* msg) {
  // Return validates what was typed; only the buttons end the dialog.
  if (wv::bars::SwallowEscapeCheckFields(msg, wv::bars::CheckKeys::kReturn,
                                         [this] { return UpdateData(TRUE) != FALSE; }))
    return TRUE;
  return CDialog::PreTranslateMessage(msg);
}

void CWvRDetectDlg::OnOK() {
  if (!Store()) return;  // the refused field has the focus; nothing runs
  // The analysis kind is set before the monitor runs, and the stored values are shown clamped
  // while it runs.
  SetAnalysisType(wv::kAnalysisRPointDetection);
  Load();
  UpdateData(FALSE);
  CWvOperationMonitorDlg monitor(this);
  if (monitor.DoModal() == IDCANCEL) return;  // the dialog stays open
  if (g_pJobBar) g_pJobBar->UpdateDispBar(wv::bars::kReadoutRPointCount);
  // The readout and the record conditions are updated only after the monitor was not cancelled.
  if (g_pRecCondition) g_pRecCondition->SaveToSet(3);
  // A full list ends the detection before the end of the record: the user is told up to where.
  if (g_pRPointDetect && g_pRPointDetect->m_list.count >= wv::analysis::kMaxRPoints && g_pRecCondition) {
    const CWvRPointList& list = g_pRPointDetect->m_list;
    // The last kept point is a sample index: at 120000 with a 2 ms sampling period it is 240
    // seconds.
    const double seconds = list.points[list.count - 1] * g_pRecCondition->LiveHeader().samplingPeriodMs / 1000.0;
    AfxMessageBox(wv::ecgjob::ListFullText(list.count, seconds).c_str(), MB_OK | MB_ICONWARNING);
  }
  EndDialog(IDOK);
}

// Discarding clears the detector's state, its last-block count and every list slot, then resets
// the cursor block as when the job opens; Load then shows a count of 0.
void CWvRDetectDlg::OnDiscard() {
  if (AfxMessageBox(kDiscardQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  CWaitCursor wait;
  if (g_pWaveGraph) g_pWaveGraph->CursorsOff();
  if (g_pRPointDetect) {
    CWvRPointList& list = g_pRPointDetect->m_list;
    g_pRPointDetect->m_state = 0;
    g_pRPointDetect->m_lastBlockPoints = 0;
    list.count = 0;
    std::fill(std::begin(list.points), std::end(list.points), 0);
  }
  Load();
  UpdateData(FALSE);
  wv::ecgjob::ResetEcgCursorBlock();
}

void CWvRDetectDlg::OnChannelSelect() {
  // The typed conditions and channel are stored first, so they are kept even if the channel
  // changes.
  if (!Store()) return;
  Load();
  UpdateData(FALSE);
  wv::bars::ChannelSelectTexts& texts = wv::bars::PendingChannelSelectTexts();
  // The texts are left pending only while the channel-select dialog runs, and are cleared
  // afterwards so that later runs of that dialog do not show them.
  texts = {"心電図CH選択", "決定"};
  const INT_PTR result = wv::bars::RunDialog(wv::bars::kChannelSelectDialog, this);
  texts = {};
  if (result == IDOK) wv::bars::RedrawView(wv::job::kRedrawAfterChange, wv::job::kRereadSubCode);
  // Loading again shows the name of a channel chosen in the channel-select dialog.
  Load();
  UpdateData(FALSE);
}
