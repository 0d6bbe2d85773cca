// Dialog templates by id, and the ICON and BITMAP resources decoded from their files.
#include "platform/resource/resource_tables.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/base/systime.h"
#include "platform/gdi/dib_format.h"
#include "platform/window/window_system.h"

namespace wv::res {
namespace {

std::mutex tablesMutex;
// Templates by id, then by language (0 for a template without a LANGUAGE).
std::map<UINT, std::map<LANGID, DialogTemplate>>& Dialogs() {
  static auto* m = new std::map<UINT, std::map<LANGID, DialogTemplate>>;
  return *m;
}

template <typename T>
bool ReadAt(const unsigned char* data, std::size_t size, std::size_t offset, T* out) {
  if (offset > size || size - offset < sizeof(T)) return false;
  std::memcpy(out, data + offset, sizeof(T));
  return true;
}

// A DIB (header, colour table, pixels) as stored in .bmp files and .ico entries. With
// `iconMask` the height covers the picture and its AND mask, and the mask makes pixels
// transparent (drawn as the dialog face).
std::shared_ptr<gdi::Raster> DecodeDib(const unsigned char* data, std::size_t size, std::size_t bitsOffset,
                                       bool iconMask) {
  BITMAPINFOHEADER h{};
  if (!ReadAt(data, size, 0, &h) || h.biSize < sizeof(BITMAPINFOHEADER)) return nullptr;
  if (h.biCompression != BI_RGB || h.biPlanes != 1) return nullptr;
  const int bpp = h.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return nullptr;
  const int width = h.biWidth;
  int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  if (iconMask) height /= 2;
  if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return nullptr;
  const std::size_t colors = bpp <= 8 ? (h.biClrUsed ? std::min<std::size_t>(h.biClrUsed, 1u << bpp) : (1u << bpp)) : 0;
  const std::size_t tableOffset = h.biSize;
  if (tableOffset + colors * sizeof(RGBQUAD) > size) return nullptr;
  std::vector<unsigned char> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
  std::memcpy(info.data(), &h, sizeof h);
  auto* bmi = reinterpret_cast<BITMAPINFO*>(info.data());
  bmi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi->bmiHeader.biClrUsed = static_cast<DWORD>(colors);
  std::memcpy(bmi->bmiColors, data + tableOffset, colors * sizeof(RGBQUAD));
  if (bitsOffset == 0) bitsOffset = tableOffset + colors * sizeof(RGBQUAD);
  const int stride = gdi::DibStride(width, bpp);
  if (bitsOffset > size || (size - bitsOffset) / stride < static_cast<std::size_t>(height)) return nullptr;
  auto raster = std::make_shared<gdi::Raster>(width, height);
  const bool topDown = h.biHeight < 0;
  gdi::ReadDibToRaster(data + bitsOffset, bpp, stride, topDown, gdi::DibColorTable(bmi, DIB_RGB_COLORS), *raster);
  if (iconMask) {
    const std::size_t maskOffset = bitsOffset + static_cast<std::size_t>(stride) * height;
    const int maskStride = gdi::DibStride(width, 1);
    const std::uint32_t face = gdi::ToPixel(GetSysColor(COLOR_BTNFACE));
    if (maskOffset <= size && (size - maskOffset) / maskStride >= static_cast<std::size_t>(height)) {
      for (int y = 0; y < height; ++y) {
        const unsigned char* row =
            data + maskOffset + static_cast<std::size_t>(maskStride) * (topDown ? y : height - 1 - y);
        for (int x = 0; x < width; ++x)
          if (row[x / 8] & (0x80 >> (x % 8))) raster->At(x, y) = face;
      }
    }
  }
  return raster;
}

}  // namespace

void RegisterDialog(DialogTemplate dialog) {
  std::lock_guard lock(tablesMutex);
  const UINT id = dialog.id;
  const LANGID language = dialog.language;
  Dialogs()[id][language] = std::move(dialog);
}

const DialogTemplate* FindDialog(UINT id) {
  const LANGID ui = GetUserDefaultUILanguage();
  std::lock_guard lock(tablesMutex);
  auto it = Dialogs().find(id);
  if (it == Dialogs().end() || it->second.empty()) return nullptr;
  // As the resource loader looks: the user interface language, another sub-language of it,
  // the neutral template, English, then whatever there is. Entries are never removed.
  const auto& byLanguage = it->second;
  auto pick = byLanguage.find(ui);
  if (pick == byLanguage.end())
    pick = std::find_if(byLanguage.begin(), byLanguage.end(),
                        [&](const auto& e) { return e.first != 0 && PRIMARYLANGID(e.first) == PRIMARYLANGID(ui); });
  if (pick == byLanguage.end()) pick = byLanguage.find(0);
  if (pick == byLanguage.end())
    pick = std::find_if(byLanguage.begin(), byLanguage.end(),
                        [](const auto& e) { return PRIMARYLANGID(e.first) == LANG_ENGLISH; });
  if (pick == byLanguage.end()) pick = byLanguage.begin();
  return &pick->second;
}

bool RegisterIconFile(UINT id, const unsigned char* data, std::size_t size) {
  // Icon directory: reserved, type 1, count; then 16-byte entries. The largest entry wins.
  WORD reserved = 0, type = 0, count = 0;
  if (!ReadAt(data, size, 0, &reserved) || !ReadAt(data, size, 2, &type) || !ReadAt(data, size, 4, &count))
    return false;
  if (reserved != 0 || type != 1 || count == 0) return false;
  std::shared_ptr<gdi::Raster> best;
  for (WORD i = 0; i < count; ++i) {
    DWORD bytes = 0, offset = 0;
    const std::size_t entry = 6 + 16u * i;
    if (!ReadAt(data, size, entry + 8, &bytes) || !ReadAt(data, size, entry + 12, &offset)) return false;
    if (offset > size || bytes > size - offset) continue;
    auto picture = DecodeDib(data + offset, bytes, 0, true);  // PNG entries are not decoded
    if (picture && (!best || picture->Width() > best->Width())) best = picture;
  }
  if (!best) return false;
  win::RegisterIconResource(id, best);
  return true;
}

bool RegisterBitmapFile(UINT id, const unsigned char* data, std::size_t size) {
  if (size < 14 || data[0] != 'B' || data[1] != 'M') return false;
  DWORD bitsOffset = 0;
  ReadAt(data, size, 10, &bitsOffset);
  if (bitsOffset < 14 || bitsOffset > size) return false;
  auto picture = DecodeDib(data + 14, size - 14, bitsOffset - 14, false);
  if (!picture) return false;
  win::RegisterBitmapResource(id, picture);  // LoadBitmap hands out copies
  return true;
}

}  // namespace wv::res
