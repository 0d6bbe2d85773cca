// How the timer library reaches windows.
//
// The worker thread hands message 0x8900 to a timer's window, sent (measure mode 0: the worker
// waits until the window procedure has returned) or posted (measure mode 1). When the last timer
// stops, the caller waits for the worker to end while it keeps handling the messages that arrive
// for its own thread: a window thread that stops the last timer while the worker is sending to
// it would otherwise wait on a worker that waits on it.
//
// The library never calls the window system directly, only through this port:
//   * the process-wide library (the exports) uses DefaultWindowPort(): the window layer's
//     SendMessage, PostMessage, MsgWaitForMultipleObjects, PeekMessage/DispatchMessage and
//     InSendMessage where the window layer is linked, and a windowless port otherwise (the
//     32-bit build), in which no window exists to receive anything;
//   * a TimerLibrary object built by a test takes any port, e.g. a double of the window system.
//
// The window layer is a shared library, so TICORAW.DLL and the program that loads it share one
// window system: the program's windows receive the library's messages.
#pragma once

#include "platform/base/wintypes.h"

namespace ticoraw {

class WindowPort {
 public:
  virtual ~WindowPort() = default;

  // SendMessage: returns when the window's procedure has handled the message. A sender on
  // another thread keeps handling messages sent to its own thread while it waits.
  virtual LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
  // PostMessage: queues the message for the window's thread and returns at once.
  virtual BOOL Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
  // Waits up to `milliseconds` for `object`; true when it is signalled. Returns false early when
  // a message arrives for the calling thread.
  virtual bool WaitForObjectOrMessage(HANDLE object, DWORD milliseconds) = 0;
  // Handles every message waiting for the calling thread, sent and queued, up to a quit message.
  virtual void DispatchWaitingMessages() = 0;
  // True while the calling thread handles a message sent from another thread: that sender is
  // blocked until the handler returns, so the handler must not wait for it.
  virtual bool InSendMessage() = 0;
};

// The port of the window system this library was built with.
WindowPort& DefaultWindowPort();

}  // namespace ticoraw
