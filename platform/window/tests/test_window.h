// A window class for the tests that records every message its windows receive.
#pragma once

#include <string>
#include <vector>

#include "platform/base/threads.h"
#include "platform/window/window_system.h"
#include "platform/window/winuser.h"

namespace wvtest {

struct Seen {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

// A function-local static gives one log shared by every window of the recording class. Tests clear
// it before the steps they check, because creation messages would otherwise stay in it.
inline std::vector<Seen>& Log() {
  static std::vector<Seen> log;
  return log;
}

inline LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Log().push_back(Seen{hwnd, msg, wParam, lParam});
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The procedure logs each message before default handling. The given name is returned, so a call
// can feed CreateWindowEx directly.
inline const char* RegisterRecordingClass(const char* name = "WvTestRecorder", UINT style = 0) {
  WNDCLASS wc{};
  wc.style = style;
  wc.lpfnWndProc = RecordingProc;
  wc.lpszClassName = name;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  RegisterClass(&wc);
  return name;
}

inline std::vector<UINT> MessagesOf(HWND hwnd) {
  std::vector<UINT> v;
  for (const auto& s : Log())
    if (s.hwnd == hwnd) v.push_back(s.msg);
  return v;
}

inline bool Contains(const std::vector<UINT>& v, UINT m) {
  for (UINT x : v)
    if (x == m) return true;
  return false;
}

// Returns the position of the first matching entry, or -1 when there is none. Tests compare two
// positions to check message order.
inline int IndexOf(const std::vector<Seen>& log, HWND hwnd, UINT msg) {
  for (std::size_t i = 0; i < log.size(); ++i)
    if (log[i].hwnd == hwnd && log[i].msg == msg) return static_cast<int>(i);
  return -1;
}

// Dispatches everything queued for this thread; returns the messages taken.
inline std::vector<MSG> Pump() {
  std::vector<MSG> taken;
  MSG m;
  int guard = 0;
  // The guard stops the loop after about 10000 messages, so a window that keeps posting cannot
  // hang a test. WM_QUIT is recorded but not dispatched.
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE) && ++guard < 10000) {
    taken.push_back(m);
    if (m.message == WM_QUIT) break;
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  return taken;
}

}  // namespace wvtest
