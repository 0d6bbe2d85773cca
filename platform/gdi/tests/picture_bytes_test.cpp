// Pictures as bytes other programs exchange: packed DIBs, bitmap files and PNG, written from a
// raster and read back, and read from the forms other programs write.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/dib_format.h"
#include "platform/gdi/png_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using wv::gdi::Raster;

// A picture whose every pixel differs, of an odd width so 24-bit rows need padding.
std::unique_ptr<Raster> Pattern(int w = 5, int h = 3) {
  // The third argument is passed as 0, and every pixel is then written by the loop below.
  auto r = std::make_unique<Raster>(w, h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) r->At(x, y) = static_cast<std::uint32_t>((x * 40) << 16 | (y * 70) << 8 | (x + y * w));
  return r;
}

// Reads the raster row by row, top row first, so two vectors compare equal only if every pixel
// matches in place.
std::vector<std::uint32_t> Pixels(const Raster& r) {
  std::vector<std::uint32_t> v;
  for (int y = 0; y < r.Height(); ++y)
    for (int x = 0; x < r.Width(); ++x) v.push_back(r.At(x, y));
  return v;
}

void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  // Writes v little-endian, least significant byte first, as DIB and bitmap file headers store
  // their fields; at+4 must lie within b.
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A packed DIB built byte by byte, as another program would write it.
struct DibBuilder {
  Bytes bytes;
  explicit DibBuilder(std::uint32_t headerSize, int w, int h, int bpp, std::uint32_t compression = BI_RGB,
                      std::uint32_t colorsUsed = 0)
      : bytes(std::max<std::uint32_t>(headerSize, 40), 0) {
    Put32(bytes, 0, headerSize);
    Put32(bytes, 4, static_cast<std::uint32_t>(w));
    // A negative height, cast, keeps its two's-complement bits, which marks the rows as stored
    // top-down.
    Put32(bytes, 8, static_cast<std::uint32_t>(h));
    bytes[12] = 1;
    // Only the low byte of the 16-bit bit count is set; the high byte stays zero.
    bytes[14] = static_cast<std::uint8_t>(bpp);
    Put32(bytes, 16, compression);
    Put32(bytes, 32, colorsUsed);
  }
  // Appends each value as four little-endian bytes after whatever is already there, whether that
  // is a colour table, masks or 32-bit pixels.
  DibBuilder& Dwords(std::initializer_list<std::uint32_t> values) {
    for (std::uint32_t v : values) {
      bytes.resize(bytes.size() + 4);
      Put32(bytes, bytes.size() - 4, v);
    }
    return *this;
  }
  DibBuilder& Row(std::initializer_list<std::uint8_t> row) {  // padded to four bytes
    bytes.insert(bytes.end(), row);
    // Pads to a multiple of four: a 3-byte row gains (4-3)%4 = 1 zero byte, and a 4-byte row gains
    // (4-0)%4 = 0.
    bytes.resize(bytes.size() + (4 - row.size() % 4) % 4, 0);
    return *this;
  }
};

