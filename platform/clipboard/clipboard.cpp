// The process's clipboard: opened by one thread at a time, owned by whoever emptied it.
#include <cstring>
#include <map>
#include <mutex>

#include "platform/base/threads.h"
#include "platform/clipboard/clipboard.h"

namespace {

struct Clipboard {
  std::mutex mutex;
  DWORD openThread = 0;  // 0 while closed
  HWND openWindow = nullptr;
  HWND owner = nullptr;
  std::map<UINT, HANDLE> data;
  std::function<void(const std::string&)> textListener;
};

Clipboard& Board() {
  static auto* c = new Clipboard;
  return *c;
}

void Release(UINT format, HANDLE h) {
  if (!h) return;
  if (format == CF_BITMAP)
    DeleteObject(static_cast<HGDIOBJ>(h));
  else
    GlobalFree(h);
}

bool OpenByCaller(Clipboard& c) { return c.openThread != 0 && c.openThread == GetCurrentThreadId(); }

}  // namespace

BOOL OpenClipboard(HWND owner) {
  Clipboard& c = Board();
  std::lock_guard lock(c.mutex);
  if (c.openThread != 0 && c.openThread != GetCurrentThreadId()) return FALSE;
  c.openThread = GetCurrentThreadId();
  c.openWindow = owner;
  return TRUE;
}

BOOL CloseClipboard() {
  Clipboard& c = Board();
  std::lock_guard lock(c.mutex);
  if (!OpenByCaller(c)) return FALSE;
  c.openThread = 0;
  c.openWindow = nullptr;
  return TRUE;
}

BOOL EmptyClipboard() {
  Clipboard& c = Board();
  std::lock_guard lock(c.mutex);
  if (!OpenByCaller(c)) return FALSE;
  for (auto& [format, h] : c.data) Release(format, h);
  c.data.clear();
  c.owner = c.openWindow;
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  std::function<void(const std::string&)> listener;
  std::string text;
  {
    Clipboard& c = Board();
    std::lock_guard lock(c.mutex);
    if (!OpenByCaller(c) || (format != CF_TEXT && format != CF_BITMAP) || !data) return nullptr;
    if (format == CF_TEXT && GlobalSize(data) == 0) return nullptr;
    if (format == CF_BITMAP && GetObjectType(static_cast<HGDIOBJ>(data)) != OBJ_BITMAP) return nullptr;
    auto it = c.data.find(format);
    if (it != c.data.end() && it->second != data) Release(format, it->second);
    c.data[format] = data;
    if (format == CF_TEXT && c.textListener) {
      const auto* p = static_cast<const char*>(GlobalLock(data));
      text.assign(p, strnlen(p, GlobalSize(data)));
      GlobalUnlock(data);
      listener = c.textListener;
    }
  }
  if (listener) listener(text);
  return data;
}

HANDLE GetClipboardData(UINT format) {
  Clipboard& c = Board();
  std::lock_guard lock(c.mutex);
  if (!OpenByCaller(c)) return nullptr;
  auto it = c.data.find(format);
  return it == c.data.end() ? nullptr : it->second;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  Clipboard& c = Board();
  std::lock_guard lock(c.mutex);
  return c.data.count(format) ? TRUE : FALSE;
}

HWND GetClipboardOwner() {
  Clipboard& c = Board();
  std::lock_guard lock(c.mutex);
  return c.owner;
}

int CountClipboardFormats() {
  Clipboard& c = Board();
  std::lock_guard lock(c.mutex);
  return static_cast<int>(c.data.size());
}

namespace wv::clip {

bool SetText(const std::string& cp932) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, cp932.size() + 1);
  auto* p = static_cast<char*>(GlobalLock(h));
  std::memcpy(p, cp932.data(), cp932.size());
  p[cp932.size()] = '\0';
  GlobalUnlock(h);
  if (SetClipboardData(CF_TEXT, h)) return true;
  GlobalFree(h);
  return false;
}

std::optional<std::string> GetText() {
  HANDLE h = GetClipboardData(CF_TEXT);
  if (!h) return std::nullopt;
  const auto* p = static_cast<const char*>(GlobalLock(h));
  std::string text(p, strnlen(p, GlobalSize(h)));
  GlobalUnlock(h);
  return text;
}

void SetTextListener(std::function<void(const std::string&)> listener) {
  Clipboard& c = Board();
  std::lock_guard lock(c.mutex);
  c.textListener = std::move(listener);
}

}  // namespace wv::clip
