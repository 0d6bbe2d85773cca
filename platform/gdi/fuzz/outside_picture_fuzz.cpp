// Pictures other programs put on the desktop's clipboard, as the program reads them: PNG, a
// bitmap file, a packed DIB. No reader reads past the bytes; a picture one accepts has a size a
// bitmap may have, and goes through the program's own packed DIB and back unchanged.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/gdi/dib_format.h"
#include "platform/gdi/png_writer.h"

namespace gdi = wv::gdi;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using Reader = std::shared_ptr<gdi::Raster> (*)(const std::uint8_t*, std::size_t);
  for (Reader read : {Reader{&gdi::DecodePng}, Reader{&gdi::RasterOfBmpFile}, Reader{&gdi::RasterOfPackedDib}}) {
    const std::shared_ptr<gdi::Raster> picture = read(data, size);
    if (!picture) continue;
    const int w = picture->Width(), h = picture->Height();
    if (w <= 0 || h <= 0 || w > 32767 || h > 32767) std::abort();
    if (static_cast<long long>(w) * h > (1 << 20)) continue;  // large ones: the reading was the check
    const std::vector<std::uint8_t> dib = gdi::PackedDib(*picture);
    const std::shared_ptr<gdi::Raster> back = gdi::RasterOfPackedDib(dib.data(), dib.size());
    if (!back || back->Width() != w || back->Height() != h) std::abort();
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (back->At(x, y) != (picture->At(x, y) & 0xFFFFFF)) std::abort();
  }
  return 0;
}
