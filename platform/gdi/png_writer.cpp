/*
 * Converts between rasters of 0x00RRGGBB pixels and PNG data through libpng. Encoding uses the
 * low-level write API with a callback that appends into a byte vector, and WritePng saves those
 * bytes to a file. Both readers use the simplified image API, asking for blue-first bytes and
 * repacking each pixel. DecodePng bounds the picture's size before allocating and lays
 * transparency on white, while ReadPng drops alpha.
 */
#include "platform/gdi/png_writer.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace wv::gdi {
namespace {

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

}  // namespace

std::vector<std::uint8_t> EncodePng(const Raster& raster) {
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return out;
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here, so the partial output is dropped and an empty
  // vector returned, which WritePng treats as failure.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return {};
  }
  png_set_write_fn(png, &out, AppendBytes, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(raster.Width()), static_cast<png_uint_32>(raster.Height()), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 3);
  png_write_info(png, info);
  // One packed RGB row, reused for every row of the raster.
  std::vector<png_byte> row(static_cast<std::size_t>(raster.Width()) * 3);
  for (int y = 0; y < raster.Height(); ++y) {
    const std::uint32_t* src = raster.Row(y);
    for (int x = 0; x < raster.Width(); ++x) {
      // Pixel 0x00123456 becomes the bytes 0x12, 0x34, 0x56; the unused top byte is dropped.
      row[3 * x] = static_cast<png_byte>(src[x] >> 16);
      row[3 * x + 1] = static_cast<png_byte>(src[x] >> 8);
      row[3 * x + 2] = static_cast<png_byte>(src[x]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

bool WritePng(const Raster& raster, const std::string& path) {
  const std::vector<std::uint8_t> bytes = EncodePng(raster);
  if (bytes.empty()) return false;
  // The file is closed by fclose on every return path.
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!f) return false;
  return std::fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size();
}

std::shared_ptr<Raster> ReadPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return nullptr;
  // Bytes come out as B, G, R, A; the alpha byte is not used below.
  image.format = PNG_FORMAT_BGRA;
  std::vector<std::uint8_t> buffer(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) {
    png_image_free(&image);
    return nullptr;
  }
  auto r = std::make_shared<Raster>(static_cast<int>(image.width), static_cast<int>(image.height), 0);
  for (int y = 0; y < r->Height(); ++y)
    for (int x = 0; x < r->Width(); ++x) {
      const std::uint8_t* p = buffer.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
      // The bytes 0x56, 0x34, 0x12, 0xFF give the pixel 0x00123456.
      r->At(x, y) = (static_cast<std::uint32_t>(p[2]) << 16) | (p[1] << 8) | p[0];
    }
  return r;
}

std::shared_ptr<Raster> DecodePng(const std::uint8_t* bytes, std::size_t size) {
  constexpr png_uint_32 kLargestSide = 32767;        // as for any bitmap
  constexpr std::uint64_t kMostPixels = 1ull << 26;  // eight screens of 3840 x 2160, and more
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!bytes || !png_image_begin_read_from_memory(&image, bytes, size)) return nullptr;
  // Checked before any memory is allocated: 8192 x 8192 is exactly 2^26 pixels and passes, 8193 x
  // 8192 does not, and 32767 x 2048 passes both limits.
  if (image.width == 0 || image.height == 0 || image.width > kLargestSide || image.height > kLargestSide ||
      std::uint64_t{image.width} * image.height > kMostPixels) {
    png_image_free(&image);
    return nullptr;
  }
  // Asking for BGR without alpha while passing a background makes libpng composite any
  // transparency onto that background.
  image.format = PNG_FORMAT_BGR;
  const png_color white{255, 255, 255};
  // Not zeroed: a short or broken file fails before its size in memory is ever touched.
  std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[PNG_IMAGE_SIZE(image)]);
  if (!png_image_finish_read(&image, &white, buffer.get(), 0, nullptr)) {
    png_image_free(&image);
    return nullptr;
  }
  auto r = std::make_shared<Raster>(static_cast<int>(image.width), static_cast<int>(image.height), 0);
  for (int y = 0; y < r->Height(); ++y) {
    // Row stride 0 in finish_read means packed rows of width * 3 bytes.
    const std::uint8_t* p = buffer.get() + static_cast<std::size_t>(y) * image.width * 3;
    std::uint32_t* out = r->Row(y);
    // p[2] is red and p[0] is blue, so the bytes are repacked into 0x00RRGGBB.
    for (int x = 0; x < r->Width(); ++x, p += 3) out[x] = (static_cast<std::uint32_t>(p[2]) << 16) | (p[1] << 8) | p[0];
  }
  return r;
}

}  // namespace wv::gdi
