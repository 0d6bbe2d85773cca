// Shared pieces of the tests that drive the real common dialogs headless: steps run inside
// the dialog's own loop, input queued as a person gives it, and reading the controls back.
#pragma once

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/commdlg/commdlg.h"
#include "platform/dialog/windlg.h"
#include "platform/screen/screen.h"
#include "platform/testing/ui_driver.h"

namespace wv::commdlgtest {

class RealDialogTest : public ::testing::Test {
 protected:
  RealDialogTest()
      : driver_(true, [](const std::string& text) { ADD_FAILURE() << "unexpected message box: " << text; }) {}
  void SetUp() override {
    commdlg::ResetScript();
    commdlg::UseRealDialogs(true);
  }
  void TearDown() override {
    commdlg::UseRealDialogs(false);
    commdlg::ResetScript();
  }

  // Runs the steps one per idle moment of the running loop (the dialog's own). A dialog
  // still open well after the last step is a failure; it is cancelled so the test ends.
  void Steps(std::vector<std::function<void()>> steps) {
    auto queue = std::make_shared<std::deque<std::function<void()>>>(steps.begin(), steps.end());
    auto dialog = std::make_shared<HWND>(nullptr);
    auto idleAfterLast = std::make_shared<int>(0);
    driver_.WhenIdle([queue, dialog, idleAfterLast] {
      if (!*dialog) *dialog = GetActiveWindow();
      if (!queue->empty()) {
        auto step = std::move(queue->front());
        queue->pop_front();
        step();
        return false;
      }
      if (!IsWindow(*dialog) || !IsWindowVisible(*dialog)) return true;
      if (++*idleAfterLast < 200) return false;
      ADD_FAILURE() << "the dialog is still open after the last step";
      EndDialog(*dialog, IDCANCEL);
      return true;
    });
  }

  // Input is only queued: the dialog's loop takes it through the dialog keyboard.
  static void Key(int vk) {
    win::InjectKey(vk, true);
    win::InjectKey(vk, false);
  }
  static void Click(HWND control, POINT client, int times = 1) {
    ClientToScreen(control, &client);
    win::InjectMouseMove(client);
    for (int i = 0; i < times; ++i) {
      win::InjectMouseButton(client, win::MouseButton::Left, true);
      win::InjectMouseButton(client, win::MouseButton::Left, false);
    }
  }
  static void ClickCentre(HWND control) {
    RECT r;
    GetClientRect(control, &r);
    Click(control, POINT{r.right / 2, r.bottom / 2});
  }
  // The middle of a list box's item (the items are one text line and two pixels high,
  // inside a two-pixel border).
  static POINT ListItemPoint(HWND list, int index) {
    HDC dc = GetDC(list);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(list, WM_GETFONT, 0, 0)));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    const int itemHeight = tm.tmHeight + 2;
    const int top = static_cast<int>(SendMessage(list, LB_GETTOPINDEX, 0, 0));
    return POINT{20, 2 + (index - top) * itemHeight + itemHeight / 2};
  }

  static std::string Text(HWND h) {
    char buffer[512] = {};
    GetWindowText(h, buffer, sizeof buffer);
    return buffer;
  }
  static std::vector<std::string> ListTexts(HWND list) {
    std::vector<std::string> out;
    const int n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char buffer[512] = {};
      SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(buffer));
      out.push_back(buffer);
    }
    return out;
  }
  static HWND Dialog(const char* caption) {
    HWND h = FindWindow(kDialogClass, caption);
    EXPECT_NE(h, nullptr) << "no dialog captioned " << mbcs::Cp932ToUtf8(caption);
    return h;
  }
  static void Shot(HWND h, const std::string& name) {
    const char* root = std::getenv("WV_PLATFORM_ROOT");
    const std::filesystem::path dir = std::filesystem::path(root ? root : "/tmp") / "screenshots";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(screen::SaveWindowScreenshot(h, (dir / (name + ".png")).string()));
  }

  uitest::UiDriver driver_;
};

}  // namespace wv::commdlgtest
