#include "recorder/files/bin_import.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "platform/base/files.h"
#include "platform/base/msgbox.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/sample_memory.h"
#include "recorder/files/imported_record.h"
#include "recorder/files/index_data.h"
#include "recorder/files/wave_file_io.h"

namespace wv::files {
namespace {
constexpr std::int64_t kSwapPieceBytes = 10485760;

std::uint32_t BigEndian32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
std::int32_t BigI32(const unsigned char* p) { return static_cast<std::int32_t>(BigEndian32(p)); }
float BigF32(const unsigned char* p) { return std::bit_cast<float>(BigEndian32(p)); }

// A decimal channel number 0..15 made of digits only; -1 otherwise.
int ChannelNumber(std::string_view text) {
  if (text.empty() || text.size() > kBinMaxRangePart) return -1;
  int value = -1;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size() || value < 0 || value >= kChannelCount) return -1;
  return value;
}

// Reads exactly n bytes at `offset`; false when the file is shorter.
bool ReadAt(CFile& file, std::int64_t offset, unsigned char* to, UINT n) {
  file.Seek(offset, CFile::begin);
  return file.Read(to, n) == n;
}

// The live rate table's clock (other than the 1 Hz clock 0) of exactly this frequency; -1 when none.
int ClockOfRate(double hz) {
  const SamplingRateTable& table = g_pRecCondition->Live().rateTable;
  for (int i = 1; i < std::min(table.rateCount, kRateSlots); ++i)
    if (table.hz[i] == hz) return i;
  return -1;
}
}  // namespace

BinRefusal CheckBinHead(CFile& file, BinHead& head) {
  unsigned char first[kBinHeadBytes];
  if (file.Read(first, kBinHeadBytes) != kBinHeadBytes) return BinRefusal::kHead;
  const std::int32_t dataOffset = BigI32(first);
  const std::int32_t textLength = BigI32(first + 4);
  if (dataOffset < 0 || textLength < 0 || textLength > kBinMaxRangeText) return BinRefusal::kHead;
  const std::string_view range(reinterpret_cast<const char*>(first + 8), static_cast<std::size_t>(textLength));
  const std::size_t colon = range.find(':');
  if (colon == std::string_view::npos) return BinRefusal::kHead;
  const int a = ChannelNumber(range.substr(0, colon));
  const int b = ChannelNumber(range.substr(colon + 1));
  if (a < 0 || b < 0) return BinRefusal::kHead;
  const int channels = b - a + 1;
  if (channels < 1 || channels > kChannelCount) return BinRefusal::kChannels;
  const std::int32_t rateOffset = BigI32(first + 8 + textLength);
  if (rateOffset < 0 || rateOffset > kBinMaxRateOffset) return BinRefusal::kHead;

  head = BinHead{};
  head.firstChannel = a;
  head.channelCount = channels;
  for (int k = 0; k < channels; ++k) {
    unsigned char record[kBinChannelRecordBytes];
    if (!ReadAt(file, textLength + kBinChannelRecordBase + std::int64_t{k} * kBinChannelRecordBytes, record,
                sizeof record))
      return BinRefusal::kChannels;
    head.scales[k] = BigF32(record);
    if (!std::isfinite(head.scales[k])) return BinRefusal::kChannels;
  }

  const auto length = static_cast<std::int64_t>(file.GetLength());
  head.samplesAt = std::int64_t{dataOffset} + 4;
  head.frames = ((length - head.samplesAt) / channels) / 2;
  if (head.frames <= 0) return BinRefusal::kLength;

  unsigned char rate[4];
  if (!ReadAt(file, std::int64_t{textLength} + kBinRateBase + rateOffset, rate, 4)) return BinRefusal::kRate;
  const double hz = BigF32(rate);
  if (!(hz >= 0.0 && hz <= kBinMaxRateHz)) return BinRefusal::kRate;
  if (file.Seek(head.samplesAt, CFile::begin) != static_cast<ULONGLONG>(head.samplesAt)) return BinRefusal::kPosition;
  // The rate is checked against the table before anything of the live record changes.
  head.clock = ClockOfRate(hz);
  if (head.clock < 0) return BinRefusal::kRate;
  if (std::int64_t{channels} * head.frames * 2 > SampleSpaceBytes() || head.frames > INT32_MAX)
    return BinRefusal::kMemory;
  return BinRefusal::kNone;
}

