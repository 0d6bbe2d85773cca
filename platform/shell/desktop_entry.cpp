/*
 * Reads and writes the [Desktop Entry] group of a desktop entry file for a DesktopEntry, and gives
 * hot keys and show commands a text form. Writing quotes each Exec argument, joins the arguments
 * with spaces and then escapes every value. Parsing undoes the two layers in reverse: it unescapes
 * each value, then splits Exec with SplitExecLine. HotKeyText and ParseHotKeyText share the
 * modifier and key tables.
 */
#include "platform/shell/desktop_entry.h"

#include <charconv>
#include <cstdio>
#include <sstream>

namespace wv::shell {
namespace {

constexpr std::string_view kGroup = "[Desktop Entry]";
// The X- prefix marks keys outside the standard set, written only when the entry has them.
constexpr std::string_view kShowKey = "X-VoDozedu-ShowCommand";
constexpr std::string_view kHotKeyKey = "X-VoDozedu-HotKey";
// Characters that make an Exec argument need quotes.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";

// The escapes of a string value: \s, \n, \t, \r and \\.
std::string EscapeValue(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == ' ' && i == 0) {
      out += "\\s";  // a leading space would be taken for the space around '='
    } else {
      out += c;
    }
  }
  return out;
}

std::string UnescapeValue(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // A lone trailing backslash is kept as it is.
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    switch (value[++i]) {
      case 's': out += ' '; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case '\\': out += '\\'; break;
      // Unknown escapes keep their backslash, so text not written by EscapeValue comes through
      // unchanged.
      default: out += '\\'; out += value[i];
    }
  }
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

struct KeyName {
  BYTE key;
  const char* name;
};
constexpr KeyName kKeyNames[] = {{0x08, "Backspace"}, {0x09, "Tab"},    {0x0D, "Enter"},    {0x1B, "Esc"},
                                 {0x20, "Space"},     {0x21, "PageUp"}, {0x22, "PageDown"}, {0x23, "End"},
                                 {0x24, "Home"},      {0x25, "Left"},   {0x26, "Up"},       {0x27, "Right"},
                                 {0x28, "Down"},      {0x2D, "Insert"}, {0x2E, "Delete"}};
struct ModifierName {
  BYTE flag;
  const char* name;
};
// This order is the order modifiers are written in, so Ctrl always comes before Shift.
constexpr ModifierName kModifiers[] = {{0x02, "Ctrl"}, {0x01, "Shift"}, {0x04, "Alt"}, {0x08, "Ext"}};

}  // namespace

