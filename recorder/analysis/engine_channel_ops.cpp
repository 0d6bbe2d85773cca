// Channel operations of the analysis engine: option lists, smoothing, differentiation,
// integration, the 100 %-normalisation list, the spectrum slope fit and the constant
// arithmetic's monitor texts.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "recorder/analysis/analysis_func.h"
#include "recorder/analysis/channel/channel_ops.h"
#include "recorder/analysis/channel/channel_options.h"
#include "recorder/analysis/channel/wave_edit.h"
#include "recorder/analysis/channel_edit_host.h"
#include "recorder/analysis/filters/mirror_convolution.h"
#include "recorder/analysis/filters/savitzky_golay.h"
#include "recorder/analysis/sample_convert.h"
#include "recorder/core/channel_number.h"
#include "recorder/core/graph_edit_seam.h"
#include "recorder/core/rate_tables.h"
#include "recorder/core/wave_header.h"

namespace an = wv::analysis;

namespace {

// Sampling period in seconds; a period of 0 counts as 1 s.
double PeriodSeconds(double periodMs) { return periodMs > 0.0 ? periodMs / 1000.0 : 1.0; }

}  // namespace

// Construction defaults: clears every channel's operation flag and sets the smoothing, integration
// and hum-filter settings. Unlike SetOperationDefaults it loads no time-constant lists, which need
// the host's clock.
void CWvAnalysisFunc::SetOperationConstructDefaults() {
  std::fill(std::begin(m_opChannelFlags), std::end(m_opChannelFlags), 0);
  m_smoothingType = 0;
  m_smoothingIndex = 0;
  m_integrationType = 3;
  m_integTimeConstIndex = 3;
  m_diffSpanIndex = 0;
  m_filter.humBaseType = kWvHum60Hz;
  m_filter.humWindow = 64;
  m_filter.humPeriod = 2;
  m_filter.humPeriods = 32;
  m_filter.humDelay = 62;
  m_filter.humDesignCount = 1;
  m_filter.humDelayMs = m_filter.humWidth07 = m_filter.humWidth09 = 0.0;
}

// Resets the choices, reloads both option lists for the current clock and period, and empties the
// 100 % list. Channel flags and filter settings are kept.
void CWvAnalysisFunc::SetOperationDefaults() {
  m_smoothingType = 0;
  m_smoothingIndex = 0;
  m_integrationType = 3;
  m_integTimeConstIndex = 3;
  LoadIntegralTimeConstants();
  m_diffSpanIndex = 0;
  LoadDiffTimeConstants();
  ClearAmpMaxEntries();
}

int CWvAnalysisFunc::ClockIndex() const {
  const int position = m_host ? m_host->RatePosition() : -1;
  // With no host, or a rate position outside 0..30, clock index 0 is used.
  return position < 0 || position > 30 ? 0 : position;
}

double CWvAnalysisFunc::SamplingHz() const { return wv::GetRateInfo(ClockIndex()).hz; }

float* CWvAnalysisFunc::FloatWorkArea(int area, int count) {
  if (!m_host || count < 1) return nullptr;
  // A float array takes two 16-bit places per value and reaches into the next area.
  const std::int64_t places = m_host->WorkAreaCapacity(m_host->RecordedChannelCount());
  // The check is made in 64 bits, so a large count cannot overflow it.
  if (2LL * count + 1 > 2 * places) return nullptr;
  return m_host->WorkAreaFloats(area);
}

bool CWvAnalysisFunc::ReadChannel(int channel, int count, std::int16_t* out) {
  if (!m_host || !out || count < 1) return false;
  // A short read counts as failure, so callers never work on a partly filled buffer.
  return m_host->ReadRawSamples(channel, 0, count, out) == count;
}

// ---- option lists ----

void CWvAnalysisFunc::LoadIntegralTimeConstants() {
  const int group = an::TimeConstGroupOfClock(ClockIndex());
  for (int k = 0; k < an::kTimeConstCount; ++k) m_integTimeConsts[k] = an::TimeConstSeconds(group, k);
}

int CWvAnalysisFunc::GetIntegralTimeConstPoints() {
  // Reloaded first, so the seconds match the clock now in use.
  LoadIntegralTimeConstants();
  const int k = std::clamp(m_integTimeConstIndex, 0, an::kTimeConstCount - 1);
  const double dtSec = PeriodSeconds(m_host ? m_host->PeriodMs() : 0.0);
  // Truncated: a 0.1 s constant at 1 ms per sample gives 100 samples, and at 0.3 ms per sample
  // gives 333.
  m_integTimeConstSamples = an::TruncToInt32(m_integTimeConsts[k] / dtSec);
  return m_integTimeConstSamples;
}

