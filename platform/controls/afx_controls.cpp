/*
 * Out-of-line members of the control wrappers: creating a control window and binding it to its
 * CWnd, reading list and combo item text into a CString, and filling the LVCOLUMN, LVITEM and
 * TCITEM structures that the list view and tab messages take. Each method packs its arguments into
 * the message's parameters and sends the message to the wrapped window. The CString readers ask
 * for the text length first so the buffer always fits. Failure is reported through each message's
 * own return value, except in the item-text and item-data readers, which return whatever is in
 * their zeroed buffer or structure.
 */
#include "platform/controls/afx_controls.h"

#include <vector>

BOOL AfxCreateControl(CWnd* self, LPCSTR className, LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                      DWORD exStyle) {
  // Registers the common control classes before the window is created, so list views, spin buttons
  // and the like exist by class name even if nothing else has registered them.
  InitCommonControls();
  // Width and height come from the rectangle's edges (left 10, right 110 gives 100), and the
  // control id travels in the HMENU slot, as child windows take it.
  HWND hwnd = ::CreateWindowEx(exStyle, className, text, style, rect.left, rect.top, rect.right - rect.left,
                               rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                               reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
  // On failure `self` is left unbound, with no font sent and nothing subclassed.
  if (!hwnd) return FALSE;
  // The new control takes its parent's font without a repaint, so it matches the dialog's text; a
  // control with no parent keeps its class default.
  if (parent) ::SendMessage(hwnd, WM_SETFONT, ::SendMessage(parent->m_hWnd, WM_GETFONT, 0, 0), FALSE);
  return self->SubclassWindow(hwnd);
}

// Asks for the item's length first and sizes the buffer one larger for the terminator. A negative
// length, as for an index out of range, empties `text` instead of reading.
void CListBox::GetText(int index, CString& text) const {
  const int n = GetTextLen(index);
  if (n < 0) {
    text.Empty();
    return;
  }
  std::vector<char> buffer(static_cast<size_t>(n) + 1);
  GetText(index, buffer.data());
  text = buffer.data();
}

// Sizes the buffer from CB_GETLBTEXTLEN plus one for the terminator, as the list box version does.
// A negative length leaves `text` empty.
void CComboBox::GetLBText(int index, CString& text) const {
  const int n = GetLBTextLen(index);
  if (n < 0) {
    text.Empty();
    return;
  }
  std::vector<char> buffer(static_cast<size_t>(n) + 1);
  GetLBText(index, buffer.data());
  text = buffer.data();
}

// Text and alignment are always set; a width or subitem of -1 (the defaults) leaves that mask bit
// clear, so the control chooses the value itself.
int CListCtrl::InsertColumn(int index, LPCSTR heading, int format, int width, int subItem) {
  LVCOLUMN c{};
  c.mask = LVCF_TEXT | LVCF_FMT;
  c.pszText = const_cast<LPSTR>(heading);
  c.fmt = format;
  if (width >= 0) {
    c.mask |= LVCF_WIDTH;
    c.cx = width;
  }
  if (subItem >= 0) {
    c.mask |= LVCF_SUBITEM;
    c.iSubItem = subItem;
  }
  return static_cast<int>(SendMessage(LVM_INSERTCOLUMN, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&c)));
}

// Only the text is set; `index` is the position asked for, and the message returns the position
// actually used.
int CListCtrl::InsertItem(int index, LPCSTR text) {
  LVITEM item{};
  item.mask = LVIF_TEXT;
  item.iItem = index;
  item.pszText = const_cast<LPSTR>(text);
  return InsertItem(&item);
}

// Only the subitem and text are filled: the item index goes in wParam, and the message needs no
// mask.
BOOL CListCtrl::SetItemText(int item, int subItem, LPCSTR text) {
  LVITEM it{};
  it.iSubItem = subItem;
  it.pszText = const_cast<LPSTR>(text);
  return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it)));
}

CString CListCtrl::GetItemText(int item, int subItem) const {
  // Text longer than the 1023 characters the buffer holds is cut short by cchTextMax; the buffer
  // starts zeroed, so a failed read returns an empty string.
  char buffer[1024] = {};
  LVITEM it{};
  it.iSubItem = subItem;
  it.pszText = buffer;
  it.cchTextMax = sizeof buffer;
  SendMessage(LVM_GETITEMTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it));
  return CString(buffer);
}

// Goes through LVM_SETITEM with only LVIF_PARAM in the mask, so the item's text and state are not
// touched.
BOOL CListCtrl::SetItemData(int item, DWORD_PTR data) {
  LVITEM it{};
  it.mask = LVIF_PARAM;
  it.iItem = item;
  it.lParam = static_cast<LPARAM>(data);
  return static_cast<BOOL>(SendMessage(LVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it)));
}

DWORD_PTR CListCtrl::GetItemData(int item) const {
  // The structure starts zeroed, so a failed read returns 0, which is the same as stored data of
  // 0.
  LVITEM it{};
  it.mask = LVIF_PARAM;
  it.iItem = item;
  SendMessage(LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it));
  return static_cast<DWORD_PTR>(it.lParam);
}

// The item index goes in wParam; only the bits in `mask` change, each taking its value from
// `state`.
BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
  LVITEM it{};
  it.state = state;
  it.stateMask = mask;
  return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it)));
}

// Only the tab's text is set; the return is the new tab's index.
LONG CTabCtrl::InsertItem(int index, LPCSTR text) {
  TCITEM item{};
  item.mask = TCIF_TEXT;
  item.pszText = const_cast<LPSTR>(text);
  return static_cast<LONG>(SendMessage(TCM_INSERTITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}
