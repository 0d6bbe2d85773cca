// Closing the main window while a recording job holds a record nobody saved: the analog
// recording and both perspiration recordings, with the recording running or finished, closed by
// the close box, Alt+F4 or 閉じる of the system menu, and the question answered each way. Also
// the main window's close box while the end-of-recording question is up.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/base/files.h"
#include "platform/commdlg/commdlg.h"
#include "platform/dialog/windlg.h"
#include "platform/serial/testing/pseudo_terminal.h"
#include "platform/testing/test_steps.h"
#include "recorder/acquisition/ad_record_func.h"
#include "recorder/acquisition/analog_io.h"
#include "recorder/acquisition/thread_func.h"
#include "recorder/app/tests/quiet_board.h"
#include "recorder/app/tests/real_time_run.h"
#include "recorder/app/tests/recorder_run.h"
#include "recorder/app/tests/ui_helpers.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/bars/measure_bar.h"
#include "recorder/bars/recording_bar_ids.h"
#include "recorder/bars/vkm_measure_bar.h"
#include "recorder/core/job_state.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"

namespace {

using wv::apptest::boardPending;
using wv::apptest::kFileDialogNameEdit;
using wv::testing::PseudoTerminal;
using wv::uitest::UiDriver;

enum class CloseBy { kCloseBox, kAltF4, kSystemMenu };
const char* Name(CloseBy by) {
  switch (by) {
    case CloseBy::kCloseBox: return "close box";
    case CloseBy::kAltF4: return "Alt+F4";
    default: return "閉じる of the system menu";
  }
}

// A meter frame with two channels (the meter's text: a colon, eight groups of three digits).
std::string MeterFrame(int v) {
  char text[40];
  snprintf(text, sizeof text, ":%03X %03X 000 000 000 000 000 000", v & 0xFFF, (0xFFF - v) & 0xFFF);
  return std::string(text, 32);
}

class CloseWithRecording : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSettingsStore();
    wv::commdlg::ResetScript();
    std::filesystem::create_directories(*wv::ToLinuxPath("C:\\data"));
  }
  void TearDown() override {
    if (run) run->Finish();
    run.reset();
    SetAnalogIoLibrary(nullptr);
  }
  // A fresh program on the feeding board (and a meter on COM3) in the recording job of `kind`:
  // two channels, the perspiration jobs at 10 Hz, the analog job at its rate with a minute's
  // record time.
  void StartJob(int kind) {
    static WvAnalogIoLibrary io = wv::apptest::FeedingBoard();
    SetAnalogIoLibrary(&io);
    wv::apptest::ResetScriptedBoards();
    meter = std::make_unique<PseudoTerminal>();
    ASSERT_TRUE(meter->ok());
    meter->LinkAsComPort(3);
    run = std::make_unique<RecorderRun>();
    ASSERT_TRUE(run->Start());
    g_pADRecord->CheckBoard();
    ASSERT_EQ(g_pADRecord->boardPresent, 1);
    g_pRecCondition->Live().vkmChannelCount = 2;
    g_pRecCondition->Live().vkmSamplingChoice = 3;  // 10 Hz
    g_pRecCondition->LiveHeader().recordLengthSec = 60.0;
    const int item = kind == wv::kJobAnalogRecording ? 0 : kind == wv::kJobBoardPerspiration ? 1 : 2;
    ASSERT_TRUE(run->Driver().ChooseMenu(run->FrameHwnd(), {1, item}));
    run->Driver().PumpUntilIdle();
    ASSERT_EQ(g_pJobState->jobKind, kind);
  }
  int Kind() const { return g_pJobState->jobKind; }
  bool Analog() const { return Kind() == wv::kJobAnalogRecording; }
  HWND Button(int id) {
    const int slot = Analog() ? wv::bars::kMeasureBar : wv::bars::kVkmMeasureBar;
    return ::GetDlgItem(g_pJobBar->Bar(slot)->m_hWnd, id);
  }
  void Click(int id) { wv::apptest::Click(run->Driver(), Button(id)); }
  int Recorded() const { return Analog() ? g_pADRecord->recordedCount : g_pThread->serialPort.recorded.load(); }
  // The view's timer runs on the program's clock; the worker on real time.
  bool RunUntil(const std::function<bool()>& done) {
    return wv::apptest::RunUntil(run->Driver(), done, wv::apptest::kRealTimeEventBoundMs, 5);
  }
  // Frames worth `seconds` of recording reach the program: from the board, or from the meter.
  void Feed(double seconds) {
    const double period = g_pRecCondition->LiveHeader().samplingPeriodMs;
    const int frames = static_cast<int>(seconds * 1000.0 / period);
    const int target = Recorded() + frames;
    if (Kind() == wv::kJobSerialPerspiration) {
      // One frame more: the averaging that 開始 restarts may take one without a sample.
      std::string burst;
      for (int v = 0; v <= frames; ++v) burst += MeterFrame(v);
      meter->Send(burst);
    } else {
      boardPending += frames;
    }
    ASSERT_TRUE(RunUntil([&] { return Recorded() >= target; })) << Recorded() << " of " << target;
  }
  // Monitor, then 開始, then `seconds` of frames: a recording that runs.
  void RecordFor(double seconds) {
    // The monitor's link check takes the meter's first frame.
    if (Kind() == wv::kJobSerialPerspiration) meter->Send(MeterFrame(0));
    Click(IDC_MEASURE_MONITOR);
    ASSERT_EQ(g_pADRecord->mode, wv::rec::kModeMonitor);
    Click(IDC_MEASURE_START);
    ASSERT_EQ(g_pADRecord->mode, wv::rec::kModeRecording);
    Feed(seconds);
  }
  // 中止, and the end-of-recording question answered: a finished recording.
  void StopAnswering(int answer) {
    run->Driver().ExpectMessageBox(wv::bars::kSaveQuestion, answer);
    Click(IDC_MEASURE_STOP);
    ASSERT_TRUE(RunUntil([] { return g_pADRecord->state == wv::rec::kStateStopped && g_pADRecord->mode != 1; }));
    run->Driver().PumpUntilIdle();
    run->Driver().MessageBoxes().VerifyAllShown();
  }
  void Close(CloseBy by) {
    UiDriver& d = run->Driver();
    switch (by) {
      case CloseBy::kCloseBox: EXPECT_TRUE(d.ClickCaptionPart(run->FrameHwnd(), HTCLOSE)); break;
      case CloseBy::kAltF4: d.PressKey(VK_F4, wv::uitest::kAlt); break;
      case CloseBy::kSystemMenu:
        d.WhenIdle([] {
          if (!wv::win::OpenPopupMenuWindow()) return false;
          wv::win::InjectKey('C', true);  // 閉じる(&C)
          wv::win::InjectKey('C', false);
          return true;
        });
        d.PressKey(VK_SPACE, wv::uitest::kAlt);
        break;
    }
    d.PumpUntilIdle();
  }
  bool ProgramEnded() { return run->Driver().QuitReceived() && !::IsWindow(run->FrameHwnd()); }
  // The question of a finished analog recording is its end-of-recording question.
  const char* Question() const {
    return Analog() && g_pADRecord->state == wv::rec::kStateStopped ? wv::bars::kSaveQuestion
                                                                    : wv::bars::kVkmSaveQuestion;
  }

  std::unique_ptr<PseudoTerminal> meter;
  std::unique_ptr<RecorderRun> run;
};

