// One row of the index data (656 bytes): a section between two cursors with, per channel, the
// used flag, mean, maximum and amount. The index data holds 100 of them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "recorder/core/wave_header.h"

#pragma pack(push, 1)
struct WvIndexChannelEntry {
  std::int32_t used;
  std::uint8_t unused[4];
  double mean;
  double maximum;
  double further;  // left unchanged by the section statistics
  double amount;   // the mean integrated over minutes
};

struct WvIndexRow {
  double startTime;  // s from the record start
  double endTime;
  WvIndexChannelEntry channels[wv::kChannelCount];
};
#pragma pack(pop)

static_assert(sizeof(WvIndexChannelEntry) == 40);
static_assert(sizeof(WvIndexRow) == 656);
