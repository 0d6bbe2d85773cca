#include "recorder/analysis/filters/mirror_convolution.h"

#include <algorithm>
#include <cstring>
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

// One output from a double run centred at c: the centre term, then the symmetric pairs
// added before their one multiplication, in order of k.
inline double PairSum(const double* c, const double* w, int h) {
  double acc = w[0] * c[0];
  for (int k = 1; k <= h; ++k) acc += w[k] * (c[-k] + c[k]);
  return acc;
}

// Eight consecutive outputs at once with the same order of operations as PairSum. The
// loads of neighbouring outputs are contiguous, so they go two doubles to a register and
// each weight is loaded once for eight outputs.
constexpr int kLanes = 8;
typedef double DoublePair __attribute__((vector_size(16)));

inline DoublePair LoadPair(const double* p) {
  DoublePair v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void PairSum8(const double* c, const double* w, int h, double* out) {
  const DoublePair w0 = {w[0], w[0]};
  DoublePair a0 = w0 * LoadPair(c), a1 = w0 * LoadPair(c + 2);
  DoublePair a2 = w0 * LoadPair(c + 4), a3 = w0 * LoadPair(c + 6);
  for (int k = 1; k <= h; ++k) {
    const DoublePair wk = {w[k], w[k]};
    const double* lo = c - k;
    const double* hi = c + k;
    a0 += wk * (LoadPair(lo) + LoadPair(hi));
    a1 += wk * (LoadPair(lo + 2) + LoadPair(hi + 2));
    a2 += wk * (LoadPair(lo + 4) + LoadPair(hi + 4));
    a3 += wk * (LoadPair(lo + 6) + LoadPair(hi + 6));
  }
  std::memcpy(out, &a0, sizeof a0);
  std::memcpy(out + 2, &a1, sizeof a1);
  std::memcpy(out + 4, &a2, sizeof a2);
  std::memcpy(out + 6, &a3, sizeof a3);
}

}  // namespace

bool MirrorConvolveSymmetric(const std::int16_t* x, int n, const double* kernel, int h, std::int16_t* y) {
  if (h < 0 || n < 2 * h + 1) return false;
  const double* w = kernel + h;  // w[k] for k = 0..h
  const int block = std::min(kBlockOutputs, n);
  std::vector<double> run(static_cast<size_t>(block) + 2 * static_cast<size_t>(h));
  for (int first = 0; first < n; first += block) {
    const int count = std::min(block, n - first);
    // run[j] holds the mirrored sample first - h + j.
    for (int j = 0; j < count + 2 * h; ++j) run[j] = x[MirrorIndex(first - h + j, n)];
    int i = 0;
    double lanes[kLanes];
    for (; i + kLanes <= count; i += kLanes) {
      PairSum8(&run[i + h], w, h, lanes);
      for (int j = 0; j < kLanes; ++j) y[first + i + j] = TruncToInt16(lanes[j]);
    }
    for (; i < count; ++i) y[first + i] = TruncToInt16(PairSum(&run[i + h], w, h));
  }
  return true;
}

}  // namespace wv::analysis
