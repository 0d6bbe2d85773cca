#include "recorder/app/view_graph_calls.h"

#include "recorder/app/graph_members.h"
#include "recorder/core/published.h"

// Binding, scrolling and marks are the graph engine's; the cursor overlay and the mouse modes
// come with the cursors and answer nothing until then.
void ViewGraphAttach(CWnd* view) {
  if (g_pWaveGraph && view) g_pWaveGraph->AttachView(view->m_hWnd, g_pGraphDraw);
}
void ViewGraphSetPlotDefaults(CWnd* view) {
  if (!g_pGraphDraw) return;
  if (view) g_pGraphDraw->Bind(view->m_hWnd);
  g_pGraphDraw->SetDefaults();
}
int ViewGraphCanScroll(std::int64_t command) {
  return g_pWaveGraph ? g_pWaveGraph->CanScroll(static_cast<int>(command)) : 0;
}
void ViewGraphAddEventMarkNow(CDC* dc, int type) {
  if (g_pWaveGraph && dc) g_pWaveGraph->AddEventMarkNow(dc->m_hDC, type);
}
int ViewGraphEditMouseMode() { return g_pWaveGraph ? g_pWaveGraph->kept.editMouseMode : 0; }
void ViewGraphClearCursorsOutsideWindow() {}
void ViewGraphDrawCursors(CDC*) {}
void ViewGraphHandleEditMouseDown(CDC*, CPoint) {}
void ViewGraphBeginCursorDrag(CDC*, CPoint) {}
void ViewGraphHandleMouseUp(CDC*, CPoint) {}
void ViewGraphHandleEditMouseMove(CDC*, CPoint, UINT) {}
void ViewGraphDragCursor(CDC*, UINT, CPoint) {}
