// The resource tables of a program at run time. The resource compiler turns the program's
// resource script into a source file that registers its dialogs, menus, accelerator tables,
// strings, icons and bitmaps here when the program starts.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/gdi/wingdi.h"

namespace wv::res {

// One control of a dialog template; coordinates in dialog units.
struct DialogItemTemplate {
  std::string className;  // "Button", "Edit", "msctls_updown32", ... or a program's own class
  std::string text;       // CP932
  int id = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  DWORD style = 0;
  DWORD exStyle = 0;
  UINT imageId = 0;  // icon or bitmap id of an SS_ICON/SS_BITMAP static (text is then empty)
};

struct DialogTemplate {
  UINT id = 0;
  LANGID language = 0;  // of the script's LANGUAGE statement; 0 when none

  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  DWORD style = 0;
  DWORD exStyle = 0;
  std::string caption;                    // CP932
  int pointSize = 9;                      // of the template's font (DS_SETFONT)
  std::string fontFace;                   // CP932
  std::vector<DialogItemTemplate> items;  // in template order (the Tab order)
};

// One template per id and language.
void RegisterDialog(DialogTemplate dialog);
// The registered template of that id in the user interface language (another sub-language of
// it, the neutral one, English or any other when that one is missing), or nullptr.
const DialogTemplate* FindDialog(UINT id);

// Image files of ICON and BITMAP resources (.ico, .bmp), decoded when registered.
// Returns false when the file cannot be decoded.
bool RegisterIconFile(UINT id, const unsigned char* data, std::size_t size);
bool RegisterBitmapFile(UINT id, const unsigned char* data, std::size_t size);

}  // namespace wv::res
