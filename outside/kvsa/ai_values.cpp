/*
 * Converts clock periods between a float in microseconds and the driver's pair of whole
 * microseconds and nanoseconds, and shifts raw samples so that mid-scale reads 32768.
 */
#include "outside/kvsa/ai_values.h"

#include <cmath>

namespace kvsa {

bool SplitMicroseconds(float microseconds, ULONG* wholeMicroseconds, ULONG* nanoseconds) {
  const double value = microseconds;
  if (!std::isfinite(value) || value < 0 || value >= 4294967295.0) return false;
  // Rounding the total nanoseconds before splitting keeps the remainder below 1000: 1.9996 us
  // gives 2000 ns, so 2 us and 0 ns.
  const double totalNs = std::round(value * 1000.0);
  *wholeMicroseconds = static_cast<ULONG>(std::floor(totalNs / 1000.0));
  *nanoseconds = static_cast<ULONG>(totalNs - static_cast<double>(*wholeMicroseconds) * 1000.0);
  return true;
}

float JoinMicroseconds(ULONG wholeMicroseconds, ULONG nanoseconds) {
  return static_cast<float>(static_cast<double>(wholeMicroseconds) + nanoseconds / 1000.0);
}

void RecentreSamples(LONG* values, std::size_t count, USHORT resolution) {
  if (resolution == 0 || resolution >= 16) return;
  const LONG shift = 32768 - (1L << (resolution - 1));
  for (std::size_t i = 0; i < count; ++i) values[i] += shift;
}

}  // namespace kvsa
