// The channel-select and auto-scale bar as a user works it with a record open: channel boxes,
// ALL and ﾘｾｯﾄ, the switch to the overlay and back with its unit and arrows, the widening list,
// the whole-record button and the per-pane auto-scale channel dialog, with their effect on the
// graph engine's display flags, order, mode and ranges.
#include <gtest/gtest.h>

#include <string>

#include "platform/controls/commctrl.h"
#include "platform/testing/test_steps.h"
#include "recorder/acquisition/ad_record_func.h"
#include "recorder/app/tests/sheet_driving.h"
#include "recorder/app/tests/wave_side_bars.h"
#include "recorder/bars/auto_scale_channels_dlg.h"
#include "recorder/bars/ch_select_bar.h"
#include "recorder/bars/wave_side_bar_ids.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/rec_condition.h"
#include "recorder/display/wave_graph.h"

namespace {

namespace bars = wv::bars;
using wv::uitest::Do;

class ChannelSelectBar : public WaveSideBars {
 protected:
  void SetUp() override {
    WaveSideBars::SetUp();
    bar = Bar(bars::kChannelSelectBar);
    ASSERT_NE(bar, nullptr);
  }
  HWND Item(int id) const { return wv::apptest::Item(bar, id); }
  HWND Box(int channel) const { return Item(bars::kChannelBoxIds[channel]); }
  bool Checked(int channel) const { return ::SendMessage(Box(channel), BM_GETCHECK, 0, 0) == BST_CHECKED; }
  bool Enabled(int id) const { return ::IsWindowEnabled(Item(id)) != FALSE; }
  CWvWaveGraphFunc& Graph() const { return *g_pWaveGraph; }
  // Clicks the upper (up) or lower (down) half of an up-down control.
  void Arrow(int id, bool up) {
    RECT r{};
    ::GetClientRect(Item(id), &r);
    run.Driver().Click(Item(id), POINT{r.right / 2, up ? 2 : r.bottom - 2});
    run.Driver().PumpUntilIdle();
  }
  // Types into the drop-down combo's edit and leaves it with Tab.
  void TypeIntoCombo(int id, const std::string& text) {
    Click(Item(id));
    run.Driver().PressKey(VK_END);
    run.Driver().PressKey(VK_HOME, wv::uitest::kShift);
    run.Driver().PressKey(VK_DELETE);
    run.Driver().TypeText(text);
    run.Driver().PressKey(VK_TAB);
    run.Driver().PumpUntilIdle();
  }
  // Chooses item `index` of a drop-down combo as the keyboard does (Down from the top).
  void ChooseInCombo(int id, int index) {
    Click(Item(id));
    run.Driver().PressKey(VK_HOME);
    for (int i = 0; i < index; ++i) run.Driver().PressKey(VK_DOWN);
    run.Driver().PumpUntilIdle();
  }

