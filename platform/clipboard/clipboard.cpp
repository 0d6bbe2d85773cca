// The process's clipboard: opened by one thread at a time, owned by whoever emptied it. A
// bitmap and a packed DIB stand for one another: the one not set is made from the other when
// asked for, and a bitmap set alone gets its DIB when the clipboard closes (the picture as it
// was then). While another program of the desktop holds the clipboard, its data is fetched
// through the desktop link when asked for and kept until the clipboard changes again.
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "platform/base/threads.h"
#include "platform/clipboard/clipboard.h"
#include "platform/clipboard/desktop_link.h"
#include "platform/clipboard/picture_handles.h"

namespace {

using wv::clip::DesktopLink;

struct Clipboard {
  std::mutex mutex;
  DWORD openThread = 0;  // 0 while closed
  HWND openWindow = nullptr;
  HWND owner = nullptr;
  std::map<UINT, HANDLE> data;   // the program's data, or what was fetched from the desktop
  std::set<UINT> madeFromOther;  // formats made from the other picture format
  bool filled = false;           // emptied or written since it was opened
  std::shared_ptr<DesktopLink> link;
  bool desktopHolds = false;  // another program of the desktop holds the clipboard
  bool desktopTookWhileOpen = false;
  std::optional<std::vector<UINT>> desktopFormats;  // asked once while the same program holds it
  std::uint64_t desktopTurn = 0;                    // counts the desktop's takings
};

Clipboard& Board() {
  static auto* c = new Clipboard;
  return *c;
}

bool IsPicture(UINT format) { return format == CF_BITMAP || format == CF_DIB; }
UINT OtherPicture(UINT format) { return format == CF_BITMAP ? CF_DIB : CF_BITMAP; }

void Release(UINT format, HANDLE h) {
  if (!h) return;
  if (format == CF_BITMAP)
    DeleteObject(static_cast<HGDIOBJ>(h));
  else
    GlobalFree(h);
}

void ReleaseAll(Clipboard& c) {
  for (auto& [format, h] : c.data) Release(format, h);
  c.data.clear();
  c.madeFromOther.clear();
}

void Store(Clipboard& c, UINT format, HANDLE h) {
  auto it = c.data.find(format);
  if (it != c.data.end() && it->second != h) Release(format, it->second);
  c.data[format] = h;
}

void HandOverToDesktop(Clipboard& c) {
  ReleaseAll(c);
  c.owner = nullptr;
  c.desktopHolds = true;
  c.desktopTookWhileOpen = false;
  c.desktopFormats.reset();
  ++c.desktopTurn;
}

bool OpenByCaller(Clipboard& c) { return c.openThread != 0 && c.openThread == GetCurrentThreadId(); }

HANDLE PictureHandle(UINT format, const wv::gdi::Raster& picture) {
  return format == CF_BITMAP ? static_cast<HANDLE>(wv::clip::BitmapOfRaster(picture))
                             : static_cast<HANDLE>(wv::clip::DibBlockOfRaster(picture));
}

std::shared_ptr<wv::gdi::Raster> PictureOf(UINT format, HANDLE h) {
  return format == CF_BITMAP ? wv::clip::RasterOfBitmap(static_cast<HBITMAP>(h))
                             : wv::clip::RasterOfDibBlock(static_cast<HGLOBAL>(h));
}

// The picture format not set, made from the one that is.
HANDLE MakeFromOtherPicture(Clipboard& c, UINT format) {
  auto other = c.data.find(OtherPicture(format));
  if (other == c.data.end()) return nullptr;
  auto picture = PictureOf(other->first, other->second);
  HANDLE made = picture ? PictureHandle(format, *picture) : nullptr;
  if (made) {
    c.data[format] = made;
    c.madeFromOther.insert(format);
  }
  return made;
}

HANDLE TextBlock(const std::string& cp932) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, cp932.size() + 1);
  auto* p = static_cast<char*>(GlobalLock(h));
  std::memcpy(p, cp932.data(), cp932.size());
  p[cp932.size()] = '\0';
  GlobalUnlock(h);
  return h;
}

std::string TextOf(HANDLE h) {
  const auto* p = static_cast<const char*>(GlobalLock(h));
  std::string text(p, strnlen(p, GlobalSize(h)));
  GlobalUnlock(h);
  return text;
}

// The desktop's data in one format as a clipboard handle (nullptr when it has none). Called
// without the clipboard's lock: the link may wait for the other program.
HANDLE FetchFromDesktop(DesktopLink& link, UINT format) {
  if (format == CF_TEXT) {
    std::optional<std::string> text = link.ForeignText();
    return text ? TextBlock(*text) : nullptr;
  }
  if (!IsPicture(format)) return nullptr;
  std::shared_ptr<wv::gdi::Raster> picture = link.ForeignPicture();
  return picture ? PictureHandle(format, *picture) : nullptr;
}

// The formats one can get: the desktop's while it holds the clipboard, else the program's with
// each picture format standing for the other.
std::vector<UINT> AvailableFormats(Clipboard& c, std::unique_lock<std::mutex>& lock) {
  if (c.desktopHolds && c.link) {
    if (!c.desktopFormats) {
      const std::uint64_t turn = c.desktopTurn;
      std::shared_ptr<DesktopLink> link = c.link;
      lock.unlock();
      std::vector<UINT> formats = link->ForeignFormats();
      lock.lock();
      if (turn != c.desktopTurn) return {};  // it changed hands meanwhile: nothing certain
      c.desktopFormats = std::move(formats);
    }
    return *c.desktopFormats;
  }
  std::vector<UINT> formats;
  for (const auto& entry : c.data) {
    formats.push_back(entry.first);
    if (IsPicture(entry.first) && !c.data.count(OtherPicture(entry.first)))
      formats.push_back(OtherPicture(entry.first));
  }
  return formats;
}

