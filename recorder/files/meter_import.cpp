#include "recorder/files/meter_import.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/msgbox.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/sample_memory.h"
#include "recorder/files/imported_record.h"
#include "recorder/files/index_data.h"
#include "recorder/files/wave_file_io.h"

namespace wv::files {
namespace {
constexpr int kKeySkipLines = 2;
constexpr int kCommentSearchLines = 3;
constexpr int kSectionSearchLines = 20;
constexpr int kMarkSearchLines = 101;
constexpr const char* kFileType = "FiletypeKrt-880";
// A perspiration channel's second calibration point, as a perspiration recording sets it: a volt
// of the meter's 16-bit counts reads 1 mg/min.
constexpr double kMeterCalibrationVolts = 4.096;
constexpr double kLargestCount = 32767.0;

struct Line {
  std::int64_t offset;
  std::string_view text;  // without its CR LF or LF
};

std::string Without(std::string_view text, std::string_view drop) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (drop.find(c) == std::string_view::npos) out += c;
  return out;
}
std::string WithoutCommas(std::string_view text) { return Without(text, ","); }

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The line with the first occurrence of the keyword deleted, then the given characters removed.
std::string ValueAfter(std::string_view line, std::string_view keyword, std::string_view drop) {
  std::string text(line);
  const std::size_t at = text.find(keyword);
  if (at != std::string::npos) text.erase(at, keyword.size());
  return Without(text, drop);
}

// The real at the start of a text as the C library reads it; 0 when there is none.
double Real(std::string_view text) {
  const std::string copy(text);
  return std::strtod(copy.c_str(), nullptr);
}

int Decimal(std::string_view text) {
  const std::string copy(text);
  const long v = std::strtol(copy.c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long>(v, -1000000, 1000000));
}

// Lines of the text: each ends at an LF, whose CR before it is dropped; a last line without an
// LF counts when it holds something.
std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const bool last = end == std::string_view::npos;
    if (last) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(Line{static_cast<std::int64_t>(start), line});
    start = last ? end : end + 1;
  }
  return lines;
}

struct EventLine {
  std::string comment;
  int position;
};

// Everything the file gives, checked before anything of the live recording changes.
struct MeterRecord {
  std::string title, experimenter;
  std::optional<std::string> comment;
  std::int32_t start = 0;
  bool eventSection = false;
  std::vector<EventLine> marks;
  int channels = 0;
  double periodMs = 0.0;
  double lengthSec = 0.0;
  std::int64_t samples = 0;
  std::size_t firstDataLine = 0;                    // the line after "Time_Sec"
  std::array<double, kMeterMaxChannels> largest{};  // the largest magnitude of each channel's values
};

// The values of the channels on one data line (column j + 1 for channel j, column 0 being the
// time); false when the line has fewer fields than channels, as a file cut inside a line has.
bool LineValues(std::string_view line, int channels, double* values) {
  std::size_t comma = line.find(',');
  for (int j = 0; j < channels; ++j) {
    if (comma == std::string_view::npos) return false;
    const std::size_t nextComma = line.find(',', comma + 1);
    values[j] = Real(line.substr(comma + 1, nextComma == std::string_view::npos ? line.npos : nextComma - comma - 1));
    comma = nextComma;
  }
  return true;
}

class MeterReader {
 public:
  MeterReader(std::string_view text, WvMeterPositions& positions)
      : text_(text), lines_(SplitLines(text)), positions_(positions) {}

  MeterLoad Read(MeterRecord& record) {
    positions_ = WvMeterPositions{};
    if (lines_.empty() || !Contains(WithoutCommas(lines_[0].text), kFileType)) return MeterLoad::kRefused;
    next_ = 1;
    std::string date, begin, unused;
    if (!KeyValue("Title", record.title) || !KeyValue("Name", record.experimenter) || !KeyValue("Date", date) ||
        !KeyValue("Begin", begin) || !KeyValue("End", unused) || !KeyValue("Time Range", unused))
      return MeterLoad::kRefused;
    if (!ParseMeterStartTime(date, begin, record.start)) return MeterLoad::kRefused;
    return ReadSections(record);
  }

 private:
  const Line* Next() { return next_ < lines_.size() ? &lines_[next_++] : nullptr; }