// The question while the recording runs or a finished one is unsaved, answered はい, いいえ or
// キャンセル: はい stops and saves, いいえ drops, キャンセル keeps the program and the recording.
TEST_F(CloseWithRecording, TheCloseAsksTheSaveQuestionAndKeepsWhatTheAnswerSays) {
  struct Case {
    int kind;
    bool running;  // else finished, its end-of-recording question answered いいえ
    CloseBy by;
    int answer;
  };
  const Case cases[] = {
      {wv::kJobAnalogRecording, true, CloseBy::kCloseBox, IDYES},
      {wv::kJobAnalogRecording, false, CloseBy::kAltF4, IDNO},
      {wv::kJobAnalogRecording, true, CloseBy::kSystemMenu, IDCANCEL},
      {wv::kJobSerialPerspiration, true, CloseBy::kAltF4, IDYES},
      {wv::kJobSerialPerspiration, false, CloseBy::kCloseBox, IDCANCEL},
      {wv::kJobBoardPerspiration, false, CloseBy::kSystemMenu, IDYES},
      {wv::kJobBoardPerspiration, true, CloseBy::kCloseBox, IDNO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + (c.running ? " running, " : " finished, ") + Name(c.by) + ", answer " +
                 std::to_string(c.answer));
    wv::commdlg::ResetScript();
    ASSERT_NO_FATAL_FAILURE(StartJob(c.kind));
    ASSERT_NO_FATAL_FAILURE(RecordFor(12.0));  // past the ten seconds a perspiration record needs
    if (!c.running) {
      ASSERT_NO_FATAL_FAILURE(StopAnswering(IDNO));
    }
    const std::string wad = "C:\\data\\closed" + std::to_string(c.kind) + ".WAD";
    std::filesystem::remove(*wv::ToLinuxPath(wad));
    run->Driver().ExpectMessageBox(Question(), c.answer);
    if (c.answer == IDYES) wv::commdlg::ExpectFile(wad);
    Close(c.by);
    run->Driver().MessageBoxes().VerifyAllShown();
    // Each case goes on to its end when one fails, so that every way of closing shows its fault.
    const auto shown = run->Driver().MessageBoxesShown();
    EXPECT_FALSE(shown.empty()) << "the close asks";
    if (!shown.empty()) {
      EXPECT_EQ(shown.back().type, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION));
    }
    const bool written = std::filesystem::exists(*wv::ToLinuxPath(wad));
    EXPECT_EQ(written, c.answer == IDYES);
    if (c.answer == IDCANCEL) {
      EXPECT_FALSE(ProgramEnded()) << "キャンセル keeps the program";
      if (ProgramEnded()) {
        // nothing more to look at
      } else if (c.running) {
        EXPECT_EQ(g_pADRecord->mode, wv::rec::kModeRecording) << "and the recording running";
        const int before = Recorded();
        ASSERT_NO_FATAL_FAILURE(Feed(1.0));
        EXPECT_GT(Recorded(), before);
      } else {
        EXPECT_EQ(g_pADRecord->state, wv::rec::kStateStopped) << "and the record in memory";
      }
    } else {
      EXPECT_TRUE(ProgramEnded());
    }
    if (c.answer == IDYES && written) {
      // The saved record is the recording cut to whole seconds: 12 s.
      const auto size = std::filesystem::file_size(*wv::ToLinuxPath(wad));
      EXPECT_GT(size, 2u * 2u * 12u * static_cast<unsigned>(c.kind == wv::kJobAnalogRecording ? 1000 : 10) / 2u);
    }
    run->Finish();
    run.reset();
    meter.reset();
  }
}

