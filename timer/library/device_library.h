// The device library a timer library binds for its board counter.
#pragma once

#include <atomic>

#include "platform/base/wintypes.h"
#include "timer/library/timer_tables.h"

namespace ticoraw {

class DeviceLibrary {
 public:
  DeviceLibrary() = default;
  ~DeviceLibrary() { Release(); }
  DeviceLibrary(const DeviceLibrary&) = delete;
  DeviceLibrary& operator=(const DeviceLibrary&) = delete;

  // Loads the row's library, looks up its three functions and asks it for deviceName (empty:
  // any device). True when it bound a counter that counts: then deviceName, productName and
  // *periodNs hold what the library reported. Otherwise the library is released again.
  bool Bind(const TIM_DEVICE_LIBRARY& row, char* deviceName, char* productName, DWORD* periodNs);
  // Calls the library's TimExit and releases it; nothing when none is bound.
  void Release();
  // The counter; the library's own error code when the read fails.
  LONG ReadCount(DWORD* count) const;

 private:
  using InitFunction = LONG (*)(char* deviceName, char* productName, DWORD* periodNs);
  using ExitFunction = LONG (*)();
  using ReadCountFunction = LONG (*)(DWORD* count);

  HMODULE module_ = nullptr;
  ExitFunction exit_ = nullptr;
  std::atomic<ReadCountFunction> readCount_{nullptr};
};

}  // namespace ticoraw