  // A key line: lines shorter than the keyword (commas removed) are passed over, at most twice.
  bool KeyValue(std::string_view keyword, std::string& value) {
    for (int skipped = 0;;) {
      const Line* line = Next();
      if (!line) return false;
      if (WithoutCommas(line->text).size() < keyword.size()) {
        if (++skipped > kKeySkipLines) return false;
        continue;
      }
      if (!Contains(line->text, keyword)) return false;
      value = ValueAfter(line->text, keyword, ",");
      return true;
    }
  }

  MeterLoad ReadSections(MeterRecord& record) {
    for (int i = 0; i < kCommentSearchLines; ++i) {
      const Line* line = Next();
      if (!line) break;
      if (Contains(line->text, "Comment")) {
        positions_.comment = line->offset;
        record.comment = ValueAfter(line->text, "Comment", ",\t");
        break;
      }
    }
    int branch = 0;
    for (int i = 0; i < kSectionSearchLines && branch == 0; ++i) {
      const Line* line = Next();
      if (!line) return MeterLoad::kRefused;
      const std::string text = WithoutCommas(line->text);
      if (text.empty()) continue;
      if (Contains(text, "Event Markers")) {
        branch = 1;
        positions_.eventMarkers = line->offset;
      } else if (Contains(text, "Measurement Record")) {
        branch = 2;
        positions_.measurementRecord = line->offset;
      }
    }
    if (branch == 0) return MeterLoad::kRefused;
    std::size_t marksFrom = 0, marksTo = 0;
    if (branch == 1) {
      record.eventSection = true;
      const Line* line = Next();
      if (!line || WithoutCommas(line->text) != "CommentTime") return MeterLoad::kRefused;
      positions_.commentTime = line->offset;
      marksFrom = next_;
      bool found = false;
      for (int i = 0; i < kMarkSearchLines && !found; ++i) {
        line = Next();
        if (!line) return MeterLoad::kRefused;
        found = WithoutCommas(line->text) == "Measurement Record";
      }
      if (!found) return MeterLoad::kRefused;
      positions_.measurementRecord = line->offset;
      marksTo = next_ - 1;
    }
    const MeterLoad columns = ReadColumns(record);
    if (columns != MeterLoad::kLoaded) return columns;
    if (!CheckDataLines(record)) return MeterLoad::kRefused;
    if (branch == 1) ReadEventLines(record, marksFrom, marksTo);
    return MeterLoad::kLoaded;
  }

  MeterLoad ReadColumns(MeterRecord& record) {
    const Line* line = Next();
    if (!line || !Contains(line->text, "Time_Sec")) return MeterLoad::kRefused;
    positions_.timeSec = line->offset;
    record.firstDataLine = next_;
    record.channels = CountChannels(line->text);
    // A file without a channel column gives no recording.
    if (record.channels == 0) return MeterLoad::kRefused;
    // The period from the first two data lines; two lines of one time give none.
    double times[2];
    for (double& t : times) {
      const Line* data = Next();
      if (!data || data->text.empty()) return MeterLoad::kRefused;
      const std::size_t comma = data->text.find(',');
      if (comma == std::string_view::npos) return MeterLoad::kRefused;
      t = Real(data->text.substr(0, comma));
    }
    record.periodMs = (times[1] - times[0]) * 1000.0;
    if (!std::isfinite(record.periodMs) || record.periodMs <= 0.0) return MeterLoad::kRefused;
    // The length from the last line of the file's last bytes (the whole file when it is shorter).
    std::string_view tail = text_.substr(text_.size() > kMeterTailBytes ? text_.size() - kMeterTailBytes : 0);
    if (!tail.empty() && tail.back() == '\n') tail.remove_suffix(1);
    const std::size_t lineStart = tail.rfind('\n');
    std::string_view last = lineStart == std::string_view::npos ? tail : tail.substr(lineStart + 1);
    if (!last.empty() && last.back() == '\r') last.remove_suffix(1);
    const std::size_t comma = last.find(',');
    if (last.empty() || comma == std::string_view::npos) return MeterLoad::kRefused;
    const double end = Real(last.substr(0, comma));
    if (!std::isfinite(end)) return MeterLoad::kRefused;
    record.lengthSec = std::max(end, 0.0);
    const double samples = std::floor(record.lengthSec / (record.periodMs / 1000.0) + 0.5) + 1.0;
    const std::int64_t space = g_pSampleMem && g_pSampleMem->buffer
                                   ? std::max<std::int64_t>(0, g_pSampleMem->bufferBytes - kSampleMemReserveBytes)
                                   : 0;
    if (!(samples * record.channels * 2.0 <= static_cast<double>(space)) || samples > 2147483647.0)
      return MeterLoad::kNoMemory;
    record.samples = static_cast<std::int64_t>(samples);
    return MeterLoad::kLoaded;
  }

