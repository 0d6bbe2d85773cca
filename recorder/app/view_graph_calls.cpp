#include "recorder/app/view_graph_calls.h"

#include "recorder/app/graph_members.h"
#include "recorder/core/published.h"

void ViewGraphAttach(CWnd* view) {
  if (g_pGraphDraw && view) g_pGraphDraw->viewWindow = g_pGraphDraw->drawWindow = view->m_hWnd;
}
void ViewGraphClearCursorsOutsideWindow() {}
void ViewGraphDrawCursors(CDC*) {}
int ViewGraphCanScroll(std::int64_t) { return 0; }
void ViewGraphHandleEditMouseDown(CDC*, CPoint) {}
void ViewGraphBeginCursorDrag(CDC*, CPoint) {}
void ViewGraphHandleMouseUp(CDC*, CPoint) {}
void ViewGraphHandleEditMouseMove(CDC*, CPoint, UINT) {}
void ViewGraphDragCursor(CDC*, UINT, CPoint) {}
void ViewGraphAddEventMarkNow(CDC*, int) {}
void ViewGraphSetPlotDefaults() {}
