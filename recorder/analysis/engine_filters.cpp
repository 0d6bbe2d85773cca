// FIR and hum filters of the analysis engine: cut-off lists per clock, designs, the
// frequency response, the filter runs over one channel and the hum designs.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "recorder/analysis/analysis_func.h"
#include "recorder/analysis/channel_edit_host.h"
#include "recorder/analysis/filters/fir_design.h"
#include "recorder/analysis/filters/fir_design_tables.h"
#include "recorder/analysis/filters/hum_filter.h"
#include "recorder/core/channel_number.h"
#include "recorder/core/rate_tables.h"

namespace an = wv::analysis;

// Owned by HumFilterSlot, which creates it in its constructor and deletes it in its destructor, so
// every hum call reaches the same state through m_humSlot.storage.
struct CWvAnalysisFunc::HumFilterSlot::Storage {
  an::WvHumFilterState state;
};

CWvAnalysisFunc::HumFilterSlot::HumFilterSlot() : storage(new Storage) {}
CWvAnalysisFunc::HumFilterSlot::~HumFilterSlot() { delete storage; }

namespace {

// Formats one frequency into a 64-byte buffer; snprintf truncates anything longer and always
// terminates the text.
CString FormatHz(const char* format, double hz) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, hz);
  return CString(buf);
}

// Decimals shrink as the clock index grows: clocks 0..3 give three decimals, 4..7 two, 8..21 one,
// and above 21 one decimal in a six-wide field. ParseLowPassCutoffText matches user text against
// this output, so changing a format changes which strings parse.
const char* LowPassFormat(int clock) {
  if (clock <= 3) return "%5.3fHz";
  if (clock <= 7) return "%5.2fHz";
  if (clock <= 21) return "%5.1fHz";
  return "%6.1fHz";
}

// Same steps as the low-pass format, but clocks above 21 keep the five-wide field.
const char* HighPassFormat(int clock) {
  if (clock <= 3) return "%5.3fHz";
  if (clock <= 7) return "%5.2fHz";
  return "%5.1fHz";
}

}  // namespace

// ---- cut-off lists ----

void CWvAnalysisFunc::LoadLowPassTables() {
  // For each clock the whole list is zeroed before the tabled entries are copied in, so slots past
  // kLowPassEntries read as half-length 0 at 0 Hz.
  for (int clock = 0; clock < an::kClockCount; ++clock) {
    for (CWvFirListEntry& e : m_filter.lowLists[clock]) e = CWvFirListEntry{0, 0.0, 0.0};
    for (int k = 0; k < an::kLowPassEntries; ++k) {
      const an::WvFirListEntry& t = an::LowPassEntry(clock, k);
      m_filter.lowLists[clock][k] = CWvFirListEntry{t.halfLength, t.nominalHz, t.designHz};
    }
    // Each clock's count is set to the fixed table size, so lowCount is the same for every clock.
    m_filter.lowCount[clock] = an::kLowPassEntries;
  }
}

void CWvAnalysisFunc::LoadHighPassTables() {
  for (int clock = 0; clock < an::kClockCount; ++clock) {
    for (CWvFirListEntry& e : m_filter.highLists[clock]) e = CWvFirListEntry{0, 0.0, 0.0};
    for (int k = 0; k < an::kHighPassEntries; ++k) {
      const an::WvFirListEntry& t = an::HighPassEntry(clock, k);
      m_filter.highLists[clock][k] = CWvFirListEntry{t.halfLength, t.nominalHz, t.designHz};
    }
    m_filter.highCount[clock] = an::kHighPassEntries;
  }
}

// Tables load first because the indices below read their counts. It starts in low-pass mode with
// both indices on the last entry of the current clock's list, e.g. 10 low-pass entries give
// lowIndex 9 and 5 high-pass entries give highIndex 4; an empty list clamps to index 0. Both
// coefficient areas are zeroed so no earlier design survives.
void CWvAnalysisFunc::InitFilterCutoffTables() {
  m_filter.kind = kWvLowPass;
  LoadLowPassTables();
  LoadHighPassTables();
  const int clock = ClockIndex();
  m_filter.lowIndex = std::clamp(m_filter.lowCount[clock] - 1, 0, 99);
  m_filter.highIndex = std::clamp(m_filter.highCount[clock] - 1, 0, 99);
  std::fill(std::begin(m_filter.coeffs), std::end(m_filter.coeffs), 0.0);
  std::fill(std::begin(m_coeffArea), std::end(m_coeffArea), 0.0);
}

