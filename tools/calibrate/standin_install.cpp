#include "tools/calibrate/standin_install.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/base/files.h"

bool InstallCalibrationProgram(const std::string& buildFile) {
  namespace fs = std::filesystem;
  std::optional<std::string> folder = wv::ToLinuxPath("C:\\Windows\\System32");
  if (!folder) return false;
  const fs::path target = fs::path(*folder) / "KVsaCalF.exe";
  std::error_code error;
  if (fs::exists(target, error)) return true;  // there already (a dangling link does not count)
  if (buildFile.empty() || !fs::exists(buildFile, error)) return false;
  fs::create_directories(*folder, error);
  fs::remove(target, error);  // a stale link
  // A link, not a copy: a rebuilt stand-in is the one that runs.
  fs::create_symlink(fs::absolute(buildFile, error), target, error);
  if (error) std::fprintf(stderr, "KVsaCal: cannot install %s: %s\n", target.c_str(), error.message().c_str());
  return !error;
}
