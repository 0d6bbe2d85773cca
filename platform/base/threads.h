// Threads, kernel-object handles, events and waits, critical sections, the MFC thread and
// lock classes, and the Interlocked operations.
//
// Handle design
// -------------
// A HANDLE is a slot number in one process-wide table of wv::KernelObject (threads, events,
// mutexes, semaphores, find handles, and whatever other layers register, e.g. serial ports).
// CloseHandle drops the table's reference; the object lives on while someone still uses it.
//
// All waits use one process-wide lock and condition variable (wv::WaitLock()). Every change
// of a waitable object's state is made under that lock and followed by wv::WakeWaiters(), and
// a wait re-evaluates its handles each time it wakes. This is what makes WaitForMultipleObjects
// (any or all) exact, and it lets another layer add its own wake-up condition:
//
//   * wv::WaitForHandles(count, handles, waitAll, ms, extra) waits on the handles *or* on
//     `extra()` (evaluated with WaitLock() held) and returns WAIT_OBJECT_0 + count when `extra`
//     ended the wait. The window layer builds MsgWaitForMultipleObjects on it, with `extra`
//     testing its message queue; whoever puts a message in a queue calls wv::WakeWaiters().
//     `extra` must not take a lock that is held while WakeWaiters() is called (or it may simply
//     guard its queue with WaitLock() itself).
//   * wv::SetWaitPump installs a pump for sent (cross-thread, synchronous) messages: during a
//     wait that allows pumping, when pump.hasWork() (under WaitLock()) says there is work for
//     the waiting thread, the wait drops the lock, runs pump.pump(), and goes on waiting with
//     the rest of its time-out. Plain waits pump only if the pump asks for it (pumpInPlainWaits).
//
// Time-outs of waits use the real monotonic clock, not the injectable test clock of systime.h.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/base/wintypes.h"

namespace wv {

class KernelObject {
 public:
  virtual ~KernelObject() = default;
  // A short name for diagnostics ("event", "thread", ...).
  virtual const char* TypeName() const = 0;
  // Waitable objects override the three below. The last two are called with WaitLock() held.
  virtual bool IsWaitable() const { return false; }
  virtual bool IsSignaledLocked(DWORD waiterThreadId) const {
    (void)waiterThreadId;
    return false;
  }
  // Called when a wait is satisfied by this object (an auto-reset event resets here, a mutex
  // takes its owner, a semaphore counts down).
  virtual void AcquireLocked(DWORD waiterThreadId) { (void)waiterThreadId; }
};

std::mutex& WaitLock();
// Wakes every waiting thread so that it re-evaluates what it waits for.
void WakeWaiters();

HANDLE RegisterHandle(std::shared_ptr<KernelObject> object);
std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);
template <class T>
std::shared_ptr<T> LookupHandleAs(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(LookupHandle(handle));
}
// Removes the handle from the table (what CloseHandle does). FALSE for an unknown handle.
bool UnregisterHandle(HANDLE handle);

struct WaitPump {
  bool (*hasWork)() = nullptr;  // under WaitLock(): is there sent work for the calling thread?
  void (*pump)() = nullptr;     // without the lock: do that work
  bool pumpInPlainWaits = false;
};
void SetWaitPump(const WaitPump& pump);

// The general wait. Returns WAIT_OBJECT_0 + i (the first signalled handle, or 0 for waitAll),
// WAIT_OBJECT_0 + count when `extra` ended the wait, WAIT_TIMEOUT, or WAIT_FAILED (bad handle,
// count 0 without `extra`, count above MAXIMUM_WAIT_OBJECTS).
DWORD WaitForHandles(DWORD count, const HANDLE* handles, bool waitAll, DWORD milliseconds,
                     const std::function<bool()>& extra = {}, bool allowPump = false);

// The calling thread's id as GetCurrentThreadId gives it (the kernel's thread id).
DWORD CurrentThreadId();

}  // namespace wv

// ---- Wait results and limits ----
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_ABANDONED = 0x80;
constexpr DWORD WAIT_ABANDONED_0 = 0x80;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;
constexpr DWORD STILL_ACTIVE = 259;

// ---- Handles, events, mutexes, semaphores ----
BOOL CloseHandle(HANDLE handle);
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);

// Named objects are shared inside the process (a second create sets ERROR_ALREADY_EXISTS).
HANDLE CreateEvent(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCSTR name);
HANDLE OpenEvent(DWORD access, BOOL inherit, LPCSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
// Releases the current waiters (all of them, or one for an auto-reset event), then resets.
BOOL PulseEvent(HANDLE event);

HANDLE CreateMutex(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name);
BOOL ReleaseMutex(HANDLE mutex);
HANDLE CreateSemaphore(LPSECURITY_ATTRIBUTES attributes, LONG initialCount, LONG maximumCount, LPCSTR name);
BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LPLONG previousCount);

constexpr DWORD SYNCHRONIZE = 0x00100000;
constexpr DWORD EVENT_MODIFY_STATE = 0x0002;
constexpr DWORD EVENT_ALL_ACCESS = 0x1F0003;
constexpr DWORD MUTEX_ALL_ACCESS = 0x1F0001;

