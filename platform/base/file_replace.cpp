/*
 * Plans a temporary file beside the target when constructed, lets the caller write it through an
 * ordinary CFile, and on Commit syncs it, gives it the target's permission bits, closes it and
 * renames it onto the resolved target. The constructor must finish before TemporaryPath is opened.
 * Commit must be the last call on the written file, because it closes it. The destructor deletes
 * the temporary file unless the rename has succeeded.
 */
#include "platform/base/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace wv {

namespace {

// Atomic, so replacements started on different threads never get the same name.
std::atomic<unsigned> temporaryCount{0};

std::string FolderOf(const std::string& linuxPath) {
  const std::size_t slash = linuxPath.rfind('/');
  return slash == std::string::npos ? std::string(".") : linuxPath.substr(0, slash);
}

// A name of its own for every replacement of this process; short, so that it fits beside any target.
std::string TemporaryName() {
  // Process 4242 on its third replacement gives ".wvsave-4242-2.tmp".
  return ".wvsave-" + std::to_string(::getpid()) + "-" + std::to_string(temporaryCount++) + ".tmp";
}

}  // namespace

FileReplacement::FileReplacement(LPCSTR target) {
  const auto full = FullWindowsPath(target ? target : "");
  targetWindows_ = full ? *full : std::string(target ? target : "");
  const auto linuxPath = ToLinuxPath(targetWindows_);
  if (!linuxPath) CFileException::ThrowOsError(ERROR_PATH_NOT_FOUND, targetWindows_.c_str());
  targetLinux_ = *linuxPath;
  // A link stays a link: the file it leads to is the one replaced.
  if (char* resolved = ::realpath(targetLinux_.c_str(), nullptr)) {
    targetLinux_ = resolved;
    std::free(resolved);
  }
  struct stat st;
  if (::stat(targetLinux_.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) CFileException::ThrowOsError(ERROR_ACCESS_DENIED, targetWindows_.c_str());
    if ((st.st_mode & S_IWUSR) == 0 || ::access(targetLinux_.c_str(), W_OK) != 0)
      CFileException::ThrowOsError(ERROR_ACCESS_DENIED, targetWindows_.c_str());
    replacesFile_ = true;
    keptMode_ = st.st_mode & 07777;
  }
  // It is placed in the resolved target's folder, so the final rename stays within one filesystem.
  temporaryLinux_ = FolderOf(targetLinux_) + "/" + TemporaryName();
  const auto temporary = ToWindowsPath(temporaryLinux_);
  if (!temporary) CFileException::ThrowOsError(ERROR_PATH_NOT_FOUND, targetWindows_.c_str());
  temporaryWindows_ = *temporary;
}

FileReplacement::~FileReplacement() {
  if (!committed_) ::unlink(temporaryLinux_.c_str());
}

void FileReplacement::Throw(int errnoValue) const { CFileException::ThrowErrno(errnoValue, targetWindows_.c_str()); }

void FileReplacement::Commit(CFile& written) {
  written.Flush();
  const int fd = written.LinuxDescriptor();
  if (fd < 0) CFileException::ThrowOsError(ERROR_INVALID_HANDLE, targetWindows_.c_str());
  if (::fsync(fd) != 0) Throw(errno);
  if (replacesFile_ && ::fchmod(fd, keptMode_) != 0) Throw(errno);
  written.Close();
  if (::rename(temporaryLinux_.c_str(), targetLinux_.c_str()) != 0) Throw(errno);
  // Set only once the rename has succeeded, so after any earlier failure the destructor deletes
  // the temporary file.
  committed_ = true;
  // The rename itself reaches the disk with the folder.
  if (const int folder = ::open(FolderOf(targetLinux_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
}

}  // namespace wv
