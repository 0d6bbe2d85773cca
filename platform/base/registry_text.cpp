// The text form of the settings store: a .reg-like file, UTF-8, one value per line.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/base/mbcs.h"
#include "platform/base/registry_model.h"

namespace wv::reg {

namespace {

// Parse requires the first line that is neither blank nor a comment to equal this exactly.
// Serialize writes it straight after its one comment line.
constexpr std::string_view kMagic = "WVREG 1";

// ---- Tree helpers ----
bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Callers check IsHexDigit first, so the last branch only sees 'A'-'F'. For example, 'b' gives 11
// and 'F' gives 15.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}
// Lowercase only, so Serialize always writes lowercase hex. Every parser below accepts either
// case.
const char* kHex = "0123456789abcdef";

// Characters converted in one go: a run that does not convert is done again character by
// character, so one bad character costs at most this many single conversions and a long value
// costs a conversion per run, not per character.
constexpr std::size_t kRunChars = 256;

// A single byte that the file never shows as it is: control characters and the CP932 bytes
// 0x80-0xA0 that stand for no character.
bool IsHiddenByte(std::string_view ch) {
  const auto b = static_cast<unsigned char>(ch[0]);
  // The size check limits this to one-byte characters. A two-byte character whose lead byte falls
  // in 0x81-0x9F is converted as text, not escaped.
  return ch.size() == 1 && (b < 0x20 || (b >= 0x80 && b < 0xA1));
}

// The first byte of `text` at or after `from` that is one of `bytes` (text.size() if none). A
// plain scan: the library's search calls a byte search per byte, which is slow where every
// call is checked.
std::size_t FindAnyOf(std::string_view text, std::size_t from, std::string_view bytes) {
  // The cost is one compare per byte in `bytes` for each text byte. Every caller passes two bytes.
  for (std::size_t i = from; i < text.size(); ++i) {
    for (char b : bytes) {
      if (text[i] == b) return i;
    }
  }
  return text.size();
}

// CP932 -> UTF-8 text, appended to `out`. The converted text is copied in spans; only its bytes
// listed in `special` and the bytes kept as they are (control characters, bytes that stand for
// no character) go through `escape(out, byte, raw)`, so a long value costs a few passes over
// its bytes. A UTF-8 character's bytes other than its first are never ASCII, so escaping
// single ASCII bytes never cuts a character.
template <class Escape>
void AppendFileText(std::string& out, std::string_view cp932, std::string_view special, Escape escape) {
  // Each byte of a character that has no UTF-8 form goes to `escape` on its own with raw=true. A
  // two-byte character therefore costs two escapes.
  auto keepRaw = [&](std::string_view bytes) {
    for (char raw : bytes) escape(out, static_cast<unsigned char>(raw), true);
  };
  // Copies the UTF-8 between special bytes with one append per span. Each special byte goes to
  // `escape` with raw=false.
  auto keepText = [&](std::string_view utf8) {
    for (std::size_t from = 0; from < utf8.size();) {
      const std::size_t at = FindAnyOf(utf8, from, special);
      out.append(utf8, from, at - from);
      if (at == utf8.size()) break;
      escape(out, static_cast<unsigned char>(utf8[at]), false);
      from = at + 1;
    }
  };
  // runStart is where the span not yet converted begins. runChars counts its characters, not
  // bytes, so a span is cut after kRunChars characters.
  std::size_t runStart = 0;
  std::size_t runChars = 0;
  auto flushRun = [&](std::size_t end) {
    const std::string_view run = cp932.substr(runStart, end - runStart);
    if (run.empty()) return;
    // Fast path: the whole span converts at once. If any character fails, the span is redone one
    // character at a time, so the good characters still come out as text and only the bad ones are
    // kept raw.
    if (const auto utf8 = mbcs::TryCp932ToUtf8(run)) {
      keepText(*utf8);
    } else {
      for (std::size_t i = 0; i < run.size();) {
        const std::size_t n = mbcs::CharLength(run, i);
        const std::string_view ch = run.substr(i, n);
        if (const auto one = mbcs::TryCp932ToUtf8(ch)) {
          keepText(*one);
        } else {
          keepRaw(ch);
        }
        i += n;
      }
    }
  };
  // Steps by whole characters, so a byte inside a two-byte character is never taken for a hidden
  // byte.
  for (std::size_t i = 0; i < cp932.size();) {
    const std::size_t n = mbcs::CharLength(cp932, i);
    // A hidden byte ends the pending span: the text before it is converted, the byte is escaped,
    // and a new span starts after it. For "ab", 0x01, "cd", flushRun converts "ab", 0x01 is
    // escaped raw, and "cd" is converted by the final flush.
    if (IsHiddenByte(cp932.substr(i, n))) {
      flushRun(i);
      keepRaw(cp932.substr(i, n));
      runStart = i + n;
      runChars = 0;
    } else if (++runChars == kRunChars) {
      flushRun(i + n);
      runStart = i + n;
      runChars = 0;
    }
    i += n;
  }
  // Converts whatever is left. flushRun does nothing on an empty span, so an empty value appends
  // nothing.
  flushRun(cp932.size());
}

// Writes the prefix and two lowercase digits. For example, prefix 'x' and byte 0x1b give "x1b".
void AppendHexByte(std::string& out, char prefix, unsigned char b) {
  const char escaped[] = {prefix, kHex[b >> 4], kHex[b & 15]};
  out.append(escaped, sizeof escaped);
}

// Inside the quotes, a backslash or quote of the text gains a backslash, and a raw byte becomes
// \n, \r, \t or \xHH. ParseQuoted reads each form back, so the CP932 bytes 'a', 0x05 round-trip as
// "a\x05".
void AppendQuoted(std::string& out, std::string_view cp932) {
  out += '"';
  AppendFileText(out, cp932, "\\\"", [](std::string& to, unsigned char b, bool raw) {
    if (!raw) {  // a backslash or a quote of the text
      to += '\\';
      to += static_cast<char>(b);
    } else if (b == '\n') {
      to += "\\n";
    } else if (b == '\r') {
      to += "\\r";
    } else if (b == '\t') {
      to += "\\t";
    } else {
      to += '\\';
      AppendHexByte(to, 'x', b);
    }
  });
  out += '"';
}

// Each '%' or '\\' of the name, and each byte kept raw, becomes %HH. ParseHeader turns that back
// into the same single byte, so the name a\b is written a%5cb.
std::string HeaderComponent(std::string_view cp932) {
  std::string out;
  // '\\' separates key names in a header, so a name's own backslash is escaped like '%'.
  AppendFileText(out, cp932, "%\\", [](std::string& to, unsigned char b, bool) { AppendHexByte(to, '%', b); });
  return out;
}

// Output length is reserved in one step: n bytes take 3n-1 characters, which is two digits each
// plus n-1 commas. Three bytes give "01,ab,ff", eight characters. Empty data writes nothing, and
// ParseHexList reads the bare list back as zero bytes.
void AppendHexBytes(std::string& out, const std::vector<BYTE>& data) {
  if (data.empty()) return;
  std::size_t at = out.size();
  out.resize(at + data.size() * 3 - 1);
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (i) out[at++] = ',';
    out[at++] = kHex[data[i] >> 4];
    out[at++] = kHex[data[i] & 15];
  }
}

// The typed forms are used only when the data fits them. Anything else breaks out to the generic
// hex(type) form, so no bytes are lost: a DWORD not exactly 4 bytes, a QWORD not 8, or a string
// without exactly one final terminator. REG_BINARY always uses hex:.
void AppendValueText(std::string& out, const RegValue& v) {
  char buf[32];
  switch (v.type) {
    case REG_DWORD:
      if (v.data.size() == 4) {
        DWORD d;
        std::memcpy(&d, v.data.data(), 4);
        // Eight digits of the DWORD read in native byte order, so 0x1f gives dword:0000001f.
        // ParseValue demands exactly eight digits.
        std::snprintf(buf, sizeof(buf), "dword:%08x", static_cast<unsigned>(d));
        out += buf;
        return;
      }
      break;
    case REG_QWORD:
      if (v.data.size() == 8) {
        ULONGLONG q;
        std::memcpy(&q, v.data.data(), 8);
        std::snprintf(buf, sizeof(buf), "qword:%016llx", static_cast<unsigned long long>(q));
        out += buf;
        return;
      }
      break;
    case REG_SZ:
    case REG_EXPAND_SZ:
      // A proper string: one terminator at the end and none inside.
      if (!v.data.empty() && v.data.back() == 0 && std::memchr(v.data.data(), 0, v.data.size() - 1) == nullptr) {
        if (v.type == REG_EXPAND_SZ) out += "expand:";
        // The terminator is left out of the quoted text. ParseValue appends one again.
        AppendQuoted(out, std::string_view(reinterpret_cast<const char*>(v.data.data()), v.data.size() - 1));
        return;
      }
      break;
    case REG_BINARY:
      out += "hex:";
      AppendHexBytes(out, v.data);
      return;
    default: break;
  }
  // The type is written in decimal, so type 7 gives "hex(7):" followed by the byte list.
  out += "hex(" + std::to_string(v.type) + "):";
  AppendHexBytes(out, v.data);
}

// Writes a key's header and values, then its children depth first. path is the escaped header
// text. components holds the unescaped names below the hive and is taken by value, so each branch
// extends its own copy.
void SerializeKey(const KeyNode& key, const std::string& path, Hive hive, std::vector<std::string> components,
                  std::string& out) {
  // A volatile key is skipped together with its whole subtree.
  if (!components.empty() && IsVolatilePath(hive, components)) return;
  // A header is written for a key with values, or for an empty leaf below a root. The leaf's
  // header recreates every key on its path when parsed, so empty keys survive a round trip. Inner
  // keys without values need no header of their own, and a root writes none.
  if (!key.values.empty() || (key.children.empty() && !components.empty())) {
    out += "\n[" + path + "]\n";
    for (const auto& [name, value] : key.values) {
      // The empty value name is written as '@'. Parse reads that back as an empty name.
      if (name.empty()) {
        out += '@';
      } else {
        AppendQuoted(out, name);
      }
      out += '=';
      AppendValueText(out, value);
      out += '\n';
    }
  }
  // The header uses the child's stored name rather than the map key, so its original spelling is
  // kept.
  for (const auto& [upper, child] : key.children) {
    auto next = components;
    next.push_back(child->name);
    SerializeKey(*child, path + "\\" + HeaderComponent(child->name), hive, std::move(next), out);
  }
}

// ---- Parsing ----
struct Cursor {
  // Text being read and the read position.
  std::string_view s;
  std::size_t i = 0;
  bool AtEnd() const { return i >= s.size(); }
  // Returns '\0' past the end, so callers can compare a character without a separate bounds check.
  char Peek() const { return i < s.size() ? s[i] : '\0'; }
};

// Converts file text (UTF-8 runs and raw CP932 bytes) into CP932.
bool AppendUtf8Run(std::string& run, std::string& out) {
  // An empty run succeeds and leaves out untouched. Otherwise the run must convert to CP932. On
  // failure, run and out stay as they were. On success, run is cleared for the next piece.
  if (run.empty()) return true;
  auto cp = mbcs::TryUtf8ToCp932(run);
  if (!cp) return false;
  // Moving the result into an empty out avoids copying a string that has no escapes.
  if (out.empty()) {
    out = std::move(*cp);
  } else {
    out += *cp;
  }
  run.clear();
  return true;
}

bool ParseQuoted(Cursor& c, std::string& out, std::string& error) {
  if (c.Peek() != '"') {
    error = "a quoted string was expected";
    return false;
  }
  ++c.i;
  std::string run;
  out.clear();
  while (true) {
    if (c.AtEnd()) {
      error = "the string has no closing quote";
      return false;
    }
    // The text up to the next quote or escape goes over in one piece.
    const std::size_t stop = FindAnyOf(c.s, c.i, "\"\\");
    run.append(c.s, c.i, stop - c.i);
    c.i = stop;
    // No quote or backslash remains, so the next pass reports the missing closing quote.
    if (c.AtEnd()) continue;
    const char ch = c.s[c.i++];
    if (ch == '"') break;
    if (c.AtEnd()) {
      error = "the string ends inside an escape";
      return false;
    }
    const char e = c.s[c.i++];
    switch (e) {
      case '\\':
      // An escaped backslash or quote is ordinary text and stays in the UTF-8 run.
      case '"': run.push_back(e); break;
      case 'n':
      case 'r':
      case 't':
      case 'x': {
        if (!AppendUtf8Run(run, out)) {
          error = "the string is not valid text";
          return false;
        }
        if (e == 'n') out.push_back('\n');
        if (e == 'r') out.push_back('\r');
        if (e == 't') out.push_back('\t');
        if (e == 'x') {
          // Exactly two hex digits must follow, in either case, so "\x4" and "\x4g" both fail.
          if (c.i + 2 > c.s.size() || !IsHexDigit(c.s[c.i]) || !IsHexDigit(c.s[c.i + 1])) {
            error = "a \\x escape needs two hexadecimal digits";
            return false;
          }
          out.push_back(static_cast<char>(HexValue(c.s[c.i]) * 16 + HexValue(c.s[c.i + 1])));
          c.i += 2;
        }
        break;
      }
      default: error = std::string("unknown escape \\") + e; return false;
    }
  }
  // Converts the text after the last escape.
  if (!AppendUtf8Run(run, out)) {
    error = "the string is not valid text";
    return false;
  }
  return true;
}

// Accepts an empty list or two-digit bytes separated by single commas. A trailing comma, a
// one-digit byte or a space fails. For example, "0a,FF" gives {0x0a, 0xff}.
bool ParseHexList(std::string_view s, std::vector<BYTE>& out, std::string& error) {
  out.clear();
  // Each byte but the last takes three characters, so size/3+1 covers the count.
  out.reserve(s.size() / 3 + 1);
  std::size_t i = 0;
  while (i < s.size()) {
    if (i + 2 > s.size() || !IsHexDigit(s[i]) || !IsHexDigit(s[i + 1])) {
      error = "bad hexadecimal byte list";
      return false;
    }
    out.push_back(static_cast<BYTE>(HexValue(s[i]) * 16 + HexValue(s[i + 1])));
    i += 2;
    if (i < s.size()) {
      if (s[i] != ',' || i + 1 == s.size()) {
        error = "bad hexadecimal byte list";
        return false;
      }
      ++i;
    }
  }
  return true;
}

// Exactly `digits` hex digits with no prefix or sign. At most 16 digits are used, which always fit
// in unsigned long long.
bool ParseFixedHex(std::string_view s, std::size_t digits, unsigned long long& value, std::string& error) {
  if (s.size() != digits) {
    error = "expected " + std::to_string(digits) + " hexadecimal digits";
    return false;
  }
  value = 0;
  for (char ch : s) {
    if (!IsHexDigit(ch)) {
      error = "bad hexadecimal digit";
      return false;
    }
    value = value * 16 + static_cast<unsigned>(HexValue(ch));
  }
  return true;
}

// The form is chosen by prefix. Text with no known prefix must be a quoted string, optionally
// after "expand:", and nothing may follow the closing quote. v is reset first, so a failure never
// leaves old data in it.
bool ParseValue(std::string_view text, RegValue& v, std::string& error) {
  auto startsWith = [&](std::string_view p) { return text.substr(0, p.size()) == p; };
  v = RegValue{};
  if (startsWith("dword:")) {
    unsigned long long x;
    if (!ParseFixedHex(text.substr(6), 8, x, error)) return false;
    // Eight digits never exceed 32 bits, so the cast keeps every bit.
    const DWORD d = static_cast<DWORD>(x);
    v.type = REG_DWORD;
    v.data.resize(4);
    std::memcpy(v.data.data(), &d, 4);
    return true;
  }
  if (startsWith("qword:")) {
    unsigned long long x;
    if (!ParseFixedHex(text.substr(6), 16, x, error)) return false;
    v.type = REG_QWORD;
    v.data.resize(8);
    std::memcpy(v.data.data(), &x, 8);
    return true;
  }
  if (startsWith("hex:")) {
    v.type = REG_BINARY;
    return ParseHexList(text.substr(4), v.data, error);
  }
  if (startsWith("hex(")) {
    const std::size_t close = text.find("):");
    // close == 4 means there are no digits, and close > 14 means more than ten digits. The range
    // check below catches ten-digit numbers above 32 bits. In "hex(7):01", close is 5.
    if (close == std::string_view::npos || close == 4 || close > 14) {
      error = "bad hex(type) value";
      return false;
    }
    unsigned long long type = 0;
    for (char ch : text.substr(4, close - 4)) {
      if (ch < '0' || ch > '9') {
        error = "bad hex(type) value";
        return false;
      }
      type = type * 10 + static_cast<unsigned>(ch - '0');
    }
    if (type > 0xFFFFFFFFull) {
      error = "bad hex(type) value";
      return false;
    }
    v.type = static_cast<DWORD>(type);
    return ParseHexList(text.substr(close + 2), v.data, error);
  }
  DWORD type = REG_SZ;
  if (startsWith("expand:")) {
    type = REG_EXPAND_SZ;
    text.remove_prefix(7);
  }
  Cursor c{text};
  std::string s;
  if (!ParseQuoted(c, s, error)) return false;
  if (!c.AtEnd()) {
    error = "unexpected text after the string";
    return false;
  }
  v.type = type;
  // Stored with exactly one terminator, the form AppendValueText needs to write it back as a
  // string.
  v.data.reserve(s.size() + 1);
  v.data.assign(s.begin(), s.end());
  v.data.push_back(0);
  return true;
}

// Splits the header at every backslash, names the hive from the first part, and creates or reuses
// each key on the path. key, components and hive are left describing the last key, and Parse keeps
// them for the value lines that follow. A literal backslash in a name arrives as %5c, so every raw
// '\\' here is a separator.
bool ParseHeader(std::string_view inner, Tree& tree, KeyNode*& key, std::vector<std::string>& components, Hive& hive,
                 std::string& error) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t sep = inner.find('\\', start);
    parts.emplace_back(inner.substr(start, sep == std::string_view::npos ? std::string_view::npos : sep - start));
    if (sep == std::string_view::npos) break;
    start = sep + 1;
  }
  // parts is never empty, because the loop pushes a part before checking for the end.
  if (parts[0] == "HKEY_CURRENT_USER") {
    hive = Hive::CurrentUser;
  } else if (parts[0] == "HKEY_LOCAL_MACHINE") {
    hive = Hive::LocalMachine;
  } else {
    error = "unknown root key \"" + parts[0] + "\"";
    return false;
  }
  // parts.size() - 1 is the number of key names below the root.
  if (parts.size() - 1 > kMaxKeyDepth) {
    error = "the key path is deeper than " + std::to_string(kMaxKeyDepth) + " levels";
    return false;
  }
  key = &tree.Root(hive);
  components.clear();
  for (std::size_t p = 1; p < parts.size(); ++p) {
    const std::string& part = parts[p];
    // A doubled or trailing backslash yields an empty part, and the header fails.
    if (part.empty()) {
      error = "empty key name in the key path";
      return false;
    }
    // %HH stands for one raw CP932 byte; everything else is UTF-8.
    std::string name, run;
    for (std::size_t i = 0; i < part.size(); ++i) {
      if (part[i] != '%') {
        run.push_back(part[i]);
        continue;
      }
      // Both digits must lie inside the part: "%4" and "%4g" fail.
      if (i + 2 >= part.size() || !IsHexDigit(part[i + 1]) || !IsHexDigit(part[i + 2])) {
        error = "bad %HH escape in a key name";
        return false;
      }
      if (!AppendUtf8Run(run, name)) {
        error = "a key name is not valid text";
        return false;
      }
      name.push_back(static_cast<char>(HexValue(part[i + 1]) * 16 + HexValue(part[i + 2])));
      i += 2;
    }
    if (!AppendUtf8Run(run, name)) {
      error = "a key name is not valid text";
      return false;
    }
    // A %HH byte can leave a lead byte alone at the end of a name. IsStorableKeyName refuses such
    // a name.
    if (!IsStorableKeyName(name)) {
      error = "a key name ends inside a double-byte character";
      return false;
    }
    components.push_back(name);
    // AddChild returns an existing key, so two headers naming one path put their values into the
    // same key.
    key = key->AddChild(name);
  }
  return true;
}

}  // namespace

