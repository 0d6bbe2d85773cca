// Windows: creation and destruction order, geometry, maximising, focus, mouse and keyboard
// routing, drawing outside WM_PAINT, and the message-box window.
#include <gtest/gtest.h>

#include "platform/base/msgbox.h"
#include "platform/base/systime.h"
#include "platform/gdi/wingdi.h"
#include "platform/window/tests/test_window.h"

namespace {

using wvtest::Contains;
using wvtest::IndexOf;
using wvtest::Log;
using wvtest::MessagesOf;
using wvtest::Pump;

// Registers the recording class twice, plain and with CS_DBLCLKS, then pumps and clears the log so
// each test starts from an empty record. Every handle from Make is kept so that TearDown can
// destroy whatever is left.
struct Fixture : ::testing::Test {
  void SetUp() override {
    wvtest::RegisterRecordingClass();
    wvtest::RegisterRecordingClass("WvTestDbl", CS_DBLCLKS);
    Pump();
    Log().clear();
  }
  void TearDown() override {
    // Tests destroy some windows themselves, and destroying a parent takes its children with it,
    // so a handle in made may already be dead.
    for (HWND h : made)
      if (IsWindow(h)) DestroyWindow(h);
    Pump();
  }
  HWND Make(DWORD style, HWND parent = nullptr, int id = 0, const char* cls = "WvTestRecorder",
            RECT r = {50, 60, 450, 360}) {
    // The control id travels in the HMENU argument, as child windows take it there. The rect is
    // turned into a position and a size.
    HWND h = CreateWindowEx(0, cls, "win", style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                            reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr, nullptr);
    made.push_back(h);
    return h;
  }
  std::vector<HWND> made;
};

TEST_F(Fixture, CreationAndDestructionFollowWindowsOrder) {
  HWND top = Make(WS_OVERLAPPEDWINDOW);
  // These are the messages logged during CreateWindowEx, in order: min/max info before
  // WM_NCCREATE, then WM_CREATE, WM_SIZE and WM_MOVE.
  const auto created = MessagesOf(top);
  ASSERT_GE(created.size(), 5u);
  EXPECT_EQ(created[0], static_cast<UINT>(WM_GETMINMAXINFO));
  EXPECT_EQ(created[1], static_cast<UINT>(WM_NCCREATE));
  EXPECT_EQ(created[2], static_cast<UINT>(WM_CREATE));
  EXPECT_EQ(created[3], static_cast<UINT>(WM_SIZE));
  EXPECT_EQ(created[4], static_cast<UINT>(WM_MOVE));
  HWND child = Make(WS_CHILD | WS_VISIBLE, top, 101);
  HWND grandChild = Make(WS_CHILD | WS_VISIBLE, child, 102);
  EXPECT_EQ(GetDlgItem(top, 101), child);
  EXPECT_EQ(GetDlgCtrlID(grandChild), 102);
  EXPECT_TRUE(IsChild(top, grandChild));
  EXPECT_EQ(GetParent(child), top);
  // The log is cleared so that IndexOf finds only the messages sent while the windows are
  // destroyed.
  Log().clear();
  DestroyWindow(top);
  const auto& log = Log();
  // WM_DESTROY goes down the tree, parent first. WM_NCDESTROY comes back up, deepest window first.
  EXPECT_LT(IndexOf(log, top, WM_DESTROY), IndexOf(log, child, WM_DESTROY));
  EXPECT_LT(IndexOf(log, child, WM_DESTROY), IndexOf(log, grandChild, WM_DESTROY));
  EXPECT_LT(IndexOf(log, grandChild, WM_NCDESTROY), IndexOf(log, child, WM_NCDESTROY));
  EXPECT_LT(IndexOf(log, child, WM_NCDESTROY), IndexOf(log, top, WM_NCDESTROY));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_FALSE(IsWindow(grandChild));
}

TEST_F(Fixture, ChildrenKeepCreationOrderAsTabOrder) {
  HWND top = Make(WS_OVERLAPPEDWINDOW);
  HWND a = Make(WS_CHILD, top, 1), b = Make(WS_CHILD, top, 2), c = Make(WS_CHILD, top, 3);
  EXPECT_EQ(GetWindow(top, GW_CHILD), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), c);
  EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), nullptr);
  // An owned popup: GetParent gives the owner.
  HWND popup = Make(WS_POPUP | WS_CAPTION, a);
  // The requested parent a is a child window, so the popup's owner becomes top, and GetParent on a
  // popup reports that owner.
  EXPECT_EQ(GetParent(popup), top);
  EXPECT_EQ(GetWindow(popup, GW_OWNER), top);
}

