/*
 * Reads the text of a DATASET header into the reader's header. ReadHeaderText splits the text into
 * lines and hands up to 19 of them to ParseLine, which picks the first unhandled keyword the line
 * contains and lets Handle store its value. It then passes the next rangeLineCount lines to
 * ParseRangeLine. The keyword marks and the header persist between calls, so Reset must run before
 * a second header is read. Numbers are read leniently from their leading digits, so trailing text
 * after a value is ignored.
 */
#include "recorder/files/dataset_header.h"

#include <cstdio>
#include <cstdlib>

#include "platform/base/msgbox.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"

namespace wv::files {
namespace {
// Indexed by DatasetKeywordIndex. Matching is by substring in index order, so the second "TIME"
// entry (23) only catches TIME lines after entry 5 has been handled.
constexpr std::string_view kKeywords[] = {"",           "DATASET",      "VERSION",    "SERIES",     "DATE",
                                          "TIME",       "RATE",         "VERT_UNITS", "HORZ_UNITS", "COMMENT",
                                          "NUM_SERIES", "STORAGE_MODE", "FILE_TYPE",  "SLOPE",      "X_OFFSET",
                                          "Y_OFFSET",   "NUM_SAMPS",    "DATA",       "DEVICE",     "SLOT1_AMP AD_AMP",
                                          "RANGE=",     "FILE_NAME",    "ID",         "TIME",       "SAMPLE_DATA_COUNT",
                                          "ID_VOLUME",  "SYNC_TRG",     "MARK"};
// Covers indexes 1..16 only; DEVICE gets its message in DatasetKeywordError, and the other indexes
// show no box.
constexpr std::string_view kErrors[] = {"",
                                        "DATASETエラー",
                                        "VERSIONエラー",
                                        "SERISEエラー",
                                        "DATAエラー",
                                        "TIMEエラー",
                                        "INTERVAL or RATEエラー",
                                        "VERT_UNITSエラー",
                                        "HORZ_UNITSエラー",
                                        "COMMENTエラー",
                                        "NUM_SERIESエラー",
                                        "STORAGE_MODEエラー",
                                        "FILE_TYPEエラー",
                                        "SLOPEエラー",
                                        "X_OFFSETエラー",
                                        "Y_OFFSETエラー",
                                        "NUM_SAMPSエラー"};
// List values are cut to this many characters before splitting.
constexpr std::size_t kListExamined = 1023;
// A list item or a date or time part longer than this refuses the whole line.
constexpr std::size_t kMaxItemChars = 64;
// The clocks a DATASET recording may use, by their index in the sampling-rate table.
constexpr int kDatasetClocks[] = {8, 10, 14, 15, 16, 17, 18, 20, 21, 23, 25, 27, 29};

// The text after the first blank; nullopt-like flag when the line has none.
bool ValueAfterBlank(std::string_view line, std::string_view& value) {
  // Without a blank the keyword has no value, and the line fails.
  const std::size_t blank = line.find(' ');
  if (blank == std::string_view::npos) return false;
  value = line.substr(blank + 1);
  while (!value.empty() && (value.back() == '\r' || value.back() == '\n')) value.remove_suffix(1);
  return true;
}

// The longest leading decimal number (blanks skipped; for reals a point and an exponent too).
std::string NumberPrefix(std::string_view text, bool real) {
  // Example: "  12.5e3x" read as a real gives "12.5e3", and the same text read as an integer gives
  // "12".
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  const std::size_t start = i;
  auto digits = [&] {
    const std::size_t from = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i > from;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  bool any = digits();
  if (real && i < text.size() && text[i] == '.') {
    ++i;
    any = digits() || any;
  }
  // Text with no digits, such as "abc" or "-", reads as zero instead of failing.
  if (!any) return "0";
  if (real && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    const std::size_t mark = i++;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    // An exponent mark with no digits is dropped, so "3e+" gives "3".
    if (!digits()) i = mark;
  }
  return std::string(text.substr(start, i - start));
}
int ToInt(std::string_view text) {
  const long long v = std::strtoll(NumberPrefix(text, false).c_str(), nullptr, 10);
  // Out-of-range values saturate; for example "99999999999" becomes INT32_MAX.
  return static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}
double ToReal(std::string_view text) { return std::strtod(NumberPrefix(text, true).c_str(), nullptr); }

// Splits a list value at commas and tabs up to CR, LF or the end; empty items are skipped.
bool SplitList(std::string_view line, std::vector<std::string>& items) {
  std::string_view value;
  if (!ValueAfterBlank(line, value) || value.empty()) return false;
  value = value.substr(0, kListExamined);
  value = value.substr(0, value.find_first_of("\r\n"));
  items.clear();
  std::size_t at = 0;
  // Using <= lets the item after the last separator be taken. At most 32 items are kept and the
  // rest are ignored.
  while (at <= value.size() && items.size() < kDatasetChannels) {
    const std::size_t end = std::min(value.find_first_of(",\t", at), value.size());
    const std::string_view item = value.substr(at, end - at);
    if (item.size() > kMaxItemChars) return false;
    // Skipping empty items moves later ones down a channel. For example, "a,,b" puts b on channel
    // 2.
    if (!item.empty()) items.emplace_back(item);
    at = end + 1;
  }
  return true;
}

// Up to three parts; missing parts stay 0, so "DATE 3-14" gives {3, 14, 0}.
bool ThreeIntegers(std::string_view line, char separator, std::array<int, 3>& parts) {
  std::string_view value;
  if (!ValueAfterBlank(line, value) || value.empty()) return false;
  parts.fill(0);
  for (int part = 0; part < 3 && !value.empty(); ++part) {
    const std::size_t end = std::min(value.find(separator), value.size());
    if (end > kMaxItemChars) return false;
    parts[part] = ToInt(value.substr(0, end));
    value = end < value.size() ? value.substr(end + 1) : std::string_view{};
  }
  return true;
}
}  // namespace

std::string_view DatasetKeyword(int index) {
  return index >= 1 && index <= kDsLastIgnored ? kKeywords[index] : std::string_view{};
}
std::string_view DatasetKeywordError(int index) {
  // DEVICE (18) lies past the end of kErrors, so its text is given here.
  if (index == kDsDevice) return "DEVICEエラー";
  return index >= 1 && index <= kDsNumSamps ? kErrors[index] : std::string_view{};
}
}  // namespace wv::files

using namespace wv::files;

// Compares periods for exact floating-point equality. The period derived from RATE or INTERVAL
// must equal the table value exactly.
bool CheckDatasetPeriod(double periodMs) {
  const SamplingRateTable& table = g_pRecCondition->Live().rateTable;
  // Bounded by both counts so that a larger rateCount cannot reach past the table's slots.
  for (int i = 0; i < std::min(table.rateCount, wv::kRateSlots); ++i) {
    if (table.periodMs[i] != periodMs) continue;
    // The first entry with this period decides; entry 0 is no match.
    for (int clock : kDatasetClocks)
      if (clock == i) return true;
    return false;
  }
  return false;
}

void CWvDatasetReader::Reset() {
  // Range lines that do not name 2 V or 5 V leave a channel at 10 V. Clearing the marks lets every
  // keyword be matched again.
  header = CWvDatasetHeader{};
  header.ranges.fill(10.0);
  header.scaleFactors.fill(1.0);
  keywordHandled.fill(0);
}

bool CWvDatasetReader::Handle(int keyword, std::string_view line) {
  CWvDatasetHeader& h = header;
  std::string_view value;
  std::vector<std::string> items;
  auto text = [&](std::string& to) { return ValueAfterBlank(line, value) ? (to = value, true) : false; };
  // Every channel's field is cleared first, so a refused list leaves no stale values, and channels
  // beyond the items stay empty.
  auto list = [&](auto store) {
    for (auto& c : h.channels) store(c, std::string());
    if (!SplitList(line, items)) return false;
    for (std::size_t k = 0; k < items.size(); ++k) store(h.channels[k], items[k]);
    return true;
  };
  switch (keyword) {
    case kDsDataset: return text(h.dataset);
    case kDsVersion: return ValueAfterBlank(line, value) ? (h.version = ToInt(value), true) : false;
    case kDsSeries:
      return list([](CWvDatasetChannel& c, const std::string& s) { c.name = s.substr(0, kDatasetNameChars); });
    case kDsDate: return ThreeIntegers(line, '-', h.date);
    case kDsTime: return ThreeIntegers(line, ':', h.time);
    case kDsRate: {
      if (!ValueAfterBlank(line, value)) return false;
      // An INTERVAL value is in seconds; a rate in Hz is inverted. For example, "RATE 500" gives
      // 0.002 s, and 2.0 ms is checked.
      if (line.find("INTERVAL") != std::string_view::npos) {
        h.intervalSec = ToReal(value);
      } else {
        h.rateHz = ToReal(value);
        h.intervalSec = h.rateHz > 0 ? 1.0 / h.rateHz : 0.0;
      }
      const double period = h.intervalSec * 1000.0;
      if (!CheckDatasetPeriod(period)) {
        // This box is followed by ParseLine's "INTERVAL or RATE" message, since the failure
        // returns false. periodMs keeps its old value.
        AfxMessageBox(kDatasetClockText, MB_OK | MB_ICONERROR);
        return false;
      }
      h.periodMs = period;
      return true;
    }
    case kDsVertUnits:
      return list([](CWvDatasetChannel& c, const std::string& s) { c.unit = s.substr(0, kDatasetUnitChars); });
    case kDsHorzUnits: return text(h.horzUnits);
    case kDsComment: return text(h.comment);
    case kDsNumSeries:
      // A count whose frames cannot fit a 1 MB block is refused.
      if (!ValueAfterBlank(line, value)) return false;
      h.seriesCount = ToInt(value);
      return h.seriesCount <= kDatasetMaxSeries;
    case kDsStorageMode: return text(h.storageMode);
    case kDsFileType: return text(h.fileType);
    case kDsSlope:
      return list([](CWvDatasetChannel& c, const std::string& s) { c.slope = s.empty() ? 0.0 : ToReal(s); });
    case kDsXOffset: return ValueAfterBlank(line, value) ? (h.xOffset = ToReal(value), true) : false;
    case kDsYOffset:
      return list([](CWvDatasetChannel& c, const std::string& s) { c.offset = s.empty() ? 0.0 : ToReal(s); });
    case kDsNumSamps: return ValueAfterBlank(line, value) ? (h.samplesPerSeries = ToInt(value), true) : false;
    // Keeps the whole line, keyword included.
    case kDsData: h.dataLine = line; return true;
    case kDsDevice: return text(h.device);
    case kDsAmpLine: {
      const std::size_t comma = line.find(',');
      if (comma == std::string_view::npos) return false;
      // For example, "SLOT1_AMP AD_AMP,4" asks for 4 range lines. A line without a comma fails
      // with no message, because index 19 has none.
      h.rangeLineCount = ToInt(line.substr(comma + 1));
      return true;
    }
    default: return true;  // "RANGE=", the ignored keywords and any other line
  }
}

int CWvDatasetReader::ParseLine(std::string_view line) {
  int keyword = kDsAnyLine;
  // Any keyword text found anywhere in the line counts. A line that matches no unhandled keyword
  // becomes kDsAnyLine.
  for (int k = 1; k < kDsAnyLine; ++k) {
    if (keywordHandled[k]) continue;
    if (line.find(DatasetKeyword(k)) != std::string_view::npos) {
      keyword = k;
      break;
    }
  }
  // keywordHandled has 29 slots, so index 28 is valid. First-phase keywords stay marked, so a
  // repeated one falls through to a later match or to 28.
  keywordHandled[keyword] = 1;
  const bool ok = Handle(keyword, line);
  if (keyword >= kDsFirstIgnored) keywordHandled[keyword] = 0;  // these may appear any number of times
  if (!ok) {
    const std::string_view message = DatasetKeywordError(keyword);
    if (!message.empty()) AfxMessageBox(std::string(message).c_str(), MB_OK | MB_ICONERROR);
    return 0;
  }
  // A "RANGE=" line reports 20 so that ReadHeaderText can tell that the first phase ended on one.
  return keyword == kDsRange ? kDatasetRangeResult : 1;
}

void CWvDatasetReader::ParseRangeLine(int j, std::string_view line) {
  char tag[32];
  // For example, j = 3 looks for "CH3_3".
  std::snprintf(tag, sizeof tag, "CH%d_%d", j, j);
  double volts = 10.0;
  if (line.find(tag) != std::string_view::npos && line.find("RANGE=") != std::string_view::npos) {
    if (line.find("RANGE=2V") != std::string_view::npos)
      volts = 2.0;
    else if (line.find("RANGE=5V") != std::string_view::npos)
      volts = 5.0;
  }
  // Every call overwrites the channel's range, and j outside 1..32 is ignored.
  if (j >= 1 && j <= kDatasetChannels) header.ranges[j - 1] = volts;
}

int CWvDatasetReader::ReadHeaderText(std::string_view text) {
  std::size_t at = 0;
  // A final LF yields no extra empty line, because at then passes the end.
  auto nextLine = [&](std::string_view& line) {
    if (at >= text.size()) return false;
    const std::size_t end = std::min(text.find('\n', at), text.size());
    line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    at = end + 1;
    return true;
  };
  std::string_view line;
  bool ended = false;
  int last = 1;
  for (int n = 0; n < kDatasetFirstPhaseLines; ++n) {
    if (!nextLine(line)) {
      ended = true;
      break;
    }
    last = ParseLine(line);
    // The first failing line refuses the header at once, and any lines after it are not read.
    if (last == 0) return 0;
  }
  // A count of zero or less, or no amp line at all, reads no range lines.
  for (int j = 1; !ended && j <= header.rangeLineCount; ++j) {
    if (!nextLine(line)) {
      ended = true;
      break;
    }
    ParseRangeLine(j, line);
  }
  // A header that has nothing after the lines read ended with them.
  ended = ended || at >= text.size();
  // For example, if the 19th line is a "RANGE=" line and text remains, the result is 20 and valid
  // stays 0.
  if (ended || last == 1) {
    header.valid = 1;
    return 1;
  }
  return kDatasetRangeResult;
}
