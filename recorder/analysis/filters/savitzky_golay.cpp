#include "recorder/analysis/filters/savitzky_golay.h"

#include <algorithm>
#include <thread>
#include <vector>

#include "recorder/analysis/filters/mirror_convolution.h"
#include "recorder/analysis/sample_convert.h"

namespace wv::analysis {

int BuildQuadraticWeights(int points, double* weights) {
  const int m = points / 2;
  if (m < 1) return 0;
  const double md = m;
  const double b = (4.0 * md * md - 1.0) * (2.0 * md + 3.0) / 3.0;
  for (int k = -m; k <= m; ++k) {
    weights[k + m] = (3.0 * md * (md + 1.0) - 1.0 - 5.0 * static_cast<double>(k) * k) / b;
  }
  return 2 * m + 1;
}

namespace {

// Outputs first .. last-1 of the moving average. The window of sample i spans i-h ..
// i-h+points-1; the sum moves one sample at a time and stays exact in 64 bits, so the mean
// equals the double sum divided by the point count, wherever a range starts.
void MovingAverageRange(const std::int16_t* x, int n, int points, std::int16_t* y, int first, int last) {
  const int h = points / 2;
  long long sum = 0;
  for (int k = first - h; k < first - h + points; ++k) sum += x[MirrorIndex(k, n)];
  const double div = points;
  auto step = [&](int i) {
    y[i] = TruncToInt16(static_cast<double>(sum) / div);
    if (i + 1 < n) sum += x[MirrorIndex(i - h + points, n)] - x[MirrorIndex(i - h, n)];
  };
  // Only the windows that reach past an end need the mirror; the others move straight on.
  const int straightFrom = std::clamp(h, first, last);
  const int straightTo = std::clamp(n - points + h, straightFrom, last);  // exclusive
  int i = first;
  for (; i < straightFrom; ++i) step(i);
  for (; i < straightTo; ++i) {
    y[i] = TruncToInt16(static_cast<double>(sum) / div);
    sum += x[i - h + points] - x[i - h];
  }
  for (; i < last; ++i) step(i);
}

}  // namespace

bool MovingAverageRun(const std::int16_t* x, int n, int points, std::int16_t* y) {
  if (points < 1 || n < points) return false;
  // Long runs (the R-point detection smooths whole days) are split over the processors.
  const int parts = n < (1 << 22) ? 1 : std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 16);
  if (parts == 1) {
    MovingAverageRange(x, n, points, y, 0, n);
    return true;
  }
  const long long share = (static_cast<long long>(n) + parts - 1) / parts;
  std::vector<std::thread> threads;
  for (int t = 1; t < parts; ++t) {
    const int first = static_cast<int>(std::min<long long>(n, t * share));
    const int last = static_cast<int>(std::min<long long>(n, (t + 1) * share));
    threads.emplace_back(MovingAverageRange, x, n, points, y, first, last);
  }
  MovingAverageRange(x, n, points, y, 0, static_cast<int>(std::min<long long>(n, share)));
  for (std::thread& thread : threads) thread.join();
  return true;
}

}  // namespace wv::analysis