void ApplyBinHead(const BinHead& head) {
  CWvRecConditionFunc& rc = *g_pRecCondition;
  WvWaveHeader& h = rc.LiveHeader();
  for (int c = 0; c < kChannelCount; ++c) {
    h.inputFlags[c] = 0;
    rc.SetChannelName(c, "");
    rc.SetChannelUnit(c, "");
  }
  for (int c = 0; c < head.channelCount; ++c) {
    h.inputFlags[c] = 1;
    rc.SetChannelUnit(c, "mV");
  }
  const double periodMs = rc.Live().rateTable.periodMs[head.clock];
  h.samplingPeriodMs = periodMs;
  h.activeChannelCount = head.channelCount;
  h.recordLengthSec = std::max(0.0, periodMs / 1000.0 * static_cast<double>(head.frames));
  h.samplesPerChannel = static_cast<std::int32_t>(head.frames);
  // The file has no texts and no start time: nothing of the record before stays.
  StartImportedRecord(ImportedRecordTexts{.experimenter = {}, .comment = {}, .start = wv::CurrentStamp()});
  // The file's counts are 16-bit ones, whichever board is installed.
  rc.SetSixteenBitConversion();
  for (int c = 0; c < head.channelCount; ++c) {
    WvChannelRecord& r = h.channels[c];
    const double g = head.scales[c];
    // The second point is g x 2048 V, its value g / v x g x 2048 mV: a count then reads as
    // count x g mV. A point beyond the +-100 V the calibration allows is moved along the same line
    // to the limit, and a scale of 0 takes the point at 1 V, so the slope stays g / v either way.
    double x2 = std::clamp(g * 2048.0, -kBinMaxCalibrationVolts, kBinMaxCalibrationVolts);
    if (x2 == 0.0) x2 = 1.0;
    r.x1 = 0.0;
    r.y1 = 0.0;
    r.x2 = x2;
    r.y2 = g / r.voltsPerCount * x2;
    r.reservedCalib = 0.0;
    rc.RecalcChannelCalibration(c);
  }
}

std::int64_t ReadBinHeader(CFile& file) {
  BinHead head;
  if (CheckBinHead(file, head) != BinRefusal::kNone) return -1;
  ApplyBinHead(head);
  return head.samplesAt;
}

std::int64_t ReadBinSamples(CFile& file, std::int64_t position) {
  const WvWaveHeader& h = g_pRecCondition->LiveHeader();
  const std::int64_t frameBytes = std::int64_t{std::max(0, h.activeChannelCount)} * 2;
  const std::int64_t total = std::min(frameBytes * std::max(0, h.samplesPerChannel), SampleSpaceBytes());
  if (frameBytes == 0 || total == 0) return 0;
  auto* to = reinterpret_cast<unsigned char*>(g_pSampleMem->buffer);
  file.Seek(position, CFile::begin);
  std::int64_t done = 0;
  while (done < total) {
    const auto piece = static_cast<UINT>(std::min(kSwapPieceBytes, total - done));
    const UINT got = file.Read(to + done, piece);
    for (UINT i = 0; i + 1 < got; i += 2) std::swap(to[done + i], to[done + i + 1]);
    done += got;
    if (got < piece) break;
  }
  const std::int64_t framesRead = done / frameBytes;
  std::memset(to + framesRead * frameBytes, 0, static_cast<std::size_t>(total - framesRead * frameBytes));
  return framesRead;
}

bool LoadBinFile(CFile& file) {
  BinHead head;
  const BinRefusal refusal = CheckBinHead(file, head);
  if (refusal != BinRefusal::kNone) {
    // The loaded record, its index data and R points stay as they were.
    AfxMessageBox(refusal == BinRefusal::kMemory ? MemoryShortageText().c_str() : kBinRefusedText,
                  MB_OK | MB_ICONERROR);
    return false;
  }
  // Accepted: from here on the imported record replaces the loaded one; the samples read next
  // overwrite the memory they take.
  ClearIndexAndRPointData(std::int64_t{head.channelCount} * head.frames * 2);
  ApplyBinHead(head);
  g_pRecCondition->ApplyAfterChange();
  ReadBinSamples(file, head.samplesAt);
  if (GetRecordEngineLink().setFileLoaded) GetRecordEngineLink().setFileLoaded();
  return true;
}
}  // namespace wv::files
