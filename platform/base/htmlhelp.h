// HtmlHelp: opening a compiled help file at a topic. There is no help viewer here; every
// request is recorded so tests can check which file and context a program asked for.
#pragma once

#include <string>
#include <vector>

#include "platform/base/wintypes.h"

constexpr UINT HH_DISPLAY_TOPIC = 0x0000;
constexpr UINT HH_HELP_CONTEXT = 0x000F;
constexpr UINT HH_CLOSE_ALL = 0x0012;

// Records the request; answers no help window (nullptr), as when no viewer is installed.
HWND HtmlHelp(HWND caller, LPCSTR file, UINT command, DWORD_PTR data);

namespace wv {

struct HtmlHelpRequest {
  HWND caller;
  std::string file;  // CP932, as given
  UINT command;
  DWORD_PTR data;
};
std::vector<HtmlHelpRequest> HtmlHelpRequests();
void ClearHtmlHelpRequests();

}  // namespace wv