// Pulls the stored index back into the current clock's list and returns it; with count 0 the bound
// max(0, -1) = 0 gives index 0. Needed before each lookup because the clock may have changed since
// the index was chosen.
int CWvAnalysisFunc::ClampLowPassCutoffIndex() {
  const int count = m_filter.lowCount[ClockIndex()];
  m_filter.lowIndex = std::clamp(m_filter.lowIndex, 0, std::max(0, count - 1));
  return m_filter.lowIndex;
}

int CWvAnalysisFunc::ClampHighPassCutoffIndex() {
  const int count = m_filter.highCount[ClockIndex()];
  m_filter.highIndex = std::clamp(m_filter.highIndex, 0, std::max(0, count - 1));
  return m_filter.highIndex;
}

// An out-of-range n is clamped to the nearest end, e.g. n = 12 with 10 entries shows entry 9.
CString CWvAnalysisFunc::GetLowPassCutoffText(int n) {
  const int clock = ClockIndex();
  n = std::clamp(n, 0, std::max(0, m_filter.lowCount[clock] - 1));
  return FormatHz(LowPassFormat(clock), m_filter.lowLists[clock][n].nominalHz);
}

CString CWvAnalysisFunc::GetHighPassCutoffText(int n) {
  const int clock = ClockIndex();
  n = std::clamp(n, 0, std::max(0, m_filter.highCount[clock] - 1));
  return FormatHz(HighPassFormat(clock), m_filter.highLists[clock][n].nominalHz);
}

// Reverse of GetLowPassCutoffText: the text is compared with each entry formatted for the current
// clock. Text that matches none leaves the index on the last entry.
void CWvAnalysisFunc::ParseLowPassCutoffText(const CString& text) {
  const int count = m_filter.lowCount[ClockIndex()];
  m_filter.lowIndex = std::max(0, count - 1);
  for (int k = 0; k < count; ++k) {
    if (GetLowPassCutoffText(k) == text) {
      m_filter.lowIndex = k;
      return;
    }
  }
}

// Same matching as the low-pass parse; unmatched text selects the last high-pass entry.
void CWvAnalysisFunc::ParseHighPassCutoffText(const CString& text) {
  const int count = m_filter.highCount[ClockIndex()];
  m_filter.highIndex = std::max(0, count - 1);
  for (int k = 0; k < count; ++k) {
    if (GetHighPassCutoffText(k) == text) {
      m_filter.highIndex = k;
      return;
    }
  }
}

// ---- designs ----

void CWvAnalysisFunc::DesignLowPass(int halfLength, double cutoffHz) {
  // The kind is recorded with the design; the stored half-length is the clamped value the design
  // returns, not the requested one.
  m_filter.kind = kWvLowPass;
  m_filter.halfLength = an::DesignLowPassTaps(halfLength, cutoffHz, SamplingHz(), m_filter.coeffs, m_coeffArea);
}

void CWvAnalysisFunc::DesignHighPass(int halfLength, double cutoffHz) {
  m_filter.kind = kWvHighPass;
  m_filter.halfLength = an::DesignHighPassTaps(halfLength, cutoffHz, SamplingHz(), m_filter.coeffs, m_coeffArea);
}

// Builds the filter from the selected list entry of the current kind. The nominal and design
// cut-offs are stored clamped to 0..Nyquist, while the design is given the entry's designHz as
// tabled. A kind other than low-pass or high-pass leaves the coefficients untouched.
void CWvAnalysisFunc::PrepareFirFilter() {
  const int clock = ClockIndex();
  const double nyquist = SamplingHz() / 2.0;
  if (m_filter.kind == kWvLowPass) {
    const CWvFirListEntry e = m_filter.lowLists[clock][ClampLowPassCutoffIndex()];
    m_filter.lowNominalHz = std::clamp(e.nominalHz, 0.0, nyquist);
    m_filter.lowDesignHz = std::clamp(e.designHz, 0.0, nyquist);
    DesignLowPass(e.halfLength, e.designHz);
  } else if (m_filter.kind == kWvHighPass) {
    const CWvFirListEntry e = m_filter.highLists[clock][ClampHighPassCutoffIndex()];
    m_filter.highNominalHz = std::clamp(e.nominalHz, 0.0, nyquist);
    m_filter.highDesignHz = std::clamp(e.designHz, 0.0, nyquist);
    DesignHighPass(e.halfLength, e.designHz);
  }
}

