/*
 * Implements CString over a std::string of CP932 bytes, plus the process-wide string table. Scans
 * that must not split a double-byte character step from one character start to the next with
 * CharLength and test membership with InSet. Caller indexes and counts pass through Clamp, so
 * out-of-range values shrink to fit the string instead of failing. RegisterString fills the table,
 * LookupString picks an entry by UI language, and both LoadString forms read through it under one
 * mutex.
 */
#include "platform/base/cstring.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/base/systime.h"

namespace {

using wv::mbcs::CharLength;

// Maps a caller's int into [0, hi]: negative gives 0, larger gives hi. In Mid(2, 10) on "abcde",
// start is 2 and the count clamps to 3, giving "cde".
std::size_t Clamp(int v, std::size_t hi) {
  if (v < 0) return 0;
  return std::min(static_cast<std::size_t>(v), hi);
}

// The set is walked by characters too, and lengths must agree before bytes are compared, so a
// double-byte set member never matches a single byte equal to its trail byte.
bool InSet(std::string_view set, std::string_view s, std::size_t pos, std::size_t len) {
  // A character is in the set when the set holds the same character (same bytes, on a boundary).
  for (std::size_t i = 0; i < set.size(); i += CharLength(set, i)) {
    if (CharLength(set, i) == len && set.compare(i, len, s.substr(pos, len)) == 0) return true;
  }
  return false;
}

constexpr std::string_view kWhitespace = " \t\r\n\v\f";

}  // namespace

CString::CString(const char* s, int length) {
  if (s != nullptr && length > 0) text_.assign(s, static_cast<std::size_t>(length));
}

CString::CString(char ch, int repeat) {
  if (repeat > 0) text_.assign(static_cast<std::size_t>(repeat), ch);
}

CString::CString(const WCHAR* s) {
  if (s != nullptr) text_ = wv::mbcs::Utf16ToCp932(s);
}

CString& CString::operator=(const char* s) {
  text_ = s ? s : "";
  return *this;
}

CString& CString::operator=(char ch) {
  text_.assign(1, ch);
  return *this;
}

CString& CString::operator=(std::string_view s) {
  text_.assign(s);
  return *this;
}

CString& CString::operator=(const std::string& s) {
  text_ = s;
  return *this;
}

char CString::GetAt(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= text_.size()) return 0;
  return text_[static_cast<std::size_t>(index)];
}

void CString::SetAt(int index, char ch) {
  if (index < 0 || static_cast<std::size_t>(index) >= text_.size()) return;
  text_[static_cast<std::size_t>(index)] = ch;
}

CString& CString::operator+=(const CString& s) {
  text_ += s.text_;
  return *this;
}

CString& CString::operator+=(const char* s) {
  if (s) text_ += s;
  return *this;
}

CString& CString::operator+=(char ch) {
  text_.push_back(ch);
  return *this;
}

CString& CString::operator+=(std::string_view s) {
  text_ += s;
  return *this;
}

void CString::Append(const char* s, int length) {
  if (s != nullptr && length > 0) text_.append(s, static_cast<std::size_t>(length));
}

