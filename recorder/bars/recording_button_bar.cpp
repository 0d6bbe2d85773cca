/*
 * Shared workings of the recording button bars: it binds twelve buttons, lays them out as a row in
 * the bar's stack slot, sets their captions and switches between three enable patterns. It also
 * runs the event-comment and display-condition dialogs and saves the live recording. The eight
 * working buttons' handlers are pure virtual, so each bar derives and supplies its own, while the
 * four spare buttons go to OnNothing. The dialogs and the save pend or request redraws through the
 * shared job state and the view window.
 */
#include "recorder/bars/recording_button_bar.h"

#include <algorithm>

#include "recorder/acquisition/ad_record_func.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/bars/pending_jobs.h"
#include "recorder/bars/popup_menu_list.h"
#include "recorder/bars/recording_bar_ids.h"
#include "recorder/core/current_job.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/job_state.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/display/wave_graph.h"
#include "recorder/files/data_file_func.h"

namespace wv::bars {
const char kSaveQuestion[] = "波形収録が完了しました。\n\n収録波形を保存しますか？";
const char kNoWaveData[] = "波形データがありません。";
}  // namespace wv::bars

namespace {

using namespace wv::bars;
namespace job = wv::job;

// Index i names the same button in kButtonIds, kMeasureButtonTexts and each kPatterns row; the
// message map ties these IDs to handlers.
constexpr UINT kButtonIds[kMeasureButtonCount] = {
    IDC_MEASURE_MONITOR, IDC_MEASURE_START,   IDC_MEASURE_SPARE1,     IDC_MEASURE_SPARE2,
    IDC_MEASURE_STOP,    IDC_MEASURE_SPARE3,  IDC_MEASURE_SPARE4,     IDC_MEASURE_SAVE,
    IDC_MEASURE_EVENT,   IDC_MEASURE_DISPLAY, IDC_MEASURE_CONDITIONS, IDC_MEASURE_END,
};
constexpr const char* kMeasureButtonTexts[kMeasureButtonCount] = {
    "モニター", "開始", "", "", "中止", "", "", "波形保存", "ｲﾍﾞﾝﾄ登録", "表示条件", "収録条件", "終了",
};
// Enable patterns in bar order: idle, monitor, recording.
constexpr bool kPatterns[3][kMeasureButtonCount] = {
    {true, false, false, false, false, false, false, true, true, true, true, true},
    {false, true, false, false, true, false, false, false, false, false, false, false},
    {false, false, false, false, true, false, false, false, false, false, false, false},
};
// Monitor, display conditions, recording conditions and end, locked while the display dialog runs.
constexpr int kLockedByDisplayDialog[] = {0, 9, 10, 11};

// The next redraw starts at the record start.
void PendRedrawFromStart() {
  // Without job state nothing is pended.
  if (!g_pJobState) return;
  g_pJobState->jobCode = job::kRedraw;
  g_pJobState->jobSubCode = job::kRedrawFromStartSubCode;
}

}  // namespace

BEGIN_MESSAGE_MAP(CRecordingButtonBar, CDialog)
ON_WM_SHOWWINDOW()
ON_BN_CLICKED(IDC_MEASURE_MONITOR, &CRecordingButtonBar::OnMonitor)
ON_BN_CLICKED(IDC_MEASURE_START, &CRecordingButtonBar::OnStart)
ON_BN_CLICKED(IDC_MEASURE_SPARE1, &CRecordingButtonBar::OnNothing)
ON_BN_CLICKED(IDC_MEASURE_SPARE2, &CRecordingButtonBar::OnNothing)
ON_BN_CLICKED(IDC_MEASURE_STOP, &CRecordingButtonBar::OnStop)
ON_BN_CLICKED(IDC_MEASURE_SPARE3, &CRecordingButtonBar::OnNothing)
ON_BN_CLICKED(IDC_MEASURE_SPARE4, &CRecordingButtonBar::OnNothing)
ON_BN_CLICKED(IDC_MEASURE_SAVE, &CRecordingButtonBar::OnSave)
ON_BN_CLICKED(IDC_MEASURE_EVENT, &CRecordingButtonBar::OnEventRegistration)
ON_BN_CLICKED(IDC_MEASURE_DISPLAY, &CRecordingButtonBar::OnDisplayConditions)
ON_BN_CLICKED(IDC_MEASURE_CONDITIONS, &CRecordingButtonBar::OnRecordingConditions)
ON_BN_CLICKED(IDC_MEASURE_END, &CRecordingButtonBar::OnEnd)
END_MESSAGE_MAP()

BOOL CRecordingButtonBar::OnInitDialog() {
  CDialog::OnInitDialog();
  for (int i = 0; i < kMeasureButtonCount; ++i) {
    buttons[i].SubclassDlgItem(kButtonIds[i], this);
    // buttonPointers is filled only here; until then SetButtonCaptions and ApplyPattern skip every
    // button.
    buttonPointers[i] = &buttons[i];
  }
  return TRUE;
}

