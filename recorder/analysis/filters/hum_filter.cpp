#include "recorder/analysis/filters/hum_filter.h"

#include <algorithm>
#include <cmath>

#include "recorder/analysis/sample_convert.h"

namespace wv::analysis {
namespace {

constexpr int kRingCapacity = 32768;
constexpr int kPhaseCapacity = 3210;

}  // namespace

WvHumGeometry MakeHumGeometry(int window, int period) {
  WvHumGeometry g;
  const int n = std::clamp(window, kHumMinWindow, kHumMaxWindow);
  g.period = std::clamp(period, 1, kHumMaxPeriod);
  g.periods = std::max(2, n / g.period);
  g.window = g.period * g.periods;
  g.delay = g.window - g.period;
  return g;
}

WvHumFilterState::WvHumFilterState()
    : input_(kRingCapacity),
      phaseSums_(kPhaseCapacity),
      averages_(kRingCapacity),
      phaseSums2_(kPhaseCapacity),
      delay_(kRingCapacity),
      tail_(kRingCapacity) {}

void WvHumFilterState::SetGeometry(const WvHumGeometry& g) {
  geometry_ = g;
  writePos_ = phase_ = delayPos_ = 0;
}

void WvHumFilterState::Reset() {
  std::fill(input_.begin(), input_.end(), 0);
  std::fill(phaseSums_.begin(), phaseSums_.end(), 0);
  std::fill(averages_.begin(), averages_.end(), 0);
  std::fill(phaseSums2_.begin(), phaseSums2_.end(), 0);
  std::fill(delay_.begin(), delay_.end(), 0);
  writePos_ = phase_ = delayPos_ = 0;
}

int WvHumFilterState::Step(int a) {
  const int q = geometry_.periods;
  int& sum = phaseSums_[phase_];
  sum += a - input_[writePos_];
  input_[writePos_] = a;
  const int mean = sum / q;
  int& sum2 = phaseSums2_[phase_];
  sum2 += mean - averages_[writePos_];
  averages_[writePos_] = mean;
  const int estimate = sum2 / q;
  const int y = delay_[delayPos_] - estimate;
  delay_[delayPos_] = a;
  if (++writePos_ == geometry_.window) writePos_ = 0;
  if (++phase_ == geometry_.period) phase_ = 0;
  if (++delayPos_ == geometry_.delay) delayPos_ = 0;
  return y;
}

bool ApplyHumFilterRun(std::int16_t* x, int n, WvHumFilterState& state) {
  const WvHumGeometry g = state.Geometry();
  const int d = g.delay;
  if (n < 1 || n < d) return false;
  state.Reset();
  state.SetGeometry(g);
  // Prime with the first D samples in their own order; their outputs are dropped. D is a
  // whole number of periods, so the primed run joins the record in phase and the estimate of
  // the first samples sees the interference as it continues (fed in reverse, a tone would
  // arrive with its phase mirrored and stay in the first D samples).
  for (int j = 0; j < d; ++j) state.Step(x[j]);
  // The end pass feeds the last D inputs again while it overwrites them: keep a copy.
  std::int16_t* tail = state.TailBuffer();
  std::copy(x + (n - d), x + n, tail);
  // Output of input j appears D steps later and belongs to sample j - D.
  for (int j = 0; j < n; ++j) {
    const int y = state.Step(x[j]);
    if (j >= d) x[j - d] = SaturateToInt16(y);
  }
  // Feeding the last D inputs again, in order and so in phase, flushes the outputs of
  // samples n-D .. n-1.
  for (int k = 0; k < d; ++k) {
    const int y = state.Step(tail[k]);
    x[n - d + k] = SaturateToInt16(y);
  }
  return true;
}

int HumPeriodPoints(double rateHz, double currentFsHz, int baseType) {
  double c = 1.0;
  if (baseType == 0) {
    c = std::trunc(currentFsHz) * 0.25;
  } else if (baseType == 1) {
    c = 50.0;
  } else if (baseType == 2) {
    c = 60.0;
  }
  if (c <= 0.0) return 1;
  const double p = std::trunc(rateHz / c);
  return p < 1.0 ? 1 : static_cast<int>(p);
}

void HumPlotAxisDefaults(int graph, int baseType, double fsHz, double* minHz, double* maxHz, double* stepHz) {
  *minHz = 0.0;
  *maxHz = 180.0;
  *stepHz = 10.0;
  if (graph < 0 || graph > 2) return;
  const double f = std::trunc(fsHz) * 0.25;
  if (baseType < 0 || baseType > 2) {
    if (graph != 0) *stepHz = 9.0;
    return;
  }
  const double base = baseType == 0 ? f : (baseType == 1 ? 50.0 : 60.0);
  if (graph == 0) {
    *minHz = 0.0;
    *maxHz = 3.0 * base;
    *stepHz = baseType == 0 ? f / 4.0 : (baseType == 1 ? 10.0 : 20.0);
    return;
  }
  if (graph == 1) {
    *minHz = 0.0;
    *maxHz = base / 20.0;
  } else {
    *minHz = 0.9 * base;
    *maxHz = 1.1 * base;
  }
  *stepHz = (*maxHz - *minHz) / 20.0;
}

double HumAmplitude(double hz, double fsHz, const WvHumGeometry& g) {
  constexpr double kPi = 3.141592654;
  if (fsHz <= 0.0 || g.periods < 1) return 0.0;
  const double below = std::sin(kPi * g.period * hz / fsHz);
  if (below == 0.0) return 0.0;
  const double ratio = std::sin(kPi * g.window * hz / fsHz) / below;
  return 1.0 - ratio * ratio / (static_cast<double>(g.periods) * g.periods);
}

double HumNotchWidth(double level, int baseType, double fsHz, const WvHumGeometry& g) {
  double first = 0.0, range = 0.0, step = 0.0;
  HumPlotAxisDefaults(1, baseType, fsHz, &first, &range, &step);
  const double scan = range / 4000.0;
  if (scan <= 0.0) return 0.0;
  for (int k = 0; k * scan <= 4.0 * range; ++k) {
    const double f = k * scan;
    if (HumAmplitude(f, fsHz, g) >= level) return 2.0 * f;
  }
  return 0.0;
}

}  // namespace wv::analysis
