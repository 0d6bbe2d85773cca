// The perspiration meter's text file (comma-separated, lines ending in CR LF or LF): a file-type
// line, key lines (title, name, date, begin, end, time range), an optional comment, an optional
// "Event Markers" section of comments with their times, and the "Measurement Record" section of
// a column line and one line per sample time with up to eight channel values in mg/min.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace wv::files {
inline constexpr const char* kMeterRefusedText = "ファイルエラー\n<発汗計:KRT-880型式>のテキストファイルでありません。";
inline constexpr const char* kMeterUnit = "mg/min";
inline constexpr int kMeterMaxChannels = 8;
inline constexpr int kMeterTailBytes = 120;

// File positions (line starts) of the section lines of the file imported last; 0 when not found.
struct WvMeterPositions {
  std::int64_t comment = 0;
  std::int64_t eventMarkers = 0;
  std::int64_t commentTime = 0;
  std::int64_t measurementRecord = 0;
  std::int64_t timeSec = 0;
};

enum class MeterLoad { kLoaded, kRefused, kNoMemory };

// The start time of the Date and Begin values (2008/07/01 or 2008-07-01, 09:30:00); false when
// either is malformed or out of range.
bool ParseMeterStartTime(std::string_view date, std::string_view begin, std::int32_t& stamp);

// The import of one file's bytes into the live recording: every check first (a data line with
// fewer values than channels, as a cut file has, refuses the file), then the header, each
// channel's calibration for the file's values, the event marks and the samples. A refused file
// changes nothing; the box says why.
MeterLoad LoadMeterText(std::string_view text, WvMeterPositions& positions);
}  // namespace wv::files
