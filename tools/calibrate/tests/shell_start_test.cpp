// Starting a program without a shell: the shell's codes for what cannot start, and a
// parameter that reaches the program as one untouched argument.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/base/files.h"
#include "tools/calibrate/shell_start.h"

namespace {

namespace fs = std::filesystem;

TEST(ShellStart, AnswersTheShellsCodesForWhatCannotStart) {
  const fs::path folder = *wv::ToLinuxPath("C:\\ShellStartTest");
  fs::create_directories(folder);
  std::ofstream(folder / "plain.txt") << "not a program";
  // The file is readable but not executable, so the check after stat fails and the answer is
  // access denied.
  chmod((folder / "plain.txt").c_str(), 0644);
  EXPECT_EQ(ShellOpenProgram("C:\\ShellStartTest\\missing.exe", "x").code, SE_ERR_FNF);
  // A missing folder answers path-not-found rather than file-not-found.
  EXPECT_EQ(ShellOpenProgram("C:\\NoSuchFolder\\missing.exe", "x").code, SE_ERR_PNF);
  EXPECT_EQ(ShellOpenProgram("C:\\ShellStartTest\\plain.txt", "x").code, SE_ERR_ACCESSDENIED);
  // The folder exists but is not a regular file, which answers no association.
  EXPECT_EQ(ShellOpenProgram("C:\\ShellStartTest", "x").code, SE_ERR_NOASSOC);
}

TEST(ShellStart, TheParameterIsOneArgumentThatNoShellReads) {
  const fs::path log = fs::path(wv::PlatformRoot()) / "kvsacalf-started.txt";
  const fs::path marker = fs::path(wv::PlatformRoot()) / "shell-ran";
  fs::remove(log);
  fs::remove(marker);
  // Shell syntax of every kind; if a shell read it, the touch would create the marker.
  const std::string parameter = "VSA000; touch '" + marker.string() + "' $(id) `id` | cat";
  // The started program writes its one argument after "started: " on the first line of the log.
  ShellStartResult started = ShellOpenProgram(*wv::ToWindowsPath(KVSACALF_FILE), parameter);
  ASSERT_GT(started.code, 32);
  int status = 0;
  // The starter does not wait, so the test reaps the child itself before reading the log.
  ASSERT_EQ(waitpid(started.process, &status, 0), started.process);
  std::ifstream in(log);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, "started: " + parameter);
  EXPECT_FALSE(fs::exists(marker));
}

}  // namespace