  // Every data line the samples are read from holds a value for each channel; the largest
  // magnitude of each channel's values is kept for its calibration.
  bool CheckDataLines(MeterRecord& record) const {
    double values[kMeterMaxChannels];
    std::int64_t frame = 0;
    for (std::size_t i = record.firstDataLine; i < lines_.size() && frame < record.samples; ++i, ++frame) {
      if (lines_[i].text.empty()) break;
      if (!LineValues(lines_[i].text, record.channels, values)) return false;
      for (int j = 0; j < record.channels; ++j)
        if (std::isfinite(values[j])) record.largest[j] = std::max(record.largest[j], std::abs(values[j]));
    }
    return true;
  }

  // Ch1, Ch2, ... after the commas of the column line, up to the first other name.
  static int CountChannels(std::string_view line) {
    int channels = 0;
    std::size_t from = 0;
    while (channels < kMeterMaxChannels) {
      const std::size_t comma = line.find(',', from);
      if (comma == std::string_view::npos) break;
      const std::string_view name =
          line.size() < 14 ? line.substr(line.size() >= 3 ? line.size() - 3 : 0) : line.substr(comma + 1, 3);
      if (name != "Ch" + std::to_string(channels + 1)) break;
      ++channels;
      from = comma + 1;
    }
    return channels;
  }

  void ReadEventLines(MeterRecord& record, std::size_t from, std::size_t to) const {
    const double secondsPerSample = record.periodMs / 1000.0;
    for (std::size_t i = from; i < to && record.marks.size() < kEventMarkSlots; ++i) {
      const std::string_view line = lines_[i].text;
      const std::size_t comma = line.find(',');
      if (line.empty() || comma == std::string_view::npos || comma == 0) break;
      const double at = std::trunc(Real(WithoutCommas(line.substr(comma + 1))) / secondsPerSample);
      const int position = std::isnan(at) ? 0 : static_cast<int>(std::clamp(at, 0.0, 2147483647.0));
      record.marks.push_back(EventLine{std::string(line.substr(0, comma)), position});
    }
  }

  std::string_view text_;
  std::vector<Line> lines_;
  WvMeterPositions& positions_;
  std::size_t next_ = 0;

 public:
  const std::vector<Line>& Lines() const { return lines_; }
};

// The calibration of a meter channel on the 16-bit counts: 1 mg/min a volt, as a perspiration
// recording has it, widened by a whole factor when the file's values go beyond its +-10 mg/min.
void CalibrateMeterChannel(int channel, double largest) {
  CWvRecConditionFunc& rc = *g_pRecCondition;
  WvChannelRecord& r = rc.LiveHeader().channels[channel];
  const double fullScale = kLargestCount * r.voltsPerCount;
  const double factor = std::max(1.0, std::ceil(std::min(largest, 1e9) / fullScale));
  r.x1 = 0.0;
  r.y1 = 0.0;
  r.x2 = kMeterCalibrationVolts;
  r.y2 = kMeterCalibrationVolts * factor;
  r.reservedCalib = 0.0;
  rc.RecalcChannelCalibration(channel);
}

