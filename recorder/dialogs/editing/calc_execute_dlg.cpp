/*
 * Runs one channel operation chosen through the job state's operation code. RunChannelOperation
 * sets the code, shows the runner modally and clears the code again, and the runner's destructor
 * clears it too. On OK, and only while the job kind is wave display, the buttons are disabled and
 * a heading and progress line are drawn. Each channel that is recorded and flagged in the analysis
 * engine is then processed in table order. Polarity and rectification negate 16-bit samples in
 * this file; every other operation is handed to the analysis engine.
 */
#include "recorder/dialogs/editing/calc_execute_dlg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "recorder/analysis/analysis_func.h"
#include "recorder/core/job_state.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/dialogs/editing/channel_table.h"
#include "recorder/dialogs/editing/editing_ids.h"

namespace {
constexpr DWORD kPauseAfterChannelMs = 100;
constexpr int kTextLeft = 20, kHeadingTop = 5, kProgressTop = 30;
constexpr const char* kRunningText = "＜処理中＞";

// Without a job state, the code reads as no operation.
int OperationCode() { return g_pJobState ? g_pJobState->operationCode : wv::kOperationNone; }

// The engine flag must be exactly 1, and the channel must also be recorded.
bool TakesPart(int c) { return wv::editing::IsRecorded(c) && g_pAnalysis && g_pAnalysis->m_opChannelFlags[c] == 1; }

// Codes 2 and 3 work on the 16-bit samples directly; the negation wraps as 16-bit arithmetic
// does, so -32768 stays -32768.
void NegateSamples(int channel, bool onlyNegative) {
  if (!g_pRecCondition) return;
  const int n = g_pRecCondition->LiveHeader().samplesPerChannel;
  if (n <= 0) return;
  std::vector<std::int16_t> samples(static_cast<std::size_t>(n));
  // The whole channel, from sample 0 to samplesPerChannel, is read, changed and written back in
  // one piece.
  g_pRecCondition->ReadChannelSection(channel, 0, n, samples.data());
  for (std::int16_t& s : samples)
    if (!onlyNegative || s < 0) s = static_cast<std::int16_t>(-static_cast<std::uint16_t>(s));
  g_pRecCondition->WriteChannelSection(channel, 0, n, samples.data());
}

void DrawProgress(CDC& dc, int channelNumber, int done, int total) {
  char text[64];
  // snprintf cuts the line at the 64-byte buffer.
  std::snprintf(text, sizeof text, "ﾁｬﾝﾈﾙ:%d  (%d/%d)", channelNumber, done, total);
  dc.TextOut(kTextLeft, kProgressTop, text, static_cast<int>(std::strlen(text)));
}
}  // namespace

const char* wv::editing::OperationCaption(int code) {
  switch (code) {
    case kOperationNone: return "演算無効";
    case kOperationConstantArithmetic: return "定数四則演算";
    case kOperationPolarity: return "極性反転演算";
    case kOperationRectification: return "整流演算処理";
    case kOperationSmoothing: return "スムージング演算";
    case kOperationDifferentiation: return "微分演算";
    case kOperationIntegration: return "積分演算";
    case kOperationFirFilter: return "フィルタ演算";
    case kOperationHumFilter: return "ハムフィルタ演算";
    // For nullptr, SetOperationCaption leaves the template's caption.
    default: return nullptr;
  }
}

INT_PTR wv::editing::RunChannelOperation(CWnd* parent, int operationCode) {
  INT_PTR result = IDCANCEL;
  {
    CWvCalcuExecuteDlg runner(parent);
    if (g_pJobState) g_pJobState->operationCode = operationCode;
    result = runner.DoModal();
  }
  if (g_pJobState) g_pJobState->operationCode = kOperationNone;
  return result;
}

BEGIN_MESSAGE_MAP(CWvCalcuExecuteDlg, CDialog)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CWvCalcuExecuteDlg::CWvCalcuExecuteDlg(CWnd* parent) : CDialog(IDD_CALC_EXECUTE, parent) {}

CWvCalcuExecuteDlg::~CWvCalcuExecuteDlg() {
  // Clears the code even when the runner is used without RunChannelOperation.
  if (g_pJobState) g_pJobState->operationCode = wv::kOperationNone;
}

void CWvCalcuExecuteDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDOK, startButton);
  DDX_Control(dx, IDCANCEL, stopButton);
}

