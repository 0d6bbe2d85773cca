// The shell's special folders and shell links.
//
// Special folders map to the desktop's own folders where there is one, else to the emulated
// drive:
//   CSIDL_DESKTOP, CSIDL_DESKTOPDIRECTORY     the XDG desktop folder (XDG_DESKTOP_DIR of
//                                             $XDG_CONFIG_HOME/user-dirs.dirs, else ~/Desktop)
//   CSIDL_PERSONAL                            the XDG documents folder (XDG_DOCUMENTS_DIR, else
//                                             ~/Documents)
//   CSIDL_PROGRAMS, CSIDL_STARTMENU           the user's applications menu folder,
//                                             $XDG_DATA_HOME/applications (~/.local/share/...)
//   CSIDL_COMMON_PROGRAMS, _STARTMENU, _DESKTOPDIRECTORY
//                                             C:\ProgramData\Microsoft\Windows\Start Menu\Programs,
//                                             ...\Start Menu, C:\Users\Public\Desktop
//   CSIDL_PROGRAM_FILES, CSIDL_WINDOWS, CSIDL_SYSTEM
//                                             C:\Program Files, C:\Windows, C:\Windows\System32
// Folders outside the drive have their Z:\ names. A folder that is missing is created when it
// is asked for, as Windows always has them.
//
// A shell link is saved as a freedesktop desktop entry: "<name>.lnk" becomes "<name>.desktop"
// with Type=Application, Name (the file's title), Exec (the target's Linux path, quoted, and the
// arguments; a target that is not a program opens with xdg-open), Path (the working folder),
// Icon (the icon location, else the generic program icon), Comment (the description), and the
// two settings a desktop entry has no key for: X-VoDozedu-ShowCommand (normal, minimized,
// maximized or the number) and X-VoDozedu-HotKey (such as "Ctrl+Shift+W"). Load reads such a
// file back.
#pragma once

#include "platform/base/files.h"
#include "platform/shell/objbase.h"

// ---- Special folders ----
constexpr int CSIDL_DESKTOP = 0x0000;
constexpr int CSIDL_PROGRAMS = 0x0002;
constexpr int CSIDL_PERSONAL = 0x0005;
constexpr int CSIDL_STARTMENU = 0x000B;
constexpr int CSIDL_DESKTOPDIRECTORY = 0x0010;
constexpr int CSIDL_COMMON_STARTMENU = 0x0016;
constexpr int CSIDL_COMMON_PROGRAMS = 0x0017;
constexpr int CSIDL_COMMON_DESKTOPDIRECTORY = 0x0019;
constexpr int CSIDL_WINDOWS = 0x0024;
constexpr int CSIDL_SYSTEM = 0x0025;
constexpr int CSIDL_PROGRAM_FILES = 0x0026;
constexpr int CSIDL_FLAG_CREATE = 0x8000;

// An item list: one item holding the folder's Windows path, then a zero terminator.
struct SHITEMID {
  USHORT cb;
  BYTE abID[1];
};
struct ITEMIDLIST {
  SHITEMID mkid;
};
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;
using PIDLIST_ABSOLUTE = ITEMIDLIST*;

// E_INVALIDARG for a folder it does not know; the list is freed with CoTaskMemFree or ILFree.
HRESULT SHGetSpecialFolderLocation(HWND owner, int csidl, LPITEMIDLIST* list);
// The folder's Windows path (CP932) into a MAX_PATH buffer.
BOOL SHGetPathFromIDList(LPCITEMIDLIST list, LPSTR path);
BOOL SHGetSpecialFolderPath(HWND owner, LPSTR path, int csidl, BOOL create);
void ILFree(LPITEMIDLIST list);

// ---- Shell links ----
constexpr CLSID CLSID_ShellLink = {0x00021401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr IID IID_IShellLinkA = {0x000214EE, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr IID IID_IPersist = {0x0000010C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr IID IID_IPersistFile = {0x0000010B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
#define IID_IShellLink IID_IShellLinkA

// Hot-key modifier flags (the high byte of a link's hot key; the low byte is the key).
constexpr BYTE HOTKEYF_SHIFT = 0x01;
constexpr BYTE HOTKEYF_CONTROL = 0x02;
constexpr BYTE HOTKEYF_ALT = 0x04;
constexpr BYTE HOTKEYF_EXT = 0x08;

constexpr DWORD SLGP_SHORTPATH = 0x1;
constexpr DWORD SLGP_UNCPRIORITY = 0x2;
constexpr DWORD SLGP_RAWPATH = 0x4;

// Texts are CP932. Getters copy at most size-1 bytes (never half a character) and terminate.
struct IShellLinkA : IUnknown {
  virtual HRESULT GetPath(LPSTR file, int size, WIN32_FIND_DATA* data, DWORD flags) = 0;
  virtual HRESULT GetDescription(LPSTR name, int size) = 0;
  virtual HRESULT SetDescription(LPCSTR name) = 0;
  virtual HRESULT GetWorkingDirectory(LPSTR dir, int size) = 0;
  virtual HRESULT SetWorkingDirectory(LPCSTR dir) = 0;
  virtual HRESULT GetArguments(LPSTR args, int size) = 0;
  virtual HRESULT SetArguments(LPCSTR args) = 0;
  virtual HRESULT GetHotkey(WORD* hotkey) = 0;
  virtual HRESULT SetHotkey(WORD hotkey) = 0;
  virtual HRESULT GetShowCmd(int* showCommand) = 0;
  virtual HRESULT SetShowCmd(int showCommand) = 0;
  virtual HRESULT GetIconLocation(LPSTR iconPath, int size, int* index) = 0;
  virtual HRESULT SetIconLocation(LPCSTR iconPath, int index) = 0;
  virtual HRESULT SetPath(LPCSTR file) = 0;
};
using IShellLink = IShellLinkA;

struct IPersist : IUnknown {
  virtual HRESULT GetClassID(CLSID* clsid) = 0;
};

struct IPersistFile : IPersist {
  virtual HRESULT IsDirty() = 0;
  virtual HRESULT Load(LPCOLESTR fileName, DWORD mode) = 0;
  virtual HRESULT Save(LPCOLESTR fileName, BOOL remember) = 0;
  virtual HRESULT SaveCompleted(LPCOLESTR fileName) = 0;
  virtual HRESULT GetCurFile(LPOLESTR* fileName) = 0;
};

namespace wv::shell {

// The file a shell link saved under `path` is kept in: "<name>.lnk" is "<name>.desktop" beside
// it. For Windows paths (CP932) and Linux paths alike: a program tests for or deletes the link
// it saved by this name.
std::string LinkFileName(std::string path);

}  // namespace wv::shell
