// A double of the window system's messaging with the Windows threading rules the timer library
// relies on: a window belongs to the thread that created it; SendMessage from another thread
// waits until that thread handles the message and, while it waits, handles the messages other
// threads send to the waiting thread; PostMessage queues and returns.
#pragma once

#include <deque>
#include <functional>
#include <map>

#include "platform/base/wintypes.h"
#include "timer/library/window_port.h"

namespace ticoraw::testing {

class FakeWindowSystem final : public WindowPort {
 public:
  using WindowProcedure = std::function<LRESULT(UINT message, WPARAM wParam, LPARAM lParam)>;

  // A window owned by the calling thread.
  HWND CreateWindowOnThisThread(WindowProcedure procedure);
  // The calling thread's message loop: handles its messages until Quit is posted to it.
  void RunMessageLoop();
  void PostQuit(DWORD threadId);
  // Messages for the windows of threadId that wait to be handled.
  int PendingSentMessages(DWORD threadId);
  int PendingPostedMessages(DWORD threadId);

  LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  bool WaitForObjectOrMessage(HANDLE object, DWORD milliseconds) override;
  void DispatchWaitingMessages() override;
  bool InSendMessage() override;

 private:
  struct Message {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool* done;  // sent messages only: set with the result once handled
    LRESULT* result;
  };
  struct ThreadQueue {
    std::deque<Message> sent;
    std::deque<Message> posted;
    bool quit = false;
  };

  // With wv::WaitLock() held, which guards every field: waits of the platform evaluate their
  // wake-up conditions under it.
  bool HasMessagesLocked(DWORD threadId);
  void HandleSentMessages();

  std::map<DWORD, ThreadQueue> queues_;
  std::map<HWND, std::pair<DWORD, WindowProcedure>> windows_;
  UINT_PTR nextWindow_ = 0x1000;
};

}  // namespace ticoraw::testing