void ApplyHeader(const MeterRecord& record) {
  CWvRecConditionFunc& rc = *g_pRecCondition;
  WvWaveHeader& h = rc.LiveHeader();
  // The file's own texts and start time; nothing of the record before stays.
  StartImportedRecord(
      ImportedRecordTexts{record.experimenter, record.comment ? *record.comment : record.title, record.start});
  // The meter's values are held as its 16-bit counts whatever board is installed, each channel
  // calibrated for its values whatever the record before had.
  rc.SetSixteenBitConversion();
  for (int c = 0; c < kChannelCount; ++c) {
    rc.SetChannelName(c, c < record.channels ? "Ch" + std::to_string(c + 1) : "");
    rc.SetChannelUnit(c, c < record.channels ? kMeterUnit : "");
    h.inputFlags[c] = c < record.channels ? 1 : 0;
    if (c < record.channels) CalibrateMeterChannel(c, record.largest[c]);
  }
  h.activeChannelCount = record.channels;
  h.samplingPeriodMs = record.periodMs;
  h.recordLengthSec = record.lengthSec;
  h.samplesPerChannel = static_cast<std::int32_t>(record.samples);
  for (const EventLine& mark : record.marks) {
    const int slot = h.eventMarkCount++;
    rc.SetEventMarkType(slot, 1 + rc.AddEventComment(mark.comment));
    rc.SetEventMarkPosition(slot, mark.position);
  }
  rc.StoreCommentsToBlock();
}

// The data lines (each checked to hold every channel) into the sample memory through each
// channel's calibration; lines the file does not have are 0.
void ReadSamples(const MeterRecord& record, const std::vector<Line>& lines) {
  const WvWaveHeader& h = g_pRecCondition->LiveHeader();
  const int width = record.channels;
  std::int16_t* memory = g_pSampleMem->buffer;
  std::memset(memory, 0, static_cast<std::size_t>(record.samples * width) * sizeof(std::int16_t));
  double values[kMeterMaxChannels];
  std::int64_t frame = 0;
  for (std::size_t i = record.firstDataLine; i < lines.size() && frame < record.samples; ++i, ++frame) {
    const std::string_view line = lines[i].text;
    if (line.empty() || !LineValues(line, width, values)) break;
    for (int j = 0; j < width; ++j) {
      const WvChannelRecord& r = h.channels[j];
      const double raw = (values[j] * r.inverseSlope + r.inverseOffset) * r.countsPerVolt + 0.5;
      // A value beyond the counts (an infinite one) keeps the nearest count instead of wrapping round.
      const double whole = std::isnan(raw) ? 0.0 : std::trunc(std::clamp(raw, -32768.0, kLargestCount));
      memory[frame * width + j] = static_cast<std::int16_t>(whole);
    }
  }
}
}  // namespace

bool ParseMeterStartTime(std::string_view dateText, std::string_view beginText, std::int32_t& stamp) {
  std::string date(dateText);
  std::replace(date.begin(), date.end(), '-', '/');
  if (date.size() < 8 || date.size() > 11 || std::count(date.begin(), date.end(), '/') != 2) return false;
  const std::size_t d1 = date.find('/'), d2 = date.find('/', d1 + 1);
  const std::string_view begin = beginText;
  if (begin.size() < 5 || begin.size() > 9 || std::count(begin.begin(), begin.end(), ':') != 2) return false;
  const std::size_t t1 = begin.find(':'), t2 = begin.find(':', t1 + 1);
  const int year = Decimal(std::string_view(date).substr(0, 4));
  const int month = Decimal(std::string_view(date).substr(d1 + 1, d2 - d1 - 1));
  const int day = Decimal(std::string_view(date).substr(d2 + 1));
  const int hour = Decimal(begin.substr(0, t1));
  const int minute = Decimal(begin.substr(t1 + 1, t2 - t1 - 1));
  const int second = Decimal(begin.substr(t2 + 1));
  return ImportedStartStamp(year, month, day, hour, minute, second, stamp);
}

MeterLoad LoadMeterText(std::string_view text, WvMeterPositions& positions) {
  MeterReader reader(text, positions);
  MeterRecord record;
  const MeterLoad load = reader.Read(record);
  if (load != MeterLoad::kLoaded) {
    // The loaded record, its index data and R points stay as they were.
    AfxMessageBox(load == MeterLoad::kNoMemory ? MemoryShortageText().c_str() : kMeterRefusedText,
                  MB_OK | MB_ICONERROR);
    return load;
  }
  // Accepted: from here on the imported record replaces the loaded one.
  ClearIndexAndRPointData();
  ApplyHeader(record);
  g_pRecCondition->ApplyAfterChange();
  ReadSamples(record, reader.Lines());
  g_pRecCondition->Live().unitIndex = 0;
  if (GetRecordEngineLink().setFileLoaded) GetRecordEngineLink().setFileLoaded();
  return MeterLoad::kLoaded;
}

}  // namespace wv::files
