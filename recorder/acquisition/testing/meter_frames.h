// Frames of the perspiration meter as the tests play them on a pseudo-terminal, and the values
// the recorder makes of them.
#pragma once

#include <cstdio>
#include <string>

namespace wv::rec_test {

// A 32-byte meter frame: channels 1 and 2 read `raw0` and `raw1` (12-bit), the other six 0.
inline std::string MeterFrame(int raw0, int raw1) {
  char text[40];
  std::snprintf(text, sizeof text, ":%03X %03X 000 000 000 000 000 000", raw0 & 0xFFF, raw1 & 0xFFF);
  return std::string(text, 32);
}

// The meter's 12-bit reading as the pipeline stores it (two's complement, scaled to 16 bits); the
// test MeterScaled.KnownReadings holds it to values worked out by hand.
inline int Scaled(int raw) { return static_cast<int>((raw >= 2048 ? raw - 4096 : raw) * 6.55395302); }

}  // namespace wv::rec_test
