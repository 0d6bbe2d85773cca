// The window scroll bars (WS_HSCROLL/WS_VSCROLL): shown and hidden by their range, drawn in
// the non-client area, and worked with the mouse (arrows, track, thumb, held buttons).
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/testing/ui_driver.h"

namespace {

struct Scroll {
  UINT msg;
  UINT code;
  int pos;       // HIWORD of wParam
  int trackPos;  // GetScrollInfo(SIF_TRACKPOS) while the message is handled
  LPARAM lParam;
};
std::vector<Scroll> scrolls;
std::vector<SIZE> sizes;
bool movePosition = false;  // handle the codes as a scrolling window does

LRESULT CALLBACK ScrollingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_SIZE) sizes.push_back(SIZE{LOWORD(lParam), HIWORD(lParam)});
  if (msg == WM_VSCROLL || msg == WM_HSCROLL) {
    const int bar = msg == WM_VSCROLL ? SB_VERT : SB_HORZ;
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(hwnd, bar, &si);
    scrolls.push_back(Scroll{msg, LOWORD(wParam), HIWORD(wParam), si.nTrackPos, lParam});
    if (movePosition) {
      int pos = si.nPos;
      switch (LOWORD(wParam)) {
        case SB_LINEUP: pos -= 1; break;
        case SB_LINEDOWN: pos += 1; break;
        case SB_PAGEUP: pos -= static_cast<int>(si.nPage); break;
        case SB_PAGEDOWN: pos += static_cast<int>(si.nPage); break;
        case SB_THUMBPOSITION: pos = HIWORD(wParam); break;
        default: break;
      }
      SetScrollPos(hwnd, bar, pos, TRUE);
    }
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

class ScrollBarsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASS wc{};
    wc.lpfnWndProc = ScrollingProc;
    wc.lpszClassName = "WvScrollingWindow";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RegisterClass(&wc);
    hwnd_ = CreateWindowEx(0, "WvScrollingWindow", "bars", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE,
                           40, 40, 400, 300, nullptr, nullptr, nullptr, nullptr);
    driver_.PumpUntilIdle();
    scrolls.clear();
    sizes.clear();
    movePosition = false;
  }
  void TearDown() override {
    if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
  }
  SIZE Client() const {
    RECT r;
    GetClientRect(hwnd_, &r);
    return SIZE{r.right, r.bottom};
  }
  void SetVert(int min, int max, UINT page, int pos, UINT extra = 0) {
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS | extra, min, max, page, pos, 0};
    SetScrollInfo(hwnd_, SB_VERT, &si, TRUE);
  }
  int Count(UINT code) const {
    int n = 0;
    for (const auto& s : scrolls) n += s.code == code;
    return n;
  }
  // A point on the vertical bar, `y` pixels below the top of the client area (client coordinates).
  POINT OnVertBar(int y) const { return POINT{Client().cx + 8, y}; }
  // The colour of the window's picture at a client point (non-client points too).
  COLORREF PixelAt(POINT client) const {
    RECT wr;
    GetWindowRect(hwnd_, &wr);
    POINT o{0, 0};
    ClientToScreen(hwnd_, &o);
    return wv::win::WindowRaster(hwnd_)->At(client.x + o.x - wr.left, client.y + o.y - wr.top);
  }

  wv::uitest::UiDriver driver_;
  HWND hwnd_ = nullptr;
};

