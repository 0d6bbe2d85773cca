/*
 * Holds up to kPopupItemCount texts and shows them as a popup menu under a button, with item i
 * sending command kPopupFirstCommand + i to the owner. Callers fill the list with SetFirst and
 * Add, then call one of the ShowUnderButton forms. Show presses the button, tracks the menu until
 * it closes, then destroys the menu and releases the button. The layout helpers move a bar into
 * the graph's stack and spread its twelve buttons across it.
 */
#include "recorder/bars/popup_menu_list.h"

#include <algorithm>

#include "recorder/core/published.h"
#include "recorder/display/wave_graph.h"

using wv::bars::kPopupItemCount;

void CWvPopupMenuList::Init() {
  for (CString& text : items) text.Empty();
  count = 0;
  openMenu.reset();
}

void CWvPopupMenuList::Release() {
  // Assigns fresh empty strings and leaves count unchanged.
  for (CString& text : items) text = CString();
}

void CWvPopupMenuList::SetFirst(const CString& text) {
  for (CString& item : items) item.Empty();
  items[0] = text;
  count = 1;
}

void CWvPopupMenuList::Add(const CString& text) {
  // A separator and its text take two slots. For example, with count at 49 only the separator fits
  // and the text is dropped.
  if (count < kPopupItemCount) items[count++].Empty();
  if (count < kPopupItemCount) items[count++] = text;
}

// Out-of-range indices read the nearest end: -3 gives item 0 and 60 gives item 49.
CString CWvPopupMenuList::GetItem(int index) const { return items[std::clamp(index, 0, kPopupItemCount - 1)]; }

void CWvPopupMenuList::ShowUnderButton(int menuNumber, CWnd* button, CWnd* owner) {
  Show(menuNumber, button, owner, nullptr, 0);
}

void CWvPopupMenuList::ShowUnderButtonEnabled(int menuNumber, CWnd* button, CWnd* owner, const int* enabled,
                                              int flagCount) {
  Show(menuNumber, button, owner, enabled, flagCount);
}

void CWvPopupMenuList::ShowUnderButtonGreyed(int menuNumber, CWnd* button, CWnd* owner, int flag1, int flag2, int flag3,
                                             int flag4) {
  // The fifth flag is 0, so a fifth text item is always greyed. Text items from the sixth on have
  // no flag and stay enabled.
  const int flags[5] = {flag1, flag2, flag3, flag4, 0};
  Show(menuNumber, button, owner, flags, 5);
}

void CWvPopupMenuList::Show(int menuNumber, CWnd* button, CWnd* owner, const int* greyFlags, int flagCount) {
  // Nothing is shown while a menu is open, when the list is empty or when a window is missing.
  if (openMenu || count == 0 || !button || !owner) return;
  button->SendMessage(BM_SETSTATE, 1, 0);
  pendingMenu = std::clamp(menuNumber, 0, wv::bars::kPopupMenuNumberMax);
  CRect rect;
  button->GetWindowRect(&rect);
  openMenu = std::make_unique<CMenu>();
  openMenu->CreatePopupMenu();
  int textIndex = 0;
  for (int i = 0; i < count; ++i) {
    const UINT id = wv::bars::kPopupFirstCommand + static_cast<UINT>(i);
    if (items[i].IsEmpty()) {
      openMenu->AppendMenu(MF_SEPARATOR, 0, static_cast<LPCSTR>(nullptr));
      continue;
    }
    UINT flags = MF_STRING;
    // Flags count text items only and skip separators. In the sequence text, separator, text, the
    // second text uses greyFlags[1].
    if (greyFlags && textIndex < flagCount && !greyFlags[textIndex]) flags |= MF_GRAYED;
    ++textIndex;
    openMenu->AppendMenu(flags, id, items[i]);
  }
  // TrackPopupMenu returns only after the menu closes, so the menu is destroyed and the button
  // released after any choice.
  openMenu->TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, rect.left, rect.bottom, owner);
  openMenu->DestroyMenu();
  openMenu.reset();
  button->SendMessage(BM_SETSTATE, 0, 0);
}

void LayoutButtonRow(const CRect& barRect, int top, CWnd* const buttons[12]) {
  // Leaves 19 pixels of margin plus one pixel between buttons. For example, a 259-pixel bar gives
  // (259 - 19) / 12 = 20 pixels per button, starting at x 4.
  const int width = (barRect.right - barRect.left - 19) / 12;
  int height = 27;
  if (buttons[0]) {
    CRect client;
    buttons[0]->GetClientRect(&client);
    height = std::max(27, static_cast<int>(client.Height()));
  }
  const int y = std::max(top, 0);
  for (int i = 0; i < 12; ++i)
    if (buttons[i]) buttons[i]->MoveWindow(4 + i * (width + 1), y, width, height, TRUE);
}

CRect MoveBarToStackSlot(CWnd& bar, int stackSlot) {
  CRect own;
  bar.GetWindowRect(&own);
  // Dereferences g_pWaveGraph without a check; PlaceButtonRowBar checks it before calling.
  const CRect place(g_pWaveGraph->StackBarRect(stackSlot, own, 2));
  bar.MoveWindow(&place, TRUE);
  return place;
}

void PlaceButtonRowBar(CWnd& bar, int stackSlot, const int ids[12], CWnd* buttons[12]) {
  if (!g_pWaveGraph) return;
  MoveBarToStackSlot(bar, stackSlot);
  // Buttons are looked up again on every placement. A missing id leaves null, which
  // LayoutButtonRow skips.
  for (int i = 0; i < 12; ++i) buttons[i] = bar.GetDlgItem(ids[i]);
  CRect client;
  bar.GetClientRect(&client);
  LayoutButtonRow(client, 0, buttons);
}