CString CWvAnalysisFunc::GetIntegralTimeConstText(int n) {
  return CString(an::TimeConstText(an::TimeConstGroupOfClock(ClockIndex()), n));
}

int CWvAnalysisFunc::ParseIntegralTimeConstText(const CString& text) {
  return an::ParseTimeConstText(an::TimeConstGroupOfClock(ClockIndex()), static_cast<const char*>(text));
}

void CWvAnalysisFunc::LoadDiffTimeConstants() {
  const double periodMs = m_host ? m_host->PeriodMs() : 0.0;
  for (int k = 0; k < an::kDiffSpanCount; ++k) m_diffSpans[k] = an::DiffSpanSeconds(k, periodMs);
}

int CWvAnalysisFunc::GetDiffPoints() {
  LoadDiffTimeConstants();
  const int k = std::clamp(m_diffSpanIndex, 0, an::kDiffSpanCount - 1);
  const double dtSec = PeriodSeconds(m_host ? m_host->PeriodMs() : 0.0);
  m_diffPoints = an::TruncToInt32(m_diffSpans[k] / dtSec);
  return m_diffPoints;
}

// The differentiation is a first difference followed by a quadratic smoothing of the span's
// width; what the run needs up front is the span in samples of the current clock.
void CWvAnalysisFunc::PrepareDiffKernel() { GetDiffPoints(); }

CString CWvAnalysisFunc::GetDiffTimeText(int n) {
  return CString(an::DiffSpanText(ClockIndex(), n, m_host ? m_host->PeriodMs() : 0.0));
}

int CWvAnalysisFunc::ParseDiffTimeText(const CString& text) {
  return an::ParseDiffSpanText(ClockIndex(), static_cast<const char*>(text), m_host ? m_host->PeriodMs() : 0.0);
}

int CWvAnalysisFunc::GetSmoothingPoints() const { return an::SmoothingPointsOf(m_smoothingIndex); }

CString CWvAnalysisFunc::GetSmoothingPointsText(int n) { return CString(an::SmoothingPointsText(n)); }

int CWvAnalysisFunc::ParseSmoothingPointsText(const CString& text) {
  return an::ParseSmoothingPoints(static_cast<const char*>(text));
}

int CWvAnalysisFunc::SmoothingIndexFromPoints(int points) { return an::SmoothingIndexFromPoints(points); }

int CWvAnalysisFunc::CountProcessChannels() const {
  if (!m_host) return 0;
  int count = 0;
  for (int ch = 0; ch < wv::kChannelCount; ++ch) {
    // Counts only channels that are both recorded and flagged 1.
    if (m_host->IsRecorded(ch) && m_opChannelFlags[ch] == 1) ++count;
  }
  return count;
}

// ---- smoothing ----

int CWvAnalysisFunc::BuildSmoothingCoeffs() {
  // The index is clamped to 0..18 before the point count is looked up. The weights go into
  // m_coeffArea, which PolynomialSmooth then reads.
  const int points = an::SmoothingPointsOf(std::clamp(m_smoothingIndex, 0, 18));
  an::BuildQuadraticWeights(points, m_coeffArea);
  m_smoothingPoints = points;
  return points;
}

bool CWvAnalysisFunc::PolynomialSmooth(int count, const std::int16_t* source, std::int16_t* destination) {
  const int points = BuildSmoothingCoeffs();
  // points / 2 is the half-width on each side of the centre, e.g. 3 for 7 points.
  return an::MirrorConvolveSymmetric(source, count, m_coeffArea, points / 2, destination);
}

bool CWvAnalysisFunc::MovingAverage(int count, const std::int16_t* source, std::int16_t* destination) {
  return an::MovingAverageRun(source, count, an::SmoothingPointsOf(std::clamp(m_smoothingIndex, 0, 18)), destination);
}

void CWvAnalysisFunc::SmoothChannel(int channel) {
  if (!m_host) return;
  channel = wv::ClampChannel(channel);
  const int n = m_host->SamplesPerChannel();
  std::int16_t* source = m_host->WorkArea(0);
  std::int16_t* result = m_host->WorkArea(1);
  // WorkArea(0) holds the raw channel and WorkArea(1) the result. The channel is rewritten only
  // when the chosen smoother reports success.
  if (!ReadChannel(channel, n, source) || !result) return;
  // Type 0 selects the quadratic smoothing; any other type selects the moving average.
  const bool done = m_smoothingType == 0 ? PolynomialSmooth(n, source, result) : MovingAverage(n, source, result);
  if (done) m_host->WriteRawSamples(channel, 0, n, result);
}

