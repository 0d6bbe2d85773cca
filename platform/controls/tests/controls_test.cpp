// The controls on a plain parent window: messages, notifications, keyboard and mouse.
#include <vector>

#include <gtest/gtest.h>

#include "platform/clipboard/clipboard.h"
#include "platform/controls/afx_controls.h"
#include "platform/testing/ui_driver.h"

namespace {

// One record per parent message of interest: code holds the notification or scroll request, id the
// sending control's id, and wParam the raw parameter.
struct Notice {
  UINT msg;
  UINT code;
  int id;
  WPARAM wParam;
};
// Kept in arrival order; SetUp empties it and tests empty it again before the steps whose counts
// they check.
std::vector<Notice> notices;

// WM_COMMAND carries the code in the high word and the id in the low word; a scroll message
// carries the request in the low word and the bar's handle in lParam, which gives the id;
// WM_NOTIFY carries both in the NMHDR. Everything is then left to DefWindowProc.
LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND) notices.push_back({msg, HIWORD(wParam), LOWORD(wParam), wParam});
  if (msg == WM_HSCROLL || msg == WM_VSCROLL)
    notices.push_back({msg, LOWORD(wParam), GetDlgCtrlID(reinterpret_cast<HWND>(lParam)), wParam});
  if (msg == WM_NOTIFY) {
    auto* h = reinterpret_cast<NMHDR*>(lParam);
    notices.push_back({msg, h->code, static_cast<int>(h->idFrom), wParam});
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitCommonControls();
    WNDCLASS wc{};
    wc.lpfnWndProc = ParentProc;
    wc.lpszClassName = "WvControlsTestParent";
    RegisterClass(&wc);
    parent_ = CreateWindowEx(0, "WvControlsTestParent", "test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 500, 400,
                             nullptr, nullptr, nullptr, nullptr);
    notices.clear();
  }
  void TearDown() override { DestroyWindow(parent_); }
  // The default rectangle gives a 190 by 24 child; id becomes the control id that the parent's
  // messages report.
  HWND Make(const char* cls, DWORD style, int id, RECT r = {10, 10, 200, 34}, const char* text = "") {
    return CreateWindowEx(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                          r.bottom - r.top, parent_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr,
                          nullptr);
  }
  // Counts recorded notices with this message and code, for example three WM_HSCROLL records with
  // SB_ENDSCROLL.
  int Count(UINT msg, UINT code) const {
    int n = 0;
    for (const auto& x : notices) n += x.msg == msg && x.code == code;
    return n;
  }
  // Reads at most 255 bytes of window text; anything longer is cut off.
  static std::string Text(HWND h) {
    char b[256] = {};
    GetWindowText(h, b, sizeof b);
    return b;
  }
  wv::uitest::UiDriver driver_;
  HWND parent_ = nullptr;
};

