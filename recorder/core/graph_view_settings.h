// Settings of the waveform graph engine that the settings store keeps besides the graph-scale
// block: channel pen colours, time grid, display mode and the event-mark appearance.
#pragma once

#include <cstdint>

#include "recorder/core/wave_header.h"

namespace wv::graph {
// Display modes (WvGraphViewSettings::displayMode).
inline constexpr int kSeparatePanes = 0;
inline constexpr int kOverlay = 1;
}  // namespace wv::graph

struct WvGraphViewSettings {
  std::uint32_t channelPenColours[wv::kChannelCount] = {};  // pens of drawing slots 0..15 (COLORREF)
  int timeGridFlag = 0;                                     // "XGrigFlag"
  int displayMode = wv::graph::kSeparatePanes;              // "GraphAxisType"
  std::uint32_t eventLineColour = 0x0000FF;                 // red (COLORREF 0x00BBGGRR)
  int eventDrawType = 3;

  WvGraphViewSettings();
};

// Default pen colour of channel 0..15 (COLORREF 0x00BBGGRR).
std::uint32_t DefaultChannelColour(int channel);
