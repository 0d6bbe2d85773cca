// Condition sets, the active-channel map, the follow-ups after a change, the perspiration
// settings, the record-items snapshot and the event comments.
#include "recorder/core/rec_condition.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/base/mbcs.h"
#include "recorder/core/analysis_link.h"
#include "recorder/core/display_channel_order.h"
#include "recorder/core/graph_scale_block.h"
#include "recorder/core/graph_view_settings.h"
#include "recorder/core/published.h"
#include "recorder/core/sample_memory.h"

namespace {
// Forces a set index into 0..kConditionSetCount-1, so a bad index reaches the live set or the last
// saved set instead of running past the array. For example, with six sets, 9 becomes 5 and -1
// becomes 0.
int ClampSet(int k) { return std::clamp(k, 0, wv::kConditionSetCount - 1); }
// Keeps a time-axis index inside the kTimeAxisCount entries in the same way: below 0 gives 0, and
// past the end gives the last entry.
int ClampAxis(int index) { return std::clamp(index, 0, wv::kTimeAxisCount - 1); }

// Whitespace at both ends removed, the double-byte space (0x81 0x40) included.
std::string TrimUnit(std::string_view text) {
  // begin and end bound the kept range. The front loop strips spaces, tabs and 0x81 0x40 pairs in
  // any mix until neither kind matches. It needs no character-boundary check, because begin only
  // ever moves by whole characters from the start.
  std::size_t begin = 0;
  std::size_t end = text.size();
  for (;;) {
    if (begin < end && (text[begin] == ' ' || text[begin] == '\t')) {
      ++begin;
    } else if (begin + 1 < end && static_cast<unsigned char>(text[begin]) == 0x81 &&
               static_cast<unsigned char>(text[begin + 1]) == 0x40) {
      begin += 2;
    } else {
      break;
    }
  }
  // A trailing 0x81 0x40 pair is removed only when its 0x81 starts a character of the kept text.
  // IsInsideChar rejects a 0x81 that is the second byte of the double-byte character before it, so
  // that character is never split.
  for (;;) {
    if (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) {
      --end;
    } else if (end >= begin + 2 && static_cast<unsigned char>(text[end - 2]) == 0x81 &&
               static_cast<unsigned char>(text[end - 1]) == 0x40 &&
               !wv::mbcs::IsInsideChar(text.substr(begin, end - begin), end - 2 - begin)) {
      end -= 2;
    } else {
      break;
    }
  }
  return std::string(text.substr(begin, end - begin));
}
}  // namespace

CWvRecConditionFunc::CWvRecConditionFunc() = default;

// Never fails: an out-of-range k is clamped, so callers always get a reference to one of the
// stored sets.
WvRecConditionSet& CWvRecConditionFunc::GetSet(int k) { return sets_[ClampSet(k)]; }

// Saving to set 0 copies nothing, but it still recalculates and rebuilds the live set. The
// calibration and the channel map are always rebuilt on set 0, not on set k. The saved period is
// the live rate table's period for the clock that FindClockOfPeriod picks, so set k always holds a
// period the table contains.
void CWvRecConditionFunc::SaveToSet(int k) {
  k = ClampSet(k);
  if (k != 0) sets_[k].header = sets_[0].header;
  RecalcAllCalibrations(0);
  BuildActiveChannelMap();
  int clock = wv::FindClockOfPeriod(sets_[0].header.samplingPeriodMs);
  sets_[k].header.samplingPeriodMs = sets_[0].rateTable.periodMs[clock];
  sets_[k].timeAxisIndex = ClampAxis(sets_[0].timeAxisIndex);
}

// Mirrors SaveToSet: set k's header replaces the live header, and then the live calibrations,
// channel map and period are rebuilt. The time-axis index is taken from set k, clamped to the
// table's range.
void CWvRecConditionFunc::RestoreFromSet(int k) {
  k = ClampSet(k);
  if (k != 0) sets_[0].header = sets_[k].header;
  RecalcAllCalibrations(0);
  BuildActiveChannelMap();
  int clock = wv::FindClockOfPeriod(sets_[0].header.samplingPeriodMs);
  sets_[0].header.samplingPeriodMs = sets_[0].rateTable.periodMs[clock];
  sets_[0].timeAxisIndex = ClampAxis(sets_[k].timeAxisIndex);
}