TEST(PictureBytes, PackedDibAndBitmapFileCarryThePictureBack) {
  const auto picture = Pattern();
  const Bytes dib = wv::gdi::PackedDib(*picture);
  // 24 bits, bottom-up, rows padded to four bytes: 5 pixels take 15 bytes and one of padding.
  ASSERT_EQ(dib.size(), 40u + 16 * 3);
  BITMAPINFOHEADER h;
  // Copies out the header rather than casting the pointer, so the read does not depend on the
  // buffer's alignment.
  std::memcpy(&h, dib.data(), sizeof h);
  EXPECT_EQ(h.biBitCount, 24);
  EXPECT_EQ(h.biHeight, 3);
  EXPECT_EQ(h.biSizeImage, 48u);
  // Because the stored rows run bottom-up, the first bytes after the header belong to (0,2), not
  // (0,0).
  const std::uint32_t bottomLeft = picture->At(0, 2);
  EXPECT_EQ(dib[40], bottomLeft & 0xFF);  // the first row stored is the bottom row, blue first
  EXPECT_EQ(dib[42], (bottomLeft >> 16) & 0xFF);
  auto back = wv::gdi::RasterOfPackedDib(dib.data(), dib.size());
  ASSERT_TRUE(back);
  EXPECT_EQ(Pixels(*back), Pixels(*picture));

  const Bytes file = wv::gdi::BmpFile(*picture);
  // A bitmap file is the 14-byte file header followed by the same packed DIB.
  ASSERT_EQ(file.size(), 14 + dib.size());
  EXPECT_EQ(std::string(file.begin(), file.begin() + 2), "BM");
  // The file size sits little-endian from byte 2; its low two bytes hold the whole 102 here.
  EXPECT_EQ(file[2] | file[3] << 8, static_cast<int>(file.size()));
  // The pixels start at 54 = 14 + 40, since a 24-bit picture has no colour table.
  EXPECT_EQ(file[10], 54);
  back = wv::gdi::RasterOfBmpFile(file.data(), file.size());
  ASSERT_TRUE(back);
  EXPECT_EQ(Pixels(*back), Pixels(*picture));
}

TEST(PictureBytes, DibsOfEveryKindOtherProgramsWriteAreRead) {
  struct Case {
    const char* what;
    Bytes bytes;
    std::vector<std::uint32_t> pixels;  // 2 x 2, top row first
  };
  // Rows are given bottom row first unless the height is negative. In the 1-bit case, the bottom
  // byte 0x40 has bits 0,1, giving table entries 0x0000FF then 0x00FF00, and the top byte 0x80
  // gives them the other way round.
  const Case cases[] = {
      {"1 bit, two colours",
       DibBuilder(40, 2, 2, 1).Dwords({0x000000FF, 0x0000FF00}).Row({0x40}).Row({0x80}).bytes,
       {0x00FF00, 0x0000FF, 0x0000FF, 0x00FF00}},
      {"8 bits, a table of three",
       DibBuilder(40, 2, 2, 8, BI_RGB, 3).Dwords({0x111111, 0x222222, 0x333333}).Row({2, 1}).Row({0, 2}).bytes,
       {0x111111, 0x333333, 0x333333, 0x222222}},
      {"16 bits, five per colour",
       DibBuilder(40, 2, 2, 16).Row({0x00, 0x7C, 0x1F, 0x00}).Row({0xE0, 0x03, 0xFF, 0x7F}).bytes,
       {0x00FF00, 0xFFFFFF, 0xFF0000, 0x0000FF}},
      {"16 bits, masks of 5, 6 and 5",
       DibBuilder(40, 2, 2, 16, BI_BITFIELDS)
           .Dwords({0xF800, 0x07E0, 0x001F})
           .Row({0x00, 0xF8, 0xE0, 0x07})
           .Row({0x1F, 0x00, 0, 0})
           .bytes,
       {0x0000FF, 0x000000, 0xFF0000, 0x00FF00}},
      {"24 bits, top-down",
       DibBuilder(40, 2, -2, 24).Row({1, 2, 3, 4, 5, 6}).Row({7, 8, 9, 10, 11, 12}).bytes,
       {0x030201, 0x060504, 0x090807, 0x0C0B0A}},
      {"32 bits, a 124-byte header with its masks, alpha first",
       [] {
         DibBuilder d(124, 2, 2, 32, BI_BITFIELDS);
         Put32(d.bytes, 40, 0x0000FF00);  // red
         Put32(d.bytes, 44, 0x00FF0000);  // green
         Put32(d.bytes, 48, 0xFF000000);  // blue
         Put32(d.bytes, 52, 0x000000FF);  // alpha
         // With these masks, 0x112233FF gives red 0x33, green 0x22 and blue 0x11, so 0x332211. It
         // is stored first but belongs to the bottom row, so it is third in the expected pixels.
         return d.Dwords({0x112233FF, 0x445566FF}).Dwords({0x778899FF, 0xAABBCCFF}).bytes;
       }(),
       {0x998877, 0xCCBBAA, 0x332211, 0x665544}},
  };
  for (const Case& c : cases) {
    auto r = wv::gdi::RasterOfPackedDib(c.bytes.data(), c.bytes.size());
    ASSERT_TRUE(r) << c.what;
    EXPECT_EQ(Pixels(*r), c.pixels) << c.what;
  }
  // A bitmap file may leave room between its headers and its pixels.
  const Bytes dib = DibBuilder(40, 1, 1, 24).Row({1, 2, 3}).bytes;
  Bytes file(14, 0);
  file[0] = 'B';
  file[1] = 'M';
  // The pixel offset is 62, which leaves eight bytes between the 40-byte header and the pixels;
  // the reader must skip the 0xEE filler.
  Put32(file, 10, 14 + 40 + 8);
  file.insert(file.end(), dib.begin(), dib.begin() + 40);
  file.insert(file.end(), {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE});
  file.insert(file.end(), dib.begin() + 40, dib.end());
  auto r = wv::gdi::RasterOfBmpFile(file.data(), file.size());
  ASSERT_TRUE(r);
  EXPECT_EQ(Pixels(*r), std::vector<std::uint32_t>{0x030201});
}

