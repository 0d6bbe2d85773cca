/*
 * Resolves Windows module names to Linux shared-library files and backs the Windows module calls
 * with dlopen, dlsym and dlclose. FindModuleFile is the one resolver: a name with a folder is
 * looked up only in that folder, and a bare name is tried in each folder from SearchFolders in
 * turn, with FindInFolder matching file names regardless of case. LoadLibrary and GetModuleHandle
 * both resolve through it, and GetModuleHandle only finds libraries that are already open. Extra
 * folders from AddModuleSearchFolder are shared process-wide under a mutex. Each thread keeps its
 * own last load error.
 */
#include "platform/base/modules.h"

#include <dirent.h>
#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/base/files.h"
#include "platform/base/mbcs.h"

#ifndef WV_BUILD_DLL_DIR
// An empty default makes SearchFolders skip the build-tree folder.
#define WV_BUILD_DLL_DIR ""
#endif

namespace {

// Per thread, so a failed load on one thread cannot overwrite the message another thread is about
// to read.
thread_local std::string lastModuleError;

std::mutex& ExtraFoldersMutex() {
  static auto* m = new std::mutex;  // never destroyed: used at exit
  return *m;
}
std::vector<std::string>& ExtraFolders() {
  static auto* folders = new std::vector<std::string>;  // never destroyed: used at exit
  return *folders;
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Lengths must match first, so only names of equal length go on to the case-insensitive compare.
bool AsciiEqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && wv::mbcs::CompareNoCase(a, b) == 0;
}

// The file in `folder` whose name equals `name` ignoring case (UTF-8 names).
std::string FindInFolder(const std::string& folder, const std::string& name) {
  if (folder.empty()) return {};
  const std::string exact = folder + "/" + name;
  // An exact hit avoids reading the whole directory.
  if (IsRegularFile(exact)) return exact;
  DIR* d = opendir(folder.c_str());
  if (d == nullptr) return {};
  std::vector<std::string> matches;
  while (dirent* e = readdir(d)) {
    if (AsciiEqualsNoCase(e->d_name, name) && IsRegularFile(folder + "/" + e->d_name)) {
      matches.push_back(folder + "/" + e->d_name);
    }
  }
  closedir(d);
  if (matches.empty()) return {};
  // readdir order is unspecified, so when several files differ only in case (KVSA.DLL and
  // kvsa.dll) sorting picks the same one every time; uppercase ASCII sorts first, so KVSA.DLL
  // wins.
  std::sort(matches.begin(), matches.end());
  return matches.front();
}

// "kvsa" -> "kvsa.DLL"; "name." -> "name" (a trailing dot means: no extension).
std::string WithDefaultExtension(std::string name) {
  if (!name.empty() && name.back() == '.') {
    name.pop_back();
    return name;
  }
  if (wv::mbcs::FileExtension(name).empty()) name += ".DLL";
  return name;
}

std::vector<std::string> SearchFolders() {
  std::vector<std::string> folders;
  folders.push_back(wv::ProgramDirectory());
  const std::string root = wv::PlatformRoot();
  folders.push_back(root + "/drive_c/Windows/System32");
  folders.push_back(root + "/drive_c/Windows");
  if (const char* env = std::getenv("WV_DLL_PATH"); env && *env) {
    std::string list = env;
    std::size_t start = 0;
    // Using <= with the break on npos lets a trailing colon end cleanly: for "/a:" the last item
    // is empty and skipped. "/opt/a::lib:/opt/b" yields /opt/a and /opt/b, because empty and
    // relative items are dropped and so the current directory never enters the list.
    while (start <= list.size()) {
      const std::size_t colon = list.find(':', start);
      const std::string item = list.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
      if (!item.empty() && item[0] == '/') folders.push_back(item);
      if (colon == std::string::npos) break;
      start = colon + 1;
    }
  }
  {
    // Copied under the lock, so a concurrent AddModuleSearchFolder cannot change the vector while
    // it is read.
    std::lock_guard<std::mutex> lock(ExtraFoldersMutex());
    folders.insert(folders.end(), ExtraFolders().begin(), ExtraFolders().end());
  }
  if (*WV_BUILD_DLL_DIR) folders.emplace_back(WV_BUILD_DLL_DIR);
  return folders;
}

void* MainProgramHandle() {
  // A null name opens the main program; the static is set once and reused as the handle
  // GetModuleHandle(nullptr) returns and FreeLibrary leaves open.
  static void* handle = dlopen(nullptr, RTLD_NOW);
  return handle;
}

}  // namespace