// Only the saved sets 1 and up are reset; the live set 0 is left as it is.
void CWvRecConditionFunc::ResetSavedSets() {
  for (int k = 1; k < wv::kConditionSetCount; ++k) sets_[k].Reset();
}

// Both maps are zeroed first, so a channel that is no longer active reads 0. That is the same
// value as slot 0, so the input flag, not the map, decides whether a channel is active. Only flags
// that are exactly 1 count. For example, flags 1,0,1 give slotToChannel {0,2}, channelToSlot[2]=1
// and a count of 2.
int CWvRecConditionFunc::BuildActiveChannelMap(int set) {
  WvRecConditionSet& live = GetSet(set);
  std::fill(std::begin(live.slotToChannel), std::end(live.slotToChannel), 0);
  std::fill(std::begin(live.channelToSlot), std::end(live.channelToSlot), 0);
  int n = live.header.slotCount;
  // A slot count outside 1..kChannelCount scans all channels, so the map still covers every flag.
  if (n <= 0 || n > wv::kChannelCount) n = wv::kChannelCount;
  int slot = 0;
  for (int j = 0; j < n; ++j) {
    if (live.header.inputFlags[j] == 1) {
      live.slotToChannel[slot] = j;
      live.channelToSlot[j] = slot;
      ++slot;
    }
  }
  live.header.activeChannelCount = slot;
  return slot;
}

// The all-channel order is always rebuilt. In overlay mode, the selection then marks the flagged
// channels whose unit, once trimmed, equals the current unit text, and the order is rebuilt from
// that selection. For example, a unit of " mV" matches a current unit of "mV".
void CWvRecConditionFunc::RebuildDisplayOrderByMode() {
  if (!g_pDisplayOrder) return;
  const int* flags = sets_[0].header.inputFlags;
  g_pDisplayOrder->BuildOrderAllChannels(flags);
  if (g_pGraphSettings && g_pGraphSettings->displayMode == wv::graph::kOverlay) {
    std::string unit = GetCurrentUnitText();
    for (int c = 0; c < wv::kChannelCount; ++c) {
      g_pDisplayOrder->selection[c] =
          (flags[c] == 1 && TrimUnit(wv::ReadTextField(sets_[0].header.channels[c].unit)) == unit) ? 1 : 0;
    }
    g_pDisplayOrder->BuildOrderSelectedChannels(flags);
  }
}

// The map is built first, so the active count is current before the display order loads the flags.
// The calibrations are recomputed last.
void CWvRecConditionFunc::ApplyChannelChanges() {
  BuildActiveChannelMap();
  if (g_pDisplayOrder) g_pDisplayOrder->LoadDisplayFlags(sets_[0].header.inputFlags);
  RebuildDisplayOrderByMode();
  RecalcAllCalibrations(0);
}

// The full follow-up after a change. The time-axis index is clamped first to what the table
// allows, then to the array's range. Both the start date and the start time are copied from
// recordStart. The analysis reset runs only when its hook is set. The rate-ratio table is built
// for the clock of the live period, before the whole-record time axis is updated.
void CWvRecConditionFunc::ApplyAfterChange() {
  ApplyChannelChanges();
  sets_[0].timeAxisIndex = ClampAxis(ClampTimeAxisIndex(0, sets_[0].timeAxisIndex));
  UpdateWorkAreaOffsets();
  LoadCommentsFromBlock();
  if (g_pGraphScale) {
    for (int c = 0; c < wv::kChannelCount; ++c) g_pGraphScale->inputEnabled[c] = sets_[0].header.inputFlags[c] == 1;
  }
  sets_[0].header.startDate = sets_[0].header.recordStart;
  sets_[0].header.startTime = sets_[0].header.recordStart;
  if (GetAnalysisLink().resetAnalysisState) GetAnalysisLink().resetAnalysisState();
  if (g_pChannelList) BuildRateRatioTable(*g_pChannelList, wv::FindClockOfPeriod(sets_[0].header.samplingPeriodMs));
  UpdateWholeRecordTimeAxis();
}

