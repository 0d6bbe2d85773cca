// The Win32 file and folder calls over the Windows-path mapping.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/base/files.h"
#include "platform/base/internal.h"
#include "platform/base/mbcs.h"
#include "platform/base/modules.h"
#include "platform/base/systime.h"

namespace {

// Returns the Linux path for a Windows path. A null or empty path sets ERROR_PATH_NOT_FOUND and
// one that cannot be mapped sets ERROR_INVALID_NAME, so callers just return FALSE on nullopt
// without setting an error again.
std::optional<std::string> Map(LPCSTR path) {
  if (path == nullptr || *path == '\0') {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return std::nullopt;
  }
  auto p = wv::ToLinuxPath(path);
  if (!p) SetLastError(ERROR_INVALID_NAME);
  return p;
}

// Turns errno into a Windows error through PathErrno, which also gets the Linux path. It returns
// FALSE so that callers can return its result directly.
BOOL FailErrno(int e, const std::string& linuxPath) {
  SetLastError(static_cast<DWORD>(wv::internal::PathErrno(e, linuxPath)));
  return FALSE;
}

// Copies text into a caller's buffer with the Windows length conventions.
UINT FillBuffer(const std::string& text, LPSTR buffer, UINT size) {
  // When the buffer is null or has no room for the terminator, it returns the size needed
  // including the terminator; otherwise it copies and returns the length without it. For example,
  // "C:\Windows" is 10 bytes: a size of 10 returns 11, and a size of 11 copies the text and
  // returns 10.
  if (buffer == nullptr || size <= text.size()) return static_cast<UINT>(text.size() + 1);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<UINT>(text.size());
}

}  // namespace

BOOL CreateDirectory(LPCSTR path, LPSECURITY_ATTRIBUTES) {
  const auto p = Map(path);
  if (!p) return FALSE;
  // An existing entry becomes ERROR_ALREADY_EXISTS directly; every other errno goes through
  // PathErrno.
  if (::mkdir(p->c_str(), 0777) != 0) {
    if (errno == EEXIST) {
      SetLastError(ERROR_ALREADY_EXISTS);
      return FALSE;
    }
    return FailErrno(errno, *p);
  }
  return TRUE;
}

BOOL RemoveDirectory(LPCSTR path) {
  const auto p = Map(path);
  if (!p) return FALSE;
  if (::rmdir(p->c_str()) != 0) {
    // ENOTDIR means the path names a file rather than a folder, which Windows reports as
    // ERROR_DIRECTORY.
    if (errno == ENOTDIR) {
      SetLastError(ERROR_DIRECTORY);
      return FALSE;
    }
    return FailErrno(errno, *p);
  }
  return TRUE;
}

