// Modal windows in the running recorder, driven through the input queue: the bars wait while a
// question or a dialog is up, the box of a wrong value closes with one press and leaves nothing
// of itself on the screen, a save dialog over a dialog takes its Return, and the main window's
// caption is active while a job's bars are all that is up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/files.h"
#include "platform/commdlg/commdlg.h"
#include "platform/gdi/png_writer.h"
#include "platform/testing/test_steps.h"
#include "recorder/acquisition/ad_record_func.h"
#include "recorder/app/tests/quiet_board.h"
#include "recorder/app/tests/recorder_run.h"
#include "recorder/app/tests/refused_field.h"
#include "recorder/app/tests/ui_helpers.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/bars/recording_bar_ids.h"
#include "recorder/bars/recording_button_bar.h"
#include "recorder/bars/wave_job_bar.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/job_state.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/sample_memory.h"
#include "recorder/core/wave_header.h"
#include "recorder/dialogs/display/display_dialog_ids.h"
#include "recorder/dialogs/display/record_scale_dlg.h"
#include "recorder/dialogs/editing/channel_sort_dlg.h"
#include "recorder/dialogs/editing/new_file_dlg.h"
#include "recorder/files/testing/wave_image.h"

namespace {

using wv::apptest::Item;
using wv::uitest::Do;
using wv::uitest::UiDriver;

constexpr char kWrongNumber[] = "数値を入力してください。";
constexpr char kWrongInteger[] = "整数を入力してください。";
constexpr char kSortRange[] = "0 から 16 までの整数を入力してください。";
constexpr char kNoSource[] = "並び替えCHの番号に、収録されていないチャンネルが指定されています。\n(1CH)";

// The visible top-level windows that are none of `known`.
std::vector<HWND> OtherWindows(const std::vector<HWND>& known) {
  std::vector<HWND> others;
  for (HWND w : UiDriver::TopLevelWindows())
    if (std::find(known.begin(), known.end(), w) == known.end()) others.push_back(w);
  return others;
}

void InjectKey(int vk) {
  wv::win::InjectKey(vk, true);
  wv::win::InjectKey(vk, false);
}

// Selects the whole text of a field with the mouse and the keys, and types `text` over it; the
// keys go to the loop that runs (queued only).
void InjectTypeInto(HWND field, const std::string& text) {
  InjectClick(field);
  wv::win::InjectKey(VK_END, true);
  wv::win::InjectKey(VK_END, false);
  wv::win::InjectKey(VK_SHIFT, true);
  InjectKey(VK_HOME);
  wv::win::InjectKey(VK_SHIFT, false);
  for (char c : text) InjectKey(std::toupper(static_cast<unsigned char>(c)));
}

// One way of answering a box with one press, queued as input for the box's own loop.
struct BoxPress {
  const char* name;
  std::function<void(HWND box)> press;
};
const std::vector<BoxPress>& BoxPresses() {
  static const std::vector<BoxPress> presses = {
      {"Return", [](HWND) { InjectKey(VK_RETURN); }},
      {"Escape", [](HWND) { InjectKey(VK_ESCAPE); }},
      {"a click on OK", [](HWND box) { InjectClick(::GetDlgItem(box, IDOK)); }},
      {"a click on the close box",
       [](HWND box) {
         const std::optional<POINT> at = UiDriver::CaptionPartPoint(box, HTCLOSE);
         ASSERT_TRUE(at);
         wv::win::InjectMouseMove(*at);
         wv::win::InjectMouseButton(*at, wv::win::MouseButton::Left, true);
         wv::win::InjectMouseButton(*at, wv::win::MouseButton::Left, false);
       }},
  };
  return presses;
}

// Whether the main window's caption is drawn active (FlashWindow answers the state before it).
bool CaptionDrawnActive(HWND frame) { return ::FlashWindow(frame, FALSE) != FALSE; }

// ---- The recording job ----------------------------------------------------------------------

class RecordingJobModal : public ::testing::Test {
 protected:
  void SetUp() override {
    wv::apptest::ResetScriptedBoards();
    io = wv::apptest::QuietBoard();
    SetAnalogIoLibrary(&io);
    ResetSettingsStore();
    wv::commdlg::ResetScript();
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.Driver().ChooseMenu(run.FrameHwnd(), {1, 0}));  // 収録 > アナログ波形収録
    run.Driver().PumpUntilIdle();
    CWnd* measureBar = g_pJobBar->Bar(wv::bars::kMeasureBar);
    CWnd* readoutBar = g_pJobBar->Bar(wv::bars::kDispBar);
    ASSERT_NE(measureBar, nullptr);
    ASSERT_NE(readoutBar, nullptr);
    bar = measureBar->m_hWnd;
    readout = readoutBar->m_hWnd;
  }
  void TearDown() override {
    run.Finish();
    SetAnalogIoLibrary(nullptr);
  }
  // The main window and the job's bars, with `more` windows.
  std::vector<HWND> ProgramWindows(std::vector<HWND> more = {}) const {
    more.insert(more.end(), {run.FrameHwnd(), bar, readout});
    return more;
  }

