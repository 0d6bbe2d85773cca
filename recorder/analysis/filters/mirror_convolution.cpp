#include "recorder/analysis/filters/mirror_convolution.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/base/cpu_features.h"
#include "recorder/analysis/sample_convert.h"

namespace wv::analysis {
namespace {

// Outputs per block: the block's samples and its 2h neighbours are converted to double once.
constexpr int kBlockOutputs = 8192;

// One output from a double run centred at c: the centre term, then the symmetric pairs
// added before their one multiplication, in order of k.
inline double PairSum(const double* c, const double* w, int h) {
  double acc = w[0] * c[0];
  for (int k = 1; k <= h; ++k) acc += w[k] * (c[-k] + c[k]);
  return acc;
}

// Sixteen consecutive outputs at once with the same order of operations as PairSum: the
// loads of neighbouring outputs are contiguous, four doubles to a vector, and each weight is
// loaded once for sixteen outputs. Built twice, for processors with AVX2 and for any x86-64;
// neither build fuses a multiplication with its addition, so both give PairSum's results bit
// for bit.
constexpr int kLanes = 16;
typedef double DoubleQuad __attribute__((vector_size(32)));
// The same, at any double's address.
typedef double UnalignedQuad __attribute__((vector_size(32), aligned(8), may_alias));
#define WV_LOAD_QUAD(p) (*reinterpret_cast<const UnalignedQuad*>(p))

__attribute__((always_inline)) inline void ConvolveRunBody(const double* run, int count, const double* w, int h,
                                                           std::int16_t* y) {
  int i = 0;
  for (; i + kLanes <= count; i += kLanes) {
    const double* c = run + i + h;
    const DoubleQuad w0 = {w[0], w[0], w[0], w[0]};
    DoubleQuad a0 = w0 * WV_LOAD_QUAD(c), a1 = w0 * WV_LOAD_QUAD(c + 4);
    DoubleQuad a2 = w0 * WV_LOAD_QUAD(c + 8), a3 = w0 * WV_LOAD_QUAD(c + 12);
    for (int k = 1; k <= h; ++k) {
      const DoubleQuad wk = {w[k], w[k], w[k], w[k]};
      const double* lo = c - k;
      const double* hi = c + k;
      a0 += wk * (WV_LOAD_QUAD(lo) + WV_LOAD_QUAD(hi));
      a1 += wk * (WV_LOAD_QUAD(lo + 4) + WV_LOAD_QUAD(hi + 4));
      a2 += wk * (WV_LOAD_QUAD(lo + 8) + WV_LOAD_QUAD(hi + 8));
      a3 += wk * (WV_LOAD_QUAD(lo + 12) + WV_LOAD_QUAD(hi + 12));
    }
    double lanes[kLanes];
    std::memcpy(lanes, &a0, sizeof a0);
    std::memcpy(lanes + 4, &a1, sizeof a1);
    std::memcpy(lanes + 8, &a2, sizeof a2);
    std::memcpy(lanes + 12, &a3, sizeof a3);
    for (int j = 0; j < kLanes; ++j) y[i + j] = TruncToInt16(lanes[j]);
  }
  for (; i < count; ++i) y[i] = TruncToInt16(PairSum(run + i + h, w, h));
}
#undef WV_LOAD_QUAD

__attribute__((target("avx2"))) void ConvolveRunAvx2(const double* run, int count, const double* w, int h,
                                                     std::int16_t* y) {
  ConvolveRunBody(run, count, w, h, y);
}

void ConvolveRunPlain(const double* run, int count, const double* w, int h, std::int16_t* y) {
  ConvolveRunBody(run, count, w, h, y);
}

void ConvolveRun(const double* run, int count, const double* w, int h, std::int16_t* y) {
  if (HasAvx2()) {
    ConvolveRunAvx2(run, count, w, h, y);
  } else {
    ConvolveRunPlain(run, count, w, h, y);
  }
}

// Outputs first .. last-1, block by block through one run buffer.
void ConvolveRange(const std::int16_t* x, int n, const double* w, int h, std::int16_t* y, int first, int last) {
  const int block = std::min(kBlockOutputs, last - first);
  if (block <= 0) return;
  std::vector<double> run(static_cast<size_t>(block) + 2 * static_cast<size_t>(h));
  for (int start = first; start < last; start += block) {
    const int count = std::min(block, last - start);
    // run[j] holds the mirrored sample start - h + j.
    for (int j = 0; j < count + 2 * h; ++j) run[j] = x[MirrorIndex(start - h + j, n)];
    ConvolveRun(run.data(), count, w, h, y + start);
  }
}

// Long runs with long kernels are split over the processors: every output depends only on
// the input, so the parts need no coordination.
int WorkerCount(int n, int h) {
  const long long work = static_cast<long long>(n) * (h + 1);
  if (work < (1LL << 24)) return 1;
  const unsigned cores = std::thread::hardware_concurrency();
  return static_cast<int>(std::clamp<long long>(cores, 1, std::min<long long>(16, n / kBlockOutputs + 1)));
}

}  // namespace

bool MirrorConvolveSymmetric(const std::int16_t* x, int n, const double* kernel, int h, std::int16_t* y) {
  if (h < 0 || n < 2 * h + 1) return false;
  const double* w = kernel + h;  // w[k] for k = 0..h
  const int workers = WorkerCount(n, h);
  if (workers == 1) {
    ConvolveRange(x, n, w, h, y, 0, n);
    return true;
  }
  std::vector<std::thread> threads;
  threads.reserve(static_cast<size_t>(workers) - 1);
  const long long share = (static_cast<long long>(n) + workers - 1) / workers;
  for (int t = 1; t < workers; ++t) {
    const int first = static_cast<int>(std::min<long long>(n, t * share));
    const int last = static_cast<int>(std::min<long long>(n, (t + 1) * share));
    threads.emplace_back(ConvolveRange, x, n, w, h, y, first, last);
  }
  ConvolveRange(x, n, w, h, y, 0, static_cast<int>(std::min<long long>(n, share)));
  for (std::thread& thread : threads) thread.join();
  return true;
}

}  // namespace wv::analysis
