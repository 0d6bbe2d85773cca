// The view's paint chain through its off-screen context, the immediate redraw of the bars,
// the mouse handlers that feed the graph engine, and the re-layout of the bars.
#include "recorder/app/sigmont_doc.h"
#include "recorder/app/sigmont_view.h"
#include "recorder/app/view_graph_calls.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/published.h"

namespace job = wv::job;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// Idle pair after a paint: a redraw of the same picture.
void SetIdleCode(CWvJobState& js) {
  // After each paint, the recording, wave and ECG kinds fall back to kRedraw, and the frequency
  // and filter kinds fall back to kRedrawAnalysis, both with kIdleSubCode. kJobNone and unknown
  // kinds keep their pair.
  switch (js.jobKind) {
    case wv::kJobAnalogRecording:
    case wv::kJobSerialPerspiration:
    case wv::kJobBoardPerspiration:
    case wv::kJobWaveDisplay:
    case wv::kJobEcgEditing:
      js.jobCode = job::kRedraw;
      js.jobSubCode = job::kIdleSubCode;
      break;
    case wv::kJobFrequencyDisplay:
    case wv::kJobFilterDesign:
      js.jobCode = job::kRedrawAnalysis;
      js.jobSubCode = job::kIdleSubCode;
      break;
    default: break;
  }
}

// Both flags count as off while g_pLineCursors is not published.
bool MouseInputOn() { return g_pLineCursors && g_pLineCursors->mouseInputOn == 1; }
bool CursorsOn() { return g_pLineCursors && g_pLineCursors->cursorsOn == 1; }
int EditMouseMode() { return ViewGraphEditMouseMode(); }

}  // namespace

// The job picture is painted first, and the cursor overlay is drawn on top of it.
void CSigmontProView::OnDraw(CDC* dc) {
  PaintJob(dc);
  ViewGraphClearCursorsOutsideWindow();
  ViewGraphDrawCursors(dc);
}

void CSigmontProView::PaintJob(CDC* dc) {
  CRect clip;
  // With a failed or empty clip box nothing is drawn, and SetIdleCode is skipped, so the pending
  // job code waits for the next paint.
  if (!dc || dc->GetClipBox(&clip) == ERROR || clip.IsRectEmpty()) return;
  DrawOffscreen(dc, clip);
  if (g_pJobState) SetIdleCode(*g_pJobState);
}

int CSigmontProView::DrawOffscreen(CDC* dc, const CRect& rect) {
  // Without an off-screen context, DrawJob draws straight onto dc with code 0 and sub 0.
  if (!memDC_.m_hDC) return DrawJob(this, dc, 0, 0);
  memDC_.FollowClientSize(this);
  const std::int64_t code = g_pJobState ? g_pJobState->jobCode : 0;
  const std::int64_t sub = g_pJobState ? g_pJobState->jobSubCode : job::kNoSubCode;
  if (memDC_.clearFlag == 1) {
    CRect client;
    GetClientRect(&client);
    memDC_.FillSolidRect(&client, kWhite);
    memDC_.clearFlag = 0;
  }
  // The whole job is drawn into the off-screen context, and only the clip box is copied to the
  // screen. For example, a clip of (10,20)-(110,70) copies a 100 by 50 block from the same
  // position.
  const int result = DrawJob(this, &memDC_, code, sub);
  dc->BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), &memDC_, rect.left, rect.top, SRCCOPY);
  return result;
}

int CSigmontProView::DrawJob(CSigmontProView* view, CDC* dc, std::int64_t code, std::int64_t sub) {
  if (!g_pJobState || !g_pJobBar) return 1;
  switch (g_pJobState->jobKind) {
    case wv::kJobAnalogRecording: g_pJobBar->DispatchMeasureJob(code, sub, view, dc); break;
    case wv::kJobSerialPerspiration:
    case wv::kJobBoardPerspiration: g_pJobBar->DispatchVKMMeasureJob(code, view, dc); break;
    case wv::kJobWaveDisplay: g_pJobBar->DispatchWaveJob(code, sub, view, dc); break;
    case wv::kJobFrequencyDisplay: g_pJobBar->DispatchFrequencyJob(code, view, dc); break;
    case wv::kJobEcgEditing: g_pJobBar->DispatchECGJob(code, sub, view, dc); break;
    case wv::kJobFilterDesign: g_pJobBar->RunFilterJob(code, view, dc); break;
    default: break;
  }
  return 1;
}