void CRecordingButtonBar::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  if (!show) return;
  // All bar rectangles are cleared before this bar takes its slot, so each show starts from an
  // empty stack.
  ClearBarStack();
  PlaceBar();
  SetButtonCaptions();
}

void CRecordingButtonBar::PlaceBar() {
  if (!g_pWaveGraph) return;
  const CRect place = MoveBarToStackSlot(*this, stackSlot);
  CWnd* row[kMeasureButtonCount];
  for (int i = 0; i < kMeasureButtonCount; ++i) row[i] = buttonPointers[i];
  LayoutButtonRow(place, 0, row);
}

void CRecordingButtonBar::SetButtonCaptions() {
  for (int i = 0; i < kMeasureButtonCount; ++i) {
    if (!buttonPointers[i]) continue;
    buttonPointers[i]->SetWindowText("");
    buttonPointers[i]->SetWindowText(kMeasureButtonTexts[i]);
  }
  ApplyPattern(kPatternIdle);
}

void CRecordingButtonBar::ApplyPattern(int pattern) {
  // An out-of-range pattern takes the nearest one, so 5 gives the recording pattern; buttons
  // without a live window are skipped.
  pattern = std::clamp(pattern, 0, 2);
  for (int i = 0; i < kMeasureButtonCount; ++i)
    if (buttonPointers[i] && ::IsWindow(buttonPointers[i]->m_hWnd))
      buttonPointers[i]->EnableWindow(kPatterns[pattern][i] ? TRUE : FALSE);
}

void CRecordingButtonBar::RunEventCommentDialog() {
  // busyKind marks the event dialog; the redraw is pended and the event keys are zeroed before the
  // modal run starts.
  busyKind = kBusyEvent;
  PendRedrawFromStart();
  eventKeys = 0;
  ApplyPattern(kPatternIdle);
  RunDialog(kEventCommentDialog, g_pViewWnd);
}

void CRecordingButtonBar::RunDisplayConditionDialog(bool onlyWhenNothingRecorded) {
  // Buttons 0, 9, 10 and 11 stay disabled for the whole modal run and are re-enabled afterwards,
  // when busyKind returns to none.
  for (int i : kLockedByDisplayDialog) buttonPointers[i]->EnableWindow(FALSE);
  busyKind = kBusyDisplay;
  PendRedrawFromStart();
  RunDialog(kRecordScaleDialog, g_pViewWnd);
  // Without the flag the view always redraws from the record start; with it, only when the engine
  // exists and its end count is 0.
  if (!onlyWhenNothingRecorded || (g_pADRecord && g_pADRecord->endCount == 0))
    RedrawView(job::kRedraw, job::kRedrawFromStartSubCode);
  for (int i : kLockedByDisplayDialog) buttonPointers[i]->EnableWindow(TRUE);
  busyKind = kBusyNone;
}

namespace wv::bars {

void ClearBarStack() {
  if (!g_pWaveGraph) return;
  // Every bar-stack rectangle and the side panel rectangle are emptied.
  for (int i = 0; i < wv::graph::kBarCount; ++i) g_pWaveGraph->ClearBarRect(i);
  g_pWaveGraph->sidePanelRect = RECT{};
}

int SaveLiveRecording() {
  WvWaveHeader* h = g_pRecCondition ? &g_pRecCondition->LiveHeader() : nullptr;
  if (!g_pADRecord || !h) return -1;
  // Recorded length is end count times sampling period, so 30000 samples at 1 ms give 30 s; the
  // set length is kept so it can be restored for perspiration jobs.
  const double seconds = g_pADRecord->endCount * h->samplingPeriodMs / 1000.0;
  const double setSeconds = h->recordLengthSec;
  // Slot count is held to 0..kMaxChannels.
  h->slotCount = std::clamp(g_pADRecord->maxChannels, 0, wv::rec::kMaxChannels);
  h->recordLengthSec = std::max(seconds, 0.0);
  h->samplesPerChannel = g_pADRecord->endCount;
  // SendMessage runs the save synchronously, so its result sits in the job state when the call
  // returns. Without a view, nothing is saved and the result read below is whatever the job state
  // already holds.
  if (g_pViewWnd) g_pViewWnd->SendMessage(job::kMsgJobOperation, job::kOpFile, wv::files::kOpSaveWave);
  // The file holds the recorded length. A perspiration job keeps the record time the user set
  // (its own condition set): a recording stopped early must not shorten the next one.
  const int kind = wv::CurrentJobKind();
  if (kind == wv::kJobSerialPerspiration || kind == wv::kJobBoardPerspiration) h->recordLengthSec = setSeconds;
  int result = 0;
  if (g_pJobState) {
    // The result is read once and reset to 0, so a later operation does not see it; without job
    // state it counts as 0.
    result = g_pJobState->fileOperationResult;
    g_pJobState->fileOperationResult = 0;
  }
  if (result != -1) {
    // Any result other than -1 marks the recording saved and redraws the view in idle.
    g_pADRecord->recordingSaved = 1;
    RedrawView(job::kRedraw, job::kIdleSubCode);
  }
  return result;
}

}  // namespace wv::bars
