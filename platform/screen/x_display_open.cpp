#include "platform/screen/x_display_open.h"

// <thread> brings the durations; <chrono> itself holds a literal CP932 cannot carry.
#include <thread>

namespace wv::screen {

Display* OpenXDisplayPatiently() {
  Display* display = XOpenDisplay(nullptr);
  for (int tries = 0; !display && tries < 40; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    display = XOpenDisplay(nullptr);
  }
  return display;
}

}  // namespace wv::screen
