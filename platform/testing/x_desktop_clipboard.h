// The desktop's clipboard as another program sees it, for the tests that run on the virtual X
// display of x_gtest_check.sh (they skip themselves elsewhere): the clipboard tool reads and
// writes it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "platform/testing/wait_until.h"

namespace wv::testing {

// True when the test runs on a virtual X display of its own, with the clipboard tool there.
inline bool OnTestXDisplay() { return std::getenv("WV_TEST_X_DISPLAY") != nullptr; }

// Runs a shell command; `out` gets what it printed. True when it succeeded.
inline bool RunForOutput(const std::string& command, std::string& out) {
  out.clear();
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  return pclose(pipe) == 0;
}

// How long a test waits for the clipboard's data to cross between the program and the desktop
// (done by threads and another process): a bound no busy machine comes near, for a hang only.
constexpr auto kDesktopClipboardBound = std::chrono::seconds(30);

// Polls `done` until it holds or the bound passes; its last answer.
inline bool WaitForDesktopClipboard(const std::function<bool()>& done) {
  return WaitUntil(done, std::chrono::milliseconds(25), kDesktopClipboardBound);
}

// The desktop clipboard's data in one target, read as another program reads it, again and
// again until `accept` takes it or the bound passes (the program hands its data to the desktop
// on a thread of its own). Empty when nothing was accepted.
inline std::string ReadDesktopClipboard(const std::string& target,
                                        const std::function<bool(const std::string&)>& accept) {
  const auto end = std::chrono::steady_clock::now() + kDesktopClipboardBound;
  std::string out;
  do {
    if (RunForOutput("timeout 5 xclip -selection clipboard -t '" + target + "' -o 2>/dev/null", out) && accept(out))
      return out;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < end);
  return {};
}

// Copies a file's bytes to the desktop's clipboard as `target`, as another program does; the
// tool keeps serving them until someone else takes the clipboard (or the display ends).
inline bool CopyToDesktopClipboard(const std::string& target, const std::string& path) {
  return std::system(("timeout 5 xclip -selection clipboard -t '" + target + "' -i '" + path + "'").c_str()) == 0;
}

}  // namespace wv::testing
