// The job protocol of the running recorder: every menu command reaches its job or dialog, the
// jobs whose bars come later answer with a box and leave the program as it was, a bar that is
// there opens and closes through the job codes, and the user messages act as the view defines.
#include <gtest/gtest.h>

#include "recorder/app/tests/recorder_run.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/bars/pending_jobs.h"
#include "recorder/bars/vkm_measure_bar.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/published.h"
#include "recorder/dialogs/editing/editing_registry.h"

namespace {

namespace job = wv::job;

class JobProtocol : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSettingsStore();
    ASSERT_TRUE(run.Start());
    view = run.View();
    js = &run.Doc()->jobState;
  }
  void TearDown() override {
    wv::bars::SetBarFactory(wv::bars::kMeasureBar, nullptr);
    wv::bars::SetDialogRunner(wv::bars::kBoardInfoDialog, nullptr);
  }
  bool MenuBarGreyed(int position) {
    return (run.Frame()->GetMenu()->GetMenuState(position, MF_BYPOSITION) & MF_GRAYED) != 0;
  }
  LRESULT Send(UINT message, WPARAM w, LPARAM l) { return view->SendMessage(message, w, l); }

  RecorderRun run;
  CSigmontProView* view = nullptr;
  CWvJobState* js = nullptr;
};

struct MenuCase {
  std::vector<int> path;
  int kind;  // job kind of a job command, -1 for a dialog
  const char* text;
};

TEST_F(JobProtocol, EveryMenuCommandReachesItsEntryAndAnswersClearlyUntilItsPartIsThere) {
  // A build without the perspiration bars: their slots have no factory.
  wv::bars::SetBarFactory(wv::bars::kVkmMeasureBar, nullptr);
  wv::bars::SetBarFactory(wv::bars::kVkmDispBar, nullptr);
  const MenuCase cases[] = {
      {{1, 1}, wv::kJobBoardPerspiration, "「発汗波形収録(AD変換)」は、このバージョンではまだ使用できません。"},
      {{1, 2}, wv::kJobSerialPerspiration, "「発汗波形収録(USBシリアル)」は、このバージョンではまだ使用できません。"},
  };
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.text);
    run.Driver().ExpectMessageBox(c.text, IDOK);
    ASSERT_TRUE(run.Driver().ChooseMenu(run.FrameHwnd(), c.path));
    run.Driver().PumpUntilIdle();
    run.Driver().MessageBoxes().VerifyAllShown();
    // The program is as it was before the command: no job, the menu usable.
    EXPECT_EQ(js->jobKind, wv::kJobNone);
    for (int position = 0; position < 5; ++position) EXPECT_FALSE(MenuBarGreyed(position)) << position;
  }
  EXPECT_EQ(run.Driver().MessageBoxesShown().size(), std::size(cases));
  EXPECT_TRUE(::IsWindow(run.FrameHwnd()));
  wv::bars::RegisterPerspirationBars();
}

// A stand-in recording bar: the job's bar slot filled by the factory its part registers.
CWnd* MakeBar(CWnd* view, int) {
  auto* bar = new CWnd;
  bar->Create(nullptr, "bar", WS_CHILD | WS_VISIBLE, CRect(2, 2, 400, 30), view, 1);
  return bar;
}

