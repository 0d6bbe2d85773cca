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

namespace wv::bars {
const char kSaveQuestion[] = "波形収録が完了しました。\n\n収録波形を保存しますか？";
const char kNoWaveData[] = "波形データがありません。";
}  // namespace wv::bars

namespace {

using namespace wv::bars;
namespace job = wv::job;

constexpr UINT kButtonIds[kMeasureButtonCount] = {
    IDC_MEASURE_MONITOR, IDC_MEASURE_START,   IDC_MEASURE_SPARE1,     IDC_MEASURE_SPARE2,
    IDC_MEASURE_STOP,    IDC_MEASURE_SPARE3,  IDC_MEASURE_SPARE4,     IDC_MEASURE_SAVE,
    IDC_MEASURE_EVENT,   IDC_MEASURE_DISPLAY, IDC_MEASURE_CONDITIONS, IDC_MEASURE_END,
};
constexpr const char* kCaptions[kMeasureButtonCount] = {
    "モニター", "開始", "", "", "中止", "", "", "波形保存", "ｲﾍﾞﾝﾄ登録", "表示条件", "収録条件", "終了",
};
// Enable patterns in bar order: idle, monitor, recording.
constexpr bool kPatterns[3][kMeasureButtonCount] = {
    {true, false, false, false, false, false, false, true, true, true, true, true},
    {false, true, false, false, true, false, false, false, false, false, false, false},
    {false, false, false, false, true, false, false, false, false, false, false, false},
};
// Time-axis entries the bar keeps: at least one minute per screen, never the whole record.
constexpr int kOneMinuteTimeAxis = 38;
constexpr int kWholeRecordTimeAxis = 81;

WvWaveHeader* LiveHeader() { return g_pRecCondition ? &g_pRecCondition->LiveHeader() : nullptr; }

void Redraw(std::int64_t code, std::int64_t sub) { wv::bars::RedrawView(code, sub); }

void RebuildDisplayOrder() {
  if (!g_pRecCondition || !g_pWaveGraph) return;
  g_pRecCondition->BuildActiveChannelMap();
  g_pWaveGraph->LoadDisplayFlags();
  g_pWaveGraph->BuildOrderAllChannels();
}

}  // namespace

BEGIN_MESSAGE_MAP(CJobBarMeasureDlg, CDialog)
ON_WM_SHOWWINDOW()
ON_BN_CLICKED(IDC_MEASURE_MONITOR, &CJobBarMeasureDlg::OnMonitor)
ON_BN_CLICKED(IDC_MEASURE_START, &CJobBarMeasureDlg::OnStart)
ON_BN_CLICKED(IDC_MEASURE_STOP, &CJobBarMeasureDlg::OnStop)
ON_BN_CLICKED(IDC_MEASURE_SPARE3, &CJobBarMeasureDlg::OnNothing)
ON_BN_CLICKED(IDC_MEASURE_SPARE4, &CJobBarMeasureDlg::OnNothing)
ON_BN_CLICKED(IDC_MEASURE_SAVE, &CJobBarMeasureDlg::OnSave)
ON_BN_CLICKED(IDC_MEASURE_EVENT, &CJobBarMeasureDlg::OnEventRegistration)
ON_BN_CLICKED(IDC_MEASURE_DISPLAY, &CJobBarMeasureDlg::OnDisplayConditions)
ON_BN_CLICKED(IDC_MEASURE_CONDITIONS, &CJobBarMeasureDlg::OnRecordingConditions)
ON_BN_CLICKED(IDC_MEASURE_END, &CJobBarMeasureDlg::OnEnd)
END_MESSAGE_MAP()

CJobBarMeasureDlg::CJobBarMeasureDlg(CWnd* parent) : CDialog(IDD_MEASURE_BAR, parent) {}

CJobBarMeasureDlg::~CJobBarMeasureDlg() {
  if (g_pRecCondition) g_pRecCondition->SaveToSet(2);
}

BOOL CJobBarMeasureDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  BindMeasureButtons(this, buttons, buttonPointers);
  if (g_pADRecord) g_pADRecord->ClearRecordBuffers();
  if (g_pGraphSettings && g_pWaveGraph) g_pWaveGraph->viewSettings.displayMode = wv::graph::kSeparatePanes;
  RebuildDisplayOrder();
  if (g_pRecCondition) {
    int& axis = g_pRecCondition->Live().timeAxisIndex;
    if (axis < kOneMinuteTimeAxis || axis == kWholeRecordTimeAxis) axis = kOneMinuteTimeAxis;
  }
  return TRUE;
}

