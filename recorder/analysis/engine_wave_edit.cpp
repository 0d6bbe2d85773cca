// Wave edits of the analysis engine over the points placed as line cursors: curve and
// straight-line detrends, spline interpolation, the spline solver shared with the RRI wave,
// linear resampling and the heart-rate channel.
#include <algorithm>
#include <cstdint>

#include "recorder/analysis/analysis_func.h"
#include "recorder/analysis/channel/cubic_spline.h"
#include "recorder/analysis/channel/wave_edit.h"
#include "recorder/analysis/sample_convert.h"
#include "recorder/core/channel_number.h"
#include "recorder/core/edit_modes.h"
#include "recorder/core/graph_edit_seam.h"
#include "recorder/core/line_cursor_set.h"

namespace an = wv::analysis;

namespace {

// Raw counts to a value: counts times volts per count, then the channel's slope and offset.
// ValueToCount goes the other way with the inverse coefficients.
double CountToValue(const an::WvChannelScale& s, int count) { return s.slope * (count * s.voltsPerCount) + s.offset; }

// raw(value): trunc((value * inverse slope + inverse offset) * counts factor), saturated.
long long ValueToCount(const an::WvChannelScale& s, double value) {
  return an::TruncToInt32((value * s.inverseSlope + s.inverseOffset) * s.countsFactor);
}

}  // namespace

// Zeroes every spline array except m_splineX, which LoadSplineKnots refills for each knot it uses.
void CWvAnalysisFunc::ClearSplineArrays() {
  std::fill(std::begin(m_splineY), std::end(m_splineY), 0.0);
  std::fill(std::begin(m_splineB), std::end(m_splineB), 0.0);
  std::fill(std::begin(m_splineC), std::end(m_splineC), 0.0);
  std::fill(std::begin(m_splineD), std::end(m_splineD), 0.0);
  std::fill(std::begin(m_splineWork1), std::end(m_splineWork1), 0.0);
  std::fill(std::begin(m_splineWork2), std::end(m_splineWork2), 0.0);
}

// Sorts the cursor positions in place so callers can take p[0] and p[n-1] as the span; the count
// is clamped to 0..kMaxLineCursors first. Returns 0 when fewer than `minimum` points are placed,
// e.g. minimum 5 with 4 cursors.
int CWvAnalysisFunc::SortedEditPoints(int minimum) {
  if (!m_graphSeam) return 0;
  CWvLineCursorSet& cursors = m_graphSeam->LineCursors();
  const int count = std::clamp(cursors.cursorCount, 0, wv::kMaxLineCursors);
  if (count >= 2) std::sort(cursors.cursorPositions, cursors.cursorPositions + count);
  return count >= minimum ? count : 0;
}

int CWvAnalysisFunc::SolveCubicSpline(int n, const double* x, const double* y) {
  return an::SolveCubicSpline(n, x, y, m_splineB, m_splineC, m_splineD);
}

// Moves the knots so the first lies at 0, changing x in place. ApplyCurveDetrend evaluates the
// spline at t = 0..length-1 from the section's first sample, so its knots must be
// section-relative.
int CWvAnalysisFunc::ShiftAndSolveSpline(int n, double* x, const double* y) {
  if (n >= 1) {
    const double origin = x[0];
    for (int i = 0; i < n; ++i) x[i] -= origin;
  }
  return SolveCubicSpline(n, x, y);
}

// Subtracts the spline from samples first..last in work area 1 and adds back a reference count:
// the first sample (type 1), the last (type 2) or 0. Evaluation stops at the first t the walker
// cannot reach, only that processed prefix is written, and its length is returned.
int CWvAnalysisFunc::ApplyCurveDetrend(int channel, int first, int last, int n, const double* x, const double* y,
                                       int referenceType) {
  if (!m_host || first < 0 || last < first || last >= m_host->SamplesPerChannel()) return 0;
  const int length = last - first + 1;
  std::int16_t* section = m_host->WorkArea(1);
  // Work area 1 must hold the whole section, judged by the capacity reported for the recorded
  // channel count.
  if (!section || m_host->WorkAreaCapacity(m_host->RecordedChannelCount()) < length) return 0;
  if (m_host->ReadRawSamples(channel, first, length, section) != length) return 0;
  const int reference = referenceType == 1 ? section[0] : (referenceType == 2 ? section[length - 1] : 0);
  const an::WvChannelScale scale = m_host->ChannelScale(channel);
  an::WvSplineWalker spline(n, x, y, m_splineB, m_splineC, m_splineD);
  int processed = 0;
  for (int t = 0; t < length; ++t) {
    double value = 0.0;
    if (!spline.ValueAt(t, &value)) break;
    // E.g. sample 1200, reference 1000 and spline value 1150 counts give 1050, saturated into
    // int16.
    section[t] = an::SaturateToInt16(section[t] + reference - ValueToCount(scale, value));
    ++processed;
  }
  if (processed > 0) m_host->WriteRawSamples(channel, first, processed, section);
  return processed;
}

