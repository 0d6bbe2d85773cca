// Profile access of the settings store and its storage conventions: integers as integers,
// reals as "%f" text read back in the C locale, per-channel keys "CH%02d ...".
#pragma once

#include <string>
#include <string_view>

class CWinAppProfile;

// The profile the store reads and writes; the application object installs its own at start-up.
void SetSettingsProfile(CWinAppProfile* profile);
CWinAppProfile* GetSettingsProfile();

namespace wv::store {
int ReadInt(std::string_view section, std::string_view key, int defaultValue);
void WriteInt(std::string_view section, std::string_view key, int value);
std::string ReadText(std::string_view section, std::string_view key, std::string_view defaultValue);
void WriteText(std::string_view section, std::string_view key, std::string_view value);
// A real stored as text, parsed as strtod does in the C locale (the longest leading number;
// none gives 0.0). A non-finite number counts as out of range and yields the default.
double ReadReal(std::string_view section, std::string_view key, std::string_view defaultText);
void WriteReal(std::string_view section, std::string_view key, double value);  // "%f"
// An integer stored as text ("%d").
int ReadIntText(std::string_view section, std::string_view key, std::string_view defaultText);
void WriteIntText(std::string_view section, std::string_view key, int value);
// "%f" text and its C-locale parse, whatever the process locale.
std::string FormatReal(double value);
double ParseReal(std::string_view text);
int ParseIntText(std::string_view text);
// "CH%02d <suffix>" of a 0-based index.
std::string ChannelKey(int index, std::string_view suffix);
}  // namespace wv::store
