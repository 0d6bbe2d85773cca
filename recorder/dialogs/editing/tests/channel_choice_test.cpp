// The channel choice and the channel sort as a user works them: the choice comes up before a
// wave edit (波形編集 popup) and picks the processing channel, the sort comes from the
// ｵﾌﾟｼｮﾝ popup and rearranges the recorded channels.
#include <gtest/gtest.h>

#include <string>

#include "recorder/bars/job_bar_func.h"
#include "recorder/bars/wave_job_bar.h"
#include "recorder/core/published.h"
#include "recorder/dialogs/editing/channel_sort_dlg.h"
#include "recorder/dialogs/editing/channel_table.h"
#include "recorder/dialogs/editing/editing_ids.h"
#include "recorder/dialogs/editing/tests/editing_fixture.h"
#include "recorder/display/wave_graph.h"

namespace {

using wv::editing::SortEditId;

constexpr const char* kChoiceCaption = "直線ﾄﾚﾝﾄﾞ除去CH選択";
constexpr const char* kSortCaption = "チャンネル並び替え　＜収録ＣＨの並び替え＞";

class ChannelChoice : public EditingDialogs {};

TEST_F(ChannelChoice, TheChosenChannelBecomesTheOnlyOneShownAndAnUnrecordedOneIsRefused) {
  g_pWaveGraph->kept.editChannel = 1;  // CH2 is not recorded: the first recorded one is offered
  bool firstOffered = false, stillOpen = false;
  int step = 0;
  run.Driver().WhenIdle([&] {
    HWND d = DialogWith(kChoiceCaption, IDC_SELECT_FIRST);
    if (!d || step != 0) return false;
    EditShot(d, "channel_select");
    firstOffered = ::IsDlgButtonChecked(d, IDC_SELECT_FIRST) == BST_CHECKED;
    // The table only shows which channels are recorded.
    for (int c = 0; c < wv::kChannelCount; ++c)
      EXPECT_EQ(::IsDlgButtonChecked(d, wv::editing::ChannelCheckId(c)) == BST_CHECKED, c == kFirst || c == kFourth);
    InjectClick(Item(d, IDC_SELECT_FIRST + 2));  // CH3: not recorded
    InjectKey(Item(d, IDC_SELECT_FIRST + 2), VK_ESCAPE);
    InjectClick(Item(d, IDOK));
    step = 1;
    return true;
  });
  run.Driver().ExpectMessageBox("設定された処理ＣＨは、使用出来ません。", IDOK);
  run.Driver().WhenIdle([&] {
    HWND d = DialogWith(kChoiceCaption, IDC_SELECT_FIRST);
    if (!d || step != 1 || run.Driver().MessageBoxesShown().empty()) return false;
    stillOpen = true;
    InjectClick(Item(d, IDC_SELECT_FIRST + kFourth));
    InjectClick(Item(d, IDOK));
    step = 2;
    return true;
  });
  ChooseFromPopup(wv::bars::kWaveEditButton, wv::bars::kLinearDetrendItem);
  run.Driver().MessageBoxes().VerifyAllShown();
  EXPECT_TRUE(firstOffered);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(g_pWaveGraph->kept.editChannel, kFourth);
  for (int c = 0; c < wv::kChannelCount; ++c)
    EXPECT_EQ(g_pWaveGraph->displayOrder.displayOn[c], c == kFourth ? 1 : 0) << c;
  EXPECT_EQ(g_pWaveGraph->displayOrder.count, 1);
  EXPECT_EQ(g_pWaveGraph->kept.editKind, wv::kEditLinearDetrend);
}

// Enter moves the focus on instead of choosing; 中止 starts no edit.
TEST_F(ChannelChoice, EnterMovesOnAndCancellingStartsNoEdit) {
  int step = 0;
  HWND focusBefore = nullptr, focusAfter = nullptr;
  run.Driver().WhenIdle([&] {
    HWND d = DialogWith(kChoiceCaption, IDC_SELECT_FIRST);
    if (!d || step != 0) return false;
    focusBefore = Item(d, IDC_SELECT_FIRST);
    InjectKey(focusBefore, VK_RETURN);
    step = 1;
    return true;
  });
  run.Driver().WhenIdle([&] {
    HWND d = DialogWith(kChoiceCaption, IDC_SELECT_FIRST);
    if (step == 1 && d) {
      step = 2;
      return false;
    }
    if (step != 2 || !d) return false;
    focusAfter = ::GetFocus();
    InjectClick(Item(d, IDCANCEL));
    step = 3;
    return true;
  });
  ChooseFromPopup(wv::bars::kWaveEditButton, wv::bars::kLinearDetrendItem);
  EXPECT_EQ(step, 3) << "Enter did not close the choice";
  EXPECT_NE(focusAfter, focusBefore);
  EXPECT_NE(focusAfter, nullptr);
  EXPECT_EQ(g_pWaveGraph->kept.editKind, wv::kEditNone);
  EXPECT_EQ(g_pWaveGraph->displayOrder.displayOn[kFirst], 1);
}

class ChannelSort : public EditingDialogs {
 protected:
  // Opens ｵﾌﾟｼｮﾝ > CH並び替え, types the numbers of CH1 and CH4 (and `enter` presses Enter in
  // the CH4 field), answers the question when asked with `answer`, presses 並替実行 and then,
  // when the dialog is still open, 中止.
  void Sort(const char* first, const char* fourth, int answer, bool enter = false) {
    step = 0;
    const int run_ = ++generation;
    run.Driver().WhenIdle([=, this] {
      if (run_ != generation) return true;  // an earlier sort's action that was not needed
      HWND d = DialogWith(kSortCaption, SortEditId(0));
      if (!d || step != 0) return false;
      if (!shot) EditShot(d, "channel_sort");
      shot = true;
      // Rows of channels that are not recorded take no number.
      for (int c = 0; c < wv::kChannelCount; ++c)
        EXPECT_EQ(::IsWindowEnabled(Item(d, SortEditId(c))) != 0, c == kFirst || c == kFourth) << c;
      ::SetWindowText(Item(d, SortEditId(kFirst)), first);
      ::SetWindowText(Item(d, SortEditId(kFourth)), fourth);
      if (enter) InjectKey(Item(d, SortEditId(kFourth)), VK_RETURN);
      step = 1;
      return true;
    });
    run.Driver().WhenIdle([=, this] {
      if (run_ != generation) return true;
      HWND d = DialogWith(kSortCaption, SortEditId(0));
      if (d && step == 1) {  // once more idle: the typed key has been taken
        step = 2;
        return false;
      }
      if (!d || step != 2) return false;
      char text[16] = {};
      ::GetWindowText(Item(d, SortEditId(kFourth)), text, sizeof text);
      shownFourth = text;
      InjectClick(Item(d, IDOK));
      step = 3;
      return true;
    });
    run.Driver().WhenIdle([=, this] {
      if (run_ != generation) return true;
      HWND d = DialogWith(kSortCaption, SortEditId(0));
      if (!d || step != 3 || boxesBefore == run.Driver().MessageBoxesShown().size()) return false;
      stayedOpen = true;
      InjectClick(Item(d, IDCANCEL));
      step = 4;
      return true;
    });
    if (answer) run.Driver().ExpectMessageBox("チャンネル並べ替え実行？", answer);
    boxesBefore = run.Driver().MessageBoxesShown().size();
    stayedOpen = false;
    ChooseFromPopup(wv::bars::kOptionsButton, wv::bars::kChannelSortItem);
    run.Driver().MessageBoxes().VerifyAllShown();
    // The steps this sort did not need end now, while the fixture they read is still alive.
    ++generation;
    run.Driver().PumpUntilIdle();
  }
  static std::string Name(int c) { return wv::ReadTextField(g_pRecCondition->LiveHeader().channels[c].name); }
  int step = 0, generation = 0;
  bool shot = false, stayedOpen = false;
  std::size_t boxesBefore = 0;
  std::string shownFourth;
};

TEST_F(ChannelSort, RowsTakeTheSamplesNameAndScaleOfTheChannelTheyName) {
  g_pRecCondition->SetChannelName(kFourth, "EMG");
  g_pRecCondition->SetChannelCalibration(kFourth, 0.0, 0.0, 2.0, 5.0);
  const Record before = Keep();
  // Both exchanged.
  Sort("4", "1", IDYES);
  EXPECT_FALSE(stayedOpen);
  Record after = Keep();
  EXPECT_EQ(after.channels[kFirst], before.channels[kFourth]);
  EXPECT_EQ(after.channels[kFourth], before.channels[kFirst]);
  EXPECT_EQ(Name(kFirst), "EMG");
  EXPECT_EQ(Name(kFourth), "CH1");
  EXPECT_EQ(after.header.channels[kFirst].y2, 5.0);
  EXPECT_EQ(after.header.channels[kFourth].y2, 1.0);
  EXPECT_EQ(after.header.activeChannelCount, 2);
  PutBack(before);
  // The same number twice: both rows hold a copy of that channel.
  Sort("4", "4", IDYES);
  after = Keep();
  EXPECT_EQ(after.channels[kFirst], before.channels[kFourth]);
  EXPECT_EQ(after.channels[kFourth], before.channels[kFourth]);
  PutBack(before);
  // Number 0: the row keeps its own samples, name and scale.
  Sort("4", "0", IDYES);
  after = Keep();
  EXPECT_EQ(after.channels[kFirst], before.channels[kFourth]);
  EXPECT_EQ(after.channels[kFourth], before.channels[kFourth]);
  EXPECT_EQ(Name(kFourth), "EMG");
  PutBack(before);
}

TEST_F(ChannelSort, NumbersNamingNoRecordedChannelAndANoAreRefusedWithTheRecordUnchanged) {
  const Record before = Keep();
  // CH2 is not recorded, 20 lies beyond the table: no row may take from them.
  const struct {
    const char* number;
    const char* box;
  } refused[] = {{"2", "並び替えCHの番号に、収録されていないチャンネルが指定されています。\n(4CH)"},
                 {"20", "0 から 16 までの整数を入力してください。"}};
  for (const auto& [number, box] : refused) {
    SCOPED_TRACE(number);
    run.Driver().ExpectMessageBox(box, IDOK);
    Sort("1", number, 0);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(SameRecord(Keep(), before));
  }
  Sort("4", "1", IDNO);  // asked, answered No: the dialog stays and nothing changes
  EXPECT_TRUE(stayedOpen);
  EXPECT_TRUE(SameRecord(Keep(), before));
  // Enter clamps a typed number into 0..16 (16: CH16 is not recorded, refused).
  Sort("1", "-3", IDNO, true);
  EXPECT_EQ(shownFourth, "0");
  run.Driver().ExpectMessageBox(
      std::string("並び替えCHの番号に、収録されていないチャンネルが指定されています。\n(4CH)"), IDOK);
  Sort("1", "20", 0, true);
  EXPECT_EQ(shownFourth, "16");
  EXPECT_TRUE(SameRecord(Keep(), before));
}

}  // namespace