  WvAnalogIoLibrary io{};
  RecorderRun run;
  HWND bar = nullptr;
  HWND readout = nullptr;
};

// While the end-of-recording question is up, clicks on the bar's 波形保存, ｲﾍﾞﾝﾄ登録, 収録条件
// and 終了 do nothing: no save dialog, no sheet, the job goes on. After いいえ the bar works again.
TEST_F(RecordingJobModal, TheBarsTakeNoClicksWhileTheEndOfRecordingQuestionIsUp) {
  // A finished recording of 2001 frames at 1 kHz, reported as the engine reports its end.
  g_pRecCondition->LiveHeader().samplingPeriodMs = 1.0;
  g_pADRecord->state = wv::rec::kStateStopped;
  g_pADRecord->endCount = g_pADRecord->recordedCount = 2001;
  run.Driver().ExpectMessageBoxOnScreen(wv::bars::kSaveQuestion);
  HWND box = nullptr;
  wv::uitest::RunSteps(run.Driver(),
                       {[&] {
                          const std::vector<HWND> others = OtherWindows(ProgramWindows());
                          if (others.empty()) return false;
                          box = others.front();
                          // The question stands centred over the maximised main window.
                          RECT boxRect{}, frameRect{};
                          ::GetWindowRect(box, &boxRect);
                          ::GetWindowRect(run.FrameHwnd(), &frameRect);
                          EXPECT_TRUE(::IsZoomed(run.FrameHwnd()));
                          EXPECT_NEAR(boxRect.left + boxRect.right, frameRect.left + frameRect.right, 2);
                          EXPECT_NEAR(boxRect.top + boxRect.bottom, frameRect.top + frameRect.bottom, 2);
                          for (HWND w : {run.FrameHwnd(), bar, readout}) EXPECT_FALSE(::IsWindowEnabled(w));
                          for (int id : {IDC_MEASURE_SAVE, IDC_MEASURE_EVENT, IDC_MEASURE_CONDITIONS, IDC_MEASURE_END})
                            InjectClick(Item(bar, id));
                          return true;
                        },
                        Do([&] {
                          run.Shot("end_of_recording_question_over_the_bars");
                          EXPECT_EQ(OtherWindows(ProgramWindows()), std::vector<HWND>{box})
                              << "nothing opened over the question";
                          EXPECT_TRUE(wv::commdlg::FileDialogsShown().empty()) << "no save dialog";
                          EXPECT_EQ(g_pJobState->jobKind, wv::kJobAnalogRecording) << "the job goes on";
                          EXPECT_EQ(::GetActiveWindow(), box);
                        }),
                        [&] {
                          // Whatever opened over the question is cancelled, so that the test can go on.
                          bool more = false;
                          for (HWND w : OtherWindows(ProgramWindows({box}))) {
                            ::PostMessage(w, WM_COMMAND, IDCANCEL, 0);
                            more = true;
                          }
                          if (!more) InjectClick(Item(box, IDNO));
                          return !more;
                        }});
  run.View()->SendMessage(wv::job::kMsgJobOperation, wv::job::kOpMeasureJob, wv::job::kRecordingEnded);
  run.Driver().PumpUntilIdle();
  run.Driver().MessageBoxes().VerifyAllShown();
  ASSERT_FALSE(::IsWindow(box));
  EXPECT_TRUE(wv::commdlg::FileDialogsShown().empty());
  ASSERT_TRUE(g_pJobBar->Has(wv::bars::kMeasureBar));
  for (HWND w : {run.FrameHwnd(), bar, readout}) EXPECT_TRUE(::IsWindowEnabled(w));
  EXPECT_EQ(::GetActiveWindow(), run.FrameHwnd());
  // The bar takes its clicks again: 波形保存 opens the save dialog (cancelled here).
  wv::commdlg::ExpectFile(std::nullopt);
  wv::apptest::Click(run.Driver(), bar, IDC_MEASURE_SAVE);
  EXPECT_EQ(wv::commdlg::FileDialogsShown().size(), 1u);
}

