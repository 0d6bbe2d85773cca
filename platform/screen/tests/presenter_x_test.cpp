// The presenter's window as the desktop sees it, on the virtual X display of its check.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/screen/screen.h"
#include "platform/testing/x_desktop_clipboard.h"

// Last: Xlib defines macros (None, Bool...) that the headers above use as names.
#include "platform/screen/x_display_open.h"

namespace {

// WV_HEADLESS unset for the life of the object: the presenter only starts without it.
class WithoutHeadless {
 public:
  WithoutHeadless() {
    if (const char* v = std::getenv("WV_HEADLESS")) saved_ = v;
    unsetenv("WV_HEADLESS");
  }
  ~WithoutHeadless() {
    if (saved_) setenv("WV_HEADLESS", saved_->c_str(), 1);
  }

 private:
  std::optional<std::string> saved_;
};

struct WindowEvent {
  int type;
  Window window;
};

// Every window mapped or destroyed on the display, as another client watching the root window
// sees it: until the first window is mapped (or a bound no busy machine comes near passes),
// then for `after` more.
std::vector<WindowEvent> Collect(Display* display, std::chrono::milliseconds after) {
  std::vector<WindowEvent> events;
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool mapped = false;
  while (std::chrono::steady_clock::now() < end) {
    while (XPending(display)) {
      XEvent e;
      XNextEvent(display, &e);
      if (e.type == MapNotify) events.push_back({MapNotify, e.xmap.window});
      if (e.type == DestroyNotify) events.push_back({DestroyNotify, e.xdestroywindow.window});
      if (e.type == MapNotify && !mapped) {
        mapped = true;
        end = std::chrono::steady_clock::now() + after;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return events;
}

// A check that finds the program's window once it is shown must be able to use it: the window
// that appears is the one that stays until the program ends.
TEST(PresenterOnX, TheWindowThatAppearsIsTheOneThatStays) {
  if (!wv::testing::OnTestXDisplay()) GTEST_SKIP() << "runs on the virtual X display of its check";
  Display* watcher = wv::screen::OpenXDisplayPatiently();
  ASSERT_NE(watcher, nullptr);
  XSelectInput(watcher, DefaultRootWindow(watcher), SubstructureNotifyMask);
  XSync(watcher, False);
  {
    WithoutHeadless shown;
    ASSERT_TRUE(wv::screen::Start());
  }
  const std::vector<WindowEvent> running = Collect(watcher, std::chrono::milliseconds(500));
  wv::screen::Stop();
  XCloseDisplay(watcher);

  std::vector<Window> mapped;
  for (const WindowEvent& e : running) {
    if (e.type == MapNotify) mapped.push_back(e.window);
    if (e.type == DestroyNotify) {
      for (Window w : mapped) EXPECT_NE(w, e.window) << "a window was shown, then destroyed while the program runs";
    }
  }
  EXPECT_EQ(mapped.size(), 1u);
}

}  // namespace
