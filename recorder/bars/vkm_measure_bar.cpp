/*
 * The job bar of the perspiration job, and the registration of its two bars. Constructing the bar
 * saves the live conditions to set 2 and brings back set 5, and the destructor does the reverse,
 * so the perspiration settings are live only while the bar exists. OnInitDialog prepares an
 * overlay of the meter's channels. The recording buttons then drive the engine: monitor, start, a
 * stop request, save, the conditions dialogs, and ending the job through the view. The readout bar
 * is reached only through ReadoutBar, which yields null when the bar has no window.
 */
#include "recorder/bars/vkm_measure_bar.h"

#include <algorithm>
#include <cstdlib>

#include "platform/base/msgbox.h"
#include "recorder/acquisition/ad_record_func.h"
#include "recorder/acquisition/thread_func.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/bars/pending_jobs.h"
#include "recorder/bars/recording_bar_ids.h"
#include "recorder/bars/view_state.h"
#include "recorder/bars/vkm_bar_ids.h"
#include "recorder/bars/vkm_readout_bar.h"
#include "recorder/core/current_job.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/job_state.h"
#include "recorder/core/line_cursor_set.h"
#include "recorder/core/message_helpers.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/display/wave_graph.h"

namespace wv::bars {
const char kVkmSaveQuestion[] = "波形収録があります。\n\n保存しますか？";
const char kVkmJobTitle[] = "発汗波形収録";
}  // namespace wv::bars

namespace {

using namespace wv::bars;
namespace job = wv::job;

// The lowest time-axis index the job keeps; InitVKMConditions raises any lower live index to it.
constexpr int kOneMinuteTimeAxis = 38;
// Record length written into the live header: 24 × 3600 seconds.
constexpr double kDayRecordSeconds = 86400.0;
constexpr char kPerspirationUnit[] = "mg/min";
// The line cursors are drawn by XOR with white, which inverts the pixels beneath them.
constexpr COLORREF kWhiteXor = 0xFFFFFF;

// Holds the callbacks given by SetVkmBarCaption; until then setCaption is null and SetCaption does
// nothing.
VkmBarCaption vkmBarCaption;

void SetCaption(const char* text) {
  if (!vkmBarCaption.setCaption) return;
  vkmBarCaption.setCaption("", "", 0);  // the stored text emptied first
  vkmBarCaption.setCaption(text, "", 0);
}

CWvDispVKMBarDlg* ReadoutBar() {
  // The manager's bar in the readout slot. A bar without a live window counts as absent, so every
  // caller just skips it.
  auto* bar = g_pJobBar ? static_cast<CWvDispVKMBarDlg*>(g_pJobBar->Bar(kVkmDispBar)) : nullptr;
  return bar && ::IsWindow(bar->m_hWnd) ? bar : nullptr;
}

CJobBarVKMMeasureDlg* JobBar() {
  auto* bar = g_pJobBar ? static_cast<CJobBarVKMMeasureDlg*>(g_pJobBar->Bar(kVkmMeasureBar)) : nullptr;
  return bar && ::IsWindow(bar->m_hWnd) ? bar : nullptr;
}

// Display flags from the input flags, the selection of the current unit, the order of the
// selected channels.
void RebuildOverlayOrder() {
  if (!g_pRecCondition || !g_pWaveGraph) return;
  // The steps run in this order: the active channel map, then the graph's flags and selection, and
  // last the display order built from that selection.
  g_pRecCondition->BuildActiveChannelMap();
  g_pWaveGraph->LoadDisplayFlags();
  g_pWaveGraph->LoadChannelSelection();
  g_pWaveGraph->BuildOrderSelectedChannels();
}

// The perspiration pipeline's reset between runs (the live header's edit lock released).
void ResetPipeline() {
  // Skipped while a worker exists, so a running acquisition's pipeline is not reset beneath it.
  if (!g_pThread || g_pThread->HasWorker()) return;
  g_pThread->serialPort.ResetForMeasurement(g_pThread->serialPort.run);
  if (g_pRecCondition) g_pRecCondition->LiveHeader().waveEditProhibit = 0;
}

void RestoreStandardRateTable() {
  if (g_pRecCondition) g_pRecCondition->Live().InitSamplingRateTable();
}

}  // namespace

