// The header of a DATASET recording (".hdr"): keyword lines read into the import state, then the
// range lines that give each channel's input range. The samples come from the ".dat" file of the
// same name.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace wv::files {
inline constexpr int kDatasetChannels = 32;
inline constexpr int kDatasetKeywords = 28;  // 28 is the empty keyword every line contains
inline constexpr int kDatasetFirstPhaseLines = 19;
inline constexpr int kDatasetMaxSeries = 524288;  // a 1 MB block must hold a whole frame
inline constexpr int kDatasetRangeResult = 20;
inline constexpr std::size_t kDatasetNameChars = 10;
inline constexpr std::size_t kDatasetUnitChars = 8;
inline constexpr const char* kDatasetClockText = "このｻﾝﾌﾟﾘﾝｸﾞｸﾛｯｸは使用できません。";

enum DatasetKeywordIndex : int {
  kDsDataset = 1,
  kDsVersion,
  kDsSeries,
  kDsDate,
  kDsTime,
  kDsRate,
  kDsVertUnits,
  kDsHorzUnits,
  kDsComment,
  kDsNumSeries,
  kDsStorageMode,
  kDsFileType,
  kDsSlope,
  kDsXOffset,
  kDsYOffset,
  kDsNumSamps,
  kDsData,
  kDsDevice,
  kDsAmpLine,
  kDsRange,
  kDsFirstIgnored = 21,
  kDsLastIgnored = 27,
  kDsAnyLine = 28,
};
// The keyword text of an index; empty outside 1..27.
std::string_view DatasetKeyword(int index);
// The message of a failing keyword line; empty when the keyword shows none.
std::string_view DatasetKeywordError(int index);
}  // namespace wv::files

struct CWvDatasetChannel {
  std::string name;
  std::string unit;
  double slope = 0.0;
  double offset = 0.0;
};

struct CWvDatasetHeader {
  int valid = 0;
  std::string dataset;
  int version = 0;
  std::array<CWvDatasetChannel, wv::files::kDatasetChannels> channels{};
  double periodMs = 0.0;
  double intervalSec = 0.0;
  double rateHz = 0.0;
  std::string horzUnits;
  std::string comment;
  std::array<int, 3> date{};  // month, day, year of the DATE line
  std::array<int, 3> time{};  // hour, minute, second of the TIME line
  int seriesCount = 0;
  std::string storageMode;
  std::string fileType;
  double xOffset = 0.0;
  int samplesPerSeries = 0;
  std::string dataLine;
  std::string device;
  int rangeLineCount = 0;
  std::array<double, wv::files::kDatasetChannels> ranges{};
  std::array<double, wv::files::kDatasetChannels> scaleFactors{};
};

// The import state: the header read so far and which keywords were handled.
class CWvDatasetReader {
 public:
  CWvDatasetReader() { Reset(); }
  void Reset();
  // One line of the first phase: 1 handled, 0 failed (its message shown), 20 a "RANGE=" line.
  int ParseLine(std::string_view line);
  // Range line j (1-based) of the second phase.
  void ParseRangeLine(int j, std::string_view line);
  // The whole header text (lines ended by CR LF or LF): 1 accepted, 0 refused, 20 a range line
  // ended the first phase before the end of the file.
  int ReadHeaderText(std::string_view text);

  CWvDatasetHeader header;
  std::array<int, wv::files::kDatasetKeywords + 1> keywordHandled{};

 private:
  bool Handle(int keyword, std::string_view line);
};

// Whether a period equals one of the import's clocks in the live rate table.
bool CheckDatasetPeriod(double periodMs);
