// The periodic timers and the worker thread that delivers them.
#include <algorithm>

#include "platform/base/threads.h"
#include "timer/library/elapsed_time.h"
#include "timer/library/timer_library.h"

namespace ticoraw {
namespace {

// How long one wait for an ending worker lasts before the caller's messages are handled.
constexpr DWORD kWorkerEndPollMilliseconds = 50;

}  // namespace

LONG TimerLibrary::StartTimer(short* id, DWORD intervalMicroseconds, HWND window) {
  if (id == nullptr) return TIM_ERR_BUFFER;
  if (state_ == kNotInitialised) return TIM_ERR_NOT_INITIALIZED;
  CSingleLock lock(&slotLock_, TRUE);
  auto* timer = std::find_if(std::begin(timers_), std::end(timers_), [](const TIM_TIMER& t) { return !t.inUse; });
  if (timer == std::end(timers_)) return TIM_ERR_TOO_MANY;
  DWORD startCount = 0;
  State readIn;
  if (LONG result = ReadCount(&startCount, &readIn); result != TIM_SUCCESS) return result;

  const auto index = static_cast<WORD>(timer - timers_);
  timer->startCount = startCount;
  timer->interval = intervalMicroseconds;
  timer->window = window;
  timer->timerId = index;
  {
    // A slot used before must not deliver to the callback of the timer that had it.
    std::lock_guard callbackLock(callbackLock_);
    timer->callback = nullptr;
    timer->parameter = nullptr;
  }
  timer->inUse = 1;
  *id = static_cast<short>(index);
  return EnsureWorkerRunning();
}

LONG TimerLibrary::TimerCallBackProc(short id, TIM_CALLBACK callback, void* parameter) {
  if (callback == nullptr) return TIM_ERR_CALLBACK;
  if (state_ == kNotInitialised) return TIM_ERR_NOT_INITIALIZED;
  if (!IsValidId(id)) return TIM_ERR_INVALID_ID;
  TIM_TIMER& timer = timers_[static_cast<WORD>(id)];
  if (!timer.inUse) return TIM_ERR_INVALID_ID;
  std::lock_guard callbackLock(callbackLock_);
  timer.callback = callback;
  timer.parameter = parameter;
  return TIM_SUCCESS;
}

LONG TimerLibrary::StopTimer(short id) {
  if (state_ == kNotInitialised) return TIM_ERR_NOT_INITIALIZED;
  if (!IsValidId(id)) return TIM_ERR_INVALID_ID;
  CSingleLock lock(&slotLock_, TRUE);
  TIM_TIMER& timer = timers_[static_cast<WORD>(id)];
  if (!timer.inUse) return TIM_ERR_INVALID_ID;
  timer.inUse = 0;
  if (std::any_of(std::begin(timers_), std::end(timers_), [](const TIM_TIMER& t) { return t.inUse != 0; })) {
    return TIM_SUCCESS;
  }
  std::unique_ptr<Worker> ending = RetireWorker();
  lock.Unlock();
  if (ending) AwaitWorkerEnd(std::move(ending));
  return TIM_SUCCESS;
}

LONG TimerLibrary::GetMeasureMode(short* mode) const {
  if (mode == nullptr) return TIM_ERR_BUFFER;
  if (state_ == kNotInitialised) return TIM_ERR_NOT_INITIALIZED;
  *mode = measureMode_;
  return TIM_SUCCESS;
}

LONG TimerLibrary::SetMeasureMode(short mode) {
  if (state_ == kNotInitialised) return TIM_ERR_NOT_INITIALIZED;
  if (mode != TIM_MODE_HIGH_PRECISION && mode != TIM_MODE_NORMAL_PRECISION) return TIM_ERR_MEASURE_MODE;
  measureMode_ = mode;
  return TIM_SUCCESS;
}

// ---- Worker lifecycle ----

LONG TimerLibrary::EnsureWorkerRunning() {
  ReapEndedWorkers();
  if (worker_ && worker_->runFlag == kRun) return TIM_SUCCESS;
  // A worker that ended by itself (a failed count read, TimExit) is replaced.
  if (worker_) retiredWorkers_.push_back(RetireWorker());

  auto worker = std::make_unique<Worker>();
  worker->library = this;
  ++liveWorkers_;
  worker->thread = CreateThread(nullptr, 0, &TimerLibrary::WorkerMain, worker.get(), 0, &worker->threadId);
  if (worker->thread == nullptr) {
    --liveWorkers_;
    return TIM_ERR_CREATE_THREAD;
  }
  worker_ = std::move(worker);
  return TIM_SUCCESS;
}

std::unique_ptr<TimerLibrary::Worker> TimerLibrary::RetireWorker() {
  if (!worker_) return nullptr;
  WORD running = kRun;
  worker_->runFlag.compare_exchange_strong(running, kStop);
  return std::move(worker_);
}

void TimerLibrary::ReapEndedWorkers() {
  std::erase_if(retiredWorkers_, [](const std::unique_ptr<Worker>& worker) {
    if (WaitForSingleObject(worker->thread, 0) != WAIT_OBJECT_0) return false;
    CloseHandle(worker->thread);
    return true;
  });
}

bool TimerLibrary::CallerBlocksWorker(const Worker& worker) {
  return GetCurrentThreadId() == worker.threadId || windowPort_.InSendMessage();
}

void TimerLibrary::AwaitWorkerEnd(std::unique_ptr<Worker> worker) {
  if (CallerBlocksWorker(*worker)) {
    // The worker is waiting on this very thread (a callback, or a window procedure handling
    // the message it sent): it ends once the caller returns; a later start or stop reaps it.
    CSingleLock lock(&slotLock_, TRUE);
    retiredWorkers_.push_back(std::move(worker));
    return;
  }
  while (!windowPort_.WaitForObjectOrMessage(worker->thread, kWorkerEndPollMilliseconds)) {
    windowPort_.DispatchWaitingMessages();
  }
  CloseHandle(worker->thread);
}

// ---- Worker thread ----

DWORD WINAPI TimerLibrary::WorkerMain(LPVOID worker) {
  auto& self = *static_cast<Worker*>(worker);
  self.library->RunWorker(self);
  return 0;
}

void TimerLibrary::RunWorker(Worker& worker) {
  while (worker.runFlag == kRun) {
    if (!DeliverDueTimers(worker)) {
      WORD running = kRun;
      worker.runFlag.compare_exchange_strong(running, kEnded);
      break;
    }
    ++workerPasses_;
    if (measureMode_ == TIM_MODE_NORMAL_PRECISION) Sleep(1);
  }
  --liveWorkers_;
}

bool TimerLibrary::DeliverDueTimers(Worker& worker) {
  // Every due timer of one pass is judged against this one reading.
  DWORD currentCount = 0;
  State readIn;
  if (ReadCount(&currentCount, &readIn) != TIM_SUCCESS) return false;
  const DWORD periodNs = countPeriodNs_;

  for (TIM_TIMER& timer : timers_) {
    if (!timer.inUse) continue;
    DWORD startCount = timer.startCount;
    const DWORD interval = timer.interval;
    if (ElapsedMicroseconds(readIn, startCount, currentCount) < interval) continue;

    // Catch up: every whole interval that passed is delivered now, and the next interval
    // starts where the last whole one ended, so a stall shifts no later delivery.
    const ULONGLONG step = readIn == kBoardTimer ? BoardIntervalStep(interval, periodNs) : SystemIntervalStep(interval);
    const ULONGLONG due = CountDifference(startCount, currentCount) / step;
    // A timer stopped and started again meanwhile keeps its fresh start count.
    if (!timer.startCount.compare_exchange_strong(startCount, static_cast<DWORD>(startCount + due * step))) continue;
    for (ULONGLONG n = 0; n < due && worker.runFlag == kRun && timer.inUse; ++n) Deliver(timer);
  }
  return true;
}

void TimerLibrary::Deliver(TIM_TIMER& timer) {
  const WORD timerId = timer.timerId;
  TIM_CALLBACK callback;
  void* parameter;
  {
    std::lock_guard callbackLock(callbackLock_);
    callback = timer.callback;
    parameter = timer.parameter;
  }
  if (callback != nullptr) callback(timerId, 0, 0, parameter);
  const HWND window = timer.window;
  if (window == nullptr) return;
  if (measureMode_ == TIM_MODE_HIGH_PRECISION) {
    windowPort_.Send(window, TIM_TIMER_MESSAGE, timerId, 0);
  } else {
    windowPort_.Post(window, TIM_TIMER_MESSAGE, timerId, 0);
  }
}

}  // namespace ticoraw
