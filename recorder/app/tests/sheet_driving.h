// What a user does in a property sheet of the recorder: turn to a page by its tab, type over a
// field. Include only from tests.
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

}  // namespace wv::apptest
