// The interactive wave edits as a user runs them: an item of the wave bar's wave-edit popup, the
// channel choice, then the operation bar's buttons and clicks in the view, with their effect on
// the samples, the cursors, the buttons of both bars and the caption.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recorder/acquisition/ad_record_func.h"
#include "recorder/app/tests/wave_side_bars.h"
#include "recorder/bars/edit_operation_func.h"
#include "recorder/bars/operation_bar.h"
#include "recorder/bars/pending_jobs.h"
#include "recorder/bars/wave_side_bar_ids.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/line_cursor_set.h"
#include "recorder/core/rec_condition.h"
#include "recorder/display/wave_graph.h"

namespace {

namespace bars = wv::bars;
namespace job = wv::job;

// The channel-select dialog as the edits ask for it: it records the texts it was asked to show
// and answers with the channel of the test.
struct ChannelChoice {
  static inline std::string caption, confirm;
  static inline INT_PTR answer = IDOK;
  static inline int channel = 0;
  static inline int runs = 0;
  static INT_PTR Run(CWnd*) {
    ++runs;
    caption = static_cast<const char*>(bars::PendingChannelSelectTexts().caption);
    confirm = static_cast<const char*>(bars::PendingChannelSelectTexts().confirm);
    if (answer == IDOK) g_pWaveGraph->kept.editChannel = channel;
    return answer;
  }
};

// Wave-edit popup items (text item n) and the edit kinds they begin.

class WaveEdit : public WaveSideBars {
 protected:
  void SetUp() override {
    WaveSideBars::SetUp();
    ChannelChoice::answer = IDOK;
    ChannelChoice::channel = 0;
    ChannelChoice::runs = 0;
    bars::SetDialogRunner(bars::kChannelSelectDialog, &ChannelChoice::Run);
    OpenRecord(kFrames);
    ASSERT_EQ(g_pADRecord->fileLoaded, 1);
    operations = Bar(bars::kOperationBar);
    ASSERT_NE(operations, nullptr);
  }
  void TearDown() override { bars::SetDialogRunner(bars::kChannelSelectDialog, nullptr); }