wv::clip::Contents ContentsOf(Clipboard& c) {
  wv::clip::Contents contents;
  if (auto text = c.data.find(CF_TEXT); text != c.data.end()) contents.text = TextOf(text->second);
  if (auto dib = c.data.find(CF_DIB); dib != c.data.end()) contents.picture = PictureOf(CF_DIB, dib->second);
  return contents;
}

}  // namespace

BOOL OpenClipboard(HWND owner) {
  Clipboard& c = Board();
  std::lock_guard lock(c.mutex);
  if (c.openThread != 0 && c.openThread != GetCurrentThreadId()) return FALSE;
  c.openThread = GetCurrentThreadId();
  c.openWindow = owner;
  c.filled = false;
  return TRUE;
}

BOOL CloseClipboard() {
  std::shared_ptr<DesktopLink> offerTo;
  wv::clip::Contents contents;
  {
    Clipboard& c = Board();
    std::lock_guard lock(c.mutex);
    if (!OpenByCaller(c)) return FALSE;
    if (c.filled) {
      if (c.data.count(CF_BITMAP) && !c.data.count(CF_DIB)) MakeFromOtherPicture(c, CF_DIB);
      c.desktopTookWhileOpen = false;  // what the program put there is the newer
      if (c.link) {
        offerTo = c.link;
        contents = ContentsOf(c);
      }
    } else if (c.desktopTookWhileOpen) {
      HandOverToDesktop(c);
    }
    c.openThread = 0;
    c.openWindow = nullptr;
  }
  if (offerTo) offerTo->Offer(std::move(contents));
  return TRUE;
}

BOOL EmptyClipboard() {
  Clipboard& c = Board();
  std::lock_guard lock(c.mutex);
  if (!OpenByCaller(c)) return FALSE;
  ReleaseAll(c);
  c.owner = c.openWindow;
  c.desktopHolds = false;
  c.filled = true;
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  Clipboard& c = Board();
  std::lock_guard lock(c.mutex);
  if (!OpenByCaller(c) || (format != CF_TEXT && !IsPicture(format)) || !data) return nullptr;
  if (format == CF_TEXT && GlobalSize(data) == 0) return nullptr;
  if (format == CF_BITMAP && GetObjectType(static_cast<HGDIOBJ>(data)) != OBJ_BITMAP) return nullptr;
  if (format == CF_DIB && GlobalSize(data) < sizeof(BITMAPINFOHEADER)) return nullptr;
  if (c.desktopHolds) {
    // Written over the desktop's data without emptying first: the program's data replaces it.
    ReleaseAll(c);
    c.desktopHolds = false;
  }
  // A picture made from the one this replaces would show the old one.
  for (UINT made : c.madeFromOther) {
    if (made == format) continue;
    Release(made, c.data[made]);
    c.data.erase(made);
  }
  c.madeFromOther.clear();
  Store(c, format, data);
  c.filled = true;
  return data;
}

HANDLE GetClipboardData(UINT format) {
  Clipboard& c = Board();
  std::unique_lock lock(c.mutex);
  if (!OpenByCaller(c)) return nullptr;
  if (auto it = c.data.find(format); it != c.data.end()) return it->second;
  if (IsPicture(format))
    if (HANDLE made = MakeFromOtherPicture(c, format)) return made;
  if (!c.desktopHolds || !c.link) return nullptr;
  const std::uint64_t turn = c.desktopTurn;
  std::shared_ptr<DesktopLink> link = c.link;
  lock.unlock();
  HANDLE fetched = FetchFromDesktop(*link, format);
  lock.lock();
  if (!fetched) return nullptr;
  if (turn != c.desktopTurn || !c.desktopHolds || c.data.count(format)) {  // changed meanwhile
    Release(format, fetched);
    return c.data.count(format) ? c.data[format] : nullptr;
  }
  c.data[format] = fetched;
  return fetched;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  Clipboard& c = Board();
  std::unique_lock lock(c.mutex);
  const std::vector<UINT> formats = AvailableFormats(c, lock);
  return std::find(formats.begin(), formats.end(), format) != formats.end() ? TRUE : FALSE;
}

HWND GetClipboardOwner() {
  Clipboard& c = Board();
  std::lock_guard lock(c.mutex);
  return c.owner;
}

int CountClipboardFormats() {
  Clipboard& c = Board();
  std::unique_lock lock(c.mutex);
  return static_cast<int>(AvailableFormats(c, lock).size());
}

namespace wv::clip {

bool SetText(const std::string& cp932) {
  HANDLE h = TextBlock(cp932);
  if (SetClipboardData(CF_TEXT, h)) return true;
  GlobalFree(h);
  return false;
}

std::optional<std::string> GetText() {
  HANDLE h = GetClipboardData(CF_TEXT);
  if (!h) return std::nullopt;
  return TextOf(h);
}

void SetDesktopLink(std::shared_ptr<DesktopLink> link) {
  Clipboard& c = Board();
  std::shared_ptr<DesktopLink> old;  // let go after the lock: its thread may be waiting for it
  std::lock_guard lock(c.mutex);
  old = std::exchange(c.link, std::move(link));
  if (!c.link && c.desktopHolds) {
    // Without the desktop its data can no longer be fetched.
    ReleaseAll(c);
    c.desktopHolds = false;
    c.desktopFormats.reset();
  }
}

void DesktopTookClipboard() {
  Clipboard& c = Board();
  std::lock_guard lock(c.mutex);
  if (c.openThread != 0)
    c.desktopTookWhileOpen = true;
  else
    HandOverToDesktop(c);
}

}  // namespace wv::clip