void wv::bars::SetVkmBarCaption(const VkmBarCaption& c) { vkmBarCaption = c; }

bool wv::bars::VkmEngineHoldsRecording() {
  if (!g_pADRecord || !g_pRecCondition || g_pADRecord->state != wv::rec::kStateStopped) return false;
  // The length is samples × period: 10,000 samples at 1 ms give 10 s, which just reaches
  // kVkmMinimumSeconds. Only a stopped engine counts.
  return g_pADRecord->endCount * g_pRecCondition->LiveHeader().samplingPeriodMs / 1000.0 >= kVkmMinimumSeconds;
}

CJobBarVKMMeasureDlg::CJobBarVKMMeasureDlg(CWnd* parent) : CRecordingButtonBar(IDD_VKM_MEASURE_BAR, parent) {
  if (g_pRecCondition) {
    // The analog settings wait in set 2 while the perspiration settings of set 5 are live.
    g_pRecCondition->SaveToSet(kAnalogKeepSet);
    g_pRecCondition->RestoreFromSet(kVkmConditionSet);
    g_pRecCondition->ApplyVKMSettings();
    // If the map comes out empty after the swap, the first input flag is set and the map is built
    // again.
    if (g_pRecCondition->BuildActiveChannelMap() == 0) {
      g_pRecCondition->LiveHeader().inputFlags[0] = 1;
      g_pRecCondition->BuildActiveChannelMap();
    }
  }
  SetCaption(kVkmJobTitle);
  // The live sampling-rate table is reinitialised here and again in the destructor.
  RestoreStandardRateTable();
}

CJobBarVKMMeasureDlg::~CJobBarVKMMeasureDlg() {
  if (g_pRecCondition) {
    // This mirrors the constructor: the perspiration settings are kept in set 5 for the next
    // entry, then the analog settings come back from set 2.
    g_pRecCondition->SaveToSet(kVkmConditionSet);
    g_pRecCondition->RestoreFromSet(kAnalogKeepSet);
  }
  SetCaption("");
  RestoreStandardRateTable();
  // The pipeline is reset last, after the analog conditions have been restored.
  ResetPipeline();
}

BOOL CJobBarVKMMeasureDlg::OnInitDialog() {
  CRecordingButtonBar::OnInitDialog();
  InitVKMConditions();
  ResetPipeline();
  // Line-cursor mode with nothing requested or placed, cursors hidden.
  if (g_pWaveGraph && g_pWaveGraph->cursors) {
    g_pWaveGraph->ResetCursorState();
    // Set after ResetCursorState, so the job's cursors use the white XOR colour.
    g_pWaveGraph->cursors->xorColour = kWhiteXor;
  }
  return TRUE;
}

void CJobBarVKMMeasureDlg::InitVKMConditions() {
  // The engine's buffers are cleared even when the graph or the conditions are missing.
  if (g_pADRecord) g_pADRecord->ClearRecordBuffers();
  if (!g_pRecCondition || !g_pWaveGraph) return;
  g_pWaveGraph->viewSettings.displayMode = wv::graph::kOverlay;
  g_pRecCondition->Live().unitIndex = 0;
  g_pRecCondition->SetDefaultChannels(0, 0, kPerspirationUnit);
  // The channels are selected first, so that the snapped single-axis range reaches them.
  RebuildOverlayOrder();
  const int n = VkmChannelCount();
  // Channels below the meter's count are shown and the rest hidden. For example, a count of 3
  // shows channels 0 to 2.
  for (int c = 0; c < 8; ++c) SetVkmChannelShown(c, c < n);
  SnapSingleAxisRange();
  // Built again because SetVkmChannelShown has just changed the selection.
  g_pWaveGraph->BuildOrderSelectedChannels();
  int& axis = g_pRecCondition->Live().timeAxisIndex;
  if (axis < kOneMinuteTimeAxis) axis = kOneMinuteTimeAxis;
  g_pRecCondition->LiveHeader().recordLengthSec = kDayRecordSeconds;
}

