// The multi-line edit's word wrap and vertical scrolling, the list box's window scroll bar,
// and the scroll-bar control's thumb, tracked like the window bars'.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/mbcs.h"
#include "platform/controls/afx_controls.h"
#include "platform/controls/edit_lines.h"
#include "platform/testing/ui_driver.h"

namespace {

using wv::ctl::EditLine;

// Every byte 6 pixels wide (a double-byte character 12).
std::vector<int> FixedWidth(std::string_view run) {
  std::vector<int> extents(run.size());
  // Each entry is the right edge of byte i measured from the start of the run, so "abc" gives 6,
  // 12, 18.
  for (std::size_t i = 0; i < run.size(); ++i) extents[i] = 6 * static_cast<int>(i + 1);
  // A lead byte takes its trail byte's edge, so the pair ends 12 pixels after the character before
  // it: for "a" and then one double-byte character, the edges 6, 12, 18 become 6, 18, 18.
  for (std::size_t i = 0; i + 1 < run.size(); ++i)
    if (wv::mbcs::IsLeadByte(static_cast<unsigned char>(run[i]))) {
      extents[i] = extents[i + 1];
      // Skips the trail byte so that it is never tested as a lead byte itself.
      ++i;
    }
  return extents;
}

// Cuts each line from start to end, which leaves out the line break after it but keeps a wrapped
// line's hanging blanks, as in "hello ".
std::vector<std::string> Shown(const std::string& text, const std::vector<EditLine>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines) out.push_back(text.substr(l.start, l.end - l.start));
  return out;
}

TEST(EditLinesTest, WrapsAtBlanksOrBetweenWholeCharacters) {
  // Worked widths at 6 pixels a byte: "abcdefghij" ends at exactly 60 and "k" would end at 66;
  // "aaa" plus one double-byte character ends at 30 and the next one would end at 42, past 40; in
  // "ab cd ef gh" at 45, "e" ends at 42 and "f" at 48, so the break falls after the blank that
  // ends at 36.
  const struct {
    const char* name;
    std::string text;
    int width;
    std::vector<std::string> lines;
  } cases[] = {
      {"break after the blank", "hello world", 60, {"hello ", "world"}},
      {"no blank: before the character that does not fit", "abcdefghijkl", 60, {"abcdefghij", "kl"}},
      {"a double-byte character is never split", "aaa漢字漢字", 40, {"aaa漢", "字漢字"}},
      {"a character wider than the line still takes a line", "漢字", 8, {"漢", "字"}},
      {"blanks at the break hang at the line's end", "abc   def", 24, {"abc   ", "def"}},
      {"the last blank that fits wins", "ab cd ef gh", 45, {"ab cd ", "ef gh"}},
      {"explicit line breaks", "ab\r\ncd\nef", 100, {"ab", "cd", "ef"}},
      {"empty lines", "\r\n\r\nx\r\n", 100, {"", "", "x", ""}},
      {"no width: line breaks only", "hello world", 0, {"hello world"}},
      {"wrapped and explicit together", "one two\r\nthree", 30, {"one ", "two", "three"}},
  };
  for (const auto& c : cases) {
    // Labels any failure below with the case's name, because the loop shares one test.
    SCOPED_TRACE(c.name);
    // Lays out with the fixed-width measure above, so every break in the table can be worked out
    // by hand.
    const auto lines = wv::ctl::LayOutLines(c.text, c.width, FixedWidth);
    EXPECT_EQ(Shown(c.text, lines), c.lines);
    // The lines cover the text in order; wrapped ones join their paragraph's next line.
    EXPECT_EQ(lines.front().start, 0u);
    // This holds even when the text ends in a line break: the empty last line then starts and ends
    // at the text's size.
    EXPECT_EQ(lines.back().next, c.text.size());
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
      EXPECT_EQ(lines[i].next, lines[i + 1].start);
      // A line ended by "\r\n" or "\n" has its break between end and next, so only a wrapped line
      // has the two equal.
      EXPECT_EQ(lines[i].wrapped, lines[i].end == lines[i].next);
      // The next line never starts on a trail byte.
      EXPECT_FALSE(wv::mbcs::IsInsideChar(c.text, lines[i].next));
    }
  }
}