// Overwrites start..end with the spline's values converted to counts. Here x is not shifted, so
// the knots are absolute sample positions, and every sample in the span is written.
int CWvAnalysisFunc::ApplySplineCurve(int channel, int start, int end, int n, const double* x, const double* y) {
  if (!m_host || n < 1 || start < 0 || end < start || end >= m_host->SamplesPerChannel()) return 0;
  const int length = end - start + 1;
  std::int16_t* out = m_host->WorkArea(1);
  if (!out || m_host->WorkAreaCapacity(m_host->RecordedChannelCount()) < length) return 0;
  const an::WvChannelScale scale = m_host->ChannelScale(channel);
  an::WvSplineWalker spline(n, x, y, m_splineB, m_splineC, m_splineD);
  for (int i = start; i <= end; ++i) {
    double value = 0.0;
    // Outside the knots the curve holds the value of the nearest end knot: nothing beyond
    // the last knot is read.
    if (i <= x[0]) {
      value = y[0];
    } else if (i >= x[n - 1]) {
      value = y[n - 1];
    } else if (!spline.ValueAt(i, &value)) {
      value = y[n - 1];
    }
    out[i - start] = an::SaturateToInt16(ValueToCount(scale, value));
  }
  m_host->WriteRawSamples(channel, start, length, out);
  return length;
}

// Needs to - from of at least 3, i.e. four or more samples. With includeEnd zero the last sample
// is not written, leaving it to the next segment of a multi-point detrend.
void CWvAnalysisFunc::RemoveTwoPointLine(int channel, int from, int to, int referenceCounts, int includeEnd) {
  if (!m_host || from < 0 || to < 0 || to - from < 3 || to >= m_host->SamplesPerChannel()) return;
  const int length = to - from + 1;
  std::int16_t* section = m_host->WorkArea(1);
  if (!section || m_host->WorkAreaCapacity(m_host->RecordedChannelCount()) < length) return;
  if (m_host->ReadRawSamples(channel, from, length, section) != length) return;
  an::RemoveTwoPointLineRun(section, from, to, referenceCounts, includeEnd != 0);
  m_host->WriteRawSamples(channel, from, includeEnd ? length : length - 1, section);
}

// Shared start of the spline edits: the seam's edit kind must match, and 5 to kSplineKnots sorted
// points must lie inside the record. Each knot takes its sample position and its value, read from
// the channel one sample at a time.
int CWvAnalysisFunc::LoadSplineKnots(int editKind) {
  if (!m_host || !m_graphSeam || m_graphSeam->EditKind() != editKind) return 0;
  const int n = SortedEditPoints(5);
  if (n == 0 || n > kSplineKnots) return 0;
  const int channel = wv::ClampChannel(m_graphSeam->EditChannel());
  const int* p = m_graphSeam->LineCursors().cursorPositions;
  if (p[0] < 0 || p[n - 1] >= m_host->SamplesPerChannel()) return 0;
  ClearSplineArrays();
  const an::WvChannelScale scale = m_host->ChannelScale(channel);
  for (int i = 0; i < n; ++i) {
    std::int16_t raw = 0;
    m_host->ReadRawSamples(channel, p[i], 1, &raw);
    m_splineX[i] = p[i];
    m_splineY[i] = CountToValue(scale, raw);
  }
  return n;
}

// Knots are shifted before solving to match ApplyCurveDetrend's section-relative time. Returns 1
// only when at least one sample changed.
int CWvAnalysisFunc::EditWaveCurveDetrend() {
  const int n = LoadSplineKnots(wv::kEditCurveDetrend);
  if (n == 0) return 0;
  // Repeated points give a zero interval: refused.
  if (ShiftAndSolveSpline(n, m_splineX, m_splineY) != 0) return 0;
  const int* p = m_graphSeam->LineCursors().cursorPositions;
  const int processed = ApplyCurveDetrend(wv::ClampChannel(m_graphSeam->EditChannel()), p[0], p[n - 1], n, m_splineX,
                                          m_splineY, m_graphSeam->DetrendReference());
  return processed >= 1 ? 1 : 0;
}

