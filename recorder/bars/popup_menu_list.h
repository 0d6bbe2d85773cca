// The popup-menu list of a job bar: up to 50 items (an empty text is a separator) shown as a
// popup menu under one of the bar's buttons; item i carries the command id 33000 + i.
#pragma once

#include <array>
#include <memory>

#include "platform/afx/afxwin.h"
#include "platform/controls/commctrl.h"

namespace wv::bars {
inline constexpr int kPopupItemCount = 50;
inline constexpr UINT kPopupFirstCommand = 33000;
inline constexpr int kPopupMenuNumberMax = 12;
}  // namespace wv::bars

class CWvPopupMenuList {
 public:
  CWvPopupMenuList() { Init(); }
  void Init();
  void Release();
  void SetFirst(const CString& text);
  // Appends a separator and then the text, each only while there is room.
  void Add(const CString& text);
  CString GetItem(int index) const;
  void ShowUnderButton(int menuNumber, CWnd* button, CWnd* owner);
  // As ShowUnderButton; text items 1 to 4 are greyed unless their flag is set, the fifth always.
  void ShowUnderButtonGreyed(int menuNumber, CWnd* button, CWnd* owner, int flag1, int flag2, int flag3, int flag4);
  // As ShowUnderButton; text item i is greyed unless enabled[i] is set (i below `flagCount`).
  void ShowUnderButtonEnabled(int menuNumber, CWnd* button, CWnd* owner, const int* enabled, int flagCount);

  int pendingMenu = 0;
  int count = 0;
  std::unique_ptr<CMenu> openMenu;
  std::array<CString, wv::bars::kPopupItemCount> items;

 private:
  void Show(int menuNumber, CWnd* button, CWnd* owner, const int* greyFlags, int flagCount);
};

// Lays out a bar's twelve buttons in one row from `top` (buttons in bar order).
void LayoutButtonRow(const CRect& barRect, int top, CWnd* const buttons[12]);
// Moves a job bar into its slot of the graph engine's bar stack over the view, looks its twelve
// buttons up again by their ids and lays them out in one row.
// Moves a job bar to its stack slot under the earlier bars (the graph engine keeps the slots) and
// answers where it now stands.
CRect MoveBarToStackSlot(CWnd& bar, int stackSlot);
void PlaceButtonRowBar(CWnd& bar, int stackSlot, const int ids[12], CWnd* buttons[12]);
