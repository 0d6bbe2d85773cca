// Waiting for a device's bytes to reach a port in tests: the terminal passes them on a moment
// after the device sent them. Include only from tests.
#pragma once

#include "platform/serial/serial.h"
#include "platform/testing/wait_until.h"

namespace wv::testing {

// Waits until `port` has at least `count` bytes queued; false when they never come.
inline bool WaitForQueued(HANDLE port, DWORD count) {
  return WaitUntil([&] {
    COMSTAT stat{};
    return ClearCommError(port, nullptr, &stat) && stat.cbInQue >= count;
  });
}

}  // namespace wv::testing