std::string QuoteExecArgument(std::string_view argument) {
  std::string percent;
  for (char c : argument) {
    percent += c;
    // A literal percent sign is doubled so it is not read as a field code; SplitExecLine undoes
    // this.
    if (c == '%') percent += '%';  // field codes start with '%'
  }
  // An empty argument falls through to quoting and becomes "".
  if (!argument.empty() && percent.find_first_of(kReserved) == std::string::npos) return percent;
  std::string out = "\"";
  for (char c : percent) {
    // Inside quotes these four characters take a backslash, so a\b becomes "a\\b"; EscapeValue
    // later doubles those backslashes again.
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::optional<std::vector<std::string>> SplitExecLine(std::string_view exec) {
  std::vector<std::string> args;
  std::size_t i = 0;
  while (true) {
    while (i < exec.size() && (exec[i] == ' ' || exec[i] == '\t')) ++i;
    if (i == exec.size()) break;
    std::string arg;
    if (exec[i] == '"') {
      ++i;
      bool closed = false;
      while (i < exec.size()) {
        const char c = exec[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        // Inside quotes a backslash takes the next character literally; outside quotes it stays an
        // ordinary character.
        if (c == '\\' && i < exec.size()) {
          arg += exec[i++];
        } else {
          arg += c;
        }
      }
      // An unclosed quote, including one cut short by a trailing backslash, fails the whole line.
      if (!closed) return std::nullopt;
    } else {
      while (i < exec.size() && exec[i] != ' ' && exec[i] != '\t') arg += exec[i++];
    }
    std::string plain;
    for (std::size_t k = 0; k < arg.size(); ++k) {
      plain += arg[k];
      // %% becomes %, undoing QuoteExecArgument; other field codes such as %f stay as they are.
      if (arg[k] == '%' && k + 1 < arg.size() && arg[k + 1] == '%') ++k;
    }
    args.push_back(std::move(plain));
  }
  // A blank Exec line is refused.
  if (args.empty()) return std::nullopt;
  return args;
}

std::string FormatDesktopEntry(const DesktopEntry& e) {
  std::string exec;
  for (const std::string& arg : e.exec) {
    if (!exec.empty()) exec += ' ';
    exec += QuoteExecArgument(arg);
  }
  std::ostringstream o;
  o << kGroup << "\n"
    << "Type=Application\n"
    << "Version=1.5\n"
    << "Name=" << EscapeValue(e.name) << "\n";
  // Name and Exec are always written, even when empty; the optional keys only when they are set.
  if (!e.comment.empty()) o << "Comment=" << EscapeValue(e.comment) << "\n";
  // Escaping after quoting doubles the quoted line's backslashes, which is why parsing unescapes
  // before it splits.
  o << "Exec=" << EscapeValue(exec) << "\n";
  if (!e.path.empty()) o << "Path=" << EscapeValue(e.path) << "\n";
  if (!e.icon.empty()) o << "Icon=" << EscapeValue(e.icon) << "\n";
  o << "Terminal=false\n";
  if (!e.showCommand.empty()) o << kShowKey << "=" << EscapeValue(e.showCommand) << "\n";
  if (!e.hotKey.empty()) o << kHotKeyKey << "=" << EscapeValue(e.hotKey) << "\n";
  return o.str();
}

std::optional<DesktopEntry> ParseDesktopEntry(std::string_view text) {
  DesktopEntry e;
  bool inGroup = false, seenGroup = false, seenExec = false;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = Trim(text.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      // Any other header closes the group and its lines are skipped; a second [Desktop Entry]
      // header reopens it.
      inGroup = line == kGroup;
      seenGroup = seenGroup || inGroup;
      continue;
    }
    if (!inGroup) continue;
    const std::size_t eq = line.find('=');
    // Lines without '=' are ignored, and a repeated key keeps its last value.
    if (eq == std::string_view::npos) continue;
    const std::string_view key = Trim(line.substr(0, eq));
    const std::string value = UnescapeValue(Trim(line.substr(eq + 1)));
    if (key == "Name") {
      e.name = value;
    } else if (key == "Exec") {
      auto args = SplitExecLine(value);
      // An Exec that cannot be split fails the whole parse.
      if (!args) return std::nullopt;
      e.exec = std::move(*args);
      seenExec = true;
    } else if (key == "Path") {
      e.path = value;
    } else if (key == "Icon") {
      e.icon = value;
    } else if (key == "Comment") {
      e.comment = value;
    } else if (key == kShowKey) {
      e.showCommand = value;
    } else if (key == kHotKeyKey) {
      e.hotKey = value;
    }
  }
  // Text without the group or without an Exec key is not an entry.
  if (!seenGroup || !seenExec) return std::nullopt;
  return e;
}

std::string HotKeyText(WORD hotKey) {
  // The low byte is the key and the high byte holds the modifier flags. For example, 0x0374 has
  // Ctrl 0x02 and Shift 0x01 with key 0x74, which gives "Ctrl+Shift+F5".
  const BYTE key = static_cast<BYTE>(hotKey & 0xFF);
  const BYTE modifiers = static_cast<BYTE>(hotKey >> 8);
  // Without a key the modifiers are dropped and the text is empty.
  if (key == 0) return "";
  std::string text;
  for (const ModifierName& m : kModifiers)
    if (modifiers & m.flag) text += std::string(m.name) + "+";
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) {
    text += static_cast<char>(key);
  } else if (key >= 0x70 && key <= 0x87) {
    text += "F" + std::to_string(key - 0x70 + 1);
  } else {
    const char* name = nullptr;
    for (const KeyName& k : kKeyNames)
      if (k.key == key) name = k.name;
    if (name) {
      text += name;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", key);
      text += hex;
    }
  }
  return text;
}

std::optional<WORD> ParseHotKeyText(std::string_view text) {
  BYTE modifiers = 0;
  while (true) {
    const std::size_t plus = text.find('+');
    // A '+' at the very end stops the modifier loop, so it is read as part of the key.
    if (plus == std::string_view::npos || plus + 1 == text.size()) break;
    const std::string_view part = text.substr(0, plus);
    bool known = false;
    for (const ModifierName& m : kModifiers) {
      if (part == m.name) {
        modifiers |= m.flag;
        known = true;
      }
    }
    // An unknown modifier name fails the parse.
    if (!known) return std::nullopt;
    text.remove_prefix(plus + 1);
  }
  BYTE key = 0;
  if (text.size() == 1 && ((text[0] >= '0' && text[0] <= '9') || (text[0] >= 'A' && text[0] <= 'Z'))) {
    key = static_cast<BYTE>(text[0]);
  } else if (text.size() >= 2 && text[0] == 'F' && text[1] != '0' && text.size() <= 3) {
    int n = 0;
    if (std::from_chars(text.data() + 1, text.data() + text.size(), n).ptr != text.data() + text.size() || n < 1 ||
        n > 24)
      return std::nullopt;
    key = static_cast<BYTE>(0x70 + n - 1);
  } else if (text.size() == 4 && text.substr(0, 2) == "0x") {
    unsigned v = 0;
    if (std::from_chars(text.data() + 2, text.data() + 4, v, 16).ptr != text.data() + 4) return std::nullopt;
    key = static_cast<BYTE>(v);
  } else {
    for (const KeyName& k : kKeyNames)
      if (text == k.name) key = k.key;
    // Names match case-sensitively, and the table holds no key 0, so 0 here means no match.
    if (key == 0) return std::nullopt;
  }
  // For example, "Ctrl+Shift+F5" gives 0x03 << 8 | 0x74 = 0x0374.
  return static_cast<WORD>((modifiers << 8) | key);
}

std::string ShowCommandText(int showCommand) {
  switch (showCommand) {
    case 1: return "normal";
    case 3: return "maximized";
    case 7: return "minimized";
    // Other values are written in decimal, which ParseShowCommandText reads back.
    default: return std::to_string(showCommand);
  }
}

std::optional<int> ParseShowCommandText(std::string_view text) {
  if (text == "normal") return 1;
  if (text == "maximized") return 3;
  if (text == "minimized") return 7;
  int n = 0;
  // from_chars accepts a leading minus but not a plus or blanks, and it must consume the whole
  // text.
  if (text.empty() || std::from_chars(text.data(), text.data() + text.size(), n).ptr != text.data() + text.size())
    return std::nullopt;
  return n;
}

}  // namespace wv::shell