// ---- Threads ----
using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID);
using PTHREAD_START_ROUTINE = LPTHREAD_START_ROUTINE;
constexpr DWORD CREATE_SUSPENDED = 0x00000004;
constexpr DWORD STACK_SIZE_PARAM_IS_A_RESERVATION = 0x00010000;

constexpr int THREAD_PRIORITY_IDLE = -15;
constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;
constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;

// The requested stack size is raised to a floor that Linux (and the sanitizers) need; the
// programs asked for sizes such as 10 KB that were enough on Windows only.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD flags, LPDWORD threadId);
// Returns the previous suspend count; a suspended thread starts when it reaches 0.
DWORD ResumeThread(HANDLE thread);
// Only a thread that has not started yet can be suspended; otherwise (DWORD)-1.
DWORD SuspendThread(HANDLE thread);
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
// Ends the calling thread (unwinds its stack; a catch (...) must rethrow).
[[noreturn]] void ExitThread(DWORD exitCode);
// Forcible termination cannot be done safely here: FALSE with ERROR_NOT_SUPPORTED.
BOOL TerminateThread(HANDLE thread, DWORD exitCode);
BOOL SetThreadPriority(HANDLE thread, int priority);
int GetThreadPriority(HANDLE thread);
DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();
DWORD GetThreadId(HANDLE thread);
// A pseudo handle that stands for the calling thread in the calls that take a thread handle.
HANDLE GetCurrentThread();
HANDLE GetCurrentProcess();

// Sleep honours a test clock that advances on sleep (see systime.h).
void Sleep(DWORD milliseconds);
DWORD SleepEx(DWORD milliseconds, BOOL alertable);
BOOL SwitchToThread();

// The C runtime's thread start: the handle is the same kind as CreateThread's.
std::uintptr_t _beginthreadex(void* security, unsigned stackSize, unsigned (*start)(void*), void* argument,
                              unsigned flags, unsigned* threadId);

// ---- Critical sections ----
struct CRITICAL_SECTION {
  std::recursive_mutex mutex;
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;
using PCRITICAL_SECTION = CRITICAL_SECTION*;
void InitializeCriticalSection(LPCRITICAL_SECTION section);
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD spinCount);
void DeleteCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);

// ---- Interlocked operations (sequentially consistent, over std::atomic_ref) ----
namespace wv::detail {
template <class T>
std::atomic_ref<T> AtomicAt(volatile T* p) {
  return std::atomic_ref<T>(*const_cast<T*>(p));
}
}  // namespace wv::detail
inline LONG InterlockedIncrement(volatile LONG* p) { return wv::detail::AtomicAt(p).fetch_add(1) + 1; }
inline LONG InterlockedDecrement(volatile LONG* p) { return wv::detail::AtomicAt(p).fetch_sub(1) - 1; }
inline LONG InterlockedExchange(volatile LONG* p, LONG v) { return wv::detail::AtomicAt(p).exchange(v); }
inline LONG InterlockedExchangeAdd(volatile LONG* p, LONG v) { return wv::detail::AtomicAt(p).fetch_add(v); }
inline LONG InterlockedAnd(volatile LONG* p, LONG v) { return wv::detail::AtomicAt(p).fetch_and(v); }
inline LONG InterlockedOr(volatile LONG* p, LONG v) { return wv::detail::AtomicAt(p).fetch_or(v); }
inline LONG InterlockedCompareExchange(volatile LONG* p, LONG exchange, LONG comparand) {
  wv::detail::AtomicAt(p).compare_exchange_strong(comparand, exchange);
  return comparand;
}
inline LONGLONG InterlockedIncrement64(volatile LONGLONG* p) { return wv::detail::AtomicAt(p).fetch_add(1) + 1; }
inline LONGLONG InterlockedDecrement64(volatile LONGLONG* p) { return wv::detail::AtomicAt(p).fetch_sub(1) - 1; }
inline LONGLONG InterlockedExchange64(volatile LONGLONG* p, LONGLONG v) { return wv::detail::AtomicAt(p).exchange(v); }
inline LONGLONG InterlockedExchangeAdd64(volatile LONGLONG* p, LONGLONG v) {
  return wv::detail::AtomicAt(p).fetch_add(v);
}
inline LONGLONG InterlockedCompareExchange64(volatile LONGLONG* p, LONGLONG exchange, LONGLONG comparand) {
  wv::detail::AtomicAt(p).compare_exchange_strong(comparand, exchange);
  return comparand;
}
inline PVOID InterlockedExchangePointer(PVOID volatile* p, PVOID v) { return wv::detail::AtomicAt(p).exchange(v); }
inline PVOID InterlockedCompareExchangePointer(PVOID volatile* p, PVOID exchange, PVOID comparand) {
  wv::detail::AtomicAt(p).compare_exchange_strong(comparand, exchange);
  return comparand;
}

// ---- MFC synchronisation classes ----
class CSyncObject {
 public:
  virtual ~CSyncObject();
  virtual BOOL Lock(DWORD timeout = INFINITE);
  virtual BOOL Unlock() = 0;
  operator HANDLE() const { return m_hObject; }
  HANDLE m_hObject = nullptr;

