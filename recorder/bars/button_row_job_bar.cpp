/*
 * Sends a click in the twelve-button row to RunButton, using the button's index in
 * kJobBarButtonIds, and sends a chosen popup command to OnPopupItem. Other commands go to CDialog.
 * Showing the bar clears the graph's bar rectangles, places the bar in its stack slot, sets the
 * captions and calls OnBarShown, in that order. The popup list is initialised in the constructor
 * and released in the destructor.
 */
#include "recorder/bars/button_row_job_bar.h"

#include "recorder/bars/job_bar_func.h"
#include "recorder/core/published.h"
#include "recorder/display/wave_graph.h"

BEGIN_MESSAGE_MAP(CWvButtonRowJobBar, CDialog)
ON_WM_SHOWWINDOW()
ON_MESSAGE(wv::bars::kMsgPlaceBar, &CWvButtonRowJobBar::OnPlaceBar)
END_MESSAGE_MAP()

CWvButtonRowJobBar::CWvButtonRowJobBar(UINT templateId, CWnd* parent) : CDialog(templateId, parent) { popup.Init(); }

CWvButtonRowJobBar::~CWvButtonRowJobBar() { popup.Release(); }

void CWvButtonRowJobBar::CacheButtons() {
  // An id with no control leaves a null pointer, and every loop that uses the buttons skips it.
  for (int i = 0; i < 12; ++i) buttons[i] = GetDlgItem(wv::bars::kJobBarButtonIds[i]);
}

void CWvButtonRowJobBar::SetButtonTexts(const char* const texts[12], const bool enabled[12]) {
  CacheButtons();
  for (int i = 0; i < 12; ++i)
    if (buttons[i]) buttons[i]->SetWindowText(texts[i]);
  EnableButtons(enabled);
}

void CWvButtonRowJobBar::EnableButtons(const bool table[12]) {
  CacheButtons();
  for (int i = 0; i < 12; ++i)
    if (buttons[i]) buttons[i]->EnableWindow(table[i] ? TRUE : FALSE);
}

void CWvButtonRowJobBar::PlaceBar() { PlaceButtonRowBar(*this, stackSlot, wv::bars::kJobBarButtonIds, buttons); }

LRESULT CWvButtonRowJobBar::OnPlaceBar(WPARAM, LPARAM) {
  PlaceBar();
  return 0;
}

void CWvButtonRowJobBar::ClearGraphBarRects() {
  if (g_pWaveGraph)
    for (int i = 0; i < wv::graph::kBarCount; ++i) g_pWaveGraph->ClearBarRect(i);
}

void CWvButtonRowJobBar::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  if (show) {
    ClearGraphBarRects();
    PlaceBar();
    SetButtonCaptions();
    OnBarShown();
  }
  SetFocus();
}

BOOL CWvButtonRowJobBar::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  for (int i = 0; i < 12; ++i) {
    if (static_cast<int>(id) == wv::bars::kJobBarButtonIds[i] && HIWORD(wParam) == BN_CLICKED) {
      RunButton(i);
      return TRUE;
    }
  }
  // A notification code of 0 with an id at or above kPopupFirstCommand is a popup item. The menu
  // number is read and the popup is forgotten before the handler runs, so any popup the handler
  // opens stays pending. For example, kPopupFirstCommand + 4 is text item 2, while + 3 is a
  // separator and is swallowed.
  if (HIWORD(wParam) == 0 && id >= wv::bars::kPopupFirstCommand) {
    const int menu = popup.pendingMenu;
    popup.pendingMenu = 0;  // no popup open
    popup.count = 0;
    // The popup's text items stand at the even offsets, its blank separators between them.
    const int item = static_cast<int>(id - wv::bars::kPopupFirstCommand);
    if (item % 2 == 0) OnPopupItem(menu, item / 2);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

BOOL CWvButtonRowJobBar::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN) {
    switch (msg->wParam) {
      case VK_TAB:
      case VK_RETURN: return CDialog::PreTranslateMessage(msg);
      case VK_LEFT:
      case VK_RIGHT: OnArrowKey(msg->wParam); return TRUE;
      // Every other key stops here and never reaches the dialog or its buttons.
      default: return TRUE;
    }
  }
  return CDialog::PreTranslateMessage(msg);
}
