// The perspiration display rings as the recording engine fills them and the graph engine's live
// drawing reads them.
#pragma once

#include <cstdint>

class CCriticalSection;

// The perspiration display rings as the live drawing reads them: a point count and up to
// eight rings of raw values; `decimated` when each point stands for several samples.
// When `guard` is set the rings are written by another thread under it: the drawing copies them
// under the lock and draws the copy.
struct WvLiveRings {
  int pointCount = 0;  // points of a full screen
  // When set: how many points from the start of the rings hold data (read under the guard);
  // a redraw in the middle of a screen draws only those.
  const int* writtenPoints = nullptr;
  const std::int16_t* ring[8] = {};
  int decimated = 0;
  int lastDrawn[8] = {};
  CCriticalSection* guard = nullptr;
};