// 表示条件 with "abc" for the minimum of 1CH and 実行: the box of the wrong value is shown once
// and closes with one press; what it covered is on the screen again at once, as it was before the
// box, and the field has the focus for retyping.
TEST_F(RecordingJobModal, TheDisplayConditionsBoxOfAWrongValueClosesWithOnePressAndLeavesNoPicture) {
  using D = CWvRecordScaleDlg;
  const std::vector<BoxPress> presses = {BoxPresses()[0], BoxPresses()[2]};  // Return, a click on OK
  const std::string shots = wv::uitest::ScreenshotFolder("modal");
  HWND dialog = nullptr;
  std::vector<std::function<bool()>> steps = {[&] {
    dialog = UiDriver::FindByCaption("表示条件");
    return dialog != nullptr;
  }};
  for (std::size_t i = 0; i < presses.size(); ++i) {
    const BoxPress& press = presses[i];
    auto box = std::make_shared<HWND>(nullptr);
    auto boxRect = std::make_shared<RECT>();
    const std::string before = shots + "/display_conditions_before_" + std::to_string(i) + ".png";
    const std::string after = shots + "/display_conditions_after_" + std::to_string(i) + ".png";
    steps.push_back(Do([&, before] { InjectTypeInto(Item(dialog, D::MinId(0)), "abc"); }));
    steps.push_back(Do([&, before] {
      EXPECT_TRUE(run.Driver().Screenshot(before));
      run.Driver().ExpectMessageBoxOnScreen(kWrongNumber);
      InjectClick(Item(dialog, IDOK));  // 実行
    }));
    steps.push_back([&, box, boxRect, i] {
      const std::vector<HWND> others = OtherWindows(ProgramWindows({dialog}));
      if (others.empty()) return false;
      *box = others.front();
      ::GetWindowRect(*box, boxRect.get());
      if (i == 0) run.Shot("display_conditions_wrong_value_box");
      press.press(*box);
      return true;
    });
    steps.push_back(Do([&, box, boxRect, before, after, i] {
      SCOPED_TRACE(press.name);
      EXPECT_FALSE(::IsWindow(*box)) << "one press closes the box";
      EXPECT_TRUE(OtherWindows(ProgramWindows({dialog})).empty()) << "and no box comes back";
      EXPECT_EQ(run.Driver().MessageBoxesShown().size(), i + 1) << "one box for one wrong value";
      EXPECT_EQ(::GetActiveWindow(), dialog);
      EXPECT_EQ(::GetFocus(), Item(dialog, D::MinId(0)));
      // The screen where the box was is as it was before the box.
      EXPECT_TRUE(run.Driver().Screenshot(after));
      const auto was = wv::gdi::ReadPng(before);
      const auto is = wv::gdi::ReadPng(after);
      ASSERT_TRUE(was && is);
      int changed = 0;
      for (int y = boxRect->top; y < boxRect->bottom; ++y)
        for (int x = boxRect->left; x < boxRect->right; ++x) changed += was->At(x, y) != is->At(x, y);
      EXPECT_EQ(changed, 0) << "pixels of the box's place differ from the screen before the box";
      for (HWND left : OtherWindows(ProgramWindows({dialog}))) ::DestroyWindow(left);
    }));
  }
  steps.push_back(Do([&] {
    run.Shot("display_conditions_after_the_box");
    InjectClick(Item(dialog, IDCANCEL));  // 中止
  }));
  wv::uitest::RunSteps(run.Driver(), std::move(steps));
  wv::apptest::Click(run.Driver(), bar, IDC_MEASURE_DISPLAY);
  EXPECT_FALSE(::IsWindow(dialog));
  EXPECT_TRUE(::IsWindowEnabled(bar));
}

