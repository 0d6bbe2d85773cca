// The header dialog of the index data in the running recorder: it shows the stored header (a
// negative number raised to 0, the analyst shortened to what the header shows), 終了 stores the
// fields, the clears act at once, the close box stores nothing else, Escape does not close it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "platform/testing/test_steps.h"
#include "recorder/app/tests/recorder_run.h"
#include "recorder/app/tests/ui_helpers.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/core/published.h"
#include "recorder/core/wave_header.h"
#include "recorder/dialogs/display/index_header_dlg.h"
#include "recorder/dialogs/display/index_header_ids.h"
#include "recorder/display/wave_graph.h"
#include "recorder/files/index_data.h"

namespace {

using wv::apptest::Text;

using wv::uitest::UiDriver;

// Each test starts a fresh recorder with a known index header: analysis number -5, one stamp in
// both date and time, a 15-byte analyst name and a comment.
class IndexHeaderDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSettingsStore();
    ASSERT_TRUE(run.Start());
    // Leaves the display-bar slot without a factory before the wave job opens, so the menu command
    // opens the job without that bar.
    wv::bars::SetBarFactory(wv::bars::kDispBar, nullptr);
    ASSERT_TRUE(run.Driver().ChooseMenu(run.FrameHwnd(), {2, 0}));  // 表示 > 波形表示: the bars above the view
    run.Driver().PumpUntilIdle();
    // The dialog reads these fields of the shared index data when it opens, so they must be set
    // before any Run call.
    WvIndexDataBlock& b = g_pIndexData->block;
    ASSERT_TRUE(wv::MakeLocalStamp(2024, 5, 17, 14, 25, 36, stored));
    b.analysisNumber = -5;
    // Date and time hold the same combined stamp; after 終了 the tests expect both fields to be
    // equal again.
    b.date = b.time = static_cast<std::uint32_t>(stored);
    // Only the first 10 bytes are expected in the dialog and left in the block ("ABCDEFGHIJ").
    g_pIndexData->SetAnalystName("ABCDEFGHIJKLMNO");  // 15 bytes
    g_pIndexData->SetComment("心拍の測定");
  }

  // Finds the dialog by its clear-analyst control among the visible top-level windows; nullptr
  // means it is not up yet.
  static HWND FindDialog() {
    for (HWND h : UiDriver::TopLevelWindows())
      if (::GetDlgItem(h, IDC_INDEX_CLEAR_ANALYST) && ::IsWindowVisible(h)) return h;
    return nullptr;
  }
  static SYSTEMTIME Picker(HWND dialog, int id) {
    // Zeroed first, so a failed DTM_GETSYSTEMTIME leaves all fields 0.
    SYSTEMTIME st{};
    ::SendDlgItemMessage(dialog, id, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st));
    return st;
  }
  // Runs the dialog as the data list does and `inside` while it shows; returns its result.
  INT_PTR Run(const std::function<void(HWND)>& inside) {
    bool shown = false;
    // Registered before the modal call, which blocks; while no dialog is found the action returns
    // false, so `inside` runs only once the dialog shows.
    run.Driver().WhenIdle([&] {
      HWND dialog = FindDialog();
      if (!dialog) return false;
      shown = true;
      inside(dialog);
      return true;
    });
    // Returns only after `inside` has closed the dialog, with its end code.
    const INT_PTR result = wv::bars::RunIndexHeaderDialog(run.View());
    run.Driver().PumpUntilIdle();
    // False when the dialog never came up, so `inside` never ran.
    EXPECT_TRUE(shown);
    return result;
  }
  void Click(HWND dialog, int id) { run.Driver().ClickControl(wv::apptest::Item(dialog, id)); }

  RecorderRun run;
  // The stamp written in SetUp; the close-box test checks that the date still holds it.
  std::int32_t stored = 0;
};