TEST_F(ControlsTest, EditTypesDeletesAndLimitsWholeCharacters) {
  HWND e = Make(WC_EDIT, WS_BORDER | ES_AUTOHSCROLL, 5);
  // The limit counts bytes: "a波b" takes 4 of the 5, as the byte counts noted below show.
  SendMessage(e, EM_LIMITTEXT, 5, 0);
  SetFocus(e);
  notices.clear();
  driver_.TypeText("a波b");  // 4 bytes
  EXPECT_EQ(Text(e), "a波b");
  // One EN_CHANGE per typed character, the double-byte character counted once, so three in all.
  EXPECT_EQ(Count(WM_COMMAND, EN_CHANGE), 3);
  driver_.TypeText("字");  // 2 more bytes would pass 5: refused whole
  EXPECT_EQ(Text(e), "a波b");
  // The refused character raises EN_MAXTEXT once.
  EXPECT_EQ(Count(WM_COMMAND, EN_MAXTEXT), 1);
  // Left puts the caret between the double-byte character and "b", so Back removes both bytes of
  // that character together.
  driver_.PressKey(VK_LEFT);
  driver_.PressKey(VK_BACK);  // removes the whole double-byte character
  EXPECT_EQ(Text(e), "ab");
  // Home then Shift+End selects the whole text: EM_GETSEL reports start 0 and end 2 for "ab".
  driver_.PressKey(VK_HOME);
  driver_.PressKey(VK_END, wv::uitest::kShift);
  DWORD a = 0, b = 0;
  SendMessage(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  EXPECT_EQ(a, 0u);
  EXPECT_EQ(b, 2u);
  // Copy and paste through the clipboard.
  driver_.PressKey('C', wv::uitest::kCtrl);
  driver_.PressKey(VK_END);
  driver_.PressKey('V', wv::uitest::kCtrl);
  EXPECT_EQ(Text(e), "abab");
  // A picture alone on the clipboard pastes nothing: the selected text stays.
  ASSERT_TRUE(OpenClipboard(parent_));
  EmptyClipboard();
  SetClipboardData(CF_BITMAP, CreateBitmap(4, 4, 1, 32, nullptr));
  CloseClipboard();
  // All four characters are selected again before the paste, so the check below shows that the
  // selection survives a paste with no text.
  driver_.PressKey(VK_HOME);
  driver_.PressKey(VK_END, wv::uitest::kShift);
  driver_.PressKey('V', wv::uitest::kCtrl);
  EXPECT_EQ(Text(e), "abab");
  SendMessage(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  EXPECT_EQ(b - a, 4u) << "the selection is kept";
  // Leaving the edit tells the parent.
  HWND other = Make(WC_BUTTON, BS_PUSHBUTTON, 6, {10, 50, 100, 74}, "x");
  SetFocus(other);
  // Counted since the clear at the start of the typing, so exactly one EN_KILLFOCUS from this
  // focus change.
  EXPECT_EQ(Count(WM_COMMAND, EN_KILLFOCUS), 1);
}

TEST_F(ControlsTest, ButtonHeldDownInCodeStaysDownWhenTheFocusLeaves) {
  HWND held = Make(WC_BUTTON, BS_PUSHBUTTON, 20, {10, 10, 100, 34}, "held");
  HWND spaced = Make(WC_BUTTON, BS_PUSHBUTTON, 21, {10, 40, 100, 64}, "space");
  // BM_SETSTATE gives the pushed look from code, with no mouse or key behind it.
  SendMessage(held, BM_SETSTATE, TRUE, 0);
  SetFocus(held);
  // The focus leaves by a click on another button; the held look stays until cleared.
  driver_.ButtonDown(spaced, POINT{10, 10});
  driver_.ButtonUp(spaced, POINT{10, 10});
  EXPECT_EQ(GetFocus(), spaced);
  // The pushed state set from code survives the loss of focus.
  EXPECT_TRUE(SendMessage(held, BM_GETSTATE, 0, 0) & BST_PUSHED);
  // A space press cut short by the focus leaving is dropped, without a click.
  notices.clear();
  // The key is sent straight to the window rather than through the input queue; a space press
  // pushes the focused button.
  SendMessage(spaced, WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_TRUE(SendMessage(spaced, BM_GETSTATE, 0, 0) & BST_PUSHED);
  // Taking the focus away in mid-press clears the pushed state.
  SetFocus(held);
  EXPECT_FALSE(SendMessage(spaced, BM_GETSTATE, 0, 0) & BST_PUSHED);
  SendMessage(spaced, WM_KEYUP, VK_SPACE, 0);
  // The later key-up finds no press in progress, so no BN_CLICKED reaches the parent.
  EXPECT_EQ(Count(WM_COMMAND, BN_CLICKED), 0);
}

TEST_F(ControlsTest, NumberOnlyAndReadOnlyEditsRefuseTyping) {
  // ES_NUMBER accepts digits only: from "1a2-" the letter and the minus sign are dropped, leaving
  // "12".
  HWND n = Make(WC_EDIT, ES_NUMBER, 7);
  SetFocus(n);
  driver_.TypeText("1a2-");
  EXPECT_EQ(Text(n), "12");
  // Read-only refuses even a digit.
  SendMessage(n, EM_SETREADONLY, TRUE, 0);
  driver_.TypeText("3");
  EXPECT_EQ(Text(n), "12");
}

TEST_F(ControlsTest, ComboDropListSelectsByKeyAndMouse) {
  CComboBox combo;
  // Id 8; the rectangle's height includes room for the dropped list.
  ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL, RECT{10, 10, 160, 150},
                           CWnd::FromHandle(parent_), 8));
  for (const char* s : {"電圧", "電流", "温度"}) combo.AddString(s);
  // Without CBS_SORT the items keep their insertion order, 0 to 2; the item data on index 2 is
  // checked after the mouse picks that item.
  combo.SetItemData(2, 77);
  EXPECT_EQ(combo.GetCount(), 3);
  EXPECT_EQ(combo.GetCurSel(), -1);
  // A start of -1 searches from the first item.
  EXPECT_EQ(combo.FindStringExact(-1, "電流"), 1);
  combo.SetFocus();
  notices.clear();
  // With the list closed each Down selects the next item, from none to 0 and then to 1, with one
  // CBN_SELCHANGE each.
  driver_.PressKey(VK_DOWN);
  driver_.PressKey(VK_DOWN);
  EXPECT_EQ(combo.GetCurSel(), 1);
  EXPECT_EQ(Count(WM_COMMAND, CBN_SELCHANGE), 2);
  CString text;
  combo.GetWindowText(text);
  EXPECT_EQ(std::string(text), "電流");
  // Drop the list with a click and pick the last item in it.
  driver_.ClickControl(combo.m_hWnd);
  ASSERT_TRUE(combo.GetDroppedState());
  HWND list = wv::uitest::UiDriver::FindByClass(WC_COMBOLBOX);
  ASSERT_NE(list, nullptr);
  RECT lr;
  GetClientRect(list, &lr);
  // Four pixels above the list's bottom; the test expects that point to be on the last item, index
  // 2.
  driver_.Click(list, POINT{20, lr.bottom - 4});
  EXPECT_FALSE(combo.GetDroppedState());
  EXPECT_EQ(combo.GetCurSel(), 2);
  EXPECT_EQ(combo.GetItemData(combo.GetCurSel()), 77u);
  // One CBN_CLOSEUP since the clear before the key presses.
  EXPECT_EQ(Count(WM_COMMAND, CBN_CLOSEUP), 1);
  combo.DestroyWindow();
}

TEST_F(ControlsTest, DropDownComboEditHandsTheListKeysToTheBox) {
  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | WS_VSCROLL, RECT{10, 10, 160, 150},
                           CWnd::FromHandle(parent_), 8));
  for (const char* s : {"50", "100", "200"}) combo.AddString(s);
  combo.SetFocus();
  // Focusing a CBS_DROPDOWN box puts the focus on its child edit, so GetFocus returns the edit,
  // not the box.
  HWND edit = GetFocus();
  ASSERT_NE(edit, combo.m_hWnd);  // the box's edit has the focus
  notices.clear();
  // Arrows pressed in the edit go to the box: each changes the selection and copies the item into
  // the edit, "50" at 0 and "100" at 1.
  driver_.PressKey(VK_DOWN);
  driver_.PressKey(VK_DOWN);
  EXPECT_EQ(combo.GetCurSel(), 1);
  EXPECT_EQ(Text(edit), "100");
  EXPECT_EQ(Count(WM_COMMAND, CBN_SELCHANGE), 2);
  driver_.PressKey(VK_UP);
  EXPECT_EQ(Text(edit), "50");
  // F4 drops the list, Down highlights index 1 and Return closes the list keeping it, with one
  // CBN_SELENDOK.
  driver_.PressKey(VK_F4);
  ASSERT_TRUE(combo.GetDroppedState());
  driver_.PressKey(VK_DOWN);
  driver_.PressKey(VK_RETURN);
  EXPECT_FALSE(combo.GetDroppedState());
  EXPECT_EQ(Text(edit), "100");
  EXPECT_EQ(Count(WM_COMMAND, CBN_SELENDOK), 1);
  // Typing still goes to the edit.
  driver_.PressKey(VK_END);
  driver_.TypeText("0");
  EXPECT_EQ(Text(edit), "1000");
  EXPECT_EQ(GetFocus(), edit);
  combo.DestroyWindow();
}

