// The big-endian binary import (".bin"): a foreign recorder's file of a fixed layout with every
// number most significant byte first. A short head gives the channel range ("a:b") and where the
// samples begin, one 59-byte record per channel gives its scale in millivolts per count, a float
// gives the sampling rate, and the samples follow as frames of 16-bit values.
#pragma once

#include <cstdint>
#include <string>

#include "recorder/core/wave_header.h"

class CFile;

namespace wv::files {
inline constexpr int kBinHeadBytes = 32;
inline constexpr int kBinMaxRangeText = 20;
inline constexpr int kBinMaxRangePart = 11;
inline constexpr int kBinMaxRateOffset = 944;  // m
inline constexpr int kBinChannelRecordBytes = 59;
inline constexpr int kBinChannelRecordBase = 67;  // records at n + 67
inline constexpr int kBinRateBase = 12;           // rate at n + 12 + m
inline constexpr double kBinMaxRateHz = 50000.0;
inline constexpr double kBinMaxCalibrationVolts = 100.0;
inline constexpr const char* kBinRefusedText =
    "このファイルは、ヴェルネア研究所指定のバイナリファイルでない為読み込みできません。";

enum class BinRefusal { kNone, kHead, kChannels, kLength, kRate, kPosition, kMemory };

// What the head of a file says, once every check has passed.
struct BinHead {
  int firstChannel = 0;
  int channelCount = 0;
  std::int64_t samplesAt = 0;  // L + 4
  std::int64_t frames = 0;     // S
  int clock = 0;               // index in the live sampling-rate table
  float scales[wv::kChannelCount] = {};
};

// Reads and checks the head; changes nothing of the live record. kNone when accepted.
BinRefusal CheckBinHead(CFile& file, BinHead& head);
// Applies an accepted head to the live conditions (channel table, clock, lengths, calibrations
// on the 16-bit conversion) and clears what belonged to the record before: experimenter, comment,
// experiment number, event marks and comments; the start time is that of the import.
void ApplyBinHead(const BinHead& head);
// The head checked and applied: the file position of the samples, or -1 when refused. A refusal
// leaves the live conditions as they were.
std::int64_t ReadBinHeader(CFile& file);
// Reads channelCount x frames 16-bit values from `position` into the sample memory, swapping the
// two bytes of each; frames the file no longer holds are cleared. Returns the frames read.
std::int64_t ReadBinSamples(CFile& file, std::int64_t position);

// The whole import on an open file: the head checked; once accepted the index and R-point data
// cleared, the head applied, the follow-up of the conditions and the samples. A refused file
// shows the refusal box and leaves the loaded record as it was. True when accepted.
bool LoadBinFile(CFile& file);
}  // namespace wv::files
