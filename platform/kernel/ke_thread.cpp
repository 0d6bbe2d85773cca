// System threads, the current process, object references and ZwClose.
#include <atomic>
#include <set>
#include <thread>

#include "platform/kernel/kernel_host.h"
#include "platform/kernel/ks_internal.h"

namespace {

// Thrown by PsTerminateSystemThread, caught by the thread's outermost frame.
struct ThreadExit {};

// Kept alive by references; Release deletes it when the count reaches zero.
struct ThreadObject {
  DISPATCHER_HEADER Header;  // first: a thread object is waitable
  std::atomic<int> references{0};
};

struct ThreadHandle : ks::internal::KernelHandle {
  explicit ThreadHandle(ThreadObject* t) : KernelHandle(Thread), thread(t) {}
  ThreadObject* thread;
};

std::mutex g_threadsMutex;
std::condition_variable g_threadsChanged;
// Live thread objects. ObReferenceObject and ObDereferenceObject check this set so that pointers
// to other objects are left alone.
std::set<ThreadObject*> g_threadObjects;
// Count of threads whose start routine has not finished; guarded by g_threadsMutex.
int g_running = 0;

void Release(ThreadObject* thread) {
  // fetch_sub returns the old count, so 1 means this was the last reference.
  if (thread->references.fetch_sub(1) == 1) {
    std::lock_guard<std::mutex> lock(g_threadsMutex);
    g_threadObjects.erase(thread);
    delete thread;
  }
}

}  // namespace

NTSTATUS PsCreateSystemThread(PHANDLE threadHandle, ULONG, POBJECT_ATTRIBUTES, HANDLE, PCLIENT_ID,
                              PKSTART_ROUTINE startRoutine, PVOID startContext) {
  auto* thread = new ThreadObject{};
  thread->Header.Type = KS_OBJECT_THREAD;
  thread->Header.SignalState = 0;
  thread->references = 2;  // the handle and the running thread
  {
    std::lock_guard<std::mutex> lock(g_threadsMutex);
    g_threadObjects.insert(thread);
    ++g_running;
  }
  // Detached. Its end is seen through the object's signal state or through JoinSystemThreads.
  std::thread([thread, startRoutine, startContext] {
    try {
      // A ThreadExit thrown by PsTerminateSystemThread ends the routine like a return; other
      // exceptions are not caught here.
      startRoutine(startContext);
    } catch (const ThreadExit&) {}
    {
      std::lock_guard<std::mutex> lock(ks::internal::DispatcherLock());
      // Signalled under the dispatcher lock so that waits on the thread object wake.
      thread->Header.SignalState = 1;
      ks::internal::DispatcherChanged().notify_all();
    }
    // Drops the running thread's reference; the handle's reference may still keep the object
    // alive.
    Release(thread);
    std::lock_guard<std::mutex> lock(g_threadsMutex);
    --g_running;
    g_threadsChanged.notify_all();
  }).detach();
  *threadHandle = new ThreadHandle(thread);
  return STATUS_SUCCESS;
}

// Unwinds the start routine's frames up to the catch in the thread made by PsCreateSystemThread;
// the status is ignored.
NTSTATUS PsTerminateSystemThread(NTSTATUS) { throw ThreadExit{}; }

HANDLE PsGetCurrentProcessId() {
  return reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(ks::internal::CurrentProcessId()));
}

NTSTATUS ObReferenceObjectByHandle(HANDLE handle, ACCESS_MASK, PVOID, KPROCESSOR_MODE, PVOID* object, PVOID) {
  auto* kernelHandle = static_cast<ks::internal::KernelHandle*>(handle);
  // Only thread handles resolve; anything else gives STATUS_INVALID_HANDLE.
  if (!kernelHandle || kernelHandle->kind != ks::internal::KernelHandle::Thread) return STATUS_INVALID_HANDLE;
  ThreadObject* thread = static_cast<ThreadHandle*>(kernelHandle)->thread;
  // Adds a reference that the caller gives back with ObDereferenceObject.
  thread->references.fetch_add(1);
  *object = thread;
  return STATUS_SUCCESS;
}

void ObReferenceObject(PVOID object) {
  std::lock_guard<std::mutex> lock(g_threadsMutex);
  // Only known thread objects gain a reference; any other pointer is ignored.
  if (g_threadObjects.count(static_cast<ThreadObject*>(object)))
    static_cast<ThreadObject*>(object)->references.fetch_add(1);
}

// Device objects are not reference counted by the stand-in; thread objects are.
void ObDereferenceObject(PVOID object) {
  bool isThread;
  {
    std::lock_guard<std::mutex> lock(g_threadsMutex);
    isThread = g_threadObjects.count(static_cast<ThreadObject*>(object)) != 0;
  }
  if (isThread) Release(static_cast<ThreadObject*>(object));
}

NTSTATUS ZwClose(HANDLE handle) {
  auto* kernelHandle = static_cast<ks::internal::KernelHandle*>(handle);
  if (!kernelHandle) return STATUS_INVALID_HANDLE;
  // Closing a thread handle drops its reference. The object lives on while the thread runs or
  // others still hold references.
  if (kernelHandle->kind == ks::internal::KernelHandle::Thread)
    Release(static_cast<ThreadHandle*>(kernelHandle)->thread);
  delete kernelHandle;
  return STATUS_SUCCESS;
}

namespace ks {

bool JoinSystemThreads(unsigned timeoutMs) {
  std::unique_lock<std::mutex> lock(g_threadsMutex);
  // False when threads are still running after timeoutMs.
  return g_threadsChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [] { return g_running == 0; });
}

int RunningSystemThreads() {
  std::lock_guard<std::mutex> lock(g_threadsMutex);
  return g_running;
}

}  // namespace ks
