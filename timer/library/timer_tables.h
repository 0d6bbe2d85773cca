// The tables of the timer library: device libraries it tries, stop-watches and periodic timers.
#pragma once

#include <atomic>

#include "platform/base/wintypes.h"
#include "timer/library/ticoraw.h"

namespace ticoraw {

// A board maker's device library: its file and the prefix of its three counter functions
// ("<prefix>TimInit", "<prefix>TimExit", "<prefix>TimReadCount"). A row whose file name is
// empty ends a table.
struct TIM_DEVICE_LIBRARY {
  char fileName[256];
  char prefix[50];
};

// The device libraries in the order TimInit tries them.
inline constexpr TIM_DEVICE_LIBRARY kDeviceLibraries[] = {
    {"KZFQ.DLL", "Zfq"}, {"KJVB.DLL", "Jvb"}, {"KVSA.DLL", "Vsa"}, {"KYQM.DLL", "Yqm"}, {"KXQLH.DLL", "Xqlh"}, {"", ""},
};

constexpr int kSlotCount = 256;

// Every field the worker thread or a second caller reads without the slot lock is atomic.
struct TIM_STOPWATCH {
  std::atomic<WORD> inUse{0};
  std::atomic<DWORD> startCount{0};
};

struct TIM_TIMER {
  std::atomic<WORD> inUse{0};
  std::atomic<WORD> timerId{0};
  std::atomic<DWORD> startCount{0};
  std::atomic<DWORD> interval{0};  // microseconds
  std::atomic<HWND> window{nullptr};
  // The callback and its parameter change together, under the library's callback lock.
  TIM_CALLBACK callback = nullptr;
  void* parameter = nullptr;
};

}  // namespace ticoraw
