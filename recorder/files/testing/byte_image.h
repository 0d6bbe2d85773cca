// A file image built byte by byte at the offsets of the published layouts, so the fixtures do
// not depend on the structs the program writes them with.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

class ByteImage {
 public:
  explicit ByteImage(std::size_t size = 0) : bytes(size, 0) {}
  ByteImage& I32(std::size_t offset, std::int32_t v) { return Raw(offset, &v, 4); }
  ByteImage& U32(std::size_t offset, std::uint32_t v) { return Raw(offset, &v, 4); }
  ByteImage& I16(std::size_t offset, std::int16_t v) { return Raw(offset, &v, 2); }
  ByteImage& F64(std::size_t offset, double v) { return Raw(offset, &v, 8); }
  ByteImage& Text(std::size_t offset, std::string_view text) { return Raw(offset, text.data(), text.size()); }
  ByteImage& Raw(std::size_t offset, const void* data, std::size_t n) {
    if (bytes.size() < offset + n) bytes.resize(offset + n, 0);
    std::memcpy(bytes.data() + offset, data, n);  // the machine is little-endian like the files
    return *this;
  }
  std::string Str() const { return std::string(bytes.begin(), bytes.end()); }
  std::vector<unsigned char> bytes;
};

// Where two byte strings first differ (their sizes included); -1 when they are equal. Keeps the
// failure output of large images short.
inline long FirstDifference(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return static_cast<long>(i);
  return a.size() == b.size() ? -1 : static_cast<long>(n);
}
