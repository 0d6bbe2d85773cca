// What the recording engine asks of the waveform graph engine, reached through hooks the program
// registers, as the graph engine reaches the recording engine through its peer hooks. An unset
// hook does nothing (a count yields 0), so the engine records without a display.
#pragma once

#include "platform/base/wintypes.h"

struct WvLiveRings;

struct WvRecordDisplayLink {
  // The live window back to its start (the argument as the graph engine takes it).
  void (*resetLiveWindow)(int reset) = nullptr;
  // The frame and axes drawn anew (a new sweep or recording).
  void (*drawFrameAxes)(HDC dc) = nullptr;
  // Samples of one screen.
  int (*samplesPerScreen)() = nullptr;
  // The trace cache emptied and decimation off.
  void (*clearTraces)() = nullptr;
  // The line cursors erased from the screen and switched off.
  void (*cursorsOff)() = nullptr;
  // `count` frames of the analog sweep (`width` values each), the first at x, the next at x + 1
  // and on: the traces drawn through every one of them from where they stand, or from the
  // block's first frame when `penPositioned` is 0. False when there is no graph to draw on.
  bool (*drawSweepFrames)(HDC dc, int x, const LONG* frames, int count, int width, int penPositioned) = nullptr;
  // Perspiration runs: the display order built from the display flags, or by the display mode
  // when `byDisplayMode`; decimation set; the rings the live drawing reads and the latest values
  // it asks for connected; the live frame restarted; the live view redrawn with a scroll code;
  // the newest segment positioned or drawn, returning the new pen state.
  void (*buildLiveOrder)(bool byDisplayMode) = nullptr;
  void (*setDecimation)() = nullptr;
  void (*connectLiveRings)(WvLiveRings* rings, int (*latestValues)(int* x, int values[8])) = nullptr;
  void (*restartLiveFrame)() = nullptr;
  void (*redrawLiveView)(int scrollCode) = nullptr;
  int (*drawLiveSegment)(int penPositioned, HDC dc) = nullptr;
};

void SetRecordDisplayLink(const WvRecordDisplayLink& link);
const WvRecordDisplayLink& GetRecordDisplayLink();
