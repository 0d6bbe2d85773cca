/*
 * Implements a Windows-style thread and synchronisation API on pthreads and standard C++ threads.
 * Events, mutexes, semaphores and threads are kernel objects held by shared_ptr in a process-wide
 * handle table. Named objects are also listed, by weak reference, in a name table. One wait lock
 * guards every object's state, and every waiter sleeps on one shared condition variable,
 * rechecking its own objects whenever anything calls WakeWaiters. WaitForHandles is the core:
 * under the lock it checks and acquires objects, may run a registered pump, and sleeps until
 * notified or timed out. The MFC-style classes at the end are thin layers over these calls.
 */
#include "platform/base/threads.h"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/base/mbcs.h"
#include "platform/base/systime.h"

namespace {

using Clock = std::chrono::steady_clock;

// CreateThread uses the larger of the request and this floor, so asking for 0 or 64 KiB still
// gives a 1 MiB stack.
constexpr SIZE_T kMinimumStack = 1024 * 1024;
// These pseudo handles are never in the handle table. CloseHandle accepts both, and Resolve maps
// the thread one to the caller's own object.
const HANDLE kCurrentProcessPseudo = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));
const HANDLE kCurrentThreadPseudo = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2));

// Notifies wake every waiter, and each one re-evaluates only its own objects. Spurious wakeups are
// harmless because WaitForHandles loops.
std::condition_variable& WaitCondition() {
  static auto* cv = new std::condition_variable;  // never destroyed: used at exit
  return *cv;
}

// Thrown by ExitThread/AfxEndThread and caught at the bottom of the thread.
struct ThreadExit {
  // deleteThread is read only by WinThreadMain; ThreadMain ignores it.
  DWORD code;
  bool deleteThread;
};

// Ids start at 1000 and step by 4 (1000, 1004, 1008…). CreateThread and CurrentThreadId share this
// counter so their ids never collide. Zero stays free to mean no owner or not yet assigned.
std::atomic<DWORD> nextThreadId{1000};

// ---- Handle table ----
struct HandleTable {
  std::mutex mutex;
  std::unordered_map<std::uintptr_t, std::shared_ptr<wv::KernelObject>> objects;
  // Handle values start at 0x1000 and grow by 4 per registration, so a closed handle's value is
  // not handed out again.
  std::uintptr_t next = 0x1000;
};

HandleTable& Handles() {
  static HandleTable* table = new HandleTable;  // never destroyed: threads may outlive statics
  return *table;
}

// ---- Named objects (shared inside the process) ----
struct NameTable {
  std::mutex mutex;
  // Weak references let a named object die when its last handle closes. The key stays in the map,
  // and CreateNamed then fills that slot with a new object.
  std::map<std::string, std::weak_ptr<wv::KernelObject>> objects;
};

NameTable& Names() {
  static NameTable* table = new NameTable;
  return *table;
}

// ---- Objects ----
class EventObject : public wv::KernelObject {
 public:
  // Methods ending in Locked are called with WaitLock held.
  EventObject(bool manualReset, bool signaled) : manualReset_(manualReset), signaled_(signaled) {}
  const char* TypeName() const override { return "event"; }
  bool IsWaitable() const override { return true; }
  bool IsSignaledLocked(DWORD) const override { return signaled_; }
  void AcquireLocked(DWORD) override {
    // An auto-reset event clears when one waiter takes it, so one SetEvent releases one waiter. A
    // manual-reset event stays signalled.
    if (!manualReset_) signaled_ = false;
  }
  void SetLocked(bool on) { signaled_ = on; }

 private:
  bool manualReset_;
  bool signaled_;
};

class MutexObject : public wv::KernelObject {
 public:
  const char* TypeName() const override { return "mutex"; }
  bool IsWaitable() const override { return true; }
  // The owner can re-acquire its own mutex: two waits by thread 1004 make count_ 2 and need two
  // releases.
  bool IsSignaledLocked(DWORD tid) const override { return owner_ == 0 || owner_ == tid; }
  void AcquireLocked(DWORD tid) override {
    owner_ = tid;
    ++count_;
  }
  bool ReleaseLocked(DWORD tid) {
    // Fails for a non-owner or an unowned mutex; the last release clears the owner so other
    // waiters see it signalled.
    if (owner_ != tid || count_ == 0) return false;
    if (--count_ == 0) owner_ = 0;
    return true;
  }

