// The engine as the wave edits and the R-point detector see it.
#include <algorithm>

#include "platform/window/winuser.h"
#include "recorder/display/wave_graph.h"

using namespace wv::graph;

// The x pixel is mapped into the cursor slot's world range and offset by windowStart: with
// deviceLeft 100, width 400, a span of 2000, worldXMin 0 and x = 300, the value is 1000 and the
// sample is windowStart + 1000; pixels outside the pane are clamped to its ends, and the cast
// truncates.
int CWvWaveGraphFunc::PixelToSample(int x) const {
  const CWvDrawSlot& s = Slot(cursors->cursorSlot);
  const double v = static_cast<double>(x - s.deviceLeft) * s.worldXSpan / s.deviceWidth + s.worldXMin;
  return windowStart + static_cast<int>(std::clamp(v, s.worldXMin, s.worldXMax));
}

double CWvWaveGraphFunc::PaneWorldWidth() const { return Slot(kCursorSlot).worldXSpan; }

int CWvWaveGraphFunc::PanePixelWidth() const { return Slot(kCursorSlot).deviceWidth; }

// Without a peer callback the repaint request is dropped.
void CWvWaveGraphFunc::RepaintWithJobCode(int jobCode, int displayCommand) {
  if (GetGraphPeerLink().repaintWithJobCode) GetGraphPeerLink().repaintWithJobCode(jobCode, displayCommand);
}

void CWvWaveGraphFunc::RedrawCursorsInWindow() {
  // Without a bound view nothing is drawn; otherwise a window DC is borrowed for the cursor lines
  // and released again.
  if (!view) return;
  HDC dc = ::GetDC(view);
  DrawLineCursors(dc);
  ::ReleaseDC(view, dc);
}

void CWvWaveGraphFunc::RefreshReadoutEditLabels() {
  if (GetGraphPeerLink().refreshReadoutEditLabels) GetGraphPeerLink().refreshReadoutEditLabels();
}
