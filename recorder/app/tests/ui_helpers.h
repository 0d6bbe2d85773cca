// What the recorder's UI tests do to and read from windows, in one place: a window's text, a
// dialog's control, a click through the input queue, the pixels of a colour, and a picture of a
// window whose captions are checked to fit. Include only from tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/msgbox.h"
#include "platform/dialog/windlg.h"
#include "platform/testing/ui_driver.h"
#include "platform/window/window_system.h"
#include "recorder/app/tests/recorder_run.h"
#include "recorder/app/tests/text_fit.h"

namespace wv::apptest {

// The whole text of a window or control (CP932).
inline std::string Text(HWND window) {
  std::string text(static_cast<std::size_t>(std::max(::GetWindowTextLength(window), 0)) + 1, '\0');
  text.resize(static_cast<std::size_t>(::GetWindowText(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// The name field of the real file dialogs.
inline constexpr int kFileDialogNameEdit = 1104;

// Control `id` of a dialog, and its text.
inline HWND Item(HWND dialog, int id) { return ::GetDlgItem(dialog, id); }
inline std::string Text(HWND dialog, int id) { return Text(Item(dialog, id)); }

// A mouse click on a control through the input queue; the program then runs until it is idle.
inline void Click(wv::uitest::UiDriver& driver, HWND control) {
  driver.ClickControl(control);
  driver.PumpUntilIdle();
}
inline void Click(wv::uitest::UiDriver& driver, HWND dialog, int id) { Click(driver, Item(dialog, id)); }

// The folder of a picture's path, made when missing: a test never depends on an earlier one (or
// another program running beside it) having made it.
inline void MakeFolderOf(const std::string& path) {
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
}

// A picture of `window` into `path` (a PNG), and no caption of it cut off.
inline void Shot(const wv::uitest::UiDriver& driver, HWND window, const std::string& path) {
  MakeFolderOf(path);
  EXPECT_TRUE(driver.ScreenshotWindow(window, path)) << path;
  EXPECT_EQ(ClippedCaptions(window), std::vector<int>{}) << path;
}

// A picture of the whole screen into `path`, and no caption of any window shown cut off.
inline void ScreenShot(const wv::uitest::UiDriver& driver, const std::string& path) {
  MakeFolderOf(path);
  EXPECT_TRUE(driver.Screenshot(path)) << path;
  for (HWND window : wv::uitest::UiDriver::TopLevelWindows()) {  // the visible ones
    EXPECT_EQ(ClippedCaptions(window), std::vector<int>{}) << path << " " << Text(window);
  }
}

// The pixels of a colour inside a rectangle of a window, as the screen shows them.
inline int PixelsOf(HWND window, COLORREF colour, const RECT& r) {
  HDC dc = ::GetDC(window);
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += (::GetPixel(dc, x, y) & 0xFFFFFF) == colour;
  ::ReleaseDC(window, dc);
  return n;
}

// A message box the program shows on the screen (see ExpectMessageBoxOnScreen): the visible
// dialog captioned with the application title; nullptr while none is up.
inline HWND MessageBoxOnScreen() { return ::FindWindow(kDialogClass, wv::AppTitle().c_str()); }

// Once a message box is on the screen: its picture into `path`, then a click on its OK button
// through the input queue. For the driver's idle actions and test steps (false while none is up).
inline bool ShootAndConfirmMessageBox(const wv::uitest::UiDriver& driver, const std::string& path) {
  HWND box = MessageBoxOnScreen();
  if (!box) return false;
  Shot(driver, box, path);
  ::InjectClick(wv::uitest::UiDriver::FindControl(box, IDOK));
  return true;
}

}  // namespace wv::apptest
