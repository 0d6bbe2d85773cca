// The hum (comb) filter: removes a periodic interference of period P samples, its
// harmonics and the mean by subtracting, from the input delayed by D = N - P samples, the
// mean over Q = N / P periods of the per-phase means over Q periods. Integer arithmetic with
// running sums, a constant cost per sample whatever N is.
#pragma once

#include <cstdint>
#include <vector>

namespace wv::analysis {

inline constexpr int kHumMinWindow = 4;
inline constexpr int kHumMaxWindow = 32000;
inline constexpr int kHumMaxPeriod = 3200;

// Geometry of a hum filter after clamping: window N = P * Q, period P, periods Q, delay D.
struct WvHumGeometry {
  int window = 64;
  int period = 2;
  int periods = 32;
  int delay = 62;
};

// N clamped to 4..32000, P to 1..3200, Q = max(2, N / P), N = P * Q, D = N - P.
WvHumGeometry MakeHumGeometry(int window, int period);

// The filter state: rings and per-phase sums sized for the largest geometry, allocated once.
class WvHumFilterState {
 public:
  WvHumFilterState();
  // Sets the geometry and clears the ring indices (not the rings).
  void SetGeometry(const WvHumGeometry& g);
  // Clears the rings, the sums and the indices.
  void Reset();
  // Feeds one sample; returns the filtered sample that belongs to the input D steps earlier.
  int Step(int a);
  const WvHumGeometry& Geometry() const { return geometry_; }
  // Room for the last D input samples of a run (D < 32768).
  std::int16_t* TailBuffer() { return tail_.data(); }

 private:
  WvHumGeometry geometry_;
  std::vector<int> input_, phaseSums_, averages_, phaseSums2_, delay_;
  std::vector<std::int16_t> tail_;
  int writePos_ = 0, phase_ = 0, delayPos_ = 0;
};

// Filters a whole run in place with the state's geometry: primes with the first D samples,
// filters in order, and finishes the last D samples by feeding them again, so the result has
// no lag. D is a whole number of periods, so both extensions continue the interference in
// phase and the ends are filtered like the middle. The state is reset first. Outputs saturate to 16 bits.
// Refuses (false, x untouched) when n < D or n < 1.
bool ApplyHumFilterRun(std::int16_t* x, int n, WvHumFilterState& state);

// Period in samples of a base type at a clock: max(1, trunc(rateHz / c)) with c =
// trunc(currentFsHz) * 0.25 for type 0, 50 for 1, 60 for 2 and 1 otherwise.
int HumPeriodPoints(double rateHz, double currentFsHz, int baseType);

// Frequency range and tick step of hum response graph 0..2 for a base type.
void HumPlotAxisDefaults(int graph, int baseType, double fsHz, double* minHz, double* maxHz, double* stepHz);
// Amplitude response of the geometry at f Hz: 1 - (sin(pi N f / fs) / sin(pi P f / fs))^2 / Q^2,
// 0 where sin(pi P f / fs) is 0 (the notches, 0 Hz among them).
double HumAmplitude(double hz, double fsHz, const WvHumGeometry& g);
// Full width of the notch at 0 Hz where the amplitude first reaches `level`: the scan runs from 0
// in steps of a 4000th of the near-0 graph's range up to four times that range; 0 when the
// level is not reached.
double HumNotchWidth(double level, int baseType, double fsHz, const WvHumGeometry& g);

}  // namespace wv::analysis
