/*
 * Turns a parsed DATASET header and its .dat samples into the live record. LoadDatasetData checks
 * the data file's length and the sample memory first. It then calls ApplyDatasetHeader, which
 * writes clock, length, names, units and calibrations into the live header and fills
 * header.scaleFactors. Next it reads the samples into the sample memory as interleaved 16-bit
 * frames, and ScaleDatasetChannels multiplies each channel by its factor. The order is required:
 * the factors that ScaleDatasetChannels uses exist only after ApplyDatasetHeader has run.
 */
#include "recorder/files/dataset_import.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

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
// Reads of the file are cut into pieces of at most 10 MiB (10 × 1024 × 1024 bytes) when every
// series is kept.
constexpr std::int64_t kDatasetPieceBytes = 10485760;
// When series are dropped, frames are read 1 MiB at a time; with 20 series a block holds 1048576 /
// 40 = 26214 frames.
constexpr std::int64_t kDatasetBlockBytes = 1048576;

// The series count limited to 0..kChannelCount; series past that limit are read but not kept.
int KeptChannels(const CWvDatasetHeader& h) { return std::clamp(h.seriesCount, 0, kChannelCount); }
}  // namespace

std::string DatasetDataPath(const std::string& headerPath) {
  const std::size_t name = headerPath.find_last_of("\\/");
  const std::size_t dot = headerPath.rfind('.');
  // A dot inside a folder name, or no dot at all, leaves the path unchanged: "C:\a.b\run" stays as
  // it is, while "C:\data\run.hdr" gives "C:\data\run.dat".
  if (dot == std::string::npos || (name != std::string::npos && dot < name)) return headerPath;
  return headerPath.substr(0, dot) + ".dat";
}

bool DatasetGivesRecord(const CWvDatasetReader& reader) {
  int lacking = 0;
  // Only the first failing check is reported, in this order: a missing DATASET line, then a series
  // count below 1, then a sample count below 1.
  if (!reader.keywordHandled[kDsDataset])
    lacking = kDsDataset;
  else if (reader.header.seriesCount < 1)
    lacking = kDsNumSeries;
  else if (reader.header.samplesPerSeries < 1)
    lacking = kDsNumSamps;
  if (lacking == 0) return true;
  AfxMessageBox(std::string(DatasetKeywordError(lacking)).c_str(), MB_OK | MB_ICONERROR);
  return false;
}

void ApplyDatasetHeader(CWvDatasetHeader& header) {
  CWvRecConditionFunc& rc = *g_pRecCondition;
  const int k = KeptChannels(header);
  ClearIndexAndRPointData();
  // The scale factors below bring the file's counts to 16-bit ones, whichever board is installed.
  rc.SetSixteenBitConversion();
  WvWaveHeader& h = rc.LiveHeader();
  h.samplingPeriodMs = header.periodMs;
  h.samplesPerChannel = header.samplesPerSeries;
  // For example, 2 ms × 5000 samples gives 10 s; a negative period gives 0.
  h.recordLengthSec = std::max(0.0, header.periodMs / 1000.0 * header.samplesPerSeries);
  // The header's comment and start time are the record's own; nothing of the record before stays.
  ImportedRecordTexts texts{.experimenter = {}, .comment = header.comment, .start = wv::CurrentStamp()};
  ImportedStartStamp(header.date[2], header.date[0], header.date[1], header.time[0], header.time[1], header.time[2],
                     texts.start);
  StartImportedRecord(texts);
  h.slotCount = kChannelCount;
  // Every slot exists, but only the first k are marked as inputs.
  for (int c = 0; c < kChannelCount; ++c) h.inputFlags[c] = c < k ? 1 : 0;
  for (int c = 0; c < k; ++c) {
    const CWvDatasetChannel& in = header.channels[c];
    rc.SetChannelName(c, in.name);
    rc.SetChannelUnit(c, in.unit);
    // b is the input per file count. A range of 10 gives b = 0.0004 and a factor of 0.0004 /
    // (10/32768) ≈ 1.31.
    const double b = header.ranges[c] / kDatasetCountsPerRange;
    header.scaleFactors[c] = b / kRecorderVoltsPerCount;
    WvChannelRecord& r = h.channels[c];
    r.x1 = 0.0;
    r.x2 = 1.0;
    // Volt channels keep the identity line; other channels get the line through (0, offset) and
    // (1, slope/b + offset), so its gradient is slope/b.
    r.y1 = in.unit == "V" ? 0.0 : in.offset;
    r.y2 = in.unit == "V" ? 1.0 : in.slope / b + in.offset;
    r.reservedCalib = 0.0;
  }
  CheckChannelCalibrations();
  rc.ApplyAfterChange();
}

