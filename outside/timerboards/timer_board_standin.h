// Stand-ins of the board maker's device libraries KZFQ.DLL, KJVB.DLL, KYQM.DLL and KXQLH.DLL as
// the timer library binds them: each exports "<prefix>TimInit", "<prefix>TimExit" and
// "<prefix>TimReadCount", and "<prefix>StandInControl", which hands tests the control block
// below so that they can set the counter, the count period and the answers, and
// "<prefix>StandInReset", which puts every field back to "no board here".
#pragma once

#include <atomic>

#include "platform/base/wintypes.h"

// What a stand-in answers when it has no board or is asked for another device's name.
constexpr LONG STANDIN_NO_DEVICE = 10051;
// What the stand-in answers for a null pointer.
constexpr LONG STANDIN_BAD_BUFFER = 10100;

struct TimerBoardStandIn {
  // Answer of TimInit; anything but 0 refuses and binds nothing.
  std::atomic<LONG> initAnswer;
  // The one device this library drives; TimInit accepts an empty name or this one (any case).
  char deviceName[256];
  char productName[256];
  // Nanoseconds per count, reported by TimInit.
  std::atomic<DWORD> periodNs;
  // The free-running counter, advanced by countStep after every successful read.
  std::atomic<DWORD> count;
  std::atomic<DWORD> countStep;
  // Answer of TimReadCount; anything but 0 leaves the caller's count alone.
  std::atomic<LONG> readAnswer;
  // What the timer library did with this stand-in.
  std::atomic<bool> bound;
  std::atomic<int> initCalls;
  std::atomic<int> exitCalls;
  std::atomic<unsigned> reads;
  std::atomic<unsigned> readsWhileUnbound;
};

// Signatures of the exports, as the timer library binds them.
using StandInTimInit = LONG (*)(char* deviceName, char* productName, DWORD* periodNs);
using StandInTimExit = LONG (*)();
using StandInTimReadCount = LONG (*)(DWORD* count);
using StandInControl = TimerBoardStandIn* (*)();
using StandInReset = void (*)();
