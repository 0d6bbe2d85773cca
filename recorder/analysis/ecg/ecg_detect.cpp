/*
 * Turns a detection signal into R points. LayoutDetectionBlocks splits the range into blocks, and
 * ComputeBlockThresholds gives each block its bands from its mean and SD. SearchPairs walks a
 * block with WvTrendSlope, looking for one peak above the upper band followed by a valley below
 * the lower band. Each pair that ValidateRPair accepts is mapped by RPointBetween to the largest
 * raw ECG sample between peak and valley. FindBlockRPoints filters those points through
 * AcceptRPoint into the sink, while FindBlockRCandidates collects them unfiltered.
 */
#include "recorder/analysis/ecg/ecg_detect.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "recorder/analysis/sample_convert.h"

namespace wv::analysis {
namespace {

// Position of the extreme of d in [lo, hi]: i itself when d[i] equals it, else the first.
template <typename Better>
inline int ExtremeAround(const std::int16_t* d, int lo, int hi, int i, Better better) {
  int best = lo;
  for (int k = lo + 1; k <= hi; ++k) {
    if (better(d[k], d[best])) best = k;
  }
  // A tie with i keeps i, so a flat extreme is placed where the trend turned; otherwise the first
  // extreme wins. E.g. values 3,5,5 from lo to hi give hi when i = hi, but lo+1 when i = lo.
  return d[i] == d[best] ? i : best;
}

}  // namespace

// Builds the weighted sums once at O(h) cost; Advance keeps them current from then on. behindSum_
// covers d[i-h+1]..d[i], the window that Advance shifts.
WvTrendSlope::WvTrendSlope(const std::int16_t* d, int i, int h) : d_(d), i_(i), h_(h) {
  for (int j = 1; j <= h; ++j) {
    ahead_ += static_cast<long long>(j) * d[i + j];
    behind_ += static_cast<long long>(j) * d[i - j];
    aheadSum_ += d[i + j];
    behindSum_ += d[i - h + j];
  }
}

bool ValidateRPair(const std::int16_t* d, int p, int q, const WvRThresholds& th, const WvRDetectCounts& counts) {
  const int dp = d[p], dq = d[q];
  // Integer division, checked only for nonzero dp: dp = 100 with dq = -399 gives |−3| = 3 and
  // passes, while dq = -400 gives 4 and fails.
  if (dp != 0 && std::abs(dq / dp) > 3) return false;
  if (std::abs(dp - dq) < th.minAmplitude) return false;
  const int w = std::abs(q - p);
  if (w > counts.widthMax || w < counts.widthMin) return false;
  const int lo = std::min(p, q), hi = std::max(p, q);
  // Counts in-band samples from peak to valley, both ends included; with w = 10 and divisor 2 at
  // most 5 may lie inside.
  int inside = 0;
  for (int k = lo; k <= hi; ++k) {
    if (d[k] >= th.lowerBand && d[k] <= th.upperBand) ++inside;
  }
  // A divisor of 0 or below falls back to 2, so the division is never by zero.
  const int divisor = counts.bandDivisor > 0 ? counts.bandDivisor : 2;
  return inside <= w / divisor;
}

int RPointBetween(int p, int q, const std::int16_t* ecg, int ecgCount, int blockStart) {
  // p and q are block positions; adding blockStart and clamping into the ECG record keeps the scan
  // inside ecg.
  const int from = std::clamp(blockStart + std::min(p, q), 0, ecgCount - 1);
  const int to = std::clamp(blockStart + std::max(p, q), 0, ecgCount - 1);
  int r = from;
  for (int k = from + 1; k <= to; ++k) {
    if (ecg[k] > ecg[r]) r = k;
  }
  return r;
}

bool AcceptRPoint(int r, int rrMin, WvRPointSink& sink) {
  if (sink.count >= sink.capacity) return false;
  const bool first = sink.count == 0;
  // The distance is taken in long long so it cannot overflow. A point before the last one gives a
  // negative distance and is rejected whenever rrMin is 0 or more.
  if (first || (r != sink.points[sink.count - 1] && static_cast<long long>(r) - sink.points[sink.count - 1] >= rrMin)) {
    sink.points[sink.count++] = r;
    return true;
  }
  return false;
}

bool AppendRPoint(int p, int q, const std::int16_t* ecg, int ecgCount, int blockStart, int rrMin, WvRPointSink& sink) {
  // Checked before RPointBetween so that a full sink skips the ECG scan.
  if (sink.count >= sink.capacity) return false;
  return AcceptRPoint(RPointBetween(p, q, ecg, ecgCount, blockStart), rrMin, sink);
}

void AmplifiedDifference(std::int16_t* a, int n, int gain) {
  if (n < 2) return;
  // The difference is taken in int, so 32767 - (-32768) is exact before saturation. The last
  // sample then copies its neighbour, keeping n values.
  for (int i = 0; i + 1 < n; ++i) a[i] = SaturateToInt16(static_cast<int>(a[i + 1]) - a[i]);
  a[n - 1] = a[n - 2];
  if (gain > 1) {
    // The product is taken in long long, so e.g. 20000 * 4 saturates to 32767 instead of wrapping.
    for (int i = 0; i < n; ++i) a[i] = SaturateToInt16(static_cast<long long>(a[i]) * gain);
  }
}

WvBlockLayout LayoutDetectionBlocks(int rangeSeconds, int stepSeconds) {
  WvBlockLayout layout;
  if (rangeSeconds < 5) return layout;
  // E.g. range 25 s with step 10 s gives k = 2 and a last block of 25 - 10 = 15 s. A step of 0, or
  // a range shorter than the step, gives one block of the whole range.
  int k = stepSeconds > 0 ? rangeSeconds / stepSeconds : 0;
  if (k > 0) {
    layout.lastSeconds = rangeSeconds - (k - 1) * stepSeconds;
  } else {
    k = 1;
    layout.lastSeconds = rangeSeconds;
  }
  layout.count = k;
  return layout;
}

WvRThresholds ComputeBlockThresholds(const std::int16_t* d, int m, int levelNumber, double sdGain) {
  WvRThresholds th;
  if (m < 1) return th;
  double sum = 0.0;
  for (int i = 0; i < m; ++i) sum += d[i];
  const double mean = sum / m;
  double squares = 0.0;
  for (int i = 0; i < m; ++i) squares += (d[i] - mean) * (d[i] - mean);
  const double variance = squares / m;
  // A variance below 1 counts as no spread: sigma 0 puts both bands on the mean and the minimum
  // amplitude at 0.
  const double sigma = variance >= 1.0 ? std::sqrt(variance) : 0.0;
  // Levels 1..16 scale the bands by 0.25 SD per step (level 4 is 1 SD); any other level uses 1 SD.
  const double k = (levelNumber >= 1 && levelNumber <= 16) ? 0.25 * levelNumber : 1.0;
  th.sd = TruncToInt32(sigma);
  // E.g. mean 100, sigma 40 and level 2 give k = 0.5, an upper band of 120 and a lower band of 80.
  th.upperBand = std::clamp(TruncToInt32(mean + k * sigma), -32768, 32768);
  th.lowerBand = std::clamp(TruncToInt32(mean - k * sigma), -32768, 32768);
  th.minAmplitude = std::clamp(TruncToInt32(sigma * sdGain), 0, 32768);
  return th;
}

namespace {

// The peak/valley search of one block: calls onPair(p, q) for every pair that passes
// ValidateRPair, while more(...) holds.
template <typename OnPair, typename More>
void SearchPairs(const std::int16_t* d, int m, const WvRThresholds& th, const WvRDetectCounts& counts, OnPair onPair,
                 More more) {
  const int h = counts.derivativeWindow / 2;
  // Every tested position needs h samples on each side, so a block shorter than 2h+2 is skipped.
  if (h < 1 || m < 2 * h + 2) return;
  int peaks = 0, valleys = 0;
  bool armed = false;
  int candidate = 0, peakPos = 0, valleyPos = 0;
  // The trend starts at sample h and is advanced before each test, so Sign() is that of sample i.
  // The last Advance reads d[m-1].
  WvTrendSlope trend(d, h, h);
  int previous = trend.Sign();
  for (int i = h + 1; i <= m - h - 1 && more(); ++i) {
    trend.Advance();
    const int sign = trend.Sign();
    const int lo = std::max(i - h, 0), hi = i + h;
    // A change from rising or flat to falling marks a peak; its extreme within i-h..i+h counts
    // only at or above the upper band.
    if (previous >= 0 && sign < 0) {
      peakPos = ExtremeAround(d, lo, hi, i, [](int a, int b) { return a > b; });
      if (d[peakPos] >= th.upperBand) ++peaks;
    } else if (previous <= 0 && sign > 0) {
      valleyPos = ExtremeAround(d, lo, hi, i, [](int a, int b) { return a < b; });
      if (d[valleyPos] <= th.lowerBand) ++valleys;
    }
    previous = sign;
    // While unarmed, the search waits for exactly one qualifying peak with no valley; any other
    // tally is discarded.
    if (!armed) {
      if (peaks == 1 && valleys == 0) {
        armed = true;
        candidate = peakPos;
      } else {
        peaks = valleys = 0;
      }
      continue;
    }
    // A second peak before any valley replaces the candidate, so the pair always uses the last
    // peak before the valley.
    if (peaks > 1) {
      peaks = 1;
      candidate = peakPos;
    } else if (valleys > 0) {
      // After the first valley the state resets, whether or not the pair passed.
      if (ValidateRPair(d, candidate, valleyPos, th, counts)) onPair(candidate, valleyPos);
      peaks = valleys = 0;
      armed = false;
    }
  }
}

}  // namespace

int FindBlockRPoints(const std::int16_t* d, int m, const WvRThresholds& th, const WvRDetectCounts& counts,
                     const std::int16_t* ecg, int ecgCount, int blockStart, WvRPointSink& sink) {
  const int before = sink.count;
  SearchPairs(
      d, m, th, counts, [&](int p, int q) { AppendRPoint(p, q, ecg, ecgCount, blockStart, counts.rrMin, sink); },
      [&] { return sink.count < sink.capacity; });
  return sink.count - before;
}

void FindBlockRCandidates(const std::int16_t* d, int m, const WvRThresholds& th, const WvRDetectCounts& counts,
                          const std::int16_t* ecg, int ecgCount, int blockStart, std::vector<std::int32_t>& out) {
  out.clear();
  SearchPairs(
      d, m, th, counts, [&](int p, int q) { out.push_back(RPointBetween(p, q, ecg, ecgCount, blockStart)); },
      [] { return true; });
}

}  // namespace wv::analysis