void ScaleDatasetChannels(const CWvDatasetHeader& header) {
  const WvWaveHeader& h = g_pRecCondition->LiveHeader();
  const int width = std::max(0, h.activeChannelCount);
  auto* frames = reinterpret_cast<std::int16_t*>(g_pSampleMem->buffer);
  for (int i = 0; i < width; ++i) {
    const auto factor = static_cast<float>(header.scaleFactors[i]);
    for (std::int64_t f = 0; f < h.samplesPerChannel; ++f) {
      // Frames are interleaved, so sample f of channel i sits at f × width + i.
      std::int16_t& v = frames[f * width + i];
      // A result beyond the 16-bit counts keeps the nearest count instead of wrapping round.
      const float scaled = std::trunc(static_cast<float>(v) * factor + 0.5f);
      v = static_cast<std::int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
    }
  }
}

bool LoadDatasetData(CWvDatasetHeader& header, CFile& data) {
  const int k = KeptChannels(header);
  // n is at least 1, so the byte count and the block division below never work with zero series.
  const std::int64_t n = std::max(1, header.seriesCount);
  const std::int64_t samples = std::max(0, header.samplesPerSeries);
  // For example, 20 series × 1000 samples × 2 bytes is 40000 bytes.
  const std::int64_t fileBytes = n * samples * 2;
  // With no kept channel the length check is skipped, and only the header is applied.
  if (k >= 1 && static_cast<std::int64_t>(data.GetLength()) < fileBytes) {
    AfxMessageBox(kDatasetShortDataText, MB_OK | MB_ICONERROR);
    return false;
  }
  // Only kept channels need memory: k × samples × 2 bytes must fit.
  if (std::int64_t{k} * samples * 2 > SampleSpaceBytes()) {
    AfxMessageBox(MemoryShortageText().c_str(), MB_OK | MB_ICONERROR);
    return false;
  }
  // The header is applied only after both checks pass, so a failed check leaves the live
  // conditions untouched.
  ApplyDatasetHeader(header);
  if (k < 1) return true;
  auto* to = reinterpret_cast<unsigned char*>(g_pSampleMem->buffer);
  data.SeekToBegin();
  // When every series is kept, the file's frames already have the memory's layout, so the bytes
  // are copied as they are.
  if (header.seriesCount <= kChannelCount) {
    for (std::int64_t done = 0; done < fileBytes;) {
      const auto piece = static_cast<UINT>(std::min(kDatasetPieceBytes, fileBytes - done));
      data.Read(to + done, piece);
      done += piece;
    }
  } else {
    // Of every frame of n values the first 16 are kept.
    const std::int64_t blockFrames = kDatasetBlockBytes / (2 * n);
    std::vector<std::int16_t> block(static_cast<std::size_t>(blockFrames * n));
    auto* out = reinterpret_cast<std::int16_t*>(to);
    for (std::int64_t left = samples; left > 0;) {
      const std::int64_t frames = std::min(blockFrames, left);
      data.Read(block.data(), static_cast<UINT>(frames * n * 2));
      // Each frame gives up its first k values, and out advances by k, so memory holds frames of k
      // values.
      for (std::int64_t f = 0; f < frames; ++f, out += k) std::memcpy(out, &block[f * n], k * 2);
      left -= frames;
    }
  }
  ScaleDatasetChannels(header);
  return true;
}
}  // namespace wv::files