// イベント登録 > コメント<保存>: a name typed into the save dialog and Return write the file and
// close the dialog; the event-comment dialog under it, whose own Return checks its fields, does
// not take the key.
TEST_F(RecordingJobModal, ReturnInTheSaveDialogOverTheEventCommentsSavesThem) {
  const std::string path = "C:\\data\\comments.MSG";
  std::filesystem::create_directories(*wv::ToLinuxPath("C:\\data"));
  std::filesystem::remove(*wv::ToLinuxPath(path));
  wv::commdlg::UseRealDialogs(true);
  HWND events = nullptr;
  HWND save = nullptr;
  wv::uitest::RunSteps(run.Driver(), {[&] { return (events = WindowWithControl(IDC_EVENT_SAVE)) != nullptr; },
                                      Do([&] { InjectClick(Item(events, IDC_EVENT_SAVE)); }),
                                      [&] {
                                        save = UiDriver::FindByCaption("名前を付けて保存");
                                        if (!save) return false;
                                        constexpr int kNameEdit = 1104;
                                        ::SetWindowText(Item(save, kNameEdit), path.c_str());
                                        InjectKey(VK_RETURN);
                                        return true;
                                      },
                                      Do([&] {
                                        EXPECT_FALSE(::IsWindow(save)) << "Return closed the save dialog";
                                        EXPECT_EQ(::GetActiveWindow(), events);
                                        if (::IsWindow(save)) ::EndDialog(save, IDCANCEL);
                                      }),
                                      Do([&] { InjectClick(Item(events, IDOK)); })});
  wv::apptest::Click(run.Driver(), bar, IDC_MEASURE_EVENT);
  wv::commdlg::UseRealDialogs(false);
  EXPECT_FALSE(::IsWindow(events));
  EXPECT_TRUE(std::filesystem::exists(*wv::ToLinuxPath(path))) << "the comments were saved";
}

// ---- The waveform-display job ---------------------------------------------------------------

class WaveJobModal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartInWaveDisplay(run));
    std::filesystem::create_directories(*wv::ToLinuxPath("C:\\data"));
    std::ofstream(*wv::ToLinuxPath("C:\\data\\rec1.WAD"), std::ios::binary) << MakeWaveImage(3000).Str();
    bar = g_pJobBar->Bar(wv::bars::kWaveBar)->m_hWnd;
    wv::commdlg::ExpectFile("C:\\data\\rec1.WAD");
    ChooseFromBarPopup(run.Driver(), bar, wv::bars::kWaveBarButtonIds[wv::bars::kFileButton], wv::bars::kReadWaveItem);
    ASSERT_EQ(g_pRecCondition->LiveHeader().samplesPerChannel, 3000);
    jobWindows = UiDriver::TopLevelWindows();
  }
  // The main window and the job's bars, with `more` windows.
  std::vector<HWND> ProgramWindows(std::vector<HWND> more = {}) const {
    more.insert(more.end(), jobWindows.begin(), jobWindows.end());
    return more;
  }
  RecorderRun run;
  HWND bar = nullptr;
  std::vector<HWND> jobWindows;
};

