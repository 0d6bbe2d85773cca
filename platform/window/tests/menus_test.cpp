// Menus and accelerators: states by command and position, the menu bar, popup menus as a
// modal loop whose command arrives afterwards, accelerator translation.
#include <gtest/gtest.h>

#include "platform/window/tests/test_window.h"

namespace {

using wvtest::Log;
using wvtest::Pump;

// kView's item starts checked, which lets CheckMenuItem's return value be tested.
constexpr UINT kOpen = 100, kSave = 101, kRecord = 200, kView = 300;

// Bar positions are 0 File (Open, separator, Save at position 2), 1 Record and 2 View; a fresh bar
// is built for each frame.
HMENU MakeBar() {
  return wv::win::BuildMenu({
      {"ファイル(&F)",
       0,
       MF_POPUP,
       {{"開く(&O)\tCtrl+O", kOpen, 0, {}}, {"", 0, MF_SEPARATOR, {}}, {"保存", kSave, 0, {}}}},
      {"収録", 0, MF_POPUP, {{"アナログ波形収録(AD変換)", kRecord, 0, {}}}},
      {"表示", 0, MF_POPUP, {{"波形表示", kView, MF_CHECKED, {}}}},
  });
}

// Log is cleared after the first pump, so each test sees only the messages it causes.
struct MenuFixture : ::testing::Test {
  void SetUp() override {
    wvtest::RegisterRecordingClass();
    frame = CreateWindowEx(0, "WvTestRecorder", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                           MakeBar(), nullptr, nullptr);
    Pump();
    Log().clear();
  }
  void TearDown() override {
    DestroyWindow(frame);
    Pump();
  }
  // Picks the WM_COMMAND entries sent to the frame out of the shared log and returns their ids in
  // order.
  std::vector<UINT> Commands() {
    std::vector<UINT> ids;
    for (const auto& s : Log())
      if (s.hwnd == frame && s.msg == WM_COMMAND) ids.push_back(LOWORD(s.wParam));
    return ids;
  }
  HWND frame = nullptr;
};

TEST_F(MenuFixture, EnableAndCheckByCommandAndByPosition) {
  HMENU bar = GetMenu(frame);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(GetMenuItemCount(bar), 3);
  // By command, found inside the popups.
  EXPECT_EQ(EnableMenuItem(bar, kSave, MF_BYCOMMAND | MF_GRAYED), static_cast<BOOL>(MF_ENABLED));
  EXPECT_EQ(GetMenuState(bar, kSave, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
  // EnableMenuItem returns the previous state, so enabling the greyed item again returns
  // MF_GRAYED.
  EXPECT_EQ(EnableMenuItem(bar, kSave, MF_BYCOMMAND | MF_ENABLED), static_cast<BOOL>(MF_GRAYED));
  // By position: the bar's popups, as a job greys positions 0 to 5 (beyond the end: -1).
  for (UINT pos = 0; pos <= 5; ++pos) {
    const BOOL r = EnableMenuItem(bar, pos, MF_BYPOSITION | MF_GRAYED);
    // Positions 0 to 2 are the three popups, previously enabled; positions 3 to 5 do not exist and
    // return -1.
    EXPECT_EQ(r, pos < 3 ? static_cast<BOOL>(MF_ENABLED) : -1) << pos;
  }
  EXPECT_EQ(GetMenuState(bar, 1, MF_BYPOSITION) & MF_GRAYED, MF_GRAYED);
  // An id found in no popup also returns -1.
  EXPECT_EQ(EnableMenuItem(bar, 999, MF_BYCOMMAND), -1);
  EXPECT_EQ(CheckMenuItem(bar, kView, MF_BYCOMMAND | MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
  EXPECT_EQ(GetMenuState(bar, kView, MF_BYCOMMAND) & MF_CHECKED, 0u);
  HMENU file = GetSubMenu(bar, 0);
  EXPECT_EQ(GetMenuItemID(file, 0), kOpen);
  // A bar entry that opens a popup has no command id, so (UINT)-1 comes back.
  EXPECT_EQ(GetMenuItemID(bar, 0), static_cast<UINT>(-1));
  char text[64];
  // MF_BYCOMMAND searches the popups too, and the Japanese text is returned unchanged, parentheses
  // included.
  GetMenuString(bar, kRecord, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "アナログ波形収録(AD変換)");
}

TEST_F(MenuFixture, ChoosingAGreyedPopupOrItemSendsNothing) {
  HMENU bar = GetMenu(frame);
  // The path is {bar position, item position}, and true means the command was sent; {1,0} is
  // Record.
  EXPECT_TRUE(wv::win::ChooseMenuItem(frame, {1, 0}));
  EnableMenuItem(bar, 1, MF_BYPOSITION | MF_GRAYED);
  EXPECT_FALSE(wv::win::ChooseMenuItem(frame, {1, 0}));
  EnableMenuItem(bar, kSave, MF_BYCOMMAND | MF_GRAYED);
  // Position 1 of File is the separator, so {0,2} is Save, greyed just above; after these calls
  // only the first choice has produced a command.
  EXPECT_FALSE(wv::win::ChooseMenuItem(frame, {0, 2}));
  Pump();
  EXPECT_EQ(Commands(), std::vector<UINT>{kRecord});
  // The owner was told before each popup opened.
  bool sawInit = false;
  for (const auto& s : Log()) sawInit |= s.msg == WM_INITMENUPOPUP;
  EXPECT_TRUE(sawInit);
}

TEST_F(MenuFixture, ClicksOnTheMenuBarAndItsPopupPostTheCommand) {
  // Click the second bar item, then (once the popup is up) its first item.
  RECT wr;
  GetWindowRect(frame, &wr);
  POINT client{0, 0};
  ClientToScreen(frame, &client);
  int step = 0;
  // The step guard makes the hook act only once; 30 and 10 pixels into the popup lands on Record,
  // its only item.
  wv::win::SetIdleHook(GetCurrentThreadId(), [&] {
    HWND popup = wv::win::OpenPopupMenuWindow();
    if (!popup || step != 0) return;
    step = 1;
    RECT pr;
    GetWindowRect(popup, &pr);
    POINT item{pr.left + 30, pr.top + 10};
    wv::win::InjectMouseMove(item);
    wv::win::InjectMouseButton(item, wv::win::MouseButton::Left, true);
    wv::win::InjectMouseButton(item, wv::win::MouseButton::Left, false);
  });
  // The bar lies just above the client area; "収録" follows "ファイル(&F)".
  POINT onBar{client.x + 90, client.y - 10};
  // Makes sure the guessed offsets really land on the menu bar before any click, since a miss
  // would quietly send no command.
  ASSERT_EQ(SendMessage(frame, WM_NCHITTEST, 0, MAKELPARAM(onBar.x, onBar.y)), HTMENU);
  wv::win::InjectMouseButton(onBar, wv::win::MouseButton::Left, true);
  wv::win::InjectMouseButton(onBar, wv::win::MouseButton::Left, false);
  Pump();
  Pump();
  // The hook captures this test's locals by reference, so it has to be removed before they go out
  // of scope.
  wv::win::SetIdleHook(GetCurrentThreadId(), nullptr);
  EXPECT_EQ(step, 1);
  EXPECT_EQ(Commands(), std::vector<UINT>{kRecord});
}

TEST_F(MenuFixture, TrackPopupMenuPostsTheChosenCommandAfterItReturns) {
  HMENU popup = CreatePopupMenu();
  AppendMenu(popup, MF_STRING, 501, "最初");
  AppendMenu(popup, MF_STRING | MF_GRAYED, 502, "灰色");
  AppendMenu(popup, MF_STRING, 503, "三番目");
  bool commandDuringLoop = false;
  int round = 0;
  // The hook may run several times during the loop: round 0 sends Down, Down, Return onto the
  // greyed item; round 1 sends Down, Return onto 503; from round 2 on it does nothing. It also
  // records whether a WM_COMMAND was already the last logged message while the loop was still
  // running.
  wv::win::SetIdleHook(GetCurrentThreadId(), [&] {
    HWND w = wv::win::OpenPopupMenuWindow();
    if (!w) return;
    commandDuringLoop |= !wvtest::Log().empty() && wvtest::Log().back().msg == WM_COMMAND;
    // First Enter on the greyed item (nothing happens), then down once more and Enter.
    const std::vector<int> keys =
        round == 0 ? std::vector<int>{VK_DOWN, VK_DOWN, VK_RETURN} : std::vector<int>{VK_DOWN, VK_RETURN};
    if (round++ > 1) return;
    for (int vk : keys) {
      wv::win::InjectKey(vk, true);
      wv::win::InjectKey(vk, false);
    }
  });
  SetFocus(frame);
  Log().clear();
  // Without TPM_RETURNCMD a successful choice makes TrackPopupMenu return nonzero and post the
  // command, rather than sending it.
  EXPECT_TRUE(TrackPopupMenu(popup, TPM_LEFTALIGN, 100, 100, 0, frame, nullptr));
  wv::win::SetIdleHook(GetCurrentThreadId(), nullptr);
  // Only the pump that follows delivers the posted WM_COMMAND.
  EXPECT_TRUE(Commands().empty());  // not yet: it is posted
  EXPECT_FALSE(commandDuringLoop);
  Pump();
  EXPECT_EQ(Commands(), std::vector<UINT>{503});
  EXPECT_EQ(wv::win::OpenPopupMenuWindow(), nullptr);
  DestroyMenu(popup);
}

TEST_F(MenuFixture, EscapeCancelsAPopupAndReturnCmdReturnsTheChoice) {
  // The popup is tracked three times: Escape cancels, a character with no mnemonic followed by
  // Escape cancels, and Down with Return chooses 601.
  HMENU popup = CreatePopupMenu();
  AppendMenu(popup, MF_STRING, 601, "one");
  wv::win::SetIdleHook(GetCurrentThreadId(), [&] {
    if (!wv::win::OpenPopupMenuWindow()) return;
    wv::win::InjectKey(VK_ESCAPE, true);
    wv::win::InjectKey(VK_ESCAPE, false);
  });
  SetFocus(frame);
  // A cancelled menu makes TrackPopupMenu return FALSE.
  EXPECT_FALSE(TrackPopupMenu(popup, 0, 10, 10, 0, frame, nullptr));
  wv::win::SetIdleHook(GetCurrentThreadId(), [&] {
    if (!wv::win::OpenPopupMenuWindow()) return;
    wv::win::InjectChar('o');  // "one" has no mnemonic: the menu stays open
    wv::win::InjectKey(VK_ESCAPE, true);
  });
  // With TPM_RETURNCMD a cancel returns 0 instead of FALSE.
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 10, 10, 0, frame, nullptr), 0);
  wv::win::SetIdleHook(GetCurrentThreadId(), [&] {
    if (!wv::win::OpenPopupMenuWindow()) return;
    wv::win::InjectKey(VK_DOWN, true);
    wv::win::InjectKey(VK_RETURN, true);
  });
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 10, 10, 0, frame, nullptr), 601);
  wv::win::SetIdleHook(GetCurrentThreadId(), nullptr);
  Pump();
  // TPM_RETURNCMD hands back the id instead of posting it, so no WM_COMMAND reaches the frame from
  // any of the three runs.
  EXPECT_TRUE(Commands().empty());
  DestroyMenu(popup);
}

TEST_F(MenuFixture, AcceleratorsTurnKeysIntoCommandsUnlessTheItemIsGreyed) {
  // Ctrl+O maps to kOpen; the F6 entry is never matched here, because only the 'O' message is
  // translated.
  ACCEL table[] = {{FVIRTKEY | FCONTROL, 'O', static_cast<WORD>(kOpen)}, {FVIRTKEY, VK_F6, 57680}};
  HACCEL accel = CreateAcceleratorTable(table, 2);
  // The MSG carries no modifier state; whether Ctrl counts is read from the injected key state, so
  // this same message matches only while Ctrl is held.
  MSG ctrlO{frame, WM_KEYDOWN, 'O', 0, 0, {0, 0}};
  SetFocus(frame);
  wv::win::InjectKey(VK_CONTROL, true);
  Pump();
  EXPECT_EQ(TranslateAccelerator(frame, accel, &ctrlO), 1);
  wv::win::InjectKey(VK_CONTROL, false);
  Pump();
  EXPECT_EQ(TranslateAccelerator(frame, accel, &ctrlO), 0);  // Ctrl no longer held
  bool viaAccelerator = false;
  // A high word of 1 marks a WM_COMMAND that came from an accelerator; the last matching entry
  // decides.
  for (const auto& s : Log())
    if (s.msg == WM_COMMAND && LOWORD(s.wParam) == kOpen) viaAccelerator = HIWORD(s.wParam) == 1;
  EXPECT_TRUE(viaAccelerator);
  Log().clear();
  // Greying the item on the frame's menu is what stops the accelerator from sending the command.
  EnableMenuItem(GetMenu(frame), kOpen, MF_BYCOMMAND | MF_GRAYED);
  wv::win::InjectKey(VK_CONTROL, true);
  Pump();
  EXPECT_EQ(TranslateAccelerator(frame, accel, &ctrlO), 1);  // eaten, but not sent
  wv::win::InjectKey(VK_CONTROL, false);
  Pump();
  EXPECT_TRUE(Commands().empty());
  DestroyAcceleratorTable(accel);
  Pump();
}

}  // namespace
