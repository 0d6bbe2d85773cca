// The waveform graph engine and the plot context as the document owns them. The engine's own
// classes replace these two when they join the program; until then they carry the plain data
// that the published pointers reach and that the settings store fills.
#pragma once

#include <memory>

#include "recorder/display/display_channel_order.h"
#include "recorder/display/graph_scale_block.h"
#include "recorder/display/graph_view_settings.h"
#include "recorder/display/line_cursor_set.h"

class CWvWaveGraphFunc {
 public:
  CWvWaveGraphFunc();
  CWvDisplayChannelOrder displayOrder;
  std::unique_ptr<CWvLineCursorSet> lineCursors = std::make_unique<CWvLineCursorSet>();
  WvGraphScaleBlock graphScale{};
  WvSingleAxisRange singleAxis;
  WvGraphViewSettings viewSettings;
  int editMouseMode = 0;
};

class CWvGraphDrawFunc {
 public:
  void* viewWindow = nullptr;
  void* drawWindow = nullptr;
};
