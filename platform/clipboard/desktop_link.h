// The program's clipboard and the desktop's. While the program is shown on a display a link
// joins the two: what the program puts on the clipboard is offered to the desktop's other
// programs, and once one of them copies something, the clipboard holds that instead (as the
// system clipboard does on Windows) and brings its text or picture when the program asks.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/gdi/raster.h"

namespace wv::clip {

// What the program put on the clipboard, in the forms the desktop is offered.
struct Contents {
  std::optional<std::string> text;             // CP932, as CF_TEXT holds it
  std::shared_ptr<const gdi::Raster> picture;  // CF_BITMAP and CF_DIB
};

class DesktopLink {
 public:
  virtual ~DesktopLink() = default;
  // The program has just filled the clipboard (closed it after emptying it or setting data).
  virtual void Offer(Contents contents) = 0;
  // While another program of the desktop holds the clipboard: the formats it can give (CF_TEXT,
  // CF_BITMAP, CF_DIB), its text (CP932, lines ending in CR LF) and its picture. Each may wait
  // a moment for the other program's answer; nothing when it gives none.
  virtual std::vector<UINT> ForeignFormats() = 0;
  virtual std::optional<std::string> ForeignText() = 0;
  virtual std::shared_ptr<gdi::Raster> ForeignPicture() = 0;
};

// Installs the link (nullptr removes it).
void SetDesktopLink(std::shared_ptr<DesktopLink> link);
// Called by the link when another program of the desktop has taken the clipboard: the program's
// own data is freed, at once or, while a thread has the clipboard open, when it closes it
// (unless that thread filled it meanwhile: then the program's data is the newer).
void DesktopTookClipboard();

}  // namespace wv::clip
