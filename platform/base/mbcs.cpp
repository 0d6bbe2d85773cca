/*
 * Converts text between CP932, UTF-8 and UTF-16 through iconv. It also provides string helpers
 * that step through CP932 one whole character at a time, so searches, cuts and case changes never
 * land on the second byte of a double-byte character. Every conversion goes through Convert, which
 * borrows a per-thread iconv descriptor from Descriptor. Convert then either fails on a bad
 * sequence (the Try forms) or puts '?' in its place. UTF-16 passes through iconv as little-endian
 * bytes, repacked by BytesToU16 and U16ToBytes.
 */
#include "platform/base/mbcs.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace wv::mbcs {

namespace {

// The values 0, 1 and 2 form the descriptor slot index from * 3 + to.
enum class Codec { Cp932, Utf8, Utf16 };

const char* IconvName(Codec c) {
  switch (c) {
    case Codec::Cp932: return "CP932";
    case Codec::Utf8: return "UTF-8";
    case Codec::Utf16: return "UTF-16LE";
  }
  return "UTF-8";
}

// One iconv descriptor per direction and thread (they carry state and are not shared). The
// cache is plain data so it stays usable while the thread (or the process) is ending; once its
// closer has run, conversions open a descriptor for the call.
constexpr int kDirections = 9;
// A slot holding -1 is not open yet. A failed iconv_open also leaves -1 there, so the next call
// tries again.
thread_local iconv_t cachedDescriptors[kDirections];
thread_local bool cacheReady = false;
thread_local bool cacheClosed = false;

// Runs at thread exit: it closes each open descriptor and sets cacheClosed, after which Descriptor
// stops using the cache.
struct CacheCloser {
  ~CacheCloser() {
    for (iconv_t& cd : cachedDescriptors) {
      if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
      cd = reinterpret_cast<iconv_t>(-1);
    }
    cacheClosed = true;
  }
};
thread_local CacheCloser cacheCloser;

class Descriptor {
 public:
  Descriptor(Codec from, Codec to) {
    // Cp932 to Utf16 uses slot 2 and Utf16 to Utf8 uses slot 7; the nine slots cover every pair.
    const int index = static_cast<int>(from) * 3 + static_cast<int>(to);
    // Late in teardown, a descriptor is opened just for this object and closed by its destructor.
    if (cacheClosed) {
      cd_ = iconv_open(IconvName(to), IconvName(from));
      owned_ = true;
      return;
    }
    // On the first use in this thread, every slot is marked unopened before any lookup.
    if (!cacheReady) {
      (void)&cacheCloser;  // registers the closer for this thread
      for (iconv_t& cd : cachedDescriptors) cd = reinterpret_cast<iconv_t>(-1);
      cacheReady = true;
    }
    iconv_t& slot = cachedDescriptors[index];
    // iconv_open takes the target encoding first.
    if (slot == reinterpret_cast<iconv_t>(-1)) slot = iconv_open(IconvName(to), IconvName(from));
    cd_ = slot;
  }
  ~Descriptor() {
    if (owned_ && cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_ = reinterpret_cast<iconv_t>(-1);
  bool owned_ = false;
};

// Bytes to skip over an unconvertible input sequence, so one bad character gives one '?'.
std::size_t BadSequenceLength(Codec from, const char* p, std::size_t left) {
  const auto b = static_cast<unsigned char>(*p);
  switch (from) {
    // A lead byte counts as two bytes only when a valid trail byte follows, so a lone lead byte at
    // the end skips just itself.
    case Codec::Cp932: return (IsLeadByte(b) && left >= 2 && IsTrailByte(static_cast<unsigned char>(p[1]))) ? 2 : 1;
    case Codec::Utf8: {
      // For UTF-8, the first byte plus the continuation bytes after it, at most four bytes in all.
      std::size_t n = 1;
      while (n < left && n < 4 && (static_cast<unsigned char>(p[n]) & 0xC0) == 0x80) ++n;
      return n;
    }
    // For UTF-16, one code unit, or the single odd byte left at the end.
    case Codec::Utf16: return left >= 2 ? 2 : left;
  }
  return 1;
}

// Converts `in` into raw bytes of the target encoding. Strict: false on any bad sequence.
// Lenient: a '?' in the target encoding stands for each bad sequence.
bool Convert(Codec from, Codec to, const char* in, std::size_t inBytes, std::string& out, bool lenient) {
  out.clear();
  const Descriptor descriptor(from, to);
  iconv_t cd = descriptor.get();
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  // Resets any shift state that a cached descriptor kept from an earlier call.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* src = const_cast<char*>(in);
  std::size_t srcLeft = inBytes;
  // iconv gets the input a window at a time: a checking build checks all the input it is
  // handed on every call, so handing it all of a long text for each chunk of output would
  // take time in the square of the text's length.
  constexpr std::size_t kWindow = 4096;
  char chunk[kWindow];
  while (true) {
    char* dst = chunk;
    std::size_t dstLeft = sizeof(chunk);
    // For example, 10000 input bytes go as windows of 4096, 4096 and 1808. Each call may use less
    // than its window, and srcLeft drops only by what was used.
    const std::size_t window = std::min(srcLeft, kWindow);
    std::size_t windowLeft = window;
    // With no input left, null input asks iconv only to finish, so an empty text ends after one
    // pass.
    const std::size_t r = iconv(cd, srcLeft ? &src : nullptr, srcLeft ? &windowLeft : nullptr, &dst, &dstLeft);
    srcLeft -= window - windowLeft;
    out.append(chunk, static_cast<std::size_t>(dst - chunk));
    if (r != static_cast<std::size_t>(-1)) {
      if (srcLeft == 0) break;
      continue;
    }
    // E2BIG means the chunk filled up; its bytes are already appended, so conversion goes on into
    // an emptied chunk. In the EINVAL test below, srcLeft > windowLeft means input lies past the
    // window. With 5000 bytes and a lead byte at offset 4095, 905 bytes remain in all and 1 in the
    // window, so the next window starts at that byte.
    if (errno == E2BIG) continue;
    // A character cut by the window's end is converted with the next window.
    if (errno == EINVAL && srcLeft > windowLeft) continue;
    // EILSEQ (no mapping / malformed) or EINVAL (cut short at the end).
    if (!lenient) return false;
    // The replacement '?' is two little-endian bytes in UTF-16 and one byte otherwise.
    if (to == Codec::Utf16) {
      out.append("?\0", 2);
    } else {
      out.push_back('?');
    }
    // src points at the rejected sequence. Skipping it and resetting the state resumes conversion
    // after it, giving one '?' per bad character.
    const std::size_t skip = BadSequenceLength(from, src, srcLeft);
    src += skip;
    srcLeft -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (srcLeft == 0) break;
  }
  // Flush any shift state.
  char* dst = chunk;
  std::size_t dstLeft = sizeof(chunk);
  iconv(cd, nullptr, nullptr, &dst, &dstLeft);
  out.append(chunk, static_cast<std::size_t>(dst - chunk));
  return true;
}

std::u16string BytesToU16(const std::string& bytes) {
  // Pairs bytes little-endian, so 0x41 0x00 gives u'A'. A lone last byte is dropped.
  std::u16string r(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < r.size(); ++i) {
    r[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                 (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  }
  return r;
}

std::string U16ToBytes(std::u16string_view s) {
  std::string r(s.size() * 2, '\0');
  for (std::size_t i = 0; i < s.size(); ++i) {
    r[2 * i] = static_cast<char>(s[i] & 0xFF);
    r[2 * i + 1] = static_cast<char>(s[i] >> 8);
  }
  return r;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

template <class F>
std::string MapSingleBytes(std::string_view s, F f) {
  // Only single-byte characters are mapped, so the second byte of a double-byte character is never
  // changed, even when it equals an ASCII letter's code. The length never changes.
  std::string r(s);
  for (std::size_t i = 0; i < r.size();) {
    const std::size_t n = CharLength(r, i);
    if (n == 1) r[i] = f(r[i]);
    i += n;
  }
  return r;
}

}  // namespace

std::size_t CharLength(std::string_view s, std::size_t pos) {
  // Returns 0 at or past the end. A lead byte that is last, or not followed by a trail byte,
  // counts as one byte, so loops stepping by this value always advance inside the text.
  if (pos >= s.size()) return 0;
  if (IsLeadByte(static_cast<unsigned char>(s[pos])) && pos + 1 < s.size() &&
      IsTrailByte(static_cast<unsigned char>(s[pos + 1]))) {
    return 2;
  }
  return 1;
}

bool IsInsideChar(std::string_view s, std::size_t pos) {
  // Walks whole characters from the start, since one byte alone cannot tell a lead byte from a
  // trail byte. With bytes lead, trail, 'a' and pos 1, the walk jumps from 0 to 2, past pos, so
  // the result is true.
  std::size_t i = 0;
  while (i < pos && i < s.size()) i += CharLength(s, i);
  return i > pos;
}

std::size_t CharCount(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); i += CharLength(s, i)) ++n;
  return n;
}

std::size_t SafeCutLength(std::string_view s, std::size_t maxBytes) {
  // Stops before the first character that would cross maxBytes: "ab" followed by a double-byte
  // character, with maxBytes 3, gives 2.
  if (s.size() <= maxBytes) return s.size();
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t n = CharLength(s, i);
    if (i + n > maxBytes) break;
    i += n;
  }
  return i;
}

std::string CutToBytes(std::string_view s, std::size_t maxBytes) {
  return std::string(s.substr(0, SafeCutLength(s, maxBytes)));
}

std::size_t CopyToField(char* field, std::size_t fieldSize, std::string_view text) {
  if (field == nullptr || fieldSize == 0) return 0;
  // Text that has an embedded terminator ends there, as a C string would.
  const std::size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  // At most fieldSize - 1 bytes are copied and the rest of the field is zeroed, so the field
  // always ends in a terminator.
  const std::size_t n = SafeCutLength(text, fieldSize - 1);
  std::memcpy(field, text.data(), n);
  std::memset(field + n, 0, fieldSize - n);
  return n;
}

std::string CopyFromField(const char* field, std::size_t fieldSize) {
  if (field == nullptr) return {};
  const void* nul = std::memchr(field, 0, fieldSize);
  // With no terminator in the field, all fieldSize bytes are taken.
  const std::size_t n = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - field) : fieldSize;
  return std::string(field, n);
}

std::string ToUpper(std::string_view s) { return MapSingleBytes(s, AsciiUpper); }
std::string ToLower(std::string_view s) { return MapSingleBytes(s, AsciiLower); }

int CompareNoCase(std::string_view a, std::string_view b) {
  // Both sides are lowered byte by byte, then compared as unsigned bytes. A text that is a prefix
  // of the other sorts first.
  const std::string la = ToLower(a);
  const std::string lb = ToLower(b);
  const std::size_t n = std::min(la.size(), lb.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto ca = static_cast<unsigned char>(la[i]);
    const auto cb = static_cast<unsigned char>(lb[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (la.size() == lb.size()) return 0;
  return la.size() < lb.size() ? -1 : 1;
}

bool EqualsNoCase(std::string_view a, std::string_view b) { return a.size() == b.size() && CompareNoCase(a, b) == 0; }

std::size_t FindChar(std::string_view s, char ch, std::size_t from) {
  // The walk starts at 0 even when from is larger, so positions stay on character boundaries. A
  // trail byte equal to ch is never a match.
  for (std::size_t i = 0; i < s.size(); i += CharLength(s, i)) {
    if (i >= from && CharLength(s, i) == 1 && s[i] == ch) return i;
  }
  return std::string_view::npos;
}

std::size_t FindLastChar(std::string_view s, char ch) {
  std::size_t found = std::string_view::npos;
  for (std::size_t i = 0; i < s.size(); i += CharLength(s, i)) {
    if (CharLength(s, i) == 1 && s[i] == ch) found = i;
  }
  return found;
}

std::size_t FindSubstring(std::string_view s, std::string_view what, std::size_t from) {
  // An empty needle is found at from when from lies within the text.
  if (what.empty()) return from <= s.size() ? from : std::string_view::npos;
  for (std::size_t i = 0; i < s.size(); i += CharLength(s, i)) {
    if (i >= from && s.compare(i, what.size(), what) == 0) return i;
  }
  return std::string_view::npos;
}

std::size_t FindLastPathSeparator(std::string_view path) {
  std::size_t found = std::string_view::npos;
  for (std::size_t i = 0; i < path.size(); i += CharLength(path, i)) {
    // Both '\\' and '/' count. A '\\' byte that is the second half of a double-byte character is
    // not taken as a separator.
    if (CharLength(path, i) == 1 && (path[i] == '\\' || path[i] == '/')) found = i;
  }
  return found;
}

PathParts SplitPath(std::string_view path) {
  PathParts parts;
  const std::size_t sep = FindLastPathSeparator(path);
  // The directory keeps its trailing separator, so directory + fileName always gives back the
  // path.
  if (sep != std::string_view::npos) {
    parts.directory = std::string(path.substr(0, sep + 1));
    parts.fileName = std::string(path.substr(sep + 1));
  } else if (path.size() >= 2 && path[1] == ':' && CharLength(path, 0) == 1) {
    parts.directory = std::string(path.substr(0, 2));
    parts.fileName = std::string(path.substr(2));
  } else {
    parts.fileName = std::string(path);
  }
  return parts;
}

std::string FileExtension(std::string_view path) {
  const std::string name = SplitPath(path).fileName;
  const std::size_t dot = FindLastChar(name, '.');
  // The extension keeps its dot and comes only from the file name: "a.b.txt" gives ".txt", and
  // "dir.d\\name" gives empty text.
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string FileTitle(std::string_view path) {
  const std::string name = SplitPath(path).fileName;
  const std::size_t dot = FindLastChar(name, '.');
  // "name.ext" gives "name"; a name without a dot is returned whole.
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// The Try forms return nullopt on any unconvertible input. The forms without Try put '?' in its
// place instead and never fail.
std::optional<std::string> TryCp932ToUtf8(std::string_view cp932) {
  std::string out;
  if (!Convert(Codec::Cp932, Codec::Utf8, cp932.data(), cp932.size(), out, false)) return std::nullopt;
  return out;
}

std::optional<std::string> TryUtf8ToCp932(std::string_view utf8) {
  std::string out;
  if (!Convert(Codec::Utf8, Codec::Cp932, utf8.data(), utf8.size(), out, false)) return std::nullopt;
  return out;
}

std::optional<std::u16string> TryCp932ToUtf16(std::string_view cp932) {
  std::string out;
  if (!Convert(Codec::Cp932, Codec::Utf16, cp932.data(), cp932.size(), out, false)) return std::nullopt;
  return BytesToU16(out);
}

std::optional<std::string> TryUtf16ToCp932(std::u16string_view utf16) {
  const std::string bytes = U16ToBytes(utf16);
  std::string out;
  if (!Convert(Codec::Utf16, Codec::Cp932, bytes.data(), bytes.size(), out, false)) return std::nullopt;
  return out;
}

std::string Cp932ToUtf8(std::string_view cp932) {
  std::string out;
  Convert(Codec::Cp932, Codec::Utf8, cp932.data(), cp932.size(), out, true);
  return out;
}

std::string Utf8ToCp932(std::string_view utf8) {
  std::string out;
  Convert(Codec::Utf8, Codec::Cp932, utf8.data(), utf8.size(), out, true);
  return out;
}

std::u16string Cp932ToUtf16(std::string_view cp932) {
  std::string out;
  Convert(Codec::Cp932, Codec::Utf16, cp932.data(), cp932.size(), out, true);
  return BytesToU16(out);
}

std::string Utf16ToCp932(std::u16string_view utf16) {
  const std::string bytes = U16ToBytes(utf16);
  std::string out;
  Convert(Codec::Utf16, Codec::Cp932, bytes.data(), bytes.size(), out, true);
  return out;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::string out;
  Convert(Codec::Utf8, Codec::Utf16, utf8.data(), utf8.size(), out, true);
  return BytesToU16(out);
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  const std::string bytes = U16ToBytes(utf16);
  std::string out;
  Convert(Codec::Utf16, Codec::Utf8, bytes.data(), bytes.size(), out, true);
  return out;
}

}  // namespace wv::mbcs

namespace {

constexpr DWORD kErrorNoUnicodeTranslation = 1113;

bool IsCp932Page(UINT codePage) {
  // Every ANSI, OEM and thread code page is treated as CP932.
  return codePage == CP_ACP || codePage == CP_OEMCP || codePage == CP_THREAD_ACP || codePage == CP_SHIFT_JIS;
}

}  // namespace

UINT GetACP() { return CP_SHIFT_JIS; }

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcBytes, LPWSTR dst, int dstChars) {
  if (src == nullptr || srcBytes < -1 || dstChars < 0 || (dstChars > 0 && dst == nullptr) ||
      !(IsCp932Page(codePage) || codePage == CP_UTF8)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // -1 means NUL-terminated input. The terminator is counted, so the result includes a 0 unit.
  const std::size_t n = srcBytes == -1 ? std::strlen(src) + 1 : static_cast<std::size_t>(srcBytes);
  const std::string_view in(src, n);
  const bool strict = (flags & MB_ERR_INVALID_CHARS) != 0;
  std::optional<std::u16string> out;
  if (IsCp932Page(codePage)) {
    out = strict ? wv::mbcs::TryCp932ToUtf16(in) : std::optional(wv::mbcs::Cp932ToUtf16(in));
  } else {
    out = wv::mbcs::Utf8ToUtf16(in);
    // Utf8ToUtf16 is lenient, so strict mode converts back and compares: any byte replaced with
    // '?' makes the round trip differ.
    if (strict && wv::mbcs::Utf16ToUtf8(*out) != in) out.reset();
  }
  if (!out) {
    SetLastError(kErrorNoUnicodeTranslation);
    return 0;
  }
  // A zero-size buffer asks for the needed length in UTF-16 units; a buffer that is too small gets
  // nothing written.
  if (dstChars == 0) return static_cast<int>(out->size());
  if (out->size() > static_cast<std::size_t>(dstChars)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(dst, out->data(), out->size() * sizeof(char16_t));
  return static_cast<int>(out->size());
}

// The flags and the default character are not read; each unconvertible character becomes '?'.
int WideCharToMultiByte(UINT codePage, DWORD /*flags*/, LPCWSTR src, int srcChars, LPSTR dst, int dstBytes,
                        LPCSTR /*defaultChar*/, LPBOOL usedDefault) {
  if (src == nullptr || srcChars < -1 || dstBytes < 0 || (dstBytes > 0 && dst == nullptr) ||
      !(IsCp932Page(codePage) || codePage == CP_UTF8)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::size_t n = 0;
  if (srcChars == -1) {
    while (src[n] != 0) ++n;
    ++n;
  } else {
    n = static_cast<std::size_t>(srcChars);
  }
  const std::u16string_view in(src, n);
  std::string out;
  bool lossy = false;
  if (IsCp932Page(codePage)) {
    auto strict = wv::mbcs::TryUtf16ToCp932(in);
    // usedDefault reports whether a '?' replacement was needed; for UTF-8 it stays FALSE.
    lossy = !strict;
    out = strict ? *strict : wv::mbcs::Utf16ToCp932(in);
  } else {
    out = wv::mbcs::Utf16ToUtf8(in);
  }
  if (usedDefault) *usedDefault = lossy ? TRUE : FALSE;
  // As above, 0 asks for the needed byte count, and a buffer that is too small gets nothing
  // written.
  if (dstBytes == 0) return static_cast<int>(out.size());
  if (out.size() > static_cast<std::size_t>(dstBytes)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(dst, out.data(), out.size());
  return static_cast<int>(out.size());
}
