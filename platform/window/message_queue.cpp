// Thread message queues: posting, sending across threads, retrieval in Windows order
// (sent, posted, input, quit, paint, timer), translation, dispatch and timers.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/base/systime.h"
#include "platform/base/threads.h"
#include "platform/window/window_state.h"
#include "platform/window/window_system.h"

namespace wv::win {
namespace {

// PostToQueue refuses a message once the target list already holds this many entries, and
// PostMessage and PostThreadMessage then return FALSE. The posted and input lists are counted
// separately, so each can hold up to this many.
constexpr std::size_t kPostedLimit = 10000;  // what Windows allows per queue
// While the thread has an idle hook, WaitForWork never sleeps longer than this, so the hook keeps
// running about this often even when no messages arrive.
constexpr DWORD kIdleHookPeriodMs = 15;

// The mutex and both maps below are created with new and never deleted. They therefore outlive
// static destruction and stay usable from QueueHolder's destructor when a thread ends late.
std::mutex& RegistryMutex() {
  static std::mutex* m = new std::mutex;
  return *m;
}
// Holds weak references only, so the registry never keeps a queue alive. QueueOfThread yields null
// once the owning thread's holder has released its queue.
std::unordered_map<DWORD, std::weak_ptr<ThreadQueue>>& Registry() {
  static auto* r = new std::unordered_map<DWORD, std::weak_ptr<ThreadQueue>>;
  return *r;
}
// Idle hooks per thread id, guarded by RegistryMutex like the registry.
std::unordered_map<DWORD, IdleHook>& IdleHooks() {
  static auto* h = new std::unordered_map<DWORD, IdleHook>;
  return *h;
}

// Atomic, so SetMessageFilter and CallMsgFilter on different threads need no lock.
std::atomic<MessageFilter> messageFilter{nullptr};

// Set in CurrentQueue and cleared in QueueHolder's destructor, both only while QueueLock is held.
thread_local ThreadQueue* currentRaw = nullptr;  // readable under WaitLock without creating

// Ends a thread's queue when the thread ends: pending senders get 0.
struct QueueHolder {
  // The thread's own owning reference; other threads reach the queue through Registry().lock() or
  // a window's queue pointer.
  std::shared_ptr<ThreadQueue> queue;
  // Marking the queue dead first makes PostToQueue, SendAcross and SendNotifyMessage refuse new
  // messages. The wake comes after the lock is released, so blocked senders re-check done and
  // return.
  ~QueueHolder() {
    if (!queue) return;
    {
      QueueLock lock;
      queue->alive = false;
      for (auto& s : queue->sent) s->done = true;
      queue->sent.clear();
      // Cleared only if it still points at this queue.
      if (currentRaw == queue.get()) currentRaw = nullptr;
    }
    wv::WakeWaiters();
    std::lock_guard lock(RegistryMutex());
    Registry().erase(queue->threadId);
  }
};
thread_local QueueHolder holder;

// Both bounds zero means no range filter. For example, InRange(WM_PAINT, 0, 0) is true, and
// InRange(WM_TIMER, WM_KEYFIRST, WM_KEYLAST) is false.
bool InRange(UINT msg, UINT min, UINT max) { return (min == 0 && max == 0) || (msg >= min && msg <= max); }

// The windows a GetMessage/PeekMessage filter accepts: all, none but thread messages (-1),
// or a window and its descendants. Collected under WindowLock before the queue is read, since
// the queue is read under the wait lock, where WindowLock must not be taken.
class WindowFilter {
 public:
  // family_ grows while the loop walks it by index, since insertion would invalidate iterators.
  // This reaches every generation: filter A with children B and C, where B has child D, gives A,
  // B, C, D.
  explicit WindowFilter(HWND filter) : filter_(filter) {
    if (!filter || ThreadOnly()) return;
    std::lock_guard lock(WindowLock());
    family_.push_back(filter);
    for (std::size_t i = 0; i < family_.size(); ++i)
      if (auto w = FindWindowObject(family_[i])) family_.insert(family_.end(), w->children.begin(), w->children.end());
  }
  // True only for a null filter; the thread-only filter is not All, so FindPaint keeps the paint
  // hint for it.
  bool All() const { return !filter_; }
  bool Matches(HWND hwnd) const {
    if (!filter_) return true;
    if (ThreadOnly()) return hwnd == nullptr;
    return hwnd && std::find(family_.begin(), family_.end(), hwnd) != family_.end();
  }