// A shorter follow-up. It leaves the dates, the analysis state and the rate-ratio table alone, and
// recomputes the record length from the samples and the period.
void CWvRecConditionFunc::ApplyAfterChannelRebuild() {
  ApplyChannelChanges();
  sets_[0].timeAxisIndex = ClampAxis(ClampTimeAxisIndex(0, sets_[0].timeAxisIndex));
  WvWaveHeader& h = sets_[0].header;
  // For example, 5000 samples per channel at 2 ms give 10 s. A negative product is stored as 0.
  h.recordLengthSec = std::max(0.0, h.samplesPerChannel * h.samplingPeriodMs / 1000.0);
  UpdateWorkAreaOffsets();
  LoadCommentsFromBlock();
  if (g_pGraphScale) {
    for (int c = 0; c < wv::kChannelCount; ++c) g_pGraphScale->inputEnabled[c] = h.inputFlags[c] == 1;
  }
}

// ---- Perspiration ---------------------------------------------------------------------------

void CWvRecConditionFunc::ApplyVKMSettings() {
  WvRecConditionSet& live = sets_[0];
  // The first vkmChannelCount channels become inputs, and every other channel is switched off. For
  // example, a count of 3 enables channels 0 to 2.
  for (int i = 0; i < wv::kChannelCount; ++i) live.header.inputFlags[i] = i < live.vkmChannelCount ? 1 : 0;
  live.header.samplingPeriodMs = live.rateTable.periodMs[VKMSamplingClock(live.vkmSamplingChoice)];
}

void CWvRecConditionFunc::ApplyVKMDisplayChannels() {
  if (!g_pDisplayOrder) return;
  // Only the first eight display flags are written; any others keep their values.
  for (int c = 0; c < 8; ++c) g_pDisplayOrder->displayOn[c] = c < sets_[0].vkmChannelCount ? 1 : 0;
}

// ---- Snapshot and file blocks -----------------------------------------------------------------

void CWvRecConditionFunc::TakeChannelSnapshot() {
  // Copies the live counts, period, slot count and flags into the snapshot. It then stores the
  // calibration and zeroes the reserved area, so no stale bytes remain in the block.
  const WvWaveHeader& h = sets_[0].header;
  snapshot_.activeChannelCount = h.activeChannelCount;
  snapshot_.samplingPeriodMs = h.samplingPeriodMs;
  snapshot_.slotCount = h.slotCount;
  std::memcpy(snapshot_.inputFlags, h.inputFlags, sizeof h.inputFlags);
  StoreCalibrationSnapshot();
  std::memset(snapshot_.reserved1368, 0, sizeof snapshot_.reserved1368);
}

// Names and units are copied first. CheckCalibrationPoints then limits the live points, which
// changes the live header. The points are copied only after that, so the snapshot always holds
// checked values.
void CWvRecConditionFunc::StoreCalibrationSnapshot() {
  WvWaveHeader& h = sets_[0].header;
  for (int c = 0; c < wv::kChannelCount; ++c) {
    WvCalibrationEntry& e = snapshot_.calibration.entries[c];
    wv::WriteTextField(e.name, sizeof e.name, wv::ReadTextField(h.channels[c].name), 10);
    wv::WriteTextField(e.unit, sizeof e.unit, wv::ReadTextField(h.channels[c].unit), 10);
  }
  CheckCalibrationPoints();
  for (int c = 0; c < wv::kChannelCount; ++c) {
    WvCalibrationEntry& e = snapshot_.calibration.entries[c];
    const WvChannelRecord& r = h.channels[c];
    e.x1 = r.x1;
    e.x2 = r.x2;
    e.y1 = r.y1;
    e.y2 = r.y2;
    e.reservedCalib = r.reservedCalib;
  }
}

// Any nonzero snapshot flag becomes 1, so the map and the sane checks see only 0 or 1. The period
// is snapped to a value in the live rate table. The display order by mode is rebuilt last, after
// the names and units have been restored.
void CWvRecConditionFunc::RestoreChannelSnapshot() {
  WvWaveHeader& h = sets_[0].header;
  for (int i = 0; i < wv::kChannelCount; ++i) h.inputFlags[i] = snapshot_.inputFlags[i] != 0 ? 1 : 0;
  BuildActiveChannelMap();
  if (g_pGraphScale) {
    for (int c = 0; c < wv::kChannelCount; ++c) g_pGraphScale->inputEnabled[c] = h.inputFlags[c] == 1;
  }
  if (g_pDisplayOrder) g_pDisplayOrder->BuildOrderAllChannels(h.inputFlags);
  h.samplingPeriodMs = sets_[0].rateTable.periodMs[wv::FindClockOfPeriod(snapshot_.samplingPeriodMs)];
  ApplyCalibrationSnapshot();
  RebuildDisplayOrderByMode();
}

