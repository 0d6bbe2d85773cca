// The graph engine's 968-byte graph-scale block (per-channel Y ranges, grid and frame flags,
// stock colours) and its single-axis range: plain data with their attach-time defaults.
// The block is written to and read from the settings files byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>

#include "recorder/core/wave_header.h"

#pragma pack(push, 1)

// Y range of one channel pane, 48 bytes.
struct WvYRangeRecord {
  double minimum;
  double maximum;
  double step;  // major grid step
  std::int32_t minorTicks;
  std::int32_t decimals;    // label decimals
  std::int32_t reserved1;   // 1
  std::int32_t reserved0;   // 0
  std::uint8_t reserved6C;  // 0x6C
  std::uint8_t padding[7];  // written as 0, ignored on reading
};

struct WvGraphScaleBlock {
  std::int32_t gridFlags[wv::kChannelCount];      // "CH%02d YGridFlag"
  std::int32_t inputEnabled[wv::kChannelCount];   // copy of the recorded flags
  std::int32_t frameStyle;                        // "AxisBoxDrawFalg": 1 closed box
  std::int32_t paneClipping;                      // "YRangeCheckFlag": 1 clip traces to their pane
  std::uint32_t stockColours[wv::kChannelCount];  // COLORREF; the registry keeps the first 8
  WvYRangeRecord ranges[wv::kChannelCount];
};

#pragma pack(pop)

static_assert(sizeof(WvYRangeRecord) == 48);
static_assert(offsetof(WvYRangeRecord, minorTicks) == 24);
static_assert(offsetof(WvYRangeRecord, reserved6C) == 40);
static_assert(sizeof(WvGraphScaleBlock) == 968);
static_assert(offsetof(WvGraphScaleBlock, inputEnabled) == 64);
static_assert(offsetof(WvGraphScaleBlock, frameStyle) == 128);
static_assert(offsetof(WvGraphScaleBlock, paneClipping) == 132);
static_assert(offsetof(WvGraphScaleBlock, stockColours) == 136);
static_assert(offsetof(WvGraphScaleBlock, ranges) == 200);

// The Y scale of the overlay display.
struct WvSingleAxisRange {
  double minimum = 0.0;
  double maximum = 2.0;
  double step = 0.5;
  int minorTicks = 1;
  int decimals = 1;
  int gridFlag = 1;  // "SingleAxis YGridFlag"
};

// Attach-time values: flags 0, frame style 1, clipping 1, ranges -5..5 step 2.5, stock colours.
void SetGraphScaleDefaults(WvGraphScaleBlock& block);
// Default stock colour of entry 0..15 (COLORREF 0x00BBGGRR).
std::uint32_t DefaultStockColour(int entry);
// A block read from a file is usable when every range holds finite numbers.
bool IsGraphScaleBlockSane(const WvGraphScaleBlock& block);
