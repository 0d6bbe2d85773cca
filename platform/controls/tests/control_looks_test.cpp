// The controls look and behave as on Windows: frames in the non-client area only, window
// scroll bars on the list view, whole items in a list box, sorting by the Japanese locale's
// collation, and the date picker's drop-down month calendar.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/controls/afx_controls.h"
#include "platform/testing/ui_driver.h"

namespace {

// Notification codes of every WM_NOTIFY the parent receives, in arrival order; SetUp empties it,
// and the date-picker test empties it again just before its drop so the counts cover only that
// click and what follows.
std::vector<UINT> notifications;

// Records the code from the NMHDR of each WM_NOTIFY, then leaves every message, WM_NOTIFY
// included, to DefWindowProc.
LRESULT CALLBACK LooksParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NOTIFY) notifications.push_back(reinterpret_cast<NMHDR*>(lParam)->code);
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

class ControlLooksTest : public ::testing::Test {
 protected:
  // Each test gets a fresh visible top-level parent; the class is registered on every SetUp and
  // the result is ignored, so a repeated registration in a later test does not stop the window
  // from being created.
  void SetUp() override {
    InitCommonControls();
    WNDCLASS wc{};
    wc.lpfnWndProc = LooksParentProc;
    wc.lpszClassName = "WvControlLooksParent";
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    RegisterClass(&wc);
    parent_ = CreateWindowEx(0, "WvControlLooksParent", "見た目", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 520, 360,
                             nullptr, nullptr, nullptr, nullptr);
    // Cleared after the parent exists so nothing sent while creating it is counted.
    notifications.clear();
  }
  void TearDown() override { DestroyWindow(parent_); }
  // The rectangle is left, top, right, bottom in the parent's client coordinates and becomes a
  // width and a height: {10, 10, 160, 34} gives a 150 by 24 child. Every control made here gets id
  // 100, so ids cannot tell them apart.
  HWND Make(const char* cls, DWORD style, RECT r, DWORD exStyle = 0, const char* text = "") {
    return CreateWindowEx(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                          r.bottom - r.top, parent_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(100)), nullptr,
                          nullptr);
  }
  // The window DC's origin is the outer top-left corner of the window, so this reads the frame;
  // ClientPixel's DC starts at the client area, so it never sees the frame.
  static COLORREF WindowPixel(HWND h, int x, int y) {
    HDC dc = GetWindowDC(h);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(h, dc);
    return c;
  }
  static COLORREF ClientPixel(HWND h, int x, int y) {
    HDC dc = GetDC(h);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(h, dc);
    return c;
  }
  // Writes to $WV_PLATFORM_ROOT/screenshots, or /tmp/screenshots when the variable is unset;
  // pending paints are pumped first so the picture shows the drawn controls, and a failed capture
  // is a non-fatal failure.
  void Shot(const std::string& name) {
    const char* root = std::getenv("WV_PLATFORM_ROOT");
    const std::filesystem::path dir = std::filesystem::path(root ? root : "/tmp") / "screenshots";
    std::filesystem::create_directories(dir);
    driver_.PumpUntilIdle();
    EXPECT_TRUE(driver_.ScreenshotWindow(parent_, (dir / (name + ".png")).string()));
  }
  wv::uitest::UiDriver driver_;
  HWND parent_ = nullptr;
};

TEST_F(ControlLooksTest, EditFramesLieInTheNonClientAreaOnly) {
  HWND sunken = Make(WC_EDIT, ES_AUTOHSCROLL, {10, 10, 160, 34}, WS_EX_CLIENTEDGE, "枠は二画素");
  HWND lined = Make(WC_EDIT, WS_BORDER | ES_AUTOHSCROLL, {10, 50, 160, 74}, 0, "黒い線");
  HWND list = Make(WC_LISTBOX, WS_BORDER | LBS_NOINTEGRALHEIGHT, {180, 10, 300, 80});
  // Pixels are read only after every control has handled its paint messages.
  driver_.PumpUntilIdle();
  // WS_EX_CLIENTEDGE: a 2-pixel sunken edge around the client area, which is all window colour.
  RECT client;
  GetClientRect(sunken, &client);
  // 150 pixels of window width less a 2-pixel edge on each side leaves 146 for the client area.
  EXPECT_EQ(client.right, 150 - 4);
  const COLORREF window = GetSysColor(COLOR_WINDOW);
  // The client's first pixel, the one diagonally inside it and the bottom-right one must all be
  // window colour, so no part of the edge is drawn inside the client area.
  for (POINT p : {POINT{0, 0}, POINT{1, 1}, POINT{client.right - 1, client.bottom - 1}})
    EXPECT_EQ(ClientPixel(sunken, p.x, p.y), window) << p.x << "," << p.y;
  EXPECT_EQ(WindowPixel(sunken, 0, 0), GetSysColor(COLOR_BTNSHADOW));
  // WS_BORDER: one black line, then the client area.
  EXPECT_EQ(WindowPixel(lined, 0, 0), RGB(0, 0, 0));
  for (HWND h : {lined, list}) {
    EXPECT_EQ(ClientPixel(h, 0, 0), window);
    EXPECT_EQ(ClientPixel(h, 1, 1), window);
  }
  Shot("edit_frames");
}