 private:
  DWORD owner_ = 0;
  DWORD count_ = 0;
};

class SemaphoreObject : public wv::KernelObject {
 public:
  SemaphoreObject(LONG count, LONG maximum) : count_(count), maximum_(maximum) {}
  const char* TypeName() const override { return "semaphore"; }
  bool IsWaitable() const override { return true; }
  bool IsSignaledLocked(DWORD) const override { return count_ > 0; }
  void AcquireLocked(DWORD) override { --count_; }
  bool ReleaseLocked(LONG n, LONG* previous) {
    // Written as a comparison with maximum_ - count_ so count_ + n cannot overflow. With count 3
    // and maximum 5, releasing 2 succeeds and releasing 3 fails.
    if (n <= 0 || n > maximum_ - count_) return false;
    if (previous) *previous = count_;
    count_ += n;
    return true;
  }

 private:
  LONG count_;
  LONG maximum_;
};

class ThreadObject : public wv::KernelObject {
 public:
  const char* TypeName() const override { return "thread"; }
  bool IsWaitable() const override { return true; }
  bool IsSignaledLocked(DWORD) const override { return finished; }

  // id, start and parameter are set by CreateThread before the pthread exists and are not changed
  // afterwards.
  DWORD id = 0;
  LPTHREAD_START_ROUTINE start = nullptr;
  LPVOID parameter = nullptr;
  // Guarded by the wait lock:
  bool started = false;
  bool finished = false;
  DWORD exitCode = STILL_ACTIVE;
  // Read only before the thread starts running; ThreadMain holds the thread back while it is
  // non-zero.
  DWORD suspendCount = 0;
  int priority = THREAD_PRIORITY_NORMAL;
};

// Zero means this thread has not been given an id yet.
thread_local DWORD currentThreadId = 0;
thread_local std::shared_ptr<ThreadObject> currentThreadObject;
thread_local CWinThread* currentWinThread = nullptr;

wv::WaitPump& Pump() {
  static auto* pump = new wv::WaitPump;  // never destroyed: used at exit
  return *pump;
}

std::shared_ptr<ThreadObject> CurrentThreadObject() {
  if (!currentThreadObject) {
    // A thread we did not start (the main thread): it never ends as far as waits can tell.
    currentThreadObject = std::make_shared<ThreadObject>();
    currentThreadObject->id = wv::CurrentThreadId();
    currentThreadObject->started = true;
  }
  return currentThreadObject;
}

std::shared_ptr<wv::KernelObject> Resolve(HANDLE h) {
  if (h == kCurrentThreadPseudo) return CurrentThreadObject();
  return wv::LookupHandle(h);
}

// Takes the strong reference that CreateThread heap-allocated and frees its box. It blocks until
// the suspend count reaches zero, then marks the thread started so SuspendThread refuses it. It
// then runs the routine, with ExitThread unwinding here through ThreadExit. Finally it publishes
// the exit code and wakes waiters so waits on the thread's handle return.
void* ThreadMain(void* arg) {
  auto* holder = static_cast<std::shared_ptr<ThreadObject>*>(arg);
  std::shared_ptr<ThreadObject> self = std::move(*holder);
  delete holder;
  currentThreadId = self->id;
  currentThreadObject = self;
  {
    std::unique_lock<std::mutex> lock(wv::WaitLock());
    WaitCondition().wait(lock, [&] { return self->suspendCount == 0; });
    self->started = true;
  }
  DWORD code = 0;
  try {
    code = self->start(self->parameter);
  } catch (const ThreadExit& e) {
    code = e.code;
  }
  {
    std::lock_guard<std::mutex> lock(wv::WaitLock());
    self->exitCode = code;
    self->finished = true;
  }
  wv::WakeWaiters();
  // Dropping the thread-local reference leaves the object's lifetime to its handles and to any
  // waiters holding it.
  currentThreadObject.reset();
  return nullptr;
}

