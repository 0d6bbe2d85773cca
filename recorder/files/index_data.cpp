/*
 * Holds the index-data block and ties its header to the waveform. CopyWaveConditions records the
 * current file name, channel count and period, and CheckWaveConditions later compares the block
 * with them and refuses a mismatch. Texts are cut on writing, and the getters also shorten the
 * stored field. Row indices are clamped to the row capacity throughout. ClearIndexAndRPointData
 * calls the cleanups registered through SetWaveLoadCleanup and then resets the block.
 */
#include "recorder/files/index_data.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/base/msgbox.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/wave_header.h"
#include "recorder/display/wave_graph.h"

namespace {
// Both callbacks start null and are checked before each use, so clearing still runs when none is
// registered.
WaveLoadCleanup g_waveLoadCleanup;

// Cut to `chars` bytes first, then at most one byte less than the field's limit is kept.
void StoreText(char* field, std::size_t width, std::string_view text, std::size_t chars, std::size_t keep) {
  const std::string first = wv::CutText(text, chars);
  wv::WriteTextField(field, width, first, keep);
}

std::string ShortenStored(char* field, std::size_t width, std::size_t limit) {
  std::string text = wv::ReadTextField(field, width);
  if (text.size() > limit) {
    text = wv::CutText(text, limit);
    // The terminator goes in at the cut, so the stored field is shortened too, not only the
    // returned copy.
    field[text.size()] = 0;
  }
  return text;
}
}  // namespace

int wv::ClampIndexRow(int row) { return std::clamp(row, 0, kIndexRowCapacity - 1); }

CWvIndexDataFunc::CWvIndexDataFunc() = default;

void CWvIndexDataFunc::Reset() {
  block.analysisNumber = 0;
  const auto now = static_cast<std::uint32_t>(wv::CurrentStamp());
  block.date = now;
  block.time = now;
  block.analystName[0] = 0;
  block.comment[0] = 0;
  block.kindColumnCount = 0;
  block.valueColumnCount = 2;
  block.channelCount = 0;
  block.waveFileName[0] = 0;
  block.reservedWord = 2;
  ClearRows();
}

void CWvIndexDataFunc::ClearRows() {
  block.rowCount = 0;
  // Zeroes all 100 rows, not just the counted ones, so no stale row stays beyond rowCount.
  std::memset(block.rows, 0, sizeof block.rows);
}

void CWvIndexDataFunc::CopyWaveConditions(std::string_view currentFileName) {
  SetFileName(currentFileName);
  if (!g_pRecCondition) return;
  const WvWaveHeader& h = g_pRecCondition->LiveHeader();
  block.channelCount = std::clamp(h.activeChannelCount, 0, wv::kChannelCount);
  // A NaN or infinite period becomes 0.001 ms, and anything smaller is raised to it: 0 and -2 both
  // give 0.001.
  block.samplingPeriodMs = std::isfinite(h.samplingPeriodMs) ? std::max(h.samplingPeriodMs, 0.001) : 0.001;
}

void CWvIndexDataFunc::SetFileName(std::string_view text) {
  StoreText(block.waveFileName, sizeof block.waveFileName, text, 40, 39);
}
void CWvIndexDataFunc::SetAnalystName(std::string_view text) {
  StoreText(block.analystName, sizeof block.analystName, text, 20, 19);
}
void CWvIndexDataFunc::SetComment(std::string_view text) {
  StoreText(block.comment, sizeof block.comment, text, 240, 239);
}
std::string CWvIndexDataFunc::GetAnalystName() {
  // An analyst name over 10 bytes is cut, in the field as well, although the setter keeps up to
  // 19.
  return ShortenStored(block.analystName, sizeof block.analystName, 10);
}
std::string CWvIndexDataFunc::GetComment() { return ShortenStored(block.comment, sizeof block.comment, 255); }

// Only the numbers of the differing items are appended: a differing name and period add " ① " and
// " ③ ".
std::string wv::IndexMismatchText(bool name, bool channels, bool period) {
  std::string text =
      "この指標データファイルの下記項目を、波形条件とチェックしています。"
      "\n\n①ファイル名\n②チャンネル数\n③サンプリング周波数"
      "\n\n※";
  if (name) text += " ① ";
  if (channels) text += " ② ";
  if (period) text += " ③ ";
  return text + "が不一致の為、読み込み出来ません。";
}

