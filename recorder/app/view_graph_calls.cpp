/*
 * Forwards the view's calls to the waveform graph engine. Each function checks that the published
 * engine pointer (g_pWaveGraph, or g_pGraphDraw for the plot defaults) and any window or device
 * context it is given exist. It then passes the raw HWND or HDC of the MFC object to the engine.
 * When the engine is absent, the calls do nothing and the two queries return 0 or wv::kSubNone.
 */
#include "recorder/app/view_graph_calls.h"

#include "recorder/app/graph_members.h"
#include "recorder/core/published.h"

// Binding, scrolling, marks, the cursor overlay and the mouse modes are the graph engine's.
void ViewGraphAttach(CWnd* view) {
  if (g_pWaveGraph && view) g_pWaveGraph->AttachView(view->m_hWnd, g_pGraphDraw);
}
void ViewGraphSetOffscreen(HDC dc) {
  if (g_pWaveGraph) g_pWaveGraph->SetOffscreenDC(dc);
}
void ViewGraphSetPlotDefaults(CWnd* view) {
  if (!g_pGraphDraw) return;
  if (view) g_pGraphDraw->Bind(view->m_hWnd);
  g_pGraphDraw->SetDefaults();
}
// The 64-bit command is narrowed to int before it reaches the engine. Without an engine, every
// command counts as not accepted (0).
int ViewGraphCanScroll(std::int64_t command) {
  return g_pWaveGraph ? g_pWaveGraph->CanScroll(static_cast<int>(command)) : 0;
}
void ViewGraphAddEventMarkNow(CDC* dc, int type) {
  if (g_pWaveGraph && dc) g_pWaveGraph->AddEventMarkNow(dc->m_hDC, type);
}
int ViewGraphEditMouseMode() { return g_pWaveGraph ? g_pWaveGraph->kept.editMouseMode : wv::kSubNone; }
void ViewGraphClearCursorsOutsideWindow() {
  if (g_pWaveGraph) g_pWaveGraph->ClearCursorsOutsideWindow();
}
void ViewGraphDrawCursors(CDC* dc) {
  if (g_pWaveGraph && dc) g_pWaveGraph->DrawCursors(dc->m_hDC);
}
void ViewGraphHandleEditMouseDown(CDC* dc, CPoint point) {
  if (g_pWaveGraph && dc) g_pWaveGraph->HandleEditMouseDown(dc->m_hDC, point);
}
void ViewGraphBeginCursorDrag(CDC* dc, CPoint point) {
  if (g_pWaveGraph && dc) g_pWaveGraph->BeginCursorDrag(dc->m_hDC, point);
}
void ViewGraphHandleMouseUp(CDC* dc, CPoint point) {
  if (g_pWaveGraph && dc) g_pWaveGraph->HandleMouseUp(dc->m_hDC, point);
}
void ViewGraphHandleEditMouseMove(CDC* dc, CPoint point, UINT keys) {
  if (g_pWaveGraph && dc) g_pWaveGraph->HandleEditMouseMove(dc->m_hDC, point, keys);
}
void ViewGraphDragCursor(CDC* dc, UINT keys, CPoint point) {
  // Only point.x reaches the engine, so the vertical position of the drag is dropped.
  if (g_pWaveGraph && dc) g_pWaveGraph->DragCursor(dc->m_hDC, keys, point.x);
}
void ViewGraphHandleDoubleClick(CPoint point) {
  if (g_pWaveGraph) g_pWaveGraph->HandleDoubleClick(point);
}
