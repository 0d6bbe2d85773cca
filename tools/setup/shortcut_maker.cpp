#include "tools/setup/shortcut_maker.h"

#include <string>

#include "platform/base/mbcs.h"
#include "platform/shell/shlobj.h"

namespace {

constexpr WORD kHotKeyCtrlShiftW = 0x0357;
constexpr int kShowMaximized = 3;

bool AcceptedFolder(int folder) {
  return folder == CSIDL_DESKTOP || folder == CSIDL_PROGRAMS || folder == CSIDL_STARTMENU ||
         folder == CSIDL_COMMON_STARTMENU || folder == CSIDL_COMMON_PROGRAMS;
}

// Releases an interface when the link creation ends, on every path.
template <class Interface>
class Held {
 public:
  Held() = default;
  ~Held() {
    if (p_) p_->Release();
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  void** Out() { return reinterpret_cast<void**>(&p_); }
  Interface* operator->() const { return p_; }

 private:
  Interface* p_ = nullptr;
};

// COM for the length of one link creation.
class ComScope {
 public:
  ComScope() : initialized_(SUCCEEDED(CoInitialize(nullptr))) {}
  ~ComScope() {
    if (initialized_) CoUninitialize();
  }
  bool ok() const { return initialized_; }

 private:
  bool initialized_;
};

// "<special folder>\<link name>", as the link is saved; empty when the folder has no path.
std::string LinkPath(int specialFolder, HWND owner, LPCSTR linkName) {
  LPITEMIDLIST folderList = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(owner, specialFolder, &folderList))) return {};
  char folder[MAX_PATH] = {};
  const BOOL found = SHGetPathFromIDList(folderList, folder);
  CoTaskMemFree(folderList);
  return found ? std::string(folder) + "\\" + linkName : std::string();
}

BOOL Refuse(HWND owner, LPCSTR text) {
  MessageBox(owner, text, nullptr, MB_OK);
  return FALSE;
}

}  // namespace

BOOL CShortcutMaker::CreateShortcut(int specialFolder, HWND owner, LPCSTR linkName, LPCSTR target) {
  if (!AcceptedFolder(specialFolder) || linkName == nullptr || target == nullptr) return FALSE;
  // Declared first, so the interfaces are released before COM ends.
  ComScope com;
  if (!com.ok()) return FALSE;
  Held<IShellLinkA> link;
  Held<IPersistFile> file;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, link.Out())) ||
      FAILED(link->QueryInterface(IID_IPersistFile, file.Out())) || FAILED(link->SetPath(target)))
    return FALSE;

  const std::string linkFile = LinkPath(specialFolder, owner, linkName);
  if (linkFile.empty()) return FALSE;

  char windows[MAX_PATH] = {};
  GetWindowsDirectory(windows, MAX_PATH);
  if (link->SetWorkingDirectory(windows) != S_OK) return Refuse(owner, "作業ディレクトリの設定に失敗しました。");
  if (link->SetHotkey(kHotKeyCtrlShiftW) != S_OK) return Refuse(owner, "ホットキーの設定に失敗しました。");
  if (link->SetShowCmd(kShowMaximized) != S_OK) return Refuse(owner, "ウインドウサイズ指定に設定に失敗しました。");
  const std::u16string wide = wv::mbcs::Cp932ToUtf16(linkFile);
  // The box names the file, so the user can see what stands in the link's place.
  if (file->Save(wide.c_str(), TRUE) != S_OK)
    return Refuse(owner, ("ｼｮｰﾄｶｯﾄの保存に失敗しました。\n\n" + wv::shell::LinkFileName(linkFile)).c_str());
  return TRUE;
}

std::string CShortcutMaker::ShortcutFile(int specialFolder, HWND owner, LPCSTR linkName) {
  if (!AcceptedFolder(specialFolder) || linkName == nullptr) return {};
  const std::string linkFile = LinkPath(specialFolder, owner, linkName);
  return linkFile.empty() ? linkFile : wv::shell::LinkFileName(linkFile);
}