 private:
  // The handle value -1 selects thread messages only.
  bool ThreadOnly() const { return filter_ == reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1)); }
  HWND filter_;
  std::vector<HWND> family_;
};

// Runs the messages other threads sent to this one. Returns true when it ran any.
bool ProcessSentMessages() {
  // Each message is taken from the front under the lock, recorded in inSend, and run without the
  // lock. The loop repeats until the list is empty, so messages sent during a call run in the same
  // pass.
  auto q = CurrentQueue();
  bool any = false;
  for (;;) {
    std::shared_ptr<SentMessage> sm;
    {
      QueueLock lock;
      if (q->sent.empty()) break;
      sm = q->sent.front();
      q->sent.pop_front();
      // inSend is a stack: a nested send pushes on top, so back() is always the innermost message,
      // which ReplyMessage answers.
      q->inSend.push_back(sm);
    }
    any = true;
    // Called without any lock, because the window procedure may itself send, post or wait.
    const LRESULT r = CallProc(sm->hwnd, sm->msg, sm->wParam, sm->lParam);
    {
      QueueLock lock;
      q->inSend.pop_back();
      // done may already be set, either by ReplyMessage or by a sender that timed out. In that
      // case the procedure's return value is discarded.
      if (!sm->done) {
        sm->result = r;
        sm->done = true;
      }
    }
    // Wakes the sender blocked in SendAcross, so it sees done.
    wv::WakeWaiters();
  }
  return any;
}

// Runs under the wait lock and reads currentRaw, so it never creates a queue there.
bool HasSentWorkLocked() { return currentRaw && !currentRaw->sent.empty(); }

// Registered once per process. Waits made elsewhere then run this thread's sent messages instead
// of blocking while another thread waits for an answer.
void InstallPump() {
  static std::once_flag once;
  std::call_once(once, [] {
    wv::WaitPump pump;
    pump.hasWork = [] {
      WaitLockHeld held;
      return HasSentWorkLocked();
    };
    pump.pump = [] { ProcessSentMessages(); };
    // Plain waits handle sent messages too: a window thread that waits for a worker which is
    // sending to it must not deadlock.
    pump.pumpInPlainWaits = true;
    wv::SetWaitPump(pump);
  });
}

// due is an absolute NowMs time, so a timer counts as due from that millisecond on.
bool TimerDueLocked(const ThreadQueue& q, std::uint64_t now) {
  for (const Timer& t : q.timers)
    if (t.due <= now) return true;
  return false;
}

// Anything GetMessage could return or run now (WaitLock held).
bool HasWorkLocked(const ThreadQueue& q) {
  // quit and paintHint count as work even if no window needs painting; FindPaint then clears the
  // hint so this stops reporting it.
  return !q.sent.empty() || !q.posted.empty() || !q.input.empty() || q.quit || q.paintHint ||
         TimerDueLocked(q, NowMs());
}

// WM_PAINT is built on demand and never queued. It repeats until the window's update area is
// emptied or its internalPaint is cleared. A window qualifies only if it and every ancestor is
// visible.
bool FindPaint(ThreadQueue& q, const WindowFilter& filter, MSG* out) {
  bool hint;
  {
    QueueLock lock;
    hint = q.paintHint;
  }
  if (!hint) return false;
  // Each window is checked under its own short WindowLock rather than one lock for the whole walk.
  for (auto& w : AllWindows()) {
    if (w->threadId != q.threadId) continue;
    bool needs;
    {
      std::lock_guard lock(WindowLock());
      needs = (!w->update.Empty() || w->internalPaint) && (w->style & WS_VISIBLE);
      // Hidden ancestors hide the window too.
      for (auto p = w->parent ? FindWindowObject(w->parent) : nullptr; needs && p;
           p = p->parent ? FindWindowObject(p->parent) : nullptr)
        needs = (p->style & WS_VISIBLE) != 0;
    }
    if (needs && filter.Matches(w->handle)) {
      *out = MSG{w->handle, WM_PAINT, 0, 0, static_cast<DWORD>(NowMs()), CursorPosition()};
      return true;
    }
  }
  // Only an unfiltered search may clear the hint; a filtered one may have skipped windows that
  // still need painting.
  if (filter.All()) {
    QueueLock lock;
    q.paintHint = false;
  }
  return false;
}

