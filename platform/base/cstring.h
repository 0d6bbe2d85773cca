// CString: the MFC string class over CP932 bytes, with the parts of its interface the
// programs use, and the program's string table behind LoadString.
//
// Positions and lengths are in bytes, as in an MBCS build. Searches (Find, ReverseFind,
// FindOneOf, Replace, Remove, Trim) step over double-byte characters, so a trail byte that
// equals '\\' or an ASCII letter is never matched on its own.
//
// Format and AppendFormat take their arguments through a variadic template (see format.h):
// a CString can be passed for "%s" directly, and "%ld" reads a 32-bit value as on Windows.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/format.h"
#include "platform/base/mbcs.h"
#include "platform/base/wintypes.h"

class CString {
 public:
  CString() = default;
  CString(const CString&) = default;
  CString(CString&&) noexcept = default;
  CString(const char* s) : text_(s ? s : "") {}  // NOLINT: implicit as in MFC
  CString(const char* s, int length);
  CString(const unsigned char* s) : CString(reinterpret_cast<const char*>(s)) {}
  CString(char ch, int repeat = 1);
  CString(std::string_view s) : text_(s) {}
  CString(const std::string& s) : text_(s) {}
  CString(std::string&& s) : text_(std::move(s)) {}
  // Wide text is converted to CP932 ('?' where it has no mapping).
  CString(const WCHAR* s);

  CString& operator=(const CString&) = default;
  CString& operator=(CString&&) noexcept = default;
  CString& operator=(const char* s);
  CString& operator=(char ch);
  CString& operator=(std::string_view s);
  CString& operator=(const std::string& s);

  // ---- Access ----
  int GetLength() const { return static_cast<int>(text_.size()); }
  BOOL IsEmpty() const { return text_.empty(); }
  void Empty() { text_.clear(); }
  // Out-of-range indexes give 0 (GetAt) or do nothing (SetAt).
  char GetAt(int index) const;
  void SetAt(int index, char ch);
  char operator[](int index) const { return GetAt(index); }
  operator const char*() const { return text_.c_str(); }  // NOLINT: implicit as in MFC
  const char* GetString() const { return text_.c_str(); }
  const std::string& str() const { return text_; }
  std::string_view view() const { return text_; }

  // ---- Concatenation ----
  CString& operator+=(const CString& s);
  CString& operator+=(const char* s);
  CString& operator+=(char ch);
  CString& operator+=(std::string_view s);
  void Append(const char* s) { *this += s; }
  void Append(const char* s, int length);
  void AppendChar(char ch) { text_.push_back(ch); }
  friend CString operator+(const CString& a, const CString& b);
  friend CString operator+(const CString& a, const char* b);
  friend CString operator+(const char* a, const CString& b);
  friend CString operator+(const CString& a, char b);
  friend CString operator+(char a, const CString& b);

  // ---- Comparison ----
  int Compare(const char* s) const;
  int CompareNoCase(const char* s) const;
  int Collate(const char* s) const { return Compare(s); }
  int CollateNoCase(const char* s) const { return CompareNoCase(s); }
  friend bool operator==(const CString& a, const CString& b) { return a.text_ == b.text_; }
  friend bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
  friend bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
  friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
  friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
  friend bool operator!=(const char* a, const CString& b) { return !(a == b); }
  friend bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
  friend bool operator<(const CString& a, const char* b) { return a.Compare(b) < 0; }
  friend bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
  friend bool operator>(const CString& a, const char* b) { return a.Compare(b) > 0; }
  friend bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
  friend bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }

  // ---- Extraction (counts are clamped to the string, as in MFC) ----
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Left(int count) const;
  CString Right(int count) const;
  CString SpanIncluding(const char* charSet) const;
  CString SpanExcluding(const char* charSet) const;
  CString Tokenize(const char* tokens, int& start) const;

  // ---- Search (-1 when absent) ----
  int Find(char ch, int start = 0) const;
  int Find(const char* sub, int start = 0) const;
  int ReverseFind(char ch) const;
  int FindOneOf(const char* charSet) const;

  // ---- Modification ----
  CString& MakeUpper();
  CString& MakeLower();
  CString& MakeReverse();  // keeps double-byte characters whole
  int Replace(char from, char to);
  int Replace(const char* from, const char* to);
  int Remove(char ch);
  int Insert(int index, char ch);
  int Insert(int index, const char* s);
  int Delete(int index, int count = 1);
  CString& Trim();
  CString& Trim(char ch);
  CString& Trim(const char* chars);
  CString& TrimLeft();
  CString& TrimLeft(char ch);
  CString& TrimLeft(const char* chars);
  CString& TrimRight();
  CString& TrimRight(char ch);
  CString& TrimRight(const char* chars);

  // ---- Formatting ----
  template <class... A>
  void Format(const char* format, const A&... args) {
    text_ = wv::fmt::Format(format ? format : "", args...);
  }
  // Format with a format string from the string table.
  template <class... A>
  void Format(UINT formatId, const A&... args) {
    CString f;
    f.LoadString(formatId);
    text_ = wv::fmt::Format(f.text_, args...);
  }
  template <class... A>
  void AppendFormat(const char* format, const A&... args) {
    text_ += wv::fmt::Format(format ? format : "", args...);
  }

  // ---- Buffer access ----
  // A writable buffer of at least minLength bytes plus a terminator. Call ReleaseBuffer after
  // writing: with -1 the length becomes that of the zero-terminated text in the buffer (never
  // more than the buffer), otherwise newLength (clamped to the buffer).
  char* GetBuffer(int minLength = 0);
  char* GetBufferSetLength(int length);
  void ReleaseBuffer(int newLength = -1);
  void ReleaseBufferSetLength(int newLength) { ReleaseBuffer(newLength); }
  void Preallocate(int length);
  void FreeExtra() { text_.shrink_to_fit(); }
  int GetAllocLength() const { return static_cast<int>(text_.capacity()); }

  // ---- Resources ----
  // Loads the string of that id from the program's string table; FALSE (and empty) when absent.
  BOOL LoadString(UINT id);

 private:
  std::string text_;
};

namespace wv {

// The program's string table (the STRINGTABLE of its resource script). Texts are CP932.
// An entry with language 0 serves every language; otherwise the user-interface language's
// entry is preferred (see GetUserDefaultUILanguage), then the entry of any language.
void RegisterString(UINT id, std::string_view textCp932, LANGID language = 0);
bool LookupString(UINT id, std::string* text);
void ClearStringTable();

}  // namespace wv

// Copies the string of that id into buffer (at most bufferMax-1 bytes, cut on a character
// boundary, terminated). Returns the bytes copied, 0 when absent.
int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int bufferMax);
