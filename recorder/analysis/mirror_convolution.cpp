#include "recorder/analysis/mirror_convolution.h"

#include <algorithm>
#include <vector>

#include "recorder/analysis/sample_convert.h"

namespace wv::analysis {
namespace {

inline int MirrorIndex(int i, int n) {
  if (i < 0) return -i;
  if (i >= n) return 2 * (n - 1) - i;
  return i;
}

// Outputs per block: the block's samples and its 2h neighbours are converted to double once.
constexpr int kBlockOutputs = 8192;

// One output from a double run centred at c, symmetric pairs added first.
inline double PairSum(const double* c, const double* w, int h) {
  double a0 = w[0] * c[0], a1 = 0.0, a2 = 0.0, a3 = 0.0;
  int k = 1;
  for (; k + 3 <= h; k += 4) {
    a0 += w[k] * (c[-k] + c[k]);
    a1 += w[k + 1] * (c[-k - 1] + c[k + 1]);
    a2 += w[k + 2] * (c[-k - 2] + c[k + 2]);
    a3 += w[k + 3] * (c[-k - 3] + c[k + 3]);
  }
  for (; k <= h; ++k) a0 += w[k] * (c[-k] + c[k]);
  return (a0 + a1) + (a2 + a3);
}

}  // namespace

bool MirrorConvolveSymmetric(const std::int16_t* x, int n, const double* kernel, int h,
                             std::int16_t* y) {
  if (h < 0 || n < 2 * h + 1) return false;
  const double* w = kernel + h;  // w[k] for k = 0..h
  const int block = std::min(kBlockOutputs, n);
  std::vector<double> run(static_cast<size_t>(block) + 2 * static_cast<size_t>(h));
  for (int first = 0; first < n; first += block) {
    const int count = std::min(block, n - first);
    // run[j] holds the mirrored sample first - h + j.
    for (int j = 0; j < count + 2 * h; ++j) run[j] = x[MirrorIndex(first - h + j, n)];
    for (int i = 0; i < count; ++i) y[first + i] = TruncToInt16(PairSum(&run[i + h], w, h));
  }
  return true;
}

}  // namespace wv::analysis
