// The small option dialogs as a user meets them: the detrend reference from the operation bar's
// 基準, the edit permission from the ｵﾌﾟｼｮﾝ popup, the text-export type before テキスト保存 and
// the target rate before 間引き波形保存; what each stores, and that 中止 runs no file operation.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/resource/resource_tables.h"

#include "recorder/app/tests/ui_helpers.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/bars/operation_bar.h"
#include "recorder/bars/pending_jobs.h"
#include "recorder/bars/wave_job_bar.h"
#include "recorder/core/line_cursor_set.h"
#include "recorder/core/published.h"
#include "recorder/dialogs/editing/channel_table.h"
#include "recorder/dialogs/editing/editing_ids.h"
#include "recorder/dialogs/editing/tests/editing_fixture.h"
#include "recorder/display/wave_graph.h"
#include "recorder/files/data_file_func.h"

namespace {

using wv::apptest::Text;

// Swaps the file-operation runner for a counter, so each confirmed save records which operation it
// asked for and no file is written; a test tells 登録 from 中止 by comparing fileOperations before and
// after the dialog.
class OptionDialogs : public EditingDialogs {
 protected:
  // The base SetUp reads the noisy record first; the counters are then reset, because static
  // storage keeps its values from one test to the next.
  void SetUp() override {
    EditingDialogs::SetUp();
    fileOperations = 0;
    lastOperation = -1;
    // The runner returns 1 for every operation, so each dialog carries on as if the save had
    // worked.
    wv::bars::SetFileOperationRunner([](int operation, CWnd*) {
      ++fileOperations;
      lastOperation = operation;
      return 1;
    });
  }
  // Static members, because the runner lambda captures nothing and can reach only static state.
  static inline int fileOperations = 0, lastOperation = -1;
};

TEST_F(OptionDialogs, TheDetrendReferenceIsStoredByTheCloseBox) {
  // A linear detrend on CH1: its channel choice, then 基準 on the operation bar.
  run.Driver().WhenIdle([this] {
    // The linear detrend first asks for its channel; OK keeps the preselected choice.
    HWND d = DialogWith("直線ﾄﾚﾝﾄﾞ除去CH選択", IDC_SELECT_FIRST);
    if (!d) return false;
    InjectClick(Item(d, IDOK));
    return true;
  });
  ChooseFromPopup(wv::bars::kWaveEditButton, wv::bars::kLinearDetrendItem);
  // A fresh job starts with reference 0, the first option, which the dialog must show as checked
  // (preset).
  ASSERT_EQ(g_pWaveGraph->kept.detrendReference, 0);
  HWND operations = g_pJobBar->Bar(wv::bars::kOperationBar)->m_hWnd;
  bool escapeKept = false, preset = false;
  int step = 0;
  // The two idle handlers go in turn through step: this one selects the third option and sends
  // Escape, then hands over with step 1.
  run.Driver().WhenIdle([&] {
    HWND d = DialogWith("トレンド除去基準選択", IDC_OPTION_FIRST);
    if (!d || step != 0) return false;
    EditShot(d, "detrend_reference");
    preset = Checked(d, IDC_OPTION_FIRST);
    InjectClick(Item(d, IDC_OPTION_THIRD));
    InjectKey(Item(d, IDC_OPTION_THIRD), VK_ESCAPE);
    step = 1;
    return true;
  });
  run.Driver().WhenIdle([&] {
    HWND d = DialogWith("トレンド除去基準選択", IDC_OPTION_FIRST);
    // The first idle pass after step 1 only moves to step 2; by the next pass the click and the
    // Escape have been handled, so the check state read below is the dialog's real state.
    if (step == 1 && d) {
      step = 2;  // once more idle: the click and the key have been taken
      return false;
    }
    if (step != 2 || !d) return false;
    escapeKept = Checked(d, IDC_OPTION_THIRD);
    ::PostMessage(d, WM_SYSCOMMAND, SC_CLOSE, 0);  // the close box
    return true;
  });
  // Both handlers run while this button's modal dialog is open; closing it through the close box
  // must still store the third option as reference 2.
  Click(::GetDlgItem(operations, wv::bars::kOperationButtonIds[6]));  // 基準
  EXPECT_TRUE(preset);
  EXPECT_TRUE(escapeKept) << "Escape does not close the dialog";
  EXPECT_EQ(g_pWaveGraph->kept.detrendReference, 2);
}

TEST_F(OptionDialogs, ThePermissionShowsAndStoresTheFlagOfTheRecordInMemory) {
  // A record read with the flag set shows 禁止.
  ByteImage image = NoisyRecord();
  // Sets the flag in the file image before it is saved, so the record read back has
  // waveEditProhibit 1, as the assertion checks.
  image.I32(1504, 1);
  std::ofstream(*wv::ToLinuxPath("C:\\data\\locked.WAD"), std::ios::binary) << image.Str();
  wv::commdlg::ExpectFile(std::string("C:\\data\\locked.WAD"));
  ChooseFromPopup(wv::bars::kFileButton, wv::bars::kReadWaveItem);
  ASSERT_EQ(g_pRecCondition->LiveHeader().waveEditProhibit, 1);
  ASSERT_NE(wv::res::FindDialog(468), nullptr);
  ASSERT_TRUE(wv::bars::HasDialogRunner(wv::bars::kEditPermissionDialog));
  struct Case {
    int click;   // the option button clicked
    int button;  // then 登録, or Escape (0)
    int flagAfter;
  };
  // Traced from flag 1: 許可 and 登録 give 0; 禁止 and Escape leave 0; 禁止 and 登録 give 1. Each run must
  // preselect the flag as it stood before, which shownFlag checks.
  const Case cases[] = {{IDC_OPTION_FIRST, IDOK, 0}, {IDC_OPTION_SECOND, 0, 0}, {IDC_OPTION_SECOND, IDOK, 1}};
  int shownFlag = -1;
  for (const Case& c : cases) {
    const int before = g_pRecCondition->LiveHeader().waveEditProhibit;
    run.Driver().WhenIdle([&, c] {
      HWND d = DialogWith("波形編集<許可>or<禁止>設定", IDC_OPTION_FIRST);
      if (!d) return false;
      if (c.flagAfter == 0 && c.button == IDOK) EditShot(d, "edit_permission");
      // shownFlag is 1 when the second option (禁止) is checked, so it matches the flag's own
      // values.
      shownFlag = Checked(d, IDC_OPTION_SECOND) ? 1 : 0;
      InjectClick(Item(d, c.click));
      if (c.button)
        InjectClick(Item(d, c.button));
      else
        InjectKey(Item(d, c.click), VK_ESCAPE);
      return true;
    });
    ChooseItem(wv::bars::kOptionsButton, wv::bars::kEditPermissionItem);
    EXPECT_EQ(shownFlag, before);
    EXPECT_EQ(g_pRecCondition->LiveHeader().waveEditProhibit, c.flagAfter);
  }
}

TEST_F(OptionDialogs, TheTextTypeShowsTheRangeAndClampsTheThinningCount) {
  struct Case {
    bool twoCursors;  // shown for this save
    const char* count;
    int button;
    int storedCount;
  };
  // 150000 is stored as 99999, so the count is clamped; 12 is stored as typed; 7 with 中止 leaves
  // the 12 from the previous case.
  const Case cases[] = {{false, "150000", IDOK, 99999}, {true, "12", IDOK, 12}, {true, "7", IDCANCEL, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    // The cursors are switched on only once and stay on for the later cases; positions 200 and
    // 1200 give a 1000-sample range, the count the dialog is expected to show.
    if (c.twoCursors && g_pWaveGraph->cursors->cursorsOn == 0) {
      Click(WaveButton(wv::bars::kTwoCursorsButton));
      g_pWaveGraph->cursors->cursorPositions[0] = 200;
      g_pWaveGraph->cursors->cursorPositions[1] = 1200;
    }
    std::string shownCount, shownRate;
    bool wholePage = false, cursorRange = false, rawOnly = false;
    run.Driver().WhenIdle([&, c] {
      HWND d = DialogWith("テキスト書き込みタイプ選択", IDC_TEXT_RAW);
      if (!d) return false;
      if (c.twoCursors) EditShot(d, "text_save_type");

      shownCount = Text(Item(d, IDC_TEXT_COUNT));
      shownRate = Text(Item(d, IDC_EDIT_RATE_NAME));
      wholePage = Checked(d, IDC_TEXT_WHOLE_PAGE);
      cursorRange = Checked(d, IDC_TEXT_CURSOR_RANGE);
      ::SendMessage(Item(d, IDC_TEXT_COMPRESSED), BM_CLICK, 0, 0);  // not selectable
      // rawOnly holds only if the raw type is still checked after the click on the compressed
      // type.
      rawOnly = Checked(d, IDC_TEXT_RAW) && !Checked(d, IDC_TEXT_COMPRESSED);
      ::SetWindowText(Item(d, IDC_EDIT_VALUE), c.count);
      InjectClick(Item(d, c.button));
      return true;
    });
    const int before = fileOperations;
    ChooseItem(wv::bars::kFileButton, wv::bars::kSaveTextItem);
    EXPECT_EQ(shownCount, std::to_string(g_pWaveGraph->GetSelectionLength()));
    // Without cursors the count is the whole page, windowEnd minus windowStart.
    EXPECT_EQ(shownCount, c.twoCursors ? "1000" : std::to_string(g_pWaveGraph->windowEnd - g_pWaveGraph->windowStart));
    EXPECT_EQ(shownRate, "1KHz");
    EXPECT_EQ(wholePage, !c.twoCursors);
    EXPECT_EQ(cursorRange, c.twoCursors);
    EXPECT_TRUE(rawOnly);
    EXPECT_EQ(g_pDataFile->thinningNumber, c.storedCount);
    EXPECT_EQ(g_pDataFile->exportMode, wv::files::kExportAllSamples);
    // A file operation runs only after 登録; 中止 adds nothing.
    EXPECT_EQ(fileOperations, before + (c.button == IDOK ? 1 : 0));
    if (c.button == IDOK) {
      EXPECT_EQ(lastOperation, wv::files::kOpWaveText);
    }
  }
}

TEST_F(OptionDialogs, TheThinnedSaveOffersTheRatesThatDivideTheClock) {
  const int k = wv::editing::CurrentClock();
  ASSERT_EQ(g_pRecCondition->GetRateName(k), "1KHz");
  const WvThinningTables& t = g_pRecCondition->Live().thinning;
  // At least two targets, so the first one, chosen below, can differ from the last one, which is
  // preselected.
  ASSERT_GE(t.targetCount[k], 2);
  const std::string first = g_pRecCondition->GetRateName(t.targets[k][0]);
  std::vector<std::string> listed;
  std::string preselected;
  // step orders the handlers: the second one acts only after the first has submitted and the
  // refusal box has been shown.
  int step = 0;
  run.Driver().WhenIdle([&] {
    HWND d = DialogWith("間引き書き込み", IDC_EDIT_COMBO);
    if (!d || step != 0) return false;
    EditShot(d, "thinning_save");
    HWND box = Item(d, IDC_EDIT_COMBO);
    for (int i = 0, n = static_cast<int>(::SendMessage(box, CB_GETCOUNT, 0, 0)); i < n; ++i) {
      char text[32] = {};
      ::SendMessage(box, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
      listed.push_back(text);
    }
    preselected = Text(box);
    ::SetWindowText(box, "1KHz");  // the clock itself is no target
    InjectClick(Item(d, IDOK));
    step = 1;
    return true;
  });
  run.Driver().ExpectMessageBox("間引き書き込み用のｻﾝﾌﾟﾘﾝｸﾞ周期は、一覧から選択してください。", IDOK);
  run.Driver().WhenIdle([&] {
    HWND d = DialogWith("間引き書き込み", IDC_EDIT_COMBO);
    if (!d || step != 1 || run.Driver().MessageBoxesShown().empty()) return false;
    SelectOption(d, IDC_EDIT_COMBO, first.c_str());
    InjectClick(Item(d, IDOK));
    step = 2;
    return true;
  });
  ChooseItem(wv::bars::kFileButton, wv::bars::kSaveThinnedItem);
  run.Driver().MessageBoxes().VerifyAllShown();
  ASSERT_EQ(static_cast<int>(listed.size()), t.targetCount[k]);
  for (int i = 0; i < t.targetCount[k]; ++i) {
    EXPECT_EQ(listed[i], g_pRecCondition->GetRateName(t.targets[k][i]));
    // With a 1KHz clock, every offered rate must divide 1000 Hz exactly.
    EXPECT_EQ(1000 % static_cast<int>(wv::RateWholeHz(t.targets[k][i])), 0);
  }
  EXPECT_EQ(preselected, g_pRecCondition->GetRateName(t.targets[k][t.targetCount[k] - 1]));
  // The accepted choice is stored as the thinning target of clock k.
  EXPECT_EQ(g_pRecCondition->GetThinningTargetName(k), first);
  EXPECT_EQ(fileOperations, 1);
  EXPECT_EQ(lastOperation, wv::files::kOpSaveThinnedWave);

  // 中止: no file operation.
  run.Driver().WhenIdle([&] {
    HWND d = DialogWith("間引き書き込み", IDC_EDIT_COMBO);
    if (!d) return false;
    InjectClick(Item(d, IDCANCEL));
    return true;
  });
  ChooseItem(wv::bars::kFileButton, wv::bars::kSaveThinnedItem);
  EXPECT_EQ(fileOperations, 1);
}

}  // namespace
