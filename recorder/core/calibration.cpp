// Two-point calibration of the channels, board factors, default channel set-ups, derived-channel
// units and the single-axis unit list.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "recorder/core/analog_input_range.h"
#include "recorder/core/channel_number.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"

namespace {

// Stores only the two points; slope and offsets stay stale until RecalcChannelCalibration runs, so
// each caller here recalculates afterwards.
void SetPoints(WvChannelRecord& r, double x1, double y1, double x2, double y2) {
  r.x1 = x1;
  r.y1 = y1;
  r.x2 = x2;
  r.y2 = y2;
}

// The line y = x with its inverse written directly, so no recalculation is needed.
void IdentityCalibration(WvChannelRecord& r) {
  SetPoints(r, 0.0, 0.0, 1.0, 1.0);
  r.slope = 1.0;
  r.offset = 0.0;
  r.inverseSlope = 1.0;
  r.inverseOffset = 0.0;
  r.reservedCalib = 0.0;
}

// InitDefaultUnits copies these into unit slots 0 to 9 and gives each later slot "V".
const char* const kDefaultUnits[10] = {"mg/min", "V", "mV", "μV", "mg", "g", "Kg", "cm/min", "m/h", "Km/h"};

// Full-scale value of a derived channel: divided by 16 on boards whose 32760 counts reach 10 V.
double DerivedFullScale(const WvWaveHeader& h, double x) {
  // Only channel 0's factor decides: 20/65536 x 32760 is about 9.998, so x stays; 20 V over 4096
  // counts gives about 160, so 800 becomes 50. Zero becomes 1.0 so the second point never lies
  // level with (0,0).
  double scaled = h.channels[0].voltsPerCount * 32760.0 >= 10.0 ? x * 0.0625 : x;
  return scaled == 0.0 ? 1.0 : scaled;
}
}  // namespace

namespace {
// The line through the two calibration points and its inverse, as every conversion uses them.
struct CalibrationLine {
  double slope = 0.0;
  double offset = 0.0;
  double inverseSlope = 0.0;
  double inverseOffset = 0.0;
};

// Line y = slope x + offset and its inverse: points (0,1) and (1,3) give slope 2, offset 1,
// inverseSlope 0.5, inverseOffset -0.5. Equal x values leave slope and offset at 0, equal y values
// leave the inverse at 0.
CalibrationLine LineThrough(double x1, double y1, double x2, double y2) {
  CalibrationLine line;
  const double d = x2 - x1;
  const double e = y2 - y1;
  if (d != 0.0) {
    line.slope = e / d;
    line.offset = (y1 * x2 - y2 * x1) / d;
  }
  if (e != 0.0) {
    line.inverseSlope = d / e;
    line.inverseOffset = (y2 * x1 - y1 * x2) / e;
  }
  return line;
}
}  // namespace

// False when a point or any result is infinite or NaN; coincident points still pass because
// LineThrough leaves that pair at 0.
bool CWvRecConditionFunc::GivesFiniteCalibration(double x1, double y1, double x2, double y2) {
  const CalibrationLine line = LineThrough(x1, y1, x2, y2);
  return std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2) &&
         std::isfinite(line.slope) && std::isfinite(line.offset) && std::isfinite(line.inverseSlope) &&
         std::isfinite(line.inverseOffset);
}

void CWvRecConditionFunc::RecalcChannelCalibration(int channel, int set) {
  WvChannelRecord& r = GetSet(set).header.channels[wv::ClampChannel(channel)];
  const CalibrationLine line = LineThrough(r.x1, r.y1, r.x2, r.y2);
  r.slope = line.slope;
  r.offset = line.offset;
  r.inverseSlope = line.inverseSlope;
  r.inverseOffset = line.inverseOffset;
}

void CWvRecConditionFunc::RecalcAllCalibrations(int set) {
  for (int c = 0; c < wv::kChannelCount; ++c) RecalcChannelCalibration(c, set);
}

// Set 0 only: x within ±100, y within ±999999999.9, and a zero x2 or y2 becomes 1.0 so a line from
// (0,0) keeps a nonzero run and rise.
void CWvRecConditionFunc::CheckCalibrationPoints() {
  for (WvChannelRecord& r : sets_[0].header.channels) {
    r.x1 = std::clamp(r.x1, -100.0, 100.0);
    r.x2 = std::clamp(r.x2, -100.0, 100.0);
    r.y1 = std::clamp(r.y1, -999999999.9, 999999999.9);
    r.y2 = std::clamp(r.y2, -999999999.9, 999999999.9);
    if (r.x2 == 0.0) r.x2 = 1.0;
    if (r.y2 == 0.0) r.y2 = 1.0;
  }
}

