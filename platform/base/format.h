// Type-safe printf-style formatting with the Windows conversion rules.
//
// The system's format strings were written for the Windows C runtime: "%ld" is a 32-bit
// value there, "%I64d" a 64-bit one, "%S" a wide string. Passing such arguments through a
// Linux vsnprintf would read the wrong width. Here every argument is captured with its type
// and each conversion reads it at the width the Windows runtime would use; a missing or
// mismatched argument formats as empty text instead of reading stray memory. "%n" is ignored.
#pragma once

#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace wv::fmt {

struct Arg {
  enum class Kind { None, Int, UInt, Double, String, WideString, Pointer };
  Kind kind = Kind::None;
  union {
    long long i;
    unsigned long long u;
    double d;
    const char* s;
    const char16_t* w;
    const void* p;
  };
  Arg() : i(0) {}
};

inline Arg MakeArg(const char* s) {
  Arg a;
  a.kind = Arg::Kind::String;
  a.s = s;
  return a;
}
inline Arg MakeArg(const char16_t* w) {
  Arg a;
  a.kind = Arg::Kind::WideString;
  a.w = w;
  return a;
}
inline Arg MakeArg(const std::string& s) { return MakeArg(s.c_str()); }
inline Arg MakeArg(const std::u16string& w) { return MakeArg(w.c_str()); }
inline Arg MakeArg(std::nullptr_t) {
  Arg a;
  a.kind = Arg::Kind::Pointer;
  a.p = nullptr;
  return a;
}
template <class T>
requires(std::is_arithmetic_v<T> || std::is_enum_v<T>) Arg MakeArg(T v) {
  Arg a;
  if constexpr (std::is_floating_point_v<T>) {
    a.kind = Arg::Kind::Double;
    a.d = static_cast<double>(v);
  } else if constexpr (std::is_enum_v<T>) {
    a.kind = Arg::Kind::Int;
    a.i = static_cast<long long>(v);
  } else if constexpr (std::is_signed_v<T>) {
    a.kind = Arg::Kind::Int;
    a.i = static_cast<long long>(v);
  } else {
    a.kind = Arg::Kind::UInt;
    a.u = static_cast<unsigned long long>(v);
  }
  return a;
}
template <class T>
Arg MakeArg(T* p) {
  if constexpr (std::is_same_v<std::remove_cv_t<T>, char>) {
    return MakeArg(static_cast<const char*>(p));
  } else if constexpr (std::is_same_v<std::remove_cv_t<T>, char16_t>) {
    return MakeArg(static_cast<const char16_t*>(p));
  } else {
    Arg a;
    a.kind = Arg::Kind::Pointer;
    a.p = static_cast<const void*>(p);
    return a;
  }
}
// Anything with GetString() returning text (CString) formats as that text.
template <class T>
requires requires(const T& t) {
  { t.GetString() } -> std::convertible_to<const char*>;
}
Arg MakeArg(const T& t) { return MakeArg(static_cast<const char*>(t.GetString())); }

// Formats with captured arguments.
std::string FormatArgs(std::string_view format, const Arg* args, std::size_t count);

template <class... A>
std::string Format(std::string_view format, const A&... a) {
  const Arg args[sizeof...(A) + 1] = {MakeArg(a)...};
  return FormatArgs(format, args, sizeof...(A));
}

}  // namespace wv::fmt
