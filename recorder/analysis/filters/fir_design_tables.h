// Fixed filter designs per sampling clock: the FIR low-pass and high-pass cut-off lists of
// the channel operation and the hum (comb) filter designs.
#pragma once

namespace wv::analysis {

inline constexpr int kClockCount = 31;
inline constexpr int kLowPassEntries = 10;
inline constexpr int kHighPassEntries = 5;

// One entry of a cut-off list: the half-length of the filter (2M+1 taps), the nominal
// cut-off shown to the user and the design cut-off the filter is built with (Hz).
struct WvFirListEntry {
  int halfLength;
  double nominalHz;
  double designHz;
};

// Entry k of the low-pass / high-pass list of a clock (clock and k clamped).
const WvFirListEntry& LowPassEntry(int clock, int k);
const WvFirListEntry& HighPassEntry(int clock, int k);

// One hum design: period P, window N and the notch width (Hz); P = 0 means not allowed.
struct WvHumDesign {
  int period;
  int window;
  double notchWidthHz;
};
struct WvHumDesignRow {
  WvHumDesign byBase[3];  // fs/4, 50 Hz, 60 Hz
};

// Tabled hum design of a clock (clamped) and base type 0..2 (clamped).
const WvHumDesign& HumDesignEntry(int clock, int baseType);

}  // namespace wv::analysis