BOOL CopyFile(LPCSTR existing, LPCSTR target, BOOL failIfExists) {
  const auto from = Map(existing);
  if (!from) return FALSE;
  const auto to = Map(target);
  if (!to) return FALSE;
  const int in = ::open(from->c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return FailErrno(errno, *from);
  struct stat src;
  // A source that is a folder is refused as access denied, just like an unreadable one.
  if (fstat(in, &src) != 0 || S_ISDIR(src.st_mode)) {
    ::close(in);
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  struct stat dst;
  // An existing target is checked before the O_TRUNC open below, because that open empties the
  // file at once.
  if (stat(to->c_str(), &dst) == 0) {
    if (failIfExists) {
      ::close(in);
      SetLastError(ERROR_FILE_EXISTS);
      return FALSE;
    }
    // The same device and inode means the target is the source under another name. Truncating it
    // would destroy the data before it is read.
    if (dst.st_dev == src.st_dev && dst.st_ino == src.st_ino) {
      ::close(in);
      SetLastError(ERROR_SHARING_VIOLATION);
      return FALSE;
    }
    if (!(dst.st_mode & S_IWUSR) || S_ISDIR(dst.st_mode)) {
      ::close(in);
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
  }
  // The source's permission bits are used only when the target is newly created; an existing
  // target keeps its own mode.
  const int out = ::open(to->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, src.st_mode & 0777);
  if (out < 0) {
    const int e = errno;
    ::close(in);
    return FailErrno(e, *to);
  }
  char buffer[64 * 1024];
  int error = 0;
  // Reads in 64 KB chunks and retries on EINTR. The inner loop writes until the whole chunk is
  // out, since a write may be partial, and the first errno ends both loops.
  while (true) {
    const ssize_t n = ::read(in, buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      break;
    }
    if (n == 0) break;
    ssize_t done = 0;
    while (done < n) {
      const ssize_t w = ::write(out, buffer + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) {
        error = errno;
        break;
      }
      done += w;
    }
    if (error) break;
  }
  // Windows keeps the last-write time of the source.
  const timespec times[2] = {src.st_atim, src.st_mtim};
  futimens(out, times);
  ::close(in);
  // Closing can report a delayed write error, so it counts unless an earlier error is already
  // recorded. On any error the partial target is unlinked.
  if (::close(out) != 0 && !error) error = errno;
  if (error) {
    ::unlink(to->c_str());
    return FailErrno(error, *to);
  }
  return TRUE;
}

BOOL MoveFile(LPCSTR existing, LPCSTR target) {
  const auto from = Map(existing);
  if (!from) return FALSE;
  const auto to = Map(target);
  if (!to) return FALSE;
  struct stat st;
  // lstat examines the entry itself, so a symbolic link is moved as a link.
  if (lstat(from->c_str(), &st) != 0) return FailErrno(errno, *from);
  // Windows never replaces an existing target here (except a case-only rename of itself).
  struct stat dst;
  if (lstat(to->c_str(), &dst) == 0 && !(dst.st_dev == st.st_dev && dst.st_ino == st.st_ino)) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return FALSE;
  }
  if (::rename(from->c_str(), to->c_str()) != 0) {
    // rename cannot cross file systems, and no copy is attempted in that case.
    if (errno == EXDEV) {
      SetLastError(17);  // ERROR_NOT_SAME_DEVICE
      return FALSE;
    }
    return FailErrno(errno, *to);
  }
  return TRUE;
}

BOOL DeleteFile(LPCSTR path) {
  const auto p = Map(path);
  if (!p) return FALSE;
  struct stat st;
  // lstat lets a symbolic link be judged and removed itself, and its permission bits are skipped
  // by the read-only test below.
  if (lstat(p->c_str(), &st) != 0) return FailErrno(errno, *p);
  // Windows refuses to delete folders and read-only files here.
  if (S_ISDIR(st.st_mode) || (!S_ISLNK(st.st_mode) && !(st.st_mode & S_IWUSR))) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (::unlink(p->c_str()) != 0) return FailErrno(errno, *p);
  return TRUE;
}

DWORD GetFileAttributes(LPCSTR path) {
  const auto p = Map(path);
  if (!p) return INVALID_FILE_ATTRIBUTES;
  struct stat st;
  if (stat(p->c_str(), &st) != 0) {
    FailErrno(errno, *p);
    return INVALID_FILE_ATTRIBUTES;
  }
  // The file-name part is taken from the Windows path as the caller gave it, not from the mapped
  // Linux path.
  return wv::internal::AttributesFromStat(st, wv::mbcs::SplitPath(path).fileName);
}

BOOL SetFileAttributes(LPCSTR path, DWORD attributes) {
  const auto p = Map(path);
  if (!p) return FALSE;
  struct stat st;
  if (stat(p->c_str(), &st) != 0) return FailErrno(errno, *p);
  // Only the write bits change. READONLY clears all three, and clearing READONLY adds back only
  // the owner's bit, e.g. 0644 → 0444 → 0644. Other attribute bits are ignored.
  mode_t mode = st.st_mode & 07777;
  if (attributes & FILE_ATTRIBUTE_READONLY) {
    mode &= static_cast<mode_t>(~(S_IWUSR | S_IWGRP | S_IWOTH));
  } else {
    mode |= S_IWUSR;
  }
  if (::chmod(p->c_str(), mode) != 0) return FailErrno(errno, *p);
  return TRUE;
}

UINT GetWindowsDirectory(LPSTR buffer, UINT size) { return FillBuffer("C:\\Windows", buffer, size); }
UINT GetSystemDirectory(LPSTR buffer, UINT size) { return FillBuffer("C:\\Windows\\System32", buffer, size); }

DWORD GetModuleFileName(HMODULE module, LPSTR buffer, DWORD size) {
  const std::string linuxPath = wv::ModulePath(module);
  // An empty module path means the module is unknown, which is reported as ERROR_MOD_NOT_FOUND.
  const auto windows = linuxPath.empty() ? std::nullopt : wv::ToWindowsPath(linuxPath);
  if (!windows) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  if (buffer == nullptr || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // A short buffer gets the cut name, terminated, and the error, as Windows does.
  const std::size_t n = wv::mbcs::CopyToField(buffer, size, *windows);
  if (n < windows->size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  return static_cast<DWORD>(n);
}

DWORD GetCurrentDirectory(DWORD size, LPSTR buffer) {
  char cwd[4096];
  if (::getcwd(cwd, sizeof(cwd)) == nullptr) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return 0;
  }
  const auto windows = wv::ToWindowsPath(cwd);
  if (!windows) {
    SetLastError(ERROR_INVALID_NAME);
    return 0;
  }
  return FillBuffer(*windows, buffer, size);
}

BOOL SetCurrentDirectory(LPCSTR path) {
  const auto p = Map(path);
  if (!p) return FALSE;
  // ENOENT is passed on as ENOTDIR, so a missing folder gets the error that PathErrno gives for
  // ENOTDIR.
  if (::chdir(p->c_str()) != 0) return FailErrno(errno == ENOENT ? ENOTDIR : errno, *p);
  return TRUE;
}

DWORD GetTempPath(DWORD size, LPSTR buffer) {
  wv::PlatformRoot();  // makes sure the folder exists
  return FillBuffer("C:\\Windows\\Temp\\", buffer, size);
}

UINT GetTempFileName(LPCSTR path, LPCSTR prefix, UINT unique, LPSTR tempFileName) {
  if (path == nullptr || tempFileName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string folder = path;
  // A separator is added unless the path already ends with one, and an empty path stays empty.
  if (!folder.empty() && wv::mbcs::FindLastPathSeparator(folder) != folder.size() - 1) folder += '\\';
  // The prefix is cut to 3 bytes. Path "C:\T", prefix "abcd" and number 0x1234A give
  // "C:\T\abc234A.TMP", using only the low 16 bits.
  const std::string pre = wv::mbcs::CutToBytes(prefix ? prefix : "", 3);
  auto nameFor = [&](UINT n) { return folder + pre + wv::fmt::Format("%X", n & 0xFFFFu) + ".TMP"; };
  // A non-zero unique number only builds the name: nothing is created or checked on disk.
  if (unique != 0) {
    const std::string name = nameFor(unique);
    wv::mbcs::CopyToField(tempFileName, MAX_PATH, name);
    return unique & 0xFFFFu;
  }
  // Starts at an odd number from the tick count and tries up to 65536 numbers with wrap-around,
  // using 1 in place of 0. Start 0xFFFF is followed by 1. O_EXCL creates each file atomically, so
  // a name already taken is skipped, and any error other than EEXIST ends the search.
  UINT start = (GetTickCount() & 0xFFFFu) | 1u;
  for (UINT i = 0; i < 0x10000u; ++i) {
    const UINT n = ((start + i) & 0xFFFFu) ? ((start + i) & 0xFFFFu) : 1u;
    const std::string name = nameFor(n);
    const auto p = wv::ToLinuxPath(name);
    if (!p) {
      SetLastError(ERROR_DIRECTORY);
      return 0;
    }
    const int fd = ::open(p->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      wv::mbcs::CopyToField(tempFileName, MAX_PATH, name);
      return n;
    }
    if (errno != EEXIST) {
      FailErrno(errno, *p);
      return 0;
    }
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}

DWORD GetFullPathName(LPCSTR fileName, DWORD size, LPSTR buffer, LPSTR* filePart) {
  if (fileName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const auto full = wv::FullWindowsPath(fileName);
  if (!full) {
    SetLastError(ERROR_INVALID_NAME);
    return 0;
  }
  const UINT r = FillBuffer(*full, buffer, size);
  if (filePart) {
    *filePart = nullptr;
    // r equals the path length only when the whole path was copied, so filePart points into the
    // caller's buffer past the last separator. It stays null when the path ends with a separator.
    if (buffer && r == full->size()) {
      const std::size_t sep = wv::mbcs::FindLastPathSeparator(*full);
      if (sep != std::string::npos && sep + 1 < full->size()) *filePart = buffer + sep + 1;
    }
  }
  return r;
}

BOOL PathFileExists(LPCSTR path) {
  const auto p = Map(path);
  struct stat st;
  // stat follows links, so a dangling link counts as missing, and a bad path still leaves Map's
  // error set.
  return p && stat(p->c_str(), &st) == 0 ? TRUE : FALSE;
}
