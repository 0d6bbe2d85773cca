#include "recorder/bars/main_menu.h"

#include "platform/afx/afxwin.h"

void EnableMainMenu(CWnd* view, int enable, int disableOnly) {
  CWnd* frame = view ? view->GetParentFrame() : nullptr;
  if (!frame) frame = AfxGetMainWnd();
  CMenu* bar = frame ? frame->GetMenu() : nullptr;
  if (!bar) return;
  const UINT state = enable ? MF_ENABLED : (disableOnly ? MF_DISABLED : MF_GRAYED);
  for (int position = 0; position < wv::bars::kJobMenuPositions; ++position)
    bar->EnableMenuItem(position, MF_BYPOSITION | state);
}

void ReenableMainMenu(CWnd* view) { EnableMainMenu(view, 1, 0); }
