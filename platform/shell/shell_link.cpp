// The shell link object: IShellLinkA and IPersistFile over one desktop entry.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/base/mbcs.h"
#include "platform/base/winerror.h"
#include "platform/shell/command_line.h"
#include "platform/shell/desktop_entry.h"
#include "platform/shell/shell_link_object.h"
#include "platform/shell/shlobj.h"

namespace wv::shell {
namespace {

// Save writes this icon when none is set, and Load turns it back into an empty icon path, so the
// value round-trips.
constexpr const char* kGenericProgramIcon = "application-x-executable";
// Save puts this in front of the target in Exec for any target that is not a program; Load strips
// it off again.
constexpr const char* kOpener = "xdg-open";

// Copies at most size-1 bytes and always terminates. SafeCutLength shortens the copy so that a
// CP932 double-byte character is never split; for example, size 1 yields an empty string. A null
// buffer or a size of 0 or less answers E_INVALIDARG.
HRESULT CopyOut(const std::string& text, LPSTR out, int size) {
  if (out == nullptr || size <= 0) return E_INVALIDARG;
  const std::size_t n = mbcs::SafeCutLength(text, static_cast<std::size_t>(size) - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
  return S_OK;
}

// Any error number not listed here becomes E_FAIL.
HRESULT FromErrno(int e) {
  if (e == EACCES || e == EPERM || e == EROFS) return E_ACCESSDENIED;
  if (e == ENOENT || e == ENOTDIR) return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
  if (e == ENOSPC) return HRESULT_FROM_WIN32(ERROR_DISK_FULL);
  return E_FAIL;
}

// Case-insensitive, so "Tool.LNK" matches ".lnk".
bool EndsWithNoCase(const std::string& s, std::string_view suffix) {
  return s.size() >= suffix.size() && mbcs::EqualsNoCase(std::string_view(s).substr(s.size() - suffix.size()), suffix);
}

// A program starts by itself; anything else opens with the desktop's opener.
bool IsProgram(const std::string& linuxPath) {
  struct stat st {};
  // Besides an executable regular file, a name ending in ".exe" counts as a program even when it
  // is missing or not executable. Such a target goes into Exec without xdg-open.
  if (stat(linuxPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(linuxPath.c_str(), X_OK) == 0) return true;
  return EndsWithNoCase(linuxPath, ".exe");
}

// Each UTF-8 argument is converted to CP932 and wrapped in quotes when it is empty or contains a
// space or tab. For example, {"a b", "c", ""} becomes "a b" c "" with the first and last arguments
// quoted.
std::string JoinArguments(const std::vector<std::string>& utf8Args) {
  std::string out;
  for (const std::string& a : utf8Args) {
    if (!out.empty()) out += ' ';
    const std::string cp932 = mbcs::Utf8ToCp932(a);
    out += cp932.find_first_of(" \t") == std::string::npos && !cp932.empty() ? cp932 : "\"" + cp932 + "\"";
  }
  return out;
}

// A Linux path that has no Windows name becomes an empty string.
std::string WindowsFromLinux(const std::string& linuxPath) { return ToWindowsPath(linuxPath).value_or(""); }

// Every text field holds CP932 in Windows path form. dirty_ is set by the setters and cleared by a
// successful Load or Save.
class ShellLink final : public IShellLinkA, public IPersistFile {
 public:
  ShellLink() { com::ObjectCreated(); }
  ~ShellLink() { com::ObjectDestroyed(); }

  // ---- IUnknown ----
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    // IUnknown is answered with the IShellLinkA pointer, so both interfaces give the same
    // IUnknown. Each successful answer adds a reference.
    if (iid == IID_IUnknown || iid == IID_IShellLinkA) {
      *object = static_cast<IShellLinkA*>(this);
    } else if (iid == IID_IPersistFile || iid == IID_IPersist) {
      *object = static_cast<IPersistFile*>(this);
    } else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++references_; }
  // The count is atomic, so references may be taken and dropped on any thread; the object deletes
  // itself when the count reaches zero.
  ULONG Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  // ---- IShellLinkA ----
  HRESULT GetPath(LPSTR file, int size, WIN32_FIND_DATA* data, DWORD /*flags*/) override {
    // Find data is zeroed, never filled.
    if (data) std::memset(data, 0, sizeof *data);
    return CopyOut(target_, file, size);
  }
  HRESULT GetDescription(LPSTR name, int size) override { return CopyOut(description_, name, size); }
  HRESULT SetDescription(LPCSTR name) override { return SetText(description_, name); }
  HRESULT GetWorkingDirectory(LPSTR dir, int size) override { return CopyOut(workingDirectory_, dir, size); }
  HRESULT SetWorkingDirectory(LPCSTR dir) override { return SetText(workingDirectory_, dir); }
  HRESULT GetArguments(LPSTR args, int size) override { return CopyOut(arguments_, args, size); }
  HRESULT SetArguments(LPCSTR args) override { return SetText(arguments_, args); }
  HRESULT GetHotkey(WORD* hotKey) override {
    if (hotKey == nullptr) return E_INVALIDARG;
    *hotKey = hotKey_;
    return S_OK;
  }
  HRESULT SetHotkey(WORD hotKey) override {
    hotKey_ = hotKey;
    dirty_ = true;
    return S_OK;
  }
  HRESULT GetShowCmd(int* showCommand) override {
    if (showCommand == nullptr) return E_INVALIDARG;
    *showCommand = showCommand_;
    return S_OK;
  }
  HRESULT SetShowCmd(int showCommand) override {
    showCommand_ = showCommand;
    dirty_ = true;
    return S_OK;
  }
  // index may be null.
  HRESULT GetIconLocation(LPSTR iconPath, int size, int* index) override {
    if (index) *index = iconIndex_;
    return CopyOut(iconPath_, iconPath, size);
  }
  HRESULT SetIconLocation(LPCSTR iconPath, int index) override {
    // The index is kept only in memory: Save writes no index, and Load resets it to 0.
    iconIndex_ = index;
    return SetText(iconPath_, iconPath);
  }
  HRESULT SetPath(LPCSTR file) override {
    if (file == nullptr) return E_INVALIDARG;
    // A name that cannot be made into a full path is stored as given.
    target_ = FullWindowsPath(file).value_or(file);
    dirty_ = true;
    return S_OK;
  }

  // ---- IPersistFile ----
  HRESULT GetClassID(CLSID* clsid) override {
    if (clsid == nullptr) return E_POINTER;
    *clsid = CLSID_ShellLink;
    return S_OK;
  }
  // S_OK means there are changes since construction or since the last successful Load or Save.
  HRESULT IsDirty() override { return dirty_ ? S_OK : S_FALSE; }
  HRESULT Load(LPCOLESTR fileName, DWORD /*mode*/) override {
    if (fileName == nullptr) return E_INVALIDARG;
    // The mode is ignored. The UTF-16 name is converted to CP932 before it is mapped to a Linux
    // path.
    const std::optional<std::string> path = ToLinuxPath(mbcs::Utf16ToCp932(fileName));
    if (!path) return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
    // "x.lnk" is read from "x.desktop".
    const std::string file = LinkFileName(*path);
    std::ifstream in(file, std::ios::binary);
    // The stream does not reliably set errno, so an errno of 0 is reported as a missing file.
    if (!in) return FromErrno(errno == 0 ? ENOENT : errno);
    std::ostringstream text;
    text << in.rdbuf();
    const std::optional<DesktopEntry> entry = ParseDesktopEntry(text.str());
    if (!entry) return E_FAIL;
    std::vector<std::string> exec = entry->exec;
    // xdg-open is dropped only when an argument follows it, so an Exec that is just "xdg-open"
    // keeps it as the target.
    if (exec.size() >= 2 && exec[0] == kOpener) exec.erase(exec.begin());
    target_ = WindowsFromLinux(exec[0]);
    arguments_ = JoinArguments(std::vector<std::string>(exec.begin() + 1, exec.end()));
    workingDirectory_ = entry->path.empty() ? "" : WindowsFromLinux(entry->path);
    description_ = mbcs::Utf8ToCp932(entry->comment);
    // The generic icon reads back as no icon, matching what Save writes for an empty icon path.
    iconPath_ = entry->icon.empty() || entry->icon == kGenericProgramIcon ? "" : WindowsFromLinux(entry->icon);
    iconIndex_ = 0;
    // A missing or unreadable hot key becomes 0, and a missing or unreadable show command becomes
    // 1.
    hotKey_ = ParseHotKeyText(entry->hotKey).value_or(0);
    showCommand_ = ParseShowCommandText(entry->showCommand).value_or(1);
    // The name is remembered as given (the .lnk name), not as the .desktop file that was actually
    // read.
    currentFile_ = mbcs::Utf16ToCp932(fileName);
    dirty_ = false;
    return S_OK;
  }
  HRESULT Save(LPCOLESTR fileName, BOOL remember) override {
    // A null name saves to the file last loaded or remembered; the answer is E_INVALIDARG when
    // there is none.
    std::string name = fileName ? mbcs::Utf16ToCp932(fileName) : currentFile_;
    if (name.empty()) return E_INVALIDARG;
    if (target_.empty()) return E_FAIL;  // a link to nothing cannot be started
    const std::optional<std::string> linkPath = ToLinuxPath(name);
    const std::optional<std::string> targetPath = ToLinuxPath(target_);
    // Either the link name or the target failing to map to a Linux path answers
    // ERROR_PATH_NOT_FOUND.
    if (!linkPath || !targetPath) return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
    const std::string file = LinkFileName(*linkPath);

    DesktopEntry entry;
    // The entry's Name is the file's title without ".lnk"; for example, a title of "Tool.lnk"
    // gives Name=Tool.
    entry.name = mbcs::Cp932ToUtf8(mbcs::FileTitle(name));
    if (EndsWithNoCase(entry.name, ".lnk")) entry.name.resize(entry.name.size() - 4);
    if (!IsProgram(*targetPath)) entry.exec.push_back(kOpener);
    entry.exec.push_back(*targetPath);
    // The arguments are split here into separate Exec arguments; Load joins them back with
    // JoinArguments.
    for (std::string& a : SplitCommandLine(arguments_)) entry.exec.push_back(std::move(a));
    // A working folder that does not map leaves Path empty, so no Path key is written for it.
    if (!workingDirectory_.empty()) entry.path = ToLinuxPath(workingDirectory_).value_or("");
    // An icon path that does not map falls back to the generic program icon.
    entry.icon = iconPath_.empty() ? kGenericProgramIcon : ToLinuxPath(iconPath_).value_or(kGenericProgramIcon);
    entry.comment = mbcs::Cp932ToUtf8(description_);
    entry.showCommand = ShowCommandText(showCommand_);
    entry.hotKey = HotKeyText(hotKey_);
    if (HRESULT hr = WriteFile(file, FormatDesktopEntry(entry)); FAILED(hr)) return hr;
    // After a save under a new name, currentFile_ changes only when remember is set.
    if (remember) currentFile_ = name;
    dirty_ = false;
    return S_OK;
  }
  HRESULT SaveCompleted(LPCOLESTR /*fileName*/) override { return S_OK; }
  // The caller frees the returned name with CoTaskMemFree. When there is no current file, the
  // answer is S_FALSE with a null name.
  HRESULT GetCurFile(LPOLESTR* fileName) override {
    if (fileName == nullptr) return E_POINTER;
    *fileName = nullptr;
    if (currentFile_.empty()) return S_FALSE;
    const std::u16string name = mbcs::Cp932ToUtf16(currentFile_);
    auto* out = static_cast<LPOLESTR>(CoTaskMemAlloc((name.size() + 1) * sizeof(OLECHAR)));
    if (out == nullptr) return E_OUTOFMEMORY;
    std::memcpy(out, name.c_str(), (name.size() + 1) * sizeof(OLECHAR));
    *fileName = out;
    return S_OK;
  }

 private:
  HRESULT SetText(std::string& field, LPCSTR text) {
    // A null text answers E_INVALIDARG and leaves both the field and dirty_ unchanged.
    if (text == nullptr) return E_INVALIDARG;
    field = text;
    dirty_ = true;
    return S_OK;
  }
  // Written beside the file and renamed over it; launchers on a desktop are executable.
  static HRESULT WriteFile(const std::string& file, const std::string& text) {
    // The new text is written to a temporary file beside the target and then renamed over it.
    // O_TRUNC overwrites any temporary file left by an earlier attempt.
    const std::string temp = file + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0755);
    if (fd < 0) return FromErrno(errno);
    // A short write counts as a failure.
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // errno is captured here because fchmod and close may change it.
    const int writeError = errno;
    ::fchmod(fd, 0755);
    if (::close(fd) != 0 || !written) {
      ::unlink(temp.c_str());
      // The write's error is reported if the write failed; otherwise close's error is reported.
      return FromErrno(written ? errno : writeError);
    }
    // rename replaces the old file in one step, so readers see either the old text or the new
    // text, never a partial file.
    if (::rename(temp.c_str(), file.c_str()) != 0) {
      const int e = errno;
      ::unlink(temp.c_str());
      return FromErrno(e);
    }
    return S_OK;
  }

  // The count starts at 1 for the creator; CreateShellLink drops that reference.
  std::atomic<ULONG> references_{1};
  std::string target_, arguments_, workingDirectory_, description_, iconPath_, currentFile_;
  int iconIndex_ = 0;
  WORD hotKey_ = 0;
  int showCommand_ = 1;  // SW_SHOWNORMAL
  bool dirty_ = false;
};

}  // namespace

// "<folder>/<name>.lnk" is kept as "<folder>/<name>.desktop".
std::string LinkFileName(std::string path) {
  // "a\b.LNK" becomes "a\b.desktop", "x.desktop" is kept as it is, and "x" becomes "x.desktop".
  if (EndsWithNoCase(path, ".lnk")) path.resize(path.size() - 4);
  if (!EndsWithNoCase(path, ".desktop")) path += ".desktop";
  return path;
}

HRESULT CreateShellLink(REFIID iid, void** object) {
  // QueryInterface adds a reference on success, and Release then drops the creator's. On success
  // the caller holds the only reference; on failure the object is deleted here.
  auto* link = new ShellLink;
  const HRESULT hr = link->QueryInterface(iid, object);
  link->Release();
  return hr;
}

}  // namespace wv::shell
