/*
 * Formats the text that the text and CSV exports write into a CStdioFile. Printf builds every
 * number-bearing piece. The date, time and duration helpers turn stamps and seconds into
 * kanji-unit texts for the header blocks. The last two helpers read the live recording header, and
 * ClampedExperimentNumber also writes to it.
 */
#include "recorder/files/text_export.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "platform/base/files.h"
#include "recorder/core/channel_number.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"

namespace wv::files {

void WvExportLines::Put(std::string_view text) {
  if (!text.empty()) file_.WriteString(std::string(text).c_str());
}

void WvExportLines::Line(std::string_view text, LineEnd end) {
  // Indexed by the LineEnd value, so the four strings must stay in the enum's order.
  static constexpr const char* kEnds[] = {"\r", "\r\r", "\r\n", "\r\r\n"};
  std::string line(text);
  line += kEnds[static_cast<int>(end)];
  file_.WriteString(line.c_str());
}

// Formats in two passes. The first vsnprintf only measures. The copied va_list feeds the second
// pass, because the first pass consumed `args`. For "%d" with 42, n is 2, and the write gets size
// 3 so that the terminator fits into the string's own null slot. A negative n from a format error
// gives an empty string.
std::string Printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
  if (n > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  return text;
}

namespace {
std::tm LocalTime(std::int32_t stamp) {
  const std::time_t t = stamp;
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

int WholeSeconds(double seconds) {
  // NaN and negative values both fail `seconds > 0.0` and give 0. Values at or above INT_MAX are
  // held at INT_MAX before the cast.
  if (!(seconds > 0.0)) return 0;
  return seconds >= 2147483647.0 ? 2147483647 : static_cast<int>(seconds);
}
}  // namespace

std::string LocalDateText(std::int32_t stamp) {
  const std::tm tm = LocalTime(stamp);
  return Printf("%d年%02d月%02d日", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

std::string LocalTimeText(std::int32_t stamp) {
  const std::tm tm = LocalTime(stamp);
  return Printf("%02d時%02d分%02d秒", tm.tm_hour, tm.tm_min, tm.tm_sec);
}

std::string HoursMinutesSeconds(double seconds) {
  const int s = WholeSeconds(seconds);
  // For 3725.5 s the whole part is 3725, which prints as 1時, 2分 and 5秒.
  return Printf("%4d時%2d分%2d秒", s / 3600, s % 3600 / 60, s % 60);
}

std::string HoursMinutesSecondsMs(double seconds) {
  const int s = WholeSeconds(seconds);
  // Infinity gives whole seconds INT_MAX and a fraction of 0, because it is not finite. For 3725.5
  // the fraction is 500.00m秒.
  const double ms = std::isfinite(seconds) ? (seconds - s) * 1000.0 : 0.0;
  return HoursMinutesSeconds(seconds) + Printf("%6.2fm秒", ms);
}

int ClampedExperimentNumber() {
  if (!g_pRecCondition) return 0;
  std::int32_t& number = g_pRecCondition->LiveHeader().experimentNumber;
  // Writes the clamp back into the live header, so later readers also see 0.
  if (number < 0) number = 0;
  return number;
}

std::string LiveChannelName(int channel) {
  if (!g_pRecCondition) return {};
  return ReadTextField(g_pRecCondition->LiveHeader().channels[wv::ClampChannel(channel)].name);
}

}  // namespace wv::files
