// Shared pieces of the dialog tests: the driver, input as a person gives it, and steps run
// whenever the program waits for input (inside the dialogs' own loops).
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/dialog/afx_dialog.h"
#include "platform/resource/tests/data/sample_ids.h"
#include "platform/testing/ui_driver.h"
#include "platform/window/window_system.h"

namespace wv::dlgtest {

class DialogTest : public ::testing::Test {
 protected:
  explicit DialogTest(bool virtualClock = true) : driver_(virtualClock) {}

  // Runs the steps one per idle moment of whatever loop is running; a step returning false
  // is tried again at the next idle moment.
  void Steps(std::vector<std::function<bool()>> steps) {
    auto queue = std::make_shared<std::deque<std::function<bool()>>>(steps.begin(), steps.end());
    driver_.WhenIdle([queue] {
      if (queue->empty()) return true;
      if (queue->front()()) queue->pop_front();
      return queue->empty();
    });
  }
  static std::function<bool()> Do(std::function<void()> f) {
    return [f] {
      f();
      return true;
    };
  }
  // Keys and clicks are queued as input; the running loop handles them.
  static void Key(int vk, bool shift = false, bool ctrl = false) {
    if (shift) win::InjectKey(VK_SHIFT, true);
    if (ctrl) win::InjectKey(VK_CONTROL, true);
    win::InjectKey(vk, true);
    win::InjectKey(vk, false);
    if (ctrl) win::InjectKey(VK_CONTROL, false);
    if (shift) win::InjectKey(VK_SHIFT, false);
  }
  static void Click(HWND control, POINT client) {
    ClientToScreen(control, &client);
    win::InjectMouseMove(client);
    win::InjectMouseButton(client, win::MouseButton::Left, true);
    win::InjectMouseButton(client, win::MouseButton::Left, false);
  }
  static void ClickCentre(HWND control) {
    RECT r;
    GetClientRect(control, &r);
    Click(control, POINT{r.right / 2, r.bottom / 2});
  }
  static std::string Text(HWND h) {
    char buffer[256] = {};
    GetWindowText(h, buffer, sizeof buffer);
    return buffer;
  }
  static int FocusId() { return GetFocus() ? GetDlgCtrlID(GetFocus()) : 0; }
  std::string ShotPath(const std::string& name) const {
    const char* root = std::getenv("WV_PLATFORM_ROOT");
    const std::filesystem::path dir = std::filesystem::path(root ? root : "/tmp") / "screenshots";
    std::filesystem::create_directories(dir);
    return (dir / (name + ".png")).string();
  }

  uitest::UiDriver driver_;
};

}  // namespace wv::dlgtest
