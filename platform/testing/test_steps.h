// Steps of a test run inside the program's own loops, and where tests put their screenshots.
// Include only from tests.
#pragma once

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/mbcs.h"
#include "platform/testing/ui_driver.h"

namespace wv::uitest {

// Runs the steps one per idle moment of whatever loop is running (a modal dialog's too); a
// step answering false is tried again at the next idle moment.
inline void RunSteps(UiDriver& driver, std::vector<std::function<bool()>> steps) {
  auto queue = std::make_shared<std::deque<std::function<bool()>>>(steps.begin(), steps.end());
  driver.WhenIdle([queue] {
    if (queue->empty()) return true;
    if (queue->front()()) queue->pop_front();
    return queue->empty();
  });
}

// A step that is done once it ran.
inline std::function<bool()> Do(std::function<void()> f) {
  return [f] {
    f();
    return true;
  };
}

// Input only queued, as a display gives it, for whatever loop runs next to take: a key pressed
// and released with the modifiers held, and text typed as characters (a display sends the
// text a key types as its own event, and an input method sends whole characters).
inline void QueueKey(int virtualKey, unsigned modifiers = kNone) {
  const std::pair<unsigned, int> held[] = {{kShift, VK_SHIFT}, {kCtrl, VK_CONTROL}, {kAlt, VK_MENU}};
  for (const auto& [bit, vk] : held)
    if (modifiers & bit) win::InjectKey(vk, true);
  win::InjectKey(virtualKey, true);
  win::InjectKey(virtualKey, false);
  for (const auto& [bit, vk] : held)
    if (modifiers & bit) win::InjectKey(vk, false);
}
inline void QueueCharacters(const std::string& cp932) {
  for (std::size_t i = 0; i < cp932.size(); ++i) {
    const auto c = static_cast<unsigned char>(cp932[i]);
    if (mbcs::IsLeadByte(c) && i + 1 < cp932.size())
      win::InjectChar((c << 8) | static_cast<unsigned char>(cp932[++i]));
    else
      win::InjectChar(c);
  }
}

// <$WV_SHOT_DIR or $WV_PLATFORM_ROOT/screenshots>/<sub>, created: screenshots and other pictures
// a test leaves for people to look at never go anywhere else.
inline std::string ScreenshotFolder(const std::string& sub = "") {
  namespace fs = std::filesystem;
  const char* dir = std::getenv("WV_SHOT_DIR");
  const char* root = std::getenv("WV_PLATFORM_ROOT");
  fs::path folder = dir && *dir ? fs::path(dir) : fs::path(root ? root : "/tmp") / "screenshots";
  if (!sub.empty()) folder /= sub;
  fs::create_directories(folder);
  return folder.string();
}

// <ScreenshotFolder()>/<name>.png.
inline std::string ScreenshotPath(const std::string& name) {
  return (std::filesystem::path(ScreenshotFolder()) / (name + ".png")).string();
}

}  // namespace wv::uitest