TEST_F(ControlLooksTest, ListViewScrollsWithItsWindowBar) {
  HWND lv = Make(WC_LISTVIEW, LVS_REPORT, {10, 10, 260, 130}, WS_EX_CLIENTEDGE);
  LVCOLUMN col{};
  col.mask = LVCF_TEXT | LVCF_WIDTH;
  // 180 is narrower than the 146-plus-100 pixel client width (250 less the 2-pixel edges), so only
  // a vertical bar is expected.
  col.cx = 180;
  col.pszText = const_cast<char*>("チャンネル");
  SendMessage(lv, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&col));
  // Thirty rows, CH1 to CH30, are more than the 120-pixel-high view shows, so the view needs its
  // bar.
  for (int i = 0; i < 30; ++i) {
    const std::string text = "CH" + std::to_string(i + 1);
    LVITEM it{};
    it.mask = LVIF_TEXT;
    it.iItem = i;
    it.pszText = const_cast<char*>(text.c_str());
    SendMessage(lv, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&it));
  }
  driver_.PumpUntilIdle();
  // The bar is the list view's own window scroll bar, shown by the WS_VSCROLL style bit rather
  // than by a child scroll bar control.
  EXPECT_TRUE(GetWindowLong(lv, GWL_STYLE) & WS_VSCROLL);
  // Aggregate order is cbSize, fMask, nMin, nMax, nPage, nPos, nTrackPos.
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(lv, SB_VERT, &si));
  const int page = static_cast<int>(SendMessage(lv, LVM_GETCOUNTPERPAGE, 0, 0));
  // One scroll unit per row: 30 items give the range 0 to 29, and the page is the number of whole
  // rows the view shows.
  EXPECT_EQ(si.nMax, 29);
  EXPECT_EQ(static_cast<int>(si.nPage), page);
  // A click on the bar's down arrow scrolls one row; the bar follows keys too.
  RECT wr;
  GetWindowRect(lv, &wr);
  // Inset from the window's bottom-right corner by the 2-pixel edge and 8 more pixels lands on the
  // down arrow; after ScreenToClient the point lies right of the client area, on the bar in the
  // non-client area.
  POINT arrow{wr.right - 2 - 8, wr.bottom - 2 - 8};
  ScreenToClient(lv, &arrow);
  driver_.Click(lv, arrow);
  EXPECT_EQ(SendMessage(lv, LVM_GETTOPINDEX, 0, 0), 1);
  SetFocus(lv);
  driver_.PressKey(VK_END);
  // End scrolls until the last row is at the bottom: with 7 rows per page the top index becomes 30
  // - 7 = 23, and the bar's position follows it.
  EXPECT_EQ(SendMessage(lv, LVM_GETTOPINDEX, 0, 0), 30 - page);
  ASSERT_TRUE(GetScrollInfo(lv, SB_VERT, &si));
  EXPECT_EQ(si.nPos, 30 - page);
  Shot("list_view_scroll_bar");
  // Few items: no bar.
  SendMessage(lv, LVM_DELETEALLITEMS, 0, 0);
  driver_.PumpUntilIdle();
  EXPECT_FALSE(GetWindowLong(lv, GWL_STYLE) & WS_VSCROLL);
}

