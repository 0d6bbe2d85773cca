/*
 * Implements the dialog item calls over window lookups. Each per-item call finds its control with
 * GetDlgItem and returns 0 or FALSE when there is none; the number calls convert through decimal
 * text. The group and tab walks first flatten the dialog with Collect, which replaces visible,
 * enabled WS_EX_CONTROLPARENT children with their own children. They then step cyclically through
 * that list from the given control.
 */
#include "platform/controls/dialog_items.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/controls/commctrl.h"

namespace {

DWORD Style(HWND h) { return static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)); }
bool Usable(HWND h) { return IsWindowVisible(h) && IsWindowEnabled(h); }

// The dialog's controls in template (z) order, descending into control parents.
void Collect(HWND parent, std::vector<HWND>& out) {
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    // A control parent is not itself an item: its children take its place, and a hidden or
    // disabled one contributes nothing.
    if (GetWindowLong(c, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) {
      if (IsWindowVisible(c) && IsWindowEnabled(c)) Collect(c, out);
    } else {
      out.push_back(c);
    }
  }
}

}  // namespace

BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SetWindowText(item, text) : FALSE;
}

UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) {
    // Even with no such item, the buffer comes back as an empty string when it has room.
    if (buffer && size > 0) buffer[0] = '\0';
    return 0;
  }
  return static_cast<UINT>(GetWindowText(item, buffer, size));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  char text[16];
  // Signed values print as int, so 0xFFFFFFFF shows as -1.
  if (isSigned)
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  else
    std::snprintf(text, sizeof text, "%u", value);
  return SetDlgItemText(dialog, id, text);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  if (translated) *translated = FALSE;
  char text[64] = {};
  HWND item = GetDlgItem(dialog, id);
  if (!item) return 0;
  GetWindowText(item, text, sizeof text);
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  // A minus sign is taken only when isSigned, so "-5" read unsigned fails as a non-digit; a plus
  // sign is accepted either way.
  if (*p == '-' && isSigned) {
    negative = true;
    ++p;
  } else if (*p == '+') {
    ++p;
  }
  if (*p < '0' || *p > '9') return 0;
  unsigned long long v = 0;
  while (*p >= '0' && *p <= '9') {
    v = v * 10 + static_cast<unsigned>(*p - '0');
    // Any digit run past 4294967295 fails here, before the 64-bit value could grow further.
    if (v > 0xFFFFFFFFull) return 0;
    ++p;
  }
  while (*p == ' ' || *p == '\t') ++p;
  if (*p) return 0;
  // The signed range is up to 2147483647, or 2147483648 after a minus.
  if (isSigned && (negative ? v > 0x80000000ull : v > 0x7FFFFFFFull)) return 0;
  if (translated) *translated = TRUE;
  // Negation happens in 64 bits before truncation, so "-5" returns 0xFFFFFFFB and "-2147483648"
  // returns 0x80000000.
  return negative ? static_cast<UINT>(-static_cast<long long>(v)) : static_cast<UINT>(v);
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SendMessage(item, msg, wParam, lParam) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) return FALSE;
  SendMessage(item, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  return item ? static_cast<UINT>(SendMessage(item, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
  for (int id = first; id <= last; ++id) {
    // Ids with no control are skipped.
    if (HWND item = GetDlgItem(dialog, id))
      SendMessage(item, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return TRUE;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> all;
  Collect(dialog, all);
  if (all.empty()) return nullptr;
  int at = -1;
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i] == control) at = static_cast<int>(i);
  // A control that is not in the flattened list, for one inside a hidden control parent, has no
  // group.
  if (at < 0) return nullptr;
  // The group runs from the last WS_GROUP item at or before `at` to the next WS_GROUP item.
  int start = at;
  while (start > 0 && !(Style(all[start]) & WS_GROUP)) --start;
  int end = at + 1;
  while (end < static_cast<int>(all.size()) && !(Style(all[end]) & WS_GROUP)) ++end;
  // Walks the n members cyclically from at: step k goes k forward, or n-k, which is k back, when
  // previous. With start 3, n 4, at 5 and previous, step 1 gives 3 + (2+3) % 4 = 4.
  const int n = end - start;
  for (int step = 1; step < n; ++step) {
    const int i = start + ((at - start) + (previous ? n - step : step)) % n;
    // Labels and frames mark groups but never take the focus.
    if (Usable(all[i]) && !(SendMessage(all[i], WM_GETDLGCODE, 0, 0) & DLGC_STATIC)) return all[i];
  }
  // When no other member can take the focus, the control itself comes back.
  return control;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> all;
  Collect(dialog, all);
  const int n = static_cast<int>(all.size());
  if (n == 0) return nullptr;
  // An unknown or null control starts the walk from the other end, so the first step lands on the
  // first item, or the last when previous.
  int at = previous ? 0 : n - 1;  // without a current control: the first (or last) one
  for (int i = 0; i < n; ++i)
    if (all[i] == control) at = i;
  // The step runs up to n, so the control itself is tested last and comes back if it is the only
  // usable tab stop.
  for (int step = 1; step <= n; ++step) {
    const int i = (at + (previous ? n - step : step)) % n;
    if ((Style(all[i]) & WS_TABSTOP) && Usable(all[i])) return all[i];
  }
  return control;
}