// Solves on absolute positions and returns 1 once the solve succeeds, whatever ApplySplineCurve
// returns.
int CWvAnalysisFunc::EditWaveSplineInterpolate() {
  const int n = LoadSplineKnots(wv::kEditSpline);
  if (n == 0) return 0;
  if (SolveCubicSpline(n, m_splineX, m_splineY) != 0) return 0;
  const int* p = m_graphSeam->LineCursors().cursorPositions;
  ApplySplineCurve(wv::ClampChannel(m_graphSeam->EditChannel()), p[0], p[n - 1], n, m_splineX, m_splineY);
  return 1;
}

namespace {

// Reference count for a detrend: the sample at first (type 1), at last (type 2), otherwise 0.
int ReferenceCounts(an::WvAnalysisHost& host, int channel, int type, int first, int last) {
  std::int16_t raw = 0;
  if (type == 1) host.ReadRawSamples(channel, first, 1, &raw);
  if (type == 2) host.ReadRawSamples(channel, last, 1, &raw);
  return raw;
}

}  // namespace

// Removes a straight line between each pair of neighbouring points, all using one reference taken
// from the outer points; only the last pair writes its end sample. E.g. points 0, 100, 250 write
// 0..99 and then 100..250. A pair closer than 3 samples is skipped silently.
int CWvAnalysisFunc::EditWaveMultiPointDetrend() {
  if (!m_host || !m_graphSeam || m_graphSeam->EditKind() != wv::kEditMultiPointDetrend) return 0;
  const int n = SortedEditPoints(2);
  if (n == 0) return 0;
  const int channel = wv::ClampChannel(m_graphSeam->EditChannel());
  const int* p = m_graphSeam->LineCursors().cursorPositions;
  const int reference = ReferenceCounts(*m_host, channel, m_graphSeam->DetrendReference(), p[0], p[n - 1]);
  for (int i = 1; i < n; ++i) RemoveTwoPointLine(channel, p[i - 1], p[i], reference, i == n - 1);
  return 1;
}

int CWvAnalysisFunc::EditWaveLinearDetrend() {
  if (!m_host || !m_graphSeam || m_graphSeam->EditKind() != wv::kEditLinearDetrend) return 0;
  // Exactly two cursors are required; both the sorted count and the raw cursor count are checked.
  if (SortedEditPoints(2) != 2 || m_graphSeam->LineCursors().cursorCount != 2) return 0;
  const int first = m_graphSeam->LineCursors().cursorPositions[0];
  const int second = m_graphSeam->LineCursors().cursorPositions[1];
  const int channel = wv::ClampChannel(m_graphSeam->EditChannel());
  const int reference = ReferenceCounts(*m_host, channel, m_graphSeam->DetrendReference(), first, second);
  RemoveTwoPointLine(channel, first, second, reference, 1);
  return 1;
}

void CWvAnalysisFunc::ResampleLinear(int outputCount, int inputCount, double* values) {
  an::ResampleLinear(outputCount, inputCount, values, m_resampleSlope, m_resampleIntercept);
}

// Builds channel 1 from the intervals in channel 0: each scaled value is divided by 1000 into
// seconds and turned into beats per minute, e.g. 800 gives 75 bpm, then converted to channel 1's
// counts. A zero interval maps to 0 bpm. Both channels must be recorded.
void CWvAnalysisFunc::MakeHeartRateChannel() {
  if (!m_host || !m_host->IsRecorded(0) || !m_host->IsRecorded(1)) return;
  const int n = m_host->SamplesPerChannel();
  std::int16_t* rri = m_host->WorkArea(0);
  std::int16_t* rate = m_host->WorkArea(1);
  if (n < 1 || !rri || !rate || m_host->ReadRawSamples(0, 0, n, rri) != n) return;
  const an::WvChannelScale s0 = m_host->ChannelScale(0);
  const an::WvChannelScale s1 = m_host->ChannelScale(1);
  for (int i = 0; i < n; ++i) {
    const double rriSec = (rri[i] * s0.voltsPerCount * s0.slope + s0.offset) / 1000.0;
    const double bpm = rriSec == 0.0 ? 0.0 : 60.0 / rriSec;
    rate[i] = an::SaturateToInt16(ValueToCount(s1, bpm));
  }
  m_host->WriteRawSamples(1, 0, n, rate);
}