// ｵﾌﾟｼｮﾝ > CH並び替え with "abc", 17 or the unrecorded 2 for a sort number and
// ｵﾌﾟｼｮﾝ > チャンネルの削除・追加 with "abc" for a calibration voltage: the box of the wrong value is
// shown once per try and closes with one press however it is answered; the dialog then takes the
// keys again, with the focus on the field, and leaves with 中止.
TEST_F(WaveJobModal, TheWrongValueBoxesOfTheChannelDialogsCloseWithOnePress) {
  struct DialogCase {
    const char* name;
    int item;  // of the ｵﾌﾟｼｮﾝ popup
    int field;
    const char* typed;
    const char* box;
    const char* questionFirst;  // asked (and answered はい) before the values are checked
    const char* shot;
  };
  int newFileIds[4];
  wv::editing::NewFileCalibrationIds(0, newFileIds);
  const DialogCase dialogs[] = {
      {"CH並び替え", 5, wv::editing::SortEditId(0), "abc", kWrongInteger, nullptr, "wrong_value_box_sort"},
      {"CH並び替え 17", 5, wv::editing::SortEditId(0), "17", kSortRange, nullptr, "wrong_value_box_sort_range"},
      {"CH並び替え 2", 5, wv::editing::SortEditId(0), "2", kNoSource, nullptr, "wrong_value_box_sort_no_source"},
      {"チャンネルの削除・追加", 4, newFileIds[0], "abc", kWrongNumber, "新規波形ﾌｧｲﾙを作成しますか？",
       "wrong_value_box_new_file"},
  };
  for (const DialogCase& d : dialogs) {
    SCOPED_TRACE(d.name);
    const std::size_t shownBefore = run.Driver().MessageBoxesShown().size();
    std::size_t boxes = 0;
    HWND dialog = nullptr;
    std::vector<std::function<bool()>> steps = {[&] {
      dialog = WindowWithControl(d.field);
      return dialog != nullptr;
    }};
    for (const BoxPress& press : BoxPresses()) {
      auto box = std::make_shared<HWND>(nullptr);
      steps.push_back(Do([&] { InjectTypeInto(Item(dialog, d.field), d.typed); }));
      steps.push_back(Do([&] {
        if (d.questionFirst) run.Driver().ExpectMessageBox(d.questionFirst, IDYES);
        run.Driver().ExpectMessageBoxOnScreen(d.box);
        InjectClick(Item(dialog, IDOK));  // 並替実行, 作成
      }));
      steps.push_back([&, box] {
        const std::vector<HWND> others = OtherWindows(ProgramWindows({dialog}));
        if (others.empty()) return false;
        *box = others.front();
        if (&press == &BoxPresses().front()) run.Shot(d.shot);
        press.press(*box);
        ++boxes;
        return true;
      });
      steps.push_back(Do([&, box] {
        SCOPED_TRACE(press.name);
        EXPECT_FALSE(::IsWindow(*box)) << "one press closes the box";
        const std::vector<HWND> left = OtherWindows(ProgramWindows({dialog}));
        EXPECT_TRUE(left.empty()) << "and no box comes back";
        std::size_t wrongValueBoxes = 0;
        const auto shown = run.Driver().MessageBoxesShown();
        for (std::size_t k = shownBefore; k < shown.size(); ++k) wrongValueBoxes += shown[k].text == d.box;
        EXPECT_EQ(wrongValueBoxes, boxes) << "one box for one wrong value";
        EXPECT_EQ(::GetActiveWindow(), dialog);
        EXPECT_EQ(::GetFocus(), Item(dialog, d.field));
        for (HWND w : left) ::DestroyWindow(w);
      }));
    }
    steps.push_back(Do([&] { InjectClick(Item(dialog, IDCANCEL)); }));  // 中止
    wv::uitest::RunSteps(run.Driver(), std::move(steps));
    ChooseFromBarPopup(run.Driver(), bar, wv::bars::kWaveBarButtonIds[wv::bars::kOptionsButton], d.item);
    run.Driver().MessageBoxes().VerifyAllShown();
    EXPECT_FALSE(::IsWindow(dialog)) << "中止 ended the dialog";
    EXPECT_EQ(g_pRecCondition->LiveHeader().samplesPerChannel, 3000) << "the record is as it was";
  }
}

