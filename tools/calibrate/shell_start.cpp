/*
 * Starts a program by converting its Windows path and then checking, in turn, that it exists, is a
 * regular file and is executable. It then spawns the program directly with this process's
 * environment. Each failed check or spawn error maps to a shell error code, and the caller gets
 * the process id to wait on.
 */
#include "tools/calibrate/shell_start.h"

#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <vector>

#include "platform/base/files.h"

extern char** environ;

namespace {

constexpr int kStarted = 42;

}  // namespace

ShellStartResult ShellOpenProgram(const std::string& windowsPath, const std::string& parameter) {
  ShellStartResult result;
  std::optional<std::string> linuxPath = wv::ToLinuxPath(windowsPath);
  if (!linuxPath) {
    result.code = SE_ERR_PNF;
    return result;
  }
  struct stat file {};
  if (stat(linuxPath->c_str(), &file) != 0) {
    result.code = wv::shell::MissingFileCode(*linuxPath);
    return result;
  }
  if (!S_ISREG(file.st_mode)) {
    result.code = SE_ERR_NOASSOC;
    return result;
  }
  if (access(linuxPath->c_str(), X_OK) != 0) {
    result.code = SE_ERR_ACCESSDENIED;
    return result;
  }
  // These pointers point into linuxPath and the copy named argument, both of which outlive the
  // spawn call.
  std::vector<char*> argv{linuxPath->data()};
  std::string argument = parameter;
  if (!argument.empty()) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const int error = posix_spawn(&result.process, linuxPath->c_str(), nullptr, nullptr, argv.data(), environ);
  if (error != 0) {
    result.process = 0;
    result.code = error == ENOMEM ? SE_ERR_OOM : error == EACCES ? SE_ERR_ACCESSDENIED : SE_ERR_NOASSOC;
    return result;
  }
  // Any code above 32 means started.
  result.code = kStarted;
  return result;
}
