// Every call of the view into the waveform graph engine, in one place. The cursor overlay and
// the mouse modes come with the line cursors; until then those calls do nothing.
#pragma once

#include <cstdint>

#include "platform/afx/afxwin.h"

void ViewGraphAttach(CWnd* view);
// The view's off-screen context, into which the live perspiration picture is drawn first.
void ViewGraphSetOffscreen(HDC dc);
void ViewGraphClearCursorsOutsideWindow();
void ViewGraphDrawCursors(CDC* dc);
// 1 when the graph accepts the display command (a scroll or a redraw), else 0.
int ViewGraphCanScroll(std::int64_t command);
void ViewGraphHandleEditMouseDown(CDC* dc, CPoint point);
void ViewGraphBeginCursorDrag(CDC* dc, CPoint point);
void ViewGraphHandleMouseUp(CDC* dc, CPoint point);
void ViewGraphHandleEditMouseMove(CDC* dc, CPoint point, UINT flags);
void ViewGraphHandleDoubleClick(CPoint point);
void ViewGraphDragCursor(CDC* dc, UINT flags, CPoint point);
void ViewGraphAddEventMarkNow(CDC* dc, int type);
// The plot context bound to the view and set to its defaults at start-up.
void ViewGraphSetPlotDefaults(CWnd* view);
// The graph engine's edit mouse mode (0 none).
int ViewGraphEditMouseMode();
