// The special folders: the desktop's own folders (XDG) and the emulated drive's.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/files.h"
#include "platform/base/mbcs.h"
#include "platform/shell/shlobj.h"

namespace {

namespace fs = std::filesystem;

std::string HomeDirectory() {
  // HOME is used only when it is non-empty. After that comes the password entry's home folder, and
  // "/tmp" as the last fallback.
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/tmp";
}

// $name when it is an absolute path, else HOME + fallback.
std::string XdgBase(const char* name, const char* fallback) {
  // Only an absolute value is used; an empty or relative one falls back to HOME plus the fallback.
  if (const char* v = std::getenv(name); v && v[0] == '/') return v;
  return HomeDirectory() + fallback;
}

// A folder of user-dirs.dirs: a line such as XDG_DESKTOP_DIR="$HOME/Desktop" or an absolute
// path; HOME + fallback when the file has none.
std::string XdgUserDirectory(std::string_view name, const char* fallback) {
  // When the file is missing, the loop reads nothing and the fallback is returned.
  std::ifstream in(XdgBase("XDG_CONFIG_HOME", "/.config") + "/user-dirs.dirs");
  const std::string key = std::string(name) + "=";
  std::string line;
  while (std::getline(in, line)) {
    // A line must begin exactly with the key and "=", so indented lines and comment lines are
    // skipped.
    if (line.rfind(key, 0) != 0) continue;
    std::string value = line.substr(key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    // XDG_DESKTOP_DIR="$HOME/Desktop" loses its quotes and becomes HOME + "/Desktop". Any other
    // non-absolute value is skipped and later lines are still read.
    if (value.rfind("$HOME", 0) == 0) return HomeDirectory() + value.substr(5);
    if (!value.empty() && value.front() == '/') return value;
  }
  return HomeDirectory() + fallback;
}

// nullopt when the Windows path does not map onto a Linux folder.
std::optional<std::string> DriveFolder(const char* windowsPath) { return wv::ToLinuxPath(windowsPath); }

// The Linux path of a special folder; nullopt for one that is not known.
std::optional<std::string> SpecialFolderLinuxPath(int csidl) {
  // The create flag is masked off, so 0x8005 selects CSIDL_PERSONAL.
  switch (csidl & ~CSIDL_FLAG_CREATE) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY: return XdgUserDirectory("XDG_DESKTOP_DIR", "/Desktop");
    case CSIDL_PERSONAL: return XdgUserDirectory("XDG_DOCUMENTS_DIR", "/Documents");
    case CSIDL_PROGRAMS:
    case CSIDL_STARTMENU: return XdgBase("XDG_DATA_HOME", "/.local/share") + "/applications";
    case CSIDL_COMMON_PROGRAMS: return DriveFolder("C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs");
    case CSIDL_COMMON_STARTMENU: return DriveFolder("C:\\ProgramData\\Microsoft\\Windows\\Start Menu");
    case CSIDL_COMMON_DESKTOPDIRECTORY: return DriveFolder("C:\\Users\\Public\\Desktop");
    case CSIDL_WINDOWS: return DriveFolder("C:\\Windows");
    case CSIDL_SYSTEM: return DriveFolder("C:\\Windows\\System32");
    case CSIDL_PROGRAM_FILES: return DriveFolder("C:\\Program Files");
    default: return std::nullopt;
  }
}

// The folder's Windows path, created when missing.
std::optional<std::string> SpecialFolderPath(int csidl) {
  const std::optional<std::string> linuxPath = SpecialFolderLinuxPath(csidl);
  if (!linuxPath) return std::nullopt;
  std::error_code ec;
  // The folder is created whether or not it was asked for. Failures are caught in ec and only show
  // up through the is_directory check.
  fs::create_directories(*linuxPath, ec);
  if (!fs::is_directory(*linuxPath, ec)) return std::nullopt;
  // nullopt when the Linux folder has no Windows name.
  return wv::ToWindowsPath(*linuxPath);
}

LPITEMIDLIST MakeList(const std::string& windowsPath) {
  // The item is the 2-byte cb, then the path and its NUL, then a 2-byte zero terminator. For
  // "C:\Windows" (10 bytes), cb is 13 and 15 bytes are allocated.
  const std::size_t itemSize = sizeof(USHORT) + windowsPath.size() + 1;
  auto* bytes = static_cast<BYTE*>(CoTaskMemAlloc(itemSize + sizeof(USHORT)));
  if (bytes == nullptr) return nullptr;
  // This fits in a USHORT because the only caller has already rejected paths of MAX_PATH or
  // longer.
  const USHORT cb = static_cast<USHORT>(itemSize);
  std::memcpy(bytes, &cb, sizeof cb);
  std::memcpy(bytes + sizeof cb, windowsPath.c_str(), windowsPath.size() + 1);
  const USHORT end = 0;
  std::memcpy(bytes + itemSize, &end, sizeof end);
  return reinterpret_cast<LPITEMIDLIST>(bytes);
}

}  // namespace

HRESULT SHGetSpecialFolderLocation(HWND /*owner*/, int csidl, LPITEMIDLIST* list) {
  if (list == nullptr) return E_INVALIDARG;
  *list = nullptr;
  const std::optional<std::string> path = SpecialFolderPath(csidl);
  // An unknown folder, or one that cannot be created or named, answers E_INVALIDARG.
  if (!path) return E_INVALIDARG;
  if (path->size() >= MAX_PATH) return E_FAIL;
  *list = MakeList(*path);
  return *list ? S_OK : E_OUTOFMEMORY;
}

BOOL SHGetPathFromIDList(LPCITEMIDLIST list, LPSTR path) {
  if (list == nullptr || path == nullptr) return FALSE;
  USHORT cb = 0;
  std::memcpy(&cb, list, sizeof cb);
  // A cb of 2 or less marks an empty item or the list terminator; the answer is FALSE with an
  // empty path.
  if (cb <= sizeof(USHORT)) {
    path[0] = '\0';
    return FALSE;
  }
  const char* text = reinterpret_cast<const char*>(list) + sizeof(USHORT);
  // strnlen is bounded by the item's size, so a path without a NUL is never read past its item.
  const std::size_t n = strnlen(text, cb - sizeof(USHORT));
  // A path that is too long answers FALSE and leaves the buffer untouched.
  if (n >= MAX_PATH) return FALSE;
  std::memcpy(path, text, n);
  path[n] = '\0';
  return TRUE;
}

// create is ignored, because SpecialFolderPath always creates the folder. path must hold MAX_PATH
// bytes.
BOOL SHGetSpecialFolderPath(HWND /*owner*/, LPSTR path, int csidl, BOOL /*create*/) {
  if (path == nullptr) return FALSE;
  const std::optional<std::string> folder = SpecialFolderPath(csidl);
  if (!folder || folder->size() >= MAX_PATH) return FALSE;
  std::memcpy(path, folder->c_str(), folder->size() + 1);
  return TRUE;
}

// A list comes from CoTaskMemAlloc, so freeing it through either function is the same.
void ILFree(LPITEMIDLIST list) { CoTaskMemFree(list); }
