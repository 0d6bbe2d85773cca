// Shift-JIS text as files and the settings store hand it over: no routine reads past the end,
// cuts split no character, and the strict conversions round-trip what they accept.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/mbcs.h"

namespace mbcs = wv::mbcs;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks a length for the cuts and a character to search for.
  const std::size_t limit = data[0];
  const char probe = static_cast<char>(data[0]);
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string_view s(text);

  std::size_t walked = 0;
  for (std::size_t i = 0; i < s.size(); i += mbcs::CharLength(s, i)) ++walked;
  if (walked != mbcs::CharCount(s)) std::abort();

  const std::size_t cut = mbcs::SafeCutLength(s, limit);
  if (cut > limit || cut > s.size() || (cut < s.size() && mbcs::IsInsideChar(s, cut))) std::abort();
  if (mbcs::CutToBytes(s, limit).size() != cut) std::abort();

  std::vector<char> field(limit % 64 + 1, 'x');
  const std::size_t copied = mbcs::CopyToField(field.data(), field.size(), s);
  if (copied >= field.size() || field[copied] != '\0') std::abort();
  if (mbcs::CopyFromField(field.data(), field.size()).size() > copied) std::abort();
  // A field read from a file may have no terminator at all.
  const std::string unterminated = mbcs::CopyFromField(text.data(), text.size());
  if (unterminated.size() > text.size()) std::abort();

  if (mbcs::ToUpper(s).size() != s.size() || mbcs::ToLower(s).size() != s.size()) std::abort();
  if (!mbcs::EqualsNoCase(mbcs::ToUpper(s), mbcs::ToLower(s))) std::abort();
  const std::size_t found = mbcs::FindChar(s, probe);
  if (found != std::string_view::npos && (found >= s.size() || mbcs::IsInsideChar(s, found))) std::abort();
  const std::size_t last = mbcs::FindLastChar(s, probe);
  if (last != std::string_view::npos && mbcs::IsInsideChar(s, last)) std::abort();
  mbcs::FindSubstring(s, s.substr(s.size() / 2));

  const mbcs::PathParts parts = mbcs::SplitPath(s);
  if (parts.directory + parts.fileName != text) std::abort();
  mbcs::FileExtension(s);
  mbcs::FileTitle(s);

  if (auto utf8 = mbcs::TryCp932ToUtf8(s)) {
    auto back = mbcs::TryUtf8ToCp932(*utf8);
    if (!back || mbcs::CharCount(*back) != mbcs::CharCount(s)) std::abort();
  }
  if (auto utf16 = mbcs::TryCp932ToUtf16(s)) mbcs::TryUtf16ToCp932(*utf16);
  mbcs::Cp932ToUtf8(s);
  mbcs::Utf8ToCp932(s);  // the same bytes read as UTF-8
  mbcs::Utf16ToUtf8(mbcs::Utf8ToUtf16(s));
  return 0;
}
