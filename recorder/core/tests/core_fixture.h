// A small recorder: every engine the core reaches, published, with a sample memory of a few
// megabytes and message boxes answered by a script.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/base/msgbox.h"
#include "recorder/acquisition/analog_input_range.h"
#include "recorder/acquisition/serial_port_settings.h"
#include "recorder/core/job_state.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/sample_memory.h"
#include "recorder/display/display_channel_order.h"
#include "recorder/display/graph_scale_block.h"
#include "recorder/display/graph_view_settings.h"
#include "recorder/display/line_cursor_set.h"

class CoreFixture : public ::testing::Test {
 protected:
  static constexpr std::int64_t kBufferBytes = 4 * 1024 * 1024;

  void SetUp() override;
  void TearDown() override;

  // A record of `frames` frames on the given channels (0-based) at the given clock; sample
  // (channel c, frame f) = Pattern(c, f). All input channels are displayed.
  void MakeRecord(const std::vector<int>& channels, int frames, int clock = 15);
  static std::int16_t Pattern(int channel, int frame) { return static_cast<std::int16_t>(channel * 1000 + frame); }
  std::int16_t Sample(int channel, int frame) const {
    return static_cast<std::int16_t>(rc->GetRawSample(channel, frame));
  }
  WvWaveHeader& Live() { return rc->LiveHeader(); }
  void AddMark(int type, int position);
  std::vector<int> MarkPositions();

  // Sample memory size; a derived fixture may set a larger one before SetUp.
  std::int64_t bufferBytes = kBufferBytes;
  std::unique_ptr<wv::ScriptedMessageBoxes> boxes;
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
