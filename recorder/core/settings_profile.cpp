/*
 * Routes every settings read and write through one installed profile object, and converts reals
 * and integers to and from their stored text without depending on the process locale. When no
 * profile is installed, reads return their defaults and writes do nothing. ReadReal and
 * ReadIntText are built on ReadText, and WriteReal and WriteIntText on WriteText, so every kind of
 * value reaches the profile through the same two calls.
 */
#include "recorder/core/settings_profile.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/base/registry.h"

namespace {
CWinAppProfile* g_profile = nullptr;

// Copies the view into a std::string so that the profile calls receive a NUL-terminated c_str.
std::string Z(std::string_view s) { return std::string(s); }
}  // namespace

void SetSettingsProfile(CWinAppProfile* profile) { g_profile = profile; }
CWinAppProfile* GetSettingsProfile() { return g_profile; }

namespace wv::store {

int ReadInt(std::string_view section, std::string_view key, int defaultValue) {
  if (!g_profile) return defaultValue;
  return static_cast<int>(g_profile->GetProfileInt(Z(section).c_str(), Z(key).c_str(), defaultValue));
}

void WriteInt(std::string_view section, std::string_view key, int value) {
  if (g_profile) g_profile->WriteProfileInt(Z(section).c_str(), Z(key).c_str(), value);
}

std::string ReadText(std::string_view section, std::string_view key, std::string_view defaultValue) {
  if (!g_profile) return Z(defaultValue);
  CString text = g_profile->GetProfileString(Z(section).c_str(), Z(key).c_str(), Z(defaultValue).c_str());
  return std::string(text.GetString(), static_cast<std::size_t>(text.GetLength()));
}

void WriteText(std::string_view section, std::string_view key, std::string_view value) {
  if (g_profile) g_profile->WriteProfileString(Z(section).c_str(), Z(key).c_str(), Z(value).c_str());
}

std::string FormatReal(double value) {
  // Fixed point with six decimals, as "%f" in the C locale.
  char text[400];
  // 400 bytes hold the longest fixed-point double: up to 309 integer digits plus the sign, the
  // point and six decimals. For example, 2.5 becomes "2.500000".
  auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
  return std::string(text, result.ptr);
}

double ParseReal(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  // Leading whitespace is skipped and the sign is taken here because from_chars does not accept
  // '+'. " -12.5abc" gives -12.5, and text with no number gives 0.0.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  double value = 0.0;
  const char* first = text.data() + i;
  auto result = std::from_chars(first, text.data() + text.size(), value, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    // strtod gives +-HUGE_VAL on overflow; the reader treats it as non-finite.
    return negative ? -HUGE_VAL : HUGE_VAL;
  }
  if (result.ec != std::errc() || result.ptr == first) return 0.0;
  return negative ? -value : value;
}

int ParseIntText(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  // Accumulation stops growing at 2147483648, so long input cannot overflow. That magnitude fits a
  // negative int, and a positive value is cut to 2147483647: "-99999999999" gives -2147483648,
  // "3000000000" gives 2147483647, and text with no digits gives 0.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > 2147483648LL) value = 2147483648LL;
  }
  if (negative) value = -value;
  if (value > 2147483647LL) value = 2147483647LL;
  return static_cast<int>(value);
}

double ReadReal(std::string_view section, std::string_view key, std::string_view defaultText) {
  double value = ParseReal(ReadText(section, key, defaultText));
  // A stored value that parses as infinite or NaN, such as "1e999" or "inf", falls back to the
  // default text parsed the same way.
  if (!std::isfinite(value)) value = ParseReal(defaultText);
  return value;
}

void WriteReal(std::string_view section, std::string_view key, double value) {
  WriteText(section, key, FormatReal(value));
}

int ReadIntText(std::string_view section, std::string_view key, std::string_view defaultText) {
  return ParseIntText(ReadText(section, key, defaultText));
}

void WriteIntText(std::string_view section, std::string_view key, int value) {
  WriteText(section, key, std::to_string(value));
}

std::string ChannelKey(int index, std::string_view suffix) {
  char text[16];
  // Channels are numbered from 1 in the key: index 0 with suffix "NAME" gives "CH01 NAME".
  std::snprintf(text, sizeof text, "CH%02d ", index + 1);
  return std::string(text) + std::string(suffix);
}

}  // namespace wv::store