// Names and units go through their setters. The slopes are recomputed once, after every channel's
// points are in place.
void CWvRecConditionFunc::ApplyCalibrationSnapshot() {
  WvWaveHeader& h = sets_[0].header;
  for (int c = 0; c < wv::kChannelCount; ++c) {
    const WvCalibrationEntry& e = snapshot_.calibration.entries[c];
    SetChannelName(c, wv::ReadTextField(e.name));
    SetChannelUnit(c, wv::ReadTextField(e.unit));
    WvChannelRecord& r = h.channels[c];
    r.x1 = e.x1;
    r.x2 = e.x2;
    r.y1 = e.y1;
    r.y2 = e.y2;
    r.reservedCalib = e.reservedCalib;
  }
  RecalcAllCalibrations(0);
}

bool CWvRecConditionFunc::IsCalibrationBlockSane(const WvCalibrationBlock& block) {
  for (const WvCalibrationEntry& e : block.entries) {
    if (!GivesFiniteCalibration(e.x1, e.y1, e.x2, e.y2) || !std::isfinite(e.reservedCalib)) return false;
  }
  return true;
}

bool CWvRecConditionFunc::IsRecordItemsBlockSane(const WvRecordItemsBlock& block) {
  return wv::IsPeriodWithinRates(block.samplingPeriodMs) && IsCalibrationBlockSane(block.calibration);
}

// The active count must equal the number of flags that are exactly 1 within the range
// BuildActiveChannelMap scans. For example, a slot count of 4 with flags 1,1,0,1,1 requires a
// count of 3.
bool CWvRecConditionFunc::IsHeaderBlockSane(const WvWaveHeader& h) {
  if (h.activeChannelCount < 0 || h.activeChannelCount > wv::kChannelCount) return false;
  int flagged = 0;
  for (int flag : h.inputFlags) flagged += flag == 1 ? 1 : 0;
  int scanned = (h.slotCount <= 0 || h.slotCount > wv::kChannelCount) ? wv::kChannelCount : h.slotCount;
  int active = 0;
  for (int j = 0; j < scanned; ++j) active += h.inputFlags[j] == 1 ? 1 : 0;
  if (active != h.activeChannelCount || flagged < active) return false;
  if (h.samplesPerChannel < 0 || h.eventMarkCount < 0 || h.eventMarkCount > wv::kEventMarkSlots) return false;
  if (!wv::IsPeriodWithinRates(h.samplingPeriodMs)) return false;
  if (!std::isfinite(h.recordLengthSec) || h.recordLengthSec < 0.0) return false;
  for (const WvChannelRecord& r : h.channels) {
    const double values[] = {r.x1,
                             r.x2,
                             r.y1,
                             r.y2,
                             r.slope,
                             r.offset,
                             r.inverseSlope,
                             r.inverseOffset,
                             r.reservedCalib,
                             r.voltsPerCount,
                             r.countsPerVolt};
    for (double v : values) {
      if (!std::isfinite(v)) return false;
    }
    // Loading recomputes the slopes from the points.
    if (!GivesFiniteCalibration(r.x1, r.y1, r.x2, r.y2)) return false;
  }
  return true;
}

// The whole snapshot is replaced only after the check passes, so a refused block leaves both the
// snapshot and the live header unchanged.
bool CWvRecConditionFunc::LoadRecordItemsBlock(const WvRecordItemsBlock& block) {
  if (!IsRecordItemsBlockSane(block)) return false;
  snapshot_ = block;
  RestoreChannelSnapshot();
  return true;
}

// Only the calibration part is replaced; the snapshot's flags and period keep their values.
bool CWvRecConditionFunc::LoadCalibrationBlock(const WvCalibrationBlock& block) {
  if (!IsCalibrationBlockSane(block)) return false;
  snapshot_.calibration = block;
  ApplyCalibrationSnapshot();
  return true;
}

// The header is copied whole into set k (clamped). No map, calibration or other follow-up is run
// here.
bool CWvRecConditionFunc::LoadHeaderBlock(const WvWaveHeader& header, int k) {
  if (!IsHeaderBlockSane(header) || !HasAcceptedIdentity(header)) return false;
  GetSet(k).header = header;
  return true;
}