void CJobBarMeasureDlg::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  if (!show) return;
  ClearBarStack();
  PlaceBar();
  SetButtonCaptions();
}

void CJobBarMeasureDlg::PlaceBar() { PlaceButtonBar(this, buttonPointers, stackSlot); }

void CJobBarMeasureDlg::SetButtonCaptions() { WriteMeasureCaptions(buttonPointers); }

void CJobBarMeasureDlg::ApplyPattern(int pattern) { ApplyMeasurePattern(buttonPointers, pattern); }

namespace wv::bars {

void BindMeasureButtons(CWnd* bar, CButton* buttons, CButton** pointers) {
  for (int i = 0; i < kMeasureButtonCount; ++i) {
    buttons[i].SubclassDlgItem(kButtonIds[i], bar);
    pointers[i] = &buttons[i];
  }
}

void PlaceButtonBar(CWnd* bar, CButton* const* buttons, int stackSlot) {
  if (!g_pWaveGraph) return;
  const CRect place = MoveBarToStackSlot(*bar, stackSlot);
  CWnd* row[kMeasureButtonCount];
  for (int i = 0; i < kMeasureButtonCount; ++i) row[i] = buttons[i];
  LayoutButtonRow(place, 0, row);
}

void WriteMeasureCaptions(CButton* const* buttons) {
  for (int i = 0; i < kMeasureButtonCount; ++i) {
    if (!buttons[i]) continue;
    buttons[i]->SetWindowText("");
    buttons[i]->SetWindowText(kCaptions[i]);
  }
  ApplyMeasurePattern(buttons, kPatternIdle);
}

void ApplyMeasurePattern(CButton* const* buttons, int pattern) {
  pattern = std::clamp(pattern, 0, 2);
  for (int i = 0; i < kMeasureButtonCount; ++i)
    if (buttons[i] && ::IsWindow(buttons[i]->m_hWnd)) buttons[i]->EnableWindow(kPatterns[pattern][i] ? TRUE : FALSE);
}

void ClearBarStack() {
  if (!g_pWaveGraph) return;
  for (int i = 0; i < wv::graph::kBarCount; ++i) g_pWaveGraph->ClearBarRect(i);
  g_pWaveGraph->sidePanelRect = RECT{};
}

int SaveLiveRecording() {
  WvWaveHeader* h = LiveHeader();
  if (!g_pADRecord || !h) return -1;
  const double seconds = g_pADRecord->endCount * h->samplingPeriodMs / 1000.0;
  h->slotCount = std::clamp(g_pADRecord->maxChannels, 0, wv::rec::kMaxChannels);
  h->recordLengthSec = std::max(seconds, 0.0);
  h->samplesPerChannel = g_pADRecord->endCount;
  if (g_pViewWnd) g_pViewWnd->SendMessage(job::kMsgJobOperation, job::kOpFile, 1);
  int result = 0;
  if (g_pJobState) {
    result = g_pJobState->fileOperationResult;
    g_pJobState->fileOperationResult = 0;
  }
  if (result != -1) {
    g_pADRecord->recordingSaved = 1;
    Redraw(job::kRedraw, job::kIdleSubCode);
  }
  return result;
}

bool AnalogEngineHoldsRecording() {
  const WvWaveHeader* h = LiveHeader();
  return g_pADRecord && h && g_pADRecord->state == wv::rec::kStateStopped &&
         g_pADRecord->endCount * h->samplingPeriodMs / 1000.0 > 1.0;
}

}  // namespace wv::bars

