#include "platform/screen/desktop_clipboard.h"

#include <SDL2/SDL.h>

#include <mutex>
#include <optional>

#include "platform/base/mbcs.h"
#include "platform/clipboard/clipboard.h"

namespace wv::screen {
namespace {

std::mutex pendingMutex;
std::optional<std::string> pending;  // CP932, waiting for the presenter's thread

}  // namespace

std::string DesktopClipboardText(const std::string& cp932) {
  std::string utf8 = mbcs::Cp932ToUtf8(cp932);
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i)
    if (!(utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n')) out.push_back(utf8[i]);
  return out;
}

void StartDesktopClipboard() {
  clip::SetTextListener([](const std::string& cp932) {
    std::lock_guard lock(pendingMutex);
    pending = cp932;
  });
}

void StopDesktopClipboard() {
  clip::SetTextListener(nullptr);
  std::lock_guard lock(pendingMutex);
  pending.reset();
}

void FlushDesktopClipboard() {
  std::optional<std::string> text;
  {
    std::lock_guard lock(pendingMutex);
    text.swap(pending);
  }
  if (text) SDL_SetClipboardText(DesktopClipboardText(*text).c_str());
}

}  // namespace wv::screen