TEST_F(ControlsTest, ListBoxSelectionAndMultiSelect) {
  CListBox single, multi;
  // LBS_NOTIFY makes the boxes send LBN_SELCHANGE; LBS_EXTENDEDSEL lets the second box hold
  // several selected items.
  ASSERT_TRUE(single.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY | WS_BORDER, RECT{10, 10, 150, 120},
                            CWnd::FromHandle(parent_), 9));
  ASSERT_TRUE(multi.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY | LBS_EXTENDEDSEL | WS_BORDER, RECT{200, 10, 340, 120},
                           CWnd::FromHandle(parent_), 10));
  for (const char* s : {"a", "b", "c"}) {
    single.AddString(s);
    multi.AddString(s);
  }
  single.SetFocus();
  // The test expects two Down presses to end on index 1.
  driver_.PressKey(VK_DOWN);
  driver_.PressKey(VK_DOWN);
  EXPECT_EQ(single.GetCurSel(), 1);
  EXPECT_GE(Count(WM_COMMAND, LBN_SELCHANGE), 1);
  // Each SetSel adds to the selection, so items 0 and 2 are both selected.
  multi.SetSel(0);
  multi.SetSel(2);
  EXPECT_EQ(multi.GetSelCount(), 2);
  int items[4] = {};
  // The buffer has room for 4, but the return is the number of slots filled, 2, and the second
  // slot holds index 2.
  EXPECT_EQ(multi.GetSelItems(4, items), 2);
  EXPECT_EQ(items[1], 2);
  // Index 5 lies beyond the three items, so nothing is deleted and LB_ERR comes back.
  EXPECT_EQ(single.DeleteString(5), LB_ERR);
  single.DestroyWindow();
  multi.DestroyWindow();
}

