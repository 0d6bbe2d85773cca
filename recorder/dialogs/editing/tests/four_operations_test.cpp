// The constant arithmetic panel as a user works it: 演算処理 > 定数四則演算 opens it under the
// wave bar; the channel comes from CH選択, the constant is typed or read at the cursors, and
// 計算実行 runs the arithmetic in the operation monitor. The record afterwards is compared with
// the recording conditions' own arithmetic on the same data.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "recorder/app/tests/ui_helpers.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/job_state.h"
#include "recorder/core/line_cursor_set.h"
#include "recorder/core/published.h"
#include "recorder/dialogs/editing/editing_ids.h"
#include "recorder/dialogs/editing/tests/editing_fixture.h"
#include "recorder/dialogs/monitor/operation_monitor_ids.h"
#include "recorder/display/wave_graph.h"
#include "recorder/freq_job/freq_job_ids.h"

namespace {

using wv::apptest::Text;

constexpr const char* kPanelCaption = " 指定CH波形に定数値の四則演算を実行";

class FourOperations : public EditingDialogs {
 protected:
  HWND OpenPanel() {
    ChooseFromPopup(wv::bars::kCalculationButton, wv::bars::kFourOperationsItem);
    run.Driver().PumpUntilIdle();
    CWnd* panel = g_pJobBar->Bar(wv::bars::kFourOperationsPanel);
    return panel ? panel->m_hWnd : nullptr;
  }
  // Presses 計算実行 and 開始 in the monitor; the pumping ends when the panel asked to close.
  void Calculate(HWND panel) {
    run.Driver().WhenIdle([this] {
      HWND monitor = nullptr;
      for (HWND w : wv::uitest::UiDriver::TopLevelWindows())
        if (::IsWindowVisible(w) && Item(w, IDC_MONITOR_PROGRESS)) monitor = w;
      if (!monitor) return false;
      if (shots) EditShot(monitor, "four_operations_monitor");
      InjectClick(Item(monitor, IDOK));
      return true;
    });
    Click(Item(panel, IDOK));
    run.Driver().PumpUntilIdle();
  }
  static void SetText(HWND control, const char* text) { ::SetWindowText(control, text); }
  bool shots = false;
};

TEST_F(FourOperations, EachOperatorRewritesTheChosenChannelAsTheConditionsDo) {
  struct Case {
    int button;
    const char* constant;
    int op;
    double value;
  };
  const Case cases[] = {
      {IDC_ARITH_ADD, "0.25", 0, 0.25},
      {IDC_ARITH_SUBTRACT, "1.5", 1, 1.5},
      {IDC_ARITH_MULTIPLY, "-2", 2, -2.0},
      {IDC_ARITH_DIVIDE, "4", 3, 4.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.constant);
    const Record before = Keep();
    HWND panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    // Under the wave bar, centred on it.
    RECT bar{}, own{};
    ::GetWindowRect(waveBar, &bar);
    ::GetWindowRect(panel, &own);
    EXPECT_EQ(own.top, g_pWaveGraph->barRects[0].bottom + 10);
    // CH選択: the choice that leaves the display alone; CH4 is taken.
    run.Driver().WhenIdle([this] {
      HWND choice = DialogWith("CH選択", IDC_SELECT_FIRST);
      if (!choice) return false;
      if (!shots) EditShot(choice, "channel_select_from_panel");
      InjectClick(Item(choice, IDC_SELECT_FIRST + kFourth));
      InjectClick(Item(choice, IDOK));
      return true;
    });
    Click(Item(panel, IDC_ARITH_SELECT_CHANNEL));
    EXPECT_EQ(Text(Item(panel, IDC_ARITH_CHANNEL)), "4");
    EXPECT_EQ(Text(Item(panel, IDC_ARITH_NAME)), "CH4");
    EXPECT_EQ(g_pWaveGraph->displayOrder.displayOn[kFirst], 1) << "the display is left alone";
    Click(Item(panel, c.button));
    SetText(Item(panel, IDC_EDIT_VALUE), c.constant);
    if (!shots) EditShot(panel, "four_operations_panel");
    shots = true;
    Calculate(panel);
    EXPECT_FALSE(g_pJobBar->Has(wv::bars::kFourOperationsPanel)) << "the panel closes after a calculation";
    EXPECT_EQ(g_pWaveGraph->kept.arithmeticOperation, c.op);
    EXPECT_EQ(g_pWaveGraph->kept.arithmeticConstant, c.value);
    EXPECT_EQ(run.Doc()->jobState.operationCode, wv::kOperationNone);
    const Record after = Keep();
    EXPECT_EQ(after.channels[kFirst], before.channels[kFirst]);
    PutBack(before);
    ASSERT_EQ(g_pRecCondition->ApplyConstantOperation(kFourth, c.op, c.value), 1);
    EXPECT_EQ(after.channels[kFourth], Keep().channels[kFourth]);
    EXPECT_NE(after.channels[kFourth], before.channels[kFourth]);
    PutBack(before);
  }
}

// × -1 turns the traces upside down at once: the screen after the calculation is the one a
// fresh drawing of the rewritten record gives, not the picture of the samples before it.
TEST_F(FourOperations, TheScreenShowsTheRewrittenSamplesRightAfterTheCalculation) {
  const auto viewPicture = [this](const std::string& name) {
    run.Driver().PumpUntilIdle();
    EditShot(run.View()->m_hWnd, name);
    std::ifstream in(std::string(WV_EDITING_SHOTS) + "/" + name + ".png", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::string before = viewPicture("four_operations_before");
  HWND panel = OpenPanel();
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(Text(Item(panel, IDC_ARITH_CHANNEL)), "1");  // CH1, on the screen
  Click(Item(panel, IDC_ARITH_MULTIPLY));
  SetText(Item(panel, IDC_EDIT_VALUE), "-1");
  Calculate(panel);
  ASSERT_FALSE(g_pJobBar->Has(wv::bars::kFourOperationsPanel));
  const std::string after = viewPicture("four_operations_after");
  EXPECT_TRUE(after != before) << "the old trace is still on the screen";
  g_pWaveGraph->ClearTraceCache();
  wv::bars::RedrawView(wv::job::kRedrawAfterChange, wv::graph::kScrollReread);
  EXPECT_TRUE(viewPicture("four_operations_fresh") == after) << "the screen is not what the samples give";
}

// 終了 keeps the choice and changes nothing; Enter and Escape do nothing; dividing by zero and
// a channel that is not recorded are refused with the record unchanged.
TEST_F(FourOperations, RefusalsAndTheEndButtonLeaveTheRecord) {
  const Record before = Keep();
  HWND panel = OpenPanel();
  ASSERT_NE(panel, nullptr);
  Click(Item(panel, IDC_ARITH_MULTIPLY));
  SetText(Item(panel, IDC_EDIT_VALUE), "3");
  ::SetFocus(Item(panel, IDC_EDIT_VALUE));
  run.Driver().PressKey(VK_RETURN);
  run.Driver().PressKey(VK_ESCAPE);
  run.Driver().PumpUntilIdle();
  ASSERT_TRUE(g_pJobBar->Has(wv::bars::kFourOperationsPanel));
  Click(Item(panel, IDCANCEL));  // 終了
  EXPECT_FALSE(g_pJobBar->Has(wv::bars::kFourOperationsPanel));
  EXPECT_TRUE(SameRecord(Keep(), before));
  EXPECT_EQ(g_pWaveGraph->kept.arithmeticOperation, 2);
  EXPECT_EQ(g_pWaveGraph->kept.arithmeticConstant, 3.0);

  struct Case {
    int channel;
    const char* constant;
    const char* box;
  };
  const Case cases[] = {
      {kFirst, "0", "ゼロ除算エラー"}, {1, "2", "設定された処理ＣＨは、使用出来ません。"},  // CH2 is not recorded
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    g_pWaveGraph->kept.editChannel = c.channel;
    const int lastOperator = g_pWaveGraph->kept.arithmeticOperation;
    panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Text(Item(panel, IDC_ARITH_CHANNEL)), std::to_string(c.channel + 1));
    EXPECT_EQ(::IsDlgButtonChecked(panel, IDC_ARITH_ADD + lastOperator), BST_CHECKED) << "the last operator again";
    Click(Item(panel, IDC_ARITH_DIVIDE));
    SetText(Item(panel, IDC_EDIT_VALUE), c.constant);
    run.Driver().ExpectMessageBox(c.box, IDOK);
    Calculate(panel);
    run.Driver().MessageBoxes().VerifyAllShown();
    EXPECT_FALSE(g_pJobBar->Has(wv::bars::kFourOperationsPanel));
    EXPECT_TRUE(SameRecord(Keep(), before));
  }
}

// The constant read at the cursors: the search cursor's value, the two cursors' mean, the
// section's mean, minimum and maximum; without the cursors a box and 0.
TEST_F(FourOperations, TheConstantIsReadAtTheCursors) {
  HWND panel = OpenPanel();
  ASSERT_NE(panel, nullptr);
  auto constant = [&] { return std::stod(Text(Item(panel, IDC_EDIT_VALUE))); };
  SetText(Item(panel, IDC_EDIT_VALUE), "9");
  run.Driver().ExpectMessageBox("サーチカーソルが表示されていません。", IDOK);
  Click(Item(panel, IDC_READ_ONE_POINT));
  EXPECT_EQ(constant(), 0.0);
  SetText(Item(panel, IDC_EDIT_VALUE), "9");
  run.Driver().ExpectMessageBox("区間指定の<2本カーソル>が表示されていません。", IDOK);
  Click(Item(panel, IDC_READ_SECTION_MAX));
  EXPECT_EQ(constant(), 0.0);
  run.Driver().MessageBoxes().VerifyAllShown();

  Click(WaveButton(wv::bars::kTwoCursorsButton));
  CWvLineCursorSet& cursors = *g_pWaveGraph->cursors;
  ASSERT_EQ(cursors.cursorCount, 2);
  cursors.cursorPositions[0] = 100;
  cursors.cursorPositions[1] = 300;
  const CWvRecConditionFunc& rc = *g_pRecCondition;
  struct Case {
    int button;
    double expected;
  };
  const Case cases[] = {
      {IDC_READ_TWO_POINT_MEAN, (rc.SampleToValue(kFirst, 100) + rc.SampleToValue(kFirst, 300)) / 2},
      {IDC_READ_SECTION_MEAN, rc.GetCursorReadout(2, kFirst)},
      {IDC_READ_SECTION_MIN, rc.GetMinBetweenCursors(kFirst)},
      {IDC_READ_SECTION_MAX, rc.GetMaxBetweenCursors(kFirst)},
  };
  for (const Case& c : cases) {
    Click(Item(panel, c.button));
    EXPECT_NEAR(constant(), c.expected, 1e-4) << c.button;
  }
  EXPECT_LT(rc.GetMinBetweenCursors(kFirst), rc.GetMaxBetweenCursors(kFirst));
}

}  // namespace

namespace {

// CH選択 of a channel that is not on the screen says so; the choice is taken all the same.
TEST_F(FourOperations, ChoosingAChannelThatIsNotShownSaysSo) {
  g_pWaveGraph->displayOrder.displayOn[kFourth] = 0;
  HWND panel = OpenPanel();
  ASSERT_NE(panel, nullptr);
  run.Driver().WhenIdle([this] {
    HWND choice = DialogWith("CH選択", IDC_SELECT_FIRST);
    if (!choice) return false;
    InjectClick(Item(choice, IDC_SELECT_FIRST + kFourth));
    InjectClick(Item(choice, IDOK));
    return true;
  });
  run.Driver().ExpectMessageBox("選択ＣＨの波形が表示されていません。\n表示してから演算を実行してください。", IDOK);
  Click(Item(panel, IDC_ARITH_SELECT_CHANNEL));
  run.Driver().MessageBoxes().VerifyAllShown();
  EXPECT_EQ(Text(Item(panel, IDC_ARITH_CHANNEL)), "4");
  EXPECT_EQ(g_pWaveGraph->kept.editChannel, kFourth);
  EXPECT_EQ(g_pWaveGraph->displayOrder.displayOn[kFourth], 0) << "the display is left alone";
  Click(Item(panel, IDCANCEL));
}

}  // namespace