// Fits a length and design cut-off for an arbitrary cut-off and stores the result as the current
// low-pass; returns the design frequency found.
double CWvAnalysisFunc::DesignLowPassForPlot(double cutoffHz) {
  const an::WvPlotDesign d = an::DesignLowPassForPlot(cutoffHz, SamplingHz(), m_filter.coeffs, m_coeffArea);
  m_filter.kind = kWvLowPass;
  m_filter.halfLength = d.halfLength;
  m_filter.lowNominalHz = d.nominalHz;
  m_filter.lowDesignHz = d.designHz;
  return d.designHz;
}

double CWvAnalysisFunc::DesignHighPassForPlot(double cutoffHz) {
  const an::WvPlotDesign d = an::DesignHighPassForPlot(cutoffHz, SamplingHz(), m_filter.coeffs, m_coeffArea);
  m_filter.kind = kWvHighPass;
  m_filter.halfLength = d.halfLength;
  m_filter.highNominalHz = d.nominalHz;
  m_filter.highDesignHz = d.designHz;
  return d.designHz;
}

// Taps are clamped to 0..kCoeffAreaSize before the sum; the return is log10 of the frequency, the
// plot's x value, with gain and phase passed back through the references.
double CWvAnalysisFunc::FirResponseDb(int taps, double frequencyHz, double& gainDb, double& phaseDeg) const {
  taps = std::clamp(taps, 0, kCoeffAreaSize);
  return an::FirResponseDb(m_coeffArea, taps, frequencyHz, SamplingHz(), &gainDb, &phaseDeg);
}

double CWvAnalysisFunc::GetSearchStep(double cutoffHz) { return an::FirSearchStep(cutoffHz); }

// Reads the channel into work area 0, filters into work area 1, writes the result back as raw
// samples and then has the edit host renormalise the calibration. Nothing is written when either
// host is missing, the read fails or work area 1 is null.
void CWvAnalysisFunc::ApplyFirFilter(int channel) {
  if (!m_host || !m_editHost) return;
  channel = wv::ClampChannel(channel);
  const int n = m_host->SamplesPerChannel();
  std::int16_t* x = m_host->WorkArea(0);
  std::int16_t* y = m_host->WorkArea(1);
  if (!ReadChannel(channel, n, x) || !y) return;
  // A record shorter than the filter (2M+1 samples) is left as it is.
  if (!an::ApplyFirRun(x, n, m_coeffArea, m_filter.halfLength, y)) return;
  m_host->WriteRawSamples(channel, 0, n, y);
  m_editHost->NormalizeCalibrationToSlope(channel);
}

// ---- hum filter ----

void CWvAnalysisFunc::SetHumFilterSize(int window, int period) {
  // The geometry is copied into m_filter for FindNotchWidth and also handed to the shared state
  // that HumFilterStep and ApplyHumFilter run.
  const an::WvHumGeometry g = an::MakeHumGeometry(window, period);
  m_filter.humWindow = g.window;
  m_filter.humPeriod = g.period;
  m_filter.humPeriods = g.periods;
  m_filter.humDelay = g.delay;
  m_humSlot.storage->state.SetGeometry(g);
}

void CWvAnalysisFunc::ResetHumFilterState() { m_humSlot.storage->state.Reset(); }

// Feeds one sample through the shared state and returns its output, so a clean run needs
// ResetHumFilterState and SetHumFilterSize first.
int CWvAnalysisFunc::HumFilterStep(int sample) { return m_humSlot.storage->state.Step(sample); }

