// The automation helper and the screen: typing, dragging, the virtual clock, scripted
// message boxes and screenshots of the composed screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/gdi/png_writer.h"
#include "platform/screen/screen.h"
#include "platform/testing/ui_driver.h"

namespace {

using wv::uitest::UiDriver;

// One shared record of what Proc saw; a plain window procedure has no test object to write to.
// SetUp clears it.
std::vector<MSG>& Seen() {
  static std::vector<MSG> seen;
  return seen;
}

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Only character, mouse and timer messages are kept, so paints and activation never count in the
  // tests' sizes.
  if (msg == WM_CHAR || msg == WM_MOUSEMOVE || msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP || msg == WM_TIMER)
    Seen().push_back(MSG{hwnd, msg, wParam, lParam, 0, {0, 0}});
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    // The client area is filled with RGB(0, 160, 0), the colour the screenshot test looks for.
    HBRUSH green = CreateSolidBrush(RGB(0, 160, 0));
    FillRect(dc, &r, green);
    DeleteObject(green);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

struct Driven : ::testing::Test {
  void SetUp() override {
    WNDCLASS wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "WvDriven";
    RegisterClass(&wc);
    Seen().clear();
    wv::screen::Start();
    // The window's outer rectangle is 400 by 300 at screen point (100, 100); the screenshot test
    // relies on both.
    hwnd = CreateWindowEx(0, "WvDriven", "操作対象", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300, nullptr,
                          nullptr, nullptr, nullptr);
    SetFocus(hwnd);
    driver.PumpUntilIdle();
    // Cleared again after the pump so messages from bringing the window up are not counted.
    Seen().clear();
  }
  void TearDown() override {
    DestroyWindow(hwnd);
    driver.PumpUntilIdle();
  }
  // A virtual clock, and any box not expected fails the test.
  UiDriver driver{true, [](const std::string& m) { ADD_FAILURE() << m; }};
  HWND hwnd = nullptr;
};

TEST_F(Driven, TypedTextArrivesAsCharactersIncludingJapanese) {
  // The check takes the low byte of each WM_CHAR, so the double-byte character must arrive as its
  // two bytes, one message each.
  driver.TypeText("Ab1!波");
  std::string got;
  for (const MSG& m : Seen())
    if (m.message == WM_CHAR) got.push_back(static_cast<char>(m.wParam));
  EXPECT_EQ(got, std::string("Ab1!波"));
}

TEST_F(Driven, DragMovesWithTheButtonHeld) {
  driver.Drag(hwnd, POINT{10, 10}, POINT{110, 60}, 4);
  // The move to the start, the press, four moves and the release make at least six messages.
  ASSERT_GE(Seen().size(), 6u);
  EXPECT_EQ(Seen().front().message, static_cast<UINT>(WM_MOUSEMOVE));
  int movesWithButton = 0;
  for (const MSG& m : Seen())
    if (m.message == WM_MOUSEMOVE && (m.wParam & MK_LBUTTON)) ++movesWithButton;
  EXPECT_EQ(movesWithButton, 4);
  EXPECT_EQ(Seen().back().message, static_cast<UINT>(WM_LBUTTONUP));
  // The release reports the end point in client coordinates.
  EXPECT_EQ(GET_X_LPARAM(Seen().back().lParam), 110);
  EXPECT_TRUE(UiDriver::FindByCaption("操作対象") == hwnd);
}

TEST_F(Driven, TheVirtualClockDrivesTimers) {
  SetTimer(hwnd, 1, 50, nullptr);
  // The 50 ms timer is not due after 49 ms; one more millisecond makes it due exactly once.
  driver.AdvanceClock(49);
  EXPECT_TRUE(Seen().empty());
  driver.AdvanceClock(1);
  ASSERT_EQ(Seen().size(), 1u);
  // Ten steps of 50 ms fire ten more timers: 1 + 10 = 11.
  driver.AdvanceClock(500, 50);
  EXPECT_EQ(Seen().size(), 11u);
  KillTimer(hwnd, 1);
}

TEST_F(Driven, MessageBoxesAreAnsweredFromTheScript) {
  driver.ExpectMessageBox("続けますか？", IDNO);
  EXPECT_EQ(MessageBox(hwnd, "続けますか？", "確認", MB_YESNO), IDNO);
  EXPECT_EQ(driver.MessageBoxesShown().size(), 1u);
  EXPECT_TRUE(driver.MessageBoxesShown()[0].expected);
}

TEST(DriverScript, UnexpectedBoxesReachTheHandlerAndTakeTheDefault) {
  std::vector<std::string> reported;
  {
    // The driver lives only in this block, so it is gone before the reports are counted.
    UiDriver quiet(false, [&](const std::string& m) { reported.push_back(m); });
    // An unscripted box takes its default button, here the second, Cancel.
    EXPECT_EQ(MessageBox(nullptr, "予定外", "確認", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
  }
  EXPECT_EQ(reported.size(), 1u);
}

TEST_F(Driven, ScreenshotsShowTheWindowAtItsPlace) {
  const auto dir = std::filesystem::temp_directory_path();
  const std::string screenPath = (dir / "wv_driven_screen.png").string();
  ASSERT_TRUE(driver.Screenshot(screenPath));
  auto shot = wv::gdi::ReadPng(screenPath);
  ASSERT_TRUE(shot);
  POINT c{50, 50};
  ClientToScreen(hwnd, &c);
  EXPECT_EQ(shot->At(c.x, c.y), 0x0000A000u);  // the client area painted green
  // Screen point (50, 50) lies left of and above the window, so it shows the desktop colour.
  EXPECT_EQ(shot->At(50, 50), wv::gdi::ToPixel(GetSysColor(COLOR_DESKTOP)));
  // The desktop DC reads the same picture.
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetPixel(screen, c.x, c.y), RGB(0, 160, 0));
  ReleaseDC(nullptr, screen);
  const std::string windowPath = (dir / "wv_driven_window.png").string();
  ASSERT_TRUE(driver.ScreenshotWindow(hwnd, windowPath));
  auto w = wv::gdi::ReadPng(windowPath);
  ASSERT_TRUE(w);
  // A window shot has the outer size given to CreateWindowEx.
  EXPECT_EQ(w->Width(), 400);
  EXPECT_EQ(w->Height(), 300);
  // A handle that names no window gives no picture.
  EXPECT_FALSE(driver.ScreenshotWindow(reinterpret_cast<HWND>(0x1234), windowPath));
}

}  // namespace