// Case-insensitive through the upper-cased map key. Returns null when there is no such child.
KeyNode* KeyNode::Child(std::string_view childName) const {
  const auto it = children.find(UpperName(childName));
  return it == children.end() ? nullptr : it->second.get();
}

// When a child whose name differs only in case exists, that child is returned and keeps its first
// spelling.
KeyNode* KeyNode::AddChild(std::string_view childName) {
  auto& slot = children[UpperName(childName)];
  if (!slot) {
    slot = std::make_unique<KeyNode>();
    slot->name = std::string(childName);
  }
  return slot.get();
}

// Linear case-insensitive scan. values keeps insertion order, which is also the order Serialize
// writes.
RegValue* KeyNode::FindValue(std::string_view valueName) {
  for (auto& [name, value] : values) {
    if (mbcs::EqualsNoCase(name, valueName)) return &value;
  }
  return nullptr;
}

// Replacing a value keeps the stored name's case and its position in the list.
void KeyNode::SetValue(std::string_view valueName, RegValue value) {
  if (RegValue* existing = FindValue(valueName)) {
    *existing = std::move(value);
  } else {
    values.emplace_back(std::string(valueName), std::move(value));
  }
}

// Removes the first case-insensitive match. Because SetValue keeps names unique, there is at most
// one.
bool KeyNode::DeleteValue(std::string_view valueName) {
  for (auto it = values.begin(); it != values.end(); ++it) {
    if (mbcs::EqualsNoCase(it->first, valueName)) {
      values.erase(it);
      return true;
    }
  }
  return false;
}