 protected:
  CSyncObject() = default;
  CSyncObject(const CSyncObject&) = delete;
  CSyncObject& operator=(const CSyncObject&) = delete;
};

class CCriticalSection : public CSyncObject {
 public:
  CCriticalSection() = default;
  BOOL Lock() {
    m_sect.mutex.lock();
    return TRUE;
  }
  BOOL Lock(DWORD /*timeout: ignored, as in MFC*/) override { return Lock(); }
  BOOL Unlock() override {
    m_sect.mutex.unlock();
    return TRUE;
  }
  operator CRITICAL_SECTION*() { return &m_sect; }
  CRITICAL_SECTION m_sect;
};

class CEvent : public CSyncObject {
 public:
  explicit CEvent(BOOL initiallyOwn = FALSE, BOOL manualReset = FALSE, LPCSTR name = nullptr,
                  LPSECURITY_ATTRIBUTES attributes = nullptr);
  BOOL SetEvent() { return ::SetEvent(m_hObject); }
  BOOL ResetEvent() { return ::ResetEvent(m_hObject); }
  BOOL PulseEvent() { return ::PulseEvent(m_hObject); }
  BOOL Unlock() override { return TRUE; }
};

class CMutex : public CSyncObject {
 public:
  explicit CMutex(BOOL initiallyOwn = FALSE, LPCSTR name = nullptr, LPSECURITY_ATTRIBUTES attributes = nullptr);
  BOOL Unlock() override { return ::ReleaseMutex(m_hObject); }
};

class CSemaphore : public CSyncObject {
 public:
  explicit CSemaphore(LONG initialCount = 1, LONG maxCount = 1, LPCSTR name = nullptr,
                      LPSECURITY_ATTRIBUTES attributes = nullptr);
  BOOL Unlock() override { return Unlock(1, nullptr); }
  BOOL Unlock(LONG count, LPLONG previousCount) { return ::ReleaseSemaphore(m_hObject, count, previousCount); }
};

class CSingleLock {
 public:
  explicit CSingleLock(CSyncObject* object, BOOL initialLock = FALSE);
  ~CSingleLock();
  CSingleLock(const CSingleLock&) = delete;
  CSingleLock& operator=(const CSingleLock&) = delete;
  BOOL Lock(DWORD timeout = INFINITE);
  BOOL Unlock();
  BOOL IsLocked() const { return locked_; }

 private:
  CSyncObject* object_;
  BOOL locked_ = FALSE;
};

// ---- MFC threads ----
class CWnd;
using AFX_THREADPROC = UINT (*)(LPVOID);

// A worker thread (with a thread procedure) or the base of a thread with its own Run loop
// (InitInstance, Run, ExitInstance; the window layer's application object derives from it).
// With m_bAutoDelete (the default) the object deletes itself when its thread ends; without it
// the owner waits on m_hThread, reads the exit code and deletes the object.
class CWinThread {
 public:
  CWinThread();
  CWinThread(AFX_THREADPROC proc, LPVOID param);
  virtual ~CWinThread();
  CWinThread(const CWinThread&) = delete;
  CWinThread& operator=(const CWinThread&) = delete;

  BOOL CreateThread(DWORD createFlags = 0, UINT stackSize = 0, LPSECURITY_ATTRIBUTES attributes = nullptr);
  DWORD ResumeThread();
  DWORD SuspendThread();
  int GetThreadPriority();
  BOOL SetThreadPriority(int priority);
  operator HANDLE() const { return m_hThread; }

  virtual BOOL InitInstance();
  virtual int ExitInstance();
  virtual int Run();
  // Deletes the object when m_bAutoDelete is set.
  virtual void Delete();

  HANDLE m_hThread = nullptr;
  DWORD m_nThreadID = 0;
  BOOL m_bAutoDelete = TRUE;
  CWnd* m_pMainWnd = nullptr;
  CWnd* m_pActiveWnd = nullptr;
  AFX_THREADPROC m_pfnThreadProc = nullptr;
  LPVOID m_pThreadParams = nullptr;
};

CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority = THREAD_PRIORITY_NORMAL, UINT stackSize = 0,
                           DWORD createFlags = 0, LPSECURITY_ATTRIBUTES attributes = nullptr);
// Starts a thread object built by the caller (a CWinThread subclass with its own Run).
CWinThread* AfxBeginThread(CWinThread* thread, int priority = THREAD_PRIORITY_NORMAL, UINT stackSize = 0,
                           DWORD createFlags = 0, LPSECURITY_ATTRIBUTES attributes = nullptr);
// Ends the calling thread with this exit code (the object is deleted when auto-delete is set).
[[noreturn]] void AfxEndThread(UINT exitCode, BOOL deleteThread = TRUE);
// The CWinThread of the calling thread, or nullptr (the window layer registers its application
// object for the main thread with wv::SetCurrentWinThread).
CWinThread* AfxGetThread();
namespace wv {
void SetCurrentWinThread(CWinThread* thread);
}