TEST_F(JobProtocol, AJobOpensItsBarsAtThePaintGreysTheMenuAndEndsThroughMessage1232) {
  wv::bars::SetBarFactory(wv::bars::kMeasureBar, MakeBar);
  ASSERT_TRUE(run.Driver().ChooseMenu(run.FrameHwnd(), {1, 0}));
  run.Driver().PumpUntilIdle();
  EXPECT_EQ(js->jobKind, wv::kJobAnalogRecording);
  EXPECT_TRUE(g_pJobBar->Has(wv::bars::kMeasureBar));
  for (int position = 0; position < 5; ++position) EXPECT_TRUE(MenuBarGreyed(position)) << position;
  // The message loop's idle-time update of the menu leaves the greyed popups as they are.
  run.app->OnIdle(0);
  for (int position = 0; position < 5; ++position) EXPECT_TRUE(MenuBarGreyed(position)) << position;
  // After the paint the pending pair is the idle redraw.
  EXPECT_EQ(js->jobCode, job::kRedraw);
  EXPECT_EQ(js->jobSubCode, job::kIdleSubCode);
  // A greyed popup cannot start a second job.
  EXPECT_FALSE(run.Driver().ChooseMenu(run.FrameHwnd(), {2, 0}));
  // The bar's end button: close code at the next paint, the menu back.
  Send(job::kMsgJobSwitch, job::kSwitchEndJob, 0);
  EXPECT_EQ(js->jobCode, job::kCloseJob);
  run.Driver().PumpUntilIdle();
  EXPECT_FALSE(g_pJobBar->Has(wv::bars::kMeasureBar));
  EXPECT_EQ(js->jobKind, wv::kJobAnalogRecording);  // the kind stays until another job starts
  for (int position = 0; position < 5; ++position) EXPECT_FALSE(MenuBarGreyed(position)) << position;
  // Ctrl+N during a job leaves the job as it is.
  Send(job::kMsgJobSwitch, job::kSwitchToWave, job::kRedraw);
  run.Driver().PressKey('N', wv::uitest::kCtrl);
  run.Driver().PumpUntilIdle();
  EXPECT_EQ(js->jobKind, wv::kJobWaveDisplay);
}

TEST_F(JobProtocol, TheWaveJobLaysTheGraphOutThroughTheGraphEngineWhenItsBarIsThere) {
  wv::bars::SetBarFactory(wv::bars::kWaveBar, MakeBar);
  ASSERT_TRUE(run.Driver().ChooseMenu(run.FrameHwnd(), {2, 0}));
  run.Driver().PumpUntilIdle();
  EXPECT_EQ(js->jobKind, wv::kJobWaveDisplay);
  EXPECT_TRUE(g_pJobBar->Has(wv::bars::kWaveBar));
  // The axes and captions of the 16 panes are in the picture: not all white any more.
  CRect client;
  view->GetClientRect(&client);
  HDC dc = ::GetDC(view->m_hWnd);
  int dark = 0;
  for (int y = 40; y < client.bottom; y += 7)
    for (int x = 0; x < client.right; x += 7) dark += ::GetPixel(dc, x, y) != RGB(255, 255, 255);
  ::ReleaseDC(view->m_hWnd, dc);
  EXPECT_GT(dark, 100);
  run.Shot("recorder_wave_job_layout");
  Send(job::kMsgJobSwitch, job::kSwitchEndJob, 0);
  run.Driver().PumpUntilIdle();
  EXPECT_FALSE(g_pJobBar->Has(wv::bars::kWaveBar));
  wv::bars::SetBarFactory(wv::bars::kWaveBar, nullptr);
}

TEST_F(JobProtocol, JobSwitchMessagesChangeOnlyWhatTheyName) {
  struct Case {
    WPARAM w;
    LPARAM l;
    int kind;
    std::int64_t code, sub;
  };
  const Case cases[] = {
      {job::kSwitchToWave, job::kRedraw, wv::kJobWaveDisplay, job::kRedraw, job::kIdleSubCode},
      {job::kSwitchToWave, 150, wv::kJobWaveDisplay, 77, 9},  // other lParam: no change
      {job::kSwitchToFrequency, job::kOpenFrequency, wv::kJobFrequencyDisplay, job::kOpenFrequency, 0},
      {job::kSwitchToEcg, job::kOpenEcg, wv::kJobEcgEditing, job::kOpenEcg, 0},
      {2, 5, wv::kJobEcgEditing, 77, 9},  // not a switch: nothing at all
      {4, 5, wv::kJobEcgEditing, 77, 9},
  };
  for (const Case& c : cases) {
    js->jobCode = 77;
    js->jobSubCode = 9;
    view->MemDC().clearFlag = 0;
    Send(job::kMsgJobSwitch, c.w, c.l);
    EXPECT_EQ(js->jobKind, c.kind) << c.w;
    EXPECT_EQ(js->jobCode, c.code) << c.w;
    EXPECT_EQ(js->jobSubCode, c.sub) << c.w;
    const bool switched = c.w == 1 || c.w == 3 || c.w == 6;
    EXPECT_EQ(view->MemDC().clearFlag, switched ? 1 : 0) << c.w;
    EXPECT_EQ(::GetUpdateRect(view->m_hWnd, nullptr, FALSE) != FALSE, switched) << c.w;
    ::ValidateRect(view->m_hWnd, nullptr);
  }
  js->jobKind = wv::kJobNone;
}