// Splits at backslashes character by character, so a CP932 trail byte equal to '\\' does not
// split. Empty parts are dropped, so "\\a\\\\b\\" gives {"a", "b"}.
std::vector<std::string> SplitKeyPath(std::string_view path) {
  std::vector<std::string> parts;
  std::string current;
  for (std::size_t i = 0; i < path.size();) {
    const std::size_t n = mbcs::CharLength(path, i);
    if (n == 1 && path[i] == '\\') {
      if (!current.empty()) parts.push_back(std::move(current));
      current.clear();
    } else {
      current.append(path.substr(i, n));
    }
    i += n;
  }
  if (!current.empty()) parts.push_back(std::move(current));
  return parts;
}

std::string UpperName(std::string_view name) { return mbcs::ToUpper(name); }

// False for an empty name, or when the final character starts at the last byte and that byte is a
// lead byte, meaning the name stops halfway through a double-byte character.
bool IsStorableKeyName(std::string_view name) {
  if (name.empty()) return false;
  std::size_t last = 0;
  // At loop end, last is where the final character starts.
  for (std::size_t i = 0; i < name.size(); i += mbcs::CharLength(name, i)) last = i;
  return !(last + 1 == name.size() && mbcs::IsLeadByte(static_cast<unsigned char>(name[last])));
}

