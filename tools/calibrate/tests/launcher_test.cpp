// The calibration launcher against the library's simulated boards: a name that matches, no
// name, an unknown model, a missing calibration program, a missing library function.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "outside/kvsa/kvsa_standin.h"
#include "outside/kvsa/testing/kernel_host_end.h"
#include "platform/base/files.h"
#include "platform/base/modules.h"
#include "platform/base/systime.h"
#include "platform/base/testing/scripted_msgbox.h"
#include "platform/testing/test_steps.h"
#include "platform/testing/ui_driver.h"
#include "tools/calibrate/calibration_launcher.h"

namespace {

namespace fs = std::filesystem;

class Launcher : public ::testing::TestWithParam<LANGID> {
 protected:
  void SetUp() override {
    wv::SetLanguageOverride(GetParam());
    HMODULE library = LoadLibrary("KVSA.DLL");
    ASSERT_NE(library, nullptr);
    configure_ = reinterpret_cast<VsaStandInConfigureFunction>(GetProcAddress(library, "VsaStandInConfigure"));
    ASSERT_NE(configure_, nullptr);
    UseBoards({});
    // The calibration program lives in the system directory.
    systemDirectory_ = *wv::ToLinuxPath("C:\\Windows\\System32");
    fs::create_directories(systemDirectory_);
    fs::copy_file(KVSACALF_FILE, systemDirectory_ / "KVsaCalF.exe", fs::copy_options::overwrite_existing);
    log_ = fs::path(wv::PlatformRoot()) / "kvsacalf-started.txt";
    fs::remove(log_);
  }
  void TearDown() override {
    UseBoards({});
    wv::SetLanguageOverride(0);
  }

  // This process's boards share the settings store's device list with those of the kernel host
  // a calibration program started: they are chosen once that host has ended, which removes its
  // boards' entries, names this process's boards also have.
  void UseBoards(std::vector<const char*> descriptions) {
    kvsa::testing::WaitForKernelHostToEnd();
    configure_(descriptions.data(), static_cast<int>(descriptions.size()), TRUE);
  }
  bool Japanese() const { return GetParam() == 1041; }

  // The launcher for a board whose model has no calibration program: a box says so.
  void RunForABoardWithoutCalibrationProgram(const char* device) {
    wv::testing::ExpectedMessageBoxes boxes;
    boxes.Expect(Japanese() ? "このデバイスは、ソフトウェア調整に対応していません。"
                            : "Calibration program does not selected device.",
                 IDOK);
    EXPECT_EQ(RunCalibrationLauncher(device).shellResult, 0);
  }

