// Out of the box: the launcher run as a user runs it, on a platform root that has never seen
// it, starts the calibration program for the demo board.
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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

TEST(FirstStart, TheLauncherInstallsAndStartsTheCalibrationProgram) {
  const fs::path root = fs::path(wv::PlatformRoot()) / ("fresh-" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root);

  std::vector<std::string> environment{"WV_PLATFORM_ROOT=" + root.string(), "WV_HEADLESS=1"};
  for (char** entry = environ; *entry; ++entry)
    if (std::string(*entry).rfind("WV_PLATFORM_ROOT=", 0) != 0 && std::string(*entry).rfind("WV_HEADLESS=", 0) != 0)
      environment.push_back(*entry);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string program = KVSACAL_FILE, device = "VSA000";
  char* argv[] = {program.data(), device.data(), nullptr};

  int out[2];
  ASSERT_EQ(pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  pid_t launcher = -1;
  ASSERT_EQ(posix_spawn(&launcher, argv[0], &actions, nullptr, argv, envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string said;
  char buffer[256];
  for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<size_t>(got));
  close(out[0]);
  int status = -1;
  waitpid(launcher, &status, 0);
  EXPECT_EQ(said.find("code="), std::string::npos) << said;
  EXPECT_TRUE(fs::exists(root / "drive_c" / "Windows" / "System32" / "KVsaCalF.exe"));

  // The calibration program runs on its own: wait until it has named the board.
  const fs::path note = root / "kvsacalf-started.txt";
  for (int i = 0; i < 2000 && ReadAll(note).find("board:") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_NE(ReadAll(note).find("started: VSA000"), std::string::npos) << ReadAll(note);
  EXPECT_NE(ReadAll(note).find("board: VSA000 Demo Device"), std::string::npos) << ReadAll(note);
}

}  // namespace