void CSigmontProView::RedrawWithJobCode(std::int64_t code, std::int64_t sub) {
  if (g_pJobState) {
    g_pJobState->jobCode = code;
    g_pJobState->jobSubCode = sub;
  }
  // When the engine accepts sub, subs 1, 40 and 1000 keep the picture and every other sub clears
  // it first. When the engine refuses sub, the picture is never cleared.
  if (ViewGraphCanScroll(sub))
    memDC_.clearFlag = (sub == 1 || sub == 40 || sub == 1000) ? 0 : 1;
  else
    memDC_.clearFlag = 0;
  CClientDC dc(this);
  PaintJob(&dc);
  ViewGraphClearCursorsOutsideWindow();
  ViewGraphDrawCursors(&dc);
}

// ---- Size and move ----

void CSigmontProView::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  RepositionJobBars();
}

void CSigmontProView::RepositionJobBars() {
  // Nothing happens before StartEngines has set initialisedFlag. With no job, only the caption is
  // emptied and no bars move.
  if (!g_pJobState || g_pJobState->initialisedFlag != 1 || !g_pJobBar) return;
  if (g_pJobState->jobKind == wv::kJobNone)
    memDC_.SetCaption("", "", FALSE);
  else
    g_pJobBar->RepositionBars();
}

void CSigmontProView::ResizeJobBars() {
  if (!g_pJobState || g_pJobState->initialisedFlag != 1 || !g_pJobBar) return;
  // Each bar of the current job lays itself out again when it exists (its own part).
  if (g_pJobState->jobKind == wv::kJobNone) memDC_.SetCaption("", "", FALSE);
  // Unlike RepositionJobBars, this only makes the next paint start from white.
  memDC_.clearFlag = 1;
}

// ---- Mouse ----

void CSigmontProView::OnLButtonDown(UINT flags, CPoint point) {
  // With mouse input off, the CView handler is not called either.
  if (!MouseInputOn()) return;
  // flags must equal MK_LBUTTON exactly, so a click with Shift, Ctrl or another button held moves
  // no cursor.
  if (flags == MK_LBUTTON && CursorsOn()) {
    CClientDC dc(this);
    if (EditMouseMode() != 0)
      ViewGraphHandleEditMouseDown(&dc, point);
    else
      ViewGraphBeginCursorDrag(&dc, point);
  }
  CView::OnLButtonDown(flags, point);
}

void CSigmontProView::OnLButtonUp(UINT flags, CPoint point) {
  if (!MouseInputOn()) return;
  {
    CClientDC dc(this);
    ViewGraphHandleMouseUp(&dc, point);
  }
  CView::OnLButtonUp(flags, point);
}

void CSigmontProView::OnMouseMove(UINT flags, CPoint point) {
  // MouseInputOn is true only when g_pLineCursors is non-null, so reading dragging here is
  // guarded. Moves outside a drag are dropped entirely.
  if (!MouseInputOn() || g_pLineCursors->dragging != 1) return;
  if (CursorsOn()) {
    CClientDC dc(this);
    if (EditMouseMode() != 0)
      ViewGraphHandleEditMouseMove(&dc, point, flags);
    else
      ViewGraphDragCursor(&dc, flags, point);
  }
  CView::OnMouseMove(flags, point);
}

void CSigmontProView::OnLButtonDblClk(UINT flags, CPoint point) {
  // Double clicks reach the engine only when doubleClickEnable is 1.
  if (!MouseInputOn() || g_pLineCursors->doubleClickEnable != 1) return;
  ViewGraphHandleDoubleClick(point);
  CView::OnLButtonDblClk(flags, point);
}

void CSigmontProView::OnRButtonDown(UINT flags, CPoint point) {
  if (!MouseInputOn()) return;
  CView::OnRButtonDown(flags, point);
}