TEST(EditLinesTest, PositionsFindTheirLines) {
  const std::string text = "one two\r\nthree";
  const auto lines = wv::ctl::LayOutLines(text, 30, FixedWidth);  // "one ", "two", "three"
  // Offsets here: "one " is 0 to 3, "two" is 4 to 6, the break is 7 and 8, and "three" is 9 to 13.
  EXPECT_EQ(wv::ctl::LineIndexOf(lines, 0), 0u);
  EXPECT_EQ(wv::ctl::LineIndexOf(lines, 3), 0u);
  EXPECT_EQ(wv::ctl::LineIndexOf(lines, 4), 1u);  // the end of a wrapped line starts the next
  EXPECT_EQ(wv::ctl::LineIndexOf(lines, 7), 1u);  // before the line break
  EXPECT_EQ(wv::ctl::LineIndexOf(lines, 9), 2u);
  // The text's end, one past the last byte, still belongs to the last line.
  EXPECT_EQ(wv::ctl::LineIndexOf(lines, text.size()), 2u);
}

// One notification as the parent saw it: the code and position from wParam, the control's track
// position read back while the message is handled, and the sending control.
struct ScrollNotice {
  UINT code;
  int pos;
  int trackPos;
  HWND from;
};
// Global because the window procedure has no other place to record into; each test clears it just
// before the action it checks.
std::vector<ScrollNotice> controlScrolls;

// A parent that records its scroll-bar control's notifications.
LRESULT CALLBACK RecordingParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_HSCROLL) {
    // Only the track position is requested, so the other fields stay zero.
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_TRACKPOS, 0, 0, 0, 0, 0};
    GetScrollInfo(reinterpret_cast<HWND>(lParam), SB_CTL, &si);
    // The position is the high word of wParam, so it holds only 16 bits.
    controlScrolls.push_back(
        ScrollNotice{LOWORD(wParam), HIWORD(wParam), si.nTrackPos, reinterpret_cast<HWND>(lParam)});
  }
  // Everything, the recorded messages included, still goes on to the default handling.
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

class ScrollEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitCommonControls();
    WNDCLASS wc{};
    wc.lpfnWndProc = RecordingParentProc;
    wc.lpszClassName = "WvScrollEditParent";
    RegisterClass(&wc);
    // One visible top-level parent per test; every control made with Make is its child and reports
    // to RecordingParentProc.
    parent_ = CreateWindowEx(0, "WvScrollEditParent", "edit", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 600, 400,
                             nullptr, nullptr, nullptr, nullptr);
  }
  void TearDown() override { DestroyWindow(parent_); }
  // Each child gets the next id, starting at 101, so siblings in one test never share an id.
  HWND Make(const char* cls, DWORD style, RECT r, const char* text = "") {
    return CreateWindowEx(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                          r.bottom - r.top, parent_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(++id_)), nullptr,
                          nullptr);
  }
  static LRESULT Send(HWND h, UINT msg, WPARAM w = 0, LPARAM l = 0) { return SendMessage(h, msg, w, l); }
  static std::string Text(HWND h) {
    // One extra byte for the terminator; the string is then cut to the length GetWindowText
    // reports.
    std::string s(static_cast<std::size_t>(GetWindowTextLength(h)) + 1, '\0');
    s.resize(static_cast<std::size_t>(GetWindowText(h, s.data(), static_cast<int>(s.size()))));
    return s;
  }
  // Returns the selection's end, which is the caret whenever nothing is selected, as after the key
  // presses in these tests.
  static std::size_t Caret(HWND h) {
    DWORD a = 0, b = 0;
    Send(h, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    return b;
  }
  // Gives -1 for a line past the last one, as the wrap test checks.
  static int LineIndex(HWND h, int line) { return static_cast<int>(Send(h, EM_LINEINDEX, static_cast<WPARAM>(line))); }
  static SCROLLINFO VertBar(HWND h) {
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    GetScrollInfo(h, SB_VERT, &si);
    return si;
  }

  wv::uitest::UiDriver driver_;
  HWND parent_ = nullptr;
  int id_ = 100;
};

// One long paragraph of short words with no line breaks, so every break is made by wrapping.
const char kWords[] = "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi";

