// Freedesktop desktop entries as the shell link writes and reads them: the text of the file,
// the quoting of the Exec line, and the two link settings the format has no key for.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/wintypes.h"

namespace wv::shell {

// Values are UTF-8; exec holds the argument vector (Linux paths), not a command line.
struct DesktopEntry {
  std::string name;
  std::vector<std::string> exec;
  std::string path;  // working folder; empty: none
  std::string icon;
  std::string comment;      // empty: none
  std::string showCommand;  // X-VoDozedu-ShowCommand; empty: none
  std::string hotKey;       // X-VoDozedu-HotKey; empty: none
};

std::string FormatDesktopEntry(const DesktopEntry& entry);
// The [Desktop Entry] group of a file; nullopt when it has none or its Exec does not parse.
std::optional<DesktopEntry> ParseDesktopEntry(std::string_view text);

// One argument of an Exec line, quoted where it must be (before the value's own escaping).
std::string QuoteExecArgument(std::string_view argument);
// The arguments of an Exec value (after the value's own escapes are resolved).
std::optional<std::vector<std::string>> SplitExecLine(std::string_view exec);

// "Ctrl+Shift+W" for 0x0357; "" for 0. Keys without a name are written as "0x2D".
std::string HotKeyText(WORD hotKey);
std::optional<WORD> ParseHotKeyText(std::string_view text);
// "normal" (1), "maximized" (3), "minimized" (7), else the number.
std::string ShowCommandText(int showCommand);
std::optional<int> ParseShowCommandText(std::string_view text);

}  // namespace wv::shell
