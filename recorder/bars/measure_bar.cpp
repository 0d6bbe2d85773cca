/*
 * Drives the analog recording's job bar. Each button handler first checks the recording engine's
 * state through g_pADRecord (idle, running or stopped). It then starts, stops or redraws, and
 * switches the bar's buttons with ApplyPattern. endCount times the live header's sampling period
 * decides whether a recording long enough to keep is held. The readout bar is reached through
 * g_pJobBar's display slot, and the condition dialogs through the registered dialog runners.
 * OnInitDialog resets buffers, display order, cursors and time axis before the bar is used, and
 * the destructor writes the conditions back with SaveToSet(2).
 */
#include "recorder/bars/measure_bar.h"

#include <algorithm>

#include "platform/base/msgbox.h"
#include "recorder/acquisition/ad_record_func.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/bars/pending_jobs.h"
#include "recorder/bars/popup_menu_list.h"
#include "recorder/bars/readout_bar.h"
#include "recorder/bars/recording_bar_ids.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/job_state.h"
#include "recorder/core/message_helpers.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/display/wave_graph.h"

namespace {

using namespace wv::bars;
namespace job = wv::job;

// Time-axis entries the bar keeps: at least one minute per screen, never the whole record.
constexpr int kOneMinuteTimeAxis = 38;
constexpr int kWholeRecordTimeAxis = 81;

// Null while no recording-condition object exists, so both users check the result before reading
// the sampling period.
WvWaveHeader* LiveHeader() { return g_pRecCondition ? &g_pRecCondition->LiveHeader() : nullptr; }

void Redraw(std::int64_t code, std::int64_t sub) { wv::bars::RedrawView(code, sub); }

// Runs in this order: the active channel map, the graph's display flags, then the order of all
// channels. It does nothing unless both the condition and the graph objects exist.
void RebuildDisplayOrder() {
  if (!g_pRecCondition || !g_pWaveGraph) return;
  g_pRecCondition->BuildActiveChannelMap();
  g_pWaveGraph->LoadDisplayFlags();
  g_pWaveGraph->BuildOrderAllChannels();
}

}  // namespace

CJobBarMeasureDlg::CJobBarMeasureDlg(CWnd* parent) : CRecordingButtonBar(IDD_MEASURE_BAR, parent) {}

CJobBarMeasureDlg::~CJobBarMeasureDlg() {
  if (g_pRecCondition) g_pRecCondition->SaveToSet(2);
}

BOOL CJobBarMeasureDlg::OnInitDialog() {
  CRecordingButtonBar::OnInitDialog();
  // Each opening of the bar starts from cleared record buffers and separate panes, whatever the
  // previous job left.
  if (g_pADRecord) g_pADRecord->ClearRecordBuffers();
  if (g_pGraphSettings && g_pWaveGraph) g_pWaveGraph->viewSettings.displayMode = wv::graph::kSeparatePanes;
  RebuildDisplayOrder();
  // Line-cursor mode with nothing requested or placed, cursors hidden.
  if (g_pWaveGraph) g_pWaveGraph->ResetCursorState();
  if (g_pRecCondition) {
    int& axis = g_pRecCondition->Live().timeAxisIndex;
    // An index below kOneMinuteTimeAxis, or equal to kWholeRecordTimeAxis, falls back to one
    // minute. For example, 20 becomes 38 and 81 becomes 38, while 50 stays 50.
    if (axis < kOneMinuteTimeAxis || axis == kWholeRecordTimeAxis) axis = kOneMinuteTimeAxis;
  }
  return TRUE;
}

// True only while stopped with more than one second recorded. For example, 1500 samples at 1 ms
// give 1.5 s, which is true; 1000 samples give exactly 1.0, which is false.
bool wv::bars::AnalogEngineHoldsRecording() {
  const WvWaveHeader* h = LiveHeader();
  return g_pADRecord && h && g_pADRecord->state == wv::rec::kStateStopped &&
         g_pADRecord->endCount * h->samplingPeriodMs / 1000.0 > 1.0;
}

void CJobBarMeasureDlg::OnMonitor() {
  if (!g_pADRecord || g_pADRecord->boardPresent == 0) {
    if (g_pViewWnd) g_pViewWnd->SendMessage(job::kMsgShowMessage, job::kBoxError, job::kStringNoBoard);
    return;
  }
  // With a recording held, the user is asked first. No returns before any readout, pattern or
  // trigger setting changes.
  if (AnalogEngineHoldsRecording()) {
    if (g_pViewWnd) g_pViewWnd->SetFocus();
    if (AskYesNoById(g_pAnswerWord, job::kStringMonitorQuestion) == IDNO) return;
  }
  if (CWnd* readout = g_pJobBar ? g_pJobBar->Bar(kDispBar) : nullptr)
    static_cast<CWvDispBarDlg*>(readout)->ClearReadouts();
  // The monitor pattern is set before StartMonitor. A failed start puts the idle pattern back and
  // leaves the readouts cleared.
  ApplyPattern(kPatternMonitor);
  g_pADRecord->startTriggerKind = 0;
  if (!g_pADRecord->StartMonitor()) {
    ApplyPattern(kPatternIdle);
    return;
  }
  // The readout bar shows the set record time and a zero record time.
  if (CWnd* readout = g_pJobBar ? g_pJobBar->Bar(kDispBar) : nullptr) {
    static_cast<CWvDispBarDlg*>(readout)->ShowSetTime();
    static_cast<CWvDispBarDlg*>(readout)->ClearRecordTime();
  }
}

