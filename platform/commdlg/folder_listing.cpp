// Folder contents, parents and drives for the file dialog.
#include "platform/commdlg/folder_listing.h"

#include <algorithm>
#include <set>

#include "platform/base/files.h"
#include "platform/base/mbcs.h"

namespace wv::commdlg {
namespace {

// The drives the dialog offers: the emulated system drive and the Linux file system.
const char* const kDrives[] = {"C:\\", "Z:\\"};

// Orders by the case-insensitive comparison and breaks ties with plain byte order. "run1" and
// "RUN1" therefore still get a strict order for std::sort instead of comparing equal.
bool LessNoCase(const std::string& a, const std::string& b) {
  const int c = mbcs::CompareNoCase(a, b);
  return c != 0 ? c < 0 : a < b;
}

// Appends a backslash unless the last separator found by the multibyte-aware search is the final
// byte. For example "C:\Dlg" becomes "C:\Dlg\", "C:\" stays as it is, and "" becomes "\". The
// multibyte search is needed because a CP932 trail byte can equal '\'.
std::string WithSeparator(const std::string& folder) {
  if (!folder.empty() && mbcs::FindLastPathSeparator(folder) == folder.size() - 1) return folder;
  return folder + "\\";
}

// Strips spaces and tabs from both ends; an empty or all-blank string gives "".
std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

}  // namespace

// Walks from one ';' to the next with the multibyte search. The loop runs while start <= size so
// that the text after the last ';' is also taken, and pieces that are empty after trimming are
// dropped. Trace " *.csv ;*.txt;;": the pieces are " *.csv ", "*.txt", "" and "", giving {"*.csv",
// "*.txt"}. An empty input gives {}.
std::vector<std::string> SplitPatterns(const std::string& patterns) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= patterns.size()) {
    size_t end = mbcs::FindChar(patterns, ';', start);
    if (end == std::string::npos) end = patterns.size();
    if (std::string p = Trim(patterns.substr(start, end - start)); !p.empty()) out.push_back(p);
    start = end + 1;
  }
  return out;
}

bool HasWildcards(const std::string& name) {
  return mbcs::FindChar(name, '*') != std::string::npos || mbcs::FindChar(name, '?') != std::string::npos;
}

FolderListing ListFolder(const std::string& folder, const std::vector<std::string>& patterns) {
  const std::string base = WithSeparator(folder);
  // One search per pattern (the file search does the case-insensitive, character-wise
  // matching); a name that several patterns match is listed once.
  const auto search = [&](const std::string& pattern, auto&& take) {
    WIN32_FIND_DATA data{};
    HANDLE find = FindFirstFile((base + pattern).c_str(), &data);
    // A pattern that matches nothing, or a folder that cannot be searched, adds nothing instead of
    // failing the listing.
    if (find == INVALID_HANDLE_VALUE) return;
    do {
      const std::string name = data.cFileName;
      if (name != "." && name != "..") take(name, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
    } while (FindNextFile(find, &data));
    FindClose(find);
  };
  // Folders come from a "*" search whatever the patterns are, so every sub-folder is shown. Files
  // come only from the pattern searches, and the sets keep a name once when several patterns match
  // it.
  std::set<std::string> folders, files;
  search("*", [&](const std::string& name, bool isFolder) {
    if (isFolder) folders.insert(name);
  });
  for (const auto& pattern : patterns)
    search(pattern, [&](const std::string& name, bool isFolder) {
      if (!isFolder) files.insert(name);
    });
  FolderListing out{{folders.begin(), folders.end()}, {files.begin(), files.end()}};
  // The sets iterate in byte order; this re-sort gives the case-insensitive order the header
  // promises, e.g. "run1.wvd" before "Run2.WVD".
  std::sort(out.folders.begin(), out.folders.end(), LessNoCase);
  std::sort(out.files.begin(), out.files.end(), LessNoCase);
  return out;
}

bool IsAbsolutePath(const std::string& name) {
  // Only index 1 is checked for ':', so "D:x" also counts as absolute.
  return (name.size() >= 2 && name[1] == ':') || (!name.empty() && (name[0] == '\\' || name[0] == '/'));
}

bool IsExistingFolder(const std::string& path) {
  const DWORD a = GetFileAttributes(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// Normalises through FullWindowsPath, strips trailing separators down to the three-byte root, then
// cuts at the last separator. A separator at index 2 or earlier means the parent is the drive
// root, kept with its backslash. Trace "C:\Dlg\": it becomes "C:\Dlg", sep is 2, and the result is
// "C:\". An unresolvable path gives "".
std::string ParentFolder(const std::string& folder) {
  const auto full = FullWindowsPath(folder);
  if (!full) return "";
  std::string f = *full;
  while (f.size() > 3 && mbcs::FindLastPathSeparator(f) == f.size() - 1) f.pop_back();
  if (f.size() <= 3) return "";  // "C:\\"
  const size_t sep = mbcs::FindLastPathSeparator(f);
  if (sep == std::string::npos) return "";
  return sep <= 2 ? f.substr(0, 3) : f.substr(0, sep);
}

// A relative name is joined to the folder, then the whole is normalised and trailing separators
// are removed except on a root. So "C:\Dlg\" with "" gives "C:\Dlg", and an unresolvable result
// gives "".
std::string ResolveName(const std::string& folder, const std::string& name) {
  const bool absolute = IsAbsolutePath(name);
  std::string joined = absolute ? name : WithSeparator(folder) + name;
  if (absolute && name[0] != '\\' && name[0] != '/' && name.size() == 2) joined += "\\";  // "D:" is that drive's root
  const auto full = FullWindowsPath(joined);
  if (!full) return "";
  std::string f = *full;
  while (f.size() > 3 && mbcs::FindLastPathSeparator(f) == f.size() - 1) f.pop_back();
  return f;
}

// Round-trips through the Linux path so that existing names take their on-disk spelling. If either
// conversion fails, the path comes back unchanged.
std::string AsOnDisk(const std::string& path) {
  const auto linux = ToLinuxPath(path);
  const auto windows = linux ? ToWindowsPath(*linux) : std::nullopt;
  return windows ? *windows : path;
}

// Builds the chain from the root down by prepending each parent. Each drive in kDrives is replaced
// by the chain when the chain starts at that drive, and otherwise is listed alone. Trace "Z:\tmp":
// the chain is {"Z:\", "Z:\tmp"}, "C:\" is pushed first, and the result is {"C:\", "Z:\",
// "Z:\tmp"}. An unresolvable folder leaves only the drives.
std::vector<std::string> LocationChoices(const std::string& folder) {
  std::vector<std::string> chain;
  for (std::string f = ResolveName(folder, ""); !f.empty(); f = ParentFolder(f)) chain.insert(chain.begin(), f);
  std::vector<std::string> out;
  bool placed = false;
  for (const char* drive : kDrives) {
    if (!chain.empty() && mbcs::EqualsNoCase(chain.front(), drive)) {
      out.insert(out.end(), chain.begin(), chain.end());
      placed = true;
    } else {
      out.push_back(drive);
    }
  }
  // A folder on another drive goes after the standard ones.
  if (!placed) out.insert(out.end(), chain.begin(), chain.end());
  return out;
}

}  // namespace wv::commdlg
