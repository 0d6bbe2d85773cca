/*
 * Formats printf-style text from an array of captured arguments, following the Windows runtime's
 * length-modifier rules. FormatArgs scans the format once and rebuilds each conversion's flags,
 * width and precision into a local spec. It then takes the next argument with its recorded kind
 * and truncates it to the width the modifier names. Finally it hands the spec, with a fixed "ll",
 * double or string conversion, to snprintf through AppendFormatted. A missing argument reads as
 * zero or empty text.
 */
#include "platform/base/format.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/base/mbcs.h"

namespace wv::fmt {

namespace {

// Upper bound for any width or precision that reaches snprintf.
constexpr long long kMaxWidth = 4096;

enum class Length { None, Char, Short, Long, LongLong, Size, Int32, Int64, Wide };

template <class T>
void AppendFormatted(std::string& out, const std::string& spec, T value) {
  // Most conversions fit in 128 bytes. When snprintf reports a longer length n, the text is
  // formatted again into n + 1 bytes; "%4096d" needs 4097.
  char small[128];
  const int n = std::snprintf(small, sizeof(small), spec.c_str(), value);
  if (n < 0) return;
  if (static_cast<std::size_t>(n) < sizeof(small)) {
    out.append(small, static_cast<std::size_t>(n));
    return;
  }
  std::string big(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), spec.c_str(), value);
  out.append(big.data(), static_cast<std::size_t>(n));
}

// Doubles truncate toward zero and pointers give their address. Strings and missing or empty
// arguments give 0.
long long AsSigned(const Arg* a) {
  if (a == nullptr) return 0;
  switch (a->kind) {
    case Arg::Kind::Int: return a->i;
    case Arg::Kind::UInt: return static_cast<long long>(a->u);
    case Arg::Kind::Double: return static_cast<long long>(a->d);
    case Arg::Kind::Pointer: return static_cast<long long>(reinterpret_cast<std::intptr_t>(a->p));
    default: return 0;
  }
}

double AsDouble(const Arg* a) {
  if (a == nullptr) return 0.0;
  switch (a->kind) {
    case Arg::Kind::Int: return static_cast<double>(a->i);
    case Arg::Kind::UInt: return static_cast<double>(a->u);
    case Arg::Kind::Double: return a->d;
    default: return 0.0;
  }
}

// The integer at the width the Windows runtime reads for this length modifier.
long long SignedAtWidth(long long v, Length len) {
  // Truncating to the modifier's width keeps the Windows result: 4294967297 printed with "%d" or
  // "%ld" gives 1, and 300 with "%hhd" gives 44.
  switch (len) {
    case Length::Char: return static_cast<signed char>(v);
    case Length::Short: return static_cast<short>(v);
    case Length::LongLong:
    case Length::Int64: return v;
    case Length::Size: return static_cast<std::intptr_t>(v);
    default:  // none, 'l' and I32: 32 bits on Windows
      return static_cast<std::int32_t>(v);
  }
}

unsigned long long UnsignedAtWidth(long long v, Length len) {
  const auto u = static_cast<unsigned long long>(v);
  // Same truncation, unsigned: -1 with "%hx" reads as 65535, and with "%x" as 4294967295.
  switch (len) {
    case Length::Char: return static_cast<unsigned char>(u);
    case Length::Short: return static_cast<unsigned short>(u);
    case Length::LongLong:
    case Length::Int64: return u;
    case Length::Size: return static_cast<std::uintptr_t>(u);
    default: return static_cast<std::uint32_t>(u);
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string FormatArgs(std::string_view f, const Arg* args, std::size_t count) {
  std::string out;
  std::size_t next = 0;
  // Hands out arguments in order. Once they run out, each further request yields nullptr, which
  // AsSigned and AsDouble read as 0.
  auto take = [&]() -> const Arg* { return next < count ? &args[next++] : nullptr; };
  const std::size_t n = f.size();
  std::size_t i = 0;
  while (i < n) {
    // '%' (0x25) is never a CP932 trail byte, so a byte scan is safe here.
    const char c = f[i];
    if (c != '%') {
      out.push_back(c);
      ++i;
      continue;
    }
    // start marks the '%', so an unfinished or unknown conversion can be copied out as written.
    const std::size_t start = i++;
    if (i < n && f[i] == '%') {
      out.push_back('%');
      ++i;
      continue;
    }
    // The f[i] != '\0' test is needed because strchr would otherwise match the terminator of its
    // own string.
    std::string spec = "%";
    while (i < n && f[i] != '\0' && std::strchr("-+ #0", f[i]) != nullptr) spec.push_back(f[i++]);
    // Widths and precisions are capped so that a stray format cannot ask for gigabytes.
    if (i < n && f[i] == '*') {
      // A negative '*' width keeps its sign, which snprintf reads as left alignment, and is
      // clamped at -4096.
      const long long w = AsSigned(take());
      spec += std::to_string(w < -kMaxWidth ? -kMaxWidth : (w > kMaxWidth ? kMaxWidth : w));
      ++i;
    } else {
      long long w = 0;
      bool any = false;
      while (i < n && IsDigit(f[i])) {
        // Digits stop accumulating once past the cap, so the value cannot overflow. "%99999d"
        // reads 9, 99, 999 and 9999, then stays, and is written as 4096.
        if (w <= kMaxWidth) w = w * 10 + (f[i] - '0');
        any = true;
        ++i;
      }
      if (any) spec += std::to_string(w > kMaxWidth ? kMaxWidth : w);
    }
    if (i < n && f[i] == '.') {
      spec.push_back('.');
      ++i;
      if (i < n && f[i] == '*') {
        const long long p = AsSigned(take());
        spec += std::to_string(p < 0 ? 0 : (p > kMaxWidth ? kMaxWidth : p));
        ++i;
      } else {
        long long p = 0;
        while (i < n && IsDigit(f[i])) {
          if (p <= kMaxWidth) p = p * 10 + (f[i] - '0');
          ++i;
        }
        // A '.' with no digits gives precision 0; a negative '*' precision above also becomes 0.
        spec += std::to_string(p > kMaxWidth ? kMaxWidth : p);
      }
    }
    Length len = Length::None;
    // Two- and three-letter modifiers are tried before their one-letter prefixes, so "I64" is not
    // read as 'I' and "hh" is not read as 'h'.
    if (f.substr(i, 3) == "I64") {
      len = Length::Int64;
      i += 3;
    } else if (f.substr(i, 3) == "I32") {
      len = Length::Int32;
      i += 3;
    } else if (f.substr(i, 2) == "hh") {
      len = Length::Char;
      i += 2;
    } else if (f.substr(i, 2) == "ll") {
      len = Length::LongLong;
      i += 2;
    } else if (i < n) {
      switch (f[i]) {
        case 'h':
          len = Length::Short;
          ++i;
          break;
        case 'l':
          len = Length::Long;
          ++i;
          break;
        case 'w':
          len = Length::Wide;
          ++i;
          break;
        case 'L':
        case 'q':
        case 'j':
          len = Length::LongLong;
          ++i;
          break;
        case 'z':
        case 't':
        case 'I':
          len = Length::Size;
          ++i;
          break;
        default: break;
      }
    }
    // The format ended inside a conversion: everything from the '%' is copied as is, and scanning
    // stops.
    if (i >= n) {
      out.append(f.substr(start));
      break;
    }
    const char conv = f[i++];
    switch (conv) {
      case 'd':
      // Every integer reaches snprintf as long long after truncation, so the host's own sizes of
      // int and long never matter.
      case 'i': AppendFormatted(out, spec + "lld", SignedAtWidth(AsSigned(take()), len)); break;
      case 'u':
      case 'o':
      case 'x':
      case 'X': AppendFormatted(out, spec + "ll" + conv, UnsignedAtWidth(AsSigned(take()), len)); break;
      case 'f':
      case 'F':
      case 'e':
      case 'E':
      case 'g':
      case 'G':
      case 'a':
      // Modifiers such as 'L' are dropped; every floating value is passed as double.
      case 'A': AppendFormatted(out, spec + conv, AsDouble(take())); break;
      case 'c':
      case 'C': {
        const long long v = AsSigned(take());
        // The wide form converts one UTF-16 unit to CP932 and prints it as a string, so a
        // double-byte character gives two bytes. The narrow form prints the low byte.
        if (conv == 'C' || len == Length::Long || len == Length::Wide) {
          const char16_t w[2] = {static_cast<char16_t>(v), 0};
          AppendFormatted(out, spec + "s", mbcs::Utf16ToCp932(std::u16string_view(w, 1)).c_str());
        } else {
          AppendFormatted(out, spec + "c", static_cast<int>(static_cast<unsigned char>(v)));
        }
        break;
      }
      case 's':
      case 'S': {
        // A missing argument, a number or a non-null pointer formats as empty text, which the
        // width still pads.
        const Arg* a = take();
        std::string text;
        if (a != nullptr && a->kind == Arg::Kind::String) {
          text = a->s ? std::string(a->s) : std::string("(null)");
        } else if (a != nullptr && a->kind == Arg::Kind::WideString) {
          text = a->w ? mbcs::Utf16ToCp932(a->w) : std::string("(null)");
        } else if (a != nullptr && a->kind == Arg::Kind::Pointer && a->p == nullptr) {
          text = "(null)";
        }
        // The argument's own type decides narrow or wide; "%S"/"%ls" only told the runtime.
        AppendFormatted(out, spec + "s", text.c_str());
        break;
      }
      case 'p': {
        const Arg* a = take();
        // A non-pointer argument prints its integer value. The format's flags and width are not
        // used; on a 64-bit build 0x1234 prints as 0000000000001234.
        const auto v = static_cast<unsigned long long>(a && a->kind == Arg::Kind::Pointer
                                                           ? reinterpret_cast<std::uintptr_t>(a->p)
                                                           : static_cast<std::uintptr_t>(AsSigned(a)));
        // Windows prints pointers as fixed-width upper-case hexadecimal without "0x".
        AppendFormatted(out, "%0" + std::to_string(sizeof(void*) * 2) + "llX", v);
        break;
      }
      // The argument is still consumed, so later conversions keep their positions.
      case 'n':
        take();  // writing through an argument is never done
        break;
      // An unknown conversion letter is copied with its flags and width as written.
      default: out.append(f.substr(start, i - start)); break;
    }
  }
  return out;
}

}  // namespace wv::fmt