// Nothing unsaved, nothing asked: a finished recording that was saved, or only the monitor.
TEST_F(CloseWithRecording, TheCloseAsksNothingWithoutAnUnsavedRecording) {
  for (const bool saved : {true, false}) {
    SCOPED_TRACE(saved ? "saved recording" : "monitor only");
    ASSERT_NO_FATAL_FAILURE(StartJob(wv::kJobBoardPerspiration));
    if (saved) {
      ASSERT_NO_FATAL_FAILURE(RecordFor(12.0));
      std::filesystem::remove(*wv::ToLinuxPath("C:\\data\\saved.WAD"));
      wv::commdlg::ExpectFile("C:\\data\\saved.WAD");
      ASSERT_NO_FATAL_FAILURE(StopAnswering(IDYES));
    } else {
      Click(IDC_MEASURE_MONITOR);
    }
    Close(CloseBy::kCloseBox);
    EXPECT_TRUE(ProgramEnded());
    run->Finish();
    run.reset();
    meter.reset();
  }
}

// The end-of-recording question is on screen: the main window's close box and its system menu's
// 閉じる do nothing but bring the question forward; はい then saves; the close afterwards asks
// nothing. The close question on screen is left with Escape, after a click on the recording bar:
// the main window, not the bar, is active again and takes the next Alt+F4, whose はい saves
// through the save dialog on screen.
TEST_F(CloseWithRecording, TheMainWindowStaysWhileTheSaveQuestionIsUpAndTheAnsweredSaveIsWritten) {
  ASSERT_NO_FATAL_FAILURE(StartJob(wv::kJobAnalogRecording));
  ASSERT_NO_FATAL_FAILURE(RecordFor(2.0));
  UiDriver& d = run->Driver();
  const std::string wad = "C:\\data\\answered.WAD";
  std::filesystem::remove(*wv::ToLinuxPath(wad));
  d.ExpectMessageBoxOnScreen(wv::bars::kSaveQuestion);
  wv::commdlg::ExpectFile(wad);
  bool answered = false;
  d.WhenIdle([&] {
    HWND box = UiDriver::FindByCaption("SigmontPro");
    if (!box) return false;
    EXPECT_FALSE(::IsWindowEnabled(run->FrameHwnd())) << "the main window waits for the answer";
    EXPECT_TRUE(d.ClickCaptionPart(run->FrameHwnd(), HTCLOSE));
    ::SendMessage(run->FrameHwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
    d.PumpUntilIdle();
    EXPECT_TRUE(::IsWindow(run->FrameHwnd()));
    EXPECT_EQ(::GetActiveWindow(), box) << "the click brought the question forward";
    run->Shot("close_box_during_save_question");
    d.ClickControl(UiDriver::FindControl(box, IDYES));
    answered = true;
    return true;
  });
  Click(IDC_MEASURE_STOP);
  ASSERT_TRUE(RunUntil([&] { return answered; }));
  d.PumpUntilIdle();
  d.MessageBoxes().VerifyAllShown();
  ASSERT_TRUE(::IsWindow(run->FrameHwnd()));
  EXPECT_TRUE(std::filesystem::exists(*wv::ToLinuxPath(wad))) << "the answered save was written";

  // A new recording (the monitor asks first: the saved one is still in memory), and the close
  // question on screen: Escape keeps the program.
  d.ExpectMessageBoxContaining("モニターを実行しますか", IDYES);
  ASSERT_NO_FATAL_FAILURE(RecordFor(2.0));
  d.ExpectMessageBoxOnScreen(Question());
  bool escaped = false;
  d.WhenIdle([&] {
    HWND box = UiDriver::FindByCaption("SigmontPro");
    if (!box) return false;
    run->Shot("close_question");
    // Queued only: the box's own loop takes the key through the dialog keyboard.
    wv::win::InjectKey(VK_ESCAPE, true);
    wv::win::InjectKey(VK_ESCAPE, false);
    escaped = true;
    return true;
  });
  Close(CloseBy::kCloseBox);
  EXPECT_TRUE(escaped);
  ASSERT_FALSE(ProgramEnded());
  EXPECT_EQ(g_pADRecord->mode, wv::rec::kModeRecording);
  // The main window is the active window again: the keys reach it, and Alt+F4 asks once more.
  EXPECT_EQ(::GetActiveWindow(), run->FrameHwnd());
  EXPECT_EQ(::GetForegroundWindow(), run->FrameHwnd());
  // はい this time, and the file named in the save dialog on screen: the recording's end, which the
  // stop reports while that dialog waits, asks nothing more (an unexpected box fails the test).
  const std::string named = "C:\\data\\named.WAD";
  std::filesystem::remove(*wv::ToLinuxPath(named));
  d.ExpectMessageBox(Question(), IDYES);
  wv::commdlg::UseRealDialogs(true);
  // Each save dialog that waits for the user is answered once; one still waiting long after its
  // answer fails the test and is cancelled, so that a second dialog cannot make the test wait for
  // ever.
  std::map<HWND, int> saveDialogs;  // dialog -> idle moments since it was answered
  d.WhenIdle([&] {
    HWND dialog = nullptr;  // the topmost save dialog on screen
    for (HWND w : UiDriver::TopLevelWindows()) {
      char caption[64] = {};
      ::GetWindowText(w, caption, sizeof caption);
      if (std::string(caption) == "名前を付けて保存") {
        dialog = w;
        break;
      }
    }
    if (!dialog) return false;
    const bool first = saveDialogs.count(dialog) == 0;
    int& idle = saveDialogs[dialog];
    if (first) {
      run->Shot("close_save_dialog");
      ::SetWindowText(::GetDlgItem(dialog, kFileDialogNameEdit), named.c_str());
      wv::win::InjectKey(VK_RETURN, true);
      wv::win::InjectKey(VK_RETURN, false);
    } else if (++idle == 100) {
      ADD_FAILURE() << "a save dialog still waits after its answer";
      ::EndDialog(dialog, IDCANCEL);
    }
    return false;
  });
  d.PressKey(VK_F4, wv::uitest::kAlt);
  d.PumpUntilIdle();
  wv::commdlg::UseRealDialogs(false);
  d.MessageBoxes().VerifyAllShown();
  EXPECT_EQ(saveDialogs.size(), 1u);
  EXPECT_TRUE(ProgramEnded());
  EXPECT_TRUE(std::filesystem::exists(*wv::ToLinuxPath(named)));
}

// A headless run answers every box with its default button and cancels every file dialog:
// the close question's はい finds no file to save to. The record is neither dropped nor saved
// anywhere: the program stays open with the record in memory (a running recording stopped, its
// end asking no second question), a later close asks again, and いいえ ends it.
TEST_F(CloseWithRecording, AHeadlessCloseKeepsTheRecordWhenItsSaveFindsNoFile) {
  struct Case {
    int kind;
    bool running;
  };
  const Case cases[] = {{wv::kJobAnalogRecording, false},
                        {wv::kJobAnalogRecording, true},
                        {wv::kJobSerialPerspiration, true},
                        {wv::kJobBoardPerspiration, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + (c.running ? " running" : " finished"));
    wv::commdlg::ResetScript();
    ASSERT_NO_FATAL_FAILURE(StartJob(c.kind));
    ASSERT_NO_FATAL_FAILURE(RecordFor(12.0));
    if (!c.running) {
      ASSERT_NO_FATAL_FAILURE(StopAnswering(IDNO));
    }
    const auto before = std::filesystem::directory_iterator(*wv::ToLinuxPath("C:\\data"));
    const auto filesBefore = std::distance(before, std::filesystem::directory_iterator());
    run->Driver().ExpectMessageBox(Question(), IDYES);
    Close(CloseBy::kAltF4);
    EXPECT_FALSE(ProgramEnded()) << "the close keeps the program while the record is unsaved";
    if (ProgramEnded()) {
      run->Finish();
      run.reset();
      meter.reset();
      continue;
    }
    RunUntil([] { return g_pADRecord->state == wv::rec::kStateStopped; });
    run->Driver().PumpUntilIdle();
    run->Driver().MessageBoxes().VerifyAllShown();
    for (const auto& box : run->Driver().MessageBoxesShown())
      EXPECT_EQ(wv::DefaultButton(box.type), IDYES) << "はい is what a headless run answers";
    EXPECT_EQ(g_pADRecord->state, wv::rec::kStateStopped);
    EXPECT_FALSE(g_pADRecord->recordingSaved);
    EXPECT_GE(Recorded(), 12 * 1000 / static_cast<int>(g_pRecCondition->LiveHeader().samplingPeriodMs) - 1);
    const auto after = std::filesystem::directory_iterator(*wv::ToLinuxPath("C:\\data"));
    EXPECT_EQ(std::distance(after, std::filesystem::directory_iterator()), filesBefore) << "no file was written";
    run->Driver().ExpectMessageBox(Question(), IDNO);
    Close(CloseBy::kAltF4);
    run->Driver().MessageBoxes().VerifyAllShown();
    EXPECT_TRUE(ProgramEnded());
    run->Finish();
    run.reset();
    meter.reset();
  }
}

}  // namespace