namespace wv {

std::string FindModuleFile(std::string_view windowsName) {
  // An embedded zero would make the later c_str() paths stop early and name a different file, so
  // such names are refused.
  if (windowsName.empty() || windowsName.find('\0') != std::string_view::npos) return {};
  // A drive prefix such as "C:kvsa.dll" also counts as having a folder even without a separator.
  const bool hasFolder = mbcs::FindLastPathSeparator(windowsName) != std::string_view::npos ||
                         (windowsName.size() >= 2 && windowsName[1] == ':');
  if (hasFolder) {
    const mbcs::PathParts parts = mbcs::SplitPath(windowsName);
    auto folder = ToLinuxPath(parts.directory.empty() ? std::string(".") : parts.directory);
    auto name = mbcs::TryCp932ToUtf8(WithDefaultExtension(parts.fileName));
    if (!folder || !name) return {};
    return FindInFolder(*folder, *name);
  }
  const auto name = mbcs::TryCp932ToUtf8(WithDefaultExtension(std::string(windowsName)));
  // A '/' left in the converted name would let folder + "/" + name reach a subfolder.
  if (!name || name->find('/') != std::string::npos) return {};
  for (const std::string& folder : SearchFolders()) {
    std::string found = FindInFolder(folder, *name);
    if (!found.empty()) return found;
  }
  return {};
}

void AddModuleSearchFolder(const std::string& linuxFolder) {
  std::lock_guard<std::mutex> lock(ExtraFoldersMutex());
  ExtraFolders().push_back(linuxFolder);
}

std::string LastModuleError() { return lastModuleError; }

std::string ModulePath(HMODULE module) {
  if (module == nullptr || module == reinterpret_cast<HMODULE>(MainProgramHandle())) return ProgramPath();
  link_map* map = nullptr;
  // dlinfo gives the link map entry, whose l_name is the path the library was opened with.
  if (dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr || map->l_name == nullptr) return {};
  // The main program's link map entry has an empty name.
  if (map->l_name[0] == '\0') return ProgramPath();
  return map->l_name;
}

}  // namespace wv

HMODULE LoadLibrary(LPCSTR fileName) {
  if (fileName == nullptr || *fileName == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    lastModuleError = "no module name";
    return nullptr;
  }
  const std::string path = wv::FindModuleFile(fileName);
  if (path.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    lastModuleError = wv::mbcs::Cp932ToUtf8(fileName) + ": not found in the program folder or the system folder";
    return nullptr;
  }
  // RTLD_NOW resolves every symbol at load, so a library with a missing dependency fails here
  // rather than at its first call; RTLD_LOCAL keeps its symbols out of lookups made by libraries
  // loaded later.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    lastModuleError = why ? why : "cannot load " + path;
    SetLastError(ERROR_BAD_EXE_FORMAT);
    return nullptr;
  }
  // Cleared on success, so LastModuleError describes only the latest load on this thread.
  lastModuleError.clear();
  return reinterpret_cast<HMODULE>(handle);
}

HMODULE LoadLibraryEx(LPCSTR fileName, HANDLE, DWORD) { return LoadLibrary(fileName); }

BOOL FreeLibrary(HMODULE module) {
  if (module == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // That handle was never opened by LoadLibrary, so it is not closed.
  if (module == reinterpret_cast<HMODULE>(MainProgramHandle())) return TRUE;
  if (dlclose(module) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

HMODULE GetModuleHandle(LPCSTR moduleName) {
  if (moduleName == nullptr) return reinterpret_cast<HMODULE>(MainProgramHandle());
  const std::string path = wv::FindModuleFile(moduleName);
  // RTLD_NOLOAD returns null unless the library is already open, so nothing new is loaded here.
  void* handle = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  dlclose(handle);  // GetModuleHandle does not keep a reference
  return reinterpret_cast<HMODULE>(handle);
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
  // Values below 0x10000 are Windows ordinals, not string pointers, and are refused before dlsym
  // would read them as text.
  if (module == nullptr || procName == nullptr || (reinterpret_cast<ULONG_PTR>(procName) >> 16) == 0) {
    SetLastError(module == nullptr ? ERROR_INVALID_HANDLE : ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  // Clears any earlier loader error so it is not left over for a later dlerror call.
  dlerror();
  void* symbol = dlsym(module, procName);
  if (symbol == nullptr) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(symbol);
}
