// A small recorder: every engine the core reaches, published, with a sample memory of a few
// megabytes and message boxes answered by a script.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/base/msgbox.h"
#include "recorder/core/testing/published_core.h"

class CoreFixture : public ::testing::Test, public WvPublishedCore {
 protected:
  static constexpr std::int64_t kBufferBytes = 4 * 1024 * 1024;

  void SetUp() override;
  void TearDown() override;

  std::int16_t Sample(int channel, int frame) const {
    return static_cast<std::int16_t>(rc->GetRawSample(channel, frame));
  }
  WvWaveHeader& Live() { return rc->LiveHeader(); }
  void AddMark(int type, int position);
  std::vector<int> MarkPositions();

  // Sample memory size; a derived fixture may set a larger one before SetUp.
  std::int64_t bufferBytes = kBufferBytes;
  std::unique_ptr<wv::ScriptedMessageBoxes> boxes;
};
