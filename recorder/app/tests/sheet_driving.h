// What a user does in a property sheet or bar of the recorder: turn to a page by its tab, type over
// a field, open a combo box's list and point at its items. Include only from tests.
#pragma once

#include <string>

#include "platform/controls/commctrl.h"
#include "platform/dialog/afx_propsheet.h"
#include "platform/testing/ui_driver.h"

namespace wv::apptest {

// Clicks the tab of the sheet's page `index`.
inline void ClickSheetTab(wv::uitest::UiDriver& driver, HWND sheet, int index) {
  HWND tab = ::GetDlgItem(sheet, AFX_IDC_TAB_CONTROL);
  RECT r{};
  ::SendMessage(tab, TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
  driver.Click(tab, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  driver.PumpUntilIdle();
}

// Clicks into a field, selects its text and types over it.
inline void TypeOverField(wv::uitest::UiDriver& driver, HWND field, const std::string& text) {
  driver.ClickControl(field);
  driver.PressKey(VK_END);
  driver.PressKey(VK_HOME, wv::uitest::kShift);
  driver.PressKey(VK_DELETE);
  driver.TypeText(text);
}

// Presses and releases the drop button at the right of a combo box or date picker: the list or
// the calendar drops, or closes when it was open.
inline void ClickDropButton(wv::uitest::UiDriver& driver, HWND control) {
  RECT box{};
  ::GetClientRect(control, &box);
  const POINT button{box.right - 8, box.bottom / 2};
  driver.ButtonDown(control, button);
  driver.ButtonUp(control, button);
}

// Opens a combo box's list with its drop button; the open list.
inline HWND DropComboList(wv::uitest::UiDriver& driver, HWND combo) {
  ClickDropButton(driver, combo);
  return wv::uitest::UiDriver::FindByClass(WC_COMBOLBOX);
}

// The middle of the combo's item with this text in its open list, in the list's client coordinates.
inline POINT DroppedItemPoint(HWND combo, HWND list, const char* text) {
  const auto index = static_cast<int>(
      ::SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text)));
  const auto top = static_cast<int>(::SendMessage(list, LB_GETTOPINDEX, 0, 0));
  const auto height = static_cast<int>(::SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
  return POINT{20, (index - top) * height + height / 2};
}

// The combo's item the open list highlights.
inline int HighlightedItem(HWND list) { return static_cast<int>(::SendMessage(list, LB_GETCURSEL, 0, 0)); }

}  // namespace wv::apptest
