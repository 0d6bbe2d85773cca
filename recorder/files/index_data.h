// The index data: measured intervals of the current waveform with a header naming the waveform
// they belong to. The block is written and read whole as the index-data file (66,248 bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "recorder/core/index_row.h"

namespace wv {
inline constexpr int kIndexRowCapacity = 100;
inline constexpr int kIndexKindColumnsMax = 48;
inline constexpr int kIndexValueColumnsMax = 50;
}  // namespace wv

#pragma pack(push, 1)
struct WvIndexDataBlock {
  std::int32_t rowCount;          // valid rows, 0..100
  std::int32_t kindColumnCount;   // 3 x channels, at most 48
  std::int32_t valueColumnCount;  // 3 x channels + 2, at most 50
  std::int32_t reservedWord;      // 2 after a reset
  char waveFileName[40];          // at most 39 bytes
  std::int32_t channelCount;      // 0..16
  std::uint8_t padding60[4];
  double samplingPeriodMs;
  std::int32_t analysisNumber;
  std::uint32_t date;  // seconds since 1970 (UTC)
  std::uint32_t time;  // the same instant as the date
  std::uint8_t reserved84[156];
  char analystName[22];  // at most 19 bytes
  char comment[256];     // at most 239 bytes
  std::uint8_t reserved518[130];
  WvIndexRow rows[wv::kIndexRowCapacity];
};
#pragma pack(pop)

static_assert(sizeof(WvIndexDataBlock) == 66248);
static_assert(offsetof(WvIndexDataBlock, waveFileName) == 16);
static_assert(offsetof(WvIndexDataBlock, channelCount) == 56);
static_assert(offsetof(WvIndexDataBlock, samplingPeriodMs) == 64);
static_assert(offsetof(WvIndexDataBlock, analysisNumber) == 72);
static_assert(offsetof(WvIndexDataBlock, date) == 76);
static_assert(offsetof(WvIndexDataBlock, time) == 80);
static_assert(offsetof(WvIndexDataBlock, analystName) == 240);
static_assert(offsetof(WvIndexDataBlock, comment) == 262);
static_assert(offsetof(WvIndexDataBlock, rows) == 648);

class CWvIndexDataFunc {
 public:
  CWvIndexDataFunc();

  // Fresh header (number 0, date = time = now, empty texts, 0 kind and 2 value columns, 0
  // channels, reserved word 2) and no rows; the colour, the period and reserved bytes stay.
  void Reset();
  void ClearRows();
  // The current waveform's file name, channel count (0..16) and period (at least 0.001 ms).
  void CopyWaveConditions(std::string_view currentFileName);
  void SetFileName(std::string_view text);
  void SetAnalystName(std::string_view text);
  void SetComment(std::string_view text);
  // Shorten the stored text to 10 / 255 bytes first (the header dialog's view of them).
  std::string GetAnalystName();
  std::string GetComment();
  // 1 when the block belongs to the current waveform; otherwise the error box and 0.
  int CheckWaveConditions(std::string_view currentFileName);
  void CopyRow(int target, int source);
  void DeleteRow(int row);
  std::string FormatIntervalWidth(int row) const;

  std::uint32_t lineColour = 0;
  WvIndexDataBlock block{};
};

namespace wv {
// A block read from a file is taken only when its counts are within their ranges and its
// numbers finite; its texts are then cut to their stored lengths.
bool IsIndexDataBlockSane(const WvIndexDataBlock& block);
void BoundIndexDataTexts(WvIndexDataBlock& block);
// The text of the refusal box of CheckWaveConditions for the three comparisons.
std::string IndexMismatchText(bool name, bool channels, bool period);
// Row index clamped to 0..99.
int ClampIndexRow(int row);
}  // namespace wv

// The clean-ups of the engines this library does not link, registered by the program: the
// recording engine's buffers and status, and the R-point detector's list.
struct WaveLoadCleanup {
  void (*clearRecordBuffers)(std::int64_t bytesToBeRead) = nullptr;
  void (*clearRPoints)() = nullptr;
};
void SetWaveLoadCleanup(const WaveLoadCleanup& cleanup);

// Run by every waveform reader and import when a new waveform is loaded, so that nothing keeps
// positions in the old one: the cursors are switched off, the recording engine's buffers
// cleared, the overlay's channel selection emptied, the R-point list emptied and the index
// data reset. A reader that fills the sample memory's first `bytesToBeRead` bytes itself right
// afterwards passes them, so they are not cleared first.
void ClearIndexAndRPointData(std::int64_t bytesToBeRead = 0);
