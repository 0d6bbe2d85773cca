// ShellExecute: the shell's action on a file.
//
// A document (or a folder) opens with the desktop's opener: xdg-open is started with the file's
// Linux path as its one argument (an argument vector, no shell, so nothing in the name is
// interpreted), and only when a display is there (DISPLAY or WAYLAND_DISPLAY set, WV_HEADLESS
// unset or 0). A program is started with the parameters as its arguments. Every request is
// also recorded, so tests see what would have opened.
#pragma once

#include <string>
#include <vector>

#include "platform/base/wintypes.h"

// The shell's answers of 32 and below; above 32 means started.
constexpr int SE_ERR_FNF = 2;
constexpr int SE_ERR_PNF = 3;
constexpr int SE_ERR_ACCESSDENIED = 5;
constexpr int SE_ERR_OOM = 8;
constexpr int SE_ERR_NOASSOC = 31;

// operation: nullptr or "open" (others answer SE_ERR_NOASSOC); paths are Windows paths (CP932).
HINSTANCE ShellExecute(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT showCommand);

namespace wv::shell {

struct ShellRequest {
  std::string operation;   // "open" when none was given
  std::string file;        // as given (CP932)
  std::string linuxPath;   // UTF-8; empty when the name does not map
  std::string parameters;  // CP932
  std::string directory;   // CP932
  int showCommand = 0;
  int result = 0;         // what ShellExecute answered
  bool launched = false;  // a process was started for it
};

// The shell's answer for a file that is not there: SE_ERR_FNF when its folder exists, else
// SE_ERR_PNF. `linuxPath` is the file's Linux path.
int MissingFileCode(const std::string& linuxPath);

// Every ShellExecute of this process so far, oldest first.
std::vector<ShellRequest> ShellRequests();
void ClearShellRequests();

}  // namespace wv::shell