// Chooses the design by humBaseType (0 quarter of fs, 1 50 Hz, 2 60 Hz, out-of-range values
// clamped). When the clock has no such design it falls back to window 16 and period 1, then
// filters the channel in place in work area 0.
void CWvAnalysisFunc::ApplyHumFilter(int channel) {
  if (!m_host || !m_editHost) return;
  channel = wv::ClampChannel(channel);
  ResetHumFilterState();
  int window = 16, period = 1;
  double width = 0.0;
  const int base = std::clamp(m_filter.humBaseType, 0, 2);
  const int allowed = base == 0   ? GetHumDesignQuarterFs(window, period, width)
                      : base == 1 ? GetHumDesign50Hz(window, period, width)
                                  : GetHumDesign60Hz(window, period, width);
  if (!allowed) {
    window = 16;
    period = 1;
  }
  SetHumFilterSize(window, period);
  const int n = m_host->SamplesPerChannel();
  std::int16_t* x = m_host->WorkArea(0);
  if (!ReadChannel(channel, n, x)) return;
  // A record shorter than the filter's delay is left as it is.
  if (!an::ApplyHumFilterRun(x, n, m_humSlot.storage->state)) return;
  m_host->WriteRawSamples(channel, 0, n, x);
  m_editHost->NormalizeCalibrationToSlope(channel);
}

namespace {

// Period 0 in the table marks a base not allowed at this clock and yields window 16, period 1,
// width 0 and a return of 0. For the quarter-fs base the period comes from HumPeriodPoints on the
// clock's rate and fs instead of the table; the 50 and 60 Hz bases use the tabled period.
int HumDesignOf(int clock, int base, double fsHz, int& window, int& period, double& width) {
  const an::WvHumDesign& d = an::HumDesignEntry(clock, base);
  if (d.period == 0) {
    window = 16;
    period = 1;
    width = 0.0;
    return 0;
  }
  window = d.window;
  width = d.notchWidthHz;
  period = base == 0 ? an::HumPeriodPoints(wv::GetRateInfo(clock).hz, fsHz, 0) : d.period;
  return 1;
}

}  // namespace

int CWvAnalysisFunc::GetHumDesignQuarterFs(int& window, int& period, double& notchWidth) {
  return HumDesignOf(ClockIndex(), 0, SamplingHz(), window, period, notchWidth);
}

int CWvAnalysisFunc::GetHumDesign50Hz(int& window, int& period, double& notchWidth) {
  return HumDesignOf(ClockIndex(), 1, SamplingHz(), window, period, notchWidth);
}

int CWvAnalysisFunc::GetHumDesign60Hz(int& window, int& period, double& notchWidth) {
  return HumDesignOf(ClockIndex(), 2, SamplingHz(), window, period, notchWidth);
}

// Returns the requested base when the clock allows it. Otherwise it tries 60 Hz, then 50 Hz, then
// quarter fs and returns the first allowed one, or -1 when none is; e.g. requesting 1 when only
// base 0 is allowed returns 0.
int CWvAnalysisFunc::SelectHumFilterDesign(int requested) {
  requested = std::clamp(requested, 0, 2);
  const int clock = ClockIndex();
  if (an::HumDesignEntry(clock, requested).period != 0) return requested;
  for (int base = 2; base >= 0; --base) {
    if (an::HumDesignEntry(clock, base).period != 0) return base;
  }
  return -1;
}

// The clock is clamped to 0..30, the 31 tabled clocks, before its rate is read.
int CWvAnalysisFunc::GetHumPeriodPoints(int clock, int baseType) const {
  return an::HumPeriodPoints(wv::GetRateInfo(std::clamp(clock, 0, 30)).hz, SamplingHz(), baseType);
}

void CWvAnalysisFunc::GetHumPlotAxisDefaults(int graph, int baseType, double& min, double& max, double& step) const {
  an::HumPlotAxisDefaults(graph, baseType, SamplingHz(), &min, &max, &step);
}

// Rebuilds the geometry from the fields SetHumFilterSize stored, so the width reflects the last
// applied size rather than the tabled notch width.
double CWvAnalysisFunc::FindNotchWidth(double level) const {
  const an::WvHumGeometry g{m_filter.humWindow, m_filter.humPeriod, m_filter.humPeriods, m_filter.humDelay};
  return an::HumNotchWidth(level, m_filter.humBaseType, SamplingHz(), g);
}

// A high-pass plot spans a tenth to twenty times its cut-off, and a low-pass a twentieth to ten
// times, e.g. low-pass 10 Hz gives 0.5 to 100 Hz. Any kind other than high-pass uses the low-pass
// range.
void CWvAnalysisFunc::GetFirPlotRange(double& start, double& end) const {
  if (m_filter.kind == kWvHighPass) {
    start = m_filter.highNominalHz / 10.0;
    end = 20.0 * m_filter.highNominalHz;
  } else {
    start = m_filter.lowNominalHz / 20.0;
    end = 10.0 * m_filter.lowNominalHz;
  }
}
