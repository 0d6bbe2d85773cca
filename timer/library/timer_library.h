// The timer library: one time base per process (a board counter bound through a device
// library, or the system millisecond tick), 256 stop-watches and 256 periodic timers that one
// worker thread delivers by window message 0x8900 and by callback.
//
// The exports of TICORAW.DLL forward to one process-wide object of this class; tests build
// their own objects with a window-system double and their own device-library table.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <vector>

#include "platform/base/threads.h"
#include "platform/base/wintypes.h"
#include "timer/library/device_library.h"
#include "timer/library/ticoraw.h"
#include "timer/library/timer_tables.h"
#include "timer/library/window_port.h"

namespace ticoraw {

class TimerLibrary {
 public:
  // `deviceLibraries` ends with a row whose file name is empty.
  explicit TimerLibrary(WindowPort& windowPort, const TIM_DEVICE_LIBRARY* deviceLibraries = kDeviceLibraries);
  // Stops everything and releases the time base, as TimExit.
  ~TimerLibrary();
  TimerLibrary(const TimerLibrary&) = delete;
  TimerLibrary& operator=(const TimerLibrary&) = delete;

  // ---- Initialisation and binding ----
  LONG Init(char* deviceName, char* productName);
  LONG Exit();
  LONG GetTimerDeviceInfo(char* deviceName, char* productName) const;
  LONG IsTimer(short timerType, short* usable) const;
  LONG GetTimerType(short* timerType) const;
  LONG SelectTimerType(short timerType);

  // ---- Raw count, wait and stop-watches ----
  LONG ReadTickCount(DWORD* count);
  LONG Wait(DWORD microseconds);
  LONG CountStart(short* id);
  LONG CountStop(short id, DWORD* microseconds);
  LONG CountLap(short id, DWORD* microseconds);
  LONG CountReset(short id);

  // ---- Periodic timers ----
  LONG StartTimer(short* id, DWORD intervalMicroseconds, HWND window);
  LONG TimerCallBackProc(short id, TIM_CALLBACK callback, void* parameter);
  LONG StopTimer(short id);
  LONG GetMeasureMode(short* mode) const;
  LONG SetMeasureMode(short mode);

  // ---- For tests ----
  // Passes the worker threads have made over the timer table since the library was created.
  unsigned WorkerPasses() const { return workerPasses_.load(); }
  // Worker threads that have not ended yet (the current one and any that are winding down).
  int LiveWorkers() const { return liveWorkers_.load(); }

 private:
  enum State : WORD { kNotInitialised = 0, kBoardTimer = 1, kSystemTimer = 2 };
  enum RunFlag : WORD { kRun = 1, kStop = 2, kEnded = 3 };

  // One worker thread. Each has its own run flag, so a worker that is still finishing its last
  // delivery after a stop can never be told to run again beside its successor.
  struct Worker {
    TimerLibrary* library = nullptr;
    HANDLE thread = nullptr;
    DWORD threadId = 0;
    std::atomic<WORD> runFlag{kRun};  // kEnded once it ended by itself (not initialised, read failure)
  };

  // The current count of the time base in force and the state it was read in; a device
  // library's error code (or 10010 once TimExit ran) when it fails.
  LONG ReadCount(DWORD* count, State* readIn);
  DWORD ElapsedMicroseconds(State readIn, DWORD startCount, DWORD currentCount) const;
  // The time one count of the time base stands for, rounded up to whole microseconds.
  DWORD OneCountMicroseconds(State readIn) const;
  static bool IsValidId(short id) { return static_cast<WORD>(id) < kSlotCount; }

  // Worker lifecycle, with the slot lock held.
  LONG EnsureWorkerRunning();
  std::unique_ptr<Worker> RetireWorker();
  void ReapEndedWorkers();
  // Without the slot lock: waits until a retired worker has ended, handling the calling thread's
  // messages meanwhile, unless the caller is what the worker is waiting on.
  void AwaitWorkerEnd(std::unique_ptr<Worker> worker);
  bool CallerBlocksWorker(const Worker& worker);

  static DWORD WINAPI WorkerMain(LPVOID worker);
  void RunWorker(Worker& worker);
  // One pass over the timer table; false when the worker must end.
  bool DeliverDueTimers(Worker& worker);
  void Deliver(TIM_TIMER& timer);

  WindowPort& windowPort_;
  const TIM_DEVICE_LIBRARY* deviceLibraries_;

  std::atomic<WORD> state_{kNotInitialised};
  std::atomic<WORD> boardAvailable_{0};
  std::atomic<short> measureMode_{TIM_MODE_HIGH_PRECISION};
  std::atomic<DWORD> countPeriodNs_{0};
  char deviceName_[TIM_NAME_SIZE] = {};
  char productName_[TIM_NAME_SIZE] = {};

  // Count reads hold it shared; binding and release hold it alone, so a wait or the worker
  // never calls into a device library that TimExit is releasing.
  mutable std::shared_mutex bindingLock_;
  DeviceLibrary device_;

  // Guards claiming and freeing the stop-watch and timer slots and the worker records.
  mutable CCriticalSection slotLock_;
  TIM_STOPWATCH stopwatches_[kSlotCount];
  TIM_TIMER timers_[kSlotCount];
  std::mutex callbackLock_;

  std::unique_ptr<Worker> worker_;
  std::vector<std::unique_ptr<Worker>> retiredWorkers_;
  std::atomic<unsigned> workerPasses_{0};
  std::atomic<int> liveWorkers_{0};
};

}  // namespace ticoraw