void CJobBarVKMMeasureDlg::SnapSingleAxisRange() {
  if (!g_pWaveGraph || !g_pRecCondition) return;
  const WvSingleAxisRange& axis = g_pWaveGraph->singleAxis;
  double step = 0.0;
  int decimals = 0;
  const int unit = g_pRecCondition->Live().unitIndex;
  // Units 0 and 1 take their grid step from GridStepLinear, and the others from GridStepLinear2.
  // Only the step is used; the decimals are discarded.
  if (unit == 0 || unit == 1)
    GridStepLinear(axis.minimum, axis.maximum, step, decimals);
  else
    GridStepLinear2(axis.minimum, axis.maximum, step, decimals);
  // The graph engine snaps both ends to whole steps (towards zero) for the first two units.
  g_pWaveGraph->SnapSingleAxisRange(axis.minimum, axis.maximum, step);
  // The volt range is clamped after the snap, so the snapped ends stay within it.
  g_pWaveGraph->ClampVoltRange();
}

int CJobBarVKMMeasureDlg::JobKind() const { return wv::CurrentJobKind(); }

void CJobBarVKMMeasureDlg::OnMonitor() {
  if (!g_pADRecord) return;
  // Only the board kind needs a board; the serial kind monitors without one.
  const bool board = JobKind() == wv::kJobBoardPerspiration;
  if (board && g_pADRecord->boardPresent == 0) {
    if (g_pViewWnd) g_pViewWnd->SendMessage(job::kMsgShowMessage, job::kBoxError, job::kStringNoBoard);
    return;
  }
  // The serial kind turns event keys off for monitoring; the board kind leaves them as they were.
  if (!board) eventKeys = 0;
  if (VkmEngineHoldsRecording()) {
    FocusTheView();
    // A held recording would be replaced by monitoring, so the user is asked first; No keeps the
    // recording and leaves the buttons unchanged.
    if (AskYesNoById(g_pAnswerWord, job::kStringMonitorQuestion) == IDNO) return;
  }
  if (CWvDispVKMBarDlg* readout = ReadoutBar()) readout->ClearVKMReadouts();
  // The monitor pattern is set before the start, so a failed start can fall back to idle.
  ApplyPattern(kPatternMonitor);
  int started = 0;
  if (board) {
    g_pADRecord->startTriggerKind = 0;
    started = g_pADRecord->StartAdPerspirationMonitor();
  } else {
    started = g_pADRecord->StartSerialMonitor();
  }
  if (!started) ApplyPattern(kPatternIdle);
}

void CJobBarVKMMeasureDlg::OnStart() {
  if (!g_pADRecord) return;
  // The mode is reset and event keys are enabled before the recording begins, so the view's keys
  // can place marks from its first sample.
  g_pADRecord->mode = wv::rec::kModeNone;
  ApplyPattern(kPatternRecording);
  eventKeys = 1;
  FocusTheView();
  if (JobKind() == wv::kJobBoardPerspiration)
    g_pADRecord->BeginAdPerspirationRecording();
  else
    g_pADRecord->BeginSerialRecording();
}

void CJobBarVKMMeasureDlg::OnStop() {
  // Only the request: the engine stops at its next tick and gives the buttons back itself.
  if (!g_pThread || g_pThread->serialPort.stopRequest == 1) return;
  g_pThread->RequestStop();
  eventKeys = 0;
  if (CWvDispVKMBarDlg* readout = ReadoutBar()) readout->DisableVKMEventButtons();
}

void CJobBarVKMMeasureDlg::OnSave() { AskSaveVKMRecording(1); }

void CJobBarVKMMeasureDlg::AskSaveVKMRecording(int flag) {
  // Nothing is asked unless a stopped recording of at least the minimum length is held.
  if (!VkmEngineHoldsRecording()) return;
  // The end of a recording saved already, or whose question the close of the program asked, asks
  // nothing.
  if (flag == 0 && (g_pADRecord->recordingSaved || g_pADRecord->saveQuestionAsked)) return;
  FocusTheView();
  // Flag 1 uses the job's own question; any other flag uses the shared kSaveQuestion.
  const char* question = flag == 1 ? kVkmSaveQuestion : kSaveQuestion;
  if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES) SaveLiveRecording();
}