TEST_F(ControlsTest, ScrollBarSendsTheScrollCodes) {
  HWND bar = Make(WC_SCROLLBAR, SBS_HORZ, 11, {10, 10, 210, 26});
  // Range 0 to 100, a page of 10 and a position of 50.
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 50, 0};
  SetScrollInfo(bar, SB_CTL, &si, TRUE);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 50);
  // SetScrollPos returns the previous position, 50, although the 500 asked for is out of range.
  EXPECT_EQ(SetScrollPos(bar, SB_CTL, 500, TRUE), 50);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 91);  // clamped to max - page + 1
  notices.clear();
  // The bar is 200 pixels wide: x = 3 lands on the left arrow and x = 197 on the right one; after
  // these two clicks the position is back at 91, so the thumb is near the right end and x = 40
  // hits the track left of it. Each click's release adds an SB_ENDSCROLL, three in all.
  driver_.Click(bar, POINT{3, 8});    // left arrow
  driver_.Click(bar, POINT{197, 8});  // right arrow
  driver_.Click(bar, POINT{40, 8});   // track left of the thumb
  EXPECT_EQ(Count(WM_HSCROLL, SB_LINELEFT), 1);
  EXPECT_EQ(Count(WM_HSCROLL, SB_LINERIGHT), 1);
  EXPECT_EQ(Count(WM_HSCROLL, SB_PAGELEFT), 1);
  EXPECT_EQ(Count(WM_HSCROLL, SB_ENDSCROLL), 3);
}

TEST_F(ControlsTest, ListViewReportRowsAndNotifications) {
  CListCtrl list;
  // Single selection, id 12; the second column is right-aligned.
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | WS_BORDER, RECT{10, 10, 300, 200},
                          CWnd::FromHandle(parent_), 12));
  list.InsertColumn(0, "CH", LVCFMT_LEFT, 80);
  list.InsertColumn(1, "値", LVCFMT_RIGHT, 80);
  for (int i = 0; i < 3; ++i) {
    char t[16];
    std::snprintf(t, sizeof t, "CH%d", i + 1);
    list.InsertItem(i, t);
    list.SetItemText(i, 1, "1.0");
    // Item data 100 + i, so item 1 carries 101.
    list.SetItemData(i, 100 + i);
  }
  EXPECT_EQ(list.GetItemCount(), 3);
  RECT r;
  ::SendMessage(list.m_hWnd, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
  notices.clear();
  // x = 20 lies in the first column; y is the middle of row 1's rectangle.
  driver_.Click(list.m_hWnd, POINT{20, (r.top + r.bottom) / 2});
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
  EXPECT_EQ(list.GetItemData(1), 101u);
  // The selection change may report more than one LVN_ITEMCHANGED; the click itself gives exactly
  // one NM_CLICK.
  EXPECT_GE(Count(WM_NOTIFY, LVN_ITEMCHANGED), 1);
  EXPECT_EQ(Count(WM_NOTIFY, NM_CLICK), 1);
  // Down moves the selection from row 1 to row 2, and with LVS_SINGLESEL row 1 is no longer
  // selected.
  driver_.PressKey(VK_DOWN);
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
  EXPECT_EQ(list.GetSelectedCount(), 1u);  // single selection
  EXPECT_EQ(std::string(list.GetItemText(2, 0)), "CH3");
  list.DestroyWindow();
}

