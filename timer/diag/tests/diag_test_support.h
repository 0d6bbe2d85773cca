// What the diagnostic program's tests share: a private platform root with the timer files
// installed, a board library stand-in that binds, and steps run inside the dialog's loop.
#pragma once

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "outside/timerboards/timer_board_standin.h"
#include "platform/base/files.h"
#include "platform/base/modules.h"
#include "platform/base/testing/temp_root.h"
#include "platform/commdlg/commdlg.h"
#include "platform/controls/dialog_items.h"
#include "platform/shell/shellapi.h"
#include "platform/shell/testing/private_home.h"
#include "platform/testing/test_steps.h"
#include "platform/testing/ui_driver.h"
#include "timer/library/ticoraw.h"

namespace ticoradiag::testing {

namespace fs = std::filesystem;

class DiagTest : public ::testing::Test {
 protected:
  DiagTest() {
    wv::SetLanguageOverride(1033);
    wv::shell::ClearShellRequests();
    wv::commdlg::ResetScript();
    system32_ = root_.path() + "/drive_c/Windows/System32";
    fs::create_directories(system32_);
  }
  ~DiagTest() override {
    TimExit();
    if (standIn_) {
      reinterpret_cast<StandInReset>(reinterpret_cast<void*>(GetProcAddress(standIn_, "ZfqStandInReset")))();
      FreeLibrary(standIn_);
    }
    wv::SetLanguageOverride(0);
  }

  // The first board library binds a counter: 1000 ns per count, 0x100 counts per reading.
  TimerBoardStandIn* BindBoard() {
    standIn_ = LoadLibrary("KZFQ.DLL");
    EXPECT_NE(standIn_, nullptr);
    auto control =
        reinterpret_cast<StandInControl>(reinterpret_cast<void*>(GetProcAddress(standIn_, "ZfqStandInControl")));
    TimerBoardStandIn* board = control();
    board->initAnswer = 0;
    board->count = 0x12340;
    board->countStep = 0x100;
    return board;
  }
  // The timer library installed in the system folder, as the installer puts it.
  void InstallTimerLibrary() { fs::copy_file(TICORAW_FILE, system32_ + "/TICORAW.dll"); }

  void Steps(std::vector<std::function<bool()>> steps) { wv::uitest::RunSteps(driver_, std::move(steps)); }
  static std::function<bool()> Do(std::function<void()> f) { return wv::uitest::Do(std::move(f)); }
  static std::string Text(HWND dialog, int id) {
    char buffer[256] = {};
    GetDlgItemText(dialog, id, buffer, sizeof buffer);
    return buffer;
  }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static std::string ShotPath(const std::string& name) { return wv::uitest::ScreenshotPath(name); }

  wv::testing::ScopedPlatformRoot root_;
  wv::uitest::UiDriver driver_{true, [](const std::string& m) { ADD_FAILURE() << m; }};
  std::string system32_;
  HMODULE standIn_ = nullptr;
};

}  // namespace ticoradiag::testing