CString operator+(const CString& a, const CString& b) { return CString(a.text_ + b.text_); }
CString operator+(const CString& a, const char* b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(const char* a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(const CString& a, char b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(char a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}

// A null argument compares as the empty string, and the strcmp result is reduced to -1, 0 or 1.
int CString::Compare(const char* s) const {
  const int r = std::strcmp(text_.c_str(), s ? s : "");
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CString::CompareNoCase(const char* s) const { return wv::mbcs::CompareNoCase(text_, s ? s : ""); }

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
  const std::size_t start = Clamp(first, text_.size());
  const std::size_t n = Clamp(count, text_.size() - start);
  return CString(text_.substr(start, n));
}

CString CString::Left(int count) const { return CString(text_.substr(0, Clamp(count, text_.size()))); }

CString CString::Right(int count) const {
  const std::size_t n = Clamp(count, text_.size());
  return CString(text_.substr(text_.size() - n));
}

// With a null or empty set this returns an empty string, whereas SpanExcluding then returns the
// whole string.
CString CString::SpanIncluding(const char* charSet) const {
  const std::string_view set = charSet ? charSet : "";
  std::size_t i = 0;
  while (i < text_.size() && InSet(set, text_, i, CharLength(text_, i))) i += CharLength(text_, i);
  return CString(text_.substr(0, i));
}

CString CString::SpanExcluding(const char* charSet) const {
  const std::string_view set = charSet ? charSet : "";
  std::size_t i = 0;
  while (i < text_.size() && !InSet(set, text_, i, CharLength(text_, i))) i += CharLength(text_, i);
  return CString(text_.substr(0, i));
}

// start is both input and output. On "a,,b" with ",": start 0 gives "a" and start 2; the next call
// skips the comma and gives "b" with start 4, the length; the call after that gives an empty
// string and start -1.
CString CString::Tokenize(const char* tokens, int& start) const {
  const std::string_view set = tokens ? tokens : "";
  if (start < 0 || static_cast<std::size_t>(start) >= text_.size()) {
    start = -1;
    return CString();
  }
  std::size_t i = static_cast<std::size_t>(start);
  while (i < text_.size() && InSet(set, text_, i, CharLength(text_, i))) i += CharLength(text_, i);
  if (i >= text_.size()) {
    start = -1;
    return CString();
  }
  std::size_t j = i;
  while (j < text_.size() && !InSet(set, text_, j, CharLength(text_, j))) j += CharLength(text_, j);
  start = static_cast<int>(std::min(j + CharLength(text_, j), text_.size()));
  if (j >= text_.size()) start = static_cast<int>(text_.size());
  return CString(text_.substr(i, j - i));
}

int CString::Find(char ch, int start) const {
  // A start at or past the end gives -1 at once; the substring overload below accepts a start
  // equal to the length.
  if (start < 0 || static_cast<std::size_t>(start) >= text_.size()) return -1;
  const std::size_t p = wv::mbcs::FindChar(text_, ch, static_cast<std::size_t>(start));
  return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::Find(const char* sub, int start) const {
  if (sub == nullptr || start < 0 || static_cast<std::size_t>(start) > text_.size()) return -1;
  const std::size_t p = wv::mbcs::FindSubstring(text_, sub, static_cast<std::size_t>(start));
  return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::ReverseFind(char ch) const {
  const std::size_t p = wv::mbcs::FindLastChar(text_, ch);
  return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::FindOneOf(const char* charSet) const {
  const std::string_view set = charSet ? charSet : "";
  for (std::size_t i = 0; i < text_.size(); i += CharLength(text_, i)) {
    if (InSet(set, text_, i, CharLength(text_, i))) return static_cast<int>(i);
  }
  return -1;
}

CString& CString::MakeUpper() {
  text_ = wv::mbcs::ToUpper(text_);
  return *this;
}

CString& CString::MakeLower() {
  text_ = wv::mbcs::ToLower(text_);
  return *this;
}

// Prepending each character in turn reverses the character order while the bytes inside a
// double-byte character stay in order.
CString& CString::MakeReverse() {
  std::string r;
  r.reserve(text_.size());
  for (std::size_t i = 0; i < text_.size(); i += CharLength(text_, i)) {
    r.insert(0, text_, i, CharLength(text_, i));
  }
  text_ = std::move(r);
  return *this;
}

int CString::Replace(char from, char to) {
  int count = 0;
  for (std::size_t i = 0; i < text_.size(); i += CharLength(text_, i)) {
    // Only single-byte characters are compared, so a trail byte equal to from is left alone.
    if (CharLength(text_, i) == 1 && text_[i] == from) {
      text_[i] = to;
      ++count;
    }
  }
  return count;
}

int CString::Replace(const char* from, const char* to) {
  // An empty pattern returns 0 at once, since matching it would never advance i.
  if (from == nullptr || *from == '\0') return 0;
  const std::string_view f(from);
  const std::string_view t(to ? to : "");
  std::string r;
  int count = 0;
  std::size_t i = 0;
  while (i < text_.size()) {
    // Matches are tried only at character starts and do not overlap: in "aaa", replacing "aa" by
    // "b" gives "ba" and returns 1.
    if (text_.compare(i, f.size(), f) == 0) {
      r += t;
      i += f.size();
      ++count;
    } else {
      const std::size_t len = CharLength(text_, i);
      r.append(text_, i, len);
      i += len;
    }
  }
  text_ = std::move(r);
  return count;
}

int CString::Remove(char ch) {
  std::string r;
  int count = 0;
  for (std::size_t i = 0; i < text_.size(); i += CharLength(text_, i)) {
    const std::size_t len = CharLength(text_, i);
    if (len == 1 && text_[i] == ch) {
      ++count;
    } else {
      r.append(text_, i, len);
    }
  }
  text_ = std::move(r);
  return count;
}

// The index is clamped, so a negative index prepends and one past the end appends. The new length
// is returned.
int CString::Insert(int index, char ch) {
  text_.insert(Clamp(index, text_.size()), 1, ch);
  return GetLength();
}

int CString::Insert(int index, const char* s) {
  if (s) text_.insert(Clamp(index, text_.size()), s);
  return GetLength();
}

// Both index and count are clamped: Delete(3, 100) on "abcdef" erases "def" and returns 3.
int CString::Delete(int index, int count) {
  const std::size_t start = Clamp(index, text_.size());
  text_.erase(start, Clamp(count, text_.size() - start));
  return GetLength();
}

CString& CString::TrimLeft(const char* chars) {
  const std::string_view set = chars ? chars : "";
  std::size_t i = 0;
  while (i < text_.size() && InSet(set, text_, i, CharLength(text_, i))) i += CharLength(text_, i);
  text_.erase(0, i);
  return *this;
}

CString& CString::TrimRight(const char* chars) {
  const std::string_view set = chars ? chars : "";
  // Walk forwards (a trail byte can look like a set member) and remember where the run began.
  std::size_t keep = 0;
  // keep ends just after the last character outside the set, or stays 0 when all are in it, which
  // empties the string. "ab  " trimmed of whitespace gives keep 2.
  for (std::size_t i = 0; i < text_.size(); i += CharLength(text_, i)) {
    if (!InSet(set, text_, i, CharLength(text_, i))) keep = i + CharLength(text_, i);
  }
  text_.erase(keep);
  return *this;
}

CString& CString::TrimLeft() { return TrimLeft(std::string(kWhitespace).c_str()); }
CString& CString::TrimRight() { return TrimRight(std::string(kWhitespace).c_str()); }
CString& CString::TrimLeft(char ch) {
  const char set[2] = {ch, 0};
  return TrimLeft(set);
}
CString& CString::TrimRight(char ch) {
  const char set[2] = {ch, 0};
  return TrimRight(set);
}
CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char ch) { return TrimRight(ch).TrimLeft(ch); }
CString& CString::Trim(const char* chars) { return TrimRight(chars).TrimLeft(chars); }

// Only grows the string, padding with zero bytes, and never shrinks it.
char* CString::GetBuffer(int minLength) {
  if (minLength > 0 && static_cast<std::size_t>(minLength) > text_.size()) {
    text_.resize(static_cast<std::size_t>(minLength), '\0');
  }
  return text_.data();
}

char* CString::GetBufferSetLength(int length) {
  text_.resize(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  return text_.data();
}

void CString::ReleaseBuffer(int newLength) {
  // Without a zero byte the length is unchanged. After GetBuffer(10) and writing "abc" with its
  // terminator, the length becomes 3.
  if (newLength < 0) {
    const void* nul = std::memchr(text_.data(), 0, text_.size());
    if (nul) text_.resize(static_cast<std::size_t>(static_cast<const char*>(nul) - text_.data()));
  } else {
    text_.resize(std::min(static_cast<std::size_t>(newLength), text_.size()));
  }
}

void CString::Preallocate(int length) {
  if (length > 0) text_.reserve(static_cast<std::size_t>(length));
}

// On a missing id the old text is discarded, leaving the string empty.
BOOL CString::LoadString(UINT id) {
  std::string text;
  if (!wv::LookupString(id, &text)) {
    text_.clear();
    return FALSE;
  }
  text_ = std::move(text);
  return TRUE;
}

namespace wv {

namespace {

// Maps a string id to its texts by LANGID; the ordered inner map decides the last fallback in
// LookupString.
struct StringTable {
  std::mutex mutex;
  std::map<UINT, std::map<LANGID, std::string>> entries;
};

StringTable& Table() {
  static auto* table = new StringTable;  // never destroyed: used at exit
  return *table;
}

}  // namespace

void RegisterString(UINT id, std::string_view textCp932, LANGID language) {
  StringTable& t = Table();
  std::lock_guard<std::mutex> lock(t.mutex);
  t.entries[id][language] = std::string(textCp932);
}

bool LookupString(UINT id, std::string* text) {
  const LANGID ui = GetUserDefaultUILanguage();
  StringTable& t = Table();
  std::lock_guard<std::mutex> lock(t.mutex);
  const auto it = t.entries.find(id);
  // An absent id, or one with no language entries, counts as missing. text may be null to test
  // presence only.
  if (it == t.entries.end() || it->second.empty()) return false;
  const auto& byLanguage = it->second;
  auto pick = byLanguage.find(ui);
  if (pick == byLanguage.end()) pick = byLanguage.find(0);
  if (pick == byLanguage.end()) {
    // Same primary language (another sub-language), else the first entry.
    pick = std::find_if(byLanguage.begin(), byLanguage.end(),
                        [&](const auto& e) { return PRIMARYLANGID(e.first) == PRIMARYLANGID(ui); });
    // begin() holds the smallest LANGID. With UI 0x0411 and only 0x0409 and 0x0809 registered, no
    // primary language matches, so 0x0409 is returned.
    if (pick == byLanguage.end()) pick = byLanguage.begin();
  }
  if (text) *text = pick->second;
  return true;
}

void ClearStringTable() {
  StringTable& t = Table();
  std::lock_guard<std::mutex> lock(t.mutex);
  t.entries.clear();
}

}  // namespace wv

int LoadString(HINSTANCE /*instance*/, UINT id, LPSTR buffer, int bufferMax) {
  if (buffer == nullptr || bufferMax <= 0) return 0;
  std::string text;
  if (!wv::LookupString(id, &text)) {
    buffer[0] = '\0';
    return 0;
  }
  // One byte is kept for the terminator, and the cut can be shorter than bufferMax-1 so as not to
  // split a double-byte character.
  const std::size_t n = wv::mbcs::SafeCutLength(text, static_cast<std::size_t>(bufferMax) - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  // An empty registered string also returns 0, the same as an absent id.
  return static_cast<int>(n);
}
