// Kernels of the ECG R-point detection: the detection signal (smoothed, amplified first
// difference of the ECG), the block layout, the block thresholds and the candidate search
// with its validation.
#pragma once

#include <cstdint>
#include <vector>

namespace wv::analysis {

inline constexpr int kMaxRPoints = 144000;

// First difference in place: a[i] = a[i+1] - a[i], a[n-1] = a[n-2], then times `gain` when
// gain > 1; every result saturated to 16 bits (a wrapped value would fake a steep slope).
void AmplifiedDifference(std::int16_t* a, int n, int gain);

// Blocks of a detection range: none under 5 s; else k = range / step blocks, the last one
// range - (k-1)*step seconds long (one block of the whole range when k = 0).
struct WvBlockLayout {
  int count = 0;
  int lastSeconds = 0;
};
WvBlockLayout LayoutDetectionBlocks(int rangeSeconds, int stepSeconds);

struct WvRThresholds {
  int minAmplitude = 0;
  int sd = 0;
  int upperBand = 0;
  int lowerBand = 0;
};

// Mean, SD (0 when the variance is below 1) and bands mean +- 0.25*level*SD of a block.
WvRThresholds ComputeBlockThresholds(const std::int16_t* d, int m, int levelNumber, double sdGain);

// Sample counts of the detection parameters.
struct WvRDetectCounts {
  int derivativeWindow = 0;
  int widthMin = 1;
  int widthMax = 5;
  int rrMin = 0;
  int bandDivisor = 2;
};

// The trend of the detection signal at sample i: the sign of the least-squares slope
// numerator g(i) = sum_{j=1..h} j (d[i+j] - d[i-j]). Moving to the next sample updates g with
// two running window sums, so each step costs the same whatever h is (h reaches 1,750 at the
// highest clocks); g stays exact, so the signs are those of the full sum.
class WvTrendSlope {
 public:
  // At sample i; reads d[i-h] .. d[i+h].
  WvTrendSlope(const std::int16_t* d, int i, int h);
  // To sample i+1; reads d[i+1+h].
  void Advance();
  int Sign() const { return (ahead_ > behind_) - (ahead_ < behind_); }
  long long Numerator() const { return ahead_ - behind_; }

 private:
  const std::int16_t* d_;
  int i_, h_;
  long long ahead_ = 0, behind_ = 0;  // sum j d[i+j] and sum j d[i-j]
  long long aheadSum_ = 0;            // d[i+1] .. d[i+h]
  long long behindSum_ = 0;           // d[i-h+1] .. d[i]
};

inline void WvTrendSlope::Advance() {
  // Every weight ahead drops by one and d[i+1+h] joins with weight h; every weight behind
  // grows by one and d[i-h] leaves with weight h.
  const int entering = d_[i_ + 1 + h_];
  ahead_ += static_cast<long long>(h_) * entering - aheadSum_;
  behind_ += behindSum_ - static_cast<long long>(h_) * d_[i_ - h_];
  aheadSum_ += entering - d_[i_ + 1];
  behindSum_ += d_[i_ + 1] - d_[i_ - h_ + 1];
  ++i_;
}

// The R-point list being filled.
struct WvRPointSink {
  std::int32_t* points = nullptr;
  int count = 0;
  int capacity = kMaxRPoints;
};

// Whether a peak/valley pair (positions p and q in the block) passes the checks of an R wave:
// downstroke at most three times the upstroke, amplitude, width, and at most w / divisor of
// the samples between them inside the band.
bool ValidateRPair(const std::int16_t* d, int p, int q, const WvRThresholds& th, const WvRDetectCounts& counts);

// The R point of a pair: the largest raw ECG sample between block start + p and block
// start + q (the first when equal).
int RPointBetween(int p, int q, const std::int16_t* ecg, int ecgCount, int blockStart);
// Appends R point r to the sink unless the sink is full, r repeats the last point or lies
// closer to it than the RR minimum. Returns whether it was appended.
bool AcceptRPoint(int r, int rrMin, WvRPointSink& sink);
// Both for one accepted pair.
bool AppendRPoint(int p, int q, const std::int16_t* ecg, int ecgCount, int blockStart, int rrMin, WvRPointSink& sink);

// Searches one block of m samples of the detection signal d (block start `blockStart` in
// the record) for peak/valley pairs, validates them and appends the R points (largest raw
// ECG sample between peak and valley) to the sink. Returns the points accepted.
int FindBlockRPoints(const std::int16_t* d, int m, const WvRThresholds& th, const WvRDetectCounts& counts,
                     const std::int16_t* ecg, int ecgCount, int blockStart, WvRPointSink& sink);

// The same search without the list: the R points of every validated pair, in order, before
// the RR-minimum and repeat checks that AcceptRPoint makes. Blocks searched this way on
// several threads and then accepted in order give FindBlockRPoints' list.
void FindBlockRCandidates(const std::int16_t* d, int m, const WvRThresholds& th, const WvRDetectCounts& counts,
                          const std::int16_t* ecg, int ecgCount, int blockStart, std::vector<std::int32_t>& out);

}  // namespace wv::analysis