TEST_F(ScrollEditTest, AMultiLineEditWrapsWordsWithoutChangingItsText) {
  HWND wrap = Make(WC_EDIT, ES_MULTILINE | WS_BORDER, {10, 10, 130, 200}, kWords);
  // The same text and width with ES_AUTOHSCROLL, which scrolls sideways instead of wrapping.
  HWND wide = Make(WC_EDIT, ES_MULTILINE | ES_AUTOHSCROLL | WS_BORDER, {150, 10, 270, 200}, kWords);
  EXPECT_EQ(Text(wrap), kWords);  // no line breaks were put in
  const int lines = static_cast<int>(Send(wrap, EM_GETLINECOUNT));
  EXPECT_GT(lines, 3);
  EXPECT_EQ(Send(wide, EM_GETLINECOUNT), 1);  // sideways scrolling keeps the line whole
  for (int i = 1; i < lines; ++i) {
    const int start = LineIndex(wrap, i);
    EXPECT_GT(start, LineIndex(wrap, i - 1));
    // Every wrapped line begins just after a blank, never inside a word.
    EXPECT_EQ(kWords[start - 1], ' ') << "line " << i << " starts inside a word";
    EXPECT_EQ(Send(wrap, EM_LINEFROMCHAR, static_cast<WPARAM>(start)), i);
  }
  EXPECT_EQ(LineIndex(wrap, lines), -1);
  // A picture for the eye: the wrapped edit beside the one that keeps its line.
  const char* root = std::getenv("WV_PLATFORM_ROOT");
  // Falls back to /tmp when WV_PLATFORM_ROOT is not set.
  const std::filesystem::path dir = std::filesystem::path(root ? root : "/tmp") / "screenshots";
  std::filesystem::create_directories(dir);
  HWND scrolled = Make(WC_EDIT, ES_MULTILINE | WS_VSCROLL | WS_BORDER, {290, 10, 410, 80}, kWords);
  SetFocus(scrolled);
  // Ctrl+End moves the caret to the text's end, so the short edit's picture shows it scrolled to
  // the bottom.
  driver_.PressKey(VK_END, wv::uitest::kCtrl);
  EXPECT_TRUE(driver_.ScreenshotWindow(parent_, (dir / "edit_wrap.png").string()));

  // A run of double-byte characters breaks between characters.
  std::string kanji;
  // 30 double-byte characters, 60 bytes.
  for (int i = 0; i < 30; ++i) kanji += "漢";
  SetWindowText(wrap, kanji.c_str());
  const int kanjiLines = static_cast<int>(Send(wrap, EM_GETLINECOUNT));
  EXPECT_GT(kanjiLines, 1);
  // Every character takes two bytes, so an even start offset means no character was split.
  for (int i = 1; i < kanjiLines; ++i) EXPECT_EQ(LineIndex(wrap, i) % 2, 0);
}

TEST_F(ScrollEditTest, CaretKeysFollowTheWrappedLines) {
  HWND e = Make(WC_EDIT, ES_MULTILINE | WS_BORDER, {10, 10, 130, 200}, kWords);
  SetFocus(e);
  Send(e, EM_SETSEL, 0, 0);
  driver_.PressKey(VK_DOWN);
  EXPECT_EQ(Send(e, EM_LINEFROMCHAR, static_cast<WPARAM>(-1)), 1);
  EXPECT_LT(Caret(e), static_cast<std::size_t>(LineIndex(e, 1)) + 3);  // the left edge: x is kept
  driver_.PressKey(VK_END);
  const std::size_t endOfLine1 = Caret(e);
  // End on a wrapped line stops after its trailing blank, which is the same offset as the next
  // line's start.
  EXPECT_EQ(endOfLine1, static_cast<std::size_t>(LineIndex(e, 2)));  // after the line's last blank
  driver_.TypeText("X");  // typed at the end of the second line, not at the start of the third
  EXPECT_EQ(Text(e).substr(endOfLine1 - 1, 2), " X");
  // The caret now sits after the X; Home goes to the start of whichever line that is.
  driver_.PressKey(VK_HOME);
  const int line = static_cast<int>(Send(e, EM_LINEFROMCHAR, static_cast<WPARAM>(-1)));
  EXPECT_EQ(Caret(e), static_cast<std::size_t>(LineIndex(e, line)));
  driver_.PressKey(VK_UP);
  // Up from a line start keeps the left edge, so it lands on the previous line's start.
  EXPECT_EQ(Caret(e), static_cast<std::size_t>(LineIndex(e, line - 1)));
  driver_.PressKey(VK_HOME, wv::uitest::kCtrl);
  EXPECT_EQ(Caret(e), 0u);
  // A click right of a wrapped line puts the caret at its end, on that line.
  RECT r;
  GetClientRect(e, &r);
  driver_.Click(e, POINT{r.right - 3, 4});
  EXPECT_EQ(Caret(e), static_cast<std::size_t>(LineIndex(e, 1)));
  driver_.PressKey(VK_HOME);
  EXPECT_EQ(Caret(e), 0u);  // still on the first line
}