// Picks the earliest due timer among those that are due and match the filter. For example, at now
// 120 with timers due 100 and 90, the one due at 90 wins. lParam carries the timer procedure for
// DispatchMessage.
bool FindTimer(ThreadQueue& q, const WindowFilter& filter, bool remove, MSG* out) {
  QueueLock lock;
  const std::uint64_t now = NowMs();
  Timer* best = nullptr;
  for (Timer& t : q.timers)
    if (t.due <= now && (!best || t.due < best->due) && filter.Matches(t.hwnd)) best = &t;
  if (!best) return false;
  *out =
      MSG{best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), static_cast<DWORD>(now), POINT{0, 0}};
  // One pending WM_TIMER per timer: the next one is due a full interval after this one is taken.
  if (remove) best->due = now + best->interval;
  return true;
}

// Input messages in arrival order. Keys go to the window that has the focus when they are
// taken (as on Windows, where a key follows a focus change made by an earlier key), and the
// key state that GetKeyState reports follows the messages taken.
bool TakeInput(ThreadQueue& q, MSG* out, const WindowFilter& filter, UINT min, UINT max, bool remove) {
  for (;;) {
    MSG m;
    {
      QueueLock lock;
      if (q.input.empty()) return false;
      m = q.input.front();
    }
    const bool key = m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST;
    if (key) {
      HWND focus = GetFocus();
      if (!focus) focus = GetActiveWindow();
      auto f = FindWindowObject(focus);
      if (f && f->threadId == q.threadId) m.hwnd = focus;
    }
    if (!InRange(m.message, min, max) || !filter.Matches(m.hwnd)) return false;
    if (remove) {
      QueueLock lock;
      // Re-checked because the lock was dropped while the focus was looked up.
      if (!q.input.empty()) q.input.pop_front();
      q.last = m;
    }
    // Runs after the lock is released, and only on removal, so peeking leaves GetKeyState
    // unchanged.
    if (remove) ApplyInputToKeyState(m);
    *out = m;
    return true;
  }
}

// One attempt at taking a message. Returns true with *out filled.
bool TryFetch(MSG* out, HWND hwnd, UINT min, UINT max, bool remove) {
  ProcessSentMessages();
  auto q = CurrentQueue();
  // Built before QueueLock is taken, since it takes WindowLock.
  const WindowFilter filter(hwnd);
  bool inputWaiting = false;
  {
    QueueLock lock;
    for (auto it = q->posted.begin(); it != q->posted.end(); ++it) {
      if (!InRange(it->message, min, max) || !filter.Matches(it->hwnd)) continue;
      *out = *it;
      // The iterator is not used after erase; the function returns at once.
      if (remove) q->posted.erase(it);
      // last is updated for posted messages even when peeking; GetMessageTime and GetMessagePos
      // read it.
      q->last = *out;
      return true;
    }
    if (!q->input.empty()) inputWaiting = true;
  }
  // TakeInput is only entered when input was seen under the lock; it locks again itself.
  if (inputWaiting && TakeInput(*q, out, filter, min, max, remove)) return true;
  {
    QueueLock lock;
    if (q->quit && InRange(WM_QUIT, min, max)) {
      *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q->quitCode), 0, static_cast<DWORD>(NowMs()), POINT{0, 0}};
      // Only the flag is cleared; quitCode keeps its value.
      if (remove) q->quit = false;
      return true;
    }
  }
  if (InRange(WM_PAINT, min, max) && FindPaint(*q, filter, out)) return true;
  if (InRange(WM_TIMER, min, max) && FindTimer(*q, filter, remove, out)) return true;
  return false;
}