TEST_F(ControlLooksTest, ListBoxHeightIsCutToWholeItems) {
  // Both boxes are 100 pixels high with 2-pixel edges, so each asks for a 96-pixel client area;
  // only the first may shorten it.
  HWND whole = Make(WC_LISTBOX, WS_VSCROLL, {10, 10, 150, 10 + 100}, WS_EX_CLIENTEDGE);
  HWND free = Make(WC_LISTBOX, WS_VSCROLL | LBS_NOINTEGRALHEIGHT, {170, 10, 310, 10 + 100}, WS_EX_CLIENTEDGE);
  for (HWND h : {whole, free})
    for (const char* t : {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十"})
      SendMessage(h, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
  const int item = static_cast<int>(SendMessage(whole, LB_GETITEMHEIGHT, 0, 0));
  ASSERT_GT(item, 0);
  RECT c;
  GetClientRect(whole, &c);
  // Without LBS_NOINTEGRALHEIGHT the box shortens its client area to the largest multiple of the
  // item height not above 96: with 13-pixel items that is 7 rows, 91 pixels, which lies between 96
  // - 13 = 83 and 96.
  EXPECT_EQ(c.bottom % item, 0) << "client height " << c.bottom << " is not whole items of " << item;
  EXPECT_LE(c.bottom, 96);
  EXPECT_GT(c.bottom, 96 - item);
  GetClientRect(free, &c);
  EXPECT_EQ(c.bottom, 96);  // LBS_NOINTEGRALHEIGHT keeps the height asked for
  Shot("list_box_integral_height");
}

TEST_F(ControlLooksTest, SortedListsFollowTheJapaneseCollation) {
  // Windows' locale order: symbols, digits by character, Latin without case, kana by their
  // reading (hiragana before katakana, full width before half width), then kanji.
  const std::vector<std::string> expected = {"_x",       "10",       "9",    "a",    "b",  "B2",
                                             "アナログ", "イベント", "かな", "カナ", "ｶﾅ", "波形"};
  HWND list = Make(WC_LISTBOX, LBS_SORT | WS_VSCROLL, {10, 10, 200, 250}, WS_EX_CLIENTEDGE);
  // The drop-down list combo keeps its items in a sorted list too, so the same order is expected
  // from both controls.
  HWND combo = Make(WC_COMBOBOX, CBS_DROPDOWNLIST | CBS_SORT, {220, 10, 400, 200});
  // The twelve strings of the expected order, given to both controls in one unsorted order.
  const std::vector<std::string> shuffled = {"波形", "ｶﾅ", "B2",   "かな", "9",        "イベント",
                                             "a",    "_x", "カナ", "10",   "アナログ", "b"};
  for (const auto& t : shuffled) {
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
  }
  std::vector<std::string> inList, inCombo;
  // Only the first expected.size() items are read; each of these short strings fits with its
  // terminator in the 64-byte buffer.
  for (int i = 0; i < static_cast<int>(expected.size()); ++i) {
    char b[64] = {};
    SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(b));
    inList.push_back(b);
    SendMessage(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(b));
    inCombo.push_back(b);
  }
  EXPECT_EQ(inList, expected);
  EXPECT_EQ(inCombo, expected);
  Shot("sorted_list");
}

// A push button's caption may use the whole face inside its 3-pixel edge: a multi-line button
// just as wide as its one-word caption and that edge keeps the word on one line.
TEST_F(ControlLooksTest, AMultiLineButtonKeepsACaptionThatFitsInsideItsEdgeOnOneLine) {
  // A negative height asks for a character height of 11 logical units; the font is owned by the
  // test and deleted only after the button that uses it is destroyed.
  HFONT font = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "MS UI Gothic");
  const char* caption = "ｷｬﾝｾﾙ";
  // The caption is measured with the same font the button will use, so the width computed below
  // matches what the button draws.
  HDC screen = GetDC(parent_);
  HGDIOBJ old = SelectObject(screen, font);
  SIZE text{};
  GetTextExtentPoint32(screen, caption, static_cast<int>(std::strlen(caption)), &text);
  TEXTMETRIC metrics{};
  GetTextMetrics(screen, &metrics);
  // The previous font is put back before the DC is released, so the parent's DC is left as it was
  // found.
  SelectObject(screen, old);
  ReleaseDC(parent_, screen);
  // Six pixels add the 3-pixel edge on each side to the caption's width; the height of three text
  // lines leaves room for a broken caption to show as ink taller than one line.
  const int width = text.cx + 6, height = 3 * metrics.tmHeight;
  HWND button = Make(WC_BUTTON, BS_PUSHBUTTON | BS_MULTILINE, {10, 10, 10 + width, 10 + height}, 0, caption);
  SendMessage(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  driver_.PumpUntilIdle();
  // The rows with ink of the caption, inside the raised edge.
  int top = height, bottom = -1;
  // Every pixel except a 2-pixel band at the border is examined; a pixel whose red, green and blue
  // sum below 384 counts as ink, and top and bottom record the first and last rows holding any.
  for (int y = 2; y < height - 2; ++y)
    for (int x = 2; x < width - 2; ++x) {
      const COLORREF c = ClientPixel(button, x, y);
      if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  // If no ink was found, bottom is still -1 and top still the full height.
  ASSERT_GE(bottom, top) << "no caption drawn";
  // One line of text spans at most tmHeight rows; a caption on two lines would span more.
  EXPECT_LE(bottom - top + 1, metrics.tmHeight) << "the caption was broken over lines";
  Shot("multi_line_button_one_word");
  DestroyWindow(button);
  DeleteObject(font);
}

TEST_F(ControlLooksTest, DatePickerDropsAMonthCalendarUnlessItSpins) {
  HWND date = Make(DATETIMEPICK_CLASS, DTS_SHORTDATEFORMAT | WS_TABSTOP, {10, 10, 160, 34});
  HWND spin = Make(DATETIMEPICK_CLASS, DTS_UPDOWN | WS_TABSTOP, {200, 10, 350, 34});
  // Fields are year, month, day of week, day, then the time parts: 10 February 2024 at midnight.
  SYSTEMTIME t{2024, 2, 0, 10, 0, 0, 0, 0};
  SendMessage(date, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&t));
  SendMessage(spin, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&t));
  driver_.PumpUntilIdle();
  // The spinning picker: the upper arrow adds one to the field.
  RECT r;
  GetClientRect(spin, &r);
  // Five pixels in from the right at y = 4 hits the upper arrow; the test expects the year field
  // to change, from 2024 to 2025.
  driver_.Click(spin, POINT{r.right - 5, 4});
  SYSTEMTIME got{};
  SendMessage(spin, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&got));
  EXPECT_EQ(got.wYear, 2025);
  // The up-down picker never creates a month calendar.
  EXPECT_EQ(wv::uitest::UiDriver::FindByClass(MONTHCAL_CLASS), nullptr);
  // The other one drops a month calendar from its button.
  GetClientRect(date, &r);
  notifications.clear();
  // The right end at mid-height is the drop button.
  driver_.Click(date, POINT{r.right - 5, r.bottom / 2});
  HWND calendar = wv::uitest::UiDriver::FindByClass(MONTHCAL_CLASS);
  ASSERT_NE(calendar, nullptr);
  EXPECT_TRUE(IsWindowVisible(calendar));
  // Exactly one DTN_DROPDOWN since notifications were cleared just above.
  EXPECT_EQ(std::count(notifications.begin(), notifications.end(), DTN_DROPDOWN), 1);
  SYSTEMTIME shown{};
  SendMessage(calendar, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&shown));
  // The calendar opens with the picker's date, the 10th, selected.
  EXPECT_EQ(shown.wDay, 10);
  Shot("date_picker_calendar");
  // The calendar's own capture goes into the same directory Shot uses, with the path built the
  // same way.
  const char* root = std::getenv("WV_PLATFORM_ROOT");
  const std::filesystem::path dir = std::filesystem::path(root ? root : "/tmp") / "screenshots";
  EXPECT_TRUE(driver_.ScreenshotWindow(calendar, (dir / "date_picker_calendar_popup.png").string()));
  // A click on the 20th picks it and closes the calendar.
  POINT day{-1, -1};
  GetClientRect(calendar, &r);
  // The client area is probed every 2 pixels with MCM_HITTEST; both loops stop at the first point
  // that hits 20 February, and the click goes 3 pixels further in, inside that day's cell. If
  // nothing hits, day stays at -1 and the assertion below fails.
  for (int y = 0; y < r.bottom && day.x < 0; y += 2)
    for (int x = 0; x < r.right && day.x < 0; x += 2) {
      MCHITTESTINFO hit{};
      hit.cbSize = sizeof hit;
      hit.pt = POINT{x, y};
      SendMessage(calendar, MCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
      // Requiring month 2 keeps a 20th of a neighbouring month shown in the grid from matching.
      if (hit.uHit == MCHT_CALENDARDATE && hit.st.wMonth == 2 && hit.st.wDay == 20) day = POINT{x + 3, y + 3};
    }
  ASSERT_GE(day.x, 0);
  driver_.Click(calendar, day);
  SendMessage(date, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&got));
  // Only the day changes; the year and month stay as they were set.
  EXPECT_EQ(got.wYear, 2024);
  EXPECT_EQ(got.wMonth, 2);
  EXPECT_EQ(got.wDay, 20);
  EXPECT_EQ(wv::uitest::UiDriver::FindByClass(MONTHCAL_CLASS), nullptr);
  EXPECT_EQ(std::count(notifications.begin(), notifications.end(), DTN_CLOSEUP), 1);
  // At least one date change is required, so the picker may report the change more than once.
  EXPECT_GE(std::count(notifications.begin(), notifications.end(), DTN_DATETIMECHANGE), 1);
}

}  // namespace