void CheckChannelCalibrations() {
  if (g_pRecCondition) g_pRecCondition->CheckCalibrationPoints();
}

// Same ranges for one volts and scale pair; only kind 1 turns zeros into 1.0, e.g. volts 0, scale
// 250 become 1.0 and 250.
void CheckScaleInput(int kind, double& volts, double& scale) {
  volts = std::clamp(volts, -100.0, 100.0);
  scale = std::clamp(scale, -999999999.9, 999999999.9);
  if (kind == 1) {
    if (volts == 0.0) volts = 1.0;
    if (scale == 0.0) scale = 1.0;
  }
}

// Store, clamp, then recalculate, so an x2 of 150 yields a line through x 100.
void CWvRecConditionFunc::SetChannelCalibration(int channel, double x1, double y1, double x2, double y2) {
  SetPoints(sets_[0].header.channels[wv::ClampChannel(channel)], x1, y1, x2, y2);
  CheckCalibrationPoints();
  RecalcChannelCalibration(channel, 0);
}

// Every channel of set 0 gets the same factors: the default range gives about 0.000305 V per count
// and 3276.8 counts per volt.
void CWvRecConditionFunc::SetConversion(const WvAnalogInputRange& range) {
  for (WvChannelRecord& r : sets_[0].header.channels) {
    r.voltsPerCount = range.voltageSpan / range.countRange;
    r.countsPerVolt = range.countRange / range.voltageSpan;
  }
}

void CWvRecConditionFunc::SetBoardConversion() {
  SetConversion(g_pAnalogRange ? *g_pAnalogRange : WvAnalogInputRange{});
}

void CWvRecConditionFunc::SetSixteenBitConversion() { SetConversion(kSixteenBitInput); }

// Count to volts, then the line: raw 16384 is 5 V by default, and slope 2, offset 1 make it 11.
double CWvRecConditionFunc::RawToValue(int channel, double raw) const {
  const WvChannelRecord& r = sets_[0].header.channels[wv::ClampChannel(channel)];
  return r.slope * (raw * r.voltsPerCount) + r.offset;
}

double CWvRecConditionFunc::RawCountToValue(int channel, double raw) const {
  const WvChannelRecord& r = sets_[0].header.channels[wv::ClampChannel(channel)];
  return raw * r.voltsPerCount * r.slope + r.offset;
}

// Inverse without rounding: value 11 with inverseSlope 0.5, inverseOffset -0.5 gives 5 V, times
// 3276.8 gives 16384 counts.
double CWvRecConditionFunc::ValueToRaw(int channel, double value) const {
  const WvChannelRecord& r = sets_[0].header.channels[wv::ClampChannel(channel)];
  return (r.inverseSlope * value + r.inverseOffset) * r.countsPerVolt;
}

// The set index is clamped, every unit cleared first, and all lines recalculated once at the end.
void CWvRecConditionFunc::SetDefaultChannels(int set, int namesFlag, std::string_view unit) {
  set = std::clamp(set, 0, wv::kConditionSetCount - 1);
  WvWaveHeader& h = sets_[set].header;
  for (int c = 0; c < wv::kChannelCount; ++c) {
    SetChannelUnit(c, "", set);
    SetPoints(h.channels[c], 0.0, 0.0, 1.0, 1.0);
    // Channels 8 and up lose their names and keep identity points; channels 0 to 7 take the unit,
    // points (0,0) and (4.096,4.096), and names Data1 to Data8 only when namesFlag is 1.
    if (c >= 8) {
      SetChannelName(c, "", set);
    } else {
      if (namesFlag == 1) {
        char name[16];
        std::snprintf(name, sizeof name, "Data%-d", c + 1);
        SetChannelName(c, name, set);
      }
      SetChannelUnit(c, unit, set);
      SetPoints(h.channels[c], 0.0, 0.0, 4.096, 4.096);
    }
  }
  RecalcAllCalibrations(set);
}

// Reads set 2, writes set 0; the points are copied and the line recalculated, not the source's
// stored slope.
void CWvRecConditionFunc::CopyChannelText(int target, int source) {
  const WvChannelRecord& s = sets_[2].header.channels[wv::ClampChannel(source)];
  WvChannelRecord& t = sets_[0].header.channels[wv::ClampChannel(target)];
  SetChannelName(target, wv::ReadTextField(s.name));
  SetChannelUnit(target, wv::ReadTextField(s.unit));
  SetPoints(t, s.x1, s.y1, s.x2, s.y2);
  t.reservedCalib = 0.0;
  RecalcChannelCalibration(target);
}

