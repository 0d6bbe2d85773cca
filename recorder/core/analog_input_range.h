// The analog board's count range and voltage span, from which every channel's volts per count
// and counts per volt follow. The recording engine fills it from the board it detects.
#pragma once

struct WvAnalogInputRange {
  double countRange = 65536.0;  // 16-bit input
  double voltageSpan = 20.0;    // -10..+10 V
};

// The 16-bit input of -10..+10 V: the counts of the perspiration meter and of the imported
// layouts are of this input whatever board is installed.
inline constexpr WvAnalogInputRange kSixteenBitInput{65536.0, 20.0};