// ｵﾌﾟｼｮﾝ > CH並び替え and ｵﾌﾟｼｮﾝ > チャンネルの削除・追加 given what they cannot take: a sort number
// outside 0..16, or one of a channel that is not recorded (CH2), with 並替実行; letters in a sort
// number with Enter, and in a calibration voltage with ↓ or ↑. The dialog's box comes once, the
// dialog stays with the focus on the field and the typed text, and the record is as it was.
TEST_F(WaveJobModal, WhatTheChannelDialogsCannotTakeKeepsTheFocusOnItsField) {
  constexpr char kSortCaption[] = "チャンネル並び替え　＜収録ＣＨの並び替え＞";
  constexpr char kNewFileCaption[] = "新規作成　＜CHの追加・削除による新規ﾌｧｲﾙ作成＞";
  const int sortField = wv::editing::SortEditId(0);
  int firstRow[4];
  int secondRow[4];
  wv::editing::NewFileCalibrationIds(0, firstRow);
  wv::editing::NewFileCalibrationIds(1, secondRow);
  struct Case {
    const char* name;
    int item;  // of the ｵﾌﾟｼｮﾝ popup
    wv::apptest::RefusedField field;
    const char* typed;
    const char* box;
  };
  const Case cases[] = {
      {"sort_17", wv::bars::kChannelSortItem, {kSortCaption, sortField, sortField, IDOK}, "17", kSortRange},
      {"sort_minus_3", wv::bars::kChannelSortItem, {kSortCaption, sortField, sortField, IDOK}, "-3", kSortRange},
      {"sort_unrecorded", wv::bars::kChannelSortItem, {kSortCaption, sortField, sortField, IDOK}, "2", kNoSource},
      {"sort_letters_enter",
       wv::bars::kChannelSortItem,
       {kSortCaption, sortField, sortField, 0, VK_RETURN},
       "abc",
       kWrongInteger},
      {"new_file_letters_down",
       wv::bars::kChannelAddDeleteItem,
       {kNewFileCaption, firstRow[0], firstRow[0], 0, VK_DOWN},
       "abc",
       kWrongNumber},
      {"new_file_letters_up",
       wv::bars::kChannelAddDeleteItem,
       {kNewFileCaption, secondRow[2], secondRow[2], 0, VK_UP},
       "abc",
       kWrongNumber},
  };
  const auto record = [] {
    const WvWaveHeader& live = g_pRecCondition->LiveHeader();
    const std::size_t values = static_cast<std::size_t>(live.samplesPerChannel * live.activeChannelCount);
    return wv::apptest::BytesOf(live) +
           std::string(reinterpret_cast<const char*>(g_pSampleMem->buffer), values * sizeof(std::int16_t));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run.Driver().ExpectMessageBox(c.box, IDOK);
    const auto seen =
        wv::apptest::RefuseWhenUp(run.Driver(), c.field, c.typed, record, nullptr, 0,
                                  wv::uitest::ScreenshotPath(std::string("channel_dialog_refused_") + c.name));
    ChooseFromBarPopup(run.Driver(), bar, wv::bars::kWaveBarButtonIds[wv::bars::kOptionsButton], c.item);
    run.Driver().MessageBoxes().VerifyAllShown();
    ASSERT_TRUE(seen->opened);
    wv::apptest::ExpectRefused(*seen, c.typed);
    EXPECT_EQ(g_pRecCondition->LiveHeader().samplesPerChannel, 3000);
  }
}

// ---- The main window's caption --------------------------------------------------------------

// A job opened from the menu shows its bars over the main window; one of them is the active
// window, yet nothing with a caption of its own is up, so the main window's caption is active.
TEST(MainWindowCaption, StaysActiveWhenAJobOpensFromTheMenu) {
  struct Job {
    const char* name;
    std::vector<int> menu;
  };
  const Job jobs[] = {{"アナログ波形収録", {1, 0}}, {"波形表示", {2, 0}}};
  for (const Job& job : jobs) {
    SCOPED_TRACE(job.name);
    wv::apptest::ResetScriptedBoards();
    WvAnalogIoLibrary io = wv::apptest::QuietBoard();
    SetAnalogIoLibrary(&io);
    ResetSettingsStore();
    RecorderRun run;
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.Driver().ChooseMenu(run.FrameHwnd(), job.menu));
    run.Driver().PumpUntilIdle();
    ASSERT_NE(g_pJobState->jobKind, wv::kJobNone);
    EXPECT_TRUE(CaptionDrawnActive(run.FrameHwnd()));
    const std::string shot = run.Shot(std::string("job_opened_") + (job.menu[0] == 1 ? "recording" : "wave"));
    const auto picture = wv::gdi::ReadPng(shot);
    ASSERT_TRUE(picture);
    RECT frame{};
    ::GetWindowRect(run.FrameHwnd(), &frame);
    // The middle of the caption, right of the title.
    EXPECT_EQ(picture->At((frame.left + frame.right) / 2, frame.top + 8),
              wv::gdi::ToPixel(::GetSysColor(COLOR_ACTIVECAPTION)));
    run.Finish();
    SetAnalogIoLibrary(nullptr);
  }
}

}  // namespace
