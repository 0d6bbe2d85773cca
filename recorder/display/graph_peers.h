// What the graph engine asks of engines that come after it (the recording engine, the index
// data, the job bars, the print object), reached through hooks those engines register. An
// unset hook yields 0 or does nothing, so the engine draws without them.
#pragma once

#include "platform/base/wintypes.h"
#include "recorder/core/live_rings.h"

struct WvGraphPeerLink {
  // Recording engine: samples recorded so far and the perspiration live write position.
  int (*recordedSamples)() = nullptr;
  int (*liveWritePosition)() = nullptr;
  // Recording engine: sweep position and pen-positioned flag back to 0 (a new sweep).
  void (*resetSweep)() = nullptr;
  // Recording engine: the record length split for the read-outs after each layout.
  void (*refreshRecordLength)() = nullptr;
  // Index data: interval count, interval k in seconds from the record start, line colour.
  int (*indexIntervalCount)() = nullptr;
  void (*indexInterval)(int k, double* startSec, double* endSec) = nullptr;
  COLORREF (*indexLineColour)() = nullptr;
  // Job bars: height of the readout bar window (0 when there is none).
  int (*readoutBarHeight)() = nullptr;
  // Print object: a text in the page's character grid.
  void (*printText)(int column, int row, const char* text) = nullptr;
  // Perspiration pipeline: the ring write position and the newest value of each channel;
  // returns the channel count it filled (at most 8).
  int (*latestValuesForDisplay)(int* x, int values[8]) = nullptr;
  // Recording engine: 1 while a waveform file is loaded.
  int (*fileLoaded)() = nullptr;
  // Analysis engine: its analysis channel and the copy of that channel into the work area.
  int (*analysisChannel)() = nullptr;
  void (*copyChannelToWork)(int channel) = nullptr;
  // View: immediate redraw with a job code pair (the bars' redraw path).
  void (*repaintWithJobCode)(int jobCode, int subCode) = nullptr;
  // Readout bar: the labels of its edit boxes refreshed.
  void (*refreshReadoutEditLabels)() = nullptr;
  // Job bars: the readout bar refreshed with a readout code, cleared, and its R-point count,
  // one-cursor and two-cursor times shown again; the edit boxes bound and their headings emptied.
  void (*updateDispBar)(int readoutCode) = nullptr;
  void (*clearReadouts)() = nullptr;
  void (*showRPointCount)() = nullptr;
  void (*showCursorTime)() = nullptr;
  void (*showTwoCursorTime)() = nullptr;
  void (*clearEditHeadings)() = nullptr;
  // R-point detector and the job bars' edit operation: how a replacement wave is pasted
  // (0 on a click, 1 on a double click; -1 when there is no edit operation) and the paste.
  int (*ecgReplacementType)() = nullptr;
  void (*replaceEcgWaveAtPoint)(POINT point) = nullptr;
  // Analysis engine: its selected graph slot and the displayed value at a spectrum point.
  int (*analysisSelectedSlot)() = nullptr;
  double (*analysisValueAt)(int point) = nullptr;
};

void SetGraphPeerLink(const WvGraphPeerLink& link);
const WvGraphPeerLink& GetGraphPeerLink();