// ---- Event comments ---------------------------------------------------------------------------

std::string CWvRecConditionFunc::GetEventComment(int index, int letterFlag) const {
  // An index above 19 wraps to 0, and one below 0 wraps to 19. With letterFlag 1, an empty comment
  // reads as a letter: 'A' at index 0 through 'T' at index 19.
  if (index > 19) index = 0;
  if (index < 0) index = 19;
  if (comments_[index].empty() && letterFlag == 1) return std::string(1, static_cast<char>('A' + index));
  return comments_[index];
}

void CWvRecConditionFunc::SetEventComment(int index, std::string_view text) {
  if (index >= 20) index = 0;
  if (index < 0) index = 19;
  comments_[index] = TruncateMbcsText(text, 16);
}

// Slots are scanned in order. An equal text returns its index without adding a duplicate, and the
// first empty slot takes a new text. When all slots are full and none is equal, slot 0 is
// overwritten and 0 is returned. The text is stored without truncation.
int CWvRecConditionFunc::AddEventComment(std::string_view text) {
  for (int i = 0; i < wv::kEventCommentCount; ++i) {
    if (comments_[i] == text) return i;
    if (comments_[i].empty()) {
      comments_[i] = std::string(text);
      return i;
    }
  }
  comments_[0] = std::string(text);
  return 0;
}

void CWvRecConditionFunc::ClearComments() {
  for (std::string& c : comments_) c.clear();
}

void CWvRecConditionFunc::LoadCommentsFromBlock() {
  ClearComments();
  for (int i = 0; i < wv::kEventCommentCount; ++i) comments_[i] = wv::ReadTextField(sets_[0].header.eventComments[i]);
}

// The whole area is zeroed first, so the bytes after a shorter text are zero. Each text is written
// with a limit of 15.
void CWvRecConditionFunc::StoreCommentsToBlock() {
  WvWaveHeader& h = sets_[0].header;
  std::memset(h.eventComments, 0, sizeof h.eventComments);
  for (int i = 0; i < wv::kEventCommentCount; ++i) {
    wv::WriteTextField(h.eventComments[i], sizeof h.eventComments[i], comments_[i], 15);
  }
}

std::string TruncateMbcsText(std::string_view text, int n) {
  // A text of at most one byte, an n of at most 1, or a text shorter than n is returned whole. A
  // text of exactly n bytes still goes through the cut below.
  if (text.size() <= 1 || n <= 1 || text.size() < static_cast<std::size_t>(n)) return std::string(text);
  // The first n bytes; a last byte of 0x80 or above or below 0x28 is dropped. A cut that would
  // leave half of a double-byte character cuts before that character instead.
  std::string kept(text.substr(0, wv::mbcs::SafeCutLength(text, static_cast<std::size_t>(n))));
  // For example, with n 16 and a 20-byte text, the cut is at 16 bytes, or at 15 if byte 16 would
  // start a pair. A full 16-byte result whose last byte is in the listed ranges loses that byte,
  // or two bytes when it is the second byte of a pair.
  if (kept.size() == static_cast<std::size_t>(n)) {
    unsigned char last = static_cast<unsigned char>(kept.back());
    if (last >= 0x80 || last < 0x28) {
      bool trailOfPair = wv::mbcs::IsInsideChar(kept, kept.size() - 1);
      kept.resize(kept.size() - (trailOfPair ? 2 : 1));
    }
  }
  return kept;
}

std::string GetVKMChannelCountText(const WvRecConditionSet& set) {
  // Shows one less than the channel count, never below 0; a count of 1 shows 0.
  return FormatVKMChannelCount(std::max(0, set.vkmChannelCount - 1));
}

WvWaveHeader* PublishedLiveHeader() { return g_pRecCondition ? &g_pRecCondition->LiveHeader() : nullptr; }

// Without published conditions, this returns rate 0's frequency. Otherwise it needs an exact match
// of the period; with none, it returns the first table entry.
double GetSamplingFrequency() {
  if (!g_pRecCondition) return wv::GetRateInfo(0).hz;
  const WvRecConditionSet& live = g_pRecCondition->Live();
  for (int i = 0; i < wv::kRateCount; ++i) {
    if (live.rateTable.periodMs[i] == live.header.samplingPeriodMs) return live.rateTable.hz[i];
  }
  return live.rateTable.hz[0];
}
