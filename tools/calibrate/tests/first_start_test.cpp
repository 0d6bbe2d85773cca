// Out of the box: the launcher run as a user runs it, on a platform root that has never seen
// it, starts the calibration program for the demo board.
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/files.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The launcher run as a program on the platform root `root`, headless, in English: its exit
// status and what it said on standard output and standard error.
struct LauncherRun {
  int status = -1;
  std::string said;
};

LauncherRun RunLauncher(const fs::path& root, std::string device) {
  std::vector<std::string> environment{"WV_PLATFORM_ROOT=" + root.string(), "WV_HEADLESS=1", "WV_LANGID=1033"};
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    if (text.rfind("WV_PLATFORM_ROOT=", 0) != 0 && text.rfind("WV_HEADLESS=", 0) != 0 &&
        text.rfind("WV_LANGID=", 0) != 0)
      environment.push_back(text);
  }
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string program = KVSACAL_FILE;
  std::vector<char*> argv{program.data()};
  if (!device.empty()) argv.push_back(device.data());
  argv.push_back(nullptr);

  LauncherRun run;
  int out[2];
  if (pipe(out) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, out[1], 2);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  pid_t launcher = -1;
  const int spawned = posix_spawn(&launcher, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return run;
  }
  char buffer[256];
  for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;) run.said.append(buffer, static_cast<size_t>(got));
  close(out[0]);
  waitpid(launcher, &run.status, 0);
  return run;
}

fs::path FreshRoot(const std::string& name) {
  const fs::path root = fs::path(wv::PlatformRoot()) / (name + "-" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  return root;
}

TEST(FirstStart, TheLauncherInstallsAndStartsTheCalibrationProgram) {
  const fs::path root = FreshRoot("fresh");
  const LauncherRun run = RunLauncher(root, "VSA000");
  EXPECT_EQ(run.said.find("code="), std::string::npos) << run.said;
  EXPECT_TRUE(fs::exists(root / "drive_c" / "Windows" / "System32" / "KVsaCalF.exe"));

  // The calibration program runs on its own: wait until it has named the board.
  const fs::path note = root / "kvsacalf-started.txt";
  for (int i = 0; i < 2000 && ReadAll(note).find("board:") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_NE(ReadAll(note).find("started: VSA000"), std::string::npos) << ReadAll(note);
  EXPECT_NE(ReadAll(note).find("board: VSA000 Demo Device"), std::string::npos) << ReadAll(note);
}

// Whoever starts the launcher (a script, another program) learns from its exit status whether
// the calibration program was started.
TEST(FirstStart, TheExitStatusTellsWhetherTheCalibrationProgramStarted) {
  const fs::path root = FreshRoot("status");
  const struct {
    const char* device;
    bool started;
    const char* said;
  } cases[] = {
      {"VSA000", true, ""},
      {"VSA009", false, "Can't find any devices."},
      {"", false, "Can't find any devices."},
  };
  for (const auto& c : cases) {
    const LauncherRun run = RunLauncher(root, c.device);
    ASSERT_TRUE(WIFEXITED(run.status)) << c.device << ": " << run.said;
    EXPECT_EQ(WEXITSTATUS(run.status) == EXIT_SUCCESS, c.started) << c.device << ": " << run.said;
    EXPECT_NE(run.said.find(c.said), std::string::npos) << c.device << ": " << run.said;
  }
}

}  // namespace
