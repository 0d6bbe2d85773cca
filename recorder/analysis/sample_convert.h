// Conversions of computed values into 16-bit samples. Every result written back into a
// channel saturates at the 16-bit limits instead of wrapping: a wrapped sample would turn a
// large value into one of the opposite sign.
#pragma once

#include <cmath>
#include <cstdint>

namespace wv::analysis {

inline std::int16_t SaturateToInt16(long long v) {
  if (v > 32767) return 32767;
  if (v < -32768) return -32768;
  return static_cast<std::int16_t>(v);
}

// Truncates toward zero, then saturates; NaN gives 0.
inline std::int16_t TruncToInt16(double v) {
  if (!(v == v)) return 0;
  if (v >= 32767.0) return 32767;
  if (v <= -32768.0) return -32768;
  return static_cast<std::int16_t>(static_cast<int>(v));
}

// Truncates toward zero to a 32-bit int, saturating at its limits; NaN gives 0.
inline int TruncToInt32(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(v);
}

}  // namespace wv::analysis
