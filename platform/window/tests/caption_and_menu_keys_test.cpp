// A frame's caption as on Windows (the restore glyph when maximised, the icon that opens the
// system menu) and a menu opened with Alt+letter, which selects its first item.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/testing/ui_driver.h"

namespace {

// Ids of the two commands in the File popup; kOpen belongs to its first item, which is the one the
// Alt+F test expects to be chosen.
constexpr UINT kOpen = 100, kSave = 101;
// Global so the plain window procedure can reach it: each WM_COMMAND adds its command id, in
// arrival order, and SetUp clears it once the new frame has been pumped.
std::vector<UINT> commands;

// Notes the command id of every WM_COMMAND and then passes each message, that one included, to
// DefWindowProc, so the frame draws and behaves as a default frame.
LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND) commands.push_back(LOWORD(wParam));
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

class FrameLooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASS wc{};
    wc.lpfnWndProc = FrameProc;
    wc.lpszClassName = "WvFrameLooks";
    wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    // SetUp runs before every test, so the class is registered again each time; the result is not
    // checked.
    RegisterClass(&wc);
    // One popup with the Alt+F mnemonic, holding Open, a separator and Save; Open is first, so
    // Alt+F followed by Enter should produce kOpen.
    HMENU bar = wv::win::BuildMenu({
        {"ファイル(&F)",
         0,
         MF_POPUP,
         {{"開く(&O)", kOpen, 0, {}}, {"", 0, MF_SEPARATOR, {}}, {"保存(&S)", kSave, 0, {}}}},
    });
    frame_ = CreateWindowEx(0, "WvFrameLooks", "波形レコーダ", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 400, 240,
                            nullptr, bar, nullptr, nullptr);
    // Pumping first lets everything that creating and showing the frame queues be handled, so the
    // clear that follows leaves commands empty for the test.
    driver_.PumpUntilIdle();
    commands.clear();
  }
  void TearDown() override { DestroyWindow(frame_); }
  // Puts screenshots under $WV_PLATFORM_ROOT/screenshots, or /tmp/screenshots when the variable is
  // unset, and creates that folder; with it unset, "frame_normal" gives
  // /tmp/screenshots/frame_normal.png.
  std::string ShotPath(const std::string& name) const {
    const char* root = std::getenv("WV_PLATFORM_ROOT");
    const std::filesystem::path dir = std::filesystem::path(root ? root : "/tmp") / "screenshots";
    std::filesystem::create_directories(dir);
    return (dir / (name + ".png")).string();
  }
  // The window-relative rectangle of the caption part that answers `hit`.
  RECT PartRect(LRESULT hit) const {
    RECT wr;
    GetWindowRect(frame_, &wr);
    // Starts inverted so that the first matching pixel sets all four edges; if no pixel matches,
    // left stays 10000 and right stays -1, and that is what the ASSERT_LT in the test catches.
    RECT part{10000, 10000, -1, -1};
    // WM_NCHITTEST takes screen points, so the scan walks screen coordinates over the top 30 rows
    // of the window and stores offsets; hits from wr.left+4 through wr.left+19 give left 4 and
    // right 20, a width of 16.
    for (int y = wr.top; y < wr.top + 30; ++y)
      for (int x = wr.left; x < wr.right; ++x)
        if (SendMessage(frame_, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == hit) {
          part.left = std::min<LONG>(part.left, x - wr.left);
          part.top = std::min<LONG>(part.top, y - wr.top);
          part.right = std::max<LONG>(part.right, x - wr.left + 1);
          part.bottom = std::max<LONG>(part.bottom, y - wr.top + 1);
        }
    return part;
  }
  // Reads from the window DC, which covers the non-client area too, so PartRect's window-relative
  // rectangles can be used as they are; the row-major order lets two equal-sized captures be
  // compared pixel by pixel.
  std::vector<COLORREF> Pixels(const RECT& r) const {
    std::vector<COLORREF> out;
    HDC dc = GetWindowDC(frame_);
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) out.push_back(GetPixel(dc, x, y));
    ReleaseDC(frame_, dc);
    return out;
  }
  wv::uitest::UiDriver driver_;
  HWND frame_ = nullptr;
};