// ---- differentiation and integration ----

namespace {

// Engineering values of a channel as floats: raw samples into `raw`, values into `x`.
bool LoadEngineeringValues(an::WvAnalysisHost& host, int channel, int n, std::int16_t* raw, float* x) {
  if (host.ReadRawSamples(channel, 0, n, raw) != n) return false;
  const an::WvChannelScale s = host.ChannelScale(channel);
  // Engineering value = slope * (count * volts per count) + offset, computed in double and stored
  // as float.
  for (int i = 0; i < n; ++i) x[i] = static_cast<float>(s.slope * (raw[i] * s.voltsPerCount) + s.offset);
  return true;
}

// Writes trunc(v[i] * F) into the channel, with v[i] given by `trueValue`(i).
template <typename TrueValue>
void WriteRescaled(an::WvAnalysisHost& host, int channel, int n, float factor, std::int16_t* out, TrueValue trueValue) {
  // RescaledCount turns each true value into a count using the factor that ComputeRescale chose
  // for the same values.
  for (int i = 0; i < n; ++i) out[i] = an::RescaledCount(trueValue(i), factor);
  host.WriteRawSamples(channel, 0, n, out);
}

}  // namespace

float CWvAnalysisFunc::GetMaxAbsWork() {
  const int n = m_host ? m_host->SamplesPerChannel() : 0;
  // Area 2 holds the float result of the last differentiation or integration.
  const float* r = FloatWorkArea(2, n);
  return r ? an::MaxAbs(r, n) : 0.0f;
}

void CWvAnalysisFunc::DifferentiateChannel(int channel) {
  if (!m_host || !m_editHost) return;
  channel = wv::ClampChannel(channel);
  const int n = m_host->SamplesPerChannel();
  if (n < 2) return;  // a difference needs two samples
  float* x = FloatWorkArea(0, n);
  float* r = FloatWorkArea(2, n);
  if (!x || !r) return;
  if (!LoadEngineeringValues(*m_host, channel, n, m_host->WorkArea(2), x)) return;
  const float dtSec = static_cast<float>(PeriodSeconds(m_host->PeriodMs()));
  // r holds the difference quotient per second.
  an::FirstDifference(x, n, dtSec, r);
  // Gain 1: r is already per second, so the full scale is taken from r as it stands.
  const an::WvRescale scale = an::ComputeRescale(r, n, 1.0f);
  WriteRescaled(*m_host, channel, n, scale.factor, m_host->WorkArea(1), [&](int i) { return r[i]; });
  // The unit and calibration are set after the samples are written, so the new counts read in the
  // derivative unit.
  m_editHost->SetDerivativeUnit(channel, scale.fullScale);
}

void CWvAnalysisFunc::IntegrateRunning(int channel) {
  if (!m_host || !m_editHost) return;
  channel = wv::ClampChannel(channel);
  const int n = m_host->SamplesPerChannel();
  float* x = FloatWorkArea(0, n);
  float* s = FloatWorkArea(2, n);
  if (!x || !s) return;
  if (!LoadEngineeringValues(*m_host, channel, n, m_host->WorkArea(2), x)) return;
  // Integration type 1 sets RunningSum's flag; every other type runs it without.
  an::RunningSum(x, n, m_integrationType == 1, s);
  const float dtSec = static_cast<float>(PeriodSeconds(m_host->PeriodMs()));
  const an::WvRescale scale = an::ComputeRescale(s, n, dtSec);
  // The written value is dtSec * s[i], and ComputeRescale received dtSec as its gain, so factor
  // and full scale match those values.
  WriteRescaled(*m_host, channel, n, scale.factor, m_host->WorkArea(1), [&](int i) { return dtSec * s[i]; });
  m_editHost->SetIntegralUnit(channel, scale.fullScale);
}

