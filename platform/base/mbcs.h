// CP932 (Shift-JIS) text: conversion to and from UTF-8 and UTF-16, character boundaries,
// character-safe cuts, fixed-field copies, case-insensitive compare and path splitting.
//
// Narrow strings of the system are CP932 bytes. A double-byte character is a lead byte
// (0x81-0x9F or 0xE0-0xFC) followed by a trail byte (0x40-0x7E or 0x80-0xFC); the trail
// byte can be 0x5C ('\\') or an ASCII letter, so byte-wise searches are wrong. Half-width
// katakana (0xA1-0xDF) are single bytes. A lead byte at the very end of a string (a cut or
// damaged text) counts as one byte, so no routine here ever reads past the end.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/wintypes.h"

namespace wv::mbcs {

// True for a CP932 lead byte.
constexpr bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
// True for a byte that may follow a lead byte.
constexpr bool IsTrailByte(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// Length in bytes (1 or 2) of the character that starts at `pos`; 0 at or past the end.
std::size_t CharLength(std::string_view s, std::size_t pos);
// True when `pos` falls on the second byte of a double-byte character.
bool IsInsideChar(std::string_view s, std::size_t pos);
// Number of characters (not bytes).
std::size_t CharCount(std::string_view s);

// The longest prefix length <= maxBytes that ends on a character boundary.
std::size_t SafeCutLength(std::string_view s, std::size_t maxBytes);
// `s` cut to at most maxBytes bytes without splitting a double-byte character.
std::string CutToBytes(std::string_view s, std::size_t maxBytes);

// Copies text into a fixed char field of fieldSize bytes: at most fieldSize-1 bytes, cut on a
// character boundary, terminated, the rest of the field zero-filled. Returns bytes copied.
std::size_t CopyToField(char* field, std::size_t fieldSize, std::string_view text);
template <std::size_t N>
std::size_t CopyToField(char (&field)[N], std::string_view text) {
  return CopyToField(field, N, text);
}
// Reads a fixed char field that may lack its terminator (it came from a file): the bytes up to
// the first zero or the end of the field, whichever comes first.
std::string CopyFromField(const char* field, std::size_t fieldSize);
template <std::size_t N>
std::string CopyFromField(const char (&field)[N]) {
  return CopyFromField(field, N);
}

// Case-insensitive compare (ASCII letters only, never inside a double-byte character).
// Returns <0, 0 or >0 as strcmp.
int CompareNoCase(std::string_view a, std::string_view b);
bool EqualsNoCase(std::string_view a, std::string_view b);
// ASCII upper/lower case of single-byte characters; double-byte characters are left alone.
std::string ToUpper(std::string_view s);
std::string ToLower(std::string_view s);

// Character-aware searches: positions of characters, never of trail bytes. npos when absent.
std::size_t FindChar(std::string_view s, char ch, std::size_t from = 0);
std::size_t FindLastChar(std::string_view s, char ch);
std::size_t FindSubstring(std::string_view s, std::string_view what, std::size_t from = 0);

// Paths: '\\' and '/' both separate; a 0x5C trail byte is not a separator.
std::size_t FindLastPathSeparator(std::string_view path);
struct PathParts {
  std::string directory;  // up to and including the last separator ("C:\\dir\\"), or ""
  std::string fileName;   // after it ("name.ext")
};
PathParts SplitPath(std::string_view path);
// "name.ext" -> ".ext" (with the dot) or "" when the name has no extension.
std::string FileExtension(std::string_view path);
// "C:\\dir\\name.ext" -> "name".
std::string FileTitle(std::string_view path);

// ---- Conversions ----
// Strict conversions: nullopt when the input holds a sequence that has no mapping.
std::optional<std::string> TryCp932ToUtf8(std::string_view cp932);
std::optional<std::string> TryUtf8ToCp932(std::string_view utf8);
std::optional<std::u16string> TryCp932ToUtf16(std::string_view cp932);
std::optional<std::string> TryUtf16ToCp932(std::u16string_view utf16);
// Lenient conversions for display and logs: what cannot be converted becomes '?'.
std::string Cp932ToUtf8(std::string_view cp932);
std::string Utf8ToCp932(std::string_view utf8);
std::u16string Cp932ToUtf16(std::string_view cp932);
std::string Utf16ToCp932(std::u16string_view utf16);
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

}  // namespace wv::mbcs

// ---- The Windows entry points over the above ----
constexpr UINT CP_ACP = 0;
constexpr UINT CP_OEMCP = 1;
constexpr UINT CP_THREAD_ACP = 3;
constexpr UINT CP_SHIFT_JIS = 932;
constexpr UINT CP_UTF8 = 65001;
constexpr DWORD MB_ERR_INVALID_CHARS = 0x08;

inline BOOL IsDBCSLeadByte(BYTE b) { return wv::mbcs::IsLeadByte(b) ? TRUE : FALSE; }
// The code page is CP932 for CP_ACP/CP_OEMCP/CP_THREAD_ACP/932, UTF-8 for CP_UTF8.
// Lengths of -1 mean "up to and including the terminator". Returns characters written, or the
// size needed when the output size is 0; 0 on failure (GetLastError tells why).
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcBytes, LPWSTR dst, int dstChars);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcChars, LPSTR dst, int dstBytes,
                        LPCSTR defaultChar, LPBOOL usedDefault);
UINT GetACP();
