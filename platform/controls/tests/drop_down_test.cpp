// Dropped lists and the date picker's dropped calendar worked as a user works them: the mouse
// pressed, moved and released through the input queue, each half handled before the next, and
// keys at the focus.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/controls/afx_controls.h"
#include "platform/testing/ui_driver.h"

namespace {

std::vector<UINT> commands;  // the notification codes of WM_COMMAND, in order
std::vector<UINT> notifies;  // the codes of WM_NOTIFY

LRESULT CALLBACK RecordingParent(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND) commands.push_back(HIWORD(wParam));
  if (msg == WM_NOTIFY) notifies.push_back(reinterpret_cast<NMHDR*>(lParam)->code);
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

int CountOf(const std::vector<UINT>& codes, UINT code) {
  return static_cast<int>(std::count(codes.begin(), codes.end(), code));
}

class DropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitCommonControls();
    WNDCLASS wc{};
    wc.lpfnWndProc = RecordingParent;
    wc.lpszClassName = "WvDropTestParent";
    RegisterClass(&wc);
    parent_ = CreateWindowEx(0, "WvDropTestParent", "drop", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 500, 400, nullptr,
                             nullptr, nullptr, nullptr);
    commands.clear();
    notifies.clear();
  }
  void TearDown() override { DestroyWindow(parent_); }
  static std::string Text(HWND h) {
    char b[256] = {};
    GetWindowText(h, b, sizeof b);
    return b;
  }
  // A point of the parent's client area well away from the controls.
  POINT Elsewhere() const { return POINT{400, 300}; }

  wv::uitest::UiDriver driver_;
  HWND parent_ = nullptr;
};

// ---- Combo boxes: the drop-down list and the drop-down with an edit field ----

constexpr int kItems = 30;

class ComboDropTest : public DropTest, public ::testing::WithParamInterface<DWORD> {
 protected:
  void SetUp() override {
    DropTest::SetUp();
    combo_ = CreateWindowEx(0, WC_COMBOBOX, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | GetParam(), 10, 10,
                            150, 160, parent_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(40)), nullptr, nullptr);
    for (int i = 0; i < kItems; ++i) {
      const std::string item = ItemText(i);
      SendMessage(combo_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    }
    // As a dialog's text exchange sets it: by the text.
    SetWindowText(combo_, ItemText(20).c_str());
    commands.clear();
  }
  static std::string ItemText(int i) { return std::to_string(i * 10) + "Hz"; }
  static HWND List() { return wv::uitest::UiDriver::FindByClass(WC_COMBOLBOX); }
  bool Dropped() const { return SendMessage(combo_, CB_GETDROPPEDSTATE, 0, 0) != 0; }
  // The item the open list highlights.
  static int Highlighted() { return static_cast<int>(SendMessage(List(), LB_GETCURSEL, 0, 0)); }
  // The middle of item i of the open list, in the list's client coordinates.
  static POINT ItemPoint(int i) {
    const int top = static_cast<int>(SendMessage(List(), LB_GETTOPINDEX, 0, 0));
    const int height = static_cast<int>(SendMessage(List(), LB_GETITEMHEIGHT, 0, 0));
    return POINT{20, (i - top) * height + height / 2};
  }
  // Item i's point in the box's client coordinates (for drags that start on the box).
  POINT ItemPointFromBox(int i) const {
    POINT p = ItemPoint(i);
    MapWindowPoints(List(), combo_, &p, 1);
    return p;
  }
  POINT DropButton() const {
    RECT r;
    GetClientRect(combo_, &r);
    return POINT{r.right - 8, r.bottom / 2};
  }
  // The item is in the open list's view.
  static bool InView(int i) {
    RECT r;
    GetClientRect(List(), &r);
    const POINT p = ItemPoint(i);
    return p.y >= 0 && p.y < r.bottom;
  }

  HWND combo_ = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Kinds, ComboDropTest, ::testing::Values(CBS_DROPDOWNLIST, CBS_DROPDOWN),
                         [](const auto& info) { return info.param == CBS_DROPDOWNLIST ? "List" : "Edit"; });

