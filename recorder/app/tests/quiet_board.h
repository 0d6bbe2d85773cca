// Scripted analog I/O boards for the program's tests: one that configures, starts as told and
// never delivers a frame, and one that delivers the frames a test feeds it; no kernel host is
// involved.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstring>

#include "recorder/acquisition/analog_io.h"

namespace wv::apptest {

inline LONG startResult = 0;      // what the board answers to a start
inline SHORT boardChannels = 16;  // the input channels it reports

// A board that configures, starts as told and never delivers a frame.
inline WvAnalogIoLibrary QuietBoard() {
  WvAnalogIoLibrary io = KvsaLibrary();
  io.QueryDeviceName = [](SHORT, LPSTR name, LPSTR kind) -> LONG {
    std::strcpy(name, "VSA000");
    std::strcpy(kind, "VSA Demo Device");
    return 0;
  };
  io.GetDeviceType = [](LPSTR, SHORT* type) -> LONG { return *type = 1, 0; };
  io.Init = [](LPSTR, SHORT* id) -> LONG { return *id = 1, 0; };
  io.Exit = [](SHORT) -> LONG { return 0; };
  io.ResetDevice = [](SHORT) -> LONG { return 0; };
  io.GetErrorString = [](LONG, LPSTR text) -> LONG { return std::strcpy(text, "refused"), 0; };
  io.GetAiMaxChannels = [](SHORT, SHORT* n) -> LONG { return *n = boardChannels, 0; };
  io.GetAiResolution = [](SHORT, SHORT* bits) -> LONG { return *bits = 16, 0; };
  io.GetAiRange = [](SHORT, SHORT, SHORT* range) -> LONG { return *range = 0, 0; };
  for (auto* set : {&io.SetAiInputMethod, &io.SetAiMemoryType, &io.SetAiRangeAll, &io.SetAiClockType,
                    &io.SetAiStartTrigger, &io.SetAiStopTrigger, &io.SetAiChannels})
    *set = [](SHORT, SHORT) -> LONG { return 0; };
  io.SetAiSamplingClock = [](SHORT, float) -> LONG { return 0; };
  io.SetAiChannelSequence = [](SHORT, SHORT, SHORT) -> LONG { return 0; };
  io.SetAiStopTimes = [](SHORT, LONG) -> LONG { return 0; };
  io.SetAiRepeatTimes = [](SHORT, LONG) -> LONG { return 0; };
  for (auto* call : {&io.ResetAiStatus, &io.ResetAiMemory, &io.StopAi}) *call = [](SHORT) -> LONG { return 0; };
  io.StartAi = [](SHORT) -> LONG { return startResult; };
  io.GetAiStatus = [](SHORT, LONG* status) -> LONG { return *status = 1, 0; };
  io.GetAiSamplingCount = [](SHORT, LONG* count) -> LONG { return *count = 0, 0; };
  return io;
}

inline std::atomic<long> boardFrame = 0;    // frames the feeding board has delivered
inline std::atomic<long> boardPending = 0;  // frames fed to it and not yet delivered

// The scripted boards as a test finds them: a start succeeds, 16 inputs, nothing fed. A test's
// fixture calls it first, so no test sees what an earlier one scripted.
inline void ResetScriptedBoards() {
  startResult = 0;
  boardChannels = 16;
  boardPending = 0;
}

// A board that runs with a backlog and delivers the frames fed into boardPending: two channels,
// rising and falling ramps of the frame number.
inline WvAnalogIoLibrary FeedingBoard() {
  WvAnalogIoLibrary io = QuietBoard();
  io.GetAiStatus = [](SHORT, LONG* s) -> LONG { return *s = 0x11, 0; };  // running with a backlog
  io.GetAiSamplingCount = [](SHORT, LONG* c) -> LONG { return *c = boardPending.load(), 0; };
  io.GetAiSamplingData = [](SHORT, LONG* c, LONG* data) -> LONG {
    const LONG n = std::min<LONG>(*c, boardPending.load());
    for (LONG f = 0; f < n; ++f) {
      const long k = boardFrame++;
      data[2 * f] = 32768 + static_cast<LONG>(k * 4);
      data[2 * f + 1] = 32768 - static_cast<LONG>(k * 4);
    }
    boardPending -= n;
    *c = n;
    return 0;
  };
  return io;
}

}  // namespace wv::apptest
