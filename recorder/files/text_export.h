// What the text and CSV exports share: the line ends each format gives line by line, printf
// texts, and the time texts of their header blocks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class CStdioFile;

namespace wv::files {

// Line ends as they reach the file: every line's text passes through a text-mode stream, which
// turns each LF into CR LF, so a line ending in CR LF arrives as CR CR LF.
enum class LineEnd { kCr, kCrCr, kCrCrLf, kCrCrCrLf };

// Lines of one export file, written in order.
class WvExportLines {
 public:
  explicit WvExportLines(CStdioFile& file) : file_(file) {}
  void Line(std::string_view text, LineEnd end = LineEnd::kCr);
  // Text within a line, before its end.
  void Put(std::string_view text);

 private:
  CStdioFile& file_;
};

// printf into a string.
std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A 32-bit time stamp as local time: "%Y年%m月%d日" and "%H時%M分%S秒".
std::string LocalDateText(std::int32_t stamp);
std::string LocalTimeText(std::int32_t stamp);
// Seconds as "%4d時%2d分%2d秒" of their whole part (0 when negative); with the milliseconds the
// fraction follows as "%6.2fm秒".
std::string HoursMinutesSeconds(double seconds);
std::string HoursMinutesSecondsMs(double seconds);

// The live header's experiment number, a negative one first set to 0 there.
int ClampedExperimentNumber();
// The name of channel `channel` (clamped to 0..15) of the live header.
std::string LiveChannelName(int channel);

}  // namespace wv::files
