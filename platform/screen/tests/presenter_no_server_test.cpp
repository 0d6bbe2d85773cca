// A display that is asked for (DISPLAY set, not headless) but has no X server behind it: the
// program says so, naming the display, and ends, rather than running on without a window.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/screen/screen.h"

namespace {

// ":N" with neither a server's socket nor its lock file.
std::string DisplayWithoutServer() {
  for (int n = 77;; ++n) {
    const std::string number = std::to_string(n);
    if (access(("/tmp/.X11-unix/X" + number).c_str(), F_OK) != 0 &&
        access(("/tmp/.X" + number + "-lock").c_str(), F_OK) != 0)
      return ":" + number;
  }
}

TEST(PresenterWithoutServer, TellsTheDisplayAndEnds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string display = DisplayWithoutServer();
  EXPECT_EXIT(
      {
        unsetenv("WV_HEADLESS");
        setenv("DISPLAY", display.c_str(), 1);
        wv::screen::Start();
        std::exit(0);  // ran on without a window
      },
      ::testing::ExitedWithCode(1),
      "cannot open the display " + display +
          ": start it from a desktop session, under a virtual X server "
          "\\(xvfb-run.*\\), or headless with WV_HEADLESS=1");
}

}  // namespace
