/*
 * Hands a window its icon at both sizes and, while minimised, paints it centred in the client
 * area.
 */
#include "platform/afx/dialog_icon.h"

namespace wv::afx {

void SetWindowIcons(CWnd& wnd, HICON icon) {
  wnd.SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  wnd.SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

bool PaintMinimizedIcon(CWnd& wnd, HICON icon) {
  if (!wnd.IsIconic()) return false;
  CPaintDC dc(&wnd);
  RECT client{};
  wnd.GetClientRect(&client);
  // The +1 rounds odd leftovers up: client 33 wide, icon 32 gives x = (33-32+1)/2 = 1.
  const int x = (client.right - client.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
  const int y = (client.bottom - client.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
  dc.DrawIcon(x, y, icon);
  return true;
}

}  // namespace wv::afx
