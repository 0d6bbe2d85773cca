// The control when only the older library TICORA.DLL binds (this program's folder holds a
// TICORAW.DLL without the timer functions): timers by message 1024, the stop-watch by the
// library's ids, no error texts, and the detail page without a board timer.
#include "outside/ticora/ticora.h"
#include "platform/controls/commctrl.h"
#include "timer/control/resource.h"
#include "timer/control/tests/control_test_support.h"

namespace bqxtimer::testing {
namespace {

using wv::ole::BoolVariant;
using wv::ole::LongVariant;
using wv::ole::ShortVariant;

class OlderLibraryTest : public ControlTest {
 protected:
  OlderLibraryTest() {
    standIn_ = Export<TicoraStandInControl>("TICORA.DLL", "TmStandInControl")();
    Export<TicoraStandInReset>("TICORA.DLL", "TmStandInReset")();
  }
  ~OlderLibraryTest() override { Export<TicoraStandInReset>("TICORA.DLL", "TmStandInReset")(); }
  TicoraStandIn* standIn_ = nullptr;
};

TEST_F(OlderLibraryTest, TimerFiresThroughTheOlderLibraryAndStopsWithTheControl) {
  TestContainer host;
  ASSERT_TRUE(host.Create(kProgId));
  host.Put("Interval", LongVariant(10000));
  host.Put("TimEnabled", BoolVariant(true));
  host.Put("Enabled", BoolVariant(true));  // the stock property: still one timer
  EXPECT_EQ(standIn_->runningTimers.load(), 1);
  driver_.AdvanceClock(30, 10);
  EXPECT_EQ(host.Arguments(eventidTimer), (std::vector<LONG>{1, 2, 3}));

  host.SetUserMode(false);
  EXPECT_EQ(standIn_->runningTimers.load(), 0);
  host.SetUserMode(true);
  EXPECT_EQ(standIn_->runningTimers.load(), 1);

  // Disabling twice stops nothing the control no longer holds.
  TestContainer other;
  ASSERT_TRUE(other.Create(kProgId));
  host.Put("TimEnabled", BoolVariant(false));
  other.Put("TimEnabled", BoolVariant(true));
  host.Put("TimEnabled", BoolVariant(false));
  EXPECT_EQ(standIn_->runningTimers.load(), 1);
  driver_.AdvanceClock(20, 10);
  EXPECT_EQ(other.Arguments(eventidTimer), (std::vector<LONG>{1, 2}));
  other.Destroy();
  EXPECT_EQ(standIn_->runningTimers.load(), 0) << "the destructor stops an enabled timer";
  EXPECT_TRUE(host.Arguments(eventidOnError).empty());
}

TEST_F(OlderLibraryTest, StopWatchUsesNoIdBeforeItsFirstStart) {
  TestContainer host;
  ASSERT_TRUE(host.Create(kProgId));
  EXPECT_EQ(host.CallLong("CountLap"), TM_INVALID_ID);
  EXPECT_EQ(host.CallLong("CountStart"), 0);
  driver_.AdvanceClock(4, 4);
  EXPECT_EQ(host.CallLong("CountLap"), 4000);
  EXPECT_EQ(host.CallLong("CountReset"), 0);
  driver_.AdvanceClock(2, 2);
  EXPECT_EQ(host.CallLong("CountStop"), 2000);

  VARIANT text;
  VariantInit(&text);
  ASSERT_EQ(host.Call("GetErrorString", {LongVariant(10001)}, &text), S_OK);
  EXPECT_EQ(wv::ole::Cp932FromBstr(text.bstrVal), "");
  VariantClear(&text);
  EXPECT_EQ(host.GetText("DeviceName"), "");
  EXPECT_EQ(host.CallLong("Wait", {LongVariant(0)}), 0);
  EXPECT_EQ(host.CallLong("Wait", {LongVariant(1000)}), -1);
}

TEST_F(OlderLibraryTest, WithABoardTimerTheEmptyMeasurementBecomesTheCorrection) {
  standIn_->boardTimer = true;
  auto setCorrection = Export<decltype(&TmSetCorrectValue)>("TICORA.DLL", "TmSetCorrectValue");
  auto getCorrection = Export<decltype(&TmGetCorrectValue)>("TICORA.DLL", "TmGetCorrectValue");
  // A correction already there makes the empty measurement read below zero; the control adds
  // what it measured.
  setCorrection(5);
  TestContainer host;
  ASSERT_TRUE(host.Create(kProgId));
  EXPECT_EQ(getCorrection(), 0);
  // The measurement's stop-watch is the control's from then on.
  EXPECT_EQ(host.CallLong("CountStart"), 0);
  driver_.AdvanceClock(1, 1);
  EXPECT_EQ(host.CallLong("CountStop"), 1000);
}

TEST_F(OlderLibraryTest, DetailPageWithoutABoardTimerAppliesTheSystemTimer) {
  TestContainer host;
  ASSERT_TRUE(host.Create(kProgId));
  std::vector<std::string> types;
  Steps(
      {[&] { return wv::uitest::UiDriver::FindByCaption("Tessary BQX Timer Control Properties") != nullptr; }, Do([&] {
         HWND frame = wv::uitest::UiDriver::FindByCaption("Tessary BQX Timer Control Properties");
         driver_.PressKey(VK_TAB, wv::uitest::kCtrl);
         HWND page = nullptr;
         for (HWND child = GetWindow(frame, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
           if (IsWindowVisible(child) && GetDlgItem(child, IDC_TIMER_TYPE_LIST)) page = child;
         ASSERT_NE(page, nullptr);
         HWND list = GetDlgItem(page, IDC_TIMER_TYPE_LIST);
         for (int i = 0; i < SendMessage(list, CB_GETCOUNT, 0, 0); ++i) {
           char text[64] = {};
           SendMessage(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
           types.emplace_back(text);
         }
         // The focus starts on the list; leaving it for OK writes the system timer.
         driver_.ClickControl(GetDlgItem(frame, IDOK));
       })});
  EXPECT_EQ(host.CallLong("ShowProperty"), -1);
  EXPECT_EQ(types, std::vector<std::string>{"1: System timer"});
  EXPECT_EQ(host.GetLong("TimerType"), 1);
}

}  // namespace
}  // namespace bqxtimer::testing
