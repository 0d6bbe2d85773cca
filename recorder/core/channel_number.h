// Channel numbers as every per-channel table takes them.
#pragma once

#include <algorithm>

#include "recorder/core/wave_header.h"

namespace wv {

// A channel number brought into the tables' range: an index into a fixed table is clamped,
// never refused.
constexpr int ClampChannel(int channel) { return std::clamp(channel, 0, kChannelCount - 1); }

}  // namespace wv
