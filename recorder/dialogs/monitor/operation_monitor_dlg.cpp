/*
 * Shows the progress of one analysis or edit, chosen by the current job kind and its operation or
 * analysis type, and lets the user start and stop it. The constructor saves the engine's frequency
 * and Gabor results. OnShowWindow centres the dialog and lets Prepare have the engine or R-point
 * detector fill the caption, labels and counters through SetTitle, SetCaptions and SetCounters
 * before the texts go on the controls. OnOK runs the work synchronously while the engine reports
 * through SetProgress and polls StopRequested. That method's message pump lets the stop button
 * reach OnCancel. A stop, before or during the run, puts the saved results back.
 */
#include "recorder/dialogs/monitor/operation_monitor_dlg.h"

#include "platform/base/systime.h"
#include "platform/controls/commctrl.h"
#include "recorder/analysis/rpoint_detect_func.h"
#include "recorder/core/current_job.h"
#include "recorder/core/job_state.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/dialogs/monitor/operation_monitor_ids.h"
#include "recorder/display/wave_graph.h"

namespace {
CWvAnalysisFunc* Engine() { return g_pAnalysis; }
// Without a job state these answer the none values, which match no case in Prepare or Run.
int AnalysisType() { return g_pJobState ? g_pJobState->analysisGraphKind : wv::kAnalysisNone; }
int OperationCode() { return g_pJobState ? g_pJobState->operationCode : wv::kOperationNone; }
bool IsInput(UINT m) { return (m >= WM_KEYFIRST && m <= WM_KEYLAST) || (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST); }
}  // namespace

BEGIN_MESSAGE_MAP(CWvOperationMonitorDlg, CDialog)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CWvOperationMonitorDlg::CWvOperationMonitorDlg(CWnd* parent) : CDialog(IDD_OPERATION_MONITOR, parent) {
  // The result as it stands before anything is prepared: a stop puts it back.
  if (Engine()) {
    saved_ = Engine()->SaveFreqResult();
    savedMap_ = Engine()->SaveGaborResult();
  }
}

void CWvOperationMonitorDlg::PutBackResults() {
  if (!Engine()) return;
  if (saved_) Engine()->RestoreFreqResult(*saved_);
  if (savedMap_) Engine()->RestoreGaborResult(*savedMap_);
}

CWvOperationMonitorDlg::~CWvOperationMonitorDlg() = default;

BOOL CWvOperationMonitorDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The bar runs from 0 to 100, the range of the percentages SetProgress sends.
  if (HWND bar = ProgressBar()) {
    ::SendMessage(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    ::SendMessage(bar, PBM_SETPOS, 0, 0);
  }
  return TRUE;
}

HWND CWvOperationMonitorDlg::ProgressBar() const {
  return m_hWnd ? ::GetDlgItem(m_hWnd, IDC_MONITOR_PROGRESS) : nullptr;
}

void CWvOperationMonitorDlg::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  if (!show) return;
  // Centred on the parent, size unchanged.
  if (CWnd* parent = GetParent()) {
    CRect p, own;
    parent->GetWindowRect(&p);
    GetWindowRect(&own);
    // Example: a parent spanning 0 to 800 and a 300-wide dialog give x = 400 - 150 = 250.
    const int x = (p.left + p.right) / 2 - own.Width() / 2, y = (p.top + p.bottom) / 2 - own.Height() / 2;
    MoveWindow(x, y, own.Width(), own.Height(), TRUE);
  }
  // Prepare comes before the texts are set, since it is what fills them.
  Prepare();
  SetWindowText(caption);
  SetDlgItemText(IDOK, startText);
  SetDlgItemText(IDCANCEL, stopText);
  SetDlgItemText(IDC_MONITOR_LABEL1, firstLabel);
  SetDlgItemText(IDC_MONITOR_LABEL2, secondLabel);
  SetDlgItemText(IDC_MONITOR_VALUE1, firstValue);
  SetDlgItemText(IDC_MONITOR_VALUE2, secondValue);
}

void CWvOperationMonitorDlg::Prepare() {
  CWvAnalysisFunc* a = Engine();
  switch (wv::CurrentJobKind()) {
    case wv::kJobWaveDisplay:
      if (!a) return;
      if (OperationCode() == wv::kOperationConstantArithmetic) {
        a->FormatArithmeticCondition(this);
        // A total of 100 makes the SetProgress(100) in Run a full bar.
        SetCounters(0, 0, 100);
      } else if (OperationCode() == wv::kOperationWaveletPowerSums) {
        a->PrepareGaborLfHfMonitor(this);
      } else if (OperationCode() == wv::kOperationWaveletMap) {
        a->PrepareGaborMonitor(this);
      }
      return;
    case wv::kJobFrequencyDisplay:
      if (a) a->PrepareFreqAnalysisMonitor(this);
      return;
    case wv::kJobEcgEditing:
      if (AnalysisType() == wv::kAnalysisRPointDetection && g_pRPointDetect)
        g_pRPointDetect->PrepareDetectMonitor(this);
      return;
    default: return;
  }
}