TEST_F(ScrollEditTest, TheScrollBarFollowsTheLinesAndScrollsTheEdit) {
  // About 60 pixels high, so only a few of the eleven lines fit; ES_WANTRETURN lets the typed "\r"
  // break the line.
  HWND e = Make(WC_EDIT, ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER, {10, 10, 200, 70});
  // Nothing to scroll: the bar stays, disabled.
  EXPECT_TRUE(GetWindowLong(e, GWL_STYLE) & WS_VSCROLL);
  // With one empty line the range is 0 to 0, so the bar has nothing to move.
  EXPECT_EQ(VertBar(e).nMax, 0);
  SetFocus(e);
  for (int i = 0; i < 10; ++i) driver_.TypeText("line\r");
  // Ten breaks make eleven lines, the last one empty.
  EXPECT_EQ(Send(e, EM_GETLINECOUNT), 11);
  const SCROLLINFO bar = VertBar(e);
  EXPECT_EQ(bar.nMin, 0);
  EXPECT_EQ(bar.nMax, 10);
  ASSERT_GE(bar.nPage, 1u);
  ASSERT_LT(bar.nPage, 11u);
  // The number of lines shown at once; the test holds for any page from 1 to 10.
  const int page = static_cast<int>(bar.nPage);
  // The caret's line (the last) is in view: the first visible line moved down.
  EXPECT_EQ(Send(e, EM_GETFIRSTVISIBLELINE), 11 - page);
  EXPECT_EQ(bar.nPos, 11 - page);
  // The limit is nMax - nPage + 1, so with a page of 3 it is 10 - 3 + 1 = 8, the same as the first
  // visible line.
  EXPECT_EQ(CWnd::FromHandle(e)->GetScrollLimit(SB_VERT), 11 - page);

  // Traced with a page of 3: top 0, line down 1, page down 4, line up 3, thumb to 3, bottom 8,
  // page down stays 8, track to 2; the check clamps each expected line to the limit.
  const struct {
    UINT code;
    int thumb;
    int first;
  } steps[] = {{SB_TOP, 0, 0},           {SB_LINEDOWN, 0, 1},       {SB_PAGEDOWN, 0, 1 + page},  {SB_LINEUP, 0, page},
               {SB_THUMBPOSITION, 3, 3}, {SB_BOTTOM, 0, 11 - page}, {SB_PAGEDOWN, 0, 11 - page}, {SB_THUMBTRACK, 2, 2}};
  for (const auto& s : steps) {
    Send(e, WM_VSCROLL, MAKEWPARAM(s.code, s.thumb), 0);
    EXPECT_EQ(Send(e, EM_GETFIRSTVISIBLELINE), std::min(s.first, 11 - page)) << s.code;
    // After every request the bar's position matches the first visible line.
    EXPECT_EQ(GetScrollPos(e, SB_VERT), Send(e, EM_GETFIRSTVISIBLELINE)) << s.code;
  }
  // The bar's own arrows, and the wheel.
  RECT r;
  GetClientRect(e, &r);
  // x = r.right + 8 lies in the vertical bar right of the client area; the lower arrow moves from
  // 2 to 3 and the upper one back to 2.
  driver_.Click(e, POINT{r.right + 8, r.bottom - 4});
  EXPECT_EQ(Send(e, EM_GETFIRSTVISIBLELINE), 3);
  driver_.Click(e, POINT{r.right + 8, 3});
  EXPECT_EQ(Send(e, EM_GETFIRSTVISIBLELINE), 2);
  POINT inside{5, 5};
  ClientToScreen(e, &inside);
  // One notch down is expected to scroll three lines, from 2 to 5, unless that passes the last
  // page.
  wv::win::InjectMouseWheel(inside, -WHEEL_DELTA);
  driver_.PumpUntilIdle();
  EXPECT_EQ(Send(e, EM_GETFIRSTVISIBLELINE), std::min(5, 11 - page));
  EXPECT_TRUE(Send(e, EM_LINESCROLL, 0, -10));
  EXPECT_EQ(Send(e, EM_GETFIRSTVISIBLELINE), 0);
  // The low word of EM_SCROLL's result is the number of lines actually scrolled.
  EXPECT_EQ(LOWORD(Send(e, EM_SCROLL, SB_LINEDOWN)), 1);
  // Typing brings the caret's line back into view.
  driver_.PressKey(VK_END, wv::uitest::kCtrl);
  EXPECT_EQ(Send(e, EM_GETFIRSTVISIBLELINE), 11 - page);
}

