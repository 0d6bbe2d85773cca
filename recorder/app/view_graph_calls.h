// Every call of the view into the waveform graph engine, in one place. The graph engine's own
// part gives these their work; until then each does what the screen needs without a graph:
// nothing is drawn over the picture and no display command is accepted.
#pragma once

#include <cstdint>

#include "platform/afx/afxwin.h"

void ViewGraphAttach(CWnd* view);
void ViewGraphClearCursorsOutsideWindow();
void ViewGraphDrawCursors(CDC* dc);
// 1 when the graph accepts the display command (a scroll or a redraw), else 0.
int ViewGraphCanScroll(std::int64_t command);
void ViewGraphHandleEditMouseDown(CDC* dc, CPoint point);
void ViewGraphBeginCursorDrag(CDC* dc, CPoint point);
void ViewGraphHandleMouseUp(CDC* dc, CPoint point);
void ViewGraphHandleEditMouseMove(CDC* dc, CPoint point, UINT flags);
void ViewGraphDragCursor(CDC* dc, UINT flags, CPoint point);
void ViewGraphAddEventMarkNow(CDC* dc, int type);
// The plot context's defaults at start-up.
void ViewGraphSetPlotDefaults();
