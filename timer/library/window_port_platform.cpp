// The window port over the platform's window layer.
#include "platform/base/threads.h"
#include "platform/window/winuser.h"
#include "timer/library/window_port.h"

namespace ticoraw {
namespace {

class PlatformWindowPort final : public WindowPort {
 public:
  LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
    return ::SendMessage(window, message, wParam, lParam);
  }
  BOOL Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
    return ::PostMessage(window, message, wParam, lParam);
  }
  bool WaitForObjectOrMessage(HANDLE object, DWORD milliseconds) override {
    // QS_ALLINPUT ends the wait early on any new message, so the caller gets false and dispatches
    // before waiting again.
    return ::MsgWaitForMultipleObjects(1, &object, FALSE, milliseconds, QS_ALLINPUT) == WAIT_OBJECT_0;
  }
  void DispatchWaitingMessages() override {
    MSG message;
    // PM_NOREMOVE only peeks; GetMessage then removes the message and returns zero for WM_QUIT.
    while (::PeekMessage(&message, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!::GetMessage(&message, nullptr, 0, 0)) {
        // Leave the quit message for the thread's own message loop.
        ::PostQuitMessage(static_cast<int>(message.wParam));
        return;
      }
      ::TranslateMessage(&message);
      ::DispatchMessage(&message);
    }
  }
  bool InSendMessage() override { return ::InSendMessage() != FALSE; }
};

}  // namespace

WindowPort& DefaultWindowPort() {
  // One port for the whole process, built on first use.
  static PlatformWindowPort port;
  return port;
}

}  // namespace ticoraw
