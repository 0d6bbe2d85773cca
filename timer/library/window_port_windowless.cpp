// The window port of a build without the window layer (the 32-bit library): no window exists,
// so nothing can be sent or posted, and no message ever arrives for a waiting thread.
#include "platform/base/threads.h"
#include "timer/library/window_port.h"

namespace ticoraw {
namespace {

class WindowlessPort final : public WindowPort {
 public:
  LRESULT Send(HWND, UINT, WPARAM, LPARAM) override { return 0; }
  BOOL Post(HWND, UINT, WPARAM, LPARAM) override { return FALSE; }
  bool WaitForObjectOrMessage(HANDLE object, DWORD milliseconds) override {
    return WaitForSingleObject(object, milliseconds) == WAIT_OBJECT_0;
  }
  void DispatchWaitingMessages() override {}
  bool InSendMessage() override { return false; }
};

}  // namespace

WindowPort& DefaultWindowPort() {
  static WindowlessPort port;
  return port;
}

}  // namespace ticoraw
