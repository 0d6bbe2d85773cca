// Mouse dispatch of the waveform screen: by the edit mouse mode a press, a move or a release
// drags a cursor, adds or removes one, or hands the click to the ECG wave replacement.
#include "recorder/core/job_state.h"
#include "recorder/core/published.h"
#include "recorder/display/wave_graph.h"

namespace {
enum EditMouseMode : int {
  kDragCursors = 0,
  kAddCursor = 1,
  kMoveCursor = 2,
  kRemoveCursor = 3,
  kReplaceWave = 4,
  kSelectCursor = 5,
  kMoveCursorShowTime = 6,
};
constexpr int kEditKindClearsBar = 4;
constexpr int kEditKindRPoints = 5;
constexpr int kReplaceOnClick = 0;
constexpr int kReplaceOnDoubleClick = 1;

int JobKind() { return g_pJobState ? g_pJobState->jobKind : wv::kJobNone; }
bool EditingJob() { return JobKind() == wv::kJobWaveDisplay || JobKind() == wv::kJobEcgEditing; }
int ReplacementType() {
  const WvGraphPeerLink& link = GetGraphPeerLink();
  return link.ecgReplacementType ? link.ecgReplacementType() : -1;
}
}  // namespace

void CWvWaveGraphFunc::HandleEditMouseDown(HDC dc, POINT point) {
  if (!EditingJob()) return;
  const int mode = kept.editMouseMode;
  switch (mode) {
    case kAddCursor: AddCursorAtPoint(dc, point); break;
    case kRemoveCursor: RemoveCursorAtPoint(dc, point); break;
    case kMoveCursor:
    case kReplaceWave:
    case kSelectCursor:
    case kMoveCursorShowTime: BeginCursorDrag(dc, point); break;
    default: break;
  }
  if (JobKind() == wv::kJobEcgEditing && kept.editKind == kEditKindRPoints &&
      (mode == kAddCursor || mode == kRemoveCursor) && GetGraphPeerLink().showRPointCount)
    GetGraphPeerLink().showRPointCount();
}

void CWvWaveGraphFunc::HandleEditMouseMove(HDC dc, POINT point, UINT keys) {
  if (JobKind() == wv::kJobEcgEditing) {
    DragCursor(dc, keys, point.x);
    return;
  }
  if (JobKind() != wv::kJobWaveDisplay) return;
  const int mode = kept.editMouseMode;
  if (mode == kMoveCursor) {
    DragCursor(dc, keys, point.x);
  } else if (mode == kReplaceWave || mode == kMoveCursorShowTime) {
    DragCursor(dc, keys, point.x);
    const WvGraphPeerLink& link = GetGraphPeerLink();
    if (cursors->cursorCount == 1 && link.showCursorTime) link.showCursorTime();
    if (cursors->cursorCount == 2 && link.showTwoCursorTime) link.showTwoCursorTime();
  }
}

void CWvWaveGraphFunc::HandleMouseUp(HDC dc, POINT point) {
  if (!cursors->cursorsOn) return;
  switch (kept.editMouseMode) {
    case kDragCursors: HandleMouse(dc, point, 1, 0); break;
    case kReplaceWave:
      if (ReplacementType() == kReplaceOnClick && GetGraphPeerLink().replaceEcgWaveAtPoint)
        GetGraphPeerLink().replaceEcgWaveAtPoint(point);
      break;
    default: EndCursorDrag(dc); break;
  }
}

void CWvWaveGraphFunc::HandleMouse(HDC dc, POINT, int event, UINT) {
  if (event == 1) EndCursorDrag(dc);
}

void CWvWaveGraphFunc::HandleDoubleClick(POINT point) {
  if (!cursors->cursorsOn || kept.editMouseMode != kReplaceWave) return;
  if (ReplacementType() == kReplaceOnDoubleClick && GetGraphPeerLink().replaceEcgWaveAtPoint)
    GetGraphPeerLink().replaceEcgWaveAtPoint(point);
}

void CWvWaveGraphFunc::SetEditMode(int k) {
  if (k >= 0 && k <= 5) kept.editMouseMode = k + 1;
}

void CWvWaveGraphFunc::ClearEditBar() {
  if (JobKind() == wv::kJobWaveDisplay && kept.editKind == kEditKindClearsBar && GetGraphPeerLink().clearEditHeadings)
    GetGraphPeerLink().clearEditHeadings();
}