// The hook is copied under the mutex and called after unlocking, so it may call SetIdleHook
// without deadlocking on the non-recursive mutex.
void RunIdleHook() {
  IdleHook hook;
  {
    std::lock_guard lock(RegistryMutex());
    auto it = IdleHooks().find(wv::CurrentThreadId());
    if (it == IdleHooks().end()) return;
    hook = it->second;
  }
  if (hook) hook();
}

bool HasIdleHook() {
  std::lock_guard lock(RegistryMutex());
  return IdleHooks().count(wv::CurrentThreadId()) != 0;
}

// Waits until the queue has work, `extra` holds, or the time-out passes.
void WaitForWork(const std::function<bool()>& extra, DWORD maxMs) {
  InstallPump();
  auto q = CurrentQueue();
  long long delay = NextTimerDelay();
  // The delay is clamped to 0x7FFFFFFF so it fits in a DWORD below INFINITE.
  DWORD timeout = delay < 0 ? INFINITE : static_cast<DWORD>(std::min<long long>(delay, 0x7FFFFFFF));
  if (HasIdleHook()) timeout = std::min<DWORD>(timeout, kIdleHookPeriodMs);
  timeout = std::min(timeout, maxMs);
  // q keeps the queue alive for the whole wait, so the raw pointer used in the predicate stays
  // valid.
  ThreadQueue* raw = q.get();
  wv::WaitForHandles(
      0, nullptr, false, timeout,
      [&] {
        WaitLockHeld held;
        return HasWorkLocked(*raw) || (extra && extra());
      },
      true);
}

}  // namespace

// Uses the monotonic clock, so timer due times do not jump when the wall clock is changed.
std::uint64_t NowMs() { return wv::MonotonicNanoseconds() / 1000000ull; }

// The queue is created lazily. It is registered first, then owned by holder, then published in
// currentRaw under QueueLock, and finally the pump is installed.
std::shared_ptr<ThreadQueue> CurrentQueue() {
  if (!holder.queue) {
    auto q = std::make_shared<ThreadQueue>();
    q->threadId = wv::CurrentThreadId();
    {
      std::lock_guard lock(RegistryMutex());
      Registry()[q->threadId] = q;
    }
    holder.queue = q;
    {
      QueueLock lock;
      currentRaw = q.get();
    }
    InstallPump();
  }
  return holder.queue;
}

// Null if the thread never created a queue or has already ended.
std::shared_ptr<ThreadQueue> QueueOfThread(DWORD threadId) {
  std::lock_guard lock(RegistryMutex());
  auto it = Registry().find(threadId);
  return it == Registry().end() ? nullptr : it->second.lock();
}

// Fails when the queue's thread has ended or the chosen list is full. The wake happens outside the
// lock.
bool PostToQueue(const std::shared_ptr<ThreadQueue>& q, const MSG& msg, bool input) {
  {
    QueueLock lock;
    if (!q->alive) return false;
    auto& list = input ? q->input : q->posted;
    if (list.size() >= kPostedLimit) return false;
    list.push_back(msg);
  }
  wv::WakeWaiters();
  return true;
}

// Wakes waiters only when the hint changes from false to true; repeated invalidations do not wake
// again.
void MarkPaintPending(const std::shared_ptr<ThreadQueue>& q) {
  if (!q) return;
  bool wake;
  {
    QueueLock lock;
    wake = !q->paintHint;
    q->paintHint = true;
  }
  if (wake) wv::WakeWaiters();
}

// Removes the window's timers and any WM_TIMER messages for it already in the posted list. A null
// or queueless window is skipped.
void RemoveTimersOfWindow(HWND hwnd) {
  for (auto& w : {FindWindowObject(hwnd)}) {
    if (!w || !w->queue) continue;
    QueueLock lock;
    auto& t = w->queue->timers;
    t.erase(std::remove_if(t.begin(), t.end(), [&](const Timer& x) { return x.hwnd == hwnd; }), t.end());
    auto& p = w->queue->posted;
    p.erase(std::remove_if(p.begin(), p.end(), [&](const MSG& m) { return m.hwnd == hwnd && m.message == WM_TIMER; }),
            p.end());
  }
}

