// The stand-in of TICORA.DLL: stop-watches and periodic timers over the platform's monotonic
// clock. A timer is a thread timer of the window layer on the starting thread; each time it
// runs, the windows get one message per whole interval that passed.
#include <array>
#include <mutex>

#include "outside/ticora/ticora.h"
#include "platform/base/systime.h"
#include "platform/base/threads.h"
#include "platform/window/winuser.h"

namespace {

// taken is set by TmGetFreeCountID or TmCountStart; start is the microsecond time of the last
// start or reset.
struct Stopwatch {
  bool taken = false;  // handed out by TmGetFreeCountID
  bool running = false;
  ULONGLONG start = 0;
};

// nextDue is the absolute microsecond time of the next message; systemTimer is the window-layer
// timer id that TimerTick uses to find this timer.
struct Timer {
  bool taken = false;
  bool running = false;
  LONG interval = 0;
  HWND window = nullptr;
  UINT message = 0;
  ULONGLONG nextDue = 0;
  UINT_PTR systemTimer = 0;
};

// lock guards both arrays; TimerTick takes it too, from the window layer's timer callback.
struct Library {
  std::mutex lock;
  std::array<Stopwatch, TM_STOPWATCH_COUNT> stopwatches;
  std::array<Timer, TM_TIMER_COUNT> timers;
  LONG correction = 0;
  short timerType = 1;
  short measureMode = 0;
};

Library& Lib() {
  static Library library;
  return library;
}

TicoraStandIn& Control() {
  static TicoraStandIn control{};
  return control;
}

// Counter ticks are turned into microseconds: with a frequency of 1000000000 and a count of
// 3000000000 the result is 3000000.
ULONGLONG NowMicroseconds() {
  LARGE_INTEGER count{}, frequency{};
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  return static_cast<ULONGLONG>(count.QuadPart) * 1000000ull / static_cast<ULONGLONG>(frequency.QuadPart);
}

bool ValidStopwatch(short id) { return id >= 0 && id < TM_STOPWATCH_COUNT; }
bool ValidTimer(short id) { return id >= 0 && id < TM_TIMER_COUNT; }

// Called with the lock held. The raw difference is cut to LONG, then the correction is taken off:
// 1500 us with a correction of 20 gives 1480.
LONG Elapsed(const Stopwatch& s) {
  const LONG raw = static_cast<LONG>(NowMicroseconds() - s.start);
  return raw - Lib().correction;
}

// One message is posted per whole interval that passed: interval 3000, nextDue 10000 and now 16500
// post three messages (for 10000, 13000 and 16000) and leave nextDue at 19000. The wParam is the
// timer id.
void CALLBACK TimerTick(HWND, UINT, UINT_PTR systemTimer, DWORD) {
  struct Due {
    HWND window;
    UINT message;
    short id;
  };
  std::vector<Due> due;
  {
    std::lock_guard guard(Lib().lock);
    const ULONGLONG now = NowMicroseconds();
    for (short id = 0; id < TM_TIMER_COUNT; ++id) {
      Timer& t = Lib().timers[id];
      if (!t.running || t.systemTimer != systemTimer) continue;
      while (now >= t.nextDue) {
        due.push_back({t.window, t.message, id});
        t.nextDue += static_cast<ULONGLONG>(t.interval);
      }
    }
  }
  // Messages are posted only after the lock is released, so no window-layer call runs under the
  // library lock.
  for (const Due& d : due) PostMessage(d.window, d.message, static_cast<WPARAM>(d.id), 0);
}

// The caller holds the lock. A stopped timer is left alone, so the counters change once per stop;
// taken is kept.
void StopLocked(Timer& t) {
  if (!t.running) return;
  KillTimer(nullptr, t.systemTimer);
  t.running = false;
  t.systemTimer = 0;
  --Control().runningTimers;
  ++Control().timersStopped;
}

}  // namespace

// Any valid id starts, whether handed out or not, and is marked taken; starting again restarts the
// count.
TICORA_API LONG WINAPI TmCountStart(short id) {
  std::lock_guard guard(Lib().lock);
  if (!ValidStopwatch(id)) return TM_INVALID_ID;
  Stopwatch& s = Lib().stopwatches[id];
  s.taken = s.running = true;
  s.start = NowMicroseconds();
  return 0;
}

TICORA_API LONG WINAPI TmCountLap(short id) {
  std::lock_guard guard(Lib().lock);
  if (!ValidStopwatch(id) || !Lib().stopwatches[id].running) return TM_INVALID_ID;
  return Elapsed(Lib().stopwatches[id]);
}

TICORA_API LONG WINAPI TmCountReset(short id) {
  std::lock_guard guard(Lib().lock);
  if (!ValidStopwatch(id) || !Lib().stopwatches[id].running) return TM_INVALID_ID;
  Lib().stopwatches[id].start = NowMicroseconds();
  return 0;
}

// The slot returns to its defaults, so the id is free again for TmGetFreeCountID.
TICORA_API LONG WINAPI TmCountStop(short id) {
  std::lock_guard guard(Lib().lock);
  if (!ValidStopwatch(id) || !Lib().stopwatches[id].running) return TM_INVALID_ID;
  Stopwatch& s = Lib().stopwatches[id];
  const LONG result = Elapsed(s);
  s = Stopwatch{};
  return result;
}