TEST_F(ControlsTest, ProgressBarDrawsAtOnceAndTabControlAsksBeforeChanging) {
  HWND bar = Make(PROGRESS_CLASS, PBS_SMOOTH, 13, {10, 10, 210, 30});
  // Range 0 to 200, so position 100 fills the left half of the 200-pixel-wide bar.
  SendMessage(bar, PBM_SETRANGE32, 0, 200);
  SendMessage(bar, PBM_SETPOS, 100, 0);  // no message handled in between
  // The window is read at once with no message handled in between, so the fill must be drawn when
  // the position is set: x = 50 lies in the filled half, x = 150 in the empty one.
  auto picture = wv::win::WindowRaster(bar);
  EXPECT_EQ(picture->At(50, 10), 0x06B025u);
  EXPECT_NE(picture->At(150, 10), 0x06B025u);
  // PBM_DELTAPOS returns the old position, 100; 100 + 500 is clamped to the range's maximum, 200.
  EXPECT_EQ(SendMessage(bar, PBM_DELTAPOS, 500, 0), 100);
  EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), 200);

  CTabCtrl tab;
  ASSERT_TRUE(tab.Create(WS_CHILD | WS_VISIBLE, RECT{10, 50, 300, 150}, CWnd::FromHandle(parent_), 14));
  tab.InsertItem(0, "一");
  tab.InsertItem(1, "二");
  RECT ir;
  tab.GetItemRect(1, &ir);
  notices.clear();
  // Clicking the middle of the second tab's rectangle asks the parent first with TCN_SELCHANGING
  // and then reports TCN_SELCHANGE, once each.
  driver_.Click(tab.m_hWnd, POINT{(ir.left + ir.right) / 2, (ir.top + ir.bottom) / 2});
  EXPECT_EQ(tab.GetCurSel(), 1);
  EXPECT_EQ(Count(WM_NOTIFY, TCN_SELCHANGING), 1);
  EXPECT_EQ(Count(WM_NOTIFY, TCN_SELCHANGE), 1);
  tab.DestroyWindow();
}

TEST_F(ControlsTest, PopupMenuBuiltAtRunTime) {
  // Three entries: command 100, a separator, which counts as an item, and command 101 greyed.
  HMENU menu = CreatePopupMenu();
  AppendMenu(menu, MF_STRING, 100, "開く(&O)");
  AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenu(menu, MF_STRING | MF_GRAYED, 101, "削除(&D)");
  EXPECT_EQ(GetMenuItemCount(menu), 3);
  EXPECT_TRUE(GetMenuState(menu, 101, MF_BYCOMMAND) & MF_GRAYED);
  // The callback returns false while no popup menu window is open; once one is, it injects a press
  // and release of Down twice and of Return, and returns true.
  driver_.WhenIdle([] {
    if (!wv::win::OpenPopupMenuWindow()) return false;
    wv::win::InjectKey(VK_DOWN, true);
    wv::win::InjectKey(VK_DOWN, false);
    wv::win::InjectKey(VK_RETURN, true);
    wv::win::InjectKey(VK_RETURN, false);
    return true;
  });
  // TPM_RETURNCMD makes TrackPopupMenu run the menu until it closes and return the chosen command
  // instead of sending WM_COMMAND; the test expects the two Down presses to end on command 100
  // again.
  const BOOL chosen = TrackPopupMenu(menu, TPM_RETURNCMD, 50, 50, 0, parent_, nullptr);
  EXPECT_EQ(chosen, 100);  // the greyed item is skipped
  DestroyMenu(menu);
}

TEST_F(ControlsTest, DialogItemNumbers) {
  // The handle is not kept; the edit is reached by its id, 20, through the dialog-item calls.
  Make(WC_EDIT, 0, 20);
  // With the signed flag, -42 passed as a UINT is written as the text "-42".
  SetDlgItemInt(parent_, 20, static_cast<UINT>(-42), TRUE);
  BOOL ok = FALSE;
  EXPECT_EQ(static_cast<int>(GetDlgItemInt(parent_, 20, &ok, TRUE)), -42);
  EXPECT_TRUE(ok);
  // Read as unsigned, the minus sign makes the read fail.
  GetDlgItemInt(parent_, 20, &ok, FALSE);
  EXPECT_FALSE(ok);  // unsigned refuses the sign
  // The trailing letter after the digits makes the signed read fail.
  SetDlgItemText(parent_, 20, " 12x");
  GetDlgItemInt(parent_, 20, &ok, TRUE);
  EXPECT_FALSE(ok);
  // Eleven digits exceed the largest 32-bit int, 2147483647, so the read fails.
  SetDlgItemText(parent_, 20, "99999999999");
  GetDlgItemInt(parent_, 20, &ok, TRUE);
  EXPECT_FALSE(ok);  // too large
}

}  // namespace
