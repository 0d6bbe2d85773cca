// One condition set: unit list, channel maps, perspiration choices, the header block, the rate
// and thinning tables and the time-axis index.
#pragma once

#include <array>
#include <string>

#include "recorder/core/rate_tables.h"
#include "recorder/core/wave_header.h"

namespace wv {
inline constexpr int kUnitCount = 20;
inline constexpr int kConditionSetCount = 6;
inline constexpr int kDefaultTimeAxisIndex = 32;
}  // namespace wv

class WvRecConditionSet {
 public:
  WvRecConditionSet();

  // Identity, defaults and cleared reserved areas of the header block; time-axis index 32.
  // Leaves the wave-edit prohibit flag and the board factors unchanged.
  void Reset();
  void InitRateTables();
  void InitSamplingRateTable();
  void InitThinningTables();

  int unitIndex = 0;
  std::array<std::string, wv::kUnitCount> units;
  int slotToChannel[wv::kChannelCount] = {};
  int channelToSlot[wv::kChannelCount] = {};
  int vkmChannelCount = 1;    // 1..8
  int vkmSamplingChoice = 3;  // 0..3
  WvWaveHeader header{};
  SamplingRateTable rateTable;
  WvThinningTables thinning{};
  int timeAxisIndex = wv::kDefaultTimeAxisIndex;
};