void CJobBarVKMMeasureDlg::OnEventRegistration() {
  RunEventCommentDialog();
  if (CWvDispVKMBarDlg* readout = ReadoutBar()) {
    readout->ShowVKMEventComment();
    readout->ShowEventDrawType();
  }
  // The busy state is cleared only after the dialog and the readout refresh have finished.
  busyKind = kBusyNone;
}

void CJobBarVKMMeasureDlg::OnDisplayConditions() { RunDisplayConditionDialog(false); }

void CJobBarVKMMeasureDlg::OnRecordingConditions() {
  // The conditions dialog counts as busy through its run and the redraw, and is cleared before the
  // relayout.
  busyKind = kBusyConditions;
  // The channel selection is snapshotted before the dialog can change it.
  if (g_pRecCondition) g_pRecCondition->TakeChannelSnapshot();
  RunDialog(kVkmRecConditionSheet, g_pViewWnd);
  // In overlay mode the selection is reloaded and ordered at once; RebuildOverlayOrder then
  // rebuilds the map and does both again.
  if (g_pWaveGraph && g_pWaveGraph->DisplayMode() == wv::graph::kOverlay) {
    g_pWaveGraph->LoadChannelSelection();
    g_pWaveGraph->BuildOrderSelectedChannels();
  }
  RebuildOverlayOrder();
  if (CWvDispVKMBarDlg* readout = ReadoutBar()) {
    readout->ShowSetTime();
    readout->ClearRecordTime();
  }
  // The view is redrawn from the start of the record with the new conditions.
  RedrawView(job::kRedraw, job::kRedrawFromStartSubCode);
  busyKind = kBusyNone;
  RelayoutLiveGraph();
  if (CWvDispVKMBarDlg* readout = ReadoutBar()) {
    const int n = VkmChannelCount();
    // The conditions may have changed the meter's channel count, so visibility, the checks and
    // their enabled state are all brought back in line with it.
    for (int c = 0; c < 8; ++c) SetVkmChannelShown(c, c < n);
    if (g_pRecCondition) g_pRecCondition->ApplyVKMDisplayChannels();
    readout->SyncChannelChecks();
    readout->EnableChannelChecks();
  }
}

void CJobBarVKMMeasureDlg::RelayoutLiveGraph() {
  // Nothing is redrawn without a graph and a live view window.
  if (!g_pWaveGraph || !g_pViewWnd || !::IsWindow(g_pViewWnd->m_hWnd)) return;
  RedrawView(job::kRedraw, job::kOperationSubCode);
}

void CJobBarVKMMeasureDlg::OnEnd() {
  // Ending the job is left to the view through a job-switch message; the bar does nothing more
  // here.
  if (g_pViewWnd) g_pViewWnd->SendMessage(job::kMsgJobSwitch, job::kSwitchEndJob, 0);
}

CWnd* CreateVKMMeasureBar(CWnd* view, int stackSlot) {
  return MakeShownBar<CJobBarVKMMeasureDlg>(view, IDD_VKM_MEASURE_BAR, stackSlot);
}

// ---- Registration --------------------------------------------------------------------------

namespace {
// The callbacks the run uses to reach the two bars; each does nothing, or gives null, when its bar
// has no window.
void ShowSetAndZeroTime() {
  if (CWvDispVKMBarDlg* readout = ReadoutBar()) {
    readout->ShowSetTime();
    readout->ClearRecordTime();
  }
}
void EnableEventButtons(int enable) {
  if (CWvDispVKMBarDlg* readout = ReadoutBar()) readout->EnableVKMEventButtons(enable);
}
void ApplyIdlePattern() {
  if (CJobBarVKMMeasureDlg* bar = JobBar()) bar->ApplyPattern(kPatternIdle);
}
HWND ReadoutWindow() {
  CWvDispVKMBarDlg* readout = ReadoutBar();
  return readout ? readout->m_hWnd : nullptr;
}
}  // namespace

void wv::bars::RegisterPerspirationBars() {
  // Registers the two bar makers by slot, then hands the four callbacks above to the run.
  SetBarFactory(kVkmMeasureBar, &CreateVKMMeasureBar);
  SetBarFactory(kVkmDispBar, &CreateVKMReadoutBar);
  SetPerspirationBarLink({&ShowSetAndZeroTime, &EnableEventButtons, &ApplyIdlePattern, &ReadoutWindow});
}