TEST_P(ComboDropTest, OpensOnTheChoiceTracksThePointerAndChoosesOnRelease) {
  driver_.ButtonDown(combo_, DropButton());
  ASSERT_TRUE(Dropped());
  EXPECT_EQ(Highlighted(), 20);
  EXPECT_TRUE(InView(20));
  // The button still held: the item under the pointer lights up; nothing is chosen yet.
  driver_.MoveMouse(List(), ItemPoint(22));
  EXPECT_EQ(Highlighted(), 22);
  // Released on the box: the list stays open and goes on following the pointer.
  driver_.ButtonUp(combo_, DropButton());
  ASSERT_TRUE(Dropped());
  driver_.MoveMouse(List(), ItemPoint(23));
  EXPECT_EQ(Highlighted(), 23);
  EXPECT_EQ(Text(combo_), ItemText(20));
  EXPECT_EQ(CountOf(commands, CBN_SELCHANGE), 0);
  // A click on the item chooses it and closes the list.
  driver_.ButtonDown(List(), ItemPoint(23));
  driver_.ButtonUp(List(), ItemPoint(23));
  EXPECT_FALSE(Dropped());
  EXPECT_EQ(Text(combo_), ItemText(23));
  EXPECT_EQ(SendMessage(combo_, CB_GETCURSEL, 0, 0), 23);
  const std::vector<UINT> tail(std::find(commands.begin(), commands.end(), CBN_SELCHANGE), commands.end());
  ASSERT_GE(tail.size(), 2u);
  EXPECT_EQ(tail[0], CBN_SELCHANGE);
  EXPECT_EQ(tail[1], CBN_CLOSEUP);
  EXPECT_EQ(CountOf(commands, CBN_SELCHANGE), 1);
  EXPECT_EQ(CountOf(commands, CBN_SELENDOK), 1);
}

TEST_P(ComboDropTest, DragFromTheDropButtonChoosesWhereReleased) {
  driver_.ButtonDown(combo_, DropButton());
  ASSERT_TRUE(Dropped());
  const POINT target = ItemPointFromBox(26);
  driver_.MoveMouse(combo_, target);
  EXPECT_EQ(Highlighted(), 26);
  driver_.ButtonUp(combo_, target);
  EXPECT_FALSE(Dropped());
  EXPECT_EQ(Text(combo_), ItemText(26));
  EXPECT_EQ(CountOf(commands, CBN_SELCHANGE), 1);
}

TEST_P(ComboDropTest, ClickOutsideClosesWithoutChoosing) {
  driver_.ButtonDown(combo_, DropButton());
  driver_.ButtonUp(combo_, DropButton());
  driver_.MoveMouse(List(), ItemPoint(21));
  driver_.ButtonDown(parent_, Elsewhere());
  driver_.ButtonUp(parent_, Elsewhere());
  EXPECT_FALSE(Dropped());
  EXPECT_EQ(List(), nullptr);
  EXPECT_EQ(Text(combo_), ItemText(20));
  EXPECT_EQ(CountOf(commands, CBN_SELCHANGE), 0);
  EXPECT_EQ(CountOf(commands, CBN_SELENDCANCEL), 1);
  // The box's own button closes it the same way.
  driver_.ButtonDown(combo_, DropButton());
  driver_.ButtonUp(combo_, DropButton());
  ASSERT_TRUE(Dropped());
  driver_.ButtonDown(combo_, DropButton());
  driver_.ButtonUp(combo_, DropButton());
  EXPECT_FALSE(Dropped());
  EXPECT_EQ(Text(combo_), ItemText(20));
}