TEST_F(ScrollBarsTest, ARangeShowsTheBarAndNothingToScrollHidesIt) {
  const SIZE both = Client();
  SetVert(0, 9, 10, 0);  // ten lines, a page of ten: nothing to scroll
  EXPECT_FALSE(GetWindowLong(hwnd_, GWL_STYLE) & WS_VSCROLL);
  EXPECT_EQ(Client().cx, both.cx + GetSystemMetrics(SM_CXVSCROLL));
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes.back().cx, Client().cx);
  EXPECT_NE(SendMessage(hwnd_, WM_NCHITTEST, 0, MAKELPARAM(0, 0)), HTVSCROLL);

  sizes.clear();
  SetVert(0, 99, 10, 5);
  EXPECT_TRUE(GetWindowLong(hwnd_, GWL_STYLE) & WS_VSCROLL);
  EXPECT_EQ(Client().cx, both.cx);
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes.back().cx, both.cx);
  POINT onBar = OnVertBar(40);
  ClientToScreen(hwnd_, &onBar);
  EXPECT_EQ(SendMessage(hwnd_, WM_NCHITTEST, 0, MAKELPARAM(onBar.x, onBar.y)), HTVSCROLL);

  // SIF_DISABLENOSCROLL keeps the bar, disabled: its arrows send nothing.
  sizes.clear();
  SetVert(0, 9, 10, 0, SIF_DISABLENOSCROLL);
  EXPECT_TRUE(GetWindowLong(hwnd_, GWL_STYLE) & WS_VSCROLL);
  EXPECT_EQ(Client().cx, both.cx);
  EXPECT_TRUE(sizes.empty());
  driver_.Click(hwnd_, OnVertBar(Client().cy - 5));
  EXPECT_TRUE(scrolls.empty());

  // An empty horizontal range hides the bottom bar; ShowScrollBar brings both back.
  SetScrollRange(hwnd_, SB_HORZ, 0, 0, TRUE);
  EXPECT_EQ(Client().cy, both.cy + GetSystemMetrics(SM_CYHSCROLL));
  ShowScrollBar(hwnd_, SB_BOTH, TRUE);
  EXPECT_EQ(Client().cy, both.cy);

  // The values live with the window.
  SetVert(0, 50, 5, 7);
  EXPECT_EQ(GetScrollPos(hwnd_, SB_VERT), 7);
  HWND gone = hwnd_;
  DestroyWindow(hwnd_);
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  EXPECT_FALSE(GetScrollInfo(gone, SB_VERT, &si));
  EXPECT_EQ(GetScrollPos(gone, SB_VERT), 0);
}

TEST_F(ScrollBarsTest, ClicksOnTheArrowsAndTheTrackSendTheirCodesToTheWindow) {
  SetVert(0, 99, 10, 40);
  SCROLLINFO horz{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 49, 10, 20, 0};
  SetScrollInfo(hwnd_, SB_HORZ, &horz, TRUE);
  const SIZE c = Client();
  const struct {
    POINT at;
    UINT msg;
    UINT code;
  } cases[] = {
      {OnVertBar(5), WM_VSCROLL, SB_LINEUP},
      {OnVertBar(c.cy - 5), WM_VSCROLL, SB_LINEDOWN},
      {OnVertBar(22), WM_VSCROLL, SB_PAGEUP},           // between the up arrow and the thumb
      {OnVertBar(c.cy - 22), WM_VSCROLL, SB_PAGEDOWN},  // between the thumb and the down arrow
      {POINT{5, c.cy + 8}, WM_HSCROLL, SB_LINELEFT},
      {POINT{c.cx - 5, c.cy + 8}, WM_HSCROLL, SB_LINERIGHT},
      {POINT{c.cx - 22, c.cy + 8}, WM_HSCROLL, SB_PAGERIGHT},
  };
  for (const auto& k : cases) {
    scrolls.clear();
    driver_.Click(hwnd_, k.at);
    ASSERT_EQ(scrolls.size(), 2u) << k.code;
    EXPECT_EQ(scrolls[0].msg, k.msg);
    EXPECT_EQ(scrolls[0].code, k.code);
    EXPECT_EQ(scrolls[0].lParam, 0);
    EXPECT_EQ(scrolls[1].code, SB_ENDSCROLL);
  }
  // The window moves the position itself; this one did not.
  EXPECT_EQ(GetScrollPos(hwnd_, SB_VERT), 40);
  EXPECT_EQ(GetScrollPos(hwnd_, SB_HORZ), 20);
  // The corner between the bars answers neither bar.
  scrolls.clear();
  driver_.Click(hwnd_, POINT{c.cx + 8, c.cy + 8});
  EXPECT_TRUE(scrolls.empty());
  // A disabled arrow sends nothing; the other still works.
  EXPECT_TRUE(EnableScrollBar(hwnd_, SB_VERT, ESB_DISABLE_UP));
  EXPECT_FALSE(EnableScrollBar(hwnd_, SB_VERT, ESB_DISABLE_UP));
  driver_.Click(hwnd_, OnVertBar(5));
  EXPECT_TRUE(scrolls.empty());
  driver_.Click(hwnd_, OnVertBar(c.cy - 5));
  EXPECT_EQ(Count(SB_LINEDOWN), 1);
}

