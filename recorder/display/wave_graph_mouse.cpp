// Mouse dispatch of the waveform screen: by the edit mouse mode a press, a move or a release
// drags a cursor, adds or removes one, or hands the click to the ECG wave replacement.
#include "recorder/core/current_job.h"
#include "recorder/core/edit_modes.h"
#include "recorder/core/job_state.h"
#include "recorder/core/published.h"
#include "recorder/display/wave_graph.h"

namespace {
// ReplacementType() is compared against these two values, and its -1 result, returned when no peer
// callback is installed, matches neither, so no wave replacement happens on a click or on a double
// click.
constexpr int kReplaceOnClick = 0;
constexpr int kReplaceOnDoubleClick = 1;

// Edit presses are honoured only while the current job is a wave display or an ECG editing job;
// every other job kind ignores them.
bool EditingJob() { return wv::CurrentJobKind() == wv::kJobWaveDisplay || wv::CurrentJobKind() == wv::kJobEcgEditing; }
int ReplacementType() {
  const WvGraphPeerLink& link = GetGraphPeerLink();
  // The peer link's callback members may be empty, so each one is tested before it is called; an
  // empty callback here gives -1.
  return link.ecgReplacementType ? link.ecgReplacementType() : -1;
}
}  // namespace

void CWvWaveGraphFunc::HandleEditMouseDown(HDC dc, POINT point) {
  if (!EditingJob()) return;
  const int mode = kept.editMouseMode;
  // Create and delete act at once on the press, while move, replace, restore and store-wave only
  // start a cursor drag, which a later move continues and a release ends; any other mode does
  // nothing on the press.
  switch (mode) {
    case wv::kSubCreate: AddCursorAtPoint(dc, point); break;
    case wv::kSubDelete: RemoveCursorAtPoint(dc, point); break;
    case wv::kSubMove:
    case wv::kSubReplace:
    case wv::kSubRestore:
    case wv::kSubStoreWave: BeginCursorDrag(dc, point); break;
    default: break;
  }
  // The R-point count display is refreshed only after a cursor was added or removed while R points
  // are edited in an ECG job, because only those two modes change the number of points.
  if (wv::CurrentJobKind() == wv::kJobEcgEditing && kept.editKind == wv::kEditRPoints &&
      (mode == wv::kSubCreate || mode == wv::kSubDelete) && GetGraphPeerLink().showRPointCount)
    GetGraphPeerLink().showRPointCount();
}

void CWvWaveGraphFunc::HandleEditMouseMove(HDC dc, POINT point, UINT keys) {
  // In an ECG editing job every move drags the cursor whatever the edit mode is; only the wave
  // display job looks at the mode.
  if (wv::CurrentJobKind() == wv::kJobEcgEditing) {
    DragCursor(dc, keys, point.x);
    return;
  }
  if (wv::CurrentJobKind() != wv::kJobWaveDisplay) return;
  const int mode = kept.editMouseMode;
  if (mode == wv::kSubMove) {
    DragCursor(dc, keys, point.x);
  } else if (mode == wv::kSubReplace || mode == wv::kSubStoreWave) {
    DragCursor(dc, keys, point.x);
    const WvGraphPeerLink& link = GetGraphPeerLink();
    // The time readout follows the number of cursors: one cursor shows a single time, two cursors
    // show the two-cursor time, and any other count shows nothing.
    if (cursors->cursorCount == 1 && link.showCursorTime) link.showCursorTime();
    if (cursors->cursorCount == 2 && link.showTwoCursorTime) link.showTwoCursorTime();
  }
}

void CWvWaveGraphFunc::HandleMouseUp(HDC dc, POINT point) {
  if (!cursors->cursorsOn) return;
  // With no edit mode the release goes through HandleMouse as event 1, which ends the drag;
  // replace mode ends no drag and replaces the wave only when single-click replacement is
  // configured; all other modes end the drag.
  switch (kept.editMouseMode) {
    case wv::kSubNone: HandleMouse(dc, point, 1, 0); break;
    case wv::kSubReplace:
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
  // The double-click path is the counterpart of the replace case in HandleMouseUp: it acts only in
  // replace mode with cursors on, and only when double-click replacement is configured.
  if (!cursors->cursorsOn || kept.editMouseMode != wv::kSubReplace) return;
  if (ReplacementType() == kReplaceOnDoubleClick && GetGraphPeerLink().replaceEcgWaveAtPoint)
    GetGraphPeerLink().replaceEcgWaveAtPoint(point);
}

void CWvWaveGraphFunc::SetEditMode(int k) {
  // Indexes 0 to 5 are stored shifted up by one, so 2 becomes mode 3; an index outside that range
  // leaves the current mode unchanged.
  if (k >= 0 && k <= 5) kept.editMouseMode = k + 1;
}

void CWvWaveGraphFunc::ClearEditBar() {
  // The edit headings are cleared only for a spline edit in the wave display job, and only when
  // the peer has supplied the callback.
  if (wv::CurrentJobKind() == wv::kJobWaveDisplay && kept.editKind == wv::kEditSpline &&
      GetGraphPeerLink().clearEditHeadings)
    GetGraphPeerLink().clearEditHeadings();
}