  // What the calibration program noted, once it has ended.
  std::string Started(const LauncherOutcome& outcome) {
    int status = -1;
    EXPECT_EQ(waitpid(outcome.process, &status, 0), outcome.process);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream in(log_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  VsaStandInConfigureFunction configure_ = nullptr;
  fs::path systemDirectory_;
  fs::path log_;
};

TEST_P(Launcher, StartsTheCalibrationProgramForANameThatMatchesIgnoringCase) {
  wv::testing::ExpectedMessageBoxes boxes;
  LauncherOutcome outcome = RunCalibrationLauncher("vsa000");
  ASSERT_GT(outcome.shellResult, 32);
  EXPECT_EQ(Started(outcome), "started: vsa000\nboard: VSA000 Demo Device\n");
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_P(Launcher, WithoutACommandLineNoDeviceIsFound) {
  wv::testing::ExpectedMessageBoxes boxes;
  boxes.Expect(Japanese() ? "利用可能なデバイスが見つかりません。" : "Can't find any devices.", IDOK);
  EXPECT_EQ(RunCalibrationLauncher("").shellResult, 0);
  boxes.Expect(Japanese() ? "利用可能なデバイスが見つかりません。" : "Can't find any devices.", IDOK);
  EXPECT_EQ(RunCalibrationLauncher("VSA009").shellResult, 0);
  EXPECT_EQ(boxes.Shown().at(0).type, MB_OK);
}

TEST_P(Launcher, ABoardWithoutCalibrationProgramStartsNothing) {
  UseBoards({"VSA Demo Device", "VSA DA-0500A"});
  RunForABoardWithoutCalibrationProgram("VSA001");
  EXPECT_FALSE(fs::exists(log_));
}

// The calibration program's boards are served by the platform root's kernel host, which stays a
// while after it and, as it ends, removes the device-list entry of its demo board, "VSA000" as
// this process's own. Boards chosen right after the program ended stay listed all the same.
TEST_P(Launcher, BoardsChosenRightAfterTheCalibrationProgramStayListed) {
  const std::string startedForTheDemoBoard = "started: VSA000\nboard: VSA000 Demo Device\n";
  LauncherOutcome first = RunCalibrationLauncher("VSA000");
  ASSERT_GT(first.shellResult, 32);
  ASSERT_EQ(Started(first), startedForTheDemoBoard);
  fs::remove(log_);
  UseBoards({"VSA Demo Device", "VSA DA-0500A"});
  RunForABoardWithoutCalibrationProgram("VSA001");
  kvsa::testing::WaitForKernelHostToEnd();
  wv::testing::ExpectedMessageBoxes boxes;
  LauncherOutcome outcome = RunCalibrationLauncher("VSA000");
  ASSERT_GT(outcome.shellResult, 32);
  EXPECT_EQ(Started(outcome), startedForTheDemoBoard);
}

TEST_P(Launcher, AMissingCalibrationProgramIsReportedWithTheShellsCode) {
  fs::remove(systemDirectory_ / "KVsaCalF.exe");
  wv::testing::ExpectedMessageBoxes boxes;
  boxes.Expect(Japanese()
                   ? "調整プログラムを起動できません。 (コード = 2)\n\nプログラム：C:\\Windows\\System32\\KVsaCalF.exe"
                   : "Faile to execute the calibration program. (code=2)\n\n File name : "
                     "C:\\Windows\\System32\\KVsaCalF.exe",
               IDOK);
  EXPECT_EQ(RunCalibrationLauncher("VSA000").shellResult, 2);
}

TEST_P(Launcher, ALibraryWithoutOneFunctionIsNamedAndNothingStarts) {
  wv::testing::ExpectedMessageBoxes boxes;
  boxes.Expect(Japanese() ? "ライブラリ<KVSAPART.DLL>に関数<VsaGetAiTransferLap>がありません。\n"
                            "この関数はバージョン 1.10 からサポートされています。"
                          : "Function <VsaGetAiTransferLap> is not included in DLL file <KVSAPART.DLL>\n"
                            "This function is supported from Ver.1.10",
               IDOK);
  LauncherOptions options;
  options.libraryFile = "KVSAPART.DLL";
  EXPECT_EQ(RunCalibrationLauncher("VSA000", options).shellResult, 0);
  boxes.Expect(Japanese() ? "次のファイルがありません。<KVSAGONE.DLL>" : "No file : KVSAGONE.DLL", IDOK);
  options.libraryFile = "KVSAGONE.DLL";
  EXPECT_EQ(RunCalibrationLauncher("VSA000", options).shellResult, 0);
  EXPECT_FALSE(fs::exists(log_));
}

TEST_P(Launcher, OnlyTheFirst256DevicesAreSearched) {
  LauncherOptions options;
  options.libraryFile = "KVSAMANY.DLL";
  HMODULE many = LoadLibrary(options.libraryFile);
  ASSERT_NE(many, nullptr);
  auto queries = reinterpret_cast<int (*)()>(GetProcAddress(many, "ManyDevicesQueries"));
  ASSERT_NE(queries, nullptr);

  wv::testing::ExpectedMessageBoxes boxes;
  boxes.Expect(Japanese() ? "利用可能なデバイスが見つかりません。" : "Can't find any devices.", IDOK);
  const int before = queries();
  EXPECT_EQ(RunCalibrationLauncher("DEV256", options).shellResult, 0);
  EXPECT_EQ(queries() - before, 256);

  LauncherOutcome outcome = RunCalibrationLauncher("dev255", options);
  ASSERT_GT(outcome.shellResult, 32);
  int status = 0;
  EXPECT_EQ(waitpid(outcome.process, &status, 0), outcome.process);
  std::ifstream in(log_);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, "started: dev255");
}

// The box as a display shows it: a window with the text and only OK, no icon, answered with
// the keyboard.
TEST_P(Launcher, OnScreenTheBoxIsAWindowAnsweredWithEnter) {
  wv::uitest::UiDriver driver(true, [](const std::string& m) { ADD_FAILURE() << m; });
  const std::string text = Japanese() ? "利用可能なデバイスが見つかりません。" : "Can't find any devices.";
  driver.ExpectMessageBoxOnScreen(text);
  HWND box = nullptr;
  driver.WhenIdle([&] {
    const std::vector<HWND> windows = wv::uitest::UiDriver::TopLevelWindows();
    if (windows.empty() || !GetDlgItem(windows[0], IDOK)) return false;
    box = windows[0];
    EXPECT_EQ(GetDlgItem(box, IDCANCEL), nullptr);
    EXPECT_TRUE(
        driver.ScreenshotWindow(box, wv::uitest::ScreenshotPath("kvsacal_no_device_" + std::to_string(GetParam()))));
    // Queued only: the box's own loop takes the key.
    wv::win::InjectKey(VK_RETURN, true);
    wv::win::InjectKey(VK_RETURN, false);
    return true;
  });
  EXPECT_FALSE(RunCalibrationLauncher("VSA009").Started());
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(IsWindow(box));
  const std::vector<wv::ShownMessageBox> shown = driver.MessageBoxesShown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "KVsaCal");
  EXPECT_EQ(shown[0].type, MB_OK);
  EXPECT_EQ(shown[0].answer, IDOK);
}

INSTANTIATE_TEST_SUITE_P(Languages, Launcher, ::testing::Values(LANGID{1033}, LANGID{1041}));

}  // namespace