// The mode is set to none, the recording pattern and event keys go on, and the view gets focus,
// all before BeginRecording. OnStop clears eventKeys again.
void CJobBarMeasureDlg::OnStart() {
  if (!g_pADRecord) return;
  g_pADRecord->mode = wv::rec::kModeNone;
  ApplyPattern(kPatternRecording);
  eventKeys = 1;
  if (g_pViewWnd) g_pViewWnd->SetFocus();
  g_pADRecord->BeginRecording();
}

void CJobBarMeasureDlg::OnStop() {
  // Only a running engine is stopped. The handler sets stopRequest and leaves the actual stop to
  // the engine, then shows the idle pattern at once.
  if (!g_pADRecord || g_pADRecord->state != wv::rec::kStateRunning) return;
  g_pADRecord->stopRequest = 1;
  eventKeys = 0;
  ApplyPattern(kPatternIdle);
}

void CJobBarMeasureDlg::OnSave() { SaveRecording(); }

void CJobBarMeasureDlg::OnEventRegistration() {
  // Ignored while recording. After the dialog, an idle engine's live window is reset and a stopped
  // engine's recording is redrawn from its start.
  if (!g_pADRecord || g_pADRecord->state == wv::rec::kStateRunning) return;
  RunEventCommentDialog();
  if (g_pADRecord->state == wv::rec::kStateIdle && g_pWaveGraph)
    g_pWaveGraph->ResetLiveWindow(1);
  else if (g_pADRecord->state == wv::rec::kStateStopped)
    Redraw(job::kRedraw, job::kRecordedStartSubCode);
}

void CJobBarMeasureDlg::OnDisplayConditions() {
  if (!g_pADRecord || g_pADRecord->state == wv::rec::kStateRunning) return;
  RunDisplayConditionDialog(true);
  // A finished recording is drawn again at once in the new scales, from its start as its end
  // showed it (the dialog redraws the screen itself only while nothing is recorded).
  if (g_pADRecord->endCount > 0) Redraw(job::kRedraw, job::kRecordedStartSubCode);
}

void CJobBarMeasureDlg::OnRecordingConditions() {
  if (!g_pADRecord || g_pADRecord->state == wv::rec::kStateRunning) return;
  // busyKind marks the conditions sheet as open for its whole run and is cleared after it. The
  // channel snapshot is taken before the sheet opens.
  busyKind = kBusyConditions;
  if (g_pRecCondition) g_pRecCondition->TakeChannelSnapshot();
  wv::bars::RunDialog(wv::bars::kRecConditionSheet, g_pViewWnd);
  // Only with nothing recorded (endCount 0) are the display order and the screen rebuilt from the
  // start.
  if (g_pADRecord->endCount == 0) {
    RebuildDisplayOrder();
    Redraw(job::kRedraw, job::kRedrawFromStartSubCode);
  }
  busyKind = kBusyNone;
}

void CJobBarMeasureDlg::OnEnd() {
  // Refused while recording; otherwise the view is asked to end the job.
  if (g_pADRecord && g_pADRecord->state == wv::rec::kStateRunning) return;
  if (g_pViewWnd) g_pViewWnd->SendMessage(job::kMsgJobSwitch, job::kSwitchEndJob, 0);
}

void CJobBarMeasureDlg::AskSaveRecording() {
  // A recording saved already, or whose question the close of the program asked, is not asked for.
  if (!AnalogEngineHoldsRecording() || g_pADRecord->recordingSaved || g_pADRecord->saveQuestionAsked) return;
  if (g_pViewWnd) g_pViewWnd->SetFocus();
  if (AfxMessageBox(kSaveQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES) SaveRecording();
}

void CJobBarMeasureDlg::SaveRecording() {
  const WvWaveHeader* h = LiveHeader();
  if (!g_pADRecord || !h) return;
  // Below one second an error box is shown and nothing is saved. For example, 500 samples at 1 ms
  // give 0.5 s. Exactly one second passes this check.
  if (g_pADRecord->endCount * h->samplingPeriodMs / 1000.0 < 1.0) {
    AfxMessageBox(kNoWaveData, MB_OK | MB_ICONERROR);
    return;
  }
  SaveLiveRecording();
}

// Creates and shows the bar in the given stack slot.
CWnd* CreateMeasureBar(CWnd* view, int stackSlot) {
  return MakeShownBar<CJobBarMeasureDlg>(view, IDD_MEASURE_BAR, stackSlot);
}