TEST_F(ScrollBarsTest, DraggingTheThumbTracksThePositionAndThePictureFollows) {
  movePosition = true;
  SetVert(0, 99, 10, 0);
  const SIZE c = Client();
  const int arrow = GetSystemMetrics(SM_CXVSCROLL);
  const COLORREF face = GetSysColor(COLOR_BTNFACE), track = GetSysColor(COLOR_SCROLLBAR);
  const POINT nearTop = OnVertBar(arrow + 4), nearBottom = OnVertBar(c.cy - arrow - 4);
  EXPECT_EQ(PixelAt(nearTop), face);  // the thumb at the top
  EXPECT_EQ(PixelAt(nearBottom), track);

  // Drag the thumb far below the bar: it stops at the last page.
  driver_.Drag(hwnd_, nearTop, POINT{nearTop.x, c.cy + 200}, 6);
  ASSERT_GE(scrolls.size(), 3u);
  int last = -1;
  for (std::size_t i = 0; i + 2 < scrolls.size(); ++i) {
    const Scroll& s = scrolls[i];
    EXPECT_EQ(s.code, SB_THUMBTRACK);
    EXPECT_EQ(s.pos, s.trackPos);  // GetScrollInfo's SIF_TRACKPOS follows the drag
    EXPECT_GT(s.pos, last);
    last = s.pos;
  }
  EXPECT_EQ(last, 90);
  EXPECT_EQ(scrolls[scrolls.size() - 2].code, SB_THUMBPOSITION);
  EXPECT_EQ(scrolls[scrolls.size() - 2].pos, 90);
  EXPECT_EQ(scrolls.back().code, SB_ENDSCROLL);
  EXPECT_EQ(GetScrollPos(hwnd_, SB_VERT), 90);
  EXPECT_EQ(PixelAt(nearTop), track);
  EXPECT_EQ(PixelAt(nearBottom), face);
  // A picture of both bars for the eye: thumb at the bottom, size box in the corner.
  const char* root = std::getenv("WV_PLATFORM_ROOT");
  const std::filesystem::path dir = std::filesystem::path(root ? root : "/tmp") / "screenshots";
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(driver_.ScreenshotWindow(hwnd_, (dir / "window_scroll_bars.png").string()));

  // And back to the top.
  scrolls.clear();
  driver_.Drag(hwnd_, nearBottom, POINT{nearBottom.x, -100}, 3);
  EXPECT_EQ(scrolls[scrolls.size() - 2].pos, 0);
  EXPECT_EQ(PixelAt(nearTop), face);
}

TEST_F(ScrollBarsTest, HoldingAnArrowRepeatsAndPagingStopsUnderTheMouse) {
  SetVert(0, 999, 10, 500);
  POINT down = OnVertBar(Client().cy - 5);
  ClientToScreen(hwnd_, &down);
  wv::win::InjectMouseMove(down);
  wv::win::InjectMouseButton(down, wv::win::MouseButton::Left, true);
  driver_.PumpUntilIdle();
  EXPECT_EQ(Count(SB_LINEDOWN), 1);
  driver_.AdvanceClock(390);
  EXPECT_EQ(Count(SB_LINEDOWN), 1);  // the first repeat waits 400 ms
  driver_.AdvanceClock(20);
  EXPECT_EQ(Count(SB_LINEDOWN), 2);
  driver_.AdvanceClock(1000);
  EXPECT_NEAR(Count(SB_LINEDOWN), 22, 1);  // then every 50 ms
  wv::win::InjectMouseButton(down, wv::win::MouseButton::Left, false);
  driver_.PumpUntilIdle();
  EXPECT_EQ(scrolls.back().code, SB_ENDSCROLL);
  const int held = Count(SB_LINEDOWN);
  driver_.AdvanceClock(500);
  EXPECT_EQ(Count(SB_LINEDOWN), held);

  // Held on the track below the thumb, pages go on until the thumb reaches the mouse.
  movePosition = true;
  scrolls.clear();
  SetVert(0, 99, 10, 0);
  POINT onTrack = OnVertBar(Client().cy * 2 / 3);
  ClientToScreen(hwnd_, &onTrack);
  wv::win::InjectMouseMove(onTrack);
  wv::win::InjectMouseButton(onTrack, wv::win::MouseButton::Left, true);
  driver_.PumpUntilIdle();
  driver_.AdvanceClock(2000);
  const int paged = Count(SB_PAGEDOWN);
  EXPECT_GE(paged, 2);
  EXPECT_LT(GetScrollPos(hwnd_, SB_VERT), 90);  // stopped before the end: the thumb is under the mouse
  driver_.AdvanceClock(1000);
  EXPECT_EQ(Count(SB_PAGEDOWN), paged);
  wv::win::InjectMouseButton(onTrack, wv::win::MouseButton::Left, false);
  driver_.PumpUntilIdle();
  EXPECT_EQ(scrolls.back().code, SB_ENDSCROLL);
}

}  // namespace