// Only HKEY_LOCAL_MACHINE keys whose first component is HARDWARE, in any case, count as volatile.
// Parse drops their values, and Serialize skips their subtrees.
bool IsVolatilePath(Hive hive, const std::vector<std::string>& components) {
  return hive == Hive::LocalMachine && !components.empty() && UpperName(components[0]) == "HARDWARE";
}

std::string Serialize(const Tree& tree) {
  std::string out;
  out += "; VoDozedu settings store. UTF-8 text; a file that does not parse is left alone.\n";
  out += kMagic;
  out += "\n";
  // Current user first, then local machine. Each root starts with an empty name list.
  SerializeKey(tree.currentUser, "HKEY_CURRENT_USER", Hive::CurrentUser, {}, out);
  SerializeKey(tree.localMachine, "HKEY_LOCAL_MACHINE", Hive::LocalMachine, {}, out);
  return out;
}

// Reads line by line. tree is cleared first, so a failure leaves whatever was built so far and an
// error naming the 1-based line. Blank lines and lines starting with ';' or '#' are skipped
// anywhere, even before the magic line. Each key header sets the key for the value lines after it.
bool Parse(std::string_view text, Tree& tree, std::string& error) {
  tree = Tree{};
  std::size_t pos = 0;
  std::size_t lineNumber = 0;
  bool sawMagic = false;
  KeyNode* key = nullptr;
  Hive hive = Hive::CurrentUser;
  std::vector<std::string> components;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;  // a BOM left by an editor
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNumber;
    // Accepts CRLF line ends as well as LF.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(lineNumber) + ": " + why;
      return false;
    };
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (!sawMagic) {
      if (line != kMagic) return fail("the file does not begin with \"" + std::string(kMagic) + "\"");
      sawMagic = true;
      continue;
    }
    if (line[0] == '[') {
      if (line.size() < 2 || line.back() != ']') return fail("a key line must end with ']'");
      std::string why;
      if (!ParseHeader(line.substr(1, line.size() - 2), tree, key, components, hive, why)) return fail(why);
      continue;
    }
    if (key == nullptr) return fail("a value before the first key line");
    std::string name;
    Cursor c{line};
    // '@' names the default value, and '=' must follow it directly.
    if (line[0] == '@') {
      c.i = 1;
    } else {
      std::string why;
      if (!ParseQuoted(c, name, why)) return fail(why);
    }
    if (c.Peek() != '=') return fail("'=' expected after the value name");
    ++c.i;
    RegValue value;
    std::string why;
    if (!ParseValue(line.substr(c.i), value, why)) return fail(why);
    // Values under a volatile path are still checked for errors but are not stored. ParseHeader
    // has already created their keys.
    if (!IsVolatilePath(hive, components)) key->SetValue(name, std::move(value));
  }
  // A file of only blank and comment lines ends up here.
  if (!sawMagic) {
    error = "the file is empty or has no \"" + std::string(kMagic) + "\" line";
    return false;
  }
  return true;
}

}  // namespace wv::reg
