// The settings store at the program's end when it cannot be written: a store file the user made
// read-only, and a disk that fills up while it is written. The user is told once which file and
// why; the file stays byte for byte (and mode for mode) as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/afx/afx_app.h"
#include "platform/base/mbcs.h"
#include "platform/base/registry.h"
#include "platform/base/testing/file_size_limit.h"
#include "platform/screen/screen.h"
#include "platform/testing/file_bytes.h"
#include "platform/testing/test_steps.h"
#include "platform/window/window_system.h"
#include "recorder/app/settings_guard.h"
#include "recorder/app/tests/recorder_run.h"

namespace {

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

struct UnwritableStore {
  const char* what;
  const char* reason;                                   // shown in the box
  std::function<void(const std::string& file)> before;  // makes the store unwritable
  rlim_t fileLimit;                                     // while the program ends; 0: none
};

const UnwritableStore kStores[] = {
    {"read-only file", "read-only", [](const std::string& file) { chmod(file.c_str(), 0444); }, 0},
    {"full disk", "File too large", [](const std::string&) {}, 2000},
};

TEST(RecorderStoreSave, AStoreThatCannotBeWrittenAtTheEndIsNamedOnceAndLeftAsItWas) {
  for (const UnwritableStore& c : kStores) {
    SCOPED_TRACE(c.what);
    ResetSettingsStore();
    {
      RecorderRun first;  // writes the store of a normal run
      ASSERT_TRUE(first.Start());
      first.CloseWithAltF4();
    }
    const std::string file = SettingsStoreFile();
    c.before(file);
    const std::string stored = wv::testing::ReadFileBytes(file);
    const mode_t mode = ModeOf(file);
    ASSERT_GT(stored.size(), c.fileLimit);
    wv::Registry::Instance().Reload();

    RecorderRun run;
    ASSERT_TRUE(run.Start());
    run.Doc()->threadObject.serialPort.settings.portIndex = 8;  // a setting changed in this run
    run.Driver().ExpectMessageBoxContaining("設定を保存できませんでした。", IDOK);
    {
      std::optional<FileSizeLimit> full;
      if (c.fileLimit) full.emplace(c.fileLimit);
      run.CloseWithAltF4();
    }
    const auto shown = run.Driver().MessageBoxesShown();
    ASSERT_EQ(shown.size(), 1u) << "told once";
    EXPECT_NE(shown[0].text.find(wv::mbcs::Utf8ToCp932(file)), std::string::npos) << shown[0].text;
    EXPECT_NE(shown[0].text.find(c.reason), std::string::npos) << shown[0].text;
    EXPECT_TRUE(wv::testing::ReadFileBytes(file) == stored);
    EXPECT_EQ(ModeOf(file), mode);
    chmod(file.c_str(), 0644);
  }
}

// The box as the user sees it.
TEST(RecorderStoreSave, TheUnsavedStoreBoxShowsFileAndReason) {
  ResetSettingsStore();
  RecorderRun run;
  ASSERT_TRUE(run.Start());
  const std::string file = SettingsStoreFile();
  wv::Registry::Instance().SetDword(wv::Hive::CurrentUser, "Software\\Check", "Value", 0);
  ASSERT_EQ(wv::Registry::Instance().Flush(), ERROR_SUCCESS);
  chmod(file.c_str(), 0444);
  wv::Registry::Instance().SetDword(wv::Hive::CurrentUser, "Software\\Check", "Value", 1);
  EXPECT_EQ(wv::Registry::Instance().Flush(), ERROR_ACCESS_DENIED);
  bool shot = false;
  run.Driver().WhenIdle([&] {
    HWND box = ::FindWindow("#32770", AfxGetAppName());
    if (!box) return false;
    shot = wv::screen::SaveWindowScreenshot(box, wv::uitest::ScreenshotPath("unsaved_store_box"));
    run.Driver().ClickControl(::GetDlgItem(box, IDOK));
    return true;
  });
  ASSERT_EQ(wv::win::ShowMessageBoxWindow(run.FrameHwnd(), UnsavedSettingsStoreText(), AfxGetAppName(),
                                          MB_OK | MB_ICONWARNING),
            IDOK);
  EXPECT_TRUE(shot);
  chmod(file.c_str(), 0644);
  wv::Registry::Instance().Reload();
  run.Finish();
}

}  // namespace