TEST_P(ComboDropTest, KeysMoveFromTheHighlightAndCloseKeepingOrRestoring) {
  SetFocus(combo_);
  struct Step {
    int key;
    unsigned modifiers;
    bool dropped;  // after the key
    int shown;     // the item the box shows after it
  };
  const Step steps[] = {
      {VK_F4, wv::uitest::kNone, true, 20},       // opens on the choice
      {VK_DOWN, wv::uitest::kNone, true, 21},     // moves from it
      {VK_RETURN, wv::uitest::kNone, false, 21},  // closes keeping it
      {VK_DOWN, wv::uitest::kAlt, true, 21},      // opens again
      {VK_UP, wv::uitest::kNone, true, 20},       //
      {VK_UP, wv::uitest::kNone, true, 19},       //
      {VK_ESCAPE, wv::uitest::kNone, false, 21},  // closes restoring the choice it opened on
      {VK_F4, wv::uitest::kNone, true, 21},       //
      {VK_DOWN, wv::uitest::kNone, true, 22},     //
      {VK_UP, wv::uitest::kAlt, false, 22},       // closes keeping it
      {VK_F4, wv::uitest::kNone, true, 22},       //
      {VK_F4, wv::uitest::kNone, false, 22},      // closes
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(::testing::Message() << "key " << step.key << " -> " << step.shown);
    driver_.PressKey(step.key, step.modifiers);
    EXPECT_EQ(Dropped(), step.dropped);
    EXPECT_EQ(Text(combo_), ItemText(step.shown));
    if (step.dropped) {
      EXPECT_EQ(Highlighted(), step.shown);
      EXPECT_TRUE(InView(step.shown));
    }
  }
  EXPECT_EQ(SendMessage(combo_, CB_GETCURSEL, 0, 0), 22);
}

TEST_P(ComboDropTest, HoverThenKeysMoveFromTheItemUnderThePointer) {
  driver_.ButtonDown(combo_, DropButton());
  driver_.ButtonUp(combo_, DropButton());
  driver_.MoveMouse(List(), ItemPoint(25));
  driver_.PressKey(VK_DOWN);
  EXPECT_EQ(Highlighted(), 26);
  driver_.PressKey(VK_RETURN);
  EXPECT_FALSE(Dropped());
  EXPECT_EQ(Text(combo_), ItemText(26));
}

// ---- The date picker's calendar ----

TEST_F(DropTest, DatePickerCalendarPicksTheClickedDayAndClosesOnAClickOutside) {
  HWND picker = CreateWindowEx(0, DATETIMEPICK_CLASS, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, 160, 24, parent_,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(41)), nullptr, nullptr);
  SYSTEMTIME start{2024, 5, 0, 10, 9, 30, 0, 0};
  SendMessage(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&start));
  RECT r;
  GetClientRect(picker, &r);
  const POINT button{r.right - 8, r.bottom / 2};
  auto open = [&] {
    driver_.ButtonDown(picker, button);
    driver_.ButtonUp(picker, button);
    return wv::uitest::UiDriver::FindByClass(MONTHCAL_CLASS);
  };
  auto chosen = [&] {
    SYSTEMTIME t{};
    SendMessage(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&t));
    return t;
  };
  // A click outside closes the calendar and keeps the date.
  ASSERT_NE(open(), nullptr);
  driver_.ButtonDown(parent_, Elsewhere());
  driver_.ButtonUp(parent_, Elsewhere());
  EXPECT_EQ(wv::uitest::UiDriver::FindByClass(MONTHCAL_CLASS), nullptr);
  EXPECT_EQ(chosen().wDay, 10);
  // A click on the 20th picks it.
  HWND calendar = open();
  ASSERT_NE(calendar, nullptr);
  const std::optional<POINT> day = wv::uitest::UiDriver::CalendarDayPoint(calendar, 5, 20);
  ASSERT_TRUE(day);
  notifies.clear();
  driver_.ButtonDown(calendar, *day);
  driver_.ButtonUp(calendar, *day);
  EXPECT_EQ(wv::uitest::UiDriver::FindByClass(MONTHCAL_CLASS), nullptr);
  const SYSTEMTIME t = chosen();
  EXPECT_EQ(t.wDay, 20);
  EXPECT_EQ(t.wMonth, 5);
  EXPECT_EQ(t.wHour, 9);
  EXPECT_EQ(CountOf(notifies, DTN_DATETIMECHANGE), 1);
  EXPECT_EQ(CountOf(notifies, DTN_CLOSEUP), 1);
  DestroyWindow(picker);
}

}  // namespace