void CWvAnalysisFunc::IntegrateWithTimeConst(int channel) {
  if (!m_host || !m_editHost) return;
  channel = wv::ClampChannel(channel);
  // This also reloads the time-constant list, so m_integTimeConsts holds the seconds for this
  // clock.
  const int window = GetIntegralTimeConstPoints();
  const float timeConst = static_cast<float>(m_integTimeConsts[std::clamp(m_integTimeConstIndex, 0, 4)]);
  // The work-area offsets are recomputed before any area is fetched.
  m_editHost->UpdateWorkAreaOffsets();
  const int n = m_host->SamplesPerChannel();
  // A time constant shorter than one sample or longer than the record has no window.
  if (window < 1 || n < window) return;
  float* x = FloatWorkArea(0, n);
  float* o = FloatWorkArea(2, n);
  if (!x || !o) return;
  if (!LoadEngineeringValues(*m_host, channel, n, m_host->WorkArea(2), x)) return;
  // Type 3 sets WindowSums' flag; a failure leaves the channel unchanged.
  if (!an::WindowSums(x, n, window, m_integrationType == 3, o)) return;
  const float points = static_cast<float>(window);
  const an::WvRescale scale = an::ComputeRescale(o, n, timeConst / points);
  WriteRescaled(*m_host, channel, n, scale.factor, m_host->WorkArea(1),
                [&](int i) { return o[i] / points * timeConst; });
  m_editHost->SetIntegralUnit(channel, scale.fullScale);
}

// ---- 100 %-normalisation list, slope fit, arithmetic texts ----

void CWvAnalysisFunc::SetAmpMaxEntry(int entry, const char* name, double value) {
  // The entry is clamped to 0..19, so an out-of-range entry overwrites the first or last one.
  CWvAmpMaxEntry& e = m_ampMax[std::clamp(entry, 0, 19)];
  // A null name is stored as empty, and the copy is limited to the field size.
  CopyStringLimited(name ? name : "", e.name, static_cast<int>(sizeof e.name));
  e.value = value;
}

void CWvAnalysisFunc::ClearAmpMaxEntries() {
  for (CWvAmpMaxEntry& e : m_ampMax) {
    e.name[0] = '\0';
    e.value = 0.0;
  }
}

bool CWvAnalysisFunc::FitLine(int first, int last, const double* x, const double* y, double& slope, double& intercept) {
  return an::FitLine(first, last, x, y, &slope, &intercept);
}

bool CWvAnalysisFunc::IsSlopeComputed() const {
  return m_disp.graphCountIndex == 0 && m_disp.freqScaleType == kWvScaleLog && m_disp.powerScaleType == kWvScaleLog &&
         m_disp.slopeCompute != 0;
}

int CWvAnalysisFunc::ComputeSlope(const double* logPowers) {
  if (!IsSlopeComputed()) return 0;
  // At least one bin, and 1 Hz when no resolution is set, so the division and the clamps below
  // stay defined.
  const int bins = std::max(1, m_freq.binCount);
  const double resolution = m_freq.resolutionHz > 0.0 ? m_freq.resolutionHz : 1.0;
  // E.g. 5..40 Hz at 0.5 Hz resolution gives bins 10..80.
  const int i0 = std::clamp(an::TruncToInt32(m_disp.slopeLowHz / resolution), 0, bins - 1);
  const int i1 = std::clamp(an::TruncToInt32(m_disp.slopeHighHz / resolution), 0, bins - 1);
  // The fit needs three or more bins; fewer reset slope and intercept to 0. A failed fit leaves
  // both at their previous values.
  if (i1 - i0 + 1 > 2) {
    FitLine(i0, i1, m_logFreq, logPowers, m_disp.slope, m_disp.intercept);
  } else {
    m_disp.slope = 0.0;
    m_disp.intercept = 0.0;
  }
  // Returns 1 whenever the display asks for a slope, whether or not the fit ran.
  return 1;
}

void CWvAnalysisFunc::FormatArithmeticCondition(wv::analysis::WvAnalysisMonitor* monitor) {
  if (!monitor) return;
  static const char* const kTypes[4] = {"加算", "減算", "乗算", "除算"};
  static const char* const kLabels[4] = {"加算定数  ：", "減算定数  ：", "乗算定数  ：", "除算定数  ："};
  // Without the graph seam the operation is -1, so the first caption keeps only its label and the
  // second stays empty.
  const int op = m_graphSeam ? m_graphSeam->ArithmeticOperation() : -1;
  const double constant = m_graphSeam ? m_graphSeam->ArithmeticConstant() : 0.0;
  monitor->SetTitle("定数四則演算");
  CString first = "演算タイプ :";
  CString second;
  if (op >= 0 && op <= 3) {
    first += kTypes[op];
    char value[64];
    // %f gives six decimals, so 2.5 is shown as 2.500000.
    std::snprintf(value, sizeof value, "%f", constant);
    second = kLabels[op];
    second += value;
  }
  monitor->SetCaptions(first, second);
  // The counters and the progress bar start at 0 of 100.
  monitor->SetCounters(0, 0, 100);
  monitor->SetLastPercent(0);
  an::SendProgressPercent(monitor->ProgressBar(), 0);
}