TEST_F(Fixture, MaximisedFrameFillsTheWorkArea) {
  HWND top = Make(WS_OVERLAPPEDWINDOW);
  // Cleared just before maximising, so the SIZE_MAXIMIZED WM_SIZE found below comes from
  // ShowWindow.
  Log().clear();
  ShowWindow(top, SW_SHOWMAXIMIZED);
  EXPECT_TRUE(IsZoomed(top));
  RECT client;
  GetClientRect(top, &client);
  POINT origin{0, 0};
  ClientToScreen(top, &origin);
  const RECT work = wv::win::WorkArea();
  EXPECT_EQ(origin.x, work.left);
  EXPECT_EQ(client.right, work.right - work.left);
  EXPECT_EQ(origin.y + client.bottom, work.bottom);
  EXPECT_EQ(origin.y, 23);  // under the caption
  bool sawMaximised = false;
  for (const auto& s : Log())
    if (s.hwnd == top && s.msg == WM_SIZE && s.wParam == SIZE_MAXIMIZED) sawMaximised = true;
  EXPECT_TRUE(sawMaximised);
  EXPECT_TRUE(Contains(MessagesOf(top), WM_SHOWWINDOW));
  ShowWindow(top, SW_RESTORE);
  EXPECT_FALSE(IsZoomed(top));
  RECT wr;
  GetWindowRect(top, &wr);
  // SW_RESTORE brings back the rect Make gave: left 50, right 450.
  EXPECT_EQ(wr.left, 50);
  EXPECT_EQ(wr.right, 450);
}

LRESULT CALLBACK MinSizeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_GETMINMAXINFO) {
    // 300 by 200 is the floor that the user resize below must be clamped to.
    reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = POINT{300, 200};
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST_F(Fixture, UserResizingHonoursTheMinimumTrackingSize) {
  WNDCLASS wc{};
  wc.lpfnWndProc = MinSizeProc;
  wc.lpszClassName = "WvTestMinSize";
  RegisterClass(&wc);
  HWND top = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 0, "WvTestMinSize");
  // The requested 100 by 100 is under both minimums, so the window is expected to end at exactly
  // 300 by 200.
  wv::win::UserResize(top, RECT{0, 0, 100, 100});
  RECT r;
  GetWindowRect(top, &r);
  EXPECT_EQ(r.right - r.left, 300);
  EXPECT_EQ(r.bottom - r.top, 200);
}

TEST_F(Fixture, FocusMovesWithNotifications) {
  HWND top = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND a = Make(WS_CHILD | WS_VISIBLE, top, 1), b = Make(WS_CHILD | WS_VISIBLE, top, 2);
  SetFocus(a);
  Log().clear();
  // SetFocus returns the window that held the focus before it.
  EXPECT_EQ(SetFocus(b), a);
  EXPECT_EQ(GetFocus(), b);
  EXPECT_LT(IndexOf(Log(), a, WM_KILLFOCUS), IndexOf(Log(), b, WM_SETFOCUS));
  // Hiding the focused window, or disabling it, leaves no window with the focus.
  ShowWindow(b, SW_HIDE);
  EXPECT_EQ(GetFocus(), nullptr);
  SetFocus(a);
  EnableWindow(a, FALSE);
  EXPECT_EQ(GetFocus(), nullptr);
}

