// Running the recorder beside a board that samples on the real-time clock (in the kernel host):
// the program's own timers run on the driver's clock, which these advance one millisecond a
// step. A loaded machine hands the board's frames over late and in bursts (the board catches
// up, nothing is lost), so a test waits for the event it needs; the bound only catches a hang.
#pragma once

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "platform/testing/ui_driver.h"

namespace wv::apptest {

// Far beyond what a busy two-core machine under the sanitizers takes for any of these events
// (seconds at most); reached only when the event never comes.
inline constexpr long long kRealTimeEventBoundMs = 120'000;

// The monotonic real-time clock in milliseconds.
inline long long RealMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

// Runs the program, its clock `stepMs` a step, until `done` holds or `boundMs` of real time
// passed; done's last answer.
inline bool RunUntil(wv::uitest::UiDriver& driver, const std::function<bool()>& done,
                     long long boundMs = kRealTimeEventBoundMs, unsigned stepMs = 1) {
  const long long end = RealMilliseconds() + boundMs;
  while (!done()) {
    if (RealMilliseconds() >= end) return done();
    driver.AdvanceClock(stepMs, stepMs);
    ::usleep(300);
  }
  return true;
}

// Runs the program for `ms` of real time (the board goes on sampling meanwhile).
inline void RunForRealTime(wv::uitest::UiDriver& driver, long long ms) {
  RunUntil(
      driver, [] { return false; }, ms);
}

// The frames a recording stopped by hand keeps of `recorded`, `perSecond` a second: its whole
// seconds plus one frame, and no frame it did not record (a stop on a whole second has none
// beyond it).
inline int KeptAtStop(int recorded, int perSecond) { return std::min(recorded / perSecond * perSecond + 1, recorded); }

}  // namespace wv::apptest