BOOL CWvCalcuExecuteDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  return TRUE;
}

void CWvCalcuExecuteDlg::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  if (!show) return;
  wv::editing::CenterWindowOnScreen(this);
  // The caption is set on every showing, from the code the job state holds at that moment.
  SetOperationCaption();
}

void CWvCalcuExecuteDlg::SetOperationCaption() {
  if (const char* caption = wv::editing::OperationCaption(OperationCode())) SetWindowText(caption);
}

void CWvCalcuExecuteDlg::OnOK() {
  // The dialog returns IDOK even when the job kind is not wave display and nothing ran.
  if (g_pJobState && g_pJobState->jobKind == wv::kJobWaveDisplay) RunOperation();
  EndDialog(IDOK);
}

BOOL CWvCalcuExecuteDlg::PreTranslateMessage(MSG* msg) {
  // Keys aimed at the runner or its children are handled as dialog navigation and reported as
  // consumed before the base class sees them.
  if (msg->message == WM_KEYDOWN && (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd)) &&
      ::IsDialogMessage(m_hWnd, msg))
    return TRUE;
  return CDialog::PreTranslateMessage(msg);
}

void CWvCalcuExecuteDlg::RunOperation() {
  // Both buttons stay disabled; nothing here enables them again before the dialog ends.
  startButton.EnableWindow(FALSE);
  stopButton.EnableWindow(FALSE);
  const int code = OperationCode();
  const int total = g_pAnalysis ? g_pAnalysis->CountProcessChannels() : 0;
  CClientDC dc(this);
  dc.SetTextColor(RGB(0, 0, 0));
  dc.TextOut(kTextLeft, kHeadingTop, kRunningText, static_cast<int>(std::strlen(kRunningText)));
  DrawProgress(dc, 0, 0, total);
  CWaitCursor wait;
  // With no analysis engine, the run stops after drawing "0/0".
  if (!g_pAnalysis) return;
  // The differentiation kernel and the FIR filter are prepared once, before any channel is
  // processed.
  if (code == wv::kOperationDifferentiation) g_pAnalysis->PrepareDiffKernel();
  if (code == wv::kOperationFirFilter) g_pAnalysis->PrepareFirFilter();
  // `done` starts at 1, so each line shows the position of the channel being processed. With
  // channels 2 and 5 flagged, the lines read channel 3 (1/2), then channel 6 (2/2).
  int done = 1;
  for (int c = 0; c < wv::editing::kTableRows; ++c) {
    if (!TakesPart(c)) continue;
    DrawProgress(dc, c + 1, done, total);
    ProcessChannel(code, c);
    ::Sleep(kPauseAfterChannelMs);
    ++done;
  }
}

void CWvCalcuExecuteDlg::ProcessChannel(int code, int channel) {
  CWvAnalysisFunc& a = *g_pAnalysis;
  switch (code) {
    case wv::kOperationPolarity: NegateSamples(channel, false); break;
    case wv::kOperationRectification: NegateSamples(channel, true); break;
    case wv::kOperationSmoothing: a.SmoothChannel(channel); break;
    case wv::kOperationDifferentiation: {
      a.DifferentiateChannel(channel);
      // The derivative is smoothed over its own span; the smoothing settings keep these values.
      const int points = a.GetDiffPoints();
      // With fewer than 2 points the derivative is left unsmoothed.
      if (points >= 2) {
        a.m_smoothingType = 0;
        // The smoothing type and index keep these values after the run.
        a.m_smoothingIndex = std::clamp(CWvAnalysisFunc::SmoothingIndexFromPoints(points), 0, 18);
        a.SmoothChannel(channel);
      }
      break;
    }
    case wv::kOperationIntegration:
      // Integration types 0 and 1 run a running integral, types 2 and 3 use a time constant, and
      // any other type does nothing.
      if (a.m_integrationType == 0 || a.m_integrationType == 1) a.IntegrateRunning(channel);
      if (a.m_integrationType == 2 || a.m_integrationType == 3) a.IntegrateWithTimeConst(channel);
      break;
    case wv::kOperationFirFilter: a.ApplyFirFilter(channel); break;
    case wv::kOperationHumFilter: a.ApplyHumFilter(channel); break;
    // No operation, constant arithmetic and unknown codes change no samples.
    default: break;
  }
}
