// Waiting in tests for what other threads or programs bring about. Include only from tests.
#pragma once

#include <functional>
#include <thread>  // std::chrono without <chrono>, whose texts do not convert to CP932

namespace wv::testing {

// Far beyond what a busy machine takes for anything the tests wait for (milliseconds, seconds
// under the sanitizers): reached only when it never comes.
inline constexpr std::chrono::seconds kEventBound{30};

// Checks `done` every `period` until it holds or `bound` passes; done's last answer.
inline bool WaitUntil(const std::function<bool()>& done,
                      std::chrono::microseconds period = std::chrono::milliseconds(1),
                      std::chrono::steady_clock::duration bound = kEventBound) {
  const auto end = std::chrono::steady_clock::now() + bound;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return done();
    std::this_thread::sleep_for(period);
  }
  return true;
}

}  // namespace wv::testing