void CWvRecConditionFunc::ClearChannel(int channel) {
  WvChannelRecord& r = sets_[0].header.channels[wv::ClampChannel(channel)];
  SetChannelName(channel, "");
  SetChannelUnit(channel, "");
  SetPoints(r, 0.0, 0.0, 1.0, 1.0);
  r.reservedCalib = 0.0;
  RecalcChannelCalibration(channel);
}

// Works on the header passed in; names and units are emptied by a terminator in their first byte.
void CWvRecConditionFunc::ResetAllCalibrations(WvWaveHeader& h) {
  for (WvChannelRecord& r : h.channels) {
    IdentityCalibration(r);
    r.name[0] = 0;
    r.unit[0] = 0;
  }
  std::fill(std::begin(h.inputFlags), std::end(h.inputFlags), 0);
  std::fill(std::begin(h.reserved708), std::end(h.reserved708), 0);
  std::fill(std::begin(h.reserved1512), std::end(h.reserved1512), 0);
  std::fill(std::begin(h.reserved3808), std::end(h.reserved3808), 0);
  std::fill(std::begin(h.reserved9808), std::end(h.reserved9808), 0);
  std::fill(std::begin(h.reserved9856), std::end(h.reserved9856), 0);
}

namespace {
// Units under seven characters stay whole, longer ones go through wv::CutText(unit, 6): "mg/min"
// with "/s" gives "mg/min/s".
std::string DerivedUnit(const std::string& unit, std::string_view suffix) {
  std::string base = unit.size() < 7 ? unit : wv::CutText(unit, 6);
  return base + std::string(suffix);
}
}  // namespace

// Points become (0,0) and (10, full scale), so 10 V reads as full scale: x 500 on the 16-bit input
// gives slope 50.
void CWvRecConditionFunc::SetDerivativeUnit(int channel, double x) {
  channel = wv::ClampChannel(channel);
  WvChannelRecord& r = sets_[0].header.channels[channel];
  SetChannelUnit(channel, DerivedUnit(wv::ReadTextField(r.unit), "/s"));
  SetPoints(r, 0.0, 0.0, 10.0, DerivedFullScale(sets_[0].header, x));
  r.reservedCalib = 0.0;
  RecalcChannelCalibration(channel);
}

void CWvRecConditionFunc::SetIntegralUnit(int channel, double x) {
  channel = wv::ClampChannel(channel);
  WvChannelRecord& r = sets_[0].header.channels[channel];
  SetChannelUnit(channel, DerivedUnit(wv::ReadTextField(r.unit), "\xA5s"));
  SetPoints(r, 0.0, 0.0, 10.0, DerivedFullScale(sets_[0].header, x));
  r.reservedCalib = 0.0;
  RecalcChannelCalibration(channel);
}

// Keeps the slope, drops the offset: (1,3) and (2,5), slope 2, offset 1, become (0,0) and (1,2). A
// first point at the origin is left as it is.
void CWvRecConditionFunc::NormalizeCalibrationToSlope(int channel) {
  channel = wv::ClampChannel(channel);
  WvChannelRecord& r = sets_[0].header.channels[channel];
  if (r.x1 == 0.0 && r.y1 == 0.0) return;
  SetPoints(r, 0.0, 0.0, 1.0, r.slope);
  r.reservedCalib = 0.0;
  RecalcChannelCalibration(channel);
}

void CWvRecConditionFunc::InitDefaultUnits(int set) {
  WvRecConditionSet& s = GetSet(set);
  ClearUnitList(set);
  s.unitIndex = 0;
  for (int i = 0; i < wv::kUnitCount; ++i) s.units[i] = i < 10 ? kDefaultUnits[i] : "V";
}

void CWvRecConditionFunc::ClearUnitList(int set) {
  for (std::string& unit : GetSet(set).units) unit.clear();
}

std::string CWvRecConditionFunc::GetUnitText(int index) const {
  return sets_[0].units[std::clamp(index, 0, wv::kUnitCount - 1)];
}

std::string CWvRecConditionFunc::GetCurrentUnitText() const { return GetUnitText(sets_[0].unitIndex); }

// First exact match wins; an unknown name also yields 0, like a match in slot 0, so
// SelectUnitByName then picks slot 0.
int CWvRecConditionFunc::FindUnitIndex(std::string_view text) const {
  for (int i = 0; i < wv::kUnitCount; ++i) {
    if (sets_[0].units[i] == text) return i;
  }
  return 0;
}

int CWvRecConditionFunc::SelectUnitByName(std::string_view text) {
  sets_[0].unitIndex = std::clamp(FindUnitIndex(text), 0, wv::kUnitCount - 1);
  return sets_[0].unitIndex;
}