  HWND bar = nullptr;
};

TEST_F(ChannelSelectBar, ItLiesUnderTheWaveBarWithTheReadoutBarBelowAndFollowsTheRecordsChannels) {
  RECT wave{}, own{}, readout{}, viewRect{};
  ::GetWindowRect(waveBar, &wave);
  ::GetWindowRect(bar, &own);
  ::GetWindowRect(Bar(bars::kDispBar), &readout);
  ::GetWindowRect(run.View()->m_hWnd, &viewRect);
  EXPECT_EQ(own.top, wave.bottom + 2);
  EXPECT_EQ(own.left, viewRect.left + 2);
  EXPECT_EQ(own.right, viewRect.right - 2);
  EXPECT_EQ(readout.top, own.bottom);
  EXPECT_EQ(Text(Item(IDC_CHSEL_MULTI)), "マルチ座標");
  EXPECT_EQ(Text(Item(IDC_CHSEL_WHOLE_RECORD)), "全収録時間表示");
  EXPECT_FALSE(Enabled(IDC_CHSEL_MAX_SPIN));  // pane mode: no common axis
  EXPECT_FALSE(Enabled(IDC_CHSEL_MIN_LABEL));

  OpenRecord(20000);  // channels 1 and 4
  for (int c = 0; c < wv::kChannelCount; ++c) {
    SCOPED_TRACE(c);
    const bool recorded = c == 0 || c == 3;
    EXPECT_EQ(::IsWindowEnabled(Box(c)) != FALSE, recorded);
    EXPECT_EQ(Checked(c), recorded);
    EXPECT_EQ(Graph().displayOrder.displayOn[c], recorded ? 1 : 0);  // never displayed when not recorded
  }
  EXPECT_TRUE(Enabled(IDC_CHSEL_AUTO_CHANNELS));
  Shot(bar, "channel_select_bar");
  ScreenShot("wave_job_with_side_bars");
}

// Job code 404 (sent when an edit begins and by other parts after the channels changed) rebuilds
// the boxes from the conditions: a channel that is no longer recorded loses its box and its place.
TEST_F(ChannelSelectBar, JobCode404RebuildsTheBoxesFromTheRecordedChannels) {
  OpenRecord(20000);
  ASSERT_EQ(Graph().displayOrder.count, 2);
  g_pRecCondition->LiveHeader().inputFlags[3] = 0;
  EXPECT_TRUE(Checked(3));  // nothing happens before the code
  run.View()->SendMessage(wv::job::kMsgJobDrawNow, wv::job::kRefreshChannelSelect, 0);
  run.Driver().PumpUntilIdle();
  EXPECT_FALSE(::IsWindowEnabled(Box(3)));
  EXPECT_FALSE(Checked(3));
  EXPECT_EQ(Graph().displayOrder.displayOn[3], 0);
  EXPECT_EQ(Graph().displayOrder.count, 1);
  EXPECT_TRUE(Checked(0));
}

TEST_F(ChannelSelectBar, BoxesAllAndResetChooseTheDisplayedChannels) {
  // Without data a box click changes nothing in the engine.
  Click(Box(1));
  EXPECT_EQ(Graph().displayOrder.displayOn[1], 1);
  OpenRecord(20000);
  ASSERT_EQ(Graph().displayOrder.count, 2);
  Click(Box(3));  // off
  EXPECT_EQ(Graph().displayOrder.displayOn[3], 0);
  EXPECT_EQ(Graph().displayOrder.count, 1);
  EXPECT_EQ(Graph().displayOrder.order[0], 0);
  Click(Item(IDC_CHSEL_RESET));
  EXPECT_EQ(Graph().displayOrder.count, 0);
  EXPECT_FALSE(Checked(0));
  Click(Item(IDC_CHSEL_ALL));  // every recorded channel
  EXPECT_EQ(Graph().displayOrder.count, 2);
  EXPECT_TRUE(Checked(0));
  EXPECT_TRUE(Checked(3));
  EXPECT_FALSE(Checked(1));
  EXPECT_EQ(Graph().displayOrder.displayOn[1], 0);
}

// シングル座標 with no checked channel of the current unit falls back to the panes and gives the
// boxes back; with the channels' unit it overlays them on one axis that the arrows move; マルチ座標
// brings the panes' own ranges back.
TEST_F(ChannelSelectBar, TheOverlayShowsTheChannelsOfTheUnitOnOneAxisAndFallsBackWithoutThem) {
  // Without data the radio does not switch.
  Click(Item(IDC_CHSEL_SINGLE));
  EXPECT_EQ(Graph().DisplayMode(), wv::graph::kSeparatePanes);
  EXPECT_EQ(::SendMessage(Item(IDC_CHSEL_MULTI), BM_GETCHECK, 0, 0), BST_CHECKED);

  OpenRecord(20000);
  const double paneMaximum = Graph().graphScale.ranges[0].maximum;
  ASSERT_EQ(g_pRecCondition->GetCurrentUnitText(), "mg/min");  // not the channels' unit
  Click(Item(IDC_CHSEL_SINGLE));
  EXPECT_EQ(Graph().DisplayMode(), wv::graph::kSeparatePanes);
  EXPECT_EQ(::SendMessage(Item(IDC_CHSEL_MULTI), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_TRUE(Checked(0));  // the boxes as they were
  EXPECT_TRUE(Checked(3));
  EXPECT_FALSE(Enabled(IDC_CHSEL_MAX_SPIN));
  // In pane mode the arrows do nothing.
  const double singleMaximum = Graph().singleAxis.maximum;
  Arrow(IDC_CHSEL_MAX_SPIN, true);
  EXPECT_EQ(Graph().singleAxis.maximum, singleMaximum);

  // The unit list in pane mode only stores the unit.
  ChooseInCombo(IDC_CHSEL_UNIT, 2);
  EXPECT_EQ(g_pRecCondition->GetCurrentUnitText(), "mV");
  EXPECT_EQ(Graph().DisplayMode(), wv::graph::kSeparatePanes);

  Click(Item(IDC_CHSEL_SINGLE));
  ASSERT_EQ(Graph().DisplayMode(), wv::graph::kOverlay);
  EXPECT_EQ(Graph().displayOrder.count, 2);
  EXPECT_TRUE(Enabled(IDC_CHSEL_MAX_SPIN));
  EXPECT_TRUE(Enabled(IDC_CHSEL_MAX_LABEL));
  EXPECT_FALSE(Enabled(IDC_CHSEL_AUTO_CHANNELS));
  const double before = Graph().singleAxis.maximum;
  Arrow(IDC_CHSEL_MAX_SPIN, true);
  const double raised = Graph().singleAxis.maximum;
  EXPECT_GT(raised, before);
  EXPECT_EQ(Graph().graphScale.ranges[0].maximum, raised);  // the overlaid channels share it
  EXPECT_EQ(Graph().graphScale.ranges[3].maximum, raised);
  EXPECT_EQ(::SendMessage(Item(IDC_CHSEL_MAX_SPIN), UDM_GETPOS32, 0, 0), bars::kSpinCentre);
  Arrow(IDC_CHSEL_MIN_SPIN, false);
  EXPECT_LT(Graph().singleAxis.minimum, Graph().singleAxis.maximum);
  EXPECT_EQ(::SendMessage(Item(IDC_CHSEL_MIN_SPIN), UDM_GETPOS32, 0, 0), bars::kSpinCentre);
  Shot(bar, "channel_select_bar_overlay");
  ScreenShot("wave_job_overlay");

  Click(Item(IDC_CHSEL_MULTI));
  EXPECT_EQ(Graph().DisplayMode(), wv::graph::kSeparatePanes);
  EXPECT_EQ(Graph().graphScale.ranges[0].maximum, paneMaximum);  // the panes' own range again
  EXPECT_FALSE(Enabled(IDC_CHSEL_MAX_SPIN));
}

TEST_F(ChannelSelectBar, TheWideningTakesOneOfItsTenChoicesAndAnythingElseAs120) {
  struct Case {
    const char* typed;
    double stored;
  };
  for (const Case& c : {Case{"200%", 200}, Case{"250%", 120}, Case{"1000%", 1000}, Case{"", 120}, Case{"10%", 10}}) {
    SCOPED_TRACE(c.typed);
    TypeIntoCombo(IDC_CHSEL_WIDEN, c.typed);
    EXPECT_EQ(Graph().zoomPercent, c.stored);
  }
}

// The list opened with a click on its button, an item clicked in it; leaving the box applies it.
TEST_F(ChannelSelectBar, TheWideningIsChosenInItsListWithTheMouse) {
  HWND widen = Item(IDC_CHSEL_WIDEN);
  HWND list = wv::apptest::DropComboList(run.Driver(), widen);
  ASSERT_NE(list, nullptr);
  const POINT doubled = wv::apptest::DroppedItemPoint(widen, list, "200%");
  run.Driver().MoveMouse(list, doubled);
  ScreenShot("wave_bar_widening_list_open");
  run.Driver().ButtonDown(list, doubled);
  run.Driver().ButtonUp(list, doubled);
  EXPECT_EQ(wv::uitest::UiDriver::FindByClass(WC_COMBOLBOX), nullptr);
  char shown[32] = {};
  ::GetWindowText(widen, shown, sizeof shown);
  EXPECT_STREQ(shown, "200%");
  run.Driver().PressKey(VK_TAB);
  run.Driver().PumpUntilIdle();
  EXPECT_EQ(Graph().zoomPercent, 200);
}

TEST_F(ChannelSelectBar, TheWholeRecordButtonNeedsDataAndAShorterSpan) {
  int& axis = g_pRecCondition->Live().timeAxisIndex;
  Click(Item(IDC_CHSEL_WHOLE_RECORD));
  EXPECT_NE(axis, bars::kWholeRecordTimeAxis);
  OpenRecord(20000);
  Click(Item(IDC_CHSEL_WHOLE_RECORD));
  EXPECT_EQ(axis, bars::kWholeRecordTimeAxis);
  EXPECT_EQ(Graph().windowStart, 0);
  EXPECT_GE(Graph().windowEnd, 19999);  // the whole record on one screen
}

// CH設定: the dialog opens under its pressed button; a box click stores the per-pane auto-scale
// channels at once, ALL followed by Escape stores nothing more, 終了 stores and releases the button.
TEST_F(ChannelSelectBar, ThePerPaneAutoScaleChannelsAreChosenInTheirDialog) {
  OpenRecord(20000);
  HWND button = Item(IDC_CHSEL_AUTO_CHANNELS);
  for (int c = 0; c < wv::kChannelCount; ++c) Graph().graphScale.inputEnabled[c] = c == 0 || c == 3;
  auto dialogOf = [] { return wv::uitest::UiDriver::FindByCaption("オートスケール実行CH設定"); };
  RECT shown{};
  bool pressedWhileOpen = false;
  wv::uitest::RunSteps(
      run.Driver(),
      {[&] { return dialogOf() != nullptr; }, Do([&] {
         HWND dialog = dialogOf();
         ::GetWindowRect(dialog, &shown);
         pressedWhileOpen = (::SendMessage(button, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
         EXPECT_EQ(::SendMessage(wv::apptest::Item(dialog, IDC_AUTOCH_BOX1), BM_GETCHECK, 0, 0), BST_CHECKED);
         EXPECT_FALSE(::IsWindowEnabled(wv::apptest::Item(dialog, IDC_AUTOCH_BOX2)));  // channel 2: not recorded
         Shot(dialog, "auto_scale_channels");
         run.Driver().ClickControl(wv::apptest::Item(dialog, IDC_AUTOCH_BOX1));  // channel 1 off: stored at once
         EXPECT_EQ(Graph().graphScale.inputEnabled[0], 0);
         run.Driver().ClickControl(::GetDlgItem(dialog, IDC_AUTOCH_ALL));
         Inject(VK_ESCAPE);  // to the dialog's own loop
       })});
  Click(button);
  EXPECT_EQ(dialogOf(), nullptr);
  EXPECT_TRUE(pressedWhileOpen);
  RECT buttonRect{};
  ::GetWindowRect(button, &buttonRect);
  EXPECT_EQ(shown.left, buttonRect.left);
  EXPECT_EQ(shown.top, buttonRect.bottom);
  EXPECT_EQ(Graph().graphScale.inputEnabled[0], 0);  // ALL then Escape: not stored
  EXPECT_EQ(Graph().graphScale.inputEnabled[3], 1);

  // ﾘｾｯﾄ then 終了 stores every box off and lets the button up.
  wv::uitest::RunSteps(run.Driver(), {[&] { return dialogOf() != nullptr; }, Do([&] {
                                        HWND dialog = dialogOf();
                                        run.Driver().ClickControl(::GetDlgItem(dialog, IDC_AUTOCH_RESET));
                                        run.Driver().ClickControl(::GetDlgItem(dialog, IDOK));
                                      })});
  Click(button);
  EXPECT_EQ(Graph().graphScale.inputEnabled[3], 0);
  EXPECT_EQ(::SendMessage(button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
}

}  // namespace