TICORA_API short WINAPI TmGetFreeCountID() {
  std::lock_guard guard(Lib().lock);
  for (short id = 0; id < TM_STOPWATCH_COUNT; ++id)
    if (!Lib().stopwatches[id].taken) {
      Lib().stopwatches[id].taken = true;
      return id;
    }
  return TM_NO_ID;
}

// Restarting an id first stops its earlier timer. The window timer runs every interval/1000 ms, at
// least 1 ms (2500 us gives 2 ms, 500 us gives 1 ms); the catch-up loop in TimerTick makes up for
// the coarser period. If SetTimer fails, the earlier timer stays stopped.
TICORA_API LONG WINAPI TmStartTimer(short id, LONG interval, HWND window, UINT message) {
  std::lock_guard guard(Lib().lock);
  if (!ValidTimer(id) || interval <= 0) return TM_INVALID_ID;
  Timer& t = Lib().timers[id];
  StopLocked(t);
  const UINT periodMs = static_cast<UINT>(interval / 1000 > 0 ? interval / 1000 : 1);
  const UINT_PTR systemTimer = SetTimer(nullptr, 0, periodMs, &TimerTick);
  if (systemTimer == 0) return TM_INVALID_ID;
  t.taken = t.running = true;
  t.interval = interval;
  t.window = window;
  t.message = message;
  t.nextDue = NowMicroseconds() + static_cast<ULONGLONG>(interval);
  t.systemTimer = systemTimer;
  ++Control().runningTimers;
  ++Control().timersStarted;
  return 0;
}

// The id is freed even when it was not running, but then the answer is TM_INVALID_ID.
TICORA_API LONG WINAPI TmStopTimer(short id) {
  std::lock_guard guard(Lib().lock);
  if (!ValidTimer(id)) return TM_INVALID_ID;
  Timer& t = Lib().timers[id];
  const bool wasRunning = t.running;
  StopLocked(t);
  t.taken = false;
  return wasRunning ? 0 : TM_INVALID_ID;
}

// No count-up or over-run is ever reported.
TICORA_API LONG WINAPI TmIsCountUp(short) { return 0; }
TICORA_API LONG WINAPI TmResetCountUp(short) { return 0; }
TICORA_API LONG WINAPI TmIsOverRun(short) { return 0; }
TICORA_API LONG WINAPI TmResetOverRun(short) { return 0; }

TICORA_API short WINAPI TmGetFreeTimerID() {
  std::lock_guard guard(Lib().lock);
  for (short id = 0; id < TM_TIMER_COUNT; ++id)
    if (!Lib().timers[id].taken) {
      Lib().timers[id].taken = true;
      return id;
    }
  return TM_NO_ID;
}

// Rounded up to whole milliseconds: 1500 us sleeps 2 ms, 1 us sleeps 1 ms.
TICORA_API LONG WINAPI TmWait(LONG microseconds) {
  if (microseconds <= 0) return TM_INVALID_ID;
  Sleep(static_cast<DWORD>((microseconds + 999) / 1000));
  return 0;
}

// Type 0, the board timer, exists only when the test sets boardTimer; type 1 always exists.
TICORA_API short WINAPI TmIsTimer(short timerType) {
  if (timerType == 0) return Control().boardTimer ? 1 : 0;
  return timerType == 1 ? 1 : 0;
}

TICORA_API short WINAPI TmGetTimerType() { return Lib().timerType; }

// Type 0 can be chosen only while boardTimer is set.
TICORA_API LONG WINAPI TmSelectTimerType(short timerType) {
  if (timerType != 1 && !(timerType == 0 && Control().boardTimer)) return TM_INVALID_ID;
  Lib().timerType = timerType;
  return 0;
}

TICORA_API short WINAPI TmGetMeasureMode() { return Lib().measureMode; }

TICORA_API LONG WINAPI TmSetMeasureMode(short mode) {
  if (mode != 0 && mode != 1) return TM_INVALID_ID;
  Lib().measureMode = mode;
  return 0;
}

TICORA_API LONG WINAPI TmOpen() { return 0; }
TICORA_API LONG WINAPI TmClose() { return 0; }
TICORA_API LONG WINAPI TmGetHandle() { return 1; }

TICORA_API LONG WINAPI TmGetInterval(short id) {
  std::lock_guard guard(Lib().lock);
  return ValidTimer(id) ? Lib().timers[id].interval : TM_INVALID_ID;
}

TICORA_API short WINAPI TmGetBoard() { return Control().boardTimer ? 1 : 0; }
// The microsecond time is cut to 32 bits, so it wraps.
TICORA_API DWORD WINAPI TmReadCount() { return static_cast<DWORD>(NowMicroseconds()); }
TICORA_API DWORD WINAPI TmGetTickCount() { return GetTickCount(); }

TICORA_API LONG WINAPI TmSetCorrectValue(LONG value) {
  Lib().correction = value;
  return 0;
}

TICORA_API LONG WINAPI TmGetCorrectValue() { return Lib().correction; }

TICORA_API TicoraStandIn* TmStandInControl() { return &Control(); }

// Running timers are stopped first, so their window timers are killed; the counters are zeroed
// afterwards, so the stops made here leave no counts.
TICORA_API void TmStandInReset() {
  std::lock_guard guard(Lib().lock);
  for (Timer& t : Lib().timers) StopLocked(t);
  Lib().timers = {};
  Lib().stopwatches = {};
  Lib().correction = 0;
  Lib().timerType = 1;
  Lib().measureMode = 0;
  Control().boardTimer = false;
  Control().timersStarted = Control().timersStopped = Control().runningTimers = 0;
}