TEST_F(ScrollEditTest, AListBoxUsesItsWindowScrollBar) {
  HWND few = Make(WC_LISTBOX, WS_VSCROLL | WS_BORDER, {10, 10, 150, 100});
  // LBS_DISABLENOSCROLL keeps the bar even when the list fits.
  HWND kept = Make(WC_LISTBOX, WS_VSCROLL | WS_BORDER | LBS_DISABLENOSCROLL, {200, 10, 340, 100});
  RECT full;
  GetClientRect(few, &full);
  EXPECT_FALSE(GetWindowLong(few, GWL_STYLE) & WS_VSCROLL);  // nothing to scroll: no bar
  EXPECT_TRUE(GetWindowLong(kept, GWL_STYLE) & WS_VSCROLL);
  for (int i = 0; i < 20; ++i) {
    const std::string item = "item " + std::to_string(i);
    Send(few, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  }
  EXPECT_TRUE(GetWindowLong(few, GWL_STYLE) & WS_VSCROLL);
  RECT narrow;
  GetClientRect(few, &narrow);
  // Showing the bar narrows the client area by exactly the bar's width.
  EXPECT_EQ(narrow.right, full.right - GetSystemMetrics(SM_CXVSCROLL));
  const SCROLLINFO bar = VertBar(few);
  // Twenty items make a range of 0 to 19.
  EXPECT_EQ(bar.nMax, 19);
  ASSERT_GT(bar.nPage, 0u);
  EXPECT_LT(bar.nPage, 20u);
  // The bar scrolls the list; selecting moves the bar.
  driver_.Click(few, POINT{narrow.right + 8, narrow.bottom - 4});
  EXPECT_EQ(Send(few, LB_GETTOPINDEX), 1);
  Send(few, LB_SETCURSEL, 19);
  // Selecting the last item scrolls it into view on the last page: with a page of 5 the top is 20
  // - 5 = 15.
  EXPECT_EQ(GetScrollPos(few, SB_VERT), 20 - static_cast<int>(bar.nPage));
  EXPECT_EQ(Send(few, LB_GETTOPINDEX), GetScrollPos(few, SB_VERT));
  Send(few, LB_RESETCONTENT);
  // Emptying the list hides the bar again.
  EXPECT_FALSE(GetWindowLong(few, GWL_STYLE) & WS_VSCROLL);
}

TEST_F(ScrollEditTest, ADroppedListLongerThanItsRowsScrolls) {
  HWND combo = Make(WC_COMBOBOX, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, {10, 10, 160, 120});
  for (int i = 0; i < 30; ++i) {
    const std::string item = "CH" + std::to_string(i + 1);
    Send(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  }
  SetFocus(combo);
  driver_.ClickControl(combo);
  HWND list = wv::uitest::UiDriver::FindByClass(WC_COMBOLBOX);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(GetWindowLong(list, GWL_STYLE) & WS_VSCROLL);
  const SCROLLINFO bar = VertBar(list);
  const int rows = static_cast<int>(bar.nPage);
  ASSERT_GT(rows, 1);
  ASSERT_LT(rows, 30);
  EXPECT_EQ(bar.nMax, 29);
  RECT client;
  GetClientRect(list, &client);
  // Assumes the client area starts at y = 0 and all rows are the same height.
  const int rowHeight = client.bottom / rows;
  // The bar's lower arrow scrolls by one item; a click then picks the item shown there.
  driver_.Click(list, POINT{client.right + 8, client.bottom - 4});
  // Two clicks on the lower arrow, one item each, put item 2 at the top.
  driver_.Click(list, POINT{client.right + 8, client.bottom - 4});
  EXPECT_EQ(GetScrollPos(list, SB_VERT), 2);
  // The middle of the first visible row, which now shows item 2; the click selects it and closes
  // the list.
  driver_.Click(list, POINT{20, rowHeight / 2});
  EXPECT_EQ(Send(combo, CB_GETCURSEL), 2);
  EXPECT_FALSE(Send(combo, CB_GETDROPPEDSTATE));
  // Dropped again: the wheel scrolls (not past the last page) and End shows the last item.
  driver_.ClickControl(combo);
  list = wv::uitest::UiDriver::FindByClass(WC_COMBOLBOX);
  ASSERT_NE(list, nullptr);
  // Twenty notches are packed as a signed value in the high word, far more than the list can
  // scroll, so it stops at the last page, 30 - rows.
  SendMessage(combo, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA * 20)), 0);
  EXPECT_EQ(GetScrollPos(list, SB_VERT), 30 - rows);
  SendMessage(combo, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(WHEEL_DELTA * 20)), 0);
  EXPECT_EQ(GetScrollPos(list, SB_VERT), 0);
  driver_.PressKey(VK_END);
  EXPECT_EQ(Send(combo, CB_GETCURSEL), 29);
  // End selects item 29 and scrolls so that it shows on the last page.
  EXPECT_EQ(GetScrollPos(list, SB_VERT), 30 - rows);
  driver_.PressKey(VK_RETURN);
  EXPECT_FALSE(Send(combo, CB_GETDROPPEDSTATE));
}