TEST_F(IndexHeaderDialog, ItShowsTheStoredHeaderAndFinishStoresTheFields) {
  Run([&](HWND dialog) {
    // Placed under the wave bar, centred on it.
    CRect box;
    ::GetWindowRect(dialog, &box);
    const RECT bar = g_pWaveGraph->barRects[0];
    EXPECT_EQ(box.top, bar.bottom);
    // Centred under the bar: with a bar from 0 to 1000 and a box 400 wide, left is (0 + 1000 -
    // 400) / 2 = 300; the tolerance of 1 allows for halving an odd sum.
    EXPECT_NEAR(box.left, (bar.left + bar.right - box.Width()) / 2, 1);
    EXPECT_EQ(Text(dialog, IDC_INDEX_NUMBER), "0");
    // The -5 is raised to 0 in the block as soon as the dialog opens, before any button is
    // pressed.
    EXPECT_EQ(g_pIndexData->block.analysisNumber, 0) << "the raised number is written back";
    EXPECT_EQ(Text(dialog, IDC_INDEX_ANALYST), "ABCDEFGHIJ");
    EXPECT_EQ(wv::ReadTextField(g_pIndexData->block.analystName), "ABCDEFGHIJ") << "and left stored so";
    EXPECT_EQ(Text(dialog, IDC_INDEX_COMMENT), "心拍の測定");
    const SYSTEMTIME date = Picker(dialog, IDC_INDEX_DATE);
    const SYSTEMTIME time = Picker(dialog, IDC_INDEX_TIME);
    EXPECT_EQ(date.wYear, 2024);
    EXPECT_EQ(date.wMonth, 5);
    EXPECT_EQ(date.wDay, 17);
    EXPECT_EQ(time.wHour, 14);
    EXPECT_EQ(time.wMinute, 25);
    EXPECT_EQ(time.wSecond, 36);
    wv::apptest::Shot(run.Driver(), dialog, wv::uitest::ScreenshotPath("index_header_dialog"));

    ::SetDlgItemText(dialog, IDC_INDEX_NUMBER, "4711");
    SYSTEMTIME newDate = date;
    newDate.wYear = 2025;
    newDate.wMonth = 1;
    newDate.wDay = 2;
    SYSTEMTIME newTime = time;
    newTime.wHour = 3;
    newTime.wMinute = 4;
    newTime.wSecond = 5;
    ::SendDlgItemMessage(dialog, IDC_INDEX_DATE, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&newDate));
    ::SendDlgItemMessage(dialog, IDC_INDEX_TIME, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&newTime));
    ::SetDlgItemText(dialog, IDC_INDEX_ANALYST, "佐藤");
    ::SetDlgItemText(dialog, IDC_INDEX_COMMENT, "二回目");
    // IDOK (終了) stores the typed number, pickers and texts and ends the modal loop.
    Click(dialog, IDOK);
  });
  const WvIndexDataBlock& b = g_pIndexData->block;
  EXPECT_EQ(b.analysisNumber, 4711);
  std::int32_t expected = 0;
  // Builds the stamp the same way SetUp does, so 2025-01-02 03:04:05 compares equal to what the
  // dialog stored.
  ASSERT_TRUE(wv::MakeLocalStamp(2025, 1, 2, 3, 4, 5, expected));
  EXPECT_EQ(b.date, static_cast<std::uint32_t>(expected));
  EXPECT_EQ(b.time, b.date);
  EXPECT_EQ(wv::ReadTextField(b.analystName), "佐藤");
  EXPECT_EQ(wv::ReadTextField(b.comment), "二回目");
}