// The last active popup of an owner is the owner itself once the owner was active after its
// popup: a box owned by it then gives the activation back to the owner, not to the popup.
TEST_F(Fixture, TheLastActivePopupIsTheOwnerWhenTheOwnerWasActiveLast) {
  HWND owner = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND popup = Make(WS_POPUP | WS_VISIBLE, owner, 0, "WvTestRecorder", RECT{60, 70, 160, 120});
  HWND child = Make(WS_CHILD | WS_VISIBLE, owner, 1);
  SetActiveWindow(popup);
  EXPECT_EQ(GetLastActivePopup(owner), popup);
  // The focus put into the owner's child activates the owner again.
  SetFocus(child);
  EXPECT_EQ(GetActiveWindow(), owner);
  EXPECT_EQ(GetLastActivePopup(owner), owner);
  SetActiveWindow(popup);
  EXPECT_EQ(GetLastActivePopup(owner), popup);
}

TEST_F(Fixture, MouseClicksReachTheWindowUnderThePointInClientCoordinates) {
  // The fake clock makes the gap between the two clicks exactly 100 ms, so the double-click
  // outcome does not hang on real time.
  wv::FakeClock clock(5'000'000'000ull);
  HWND top = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND dbl = Make(WS_CHILD | WS_VISIBLE, top, 5, "WvTestDbl", RECT{10, 10, 110, 110});
  HWND plain = Make(WS_CHILD | WS_VISIBLE, top, 6, "WvTestRecorder", RECT{150, 10, 250, 110});
  Pump();
  Log().clear();
  POINT p{20, 30};
  // (20, 30) is in dbl's client coordinates. It is turned into screen coordinates for injection,
  // and the messages must carry the client values back.
  ClientToScreen(dbl, &p);
  wv::win::InjectMouseButton(p, wv::win::MouseButton::Left, true);
  wv::win::InjectMouseButton(p, wv::win::MouseButton::Left, false);
  clock.AdvanceMilliseconds(100);
  wv::win::InjectMouseButton(p, wv::win::MouseButton::Left, true);
  wv::win::InjectMouseButton(p, wv::win::MouseButton::Left, false);
  Pump();
  std::vector<wvtest::Seen> mouse;
  for (const auto& s : Log())
    if (s.hwnd == dbl && s.msg >= WM_LBUTTONDOWN && s.msg <= WM_LBUTTONDBLCLK) mouse.push_back(s);
  // Expected sequence: down, up, double-click in place of the second down, then up.
  ASSERT_EQ(mouse.size(), 4u);
  EXPECT_EQ(mouse[0].msg, static_cast<UINT>(WM_LBUTTONDOWN));
  EXPECT_EQ(mouse[0].wParam, MK_LBUTTON);
  EXPECT_EQ(GET_X_LPARAM(mouse[0].lParam), 20);
  EXPECT_EQ(GET_Y_LPARAM(mouse[0].lParam), 30);
  EXPECT_EQ(mouse[1].msg, static_cast<UINT>(WM_LBUTTONUP));
  // At button-up no button or key is held, so the flags are 0.
  EXPECT_EQ(mouse[1].wParam, 0u);
  EXPECT_EQ(mouse[2].msg, static_cast<UINT>(WM_LBUTTONDBLCLK));
  // Without CS_DBLCLKS the second click is a plain button-down; with Shift held the flags say so.
  Log().clear();
  POINT q{5, 5};
  ClientToScreen(plain, &q);
  // Shift is held around both clicks, so each button-down's wParam carries MK_SHIFT as well as
  // MK_LBUTTON.
  wv::win::InjectKey(VK_SHIFT, true);
  for (int i = 0; i < 2; ++i) {
    wv::win::InjectMouseButton(q, wv::win::MouseButton::Left, true);
    wv::win::InjectMouseButton(q, wv::win::MouseButton::Left, false);
  }
  wv::win::InjectKey(VK_SHIFT, false);
  Pump();
  int downs = 0;
  for (const auto& s : Log()) {
    // Checked over every logged message: no window, not only plain, may get a double-click.
    EXPECT_NE(s.msg, static_cast<UINT>(WM_LBUTTONDBLCLK));
    if (s.hwnd == plain && s.msg == WM_LBUTTONDOWN) {
      ++downs;
      EXPECT_EQ(s.wParam, MK_LBUTTON | MK_SHIFT);
    }
  }
  EXPECT_EQ(downs, 2);
}

TEST_F(Fixture, CaptureTakesMouseMovesOutsideTheWindow) {
  HWND top = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND child = Make(WS_CHILD | WS_VISIBLE, top, 5, "WvTestRecorder", RECT{10, 10, 60, 60});
  // Capture is set before the log is cleared. The point (1000, 900) lies far outside the 50 by 50
  // child, yet the move must reach the child.
  SetCapture(child);
  Log().clear();
  POINT far{1000, 900};
  wv::win::InjectMouseMove(far);
  Pump();
  ASSERT_TRUE(Contains(MessagesOf(child), WM_MOUSEMOVE));
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
  // Releasing capture notifies the window that loses it.
  EXPECT_TRUE(Contains(MessagesOf(child), WM_CAPTURECHANGED));
}

TEST_F(Fixture, DisabledWindowsGetNoClicks) {
  HWND top = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  Pump();
  // A disabled top-level window must not receive the injected button messages.
  EnableWindow(top, FALSE);
  Log().clear();
  POINT p{30, 30};
  ClientToScreen(top, &p);
  wv::win::InjectMouseButton(p, wv::win::MouseButton::Left, true);
  wv::win::InjectMouseButton(p, wv::win::MouseButton::Left, false);
  Pump();
  EXPECT_FALSE(Contains(MessagesOf(top), WM_LBUTTONDOWN));
}

TEST_F(Fixture, DrawingOutsidePaintLandsOnTheWindowPicture) {
  HWND top = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  Pump();
  HDC dc = GetDC(top);
  SetPixel(dc, 5, 6, RGB(255, 0, 0));
  RECT box;
  // A DC from GetDC is clipped to the client area, so the clip box must equal the client rect.
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  RECT client;
  GetClientRect(top, &client);
  EXPECT_TRUE(EqualRect(&box, &client));
  ReleaseDC(top, dc);
  auto pic = wv::win::WindowRaster(top);
  RECT wr;
  GetWindowRect(top, &wr);
  POINT o{0, 0};
  ClientToScreen(top, &o);
  // The raster covers the whole window, so the client point is moved by the client origin's offset
  // from the window rect.
  EXPECT_EQ(pic->At(o.x - wr.left + 5, o.y - wr.top + 6), 0x00FF0000u);
  // A paint DC is clipped to the update region.
  RECT part{0, 0, 10, 10};
  // Validating everything first leaves only the 10 by 10 part invalid, so BeginPaint's clip box
  // and rcPaint both end at 10.
  ValidateRect(top, nullptr);
  InvalidateRect(top, &part, FALSE);
  PAINTSTRUCT ps;
  HDC pdc = BeginPaint(top, &ps);
  EXPECT_EQ(GetClipBox(pdc, &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 10);
  EXPECT_EQ(ps.rcPaint.bottom, 10);
  EndPaint(top, &ps);
}

// A picture is made when first drawn; sizes passed through later keep, when it is next
// needed, the part inside every one of them and white around it, as if remade at each size.
TEST_F(Fixture, APictureKeepsThroughResizesWhatLiesInsideEverySize) {
  // The kept region is the minimum of the 200 by 200 drawing and every later size.
  struct Case {
    std::vector<SIZE> sizes;  // passed through after the drawing, the last one kept
    SIZE kept;
  };
  // For example, sizes 50x300, 300x40 and 250x250 keep min(200,50,300,250)=50 wide and
  // min(200,300,40,250)=40 high: a 250 by 250 picture that is red only in its top-left 50 by 40.
  const Case cases[] = {
      {{{200, 200}}, {200, 200}},
      {{{300, 300}}, {200, 200}},
      {{{100, 50}, {300, 300}}, {100, 50}},
      {{{50, 300}, {300, 40}, {250, 250}}, {50, 40}},
      {{{120, 500}, {120, 500}}, {120, 200}},
  };
  constexpr std::uint32_t kRed = 0x00FF0000, kWhite = 0x00FFFFFF;
  for (const Case& c : cases) {
    // The popup is never shown. The fill through GetDC is what first draws into the picture, at
    // 200 by 200.
    HWND h = Make(WS_POPUP, nullptr, 0, "WvTestRecorder", RECT{0, 0, 200, 200});
    HDC dc = GetDC(h);
    RECT all{0, 0, 200, 200};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &all, red);
    DeleteObject(red);
    ReleaseDC(h, dc);
    for (SIZE s : c.sizes) SetWindowPos(h, nullptr, 0, 0, s.cx, s.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The picture is fetched only after all the resizes, so it is remade once, at the last size.
    auto pic = wv::win::WindowRaster(h);
    const SIZE last = c.sizes.back();
    ASSERT_EQ(pic->Width(), last.cx);
    ASSERT_EQ(pic->Height(), last.cy);
    int wrong = 0;
    for (int y = 0; y < last.cy; ++y)
      for (int x = 0; x < last.cx; ++x) wrong += pic->At(x, y) != (x < c.kept.cx && y < c.kept.cy ? kRed : kWhite);
    EXPECT_EQ(wrong, 0) << "last size " << last.cx << " x " << last.cy;
    DestroyWindow(h);
  }
}

TEST_F(Fixture, CloseGoesThroughSysCommandAndWmClose) {
  HWND top = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  // SC_CLOSE is handled by default processing, which sends WM_CLOSE, and default WM_CLOSE destroys
  // the window.
  SendMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(IsWindow(top));
  const auto& log = Log();
  EXPECT_LT(IndexOf(log, top, WM_CLOSE), IndexOf(log, top, WM_DESTROY));
}

TEST_F(Fixture, MessageBoxWindowIsModalAndAnswersByKeyboard) {
  HWND top = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  Pump();
  bool ownerDisabledWhileUp = false;
  HWND seenBox = nullptr;
  // The hook runs while the box's modal loop is idle. The seenBox guard makes the checks and key
  // presses happen only once.
  wv::win::SetIdleHook(GetCurrentThreadId(), [&] {
    HWND box = FindWindow("WvMessageBox", nullptr);
    if (!box || seenBox) return;
    seenBox = box;
    ownerDisabledWhileUp = !IsWindowEnabled(top);
    char caption[64];
    GetWindowText(box, caption, sizeof caption);
    EXPECT_STREQ(caption, "確認");
    EXPECT_NE(GetDlgItem(box, IDYES), nullptr);
    EXPECT_NE(GetDlgItem(box, IDNO), nullptr);
    EXPECT_EQ(GetFocus(), GetDlgItem(box, IDYES));
    // Focus starts on the Yes button. Right arrow moves it to No, and Return answers with the
    // focused button.
    wv::win::InjectKey(VK_RIGHT, true);  // to "いいえ"
    wv::win::InjectKey(VK_RIGHT, false);
    wv::win::InjectKey(VK_RETURN, true);
    wv::win::InjectKey(VK_RETURN, false);
  });
  const int answer = wv::win::ShowMessageBoxWindow(top, "保存しますか？", "確認", MB_YESNO | MB_ICONQUESTION);
  // Removed right after the box returns, so the hook cannot fire during later idle time on this
  // thread.
  wv::win::SetIdleHook(GetCurrentThreadId(), nullptr);
  EXPECT_EQ(answer, IDNO);
  // The owner must have been disabled while the box was up, and enabled again once it closed.
  EXPECT_TRUE(ownerDisabledWhileUp);
  EXPECT_TRUE(IsWindowEnabled(top));
  EXPECT_FALSE(IsWindow(seenBox));
}

}  // namespace

TEST(SystemCursors, TheHelpPointerLoadsAndBecomesTheCurrentPointer) {
  const HCURSOR help = LoadCursor(nullptr, IDC_HELP);
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(LoadCursor(nullptr, IDC_HELP), help);  // a shared system pointer: the same handle
  EXPECT_NE(help, LoadCursor(nullptr, IDC_ARROW));
  EXPECT_NE(help, LoadCursor(nullptr, IDC_HAND));
  // The current pointer is saved and put back at the end, because SetCursor returns the previous
  // one.
  const HCURSOR before = SetCursor(LoadCursor(nullptr, IDC_ARROW));
  EXPECT_EQ(SetCursor(help), LoadCursor(nullptr, IDC_ARROW));
  EXPECT_EQ(GetCursor(), help);
  SetCursor(before);
}