TEST_F(JobProtocol, DrawNowRunsTheCodeAtOnceAndZeroChangesNothing) {
  js->jobCode = 55;
  js->jobSubCode = 6;
  Send(job::kMsgJobDrawNow, 0, 9);
  EXPECT_EQ(js->jobCode, 55);
  EXPECT_EQ(js->jobSubCode, 6);
  Send(job::kMsgJobDrawNow, 171, 0);
  EXPECT_EQ(js->jobCode, job::kRedraw);
  EXPECT_EQ(js->jobSubCode, job::kIdleSubCode);
  Send(job::kMsgJobInvalidate, job::kRedrawAnalysis, job::kRedrawFromStartSubCode);
  EXPECT_EQ(js->jobCode, job::kRedrawAnalysis);
  EXPECT_EQ(js->jobSubCode, job::kRedrawFromStartSubCode);
  // In job kind 0 a paint leaves the pending pair alone.
  run.Driver().PumpUntilIdle();
  EXPECT_EQ(js->jobCode, job::kRedrawAnalysis);
}

TEST_F(JobProtocol, APaintWithAnEmptyClipBoxDrawsNothingAndKeepsThePendingCode) {
  js->jobKind = wv::kJobWaveDisplay;
  js->jobCode = 77;
  js->jobSubCode = 5;
  CClientDC dc(view);
  dc.IntersectClipRect(10, 10, 10, 10);
  view->PaintJob(&dc);
  EXPECT_EQ(js->jobCode, 77);
  EXPECT_EQ(js->jobSubCode, 5);
  CClientDC whole(view);
  view->PaintJob(&whole);  // a real paint leaves the idle redraw of the job
  EXPECT_EQ(js->jobCode, job::kRedraw);
  EXPECT_EQ(js->jobSubCode, job::kIdleSubCode);
  js->jobKind = wv::kJobNone;
}