void FailSentMessagesFor(HWND) {
  // Sent messages for a destroyed window are answered with 0 when their thread takes them.
}

// An empty hook removes the thread's entry.
void SetIdleHook(DWORD threadId, IdleHook hook) {
  std::lock_guard lock(RegistryMutex());
  if (hook)
    IdleHooks()[threadId] = std::move(hook);
  else
    IdleHooks().erase(threadId);
}

void WakeAllQueues() { wv::WakeWaiters(); }

// Runs sent messages, then peeks without removing and without filter. The final check under the
// lock also catches work that arrived after the peek.
bool QueueIdle() {
  ProcessSentMessages();
  auto q = CurrentQueue();
  MSG m;
  if (TryFetch(&m, nullptr, 0, 0, false)) return false;
  QueueLock lock;
  return !HasWorkLocked(*q);
}

// Returns -1 with no timers, 0 when one is overdue, and otherwise the milliseconds to the
// earliest. For example, at now 1000 with dues 1030 and 1012 it returns 12.
long long NextTimerDelay() {
  auto q = CurrentQueue();
  QueueLock lock;
  if (q->timers.empty()) return -1;
  const std::uint64_t now = NowMs();
  std::uint64_t best = q->timers.front().due;
  for (const Timer& t : q->timers) best = std::min(best, t.due);
  return best <= now ? 0 : static_cast<long long>(best - now);
}

void SetMessageFilter(MessageFilter filter) { messageFilter = filter; }

// Returns true once done() holds. Returns false when WM_QUIT is taken; the quit is posted again so
// the enclosing message loop also ends. A message the filter handles is neither translated nor
// dispatched.
bool RunModalLoop(const std::function<bool()>& done, int filterCode) {
  while (!done()) {
    MSG msg;
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      RunIdleHook();
      WaitForWork(nullptr, INFINITE);
      continue;
    }
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    if (!CallMsgFilter(&msg, filterCode)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  return true;
}

}  // namespace wv::win

using namespace wv::win;

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A null handle posts a thread message to the calling thread.
  if (!hwnd) return PostThreadMessage(wv::CurrentThreadId(), msg, wParam, lParam);
  auto w = FindWindowObject(hwnd);
  if (!w || !w->queue) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // The window's queue belongs to the thread that owns it, so the message is processed there.
  const MSG m{hwnd, msg, wParam, lParam, static_cast<DWORD>(NowMs()), CursorPosition()};
  return PostToQueue(w->queue, m, false) ? TRUE : FALSE;
}

BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Posting to the own thread creates its queue if needed; another thread must already have one.
  auto q = threadId == wv::CurrentThreadId() ? CurrentQueue() : QueueOfThread(threadId);
  if (!q) {
    SetLastError(1444);  // ERROR_INVALID_THREAD_ID
    return FALSE;
  }
  const MSG m{nullptr, msg, wParam, lParam, static_cast<DWORD>(NowMs()), CursorPosition()};
  return PostToQueue(q, m, false) ? TRUE : FALSE;
}

// Quit is a flag, not a queued message. A second call before retrieval overwrites the code, and
// TryFetch returns quit only after posted and input messages.
void PostQuitMessage(int exitCode) {
  auto q = CurrentQueue();
  {
    QueueLock lock;
    q->quit = true;
    q->quitCode = exitCode;
  }
  wv::WakeWaiters();
}