int CWvIndexDataFunc::CheckWaveConditions(std::string_view currentFileName) {
  const std::string stored = wv::ReadTextField(block.waveFileName);
  int channels = 0;
  double period = 0.0;
  // Without a recording condition the comparison is against 0 channels and a 0.0 period, so any
  // block with channels or a positive period mismatches.
  if (g_pRecCondition) {
    channels = g_pRecCondition->LiveHeader().activeChannelCount;
    period = g_pRecCondition->LiveHeader().samplingPeriodMs;
  }
  const bool nameDiffers = stored != currentFileName;
  const bool channelsDiffer = block.channelCount != channels;
  // The comparison is exact, so the period must be the very value CopyWaveConditions stored.
  const bool periodDiffers = block.samplingPeriodMs != period;
  if (!nameDiffers && !channelsDiffer && !periodDiffers) return 1;
  AfxMessageBox(wv::IndexMismatchText(nameDiffers, channelsDiffer, periodDiffers).c_str(), MB_OK | MB_ICONERROR);
  return 0;
}

void CWvIndexDataFunc::CopyRow(int target, int source) {
  block.rows[wv::ClampIndexRow(target)] = block.rows[wv::ClampIndexRow(source)];
}

void CWvIndexDataFunc::DeleteRow(int row) {
  const int n = block.rowCount;
  if (n == 0) return;
  // Shifts each later row down by one, stopping at rowCount capped to capacity: with rowCount 5
  // and row 1, rows 2..4 move to 1..3.
  for (int j = wv::ClampIndexRow(row); j + 1 < std::min(n, wv::kIndexRowCapacity); ++j) CopyRow(j, j + 1);
  // After the shift the last counted row duplicates the one before it, so it is zeroed.
  std::memset(&block.rows[std::min(n, wv::kIndexRowCapacity) - 1], 0, sizeof(WvIndexRow));
  block.rowCount = std::clamp(n - 1, 0, wv::kIndexRowCapacity);
}

std::string CWvIndexDataFunc::FormatIntervalWidth(int row) const {
  const WvIndexRow& r = block.rows[wv::ClampIndexRow(row)];
  char text[64];
  // The width is an absolute difference, so an end before the start still gives a positive width:
  // 3.5 and 1.25 give 2.25.
  std::snprintf(text, sizeof text, "%g", std::fabs(r.endTime - r.startTime));
  return text;
}

bool wv::IsIndexDataBlockSane(const WvIndexDataBlock& b) {
  if (b.rowCount < 0 || b.rowCount > kIndexRowCapacity) return false;
  if (b.kindColumnCount < 0 || b.kindColumnCount > kIndexKindColumnsMax) return false;
  if (b.valueColumnCount < 0 || b.valueColumnCount > kIndexValueColumnsMax) return false;
  if (b.channelCount < 0 || b.channelCount > kChannelCount) return false;
  if (!std::isfinite(b.samplingPeriodMs) || b.samplingPeriodMs < 0.0) return false;
  for (const WvIndexRow& row : b.rows) {
    if (!std::isfinite(row.startTime) || !std::isfinite(row.endTime)) return false;
    for (const WvIndexChannelEntry& e : row.channels) {
      if (!std::isfinite(e.mean) || !std::isfinite(e.maximum) || !std::isfinite(e.further) ||
          !std::isfinite(e.amount)) {
        return false;
      }
    }
  }
  return true;
}

void wv::BoundIndexDataTexts(WvIndexDataBlock& b) {
  WriteTextField(b.waveFileName, sizeof b.waveFileName, ReadTextField(b.waveFileName), 39);
  WriteTextField(b.analystName, sizeof b.analystName, ReadTextField(b.analystName), 19);
  WriteTextField(b.comment, sizeof b.comment, ReadTextField(b.comment), 239);
}

void SetWaveLoadCleanup(const WaveLoadCleanup& cleanup) { g_waveLoadCleanup = cleanup; }

void ClearIndexAndRPointData(std::int64_t bytesToBeRead) {
  // Each step is skipped when its object or callback is absent, so this can run before the graph
  // or the index data exist.
  if (g_pWaveGraph) g_pWaveGraph->CursorsOff();
  if (g_waveLoadCleanup.clearRecordBuffers) g_waveLoadCleanup.clearRecordBuffers(bytesToBeRead);
  if (g_pWaveGraph)
    std::fill(std::begin(g_pWaveGraph->displayOrder.selection), std::end(g_pWaveGraph->displayOrder.selection), 0);
  if (g_waveLoadCleanup.clearRPoints) g_waveLoadCleanup.clearRPoints();
  if (g_pIndexData) g_pIndexData->Reset();
}