void CJobBarMeasureDlg::OnMonitor() {
  if (!g_pADRecord || g_pADRecord->boardPresent == 0) {
    if (g_pViewWnd) g_pViewWnd->SendMessage(job::kMsgShowMessage, job::kBoxError, job::kStringNoBoard);
    return;
  }
  if (AnalogEngineHoldsRecording()) {
    if (g_pViewWnd) g_pViewWnd->SetFocus();
    if (AskYesNoById(g_pAnswerWord, job::kStringMonitorQuestion) == IDNO) return;
  }
  if (CWnd* readout = g_pJobBar ? g_pJobBar->Bar(kDispBar) : nullptr)
    static_cast<CWvDispBarDlg*>(readout)->ClearReadouts();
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

void CJobBarMeasureDlg::OnStart() {
  if (!g_pADRecord) return;
  g_pADRecord->mode = wv::rec::kModeNone;
  ApplyPattern(kPatternRecording);
  eventKeys = 1;
  if (g_pViewWnd) g_pViewWnd->SetFocus();
  g_pADRecord->BeginRecording();
}

void CJobBarMeasureDlg::OnStop() {
  if (!g_pADRecord || g_pADRecord->state != wv::rec::kStateRunning) return;
  g_pADRecord->stopRequest = 1;
  eventKeys = 0;
  ApplyPattern(kPatternIdle);
}

void CJobBarMeasureDlg::OnSave() { SaveRecording(); }

void CJobBarMeasureDlg::OnEventRegistration() {
  if (!g_pADRecord || g_pADRecord->state == wv::rec::kStateRunning) return;
  busyKind = kBusyEvent;
  if (g_pJobState) {
    g_pJobState->jobCode = job::kRedraw;
    g_pJobState->jobSubCode = wv::job::kRedrawFromStartSubCode;
  }
  eventKeys = 0;
  ApplyPattern(kPatternIdle);
  wv::bars::RunDialog(wv::bars::kEventCommentDialog, g_pViewWnd);
  if (g_pADRecord->state == wv::rec::kStateIdle && g_pWaveGraph)
    g_pWaveGraph->ResetLiveWindow(1);
  else if (g_pADRecord->state == wv::rec::kStateStopped)
    Redraw(job::kRedraw, job::kRecordedStartSubCode);
}

void CJobBarMeasureDlg::OnDisplayConditions() {
  if (!g_pADRecord || g_pADRecord->state == wv::rec::kStateRunning) return;
  const int lockable[] = {0, 9, 10, 11};
  for (int i : lockable) buttonPointers[i]->EnableWindow(FALSE);
  busyKind = kBusyDisplay;
  if (g_pJobState) {
    g_pJobState->jobCode = job::kRedraw;
    g_pJobState->jobSubCode = wv::job::kRedrawFromStartSubCode;
  }
  wv::bars::RunDialog(wv::bars::kRecordScaleDialog, g_pViewWnd);
  if (g_pADRecord->endCount == 0) Redraw(job::kRedraw, job::kRedrawFromStartSubCode);
  for (int i : lockable) buttonPointers[i]->EnableWindow(TRUE);
  busyKind = kBusyNone;
}

void CJobBarMeasureDlg::OnRecordingConditions() {
  if (!g_pADRecord || g_pADRecord->state == wv::rec::kStateRunning) return;
  busyKind = kBusyConditions;
  if (g_pRecCondition) g_pRecCondition->TakeChannelSnapshot();
  wv::bars::RunDialog(wv::bars::kRecConditionSheet, g_pViewWnd);
  if (g_pADRecord->endCount == 0) {
    RebuildDisplayOrder();
    Redraw(job::kRedraw, job::kRedrawFromStartSubCode);
  }
  busyKind = kBusyNone;
}

void CJobBarMeasureDlg::OnEnd() {
  if (g_pADRecord && g_pADRecord->state == wv::rec::kStateRunning) return;
  if (g_pViewWnd) g_pViewWnd->SendMessage(job::kMsgJobSwitch, job::kSwitchEndJob, 0);
}

void CJobBarMeasureDlg::AskSaveRecording() {
  // A recording saved already (the close of the program saves a running one) is not asked for.
  if (!AnalogEngineHoldsRecording() || g_pADRecord->recordingSaved) return;
  if (g_pViewWnd) g_pViewWnd->SetFocus();
  if (AfxMessageBox(kSaveQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES) SaveRecording();
}

void CJobBarMeasureDlg::SaveRecording() {
  const WvWaveHeader* h = LiveHeader();
  if (!g_pADRecord || !h) return;
  if (g_pADRecord->endCount * h->samplingPeriodMs / 1000.0 < 1.0) {
    AfxMessageBox(kNoWaveData, MB_OK | MB_ICONERROR);
    return;
  }
  SaveLiveRecording();
}

CWnd* CreateMeasureBar(CWnd* view, int stackSlot) {
  auto* bar = new CJobBarMeasureDlg(view);
  bar->stackSlot = stackSlot;
  if (!bar->Create(IDD_MEASURE_BAR, view)) {
    delete bar;
    return nullptr;
  }
  bar->ShowWindow(SW_SHOW);
  return bar;
}
