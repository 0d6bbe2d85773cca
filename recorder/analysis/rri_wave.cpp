// The RRI wave of the R-point detector: an evenly sampled RR-interval channel interpolated
// by cubic splines between the R points, built in blocks of 600 s of ECG.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "recorder/analysis/analysis_func.h"
#include "recorder/analysis/channel_edit_host.h"
#include "recorder/analysis/rpoint_detect_func.h"
#include "recorder/analysis/sample_convert.h"
#include "recorder/core/rate_tables.h"

namespace an = wv::analysis;

namespace {

// The ECG record's conditions are kept in condition set 2 during the ECG job.
constexpr int kEcgSet = 2;

// The R points of the list, each one kept only when it lies after the last one kept.
std::vector<std::int32_t> AscendingRPoints(const CWvRPointList& list) {
  const int count = std::clamp(list.count, 0, an::kMaxRPoints);
  std::vector<std::int32_t> points;
  points.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    if (points.empty() || list.points[i] > points.back()) points.push_back(list.points[i]);
  return points;
}

}  // namespace

void CWvRPointDetectFunc::ResetRriWave() {
  m_rri.blockSec = 600.0;
  SelectRriOutputRate(1);
  m_rri.blockCount = 0;
  m_state = 0;
}

void CWvRPointDetectFunc::SelectRriOutputRate(int index) {
  if (index < 0 || index > 9 || index == 1) index = 1;
  m_rri.rateIndex = index;
  m_rri.periodMs = wv::RatePeriodMs(index);
  const double periodSec = m_rri.periodMs / 1000.0;
  m_rri.nyquistHz = 1.0 / (2.0 * periodSec);
  m_rri.samplesPerBlock = an::TruncToInt32(m_rri.blockSec / periodSec);
}

double CWvRPointDetectFunc::GetRecordSpanSec() const {
  if (m_list.count < 5 || !m_editHost) return 0.0;
  const double span = static_cast<double>(m_list.points[m_list.count - 1]) - m_list.points[0] + 1.0;
  return span * m_editHost->PeriodMsOfSet(kEcgSet) / 1000.0;
}

void CWvRPointDetectFunc::BuildRriWave() {
  if (!m_host || !m_editHost || !m_analysis) return;
  // The knots need R points that each lie after the one before: one held twice would be an
  // interval of zero, which no spline passes through, and the whole wave would stay empty.
  const std::vector<std::int32_t> rPoints = AscendingRPoints(m_list);
  const int a = static_cast<int>(rPoints.size());
  if (a < 10) return;
  const std::int32_t* r = rPoints.data();
  const double ecgPeriodMs = m_editHost->PeriodMsOfSet(kEcgSet);
  const int ecgSamples = m_editHost->SamplesOfSet(kEcgSet);
  const double outPeriodMs = m_host->PeriodMs();
  const int outSamples = m_host->SamplesPerChannel();
  if (ecgPeriodMs <= 0.0 || outPeriodMs <= 0.0 || outSamples < 1) return;
  const double beta = ecgPeriodMs / outPeriodMs;

  CWvAnalysisFunc& spline = *m_analysis;
  spline.ClearSplineArrays();
  const int perBlock = std::max(1, an::TruncToInt32(600.0 / (ecgPeriodMs / 1000.0)));
  int blocks = ecgSamples / perBlock;
  const int remainder = ecgSamples % perBlock;
  if (blocks == 0) blocks = remainder >= 1 ? 1 : 0;
  m_rri.blockCount = blocks;

  int out = 0;                // first output sample of the block
  long long blockEnd = r[0];  // ECG sample where the block ends
  int first = 0;              // R index where the block's knots start
  double* x = spline.m_splineX;
  double* y = spline.m_splineY;
  for (int j = 0; j < blocks; ++j) {
    const bool last = j == blocks - 1;
    const int outCount = last ? outSamples - out : m_rri.samplesPerBlock;
    blockEnd += last ? static_cast<long long>(perBlock) + remainder : perBlock;
    std::fill(x, x + CWvAnalysisFunc::kSplineKnots, 0.0);
    std::fill(y, y + CWvAnalysisFunc::kSplineKnots, 0.0);
    // Knots: each R point with the RR interval that follows it, up to and including the
    // first R point past the block's end; the last R point carries the last interval.
    int knots = 0;
    int next = first;
    int i = first;
    for (; i < a - 1 && knots < CWvAnalysisFunc::kSplineKnots; ++i) {
      x[knots] = (static_cast<double>(r[i]) - r[0]) * beta;
      y[knots] = (static_cast<double>(r[i + 1]) - r[i]) * ecgPeriodMs;
      ++knots;
      if (r[i] > blockEnd) break;
      next = i;
    }
    if (i == a - 1 && knots < CWvAnalysisFunc::kSplineKnots) {
      x[knots] = (static_cast<double>(r[a - 1]) - r[0]) * beta;
      y[knots] = (static_cast<double>(r[a - 1]) - r[a - 2]) * ecgPeriodMs;
      ++knots;
    }
    if (spline.SolveCubicSpline(knots, x, y) == 0) {
      spline.ApplySplineCurve(0, out, std::min(outSamples - 1, out + outCount), knots, x, y);
    }
    out = std::min(outSamples, out + outCount);
    first = next;
  }
}
