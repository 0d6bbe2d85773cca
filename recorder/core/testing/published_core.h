// A small recorder: every engine the core reaches, owned here and published through the global
// pointers, with a sample memory of a chosen size. Tests and fuzz targets run the core on it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "recorder/core/analog_input_range.h"
#include "recorder/core/display_channel_order.h"
#include "recorder/core/graph_scale_block.h"
#include "recorder/core/graph_view_settings.h"
#include "recorder/core/job_state.h"
#include "recorder/core/line_cursor_set.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/sample_memory.h"
#include "recorder/core/serial_port_settings.h"

class WvPublishedCore {
 public:
  WvPublishedCore() = default;
  WvPublishedCore(const WvPublishedCore&) = delete;
  WvPublishedCore& operator=(const WvPublishedCore&) = delete;
  ~WvPublishedCore() { Unpublish(); }

  // Makes the engines with their first-start state and publishes them; returns what the sample
  // memory's allocation of `bufferBytes` returned (1 when it succeeded). A second call starts
  // over with new engines but keeps the sample memory's block, cleared.
  int Publish(std::int64_t bufferBytes);
  // Clears every published pointer (the engines stay until this object goes).
  void Unpublish();

  // A record of `frames` frames on the given channels (0-based) at the given clock; sample
  // (channel c, frame f) = Pattern(c, f). All input channels are displayed.
  void MakeRecord(const std::vector<int>& channels, int frames, int clock = 15);
  static std::int16_t Pattern(int channel, int frame) { return static_cast<std::int16_t>(channel * 1000 + frame); }

  CWvJobState jobState;
  int answer = 0;
  std::unique_ptr<CWvRecConditionFunc> rc;
  std::unique_ptr<CWvSampleMemFunc> mem;
  CWvChannelListFunc channelList;
  CWvDisplayChannelOrder displayOrder;
  std::unique_ptr<CWvLineCursorSet> cursors;
  WvGraphScaleBlock graphScale{};
  WvSingleAxisRange singleAxis;
  WvGraphViewSettings graphSettings;
  WvSerialPortSettings serial;
  WvAnalogInputRange analogRange;
};