namespace {

// While waiting, the sender runs messages sent to its own thread, so two threads sending to each
// other do not deadlock. For example, with timeout 100 and 30 ms spent, the next wait is at most
// 70 ms.
LRESULT SendAcross(const std::shared_ptr<Window>& w, UINT msg, WPARAM wParam, LPARAM lParam, DWORD timeoutMs,
                   bool* timedOut) {
  auto me = CurrentQueue();
  auto sm = std::make_shared<SentMessage>();
  sm->hwnd = w->handle;
  sm->msg = msg;
  sm->wParam = wParam;
  sm->lParam = lParam;
  {
    QueueLock lock;
    // A target whose thread has ended gets nothing, and the call returns 0 without queuing.
    if (!w->queue->alive) return 0;
    w->queue->sent.push_back(sm);
  }
  wv::WakeWaiters();
  const std::uint64_t start = NowMs();
  ThreadQueue* raw = me.get();
  for (;;) {
    {
      QueueLock lock;
      if (sm->done) return sm->result;
    }
    // After running sent messages it loops back to check done before waiting again.
    if (ProcessSentMessages()) continue;
    DWORD wait = INFINITE;
    if (timeoutMs != INFINITE) {
      const std::uint64_t spent = NowMs() - start;
      if (spent >= timeoutMs) {
        // Withdraw the message if it was not taken yet.
        QueueLock lock;
        auto& s = w->queue->sent;
        s.erase(std::remove(s.begin(), s.end(), sm), s.end());
        // If the receiver answered just before the withdrawal, its result is returned. Otherwise
        // done is set, so a receiver already running it stores no result and ReplyMessage fails.
        if (sm->done) return sm->result;
        sm->done = true;
        if (timedOut) *timedOut = true;
        return 0;
      }
      wait = static_cast<DWORD>(timeoutMs - spent);
    }
    wv::WaitForHandles(
        0, nullptr, false, wait,
        [&] {
          WaitLockHeld held;
          // Wakes on the reply or on new messages sent to this thread.
          return sm->done || !raw->sent.empty();
        },
        false);
  }
}

}  // namespace

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto w = FindWindowObject(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // Same-thread sends call the procedure directly, bypassing the queue.
  if (w->threadId == wv::CurrentThreadId()) return CallProc(hwnd, msg, wParam, lParam);
  return SendAcross(w, msg, wParam, lParam, INFINITE, nullptr);
}

// The flags argument is ignored, and same-thread sends are not timed. A target thread that has
// ended yields return 1 with *result 0, because SendAcross reports no time-out then.
LRESULT SendMessageTimeout(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT, UINT timeoutMs, PDWORD_PTR result) {
  auto w = FindWindowObject(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  LRESULT r;
  bool timedOut = false;
  if (w->threadId == wv::CurrentThreadId())
    r = CallProc(hwnd, msg, wParam, lParam);
  else
    r = SendAcross(w, msg, wParam, lParam, timeoutMs, &timedOut);
  if (timedOut) {
    SetLastError(ERROR_TIMEOUT);
    return 0;
  }
  if (result) *result = static_cast<DWORD_PTR>(r);
  return 1;
}

// Queues the message and returns without waiting; the result is dropped.
BOOL SendNotifyMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto w = FindWindowObject(hwnd);
  if (!w) return FALSE;
  if (w->threadId == wv::CurrentThreadId()) {
    CallProc(hwnd, msg, wParam, lParam);
    return TRUE;
  }
  auto sm = std::make_shared<SentMessage>();
  sm->hwnd = hwnd;
  sm->msg = msg;
  sm->wParam = wParam;
  sm->lParam = lParam;
  sm->noReply = true;
  {
    QueueLock lock;
    if (!w->queue->alive) return FALSE;
    w->queue->sent.push_back(sm);
  }
  wv::WakeWaiters();
  return TRUE;
}

// True while any sent message, nested or not, is being processed on this thread.
BOOL InSendMessage() {
  auto q = CurrentQueue();
  QueueLock lock;
  return q->inSend.empty() ? FALSE : TRUE;
}

// Answers only the innermost message being processed. The sender is released at once, and the
// procedure's later return value is discarded because done is set.
BOOL ReplyMessage(LRESULT result) {
  auto q = CurrentQueue();
  {
    QueueLock lock;
    if (q->inSend.empty() || q->inSend.back()->done) return FALSE;
    q->inSend.back()->result = result;
    q->inSend.back()->done = true;
  }
  wv::WakeWaiters();
  return TRUE;
}

BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT min, UINT max, UINT flags) {
  if (!msg) return FALSE;
  // Of the flags, only the PM_REMOVE bit is examined.
  return TryFetch(msg, hwnd, min, max, (flags & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL GetMessage(LPMSG msg, HWND hwnd, UINT min, UINT max) {
  // A null MSG returns -1. Otherwise the call returns FALSE only for WM_QUIT and runs the idle
  // hook before each wait.
  if (!msg) return -1;
  for (;;) {
    if (TryFetch(msg, hwnd, min, max, true)) return msg->message == WM_QUIT ? FALSE : TRUE;
    RunIdleHook();
    WaitForWork(nullptr, INFINITE);
  }
}

BOOL WaitMessage() {
  MSG m;
  // Returns at once if anything could be taken. The second check after the hook sees anything the
  // hook itself posted.
  if (TryFetch(&m, nullptr, 0, 0, false)) return TRUE;
  RunIdleHook();
  if (!TryFetch(&m, nullptr, 0, 0, false)) WaitForWork(nullptr, INFINITE);
  return TRUE;
}

// Both words carry the current status masked by flags. For example, with posted messages and flags
// QS_POSTMESSAGE, the result is QS_POSTMESSAGE in both the high and the low word.
DWORD GetQueueStatus(UINT flags) {
  auto q = CurrentQueue();
  QueueLock lock;
  DWORD s = 0;
  if (!q->posted.empty()) s |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
  if (!q->sent.empty()) s |= QS_SENDMESSAGE;
  for (const MSG& m : q->input) {
    if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST)
      s |= QS_KEY;
    else if (m.message == WM_MOUSEMOVE)
      s |= QS_MOUSEMOVE;
    else
      s |= QS_MOUSEBUTTON;
  }
  if (q->paintHint) s |= QS_PAINT;
  if (TimerDueLocked(*q, NowMs())) s |= QS_TIMER;
  s &= flags;
  return (s << 16) | s;
}

// The time of the last message taken, or peeked from the posted list.
LONG GetMessageTime() {
  auto q = CurrentQueue();
  QueueLock lock;
  return static_cast<LONG>(q->last.time);
}

DWORD GetMessagePos() {
  auto q = CurrentQueue();
  QueueLock lock;
  // x goes to the low word and y to the high word; negative coordinates keep their low 16 bits.
  return static_cast<DWORD>(MAKELONG(static_cast<unsigned>(q->last.pt.x), static_cast<unsigned>(q->last.pt.y)));
}

// Names are compared exactly, case included. Each new name gets 0xC000 plus the count already
// registered, so the first gets 0xC000 and the second 0xC001. Repeating a name returns its first
// value, and a null name gives 0.
UINT RegisterWindowMessage(LPCSTR name) {
  static std::mutex m;
  static std::map<std::string, UINT> registered;
  if (!name) return 0;
  std::lock_guard lock(m);
  auto [it, inserted] = registered.emplace(name, static_cast<UINT>(0xC000 + registered.size()));
  return it->second;
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    // A timer procedure is called directly with the tick count, bypassing the window procedure.
    proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  // Thread messages have no procedure to run and return 0.
  if (!msg->hwnd) return 0;
  if (RouteScrollTrackingMessage(*msg)) return 0;
  return CallProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL CallMsgFilter(LPMSG msg, int code) {
  MessageFilter f = messageFilter.load();
  // Returns FALSE when no filter is set.
  return f && msg ? f(msg, code) : FALSE;
}

// Waits for a handle or for queue state selected by wakeMask; quit counts under QS_POSTMESSAGE.
// inputReady runs under the wait lock.
DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD timeoutMs, DWORD wakeMask, DWORD flags) {
  auto q = CurrentQueue();
  InstallPump();
  ThreadQueue* raw = q.get();
  auto inputReady = [raw, wakeMask] {
    WaitLockHeld held;
    if ((wakeMask & (QS_POSTMESSAGE | QS_ALLPOSTMESSAGE)) && !raw->posted.empty()) return true;
    if ((wakeMask & QS_SENDMESSAGE) && !raw->sent.empty()) return true;
    if ((wakeMask & QS_INPUT) && !raw->input.empty()) return true;
    if ((wakeMask & QS_PAINT) && raw->paintHint) return true;
    if ((wakeMask & QS_TIMER) && TimerDueLocked(*raw, NowMs())) return true;
    if ((wakeMask & QS_POSTMESSAGE) && raw->quit) return true;
    return false;
  };
  const bool waitAll = (flags & MWMO_WAITALL) != 0;
  // Timers fall due with the clock, not with a wake-up: wait in slices while one is pending.
  const std::uint64_t start = NowMs();
  for (;;) {
    DWORD slice = timeoutMs;
    if (wakeMask & QS_TIMER) {
      const long long d = NextTimerDelay();
      // Example: a timer due in 7 ms gives an 8 ms slice, capped at 50 ms, so the due check runs
      // again once the clock passes the due time.
      if (d >= 0) slice = static_cast<DWORD>(std::min<long long>(d + 1, 50));
    }
    if (timeoutMs != INFINITE) {
      const std::uint64_t spent = NowMs() - start;
      // Once the whole time-out is spent, one final zero-length poll is made.
      if (spent >= timeoutMs && slice != 0)
        slice = 0;
      else
        slice = std::min<DWORD>(slice, static_cast<DWORD>(timeoutMs - spent));
    }
    const DWORD r = wv::WaitForHandles(count, handles, waitAll, slice, inputReady, true);
    if (r != WAIT_TIMEOUT) return r;
    if (timeoutMs != INFINITE && NowMs() - start >= timeoutMs) return WAIT_TIMEOUT;
    // If the slice was the whole time-out, no timer shortened it, so a time-out is final.
    if (slice == timeoutMs) return WAIT_TIMEOUT;
  }
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD timeoutMs, DWORD wakeMask) {
  // The BOOL argument is mapped onto MWMO_WAITALL.
  return MsgWaitForMultipleObjectsEx(count, handles, timeoutMs, wakeMask, waitAll ? MWMO_WAITALL : 0);
}

// ---- Timers ----
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  // Window timers may only be set by the window's own thread. A window timer returns its id, or 1
  // for id 0; a thread timer returns the id it was given or assigned.
  std::shared_ptr<ThreadQueue> q;
  if (hwnd) {
    auto w = FindWindowObject(hwnd);
    if (!w || w->threadId != wv::CurrentThreadId()) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    q = w->queue;
  } else {
    q = CurrentQueue();
  }
  // The interval is clamped, so for example 0 becomes USER_TIMER_MINIMUM.
  const UINT interval = std::clamp<UINT>(elapseMs, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
  QueueLock lock;
  if (!hwnd) {
    // Thread timers get their own ids (an existing id may be passed to reset it).
    bool exists = false;
    for (const Timer& t : q->timers) exists |= (!t.hwnd && t.id == id);
    // A thread timer id is kept only if that thread timer exists; otherwise a fresh id comes from
    // the counter.
    if (!exists) id = ++q->nextThreadTimerId;
  }
  for (Timer& t : q->timers) {
    if (t.hwnd == hwnd && t.id == id) {
      t.interval = interval;
      t.proc = proc;
      // Resetting restarts the full interval from now.
      t.due = NowMs() + interval;
      return hwnd ? (id ? id : 1) : id;
    }
  }
  q->timers.push_back(Timer{hwnd, id, interval, proc, NowMs() + interval});
  return hwnd ? (id ? id : 1) : id;
}

// Unlike SetTimer, there is no owner-thread check. WM_TIMER is built from the list, so none is
// returned after the timer is removed.
BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  std::shared_ptr<ThreadQueue> q;
  if (hwnd) {
    auto w = FindWindowObject(hwnd);
    if (!w) return FALSE;
    q = w->queue;
  } else {
    q = CurrentQueue();
  }
  QueueLock lock;
  auto& t = q->timers;
  auto it = std::find_if(t.begin(), t.end(), [&](const Timer& x) { return x.hwnd == hwnd && x.id == id; });
  if (it == t.end()) return FALSE;
  t.erase(it);
  return TRUE;
}