// Names match case-insensitively: "Ready" and "READY" reach the same object.
std::string NameKey(LPCSTR name) { return wv::mbcs::ToUpper(name); }

// Creates a named object or returns the existing one (with ERROR_ALREADY_EXISTS).
template <class T, class Make>
HANDLE CreateNamed(LPCSTR name, Make make) {
  // Unnamed objects are never entered in the name table.
  if (name == nullptr || *name == '\0') {
    SetLastError(ERROR_SUCCESS);
    return wv::RegisterHandle(make());
  }
  NameTable& names = Names();
  std::lock_guard<std::mutex> lock(names.mutex);
  // operator[] inserts an empty weak_ptr when the name is new; lock() on it yields null, so
  // creation follows.
  auto& slot = names.objects[NameKey(name)];
  if (auto existing = slot.lock()) {
    // A name already used by another type fails: CreateMutex("X") after CreateEvent("X") returns
    // null.
    if (!std::dynamic_pointer_cast<T>(existing)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    SetLastError(ERROR_ALREADY_EXISTS);
    // Each call registers a new handle to the same object, and each handle must be closed
    // separately.
    return wv::RegisterHandle(existing);
  }
  // make runs while names.mutex is held, so two racing creators of one name get the same object.
  std::shared_ptr<wv::KernelObject> object = make();
  slot = object;
  SetLastError(ERROR_SUCCESS);
  return wv::RegisterHandle(object);
}

template <class T>
HANDLE OpenNamed(LPCSTR name) {
  if (name == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  NameTable& names = Names();
  std::lock_guard<std::mutex> lock(names.mutex);
  const auto it = names.objects.find(NameKey(name));
  std::shared_ptr<wv::KernelObject> existing = it == names.objects.end() ? nullptr : it->second.lock();
  // A missing name, an expired object and a different type all report ERROR_FILE_NOT_FOUND.
  if (!existing || !std::dynamic_pointer_cast<T>(existing)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  return wv::RegisterHandle(existing);
}

template <class T, class F>
BOOL WithObject(HANDLE h, F f) {
  // Resolve accepts the current-thread pseudo handle too. f runs without the wait lock and takes
  // it itself when needed.
  auto object = std::dynamic_pointer_cast<T>(Resolve(h));
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return f(*object);
}

}  // namespace

namespace wv {

// Guards every kernel object's state, the pump and all condition-variable waits.
std::mutex& WaitLock() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

void WakeWaiters() {
  // Notifying under the lock means a waiter that has checked its objects but not yet slept cannot
  // miss the wakeup, since it holds this lock from check to wait.
  std::lock_guard<std::mutex> lock(WaitLock());
  WaitCondition().notify_all();
}

HANDLE RegisterHandle(std::shared_ptr<KernelObject> object) {
  // A null object gives a null handle and registers nothing.
  if (!object) return nullptr;
  HandleTable& table = Handles();
  std::lock_guard<std::mutex> lock(table.mutex);
  const std::uintptr_t value = table.next;
  table.next += 4;
  table.objects.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle) {
  HandleTable& table = Handles();
  std::lock_guard<std::mutex> lock(table.mutex);
  const auto it = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
  return it == table.objects.end() ? nullptr : it->second;
}

bool UnregisterHandle(HANDLE handle) {
  // Declared before the lock_guard, so it is destroyed after the guard releases.
  std::shared_ptr<KernelObject> dropped;  // destroyed outside the table lock
  HandleTable& table = Handles();
  std::lock_guard<std::mutex> lock(table.mutex);
  const auto it = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
  if (it == table.objects.end()) return false;
  dropped = std::move(it->second);
  table.objects.erase(it);
  return true;
}

void SetWaitPump(const WaitPump& pump) {
  // WaitForHandles copies the pump under this same lock on each loop.
  std::lock_guard<std::mutex> lock(WaitLock());
  Pump() = pump;
}

DWORD CurrentThreadId() {
  // Threads made by CreateThread get their id preset by ThreadMain; other threads take one here on
  // first use.
  if (currentThreadId == 0) currentThreadId = nextThreadId.fetch_add(4);
  return currentThreadId;
}

// Returns WAIT_OBJECT_0 + i for the first signalled object, WAIT_OBJECT_0 when waitAll succeeds,
// WAIT_OBJECT_0 + count when extra is satisfied, WAIT_TIMEOUT, or WAIT_FAILED for bad arguments or
// handles.
DWORD WaitForHandles(DWORD count, const HANDLE* handles, bool waitAll, DWORD milliseconds,
                     const std::function<bool()>& extra, bool allowPump) {
  if (count > MAXIMUM_WAIT_OBJECTS || (count == 0 && !extra) || (count > 0 && handles == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  std::vector<std::shared_ptr<KernelObject>> objects;
  objects.reserve(count);
  // All handles are resolved before locking. The shared_ptrs keep the objects alive even if their
  // handles are closed mid-wait.
  for (DWORD i = 0; i < count; ++i) {
    auto object = Resolve(handles[i]);
    if (!object || !object->IsWaitable()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    objects.push_back(std::move(object));
  }
  const DWORD tid = CurrentThreadId();
  const bool timed = milliseconds != INFINITE;
  // The deadline is fixed once, so wakeups and pump rounds do not extend it: a 100 ms wait whose
  // pump takes 30 ms has 70 ms left.
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timed ? milliseconds : 0);

  std::unique_lock<std::mutex> lock(WaitLock());
  while (true) {
    if (count > 0) {
      // Nothing is acquired until every object is signalled. All are then acquired under one lock
      // hold, so no object is ever partly taken.
      if (waitAll) {
        const bool all =
            std::all_of(objects.begin(), objects.end(), [&](const auto& o) { return o->IsSignaledLocked(tid); });
        if (all) {
          for (auto& o : objects) o->AcquireLocked(tid);
          return WAIT_OBJECT_0;
        }
      } else {
        // The lowest index wins: with objects 0 and 2 signalled, the result is WAIT_OBJECT_0.
        for (DWORD i = 0; i < count; ++i) {
          if (objects[i]->IsSignaledLocked(tid)) {
            objects[i]->AcquireLocked(tid);
            return WAIT_OBJECT_0 + i;
          }
        }
      }
    }
    // extra runs with the wait lock held and only after the objects, so a signalled object takes
    // priority.
    if (extra && extra()) return WAIT_OBJECT_0 + count;
    // A copy keeps this round steady if SetWaitPump runs during pump().
    const WaitPump pump = Pump();
    // hasWork is called under the lock, but pump runs unlocked so it can set events or take the
    // lock itself. After it, the loop rechecks everything without sleeping.
    if ((allowPump || pump.pumpInPlainWaits) && pump.hasWork && pump.pump && pump.hasWork()) {
      lock.unlock();
      pump.pump();
      lock.lock();
      continue;
    }
    if (!timed) {
      WaitCondition().wait(lock);
    } else {
      // A zero timeout polls once: the deadline equals the start time, so an unsignalled wait
      // returns WAIT_TIMEOUT on the first pass.
      if (Clock::now() >= deadline) return WAIT_TIMEOUT;
      WaitCondition().wait_until(lock, deadline);
    }
  }
}

void SetCurrentWinThread(CWinThread* thread) { currentWinThread = thread; }

}  // namespace wv

// ---- Handles and waits ----
BOOL CloseHandle(HANDLE handle) {
  // Closing a pseudo handle does nothing and succeeds.
  if (handle == kCurrentThreadPseudo || handle == kCurrentProcessPseudo) return TRUE;
  if (!wv::UnregisterHandle(handle)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  return wv::WaitForHandles(1, &handle, false, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
  // Rejected here, although WaitForHandles allows zero handles when it has an extra condition.
  if (count == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  return wv::WaitForHandles(count, handles, waitAll != FALSE, milliseconds);
}

// ---- Events, mutexes, semaphores ----
HANDLE CreateEvent(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR name) {
  return CreateNamed<EventObject>(
      name, [&] { return std::make_shared<EventObject>(manualReset != FALSE, initialState != FALSE); });
}

HANDLE OpenEvent(DWORD, BOOL, LPCSTR name) { return OpenNamed<EventObject>(name); }

// The flag is set under the lock, and WakeWaiters then takes the lock again to notify. With
// auto-reset, the first waiter to recheck takes the event and the rest sleep again.
BOOL SetEvent(HANDLE event) {
  return WithObject<EventObject>(event, [](EventObject& e) {
    {
      std::lock_guard<std::mutex> lock(wv::WaitLock());
      e.SetLocked(true);
    }
    wv::WakeWaiters();
    return TRUE;
  });
}

BOOL ResetEvent(HANDLE event) {
  return WithObject<EventObject>(event, [](EventObject& e) {
    std::lock_guard<std::mutex> lock(wv::WaitLock());
    e.SetLocked(false);
    return TRUE;
  });
}

BOOL PulseEvent(HANDLE event) {
  // Waiters that are awake to see the signal are released; as on Windows, a waiter that is
  // not waiting at that instant misses the pulse.
  return WithObject<EventObject>(event, [](EventObject& e) {
    {
      std::lock_guard<std::mutex> lock(wv::WaitLock());
      e.SetLocked(true);
      WaitCondition().notify_all();
    }
    // Gives woken waiters a chance to take the lock before the reset, though it does not ensure
    // that any of them runs first.
    std::this_thread::yield();
    std::lock_guard<std::mutex> lock(wv::WaitLock());
    e.SetLocked(false);
    return TRUE;
  });
}

HANDLE CreateMutex(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCSTR name) {
  HANDLE h = CreateNamed<MutexObject>(name, [] { return std::make_shared<MutexObject>(); });
  // Saved and restored so the caller still sees ERROR_ALREADY_EXISTS. Initial ownership is taken
  // only for a newly created mutex, directly and without waiting.
  const DWORD created = GetLastError();
  if (h && initialOwner && created != ERROR_ALREADY_EXISTS) {
    auto m = wv::LookupHandleAs<MutexObject>(h);
    std::lock_guard<std::mutex> lock(wv::WaitLock());
    m->AcquireLocked(wv::CurrentThreadId());
  }
  SetLastError(created);
  return h;
}

BOOL ReleaseMutex(HANDLE mutex) {
  return WithObject<MutexObject>(mutex, [](MutexObject& m) {
    bool ok;
    {
      std::lock_guard<std::mutex> lock(wv::WaitLock());
      ok = m.ReleaseLocked(wv::CurrentThreadId());
    }
    // Waiters are woken only after a successful release.
    if (!ok) {
      SetLastError(ERROR_NOT_OWNER);
      return FALSE;
    }
    wv::WakeWaiters();
    return TRUE;
  });
}

HANDLE CreateSemaphore(LPSECURITY_ATTRIBUTES, LONG initialCount, LONG maximumCount, LPCSTR name) {
  // Checked before any name lookup, so bad counts never create or open an object.
  if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateNamed<SemaphoreObject>(name,
                                      [&] { return std::make_shared<SemaphoreObject>(initialCount, maximumCount); });
}

BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LPLONG previousCount) {
  return WithObject<SemaphoreObject>(semaphore, [&](SemaphoreObject& s) {
    bool ok;
    {
      std::lock_guard<std::mutex> lock(wv::WaitLock());
      // previousCount is written only when the release is accepted, and it holds the count from
      // before the addition.
      ok = s.ReleaseLocked(releaseCount, previousCount);
    }
    if (!ok) {
      SetLastError(ERROR_TOO_MANY_POSTS);
      return FALSE;
    }
    wv::WakeWaiters();
    return TRUE;
  });
}

// ---- Threads ----
HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD flags, LPDWORD threadId) {
  if (start == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto thread = std::make_shared<ThreadObject>();
  // The id is fixed before the thread runs, so ThreadMain can adopt it and *threadId can be filled
  // after launch.
  thread->id = nextThreadId.fetch_add(4);
  thread->start = start;
  thread->parameter = parameter;
  // A suspended thread starts with count 1 and waits in ThreadMain until ResumeThread brings it to
  // zero.
  thread->suspendCount = (flags & CREATE_SUSPENDED) ? 1 : 0;

  pthread_attr_t attr;
  pthread_attr_init(&attr);
  // Nothing joins the thread; its completion is seen only through the finished flag.
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_attr_setstacksize(&attr, std::max(stackSize, kMinimumStack));
  // The boxed reference carries ownership into ThreadMain, which frees it. If pthread_create fails
  // it is freed here instead.
  auto* holder = new std::shared_ptr<ThreadObject>(thread);
  pthread_t tid;
  const int rc = pthread_create(&tid, &attr, ThreadMain, holder);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    delete holder;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (threadId) *threadId = thread->id;
  // The handle is registered after launch, so the thread may already be running or even finished
  // by then.
  return wv::RegisterHandle(thread);
}

DWORD ResumeThread(HANDLE thread) {
  auto t = std::dynamic_pointer_cast<ThreadObject>(Resolve(thread));
  if (!t) {
    SetLastError(ERROR_INVALID_HANDLE);
    return static_cast<DWORD>(-1);
  }
  DWORD previous;
  {
    std::lock_guard<std::mutex> lock(wv::WaitLock());
    previous = t->suspendCount;
    // Returns the count from before the call and stops at zero: a thread created suspended returns
    // 1 and starts.
    if (t->suspendCount > 0) --t->suspendCount;
  }
  wv::WakeWaiters();
  return previous;
}

DWORD SuspendThread(HANDLE thread) {
  auto t = std::dynamic_pointer_cast<ThreadObject>(Resolve(thread));
  if (!t) {
    SetLastError(ERROR_INVALID_HANDLE);
    return static_cast<DWORD>(-1);
  }
  std::lock_guard<std::mutex> lock(wv::WaitLock());
  // Suspending works only before the thread starts; each call then adds one more ResumeThread
  // needed.
  if (t->started) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return static_cast<DWORD>(-1);
  }
  return t->suspendCount++;
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode) {
  if (exitCode == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return WithObject<ThreadObject>(thread, [&](ThreadObject& t) {
    std::lock_guard<std::mutex> lock(wv::WaitLock());
    *exitCode = t.finished ? t.exitCode : STILL_ACTIVE;
    return TRUE;
  });
}

void ExitThread(DWORD exitCode) {
  // A thread not started by CreateThread has no start routine to unwind to, so the whole process
  // exits with the code. Otherwise ThreadExit unwinds to ThreadMain or WinThreadMain.
  if (!currentThreadObject || currentThreadObject->start == nullptr) std::exit(static_cast<int>(exitCode));
  throw ThreadExit{exitCode, false};
}

BOOL TerminateThread(HANDLE, DWORD) {
  // This always fails.
  SetLastError(ERROR_NOT_SUPPORTED);
  return FALSE;
}

BOOL SetThreadPriority(HANDLE thread, int priority) {
  // Kept for GetThreadPriority; raising a priority needs privileges Linux users lack.
  return WithObject<ThreadObject>(thread, [&](ThreadObject& t) {
    std::lock_guard<std::mutex> lock(wv::WaitLock());
    // The value is only stored; scheduling is not changed.
    t.priority = priority;
    return TRUE;
  });
}

int GetThreadPriority(HANDLE thread) {
  // This stays THREAD_PRIORITY_ERROR_RETURN when the handle does not resolve to a thread.
  int result = THREAD_PRIORITY_ERROR_RETURN;
  WithObject<ThreadObject>(thread, [&](ThreadObject& t) {
    std::lock_guard<std::mutex> lock(wv::WaitLock());
    result = t.priority;
    return TRUE;
  });
  return result;
}

DWORD GetCurrentThreadId() { return wv::CurrentThreadId(); }
DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }
HANDLE GetCurrentThread() { return kCurrentThreadPseudo; }
HANDLE GetCurrentProcess() { return kCurrentProcessPseudo; }

DWORD GetThreadId(HANDLE thread) {
  // The pseudo handle gives the caller's own id; an invalid handle gives 0.
  auto t = std::dynamic_pointer_cast<ThreadObject>(Resolve(thread));
  if (!t) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return t->id;
}

void Sleep(DWORD milliseconds) {
  // FakeSleep gets the first chance and returns true to skip the real sleep. Zero only yields, and
  // INFINITE never returns.
  if (wv::FakeSleep(milliseconds)) return;
  if (milliseconds == 0) {
    sched_yield();
    return;
  }
  if (milliseconds == INFINITE) {
    while (true) std::this_thread::sleep_for(std::chrono::hours(24));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

DWORD SleepEx(DWORD milliseconds, BOOL) {
  // The alertable flag is ignored; the result is always 0.
  Sleep(milliseconds);
  return 0;
}

BOOL SwitchToThread() {
  sched_yield();
  return TRUE;
}

namespace {
// Adapts an unsigned-returning routine to LPTHREAD_START_ROUTINE. The trampoline owns the heap
// copy and frees it when the routine returns or unwinds.
struct BeginThreadArgs {
  unsigned (*start)(void*);
  void* argument;
};
DWORD BeginThreadTrampoline(LPVOID p) {
  std::unique_ptr<BeginThreadArgs> args(static_cast<BeginThreadArgs*>(p));
  return args->start(args->argument);
}
}  // namespace

std::uintptr_t _beginthreadex(void* security, unsigned stackSize, unsigned (*start)(void*), void* argument,
                              unsigned flags, unsigned* threadId) {
  if (start == nullptr) return 0;
  auto* args = new BeginThreadArgs{start, argument};
  DWORD id = 0;
  HANDLE h =
      CreateThread(static_cast<LPSECURITY_ATTRIBUTES>(security), stackSize, BeginThreadTrampoline, args, flags, &id);
  if (h == nullptr) {
    // The trampoline never ran, so the arguments are freed here.
    delete args;
    return 0;
  }
  if (threadId) *threadId = id;
  return reinterpret_cast<std::uintptr_t>(h);
}

// ---- Critical sections ----
void InitializeCriticalSection(LPCRITICAL_SECTION) {}
// Setup and teardown do nothing; the section's own mutex member does all the work.
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION, DWORD) { return TRUE; }
void DeleteCriticalSection(LPCRITICAL_SECTION) {}
void EnterCriticalSection(LPCRITICAL_SECTION section) { section->mutex.lock(); }
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) { return section->mutex.try_lock() ? TRUE : FALSE; }
void LeaveCriticalSection(LPCRITICAL_SECTION section) { section->mutex.unlock(); }

// ---- MFC synchronisation classes ----
CSyncObject::~CSyncObject() {
  // Closes the handle this object's constructor stored.
  if (m_hObject) CloseHandle(m_hObject);
}

// A timeout or failure gives FALSE; only WAIT_OBJECT_0 counts as locked.
BOOL CSyncObject::Lock(DWORD timeout) { return WaitForSingleObject(m_hObject, timeout) == WAIT_OBJECT_0; }

CEvent::CEvent(BOOL initiallyOwn, BOOL manualReset, LPCSTR name, LPSECURITY_ATTRIBUTES attributes) {
  // initiallyOwn becomes the event's initial signalled state.
  m_hObject = CreateEvent(attributes, manualReset, initiallyOwn, name);
}

CMutex::CMutex(BOOL initiallyOwn, LPCSTR name, LPSECURITY_ATTRIBUTES attributes) {
  m_hObject = CreateMutex(attributes, initiallyOwn, name);
}

CSemaphore::CSemaphore(LONG initialCount, LONG maxCount, LPCSTR name, LPSECURITY_ATTRIBUTES attributes) {
  m_hObject = CreateSemaphore(attributes, initialCount, maxCount, name);
}

CSingleLock::CSingleLock(CSyncObject* object, BOOL initialLock) : object_(object) {
  // locked_ records whether this wrapper holds the object, and the destructor releases it only
  // then.
  if (initialLock) Lock();
}

CSingleLock::~CSingleLock() {
  if (locked_) Unlock();
}

BOOL CSingleLock::Lock(DWORD timeout) {
  if (object_ == nullptr) return FALSE;
  locked_ = object_->Lock(timeout);
  return locked_;
}

BOOL CSingleLock::Unlock() {
  if (object_ == nullptr || !locked_) return FALSE;
  // locked_ clears only when the object's Unlock reports success.
  locked_ = !object_->Unlock();
  return !locked_;
}

// ---- MFC threads ----
namespace {

// Runs the procedure if one was given. Otherwise it runs InitInstance and then Run, or
// ExitInstance when InitInstance fails. AfxEndThread's ThreadExit can cancel the deletion that
// Delete performs when auto-delete is on.
DWORD WinThreadMain(LPVOID p) {
  auto* thread = static_cast<CWinThread*>(p);
  currentWinThread = thread;
  DWORD code = 0;
  bool deleteThread = true;
  try {
    if (thread->m_pfnThreadProc) {
      code = thread->m_pfnThreadProc(thread->m_pThreadParams);
    } else if (thread->InitInstance()) {
      code = static_cast<DWORD>(thread->Run());
    } else {
      code = static_cast<DWORD>(thread->ExitInstance());
    }
  } catch (const ThreadExit& e) {
    code = e.code;
    deleteThread = e.deleteThread;
  }
  currentWinThread = nullptr;
  if (deleteThread) thread->Delete();
  return code;
}

}  // namespace

CWinThread::CWinThread() = default;

CWinThread::CWinThread(AFX_THREADPROC proc, LPVOID param) : m_pfnThreadProc(proc), m_pThreadParams(param) {}

CWinThread::~CWinThread() {
  if (m_hThread) CloseHandle(m_hThread);
}

BOOL CWinThread::CreateThread(DWORD createFlags, UINT stackSize, LPSECURITY_ATTRIBUTES attributes) {
  // A second call on an object that already has a thread fails.
  if (m_hThread) return FALSE;
  // Always created suspended, then resumed unless the caller asked for suspension.
  m_hThread = ::CreateThread(attributes, stackSize, WinThreadMain, this, createFlags | CREATE_SUSPENDED,
                             reinterpret_cast<LPDWORD>(&m_nThreadID));
  if (m_hThread == nullptr) return FALSE;
  if (!(createFlags & CREATE_SUSPENDED)) ::ResumeThread(m_hThread);
  return TRUE;
}

DWORD CWinThread::ResumeThread() { return ::ResumeThread(m_hThread); }
DWORD CWinThread::SuspendThread() { return ::SuspendThread(m_hThread); }
int CWinThread::GetThreadPriority() { return ::GetThreadPriority(m_hThread); }
BOOL CWinThread::SetThreadPriority(int priority) { return ::SetThreadPriority(m_hThread, priority); }
BOOL CWinThread::InitInstance() { return FALSE; }
int CWinThread::ExitInstance() { return 0; }
int CWinThread::Run() { return ExitInstance(); }

void CWinThread::Delete() {
  if (m_bAutoDelete) delete this;
}

CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority, UINT stackSize, DWORD createFlags,
                           LPSECURITY_ATTRIBUTES attributes) {
  if (proc == nullptr) return nullptr;
  // The thread object is created on the heap so that Delete can free it.
  return AfxBeginThread(new CWinThread(proc, param), priority, stackSize, createFlags, attributes);
}

CWinThread* AfxBeginThread(CWinThread* thread, int priority, UINT stackSize, DWORD createFlags,
                           LPSECURITY_ATTRIBUTES attributes) {
  if (thread == nullptr) return nullptr;
  // Created suspended so that the object is complete before its thread can run (and, with
  // auto-delete, delete it).
  if (!thread->CreateThread(createFlags | CREATE_SUSPENDED, stackSize, attributes)) {
    // When creation fails, the object is deleted whatever its auto-delete setting.
    delete thread;
    return nullptr;
  }
  // Priority is set while the thread is still suspended, before any of its code runs.
  thread->SetThreadPriority(priority);
  if (!(createFlags & CREATE_SUSPENDED)) thread->ResumeThread();
  return thread;
}

void AfxEndThread(UINT exitCode, BOOL deleteThread) {
  // Outside a CWinThread, this falls back to ExitThread.
  if (currentWinThread == nullptr) ExitThread(exitCode);
  throw ThreadExit{exitCode, deleteThread != FALSE};
}

// Set by WinThreadMain for its own threads or by SetCurrentWinThread; null elsewhere.
CWinThread* AfxGetThread() { return currentWinThread; }