TEST(PictureBytes, BrokenOrShortPicturesAreRefused) {
  // A 2 by 2, 24-bit picture: each 6-byte row is padded to 8, giving 56 bytes, and it must be
  // accepted before its variants are refused.
  const Bytes good = DibBuilder(40, 2, 2, 24).Row({1, 2, 3, 4, 5, 6}).Row({7, 8, 9, 10, 11, 12}).bytes;
  ASSERT_TRUE(wv::gdi::RasterOfPackedDib(good.data(), good.size()));
  struct Case {
    const char* what;
    Bytes bytes;
  };
  // In the last-but-one case, 0x40000000 entries of four bytes come to 2^32 bytes, which is zero
  // in 32-bit arithmetic, so the buffer sizes used here cannot hold such a table.
  const Case cases[] = {
      {"pixels cut short", Bytes(good.begin(), good.end() - 1)},
      {"a header shorter than 40 bytes", DibBuilder(12, 2, 2, 24).Row({1, 2, 3, 4, 5, 6}).bytes},
      {"a header longer than the bytes",
       [] {
         DibBuilder d(40, 2, 2, 24);
         // The header size field is overwritten after construction, so it claims 200 bytes while
         // only 40 are there before the pixels.
         Put32(d.bytes, 0, 200);
         return d.Row({1, 2, 3, 4, 5, 6}).Row({7, 8, 9, 10, 11, 12}).bytes;
       }()},
      {"no width", DibBuilder(40, 0, 2, 24).Row({1}).Row({1}).bytes},
      {"no height", DibBuilder(40, 2, 0, 24).Row({1}).bytes},
      {"wider than any bitmap", DibBuilder(40, 40000, 1, 1).bytes},
      {"7 bits per pixel", DibBuilder(40, 2, 2, 7).Row({1, 2}).Row({1, 2}).bytes},
      {"run-length compressed", DibBuilder(40, 2, 2, 8, BI_RLE8).Row({0, 0}).Row({0, 0}).bytes},
      {"masks for 24 bits",
       DibBuilder(40, 1, 1, 24, BI_BITFIELDS).Dwords({0xFF0000, 0xFF00, 0xFF}).Row({1, 2, 3}).bytes},
      {"more colours than bytes", DibBuilder(40, 1, 1, 8, BI_RGB, 0x40000000).Row({0}).bytes},
      {"nothing", Bytes{}},
  };
  for (const Case& c : cases) EXPECT_EQ(wv::gdi::RasterOfPackedDib(c.bytes.data(), c.bytes.size()), nullptr) << c.what;

  Bytes file(14, 0);
  file[0] = 'B';
  file[1] = 'M';
  file.insert(file.end(), good.begin(), good.end());
  // Offset 0 points into the file header, 53 points one byte before the end of the headers at 54,
  // and the last offset lies past the end of the file.
  for (std::uint32_t offset : {0u, 53u, static_cast<std::uint32_t>(file.size()) + 1}) {
    Put32(file, 10, offset);
    EXPECT_EQ(wv::gdi::RasterOfBmpFile(file.data(), file.size()), nullptr) << offset;
  }
  // An offset of exactly 54 reads again, which shows the refusals above came from the offset
  // alone.
  Put32(file, 10, 54);
  ASSERT_TRUE(wv::gdi::RasterOfBmpFile(file.data(), file.size()));
  file[1] = 'X';
  EXPECT_EQ(wv::gdi::RasterOfBmpFile(file.data(), file.size()), nullptr);
}

