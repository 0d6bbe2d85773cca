// Value conversions between the library's interface and the driver's blocks.
#pragma once

#include <cstddef>

#include "platform/base/wintypes.h"

namespace kvsa {

// Splits a clock period in microseconds into whole microseconds and nanoseconds (0 to 999),
// rounded to the nearest nanosecond; false for a negative, infinite or too large period.
bool SplitMicroseconds(float microseconds, ULONG* wholeMicroseconds, ULONG* nanoseconds);
float JoinMicroseconds(ULONG wholeMicroseconds, ULONG nanoseconds);

// Moves samples of a board of `resolution` bits so that mid-scale reads 32768, in the board's
// own counts (a 12-bit 2048 becomes 32768, 4095 becomes 34815).
void RecentreSamples(LONG* values, std::size_t count, USHORT resolution);

}  // namespace kvsa
