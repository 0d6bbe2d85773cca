// One shell link to a program, in one of the special folders the installer uses.
#pragma once

#include <string>

#include "platform/afx/afxwin.h"

class CShortcutMaker {
 public:
  // Only the desktop (0), Programs (2), Start menu (11) and the common Start menu (22) and
  // Programs (23) are accepted. The link starts the target maximised in the Windows folder,
  // with the hot key Ctrl+Shift+W. A failed setting is told in a box; FALSE then.
  static BOOL CreateShortcut(int specialFolder, HWND owner, LPCSTR linkName, LPCSTR target);
  // The file that link is kept in (a Windows path); empty for a folder not accepted above.
  static std::string ShortcutFile(int specialFolder, HWND owner, LPCSTR linkName);
};