// PNG bytes as another program writes them.
Bytes WritePng(int w, int h, png_uint_32 format, const Bytes& pixels) {
  // The simplified libpng write API needs a zeroed image with only the version, size and format
  // set.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = format;
  png_alloc_size_t size = 0;
  // This macro takes the image by name and writes the needed byte count into size; a row stride of
  // 0 lets libpng work out the stride from the width and format.
  if (!png_image_write_get_memory_size(image, size, 0, pixels.data(), 0, nullptr)) return {};
  Bytes out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr)) return {};
  // The second call stores the bytes it actually wrote back in size.
  out.resize(size);
  return out;
}

TEST(PictureBytes, PngFromOtherProgramsIsReadWithTransparencyOnWhite) {
  const auto picture = Pattern();
  const Bytes ours = wv::gdi::EncodePng(*picture);
  auto back = wv::gdi::DecodePng(ours.data(), ours.size());
  ASSERT_TRUE(back);
  EXPECT_EQ(Pixels(*back), Pixels(*picture));

  // Red and green pixels, opaque, transparent and half covered; and a grey picture.
  const Bytes rgba = WritePng(3, 1, PNG_FORMAT_RGBA, {255, 0, 0, 255, 0, 255, 0, 0, 0, 0, 0, 128});
  ASSERT_FALSE(rgba.empty());
  back = wv::gdi::DecodePng(rgba.data(), rgba.size());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->At(0, 0), 0xFF0000u);
  // A fully transparent pixel shows only the white it is placed on, whatever its colour.
  EXPECT_EQ(back->At(1, 0), 0xFFFFFFu);
  const std::uint32_t half = back->At(2, 0);
  EXPECT_EQ(half & 0xFF, (half >> 8) & 0xFF);  // a grey between black and white
  // Half-covered black over white falls somewhere in the middle; the wide bounds leave room for
  // rounding and gamma handling.
  EXPECT_GT(half & 0xFF, 0x40u);
  EXPECT_LT(half & 0xFF, 0xD0u);
  const Bytes grey = WritePng(2, 1, PNG_FORMAT_GRAY, {0x20, 0xE0});
  back = wv::gdi::DecodePng(grey.data(), grey.size());
  ASSERT_TRUE(back);
  EXPECT_EQ(Pixels(*back), (std::vector<std::uint32_t>{0x202020, 0xE0E0E0}));

  // Wider than any bitmap; cut short; no PNG at all.
  const Bytes wide = WritePng(40000, 1, PNG_FORMAT_GRAY, Bytes(40000, 0));
  ASSERT_FALSE(wide.empty());
  EXPECT_EQ(wv::gdi::DecodePng(wide.data(), wide.size()), nullptr);
  EXPECT_EQ(wv::gdi::DecodePng(ours.data(), ours.size() / 2), nullptr);
  const Bytes dib = wv::gdi::PackedDib(*picture);
  // The DIB bytes do not begin with a PNG signature.
  EXPECT_EQ(wv::gdi::DecodePng(dib.data(), dib.size()), nullptr);
}

}  // namespace