TEST_F(FrameLooksTest, MaximisedFrameShowsTheRestoreGlyphAndTheCaptionIconOpensTheSystemMenu) {
  EXPECT_TRUE(driver_.ScreenshotWindow(frame_, ShotPath("frame_normal")));
  ShowWindow(frame_, SW_SHOWMAXIMIZED);
  driver_.PumpUntilIdle();
  EXPECT_TRUE(driver_.ScreenshotWindow(frame_, ShotPath("frame_maximised")));
  ShowWindow(frame_, SW_RESTORE);
  driver_.PumpUntilIdle();
  // Measured after the restore, so the icon is checked in the normal frame.
  const RECT icon = PartRect(HTSYSMENU);
  ASSERT_LT(icon.left, icon.right) << "no system-menu icon in the caption";
  EXPECT_EQ(icon.right - icon.left, 16);
  // The icon is drawn: not all caption colour.
  const auto iconPixels = Pixels(icon);
  const COLORREF caption = GetSysColor(COLOR_ACTIVECAPTION);
  // At least one icon pixel has to differ from the active caption colour.
  EXPECT_LT(std::count(iconPixels.begin(), iconPixels.end(), caption), static_cast<long>(iconPixels.size()));
  // The normal maximise glyph is captured before maximising; the ASSERT_EQ below makes sure both
  // captures cover the same number of pixels before they are compared.
  const auto normalGlyph = Pixels(PartRect(HTMAXBUTTON));
  ShowWindow(frame_, SW_SHOWMAXIMIZED);
  driver_.PumpUntilIdle();
  const auto maximisedGlyph = Pixels(PartRect(HTMAXBUTTON));
  ASSERT_EQ(normalGlyph.size(), maximisedGlyph.size());
  EXPECT_NE(normalGlyph, maximisedGlyph) << "the maximised frame still shows the maximise glyph";
  // A click on the icon opens the system menu; its "元のサイズに戻す" restores the frame.
  bool menuShown = false;
  // Set up before the click; until a popup window exists the callback returns false, and once one
  // does it sends Down and Return to pick the first item.
  driver_.WhenIdle([&] {
    if (!wv::win::OpenPopupMenuWindow()) return false;
    menuShown = true;
    wv::win::InjectKey(VK_DOWN, true);  // the first item: restore
    wv::win::InjectKey(VK_RETURN, true);
    return true;
  });
  // Measured again because the frame is now maximised, and the icon may be somewhere else.
  const RECT now = PartRect(HTSYSMENU);
  driver_.Click(frame_, POINT{0, 0});  // focus the frame first
  RECT wr;
  GetWindowRect(frame_, &wr);
  // Turns the window-relative centre back into screen coordinates; an icon at {4,5,20,21} in a
  // window at (20,20) gives the point (32,33).
  POINT at{wr.left + (now.left + now.right) / 2, wr.top + (now.top + now.bottom) / 2};
  wv::win::InjectMouseMove(at);
  wv::win::InjectMouseButton(at, wv::win::MouseButton::Left, true);
  wv::win::InjectMouseButton(at, wv::win::MouseButton::Left, false);
  driver_.PumpUntilIdle();
  EXPECT_TRUE(menuShown);
  // Only choosing the system menu's restore item un-maximises the frame here.
  EXPECT_FALSE(IsZoomed(frame_));
}

TEST_F(FrameLooksTest, AltLetterOpensTheMenuWithItsFirstItemSelected) {
  // Stays 0 if the popup never appears, and 0 does not equal the highlight colour the test
  // expects.
  COLORREF firstRow = 0;
  driver_.WhenIdle([&] {
    HWND popup = wv::win::OpenPopupMenuWindow();
    if (!popup) return false;
    RECT r;
    GetClientRect(popup, &r);
    HDC dc = GetDC(popup);
    // A pixel near the right edge of the first row is read; it matches COLOR_HIGHLIGHT only when
    // the first item is drawn as selected.
    firstRow = GetPixel(dc, r.right - 5, 10);
    ReleaseDC(popup, dc);
    EXPECT_TRUE(driver_.ScreenshotWindow(popup, ShotPath("menu_alt_letter")));
    wv::win::InjectKey(VK_RETURN, true);  // Enter takes the selected item
    wv::win::InjectKey(VK_RETURN, false);
    wv::win::InjectKey(VK_ESCAPE, true);  // closes a menu that had nothing selected
    wv::win::InjectKey(VK_ESCAPE, false);
    return true;
  });
  SetFocus(frame_);
  driver_.PressKey('F', wv::uitest::kAlt);
  driver_.PumpUntilIdle();
  // Both checks together show that Alt+F selected Open and that Enter chose it, exactly once.
  EXPECT_EQ(firstRow, GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(commands, std::vector<UINT>{kOpen});
}

}  // namespace