// Keys go through the dialog's own loop: Escape does not close it, Enter moves on as Tab does.
TEST_F(IndexHeaderDialog, EscapeIsIgnoredAndEnterMovesOn) {
  // A full press: key down, then key up.
  auto key = [](int vk) {
    wv::win::InjectKey(vk, true);
    wv::win::InjectKey(vk, false);
  };
  wv::uitest::RunSteps(run.Driver(), {[&] { return FindDialog() != nullptr; }, wv::uitest::Do([&] {
                                        ::SetFocus(::GetDlgItem(FindDialog(), IDC_INDEX_NUMBER));
                                        // Escape goes to the number field; the next step checks
                                        // that the dialog is still up.
                                        key(VK_ESCAPE);
                                      }),
                                      wv::uitest::Do([&] {
                                        ASSERT_NE(FindDialog(), nullptr) << "Escape does not close it";
                                        key(VK_RETURN);
                                      }),
                                      wv::uitest::Do([&] {
                                        HWND dialog = FindDialog();
                                        ASSERT_NE(dialog, nullptr) << "nor does Enter";
                                        // Enter moved the focus from the number field to the date
                                        // picker, the next control in tab order.
                                        EXPECT_EQ(::GetDlgCtrlID(::GetFocus()), IDC_INDEX_DATE) << "as Tab does";
                                        ::SendMessage(dialog, WM_CLOSE, 0, 0);
                                      })});
  // Opens the dialog that the queued steps act on; the WM_CLOSE in the last step ends it with
  // IDCANCEL.
  EXPECT_EQ(wv::bars::RunIndexHeaderDialog(run.View()), IDCANCEL);
}

TEST_F(IndexHeaderDialog, TheClearsActAtOnceAndTheCloseBoxStoresNothingElse) {
  // Three boxes are expected in order: the first analyst clear is answered No, the second Yes, and
  // the comment clear Yes.
  run.Driver().ExpectMessageBox("<解析者名>をクリアしますか？", IDNO);
  run.Driver().ExpectMessageBox("<解析者名>をクリアしますか？", IDYES);
  run.Driver().ExpectMessageBox("<コメント>をクリアしますか？", IDYES);
  const INT_PTR result = Run([&](HWND dialog) {
    ::SetDlgItemText(dialog, IDC_INDEX_NUMBER, "99");
    Click(dialog, IDC_INDEX_CLEAR_ANALYST);  // No
    EXPECT_EQ(Text(dialog, IDC_INDEX_ANALYST), "ABCDEFGHIJ");
    Click(dialog, IDC_INDEX_CLEAR_ANALYST);  // Yes
    EXPECT_EQ(Text(dialog, IDC_INDEX_ANALYST), "");
    // Clearing writes to the block at once, before the dialog closes.
    EXPECT_EQ(wv::ReadTextField(g_pIndexData->block.analystName), "");
    Click(dialog, IDC_INDEX_CLEAR_COMMENT);
    EXPECT_EQ(wv::ReadTextField(g_pIndexData->block.comment), "");
    ::SendMessage(dialog, WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(result, IDCANCEL);
  run.Driver().MessageBoxes().VerifyAllShown();
  // The "99" typed before the close box is dropped; 0 is there only because opening raised the -5.
  EXPECT_EQ(g_pIndexData->block.analysisNumber, 0) << "the typed number is not stored";
  EXPECT_EQ(g_pIndexData->block.date, static_cast<std::uint32_t>(stored));
}

TEST_F(IndexHeaderDialog, NowSetsBothPickersToTheCurrentTime) {
  // The first No leaves the pickers at the stored 2024 stamp; the second Yes sets them to the
  // current time.
  run.Driver().ExpectMessageBox("今日の<日付・時刻>を設定しますか？", IDNO);
  run.Driver().ExpectMessageBox("今日の<日付・時刻>を設定しますか？", IDYES);
  Run([&](HWND dialog) {
    Click(dialog, IDC_INDEX_SET_NOW);
    EXPECT_EQ(Picker(dialog, IDC_INDEX_DATE).wYear, 2024);
    Click(dialog, IDC_INDEX_SET_NOW);
    Click(dialog, IDOK);
  });
  run.Driver().MessageBoxes().VerifyAllShown();
  // The stored stamp may differ from the wall clock by up to 5 seconds, the time the steps take to
  // run.
  EXPECT_NEAR(static_cast<double>(g_pIndexData->block.date), static_cast<double>(wv::WallClockSeconds()), 5.0);
  EXPECT_EQ(g_pIndexData->block.time, g_pIndexData->block.date);
}

}  // namespace
