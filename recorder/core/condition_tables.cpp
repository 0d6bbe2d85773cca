// The rate and thinning lookups of the conditions, the thinned-file header and the time axis.
#include <algorithm>

#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"

namespace {
// Clock indices outside 0..kRateCount-1 are pinned to the nearest end, so a bad clock reads the
// first or last rate entry instead of failing.
int ClampClock(int clock) { return std::clamp(clock, 0, wv::kRateCount - 1); }

// Clock of a period in the set's own table, or -1 when no entry equals it.
int ExactClock(const WvRecConditionSet& set, double periodMs) {
  // Periods are compared with exact double equality, so a period that differs from a table entry
  // only by rounding gives -1.
  for (int i = 0; i < wv::kRateCount; ++i) {
    if (set.rateTable.periodMs[i] == periodMs) return i;
  }
  return -1;
}
}  // namespace

std::string CWvRecConditionFunc::GetRateName(int clock) { return sets_[0].rateTable.names[ClampClock(clock)]; }

// Looks the name up in the live set's rate table. An unknown name gives clock 0, the same result
// as a match on the first entry.
int CWvRecConditionFunc::FindRateIndex(std::string_view name) {
  for (int i = 0; i < wv::kRateCount; ++i) {
    if (sets_[0].rateTable.names[i] == name) return i;
  }
  return 0;
}

void CWvRecConditionFunc::SetThinningTarget(int sourceClock, std::string_view rateName) {
  sets_[0].thinning.chosenTarget[ClampClock(sourceClock)] = ClampClock(FindRateIndex(rateName));
}

std::string CWvRecConditionFunc::GetThinningTargetName(int sourceClock) {
  return GetRateName(sets_[0].thinning.chosenTarget[ClampClock(sourceClock)]);
}

// The live period's clock picks the ratio row. The chosen target's position in that row picks the
// ratio. The result is 0 when the period is not in the table or the clock has no thinning targets;
// PrepareThinnedHeader treats that 0 as 1.
int CWvRecConditionFunc::GetThinningRatio() {
  const WvRecConditionSet& live = sets_[0];
  int c = ExactClock(live, live.header.samplingPeriodMs);
  if (c < 0 || live.thinning.targetCount[c] == 0) return 0;
  int target = ClampClock(live.thinning.chosenTarget[c]);
  return live.thinning.ratios[c][live.thinning.position[c][target]];
}

// The period becomes the target's period and the sample count is divided by the ratio. The length
// is then cut to whole seconds and the count rebuilt from it. Example: 10050 samples at ratio 10
// keeps 1005; at a new 10 ms period that is 10.05 s, stored as 10 s and 1000 samples.
void CWvRecConditionFunc::PrepareThinnedHeader() {
  WvWaveHeader& h = sets_[0].header;
  int c = wv::FindClockOfPeriod(h.samplingPeriodMs);
  int target = ClampClock(sets_[0].thinning.chosenTarget[c]);
  int ratio = std::max(1, GetThinningRatio());
  double newPeriod = sets_[0].rateTable.periodMs[target];
  h.samplingPeriodMs = newPeriod;
  long long kept = std::max(0, h.samplesPerChannel) / ratio;
  long long seconds = static_cast<long long>(static_cast<double>(kept) * newPeriod / 1000.0);
  h.recordLengthSec = static_cast<double>(std::max(0LL, seconds));
  h.samplesPerChannel = static_cast<int>(static_cast<double>(seconds) * 1000.0 / newPeriod);
  DivideEventPositions(ratio);
}

// Event marks are divided by the same ratio so they keep their time in the thinned record; a ratio
// below 1 is raised to 1, so there is never a division by zero.
void CWvRecConditionFunc::DivideEventPositions(int ratio) {
  if (ratio < 1) ratio = 1;
  for (WvEventMark& mark : sets_[0].header.eventMarks) mark.position = std::max(0, mark.position / ratio);
}

// Only raises the index to the minimum for the set's clock; larger indices pass through unchanged.
int CWvRecConditionFunc::ClampTimeAxisIndex(int set, int index) {
  const WvRecConditionSet& s = GetSet(set);
  int minimum = TimeAxisMinimumForClock(wv::FindClockOfPeriod(s.header.samplingPeriodMs));
  return std::max(index, minimum);
}

// With no published condition object, the only change is that negative indices become 0; otherwise
// set 0 decides.
int ClampTimeAxisIndexForClock(int index) {
  if (!g_pRecCondition) return std::max(index, 0);
  return g_pRecCondition->ClampTimeAxisIndex(0, index);
}

// Does nothing when a fixed axis entry already spans the record. Otherwise it switches to the
// whole-record entry, sets that entry's span to the record length, and copies grid, ticks and
// decimals from the first fixed entry at least that long.
void UpdateWholeRecordTimeAxis() {
  if (!g_pRecCondition) return;
  WvRecConditionSet& live = g_pRecCondition->Live();
  TimeAxisTable& table = GetTimeAxisTable();
  double length = live.header.recordLengthSec;
  if (live.timeAxisIndex < wv::kWholeRecordAxis) {
    int index = std::max(0, live.timeAxisIndex);
    if (length > table.entries[index].spanSec) return;
    live.timeAxisIndex = wv::kWholeRecordAxis;
  }
  // Used when no fixed entry spans the record.
  int i = 80;
  for (int k = 0; k < wv::kWholeRecordAxis; ++k) {
    if (table.entries[k].spanSec >= length) {
      i = k;
      break;
    }
  }
  TimeAxisEntry& whole = table.entries[wv::kWholeRecordAxis];
  whole.spanSec = length;
  whole.gridSec = table.entries[i].gridSec;
  whole.minorTicks = table.entries[i].minorTicks;
  whole.labelDecimals = table.entries[i].labelDecimals;
}
