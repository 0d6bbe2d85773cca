// The older timer library TICORA.DLL as the timer control binds it (27 functions named Tm*),
// and the stand-in's control block for tests (TmStandInControl / TmStandInReset).
//
// Stop-watches and timers are numbered from 0; a free id is taken with TmGetFreeCountID or
// TmGetFreeTimerID. Times are microseconds on the platform's monotonic clock (so the base
// layer's fake clock drives them); stop-watch results have the correction value taken off.
#pragma once

#include <atomic>

#include "platform/base/wintypes.h"

#define TICORA_API extern "C" __attribute__((visibility("default")))

constexpr short TM_STOPWATCH_COUNT = 64;
constexpr short TM_TIMER_COUNT = 16;
constexpr short TM_NO_ID = -1;
// Stop-watch calls on an id that is not running answer this.
constexpr LONG TM_INVALID_ID = -1;

TICORA_API LONG WINAPI TmCountStart(short id);
TICORA_API LONG WINAPI TmCountLap(short id);
TICORA_API LONG WINAPI TmCountReset(short id);
TICORA_API LONG WINAPI TmCountStop(short id);
TICORA_API short WINAPI TmGetFreeCountID();
TICORA_API LONG WINAPI TmStartTimer(short id, LONG interval, HWND window, UINT message);
TICORA_API LONG WINAPI TmStopTimer(short id);
TICORA_API LONG WINAPI TmIsCountUp(short id);
TICORA_API LONG WINAPI TmResetCountUp(short id);
TICORA_API LONG WINAPI TmIsOverRun(short id);
TICORA_API LONG WINAPI TmResetOverRun(short id);
TICORA_API short WINAPI TmGetFreeTimerID();
TICORA_API LONG WINAPI TmWait(LONG microseconds);
TICORA_API short WINAPI TmIsTimer(short timerType);
TICORA_API short WINAPI TmGetTimerType();
TICORA_API LONG WINAPI TmSelectTimerType(short timerType);
TICORA_API short WINAPI TmGetMeasureMode();
TICORA_API LONG WINAPI TmSetMeasureMode(short mode);
TICORA_API LONG WINAPI TmOpen();
TICORA_API LONG WINAPI TmClose();
TICORA_API LONG WINAPI TmGetHandle();
TICORA_API LONG WINAPI TmGetInterval(short id);
TICORA_API short WINAPI TmGetBoard();
TICORA_API DWORD WINAPI TmReadCount();
TICORA_API DWORD WINAPI TmGetTickCount();
TICORA_API LONG WINAPI TmSetCorrectValue(LONG value);
TICORA_API LONG WINAPI TmGetCorrectValue();

// What tests set and read.
struct TicoraStandIn {
  // TmIsTimer(0) answers 1 when set (a board timer is there).
  std::atomic<bool> boardTimer;
  std::atomic<int> timersStarted;
  std::atomic<int> timersStopped;
  std::atomic<int> runningTimers;
};
using TicoraStandInControl = TicoraStandIn* (*)();
using TicoraStandInReset = void (*)();
TICORA_API TicoraStandIn* TmStandInControl();
TICORA_API void TmStandInReset();
