/*
 * Builds a condition set's rate and thinning tables when it is constructed, and resets its header
 * block to defaults. The tables are derived only from the rate information: InitRateTables fills
 * the channel limits, then the sampling-rate table, then the thinning lists. Reset rewrites only
 * the header and the time-axis index and leaves the tables as they are.
 */
#include "recorder/core/rec_condition_set.h"

#include <cstring>

WvRecConditionSet::WvRecConditionSet() { InitRateTables(); }

void WvRecConditionSet::InitRateTables() {
  rateTable.rateCount = wv::kRateCount;
  for (int i = 0; i < wv::kRateCount; ++i) rateTable.maxChannels[i] = wv::GetRateInfo(i).maxChannels;
  InitSamplingRateTable();
  InitThinningTables();
}

void WvRecConditionSet::InitSamplingRateTable() {
  for (int i = 0; i < wv::kRateCount; ++i) {
    rateTable.names[i] = wv::GetRateInfo(i).name;
    rateTable.hz[i] = wv::GetRateInfo(i).hz;
    rateTable.periodMs[i] = wv::RatePeriodMs(i);
    // Every rate starts out enabled.
    rateTable.enabled[i] = 1;
  }
}

// All kRateSlots entries are cleared first, with a target of -1 meaning none. Then each source
// rate lists, in k order, every rate whose whole hertz divides its own by 2 or more. position maps
// a target back to its list index. For example, 1000 Hz with 500 and 100 Hz gives ratios 2 and 10.
// The default chosen target is the last one listed, or 0 when none qualifies. The check b>0 keeps
// the division safe.
void WvRecConditionSet::InitThinningTables() {
  WvThinningTables& t = thinning;
  for (int i = 0; i < wv::kRateSlots; ++i) {
    for (int k = 0; k < wv::kRateSlots; ++k) {
      t.position[i][k] = 0;
      t.targets[i][k] = -1;
      t.ratios[i][k] = 0;
    }
    t.targetCount[i] = 0;
    t.chosenTarget[i] = 0;
  }
  for (int i = 0; i < wv::kRateCount; ++i) {
    long long a = wv::RateWholeHz(i);
    for (int k = 0; k < wv::kRateCount; ++k) {
      long long b = wv::RateWholeHz(k);
      if (b > 0 && a % b == 0 && a / b >= 2) {
        int n = t.targetCount[i]++;
        t.targets[i][n] = k;
        t.ratios[i][n] = static_cast<int>(a / b);
        t.position[i][k] = n;
      }
    }
    t.chosenTarget[i] = t.targetCount[i] > 0 ? t.targets[i][t.targetCount[i] - 1] : 0;
  }
}

// Each of the three stamps is read separately. Every channel's calibration becomes the identity:
// points 0 to 1, slope 1, offset 0.
void WvRecConditionSet::Reset() {
  WvWaveHeader& h = header;
  h.InitIdentity();
  h.experimentNumber = 0;
  h.startDate = wv::CurrentStamp();
  h.startTime = wv::CurrentStamp();
  h.recordStart = wv::CurrentStamp();
  std::memset(h.experimenter, 0, sizeof h.experimenter);
  std::memset(h.comment, 0, sizeof h.comment);
  h.activeChannelCount = 0;
  h.slotCount = wv::kChannelCount;
  h.samplingPeriodMs = 1.0;
  h.recordLengthSec = 0.0;
  h.samplesPerChannel = 0;
  h.eventMarkCount = 0;
  std::memset(h.eventMarks, 0, sizeof h.eventMarks);
  std::memset(h.inputFlags, 0, sizeof h.inputFlags);
  for (WvChannelRecord& r : h.channels) {
    std::memset(r.name, 0, sizeof r.name);
    std::memset(r.unit, 0, sizeof r.unit);
    r.x1 = 0.0;
    r.x2 = 1.0;
    r.y1 = 0.0;
    r.y2 = 1.0;
    r.slope = 1.0;
    r.offset = 0.0;
    r.inverseSlope = 1.0;
    r.inverseOffset = 0.0;
    r.reservedCalib = 0.0;
  }
  std::memset(h.eventComments, 0, sizeof h.eventComments);
  h.ClearSubjectFields();
  std::memset(h.reserved708, 0, sizeof h.reserved708);
  std::memset(h.reserved1512, 0, sizeof h.reserved1512);
  std::memset(h.reserved3808, 0, sizeof h.reserved3808);
  std::memset(h.reserved9808, 0, sizeof h.reserved9808);
  std::memset(h.reserved9856, 0, sizeof h.reserved9856);
  timeAxisIndex = wv::kDefaultTimeAxisIndex;
}
