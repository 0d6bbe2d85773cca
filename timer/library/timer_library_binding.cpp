// Initialisation, binding of the time base, its release, and the timer-type functions.
#include <cstring>

#include "platform/base/mbcs.h"
#include "platform/base/systime.h"
#include "timer/library/elapsed_time.h"
#include "timer/library/timer_library.h"

namespace ticoraw {
namespace {

// Product name reported when no board library binds and the system tick becomes the time base.
constexpr char kSystemTimerProduct[] = "SYSTEM TIMER";

// Moves a name between TIM_NAME_SIZE fields through the multibyte field helpers, which get that
// size for both the read and the write.
void CopyName(char* to, const char* from) {
  wv::mbcs::CopyToField(to, TIM_NAME_SIZE, wv::mbcs::CopyFromField(from, TIM_NAME_SIZE));
}

}  // namespace

TimerLibrary::TimerLibrary(WindowPort& windowPort, const TIM_DEVICE_LIBRARY* deviceLibraries)
    : windowPort_(windowPort), deviceLibraries_(deviceLibraries) {}

// Exit stops every timer and stop-watch first. Workers that a callback or window procedure was
// blocking sit in the retired list. That list is taken under the slot lock and awaited after the
// lock is released, since AwaitWorkerEnd can take the lock itself.
TimerLibrary::~TimerLibrary() {
  Exit();
  CSingleLock lock(&slotLock_, TRUE);
  auto retired = std::move(retiredWorkers_);
  lock.Unlock();
  for (auto& worker : retired) AwaitWorkerEnd(std::move(worker));
}

LONG TimerLibrary::Init(char* deviceName, char* productName) {
  if (deviceName == nullptr || productName == nullptr) return TIM_ERR_BUFFER;
  std::unique_lock binding(bindingLock_);
  if (state_ != kNotInitialised) {
    CopyName(deviceName, deviceName_);
    CopyName(productName, productName_);
    return TIM_SUCCESS;
  }
  // An empty device name accepts any device: each row is tried in order, and when none binds, the
  // system tick is used instead of failing.
  const bool anyDevice = deviceName[0] == '\0';
  for (const TIM_DEVICE_LIBRARY* row = deviceLibraries_; row->fileName[0] != '\0'; ++row) {
    DWORD periodNs = 0;
    if (device_.Bind(*row, deviceName, productName, &periodNs)) {
      // The period is stored before the state says kBoardTimer, all under the exclusive binding
      // lock, so no count read sees one without the other.
      countPeriodNs_ = periodNs;
      CopyName(deviceName_, deviceName);
      CopyName(productName_, productName);
      boardAvailable_ = 1;
      state_ = kBoardTimer;
      return TIM_SUCCESS;
    }
    if (!anyDevice) productName[0] = '\0';
  }
  if (!anyDevice) return TIM_ERR_NO_DEVICE;
  deviceName[0] = '\0';
  wv::mbcs::CopyToField(productName, TIM_NAME_SIZE, kSystemTimerProduct);
  CopyName(deviceName_, deviceName);
  CopyName(productName_, productName);
  state_ = kSystemTimer;
  return TIM_SUCCESS;
}

LONG TimerLibrary::Exit() {
  if (state_ == kNotInitialised) return TIM_ERR_NOT_INITIALIZED;
  // Timers and stop-watches are stopped through the public calls before the state changes, because
  // both calls refuse to run once it is kNotInitialised.
  for (int index = 0; index < kSlotCount; ++index) {
    const short id = static_cast<short>(index);
    if (timers_[index].inUse) StopTimer(id);
    DWORD discarded = 0;
    if (stopwatches_[index].inUse) CountStop(id, &discarded);
  }
  // The board counter goes with its library: it stays unselectable until a board is bound again.
  boardAvailable_ = 0;
  // A wait polling the counter on another thread sees this at its next read and ends, so the
  // release below need not wait behind it.
  state_ = kNotInitialised;
  // Taken after the state change: a count read holding the lock shared finishes first, and every
  // later read sees kNotInitialised and never calls the library being released.
  std::unique_lock binding(bindingLock_);
  device_.Release();
  deviceName_[0] = '\0';
  productName_[0] = '\0';
  return TIM_SUCCESS;
}

LONG TimerLibrary::GetTimerDeviceInfo(char* deviceName, char* productName) const {
  if (deviceName == nullptr || productName == nullptr) return TIM_ERR_BUFFER;
  std::shared_lock binding(bindingLock_);
  CopyName(deviceName, deviceName_);
  CopyName(productName, productName_);
  return TIM_SUCCESS;
}

LONG TimerLibrary::IsTimer(short timerType, short* usable) const {
  if (usable == nullptr) return TIM_ERR_BUFFER;
  if (state_ == kNotInitialised) return TIM_ERR_NOT_INITIALIZED;
  switch (timerType) {
    case TIM_TYPE_BOARD: *usable = boardAvailable_ == 1 ? 1 : 0; return TIM_SUCCESS;
    case TIM_TYPE_SYSTEM: *usable = 1; return TIM_SUCCESS;
    default: return TIM_ERR_TIMER_TYPE;
  }
}

LONG TimerLibrary::GetTimerType(short* timerType) const {
  if (timerType == nullptr) return TIM_ERR_BUFFER;
  const WORD state = state_;
  if (state == kNotInitialised) return TIM_ERR_NOT_INITIALIZED;
  *timerType = state == kBoardTimer ? TIM_TYPE_BOARD : TIM_TYPE_SYSTEM;
  return TIM_SUCCESS;
}

LONG TimerLibrary::SelectTimerType(short timerType) {
  WORD current = state_;
  if (current == kNotInitialised) return TIM_ERR_NOT_INITIALIZED;
  WORD wanted;
  if (timerType == TIM_TYPE_SYSTEM) {
    wanted = kSystemTimer;
  } else if (timerType == TIM_TYPE_BOARD && boardAvailable_ == 1) {
    wanted = kBoardTimer;
  } else {
    return TIM_ERR_TIMER_TYPE;
  }
  // Never switches a library that TimExit has just closed back on.
  while (!state_.compare_exchange_weak(current, wanted)) {
    if (current == kNotInitialised) return TIM_ERR_NOT_INITIALIZED;
  }
  return TIM_SUCCESS;
}

LONG TimerLibrary::ReadCount(DWORD* count, State* readIn) {
  std::shared_lock binding(bindingLock_);
  // The state is read under the shared lock, so the library it selects cannot be released
  // mid-read; readIn tells callers which base the count came from.
  const auto state = static_cast<State>(state_.load());
  *readIn = state;
  switch (state) {
    case kBoardTimer: return device_.ReadCount(count);
    case kSystemTimer: *count = GetTickCount(); return TIM_SUCCESS;
    default: return TIM_ERR_NOT_INITIALIZED;
  }
}

DWORD TimerLibrary::ElapsedMicroseconds(State readIn, DWORD startCount, DWORD currentCount) const {
  const DWORD counts = CountDifference(startCount, currentCount);
  return readIn == kBoardTimer ? BoardElapsedMicroseconds(counts, countPeriodNs_) : SystemElapsedMicroseconds(counts);
}

DWORD TimerLibrary::OneCountMicroseconds(State readIn) const {
  // Board counts round the period up to whole microseconds, e.g. 1500 ns gives (1500 + 999) / 1000
  // = 2; the system tick uses the elapsed conversion for a single count.
  return readIn == kBoardTimer ? (countPeriodNs_ + 999u) / 1000u : SystemElapsedMicroseconds(1);
}

}  // namespace ticoraw
