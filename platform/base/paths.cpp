// The platform root and the mapping between Windows paths and Linux paths.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/base/files.h"
#include "platform/base/internal.h"
#include "platform/base/mbcs.h"

namespace wv {

namespace {

namespace fs = std::filesystem;

// Heap-allocated and never freed, as is RootValue below, so PlatformRoot still works from static
// destructors and exit handlers.
std::mutex& RootMutex() {
  static auto* m = new std::mutex;  // never destroyed: used at exit
  return *m;
}
std::string& RootValue() {
  static auto* root = new std::string;  // never destroyed: used at exit
  return *root;
}

// The root is chosen in this order: a non-empty WV_PLATFORM_ROOT as given; XDG_DATA_HOME only when
// it is absolute, plus a fixed folder name; HOME plus .local/share and that name; otherwise a
// folder under /tmp whose name ends in the user id, e.g. -1000 for uid 1000. The result may be
// relative, and callers make it absolute.
std::string DefaultRoot() {
  if (const char* env = std::getenv("WV_PLATFORM_ROOT"); env && *env) return env;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::string(xdg) + "/vodozedu";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/vodozedu";
  return "/tmp/vodozedu-" + std::to_string(getuid());
}

// Errors go into ec and are not thrown, so a root that can't be laid out still becomes the root
// string.
void EnsureLayout(const std::string& root) {
  std::error_code ec;
  for (const char* sub : {"drive_c/Windows/System32", "drive_c/Windows/Temp", "drive_c/Program Files", "spool"}) {
    fs::create_directories(fs::path(root) / sub, ec);
  }
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char UpperDrive(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Splits a CP932 path into components at separators that are whole characters.
std::vector<std::string> SplitComponents(std::string_view path) {
  std::vector<std::string> parts;
  std::string current;
  for (std::size_t i = 0; i < path.size();) {
    const std::size_t n = mbcs::CharLength(path, i);
    // A separator counts only when it is a single-byte character, so a double-byte CP932 character
    // whose trail byte equals '\\' stays inside its component. Runs of separators give no empty
    // parts, e.g. "a\\\\b\\" gives {"a","b"}.
    if (n == 1 && IsSeparator(path[i])) {
      if (!current.empty()) parts.push_back(std::move(current));
      current.clear();
    } else {
      current.append(path.substr(i, n));
    }
    i += n;
  }
  if (!current.empty()) parts.push_back(std::move(current));
  return parts;
}

// A component Windows would refuse: control characters and < > : " | ? *.
bool IsValidComponent(std::string_view c) {
  for (std::size_t i = 0; i < c.size(); i += mbcs::CharLength(c, i)) {
    // Bytes of multibyte characters are skipped; only single-byte characters are checked.
    if (mbcs::CharLength(c, i) != 1) continue;
    const auto b = static_cast<unsigned char>(c[i]);
    if (b < 0x20 || std::string_view("<>:\"|?*").find(static_cast<char>(b)) != std::string_view::npos) {
      return false;
    }
  }
  return true;
}

// Windows ignores trailing dots and spaces of a component.
std::string StripTrailingDotsAndSpaces(std::string_view c) {
  // "." and ".." are kept for ParseWindowsPath to interpret; other names lose every trailing dot
  // and space, so "name. ." becomes "name" and "..." becomes empty, which the caller then drops.
  if (c == "." || c == "..") return std::string(c);
  while (!c.empty() && (c.back() == '.' || c.back() == ' ')) c.remove_suffix(1);
  return std::string(c);
}

struct WindowsPath {
  char drive = 'C';
  // Names below the drive root, with no empty, "." or ".." entries; an empty list is the root
  // itself.
  std::vector<std::string> components;  // CP932, normalised
};

// Declared ahead because ParseWindowsPath needs the current folder and is defined first.
std::optional<WindowsPath> CurrentWindowsPath();

std::optional<WindowsPath> ParseWindowsPath(std::string_view path) {
  if (path.empty() || path.find('\0') != std::string_view::npos) return std::nullopt;
  if (path.size() >= 4 && path.substr(0, 4) == "\\\\?\\") path.remove_prefix(4);
  if (path.empty()) return std::nullopt;  // a bare "\\?\" names nothing
  WindowsPath result;
  std::vector<std::string> base;
  std::string_view rest = path;
  // Four forms follow: drive-qualified, network (rejected), root-relative on the current drive,
  // and relative to the current folder. Example: with current folder C:\a\b, "..\c" starts from
  // {a,b}, pops b and ends as C:\a\c.
  if (path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == ':') {
    result.drive = UpperDrive(path[0]);
    rest = path.substr(2);
    if (rest.empty() || !IsSeparator(rest[0])) {
      // "C:name" is relative to the drive's current folder: ours when the drive matches.
      auto cwd = CurrentWindowsPath();
      // Only the process's own folder is tracked, so from C: the path "D:x" resolves to D:\x.
      if (cwd && cwd->drive == result.drive) base = cwd->components;
    }
  } else if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    return std::nullopt;  // network paths have no meaning here
  } else if (IsSeparator(path[0])) {
    auto cwd = CurrentWindowsPath();
    // When the process's folder has no Windows form, a path that needs it fails as a whole.
    if (!cwd) return std::nullopt;
    result.drive = cwd->drive;
  } else {
    auto cwd = CurrentWindowsPath();
    if (!cwd) return std::nullopt;
    result.drive = cwd->drive;
    base = cwd->components;
  }
  std::vector<std::string> parts = std::move(base);
  for (std::string c : SplitComponents(rest)) {
    c = StripTrailingDotsAndSpaces(c);
    if (c.empty() || c == ".") continue;
    if (c == "..") {
      if (!parts.empty()) parts.pop_back();  // never above the drive's root
      continue;
    }
    // One forbidden character fails the whole path rather than dropping that part.
    if (!IsValidComponent(c)) return std::nullopt;
    parts.push_back(std::move(c));
  }
  result.components = std::move(parts);
  return result;
}

// Expects an uppercase letter. Z: is the Linux root; every other letter is drive_ plus the
// lowercase letter under the platform root, e.g. D gives <root>/drive_d. EnsureLayout creates only
// drive_c.
std::string DriveBase(char drive) {
  if (drive == 'Z') return "/";
  std::string letter(1, static_cast<char>(drive - 'A' + 'a'));
  return PlatformRoot() + "/drive_" + letter;
}

// Folds ASCII letters only, so names with non-ASCII UTF-8 bytes match only byte for byte.
bool AsciiEqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The existing name in `dir` that matches `name` case-insensitively (the exact name first).
std::optional<std::string> MatchInDirectory(const std::string& dir, const std::string& name) {
  struct stat st;
  // The root directory contributes an empty prefix, avoiding "//name".
  const std::string exact = (dir == "/" ? "" : dir) + "/" + name;
  if (lstat(exact.c_str(), &st) == 0) return name;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return std::nullopt;
  std::vector<std::string> matches;
  while (dirent* e = readdir(d)) {
    if (AsciiEqualsNoCase(e->d_name, name)) matches.emplace_back(e->d_name);
  }
  closedir(d);
  if (matches.empty()) return std::nullopt;
  // Linux can hold several names differing only in case; sorting makes the pick stable, taking the
  // bytewise smallest, e.g. "FOO" before "Foo" before "foo".
  std::sort(matches.begin(), matches.end());
  return matches.front();
}

// ToWindowsPath always yields "X:\..." here, so skipping two characters leaves the backslash-led
// rest to split into names.
std::optional<WindowsPath> CurrentWindowsPath() {
  std::error_code ec;
  const fs::path cwd = fs::current_path(ec);
  if (ec) return std::nullopt;
  const auto text = ToWindowsPath(cwd.string());
  if (!text) return std::nullopt;
  WindowsPath p;
  p.drive = (*text)[0];
  p.components = SplitComponents(std::string_view(*text).substr(2));
  return p;
}

// The root alone gives "X:\" with its backslash; other paths end without one, e.g. drive D with
// {a,b} gives D:\a\b.
std::string JoinWindows(const WindowsPath& p) {
  std::string s(1, p.drive);
  s += ":\\";
  for (std::size_t i = 0; i < p.components.size(); ++i) {
    if (i) s += '\\';
    s += p.components[i];
  }
  return s;
}

}  // namespace

std::string PlatformRoot() {
  std::lock_guard<std::mutex> lock(RootMutex());
  std::string& root = RootValue();
  // Computed and laid out only on the first call, under the mutex so concurrent first callers
  // agree on one value.
  if (root.empty()) {
    std::error_code ec;
    fs::path p = fs::absolute(DefaultRoot(), ec);
    // Trailing slashes are trimmed below, but a lone "/" is kept.
    root = p.lexically_normal().string();
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    EnsureLayout(root);
  }
  return root;
}

void SetPlatformRoot(const std::string& linuxPath) {
  {
    std::lock_guard<std::mutex> lock(RootMutex());
    std::error_code ec;
    // An empty argument returns to the default root; the layout is created at once.
    fs::path p = fs::absolute(linuxPath.empty() ? DefaultRoot() : linuxPath, ec);
    std::string root = p.lexically_normal().string();
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    RootValue() = root;
    EnsureLayout(root);
  }
  // Called after the lock is released: relocking a std::mutex on the same thread is undefined, so
  // a PlatformRoot call reached from the reload must not find it held.
  internal::ReloadRegistry();
}

std::string PrinterSpoolDirectory() { return PlatformRoot() + "/spool"; }

std::optional<std::string> FullWindowsPath(std::string_view windowsPath) {
  auto parsed = ParseWindowsPath(windowsPath);
  if (!parsed) return std::nullopt;
  return JoinWindows(*parsed);
}

// Components are matched case-insensitively while the folders exist; from the first missing one
// on, names are used as given, so a file about to be created keeps the caller's spelling. Example:
// C:\DATA\new.txt with an existing folder data gives <root>/drive_c/data/new.txt.
std::optional<std::string> ToLinuxPath(std::string_view windowsPath) {
  auto parsed = ParseWindowsPath(windowsPath);
  if (!parsed) return std::nullopt;
  std::string result = DriveBase(parsed->drive);
  bool exists = true;
  for (const std::string& component : parsed->components) {
    auto utf8 = mbcs::TryCp932ToUtf8(component);
    // A component that isn't valid CP932, or whose UTF-8 form holds '/', can't be a single Linux
    // name, so the whole mapping fails.
    if (!utf8 || utf8->find('/') != std::string::npos) return std::nullopt;
    std::string name = *utf8;
    if (exists) {
      if (auto match = MatchInDirectory(result, name)) {
        name = *match;
      } else {
        exists = false;
      }
    }
    // Only drive Z's base ends in '/', and this check avoids doubling it.
    if (result.back() != '/') result += '/';
    result += name;
  }
  return result;
}

// Example with root /r: /r/drive_c/x/y gives C:\x\y, while /etc/hosts, /r itself and /r/spool/f
// lie in no drive folder and keep their full Linux path under Z:, e.g. Z:\etc\hosts.
std::optional<std::string> ToWindowsPath(std::string_view linuxPath) {
  std::error_code ec;
  fs::path p = fs::absolute(fs::path(std::string(linuxPath)), ec);
  if (ec) return std::nullopt;
  p = p.lexically_normal();
  const fs::path root = PlatformRoot();
  char drive = 'Z';
  fs::path relative = p.relative_path();
  // Inside <root>/drive_x/ the path belongs to drive X.
  const fs::path rel = p.lexically_relative(root);
  // An empty relative path, or one starting with "..", means the path is not under the root.
  if (!rel.empty() && rel.native().rfind("..", 0) != 0) {
    auto it = rel.begin();
    const std::string first = it->string();
    // Only seven-character names drive_a to drive_y select a drive; drive_z isn't recognised,
    // since Z: is the Linux root.
    if (first.size() == 7 && first.rfind("drive_", 0) == 0 && first[6] >= 'a' && first[6] <= 'y') {
      drive = static_cast<char>(first[6] - 'a' + 'A');
      fs::path rest;
      for (++it; it != rel.end(); ++it) rest /= *it;
      relative = rest;
    }
  }
  WindowsPath w;
  w.drive = drive;
  for (const auto& part : relative) {
    const std::string s = part.string();
    if (s.empty() || s == ".") continue;
    auto cp932 = mbcs::TryUtf8ToCp932(s);
    // A name with no CP932 form fails the whole conversion.
    if (!cp932) return std::nullopt;
    w.components.push_back(*cp932);
  }
  return JoinWindows(w);
}

std::string ProgramPath() {
  std::error_code ec;
  const fs::path p = fs::read_symlink("/proc/self/exe", ec);
  // Empty when /proc/self/exe can't be read.
  return ec ? std::string() : p.string();
}

std::string ProgramDirectory() {
  const std::string p = ProgramPath();
  const std::size_t slash = p.rfind('/');
  // A program directly under "/" gives "/" rather than an empty string; a path with no slash gives
  // empty.
  return slash == std::string::npos ? std::string() : p.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace wv
