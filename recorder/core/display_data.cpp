/*
 * Holds the graph engine's default pen and stock colours and the defaults and sanity check of the
 * graph-scale block. It also builds the display-channel order. LoadDisplayFlags sets displayOn,
 * and the build functions read it together with selection, so the flags must be loaded before the
 * order is built.
 */
#include <cmath>

#include "recorder/core/channel_number.h"
#include "recorder/core/display_channel_order.h"
#include "recorder/core/graph_scale_block.h"
#include "recorder/core/graph_view_settings.h"
#include "recorder/core/wave_header.h"

namespace {
// Indexed by channel and always read through ClampChannel.
constexpr std::uint32_t kChannelColours[wv::kChannelCount] = {
    0xFF0000, 0x0000FF, 0x00D200, 0x008080, 0xAA0000, 0x0000D2, 0x008200, 0x0000AA,
    0x820000, 0xFF00FF, 0x005454, 0xFF8484, 0x8484FF, 0x00AA00, 0x808080, 0x800080};
constexpr std::uint32_t kStockColours[8] = {0x000000, 0xFF0000, 0x00FF00, 0xFF8080,
                                            0x0000FF, 0xFF00FF, 0x40C640, 0x8080FF};
}  // namespace

std::uint32_t DefaultChannelColour(int channel) { return kChannelColours[wv::ClampChannel(channel)]; }

// Entries outside 0..7 give 0x000000.
std::uint32_t DefaultStockColour(int entry) { return (entry >= 0 && entry < 8) ? kStockColours[entry] : 0x000000; }

void SetGraphScaleDefaults(WvGraphScaleBlock& block) {
  // The block is value-initialised first, so the grid and input flags and every padding byte start
  // at zero before the block is written out byte for byte.
  block = WvGraphScaleBlock{};
  block.frameStyle = 1;
  block.paneClipping = 1;
  for (int i = 0; i < wv::kChannelCount; ++i) {
    // Stock entries 8..15 get 0x000000 from DefaultStockColour.
    block.stockColours[i] = DefaultStockColour(i);
    WvYRangeRecord& r = block.ranges[i];
    r.minimum = -5.0;
    r.maximum = 5.0;
    r.step = 2.5;
    r.minorTicks = 0;
    r.decimals = 1;
    r.reserved1 = 1;
    r.reserved0 = 0;
    r.reserved6C = 0x6C;
  }
}

// Only the three doubles of each range are tested. A NaN or infinity in any of the 16 ranges
// rejects the whole block, while the integer fields are accepted as read.
bool IsGraphScaleBlockSane(const WvGraphScaleBlock& block) {
  for (const WvYRangeRecord& r : block.ranges) {
    if (!std::isfinite(r.minimum) || !std::isfinite(r.maximum) || !std::isfinite(r.step)) return false;
  }
  return true;
}

WvGraphViewSettings::WvGraphViewSettings() {
  for (int i = 0; i < wv::kChannelCount; ++i) channelPenColours[i] = kChannelColours[i];
}

void CWvDisplayChannelOrder::LoadDisplayFlags(const int inputFlags[wv::kChannelCount]) {
  for (int c = 0; c < wv::kChannelCount; ++c) displayOn[c] = inputFlags[c] == 1 ? 1 : 0;
}

namespace {
// Every input-enabled channel advances the column, shown or not. Example: input on for 0, 2 and 5
// with display on for 2 and 5 gives order {2,5}, position[2]=1, position[5]=2 and count 2. Unused
// order slots hold 0, so readers must stop at count.
int BuildOrder(CWvDisplayChannelOrder& t, const int inputFlags[wv::kChannelCount], bool selectedOnly) {
  for (int c = 0; c < wv::kChannelCount; ++c) {
    t.order[c] = 0;
    t.position[c] = 0;
  }
  int column = 0;
  int n = 0;
  for (int c = 0; c < wv::kChannelCount; ++c) {
    if (inputFlags[c] != 1) continue;
    if (t.displayOn[c] == 1 && (!selectedOnly || t.selection[c] == 1)) {
      t.order[n++] = c;
      t.position[c] = column;
    }
    ++column;
  }
  t.count = n;
  return n;
}
}  // namespace

int CWvDisplayChannelOrder::BuildOrderAllChannels(const int inputFlags[wv::kChannelCount]) {
  return BuildOrder(*this, inputFlags, false);
}

int CWvDisplayChannelOrder::BuildOrderSelectedChannels(const int inputFlags[wv::kChannelCount]) {
  return BuildOrder(*this, inputFlags, true);
}
