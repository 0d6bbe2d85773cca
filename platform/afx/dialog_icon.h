// The icon of a dialog program's window: handed to the window (WM_SETICON), drawn centred in
// the client area while the window is minimised, and given as the drag icon
// (WM_QUERYDRAGICON).
#pragma once

#include "platform/afx/afxwin.h"

constexpr WPARAM ICON_SMALL = 0;
constexpr WPARAM ICON_BIG = 1;
constexpr UINT WM_QUERYDRAGICON = 0x0037;

namespace wv::afx {

// Both sizes of the window's icon.
void SetWindowIcons(CWnd& wnd, HICON icon);
// For OnPaint: true when the window is minimised and its icon was drawn (then nothing else is
// to be painted).
bool PaintMinimizedIcon(CWnd& wnd, HICON icon);

}  // namespace wv::afx
