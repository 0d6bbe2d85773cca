/*
 * Connects the program's clipboard to the desktop's X selection. Offer publishes the program's
 * text and picture as targets whose bytes are produced only when a reader asks for them.
 * ForeignText and ForeignPicture read from whoever owns the selection, trying the preferred target
 * first. Text crosses as UTF-8 with LF line ends on the desktop side and as CP932 with CRLF in the
 * program. StartDesktopClipboard installs a single DesktopClipboard as the clip link under a
 * mutex, and StopDesktopClipboard removes it.
 */
#include "platform/screen/desktop_clipboard.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "platform/base/mbcs.h"
#include "platform/clipboard/clipboard.h"
#include "platform/clipboard/desktop_link.h"
#include "platform/gdi/dib_format.h"
#include "platform/gdi/png_writer.h"
#include "platform/screen/x_clipboard.h"

namespace wv::screen {
namespace {

using Bytes = XClipboard::Bytes;

// Text targets, the most wanted first; the last one is Latin-1.
const char* const kTextTargets[] = {"UTF8_STRING", "text/plain;charset=utf-8", "STRING"};
const char* const kPngTarget = "image/png";
const char* const kBmpTargets[] = {"image/bmp", "image/x-bmp"};

bool Offers(const std::vector<std::string>& targets, const std::string& name) {
  return std::find(targets.begin(), targets.end(), name) != targets.end();
}

// Each byte of 0x80 or above becomes two UTF-8 bytes. For example, 0xE9 becomes 0xC3 0xA9 (0xC0 |
// 3 and 0x80 | 0x29).
std::string Latin1ToUtf8(const Bytes& bytes) {
  std::string out;
  for (std::uint8_t b : bytes) {
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
    } else {
      out.push_back(static_cast<char>(0xC0 | (b >> 6)));
      out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
    }
  }
  return out;
}

Bytes BytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

class DesktopClipboard : public clip::DesktopLink {
 public:
  explicit DesktopClipboard(std::unique_ptr<XClipboard> x) : x_(std::move(x)) {}

  void Offer(clip::Contents contents) override {
    std::vector<XClipboard::Target> targets;
    if (contents.text) {
      // The text is converted once, and the three targets share it through the shared_ptr their
      // closures copy.
      auto utf8 = std::make_shared<const Bytes>(BytesOf(DesktopClipboardText(*contents.text)));
      auto text = [utf8] { return *utf8; };
      targets.push_back({"UTF8_STRING", "UTF8_STRING", text});
      targets.push_back({"text/plain;charset=utf-8", "text/plain;charset=utf-8", text});
      // The TEXT target is served with the UTF8_STRING type and the same bytes.
      targets.push_back({"TEXT", "UTF8_STRING", text});
    }
    if (contents.picture) {
      std::shared_ptr<const gdi::Raster> picture = contents.picture;
      targets.push_back({kPngTarget, kPngTarget, [picture] { return gdi::EncodePng(*picture); }});
      // Each BMP target encodes the picture again whenever it is read.
      for (const char* bmp : kBmpTargets) targets.push_back({bmp, bmp, [picture] { return gdi::BmpFile(*picture); }});
    }
    x_->Own(std::move(targets));
  }

  std::vector<UINT> ForeignFormats() override { return FormatsOfTargets(x_->OwnerTargets()); }

  std::optional<std::string> ForeignText() override {
    const std::vector<std::string> offered = x_->OwnerTargets();
    for (const char* target : kTextTargets) {
      if (!Offers(offered, target)) continue;
      std::optional<Bytes> bytes = x_->Read(target);
      if (!bytes) continue;
      // Only the last target, STRING, is Latin-1 and must be converted before the CP932 step.
      const bool latin1 = target == kTextTargets[std::size(kTextTargets) - 1];
      return ProgramClipboardText(latin1 ? Latin1ToUtf8(*bytes) : std::string(bytes->begin(), bytes->end()));
    }
    return std::nullopt;
  }

  std::shared_ptr<gdi::Raster> ForeignPicture() override {
    const std::vector<std::string> offered = x_->OwnerTargets();
    // PNG is tried first. If it is not offered, the read fails or the data does not decode, the
    // BMP targets are tried in turn.
    if (Offers(offered, kPngTarget))
      if (std::optional<Bytes> png = x_->Read(kPngTarget))
        if (auto picture = gdi::DecodePng(png->data(), png->size())) return picture;
    for (const char* target : kBmpTargets) {
      if (!Offers(offered, target)) continue;
      if (std::optional<Bytes> bmp = x_->Read(target))
        if (auto picture = gdi::RasterOfBmpFile(bmp->data(), bmp->size())) return picture;
    }
    return nullptr;
  }

 private:
  std::unique_ptr<XClipboard> x_;
};

// Guards running so that concurrent start and stop calls see a consistent state.
std::mutex runningMutex;
bool running = false;

}  // namespace

std::string DesktopClipboardText(const std::string& cp932) {
  std::string utf8 = mbcs::Cp932ToUtf8(cp932);
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i)
    if (!(utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n')) out.push_back(utf8[i]);
  return out;
}

std::string ProgramClipboardText(const std::string& utf8) {
  std::string lines;
  lines.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    // A CR is added before each LF that lacks one, so "a\nb\r\n" becomes "a\r\nb\r\n".
    if (utf8[i] == '\n' && (i == 0 || utf8[i - 1] != '\r')) lines.push_back('\r');
    lines.push_back(utf8[i]);
  }
  return mbcs::Utf8ToCp932(lines);
}

std::vector<UINT> FormatsOfTargets(const std::vector<std::string>& targets) {
  std::vector<UINT> formats;
  // Only the three names in kTextTargets count, so an owner offering only TEXT yields no CF_TEXT.
  if (std::any_of(std::begin(kTextTargets), std::end(kTextTargets), [&](const char* t) { return Offers(targets, t); }))
    formats.push_back(CF_TEXT);
  if (Offers(targets, kPngTarget) ||
      std::any_of(std::begin(kBmpTargets), std::end(kBmpTargets), [&](const char* t) { return Offers(targets, t); })) {
    // Any image target makes both bitmap formats available.
    formats.push_back(CF_BITMAP);
    formats.push_back(CF_DIB);
  }
  return formats;
}

bool StartDesktopClipboard() {
  std::lock_guard lock(runningMutex);
  // A second start reuses the existing link and does not open another connection.
  if (running) return true;
  std::unique_ptr<XClipboard> x = XClipboard::Open([] { clip::DesktopTookClipboard(); });
  // When the connection cannot be opened, the function returns false and running stays false.
  if (!x) return false;
  clip::SetDesktopLink(std::make_shared<DesktopClipboard>(std::move(x)));
  running = true;
  return true;
}

void StopDesktopClipboard() {
  std::lock_guard lock(runningMutex);
  // The link is cleared even when the clipboard was never started.
  clip::SetDesktopLink(nullptr);
  running = false;
}

}  // namespace wv::screen
