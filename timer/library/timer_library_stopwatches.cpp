// The raw count, the blocking wait and the stop-watches.
#include "platform/base/threads.h"
#include "timer/library/elapsed_time.h"
#include "timer/library/timer_library.h"

namespace ticoraw {

LONG TimerLibrary::ReadTickCount(DWORD* count) {
  // The state check comes before the null check, so an uninitialised library answers
  // TIM_ERR_NOT_INITIALIZED even for a null pointer.
  if (state_ == kNotInitialised) return TIM_ERR_NOT_INITIALIZED;
  if (count == nullptr) return TIM_ERR_BUFFER;
  State readIn;
  return ReadCount(count, &readIn);
}

LONG TimerLibrary::Wait(DWORD microseconds) {
  // The state is read once, so the limit below matches the base in force at entry, even if
  // SelectTimerType switches it during the wait.
  const WORD state = state_;
  if (microseconds == 0) return TIM_ERR_WAIT_TIME;
  if (state == kNotInitialised) return TIM_ERR_NOT_INITIALIZED;
  const DWORD longest = state == kBoardTimer ? kLongestBoardWaitMicroseconds : kLongestSystemWaitMicroseconds;
  if (microseconds > longest) return TIM_ERR_WAIT_TIME;

  DWORD startCount = 0;
  State readIn;
  if (LONG result = ReadCount(&startCount, &readIn); result != TIM_SUCCESS) return result;
  for (;;) {
    // TimExit from another thread ends the wait; ReadCount then answers "not initialised".
    DWORD currentCount = 0;
    if (LONG result = ReadCount(&currentCount, &readIn); result != TIM_SUCCESS) return result;
    // The start count was read at an unknown moment within its count: only the elapsed
    // time less one count has surely passed, and the wait never ends before that.
    const ULONGLONG surely = static_cast<ULONGLONG>(ElapsedMicroseconds(readIn, startCount, currentCount));
    // With a 1500 ns board count (2 µs per count), a 10 µs wait returns only once the readings are
    // 12 µs or more apart. The sum is widened to 64 bits so it cannot wrap.
    if (surely >= microseconds + static_cast<ULONGLONG>(OneCountMicroseconds(readIn))) return TIM_SUCCESS;
    // High precision spins without yielding; normal precision gives up the rest of the time slice
    // on each pass.
    if (measureMode_ == TIM_MODE_NORMAL_PRECISION) Sleep(0);
  }
}

LONG TimerLibrary::CountStart(short* id) {
  if (id == nullptr) return TIM_ERR_BUFFER;
  if (state_ == kNotInitialised) return TIM_ERR_NOT_INITIALIZED;
  // The slot lock keeps two callers from claiming the same free slot, and the start count is read
  // while it is held.
  CSingleLock lock(&slotLock_, TRUE);
  for (int index = 0; index < kSlotCount; ++index) {
    TIM_STOPWATCH& stopwatch = stopwatches_[index];
    if (stopwatch.inUse) continue;
    DWORD startCount = 0;
    State readIn;
    if (LONG result = ReadCount(&startCount, &readIn); result != TIM_SUCCESS) return result;
    stopwatch.startCount = startCount;
    // inUse is set after the start count, so anyone who sees the slot in use also sees its count.
    stopwatch.inUse = 1;
    *id = static_cast<short>(index);
    return TIM_SUCCESS;
  }
  return TIM_ERR_TOO_MANY;
}

LONG TimerLibrary::CountStop(short id, DWORD* microseconds) {
  if (microseconds == nullptr) return TIM_ERR_BUFFER;
  if (state_ == kNotInitialised) return TIM_ERR_NOT_INITIALIZED;
  if (!IsValidId(id)) return TIM_ERR_INVALID_ID;
  TIM_STOPWATCH& stopwatch = stopwatches_[static_cast<WORD>(id)];
  if (!stopwatch.inUse) return TIM_ERR_INVALID_ID;
  DWORD currentCount = 0;
  State readIn;
  if (LONG result = ReadCount(&currentCount, &readIn); result != TIM_SUCCESS) return result;
  *microseconds = ElapsedMicroseconds(readIn, stopwatch.startCount, currentCount);
  stopwatch.inUse = 0;
  return TIM_SUCCESS;
}

LONG TimerLibrary::CountLap(short id, DWORD* microseconds) {
  if (microseconds == nullptr) return TIM_ERR_BUFFER;
  if (state_ == kNotInitialised) return TIM_ERR_NOT_INITIALIZED;
  if (!IsValidId(id)) return TIM_ERR_INVALID_ID;
  CSingleLock lock(&slotLock_, TRUE);
  TIM_STOPWATCH& stopwatch = stopwatches_[static_cast<WORD>(id)];
  if (!stopwatch.inUse) return TIM_ERR_INVALID_ID;
  DWORD currentCount = 0;
  State readIn;
  if (LONG result = ReadCount(&currentCount, &readIn); result != TIM_SUCCESS) return result;
  *microseconds = ElapsedMicroseconds(readIn, stopwatch.startCount, currentCount);
  return TIM_SUCCESS;
}

LONG TimerLibrary::CountReset(short id) {
  if (state_ == kNotInitialised) return TIM_ERR_NOT_INITIALIZED;
  if (!IsValidId(id)) return TIM_ERR_INVALID_ID;
  TIM_STOPWATCH& stopwatch = stopwatches_[static_cast<WORD>(id)];
  if (!stopwatch.inUse) return TIM_ERR_INVALID_ID;
  DWORD currentCount = 0;
  State readIn;
  if (LONG result = ReadCount(&currentCount, &readIn); result != TIM_SUCCESS) return result;
  // Reset keeps the slot in use and restarts it from now, returning no elapsed time.
  stopwatch.startCount = currentCount;
  return TIM_SUCCESS;
}

}  // namespace ticoraw
