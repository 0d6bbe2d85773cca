// The elapsed-time rule of the stop-watches and the periodic timers.
//
// Counts are 32-bit and wrap. A count below the start count means the counter wrapped; the
// library has always taken one count less than the plain modular difference then, and the
// stop-watch readings that callers compare against keep that rule.
#pragma once

#include "platform/base/wintypes.h"

namespace ticoraw {

constexpr DWORD CountDifference(DWORD start, DWORD current) {
  return current >= start ? current - start : current - start - 1;
}

// Board counter: counts of `periodNs` nanoseconds, computed in 64 bits, truncated to 32.
constexpr DWORD BoardElapsedMicroseconds(DWORD counts, DWORD periodNs) {
  return static_cast<DWORD>(static_cast<ULONGLONG>(counts) * periodNs / 1000u);
}

// System tick: milliseconds; the 32-bit result wraps after 4,294,967 ms.
constexpr DWORD SystemElapsedMicroseconds(DWORD milliseconds) { return milliseconds * 1000u; }

// The longest wait the system tick can time: its elapsed time cannot exceed 4,294,967,000 us,
// and a second of margin below that keeps a poll that the scheduler delayed from stepping over
// the end (the elapsed time would wrap to a small value and the wait would never end).
constexpr DWORD kLongestSystemWaitMicroseconds = (0xFFFFFFFFu / 1000u - 1000u) * 1000u;
// The longest wait on a board counter.
constexpr DWORD kLongestBoardWaitMicroseconds = 0x3FFFFFFFu;

// One interval of a periodic timer in counts of the time base, at least one count.
constexpr ULONGLONG BoardIntervalStep(DWORD intervalMicroseconds, DWORD periodNs) {
  const ULONGLONG step = static_cast<ULONGLONG>(intervalMicroseconds) * 1000u / periodNs;
  return step == 0 ? 1 : step;
}
constexpr ULONGLONG SystemIntervalStep(DWORD intervalMicroseconds) {
  return intervalMicroseconds < 1000u ? 1 : intervalMicroseconds / 1000u;
}

}  // namespace ticoraw