TEST_F(JobProtocol, MessageBoxesForOtherPartsLeaveTheAnswerInTheAnswerWord) {
  int& answer = run.Doc()->answerWord;
  answer = 0;
  Send(job::kMsgShowMessage, 4, job::kStringNoBoard);  // no box, the answer word still reset
  EXPECT_EQ(answer, IDNO);
  run.Driver().ExpectMessageBox("ＡＤボードが実装されていません。", IDOK);
  Send(job::kMsgShowMessage, job::kBoxError, job::kStringNoBoard);
  run.Driver().ExpectMessageBox("モニターを実行しますか。\n\n[ はい ]で収録波形をキャンセルし、モニターを実行します。",
                                IDYES);
  Send(job::kMsgShowMessage, job::kBoxYesNo, job::kStringMonitorQuestion);
  EXPECT_EQ(answer, IDYES);
  const auto shown = run.Driver().MessageBoxesShown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].caption, "SigmontPro");
  EXPECT_EQ(shown[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
  EXPECT_EQ(shown[1].type & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
}

TEST_F(JobProtocol, OperationsWithoutTheirPartAnswerAndFileOperationsOutOfRangeFail) {
  const bool smoothingBuilt = wv::bars::HasDialogRunner(wv::bars::kSmoothingDialog);
  wv::bars::SetDialogRunner(wv::bars::kSmoothingDialog, nullptr);  // as a build without the dialog
  run.Driver().ExpectMessageBox("「平滑化」は、このバージョンではまだ使用できません。", IDOK);
  js->jobCode = 88;
  Send(job::kMsgJobOperation, job::kOpSmoothing, 0);  // cancelled: the code stays
  if (smoothingBuilt) wv::editing::RegisterEditingDialogs();
  EXPECT_EQ(js->jobCode, 88);
  EXPECT_EQ(view->MemDC().clearFlag, 1);
  Send(job::kMsgJobOperation, job::kOpFile, 26);
  EXPECT_EQ(js->fileOperationResult, -1);
  Send(job::kMsgJobOperation, 2, 0);                         // nothing
  Send(job::kMsgJobPanelCommand, job::kPanelCloseExtra, 0);  // empty slot: nothing
  run.Driver().PumpUntilIdle();
  EXPECT_EQ(run.Driver().MessageBoxesShown().size(), 1u);
}

TEST_F(JobProtocol, ADialogRegisteredByItsPartRunsInsteadOfTheAnswer) {
  static int runs = 0;
  runs = 0;
  wv::bars::SetDialogRunner(wv::bars::kBoardInfoDialog, [](CWnd* parent) -> INT_PTR {
    ++runs;
    EXPECT_EQ(parent, g_pViewWnd);
    return IDOK;
  });
  ASSERT_TRUE(run.Driver().ChooseMenu(run.FrameHwnd(), {3, 1}));
  run.Driver().PumpUntilIdle();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(run.Driver().MessageBoxesShown().empty());
}

TEST_F(JobProtocol, TicksAndEventKeysActOnlyWhileARecordingRuns) {
  wv::bars::SetBarFactory(wv::bars::kMeasureBar, MakeBar);
  ASSERT_TRUE(run.Driver().ChooseMenu(run.FrameHwnd(), {1, 0}));
  run.Driver().PumpUntilIdle();
  CWvADRecordFunc& engine = run.Doc()->recordEngine;
  WvWaveHeader& live = run.Doc()->conditions.LiveHeader();
  const int marks = live.eventMarkCount;
  auto tickPosted = [&] {
    MSG msg;
    return ::PeekMessage(&msg, view->m_hWnd, job::kMsgRecordTick, job::kMsgRecordTick, PM_REMOVE) != FALSE;
  };
  // Timer 1 in the analog job while the engine is not running posts no tick.
  engine.tickReady = 1;
  engine.state = wv::rec::kStateIdle;
  view->SendMessage(WM_TIMER, 1, 0);
  EXPECT_FALSE(tickPosted());
  engine.state = wv::rec::kStateRunning;
  view->SendMessage(WM_TIMER, 1, 0);
  EXPECT_TRUE(tickPosted());
  engine.tickReady = 0;  // not ready: nothing
  view->SendMessage(WM_TIMER, 1, 0);
  EXPECT_FALSE(tickPosted());
  view->SendMessage(WM_TIMER, 2, 0);  // another timer: nothing
  EXPECT_FALSE(tickPosted());
  // F1 to F8 while the bar is not running give no event mark.
  engine.state = wv::rec::kStateIdle;
  ::SetFocus(view->m_hWnd);
  run.Driver().PressKey(VK_F3);
  run.Driver().PumpUntilIdle();
  EXPECT_EQ(live.eventMarkCount, marks);
  // While it runs, F3 marks an event of type 3 at the current recording position.
  engine.state = wv::rec::kStateRunning;
  engine.recordedCount = 1234;
  run.Driver().PressKey(VK_F3);
  run.Driver().PumpUntilIdle();
  ASSERT_EQ(live.eventMarkCount, marks + 1);
  EXPECT_EQ(live.eventMarks[marks].type, 3);
  EXPECT_EQ(live.eventMarks[marks].position, 1234);
  engine.state = wv::rec::kStateIdle;
  Send(job::kMsgJobSwitch, job::kSwitchEndJob, 0);
  run.Driver().PumpUntilIdle();
}

TEST_F(JobProtocol, ACloseRequestBeforeTheViewIsPublishedIsDropped) {
  CSigmontProView* published = g_pView;
  g_pView = nullptr;
  run.Frame()->SendMessage(WM_CLOSE);
  run.Driver().PumpUntilIdle();
  EXPECT_TRUE(::IsWindow(run.FrameHwnd()));
  EXPECT_FALSE(run.Driver().QuitReceived());
  g_pView = published;
}

}  // namespace