void CWvOperationMonitorDlg::OnOK() {
  // The stop button stays enabled: it is how a running analysis is stopped.
  if (CWnd* start = GetDlgItem(IDOK)) start->EnableWindow(FALSE);
  running_ = true;
  const bool ok = Run();
  running_ = false;
  // A stop wins over the run's own result: the saved results are restored and the dialog ends as
  // cancelled even if the run returned true.
  if (stopped) {
    PutBackResults();
    EndDialog(IDCANCEL);
    return;
  }
  EndDialog(ok ? IDOK : IDCANCEL);
}

bool CWvOperationMonitorDlg::Run() {
  CWvAnalysisFunc* a = Engine();
  const int kind = wv::CurrentJobKind();
  if (kind == wv::kJobWaveDisplay) {
    if (!a) return false;
    switch (OperationCode()) {
      case wv::kOperationConstantArithmetic: {
        SetTitle("定数四則演算実行中");
        if (g_pRecCondition && g_pWaveGraph)
          g_pRecCondition->ApplyConstantOperation(g_pWaveGraph->kept.editChannel,
                                                  g_pWaveGraph->kept.arithmeticOperation,
                                                  g_pWaveGraph->kept.arithmeticConstant);
        SetProgress(100);
        ::Sleep(100);
        return true;
      }
      case wv::kOperationWaveletPowerSums: return a->RunGaborLfHf(this) != 0;
      case wv::kOperationWaveletMap: return a->RunGaborWavelet(this) != 0;
      default: return false;
    }
  }
  // Other job kinds run nothing and still count as success.
  if (kind != wv::kJobFrequencyDisplay && kind != wv::kJobEcgEditing) return true;
  switch (AnalysisType()) {
    case wv::kAnalysisPowerSpectrum:
      if (a) a->RunFreqAnalysis(this);
      break;
    case wv::kAnalysisTransferFunction:
      // With no intervals or no averages nothing is computed, yet the run still ends with OK.
      if (a && a->m_freq.intervalCount != 0 && a->m_freq.averages != 0) {
        SetTitle("伝達関数解析実行中");
        a->ComputeTransferSpectra(this, a->m_freq.transferInput, a->m_freq.transferOutput);
        a->m_freq.resultFlag = 1;
        a->ComputeTransferFunction();
      }
      break;
    case wv::kAnalysisRPointDetection:
      if (g_pRPointDetect) g_pRPointDetect->DetectRPoints(this);
      break;
    default: break;
  }
  return true;  // kinds 5 and 11 end with OK whatever the run did
}

void CWvOperationMonitorDlg::OnCancel() {
  if (running_) {
    stopped = true;  // the run ends at its next segment and the dialog ends then
    return;
  }
  // Stopped before the start: the preparation is undone, nothing was run.
  PutBackResults();
  CDialog::OnCancel();
}

BOOL CWvOperationMonitorDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN) return TRUE;  // driven by the mouse only
  return CDialog::PreTranslateMessage(msg);
}

void CWvOperationMonitorDlg::SetCounters(int first, int second, int total) {
  firstCounter = first;
  secondCounter = second;
  totalSteps = total;
  firstValue.Format("%d", first);
  secondValue.Format("%d", second);
}

void CWvOperationMonitorDlg::SetProgress(int done) {
  // Example: 37 of 200 steps gives 18 percent; a zero total gives 0.
  const int percent = totalSteps != 0 ? static_cast<int>(static_cast<double>(done) / totalSteps * 100.0) : 0;
  // Only a rise is sent, but lastPercent follows every value, so a drop lowers it and the next
  // value above that is sent again.
  if (percent > lastPercent) wv::analysis::SendProgressPercent(ProgressBar(), percent);
  lastPercent = percent;
}

void CWvOperationMonitorDlg::SetTitle(const char* text) {
  caption = text;
  // Before the window exists the caption is only kept; OnShowWindow puts it on the window later.
  if (m_hWnd) SetWindowText(caption);
}

void CWvOperationMonitorDlg::SetCaptions(const char* first, const char* second) {
  firstLabel = first;
  secondLabel = second;
}

bool CWvOperationMonitorDlg::StopRequested() {
  if (stopped) return true;
  // The low word of the status flags input that arrived since the last check, and the high word
  // flags input still queued. With neither, or with no running job or no window, no pumping is
  // done.
  if (!running_ || !m_hWnd || !(::GetQueueStatus(QS_INPUT) & (QS_INPUT | QS_INPUT << 16))) return false;
  // Only input is taken here: the monitor's own reaches it (its stop button), the rest is
  // dropped as the disabled owner windows of a modal dialog would drop it. Paints and posted
  // messages wait for the end of the run.
  MSG msg;
  while (::PeekMessage(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE) ||
         ::PeekMessage(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
    if (!IsInput(msg.message)) continue;
    // Only input for the monitor or its child controls is dispatched, which is how the stop
    // button's click reaches OnCancel.
    if (msg.hwnd == m_hWnd || ::IsChild(m_hWnd, msg.hwnd)) {
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
  }
  // OnCancel, run from that dispatch, is what sets the flag returned here.
  return stopped;
}