TEST_F(ScrollEditTest, TheScrollBarControlDragsItsThumbToTheParent) {
  HWND bar = Make(WC_SCROLLBAR, SBS_HORZ, {10, 10, 210, 27});
  // Range 0 to 100 with a page of 10, so the highest position is 100 - 10 + 1 = 91.
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 0, 0};
  SetScrollInfo(bar, SB_CTL, &si, TRUE);
  controlScrolls.clear();
  const int arrow = 17;
  // Starts just right of the left arrow, on the thumb at position 0, and drags well past the bar's
  // right end in 5 moves.
  driver_.Drag(bar, POINT{arrow + 4, 8}, POINT{400, 8}, 5);
  ASSERT_GE(controlScrolls.size(), 3u);
  int last = -1;
  // All but the last two notifications are tracking ones, each further right than the one before.
  for (std::size_t i = 0; i + 2 < controlScrolls.size(); ++i) {
    EXPECT_EQ(controlScrolls[i].code, SB_THUMBTRACK);
    EXPECT_EQ(controlScrolls[i].pos, controlScrolls[i].trackPos);
    EXPECT_GT(controlScrolls[i].pos, last);
    EXPECT_EQ(controlScrolls[i].from, bar);
    last = controlScrolls[i].pos;
  }
  EXPECT_EQ(controlScrolls[controlScrolls.size() - 2].code, SB_THUMBPOSITION);
  EXPECT_EQ(controlScrolls[controlScrolls.size() - 2].pos, 91);  // the last page
  EXPECT_EQ(controlScrolls.back().code, SB_ENDSCROLL);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0);  // the parent moves the position; this one did not
  // Disabled arrows send nothing.
  EXPECT_TRUE(EnableScrollBar(bar, SB_CTL, ESB_DISABLE_LEFT));
  controlScrolls.clear();
  driver_.Click(bar, POINT{4, 8});
  EXPECT_TRUE(controlScrolls.empty());
}

}  // namespace
