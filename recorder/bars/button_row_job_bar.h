// The common part of the job bars that are one row of twelve buttons at the top of the view
// (ECG, filter-design and frequency jobs): the buttons looked up by their ids, the bar placed in
// its stack slot when shown or asked to, and the dispatch of a button click (by its index in the
// row) and of a chosen popup item to the job's own handlers.
#pragma once

#include "platform/dialog/afx_dialog.h"
#include "recorder/bars/popup_menu_list.h"

namespace wv::bars {
// The twelve buttons' ids in bar order (1119 is not a button).
inline constexpr int kJobBarButtonIds[12] = {1113, 1114, 1115, 1116, 1117, 1118, 1120, 1121, 1122, 1123, 1124, 1125};
}  // namespace wv::bars

class CWvButtonRowJobBar : public CDialog {
 public:
  CWvButtonRowJobBar(UINT templateId, CWnd* parent);
  ~CWvButtonRowJobBar() override;

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // Tab and Return take the dialog's way, the arrow keys go to `OnArrowKey`, other keys are dropped.
  BOOL PreTranslateMessage(MSG* msg) override;
  // Moves the bar into its stack slot and lays its buttons out in one row.
  virtual void PlaceBar();
  // Looks the twelve buttons up again by their ids.
  void CacheButtons();
  // Gives the twelve buttons these texts, then these enable states.
  void SetButtonTexts(const char* const texts[12], const bool enabled[12]);
  // Applies one of the job's enable tables to the twelve buttons.
  void EnableButtons(const bool table[12]);
  // The job's button texts and enable states, set each time the bar is shown.
  virtual void SetButtonCaptions() = 0;
  // Text item `n` (0 the first) of popup `menuNumber` chosen; the popup is closed and forgotten.
  virtual void OnPopupItem(int menuNumber, int n) = 0;

  CWvPopupMenuList popup;
  int stackSlot = 0;
  CWnd* buttons[12] = {};

 protected:
  // Button `index` of the row clicked.
  virtual void RunButton(int index) = 0;
  // Empties the graph's bar rectangles before the bar is placed on show.
  virtual void ClearGraphBarRects();
  // VK_LEFT or VK_RIGHT pressed on the bar (the bar takes every key but Tab and Return).
  virtual void OnArrowKey(WPARAM) {}
  // After the bar was shown, placed and given its captions.
  virtual void OnBarShown() {}

  void OnShowWindow(BOOL show, UINT status);
  LRESULT OnPlaceBar(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()
};
