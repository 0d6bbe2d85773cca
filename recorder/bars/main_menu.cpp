#include "recorder/bars/main_menu.h"

#include "platform/afx/afxwin.h"

void EnableMainMenu(CWnd* view, int enable, int disableOnly) {
  // The menu bar of the window the view sits in: the main frame.
  CWnd* frame = view ? view->GetTopLevelParent() : nullptr;
  if (!frame) frame = AfxGetMainWnd();
  CMenu* bar = frame ? frame->GetMenu() : nullptr;
  if (!bar) return;
  const UINT state = enable ? MF_ENABLED : (disableOnly ? MF_DISABLED : MF_GRAYED);
  for (int position = 0; position < wv::bars::kJobMenuPositions; ++position)
    bar->EnableMenuItem(position, MF_BYPOSITION | state);
}

void ReenableMainMenu(CWnd* view) { EnableMainMenu(view, 1, 0); }