  unsigned EnabledWaveButtons() const {
    unsigned mask = 0;
    for (int i = 0; i < 12; ++i) mask |= ::IsWindowEnabled(WaveButton(i)) ? 1u << i : 0u;
    return mask;
  }
  static int Sample(int frame) { return g_pRecCondition->GetRawSample(0, frame); }
  std::string Caption() const { return Text(run.FrameHwnd()); }
  static constexpr int kFrames = 20000;  // 20 s at 1 ms, value = frame on the first channel
  HWND operations = nullptr;
};

constexpr unsigned kAllOps = 0xFF;
constexpr unsigned kBarWhileEditing = 0b0110'0110'0000;  // 表示時間幅, ｵｰﾄｽｹｰﾙ, 表示条件, 収録条件
constexpr unsigned kAllWaveButtons = 0xFFF;

TEST_F(WaveEdit, TheOperationBarStandsAtTheRightEdgeWithItsButtonsBlankAndOff) {
  RECT viewRect{}, bar{};
  ::GetWindowRect(run.View()->m_hWnd, &viewRect);
  ::GetWindowRect(operations, &bar);
  EXPECT_EQ(bar.right, viewRect.right);
  EXPECT_EQ(bar.bottom, viewRect.bottom - 36);
  RECT readout{};
  ::GetWindowRect(Bar(bars::kDispBar), &readout);
  EXPECT_EQ(bar.top, readout.bottom);  // under stack slot 2, the readout bar
  EXPECT_EQ(Captions(), std::vector<std::string>(8, ""));
  EXPECT_EQ(EnabledOps(), 0u);
  EXPECT_EQ(Text(::GetDlgItem(operations, IDC_OPERATION_PAGE_LABEL)), "頁送");
  EXPECT_EQ(Text(::GetDlgItem(operations, IDC_OPERATION_QUARTER_LABEL)), "1/4頁");
  // Pressing a blank button changes nothing.
  ::EnableWindow(Op(4), TRUE);
  const int before = Sample(5000);
  Press(4);
  EXPECT_EQ(Sample(5000), before);
}

// The two-point linear detrend, from the popup to 中止: the section between the two cursors
// loses its line, 復元 brings it back, 基準 asks for the reference dialog.
TEST_F(WaveEdit, ALinearDetrendRemovesTheLineBetweenTheTwoCursorsAndRestoreBringsItBack) {
  ChooseFromPopup(bars::kWaveEditButton, bars::kLinearDetrendItem);  // 波形編集 > 直線ﾄﾚﾝﾄﾞ除去(2点間直線式)
  RECT button{};
  ::GetWindowRect(WaveButton(wv::bars::kWaveEditButton), &button);
  EXPECT_EQ(popupRect.left, button.left);  // the popup opened under its button
  EXPECT_EQ(popupRect.top, button.bottom);
  EXPECT_EQ(ChannelChoice::caption, "直線ﾄﾚﾝﾄﾞ除去CH選択");
  EXPECT_EQ(ChannelChoice::confirm, "決定");
  EXPECT_EQ(g_pWaveGraph->kept.editKind, wv::kEditLinearDetrend);
  EXPECT_EQ(g_pWaveGraph->kept.detrendReference, 0);
  EXPECT_NE(Caption().find("直線トレンドデータ除去"), std::string::npos) << Caption();
  EXPECT_EQ(Captions(), (std::vector<std::string>{"作成", "", "", "実行", "ｷｬﾝｾﾙ", "復元", "基準", "中止"}));
  EXPECT_EQ(EnabledOps(), kAllOps & ~0b110u);
  EXPECT_EQ(EnabledWaveButtons(), kBarWhileEditing);
  EXPECT_EQ(g_pLineCursors->cursorsOn, 0);
  Shot(operations, "operation_bar_two_cursor_edit");

  // 実行 without cursors refuses and changes nothing.
  const int untouched = Sample(3000);
  Press(4);
  EXPECT_EQ(Sample(3000), untouched);

  Press(1);  // 作成: two cursors spread over the window
  ASSERT_EQ(g_pLineCursors->cursorCount, 2);
  EXPECT_EQ(g_pLineCursors->cursorsOn, 1);
  const int a = g_pLineCursors->cursorPositions[0], b = g_pLineCursors->cursorPositions[1];
  ASSERT_LT(a + 10, b);
  ScreenShot("wave_edit_two_cursors");
  Press(4);  // 実行
  const int middle = (a + b) / 2;
  EXPECT_NEAR(Sample(middle), 0, 1);  // the ramp is the line: the zero reference remains
  EXPECT_NEAR(Sample(b - 1), 0, 1);
  EXPECT_EQ(Sample(a - 5), a - 5);  // outside the section nothing moved
  EXPECT_EQ(Sample(b + 5), b + 5);
  Press(6);  // 復元
  for (int f : {a, middle, b}) EXPECT_EQ(Sample(f), f) << f;

  // 基準: the reference dialog opens (it is closed with its close box).
  bool referenceShown = false;
  run.Driver().WhenIdle([&] {
    HWND d = wv::uitest::UiDriver::FindByCaption("トレンド除去基準選択");
    if (!d || !::IsWindowVisible(d)) return false;
    referenceShown = true;
    ::PostMessage(d, WM_SYSCOMMAND, SC_CLOSE, 0);
    return true;
  });
  Press(7);
  EXPECT_TRUE(referenceShown);

  Press(5);  // ｷｬﾝｾﾙ: the cursors go, the edit stays
  EXPECT_EQ(g_pLineCursors->cursorsOn, 0);
  EXPECT_EQ(g_pLineCursors->mouseInputOn, 0);
  EXPECT_EQ(g_pWaveGraph->kept.editKind, wv::kEditLinearDetrend);

  Press(8);  // 中止
  EXPECT_EQ(g_pWaveGraph->kept.editKind, wv::kEditNone);
  EXPECT_EQ(Captions(), std::vector<std::string>(8, ""));
  EXPECT_EQ(EnabledOps(), 0u);
  EXPECT_EQ(EnabledWaveButtons(), kAllWaveButtons);
  EXPECT_EQ(Caption().find("直線トレンドデータ除去"), std::string::npos) << Caption();
}

// Point edits (curve and multi-point detrend, spline): the cursors are placed by clicks in create
// mode, 移動 and 削除 change what a click does, 実行 edits between the points.
TEST_F(WaveEdit, PointEditsPlaceTheirPointsWithClicksAndEditBetweenThem) {
  struct Case {
    int item;
    int kind;
    const char* channelCaption;
    const char* captionText;
    unsigned enabled;
  };
  const Case cases[] = {
      {bars::kCurveDetrendItem, wv::kEditCurveDetrend, "曲線ﾄﾚﾝﾄﾞ除去CH選択", "曲線トレンドデータ除去", kAllOps},
      {bars::kMultiPointDetrendItem, wv::kEditMultiPointDetrend, "多点直線ﾄﾚﾝﾄﾞ除去CH選択",
       "多点直線トレンドデータ除去", kAllOps},
      {bars::kSplineEditItem, wv::kEditSpline, "ｽﾌﾟﾗｲﾝ補間波形編集CH選択", "波形スプライン補間編集", kAllOps & ~0x40u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.captionText);
    ChooseFromPopup(bars::kWaveEditButton, c.item);
    EXPECT_EQ(ChannelChoice::caption, c.channelCaption);
    EXPECT_EQ(g_pWaveGraph->kept.editKind, c.kind);
    EXPECT_NE(Caption().find(c.captionText), std::string::npos) << Caption();
    EXPECT_EQ(Captions(), (std::vector<std::string>{"作成", "移動", "削除", "実行", "ｷｬﾝｾﾙ", "復元", "基準", "中止"}));
    EXPECT_EQ(EnabledOps(), c.enabled);
    EXPECT_EQ(g_pLineCursors->cursorsOn, 1);
    EXPECT_EQ(g_pLineCursors->mouseInputOn, 1);
    EXPECT_EQ(g_pLineCursors->doubleClickEnable, c.kind == wv::kEditSpline ? 1 : 0);
    EXPECT_EQ(g_pLineCursors->rightButtonEnable, c.kind == wv::kEditSpline ? 0 : 1);
    EXPECT_EQ(g_pWaveGraph->kept.editMouseMode, wv::kSubCreate);

    // Clicks in create mode place the points.
    for (int s : {1000, 3000, 5000}) ClickAtSample(s);
    ASSERT_EQ(g_pLineCursors->cursorCount, 3);
    Press(3);  // 削除: a click on a point takes it away
    EXPECT_EQ(g_pWaveGraph->kept.editMouseMode, wv::kSubDelete);
    ClickAtSample(g_pLineCursors->cursorPositions[2]);
    EXPECT_EQ(g_pLineCursors->cursorCount, 2);
    Press(2);
    EXPECT_EQ(g_pWaveGraph->kept.editMouseMode, wv::kSubMove);
    Press(1);
    for (int s : {5000, 7000}) ClickAtSample(s);
    ASSERT_EQ(g_pLineCursors->cursorCount, 4);
    const int* p = g_pLineCursors->cursorPositions;
    const int probe = (p[1] + p[2]) / 2 + 7;
    // The curves need five points: with four 実行 refuses and nothing changes.
    Press(4);
    EXPECT_EQ(Sample(probe), c.kind == wv::kEditMultiPointDetrend ? 0 : probe);
    if (c.kind == wv::kEditMultiPointDetrend) Press(6);  // 復元 puts the section back
    EXPECT_EQ(Sample(probe), probe);
    ClickAtSample(9000);
    ASSERT_EQ(g_pLineCursors->cursorCount, 5);
    if (c.kind == wv::kEditCurveDetrend) ScreenShot("wave_edit_curve_points");
    // A spike on the middle point: the spline bends through it.
    const std::int16_t spike = 12000;
    if (c.kind == wv::kEditSpline) g_pRecCondition->WriteChannelSection(0, p[2], 1, &spike);
    Press(4);  // 実行
    if (c.kind == wv::kEditSpline) {
      EXPECT_GT(Sample(probe), probe + 1000);
      EXPECT_EQ(Sample(p[2]), spike);
    } else {
      EXPECT_NEAR(Sample(probe), c.kind == wv::kEditCurveDetrend ? p[0] : 0, 2);  // the trend is gone
      Press(6);                                                                   // 復元
      EXPECT_EQ(Sample(probe), probe);
    }
    Press(5);  // ｷｬﾝｾﾙ: the points are erased
    EXPECT_EQ(g_pLineCursors->cursorCount, 0);
    Press(8);
    EXPECT_EQ(g_pWaveGraph->kept.editKind, wv::kEditNone);
    EXPECT_EQ(EnabledWaveButtons(), kAllWaveButtons);
  }
}

// Cancelling the channel choice never starts the edit: the buttons stay as they were, the caption
// shows the edit's text all the same.
TEST_F(WaveEdit, ACancelledChannelChoiceLeavesBothBarsAsTheyWere) {
  ChannelChoice::answer = IDCANCEL;
  ChooseFromPopup(bars::kWaveEditButton, bars::kCurveDetrendItem);
  EXPECT_EQ(ChannelChoice::runs, 1);
  EXPECT_EQ(Captions(), std::vector<std::string>(8, ""));
  EXPECT_EQ(EnabledOps(), 0u);
  EXPECT_EQ(EnabledWaveButtons(), kAllWaveButtons);
  EXPECT_NE(Caption().find("曲線トレンドデータ除去"), std::string::npos);
  // Without a display-position bar job code 405 does not even ask.
  g_pJobBar->CloseDispPositionBar();
  run.View()->SendMessage(job::kMsgJobDrawNow, job::kBeginEdit, 0);
  run.Driver().PumpUntilIdle();
  EXPECT_EQ(ChannelChoice::runs, 1);
}

// Without a record the wave-edit popup offers nothing; with one every edit (the four of the
// operation bar and the cursor edits).
TEST_F(WaveEdit, TheWaveEditPopupOffersItsEditsWithARecordOnly) {
  for (int n = 0; n < 10; ++n) {
    EXPECT_FALSE(bars::IsWavePopupItemEnabled(bars::kWaveEditPopup, n, false)) << n;
    EXPECT_TRUE(bars::IsWavePopupItemEnabled(bars::kWaveEditPopup, n, true)) << n;
  }
}

// The two small scroll bars page the display by a screen and a quarter screen; without data they
// do nothing.
TEST_F(WaveEdit, TheScrollBarsPageByAScreenAndAQuarter) {
  HWND page = ::GetDlgItem(operations, IDC_OPERATION_PAGE_SCROLL);
  HWND quarter = ::GetDlgItem(operations, IDC_OPERATION_QUARTER_SCROLL);
  auto clickArrow = [&](HWND bar, bool right) {
    RECT r{};
    ::GetClientRect(bar, &r);
    run.Driver().Click(bar, POINT{right ? r.right - 2 : 1, r.bottom / 2});
    run.Driver().PumpUntilIdle();
  };
  const int screen = g_pWaveGraph->windowEnd - g_pWaveGraph->windowStart;
  ASSERT_GT(screen, 0);
  clickArrow(page, true);
  EXPECT_NEAR(g_pWaveGraph->windowStart, screen, 2);
  clickArrow(page, false);
  EXPECT_EQ(g_pWaveGraph->windowStart, 0);
  clickArrow(quarter, true);
  EXPECT_NEAR(g_pWaveGraph->windowStart, screen / 4, 2);
  // The plain cursors go when the page moves.
  g_pWaveGraph->ToggleCursors(1);
  ASSERT_EQ(g_pLineCursors->cursorsOn, 1);
  clickArrow(quarter, false);
  EXPECT_EQ(g_pWaveGraph->windowStart, 0);
  EXPECT_EQ(g_pLineCursors->cursorsOn, 0);
  // Without data nothing moves.
  g_pADRecord->fileLoaded = 0;
  clickArrow(page, true);
  EXPECT_EQ(g_pWaveGraph->windowStart, 0);
}

}  // namespace
