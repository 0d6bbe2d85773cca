// The engine as the wave edits and the R-point detector see it.
#include "recorder/display/wave_graph.h"

using namespace wv::graph;

int CWvWaveGraphFunc::PixelToSample(int x) const {
  const CWvDrawSlot& s = Slot(kCursorSlot);
  if (s.deviceXFactor <= 0.0) return windowStart;
  return windowStart + static_cast<int>((x - s.deviceLeft) / s.deviceXFactor + s.worldXMin);
}

double CWvWaveGraphFunc::PaneWorldWidth() const { return Slot(kCursorSlot).worldXSpan; }

int CWvWaveGraphFunc::PanePixelWidth() const { return Slot(kCursorSlot).deviceWidth; }

void CWvWaveGraphFunc::EraseCursors() {
  if (GetGraphPeerLink().eraseCursors) GetGraphPeerLink().eraseCursors();
}

void CWvWaveGraphFunc::RepaintWithJobCode(int jobCode, int displayCommand) {
  if (GetGraphPeerLink().repaintWithJobCode) GetGraphPeerLink().repaintWithJobCode(jobCode, displayCommand);
}

void CWvWaveGraphFunc::RedrawCursorsInWindow() {
  if (GetGraphPeerLink().redrawCursorsInWindow) GetGraphPeerLink().redrawCursorsInWindow();
}

void CWvWaveGraphFunc::RefreshReadoutEditLabels() {
  if (GetGraphPeerLink().refreshReadoutEditLabels) GetGraphPeerLink().refreshReadoutEditLabels();
}
