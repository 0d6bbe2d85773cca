#include "recorder/analysis/spectra/fft.h"

#include "platform/base/cpu_features.h"

#include <cmath>
#include <utility>

// The four-lane values below never cross a call boundary (every helper is inlined), so the
// note about their passing convention does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace wv::analysis {

bool WvFftTables::Build(int n) {
  if (n < 2 || n > kMaxPoints || (n & (n - 1)) != 0) return false;
  m_points = n;
  m_stages = 0;
  while ((1 << m_stages) < n) ++m_stages;
  for (int i = 0; i < kMaxPoints; ++i) m_sine[i] = m_cosine[i] = 0.0;
  for (int i = 0; i <= n / 2; ++i) {
    const double a = kWvTwoPi * i / n;
    m_sine[i] = std::sin(a);
    m_cosine[i] = std::cos(a);
  }
  // Reversed-carry increment: j walks the bit-reversed counterpart of i.
  int j = 0;
  for (int i = 0; i < n; ++i) {
    m_bitReverse[i] = j;
    int bit = n >> 1;
    while (bit > 0 && (j & bit)) {
      j ^= bit;
      bit >>= 1;
    }
    j |= bit;
  }
  // The same twiddle values, laid out stage by stage so that a stage reads them in order.
  const auto layOut = [this](int points, int stride, double* stageCosine, double* stageSine) {
    for (int h = 1; h < points; h <<= 1)
      for (int b = 0; b < h; ++b) {
        stageCosine[h - 1 + b] = m_cosine[b * (points / (2 * h)) * stride];
        stageSine[h - 1 + b] = m_sine[b * (points / (2 * h)) * stride];
      }
  };
  layOut(n, 1, m_stageCosine, m_stageSine);
  layOut(n / 2, 2, m_halfStageCosine, m_halfStageSine);
  const auto listSwaps = [this](int points, int stride, SwapPair* swaps) {
    int count = 0;
    for (int i = 0; i < points; ++i) {
      const int r = m_bitReverse[i * stride];
      if (r > i) swaps[count++] = {static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(r)};
    }
    return count;
  };
  m_swapCount = listSwaps(n, 1, m_swaps);
  m_halfSwapCount = listSwaps(n / 2, 2, m_halfSwaps);
  return true;
}

namespace {

using V4 = double __attribute__((vector_size(32)));

__attribute__((always_inline)) inline V4 Load4(const double* p) {
  V4 v;
  __builtin_memcpy(&v, p, sizeof v);
  return v;
}

__attribute__((always_inline)) inline void Store4(double* p, V4 v) { __builtin_memcpy(p, &v, sizeof v); }

using V4Index = long long __attribute__((vector_size(32)));

// Rows a..d become columns: afterwards a holds the first value of each row, b the second, and so
// on.
__attribute__((always_inline)) inline void Transpose4(V4& a, V4& b, V4& c, V4& d) {
  const V4 ab0 = __builtin_shuffle(a, b, V4Index{0, 4, 2, 6}), ab1 = __builtin_shuffle(a, b, V4Index{1, 5, 3, 7});
  const V4 cd0 = __builtin_shuffle(c, d, V4Index{0, 4, 2, 6}), cd1 = __builtin_shuffle(c, d, V4Index{1, 5, 3, 7});
  a = __builtin_shuffle(ab0, cd0, V4Index{0, 1, 4, 5});
  b = __builtin_shuffle(ab1, cd1, V4Index{0, 1, 4, 5});
  c = __builtin_shuffle(ab0, cd0, V4Index{2, 3, 6, 7});
  d = __builtin_shuffle(ab1, cd1, V4Index{2, 3, 6, 7});
}

// The radix-2 transform of n points in place. Stages of half-size 4 and more take four
// butterflies at a time with the stage's twiddles read in order (stageCosine/stageSine, the
// stage of half-size h from index h-1); the two last stages use twiddle k of the n-point
// transform at cosine[k * stride] and sine[k * stride]; bit reversal i <-> bitReverse[i * stride]
// (tables built for n * stride points serve every n that divides them); the reordering swaps the
// listed pairs. Every butterfly does the same arithmetic whichever way it is taken.
__attribute__((always_inline)) inline void TransformBody(double* __restrict re, double* __restrict im, int n,
                                                         int stride, const double* __restrict cosine,
                                                         const double* __restrict sine,
                                                         const double* __restrict stageCosine,
                                                         const double* __restrict stageSine,
                                                         const WvFftTables::SwapPair* __restrict swaps, int swapCount) {
  // One butterfly, of one value or four lanes: x, y become x + y and (x - y) times the twiddle
  // (c, sn).
  const auto butterfly = [](auto& xr, auto& xi, auto& yr, auto& yi, auto c, auto sn) {
    const auto dr = xr - yr, di = xi - yi;
    xr = xr + yr;
    xi = xi + yi;
    yr = dr * c + di * sn;
    yi = di * c - dr * sn;
  };
  int s = 0, h = n / 2;
  // Two stages (half-sizes h and h/2) in one pass over the values: each value is loaded and
  // stored once for both.
  for (; h >= 8; s += 2, h >>= 2) {
    const int q = h / 2;
    const double* c1 = stageCosine + h - 1;
    const double* s1 = stageSine + h - 1;
    const double* c2 = stageCosine + q - 1;
    const double* s2 = stageSine + q - 1;
    for (int group = 0; group < n; group += 2 * h) {
      double* r0 = re + group;
      double* i0 = im + group;
      for (int b = 0; b < q; b += 4) {
        V4 xr0 = Load4(r0 + b), xi0 = Load4(i0 + b), xr1 = Load4(r0 + q + b), xi1 = Load4(i0 + q + b);
        V4 xr2 = Load4(r0 + h + b), xi2 = Load4(i0 + h + b), xr3 = Load4(r0 + h + q + b), xi3 = Load4(i0 + h + q + b);
        butterfly(xr0, xi0, xr2, xi2, Load4(c1 + b), Load4(s1 + b));
        butterfly(xr1, xi1, xr3, xi3, Load4(c1 + q + b), Load4(s1 + q + b));
        const V4 c = Load4(c2 + b), sn = Load4(s2 + b);
        butterfly(xr0, xi0, xr1, xi1, c, sn);
        butterfly(xr2, xi2, xr3, xi3, c, sn);
        Store4(r0 + b, xr0);
        Store4(i0 + b, xi0);
        Store4(r0 + q + b, xr1);
        Store4(i0 + q + b, xi1);
        Store4(r0 + h + b, xr2);
        Store4(i0 + h + b, xi2);
        Store4(r0 + h + q + b, xr3);
        Store4(i0 + h + q + b, xi3);
      }
    }
  }
  if (h == 4) {
    const V4 c = Load4(stageCosine + 3), sn = Load4(stageSine + 3);
    for (int group = 0; group < n; group += 8) {
      V4 xr = Load4(re + group), xi = Load4(im + group), yr = Load4(re + group + 4), yi = Load4(im + group + 4);
      butterfly(xr, xi, yr, yi, c, sn);
      Store4(re + group, xr);
      Store4(im + group, xi);
      Store4(re + group + 4, yr);
      Store4(im + group + 4, yi);
    }
    ++s;
    h = 2;
  }
  // Half-sizes 2 and 1 together, one group of four values at a time: the half-size 2 stage
  // with twiddles 0 and 1 of its stage, then the two half-size 1 butterflies.
  if (h == 2) {
    const int twiddleStep = (1 << s) * stride;
    const double c0 = cosine[0], s0 = sine[0], c1 = cosine[twiddleStep], s1 = sine[twiddleStep];
    int g = 0;
    // Four groups at a time: transposed, lane m holds group m's value, so each butterfly below
    // is the scalar one of the loop after it in four lanes.
    for (; g + 16 <= n; g += 16) {
      V4 r0 = Load4(re + g), r1 = Load4(re + g + 4), r2 = Load4(re + g + 8), r3 = Load4(re + g + 12);
      V4 i0 = Load4(im + g), i1 = Load4(im + g + 4), i2 = Load4(im + g + 8), i3 = Load4(im + g + 12);
      Transpose4(r0, r1, r2, r3);
      Transpose4(i0, i1, i2, i3);
      butterfly(r0, i0, r2, i2, c0, s0);
      butterfly(r1, i1, r3, i3, c1, s1);
      butterfly(r0, i0, r1, i1, c0, s0);
      butterfly(r2, i2, r3, i3, c0, s0);
      Transpose4(r0, r1, r2, r3);
      Transpose4(i0, i1, i2, i3);
      Store4(re + g, r0);
      Store4(re + g + 4, r1);
      Store4(re + g + 8, r2);
      Store4(re + g + 12, r3);
      Store4(im + g, i0);
      Store4(im + g + 4, i1);
      Store4(im + g + 8, i2);
      Store4(im + g + 12, i3);
    }
    for (; g < n; g += 4) {
      double r0 = re[g], r1 = re[g + 1], r2 = re[g + 2], r3 = re[g + 3];
      double i0 = im[g], i1 = im[g + 1], i2 = im[g + 2], i3 = im[g + 3];
      butterfly(r0, i0, r2, i2, c0, s0);
      butterfly(r1, i1, r3, i3, c1, s1);
      // Half-size 1: twiddle 0 only.
      butterfly(r0, i0, r1, i1, c0, s0);
      butterfly(r2, i2, r3, i3, c0, s0);
      re[g] = r0;
      re[g + 1] = r1;
      re[g + 2] = r2;
      re[g + 3] = r3;
      im[g] = i0;
      im[g + 1] = i1;
      im[g + 2] = i2;
      im[g + 3] = i3;
    }
  } else if (h == 1) {  // a two-point transform
    butterfly(re[0], im[0], re[1], im[1], cosine[0], sine[0]);
  }
  for (int p = 0; p < swapCount; ++p) {
    const int a = swaps[p].a, b = swaps[p].b;
    std::swap(re[a], re[b]);
    std::swap(im[a], im[b]);
  }
}

struct WvTransformTables {
  int stride;
  const double* cosine;
  const double* sine;
  const double* stageCosine;
  const double* stageSine;
  const WvFftTables::SwapPair* swaps;
  int swapCount;
};

__attribute__((target("avx2"))) void TransformAvx2(double* re, double* im, int n, const WvTransformTables& t) {
  TransformBody(re, im, n, t.stride, t.cosine, t.sine, t.stageCosine, t.stageSine, t.swaps, t.swapCount);
}

void TransformPlain(double* re, double* im, int n, const WvTransformTables& t) {
  TransformBody(re, im, n, t.stride, t.cosine, t.sine, t.stageCosine, t.stageSine, t.swaps, t.swapCount);
}

void Transform(double* re, double* im, int n, const WvTransformTables& t) {
  if (HasAvx2()) {
    TransformAvx2(re, im, n, t);
  } else {
    TransformPlain(re, im, n, t);
  }
}

// The n-point transform of n real values x: an n/2-point complex transform and a split step,
// bins 0..n/2 into re and im (x may be re itself).
__attribute__((always_inline)) inline void RealTransformBody(const double* x, double* re, double* im, int n,
                                                             const WvTransformTables& t) {
  const int h = n / 2;
  const double* cosine = t.cosine;
  const double* sine = t.sine;
  // Even samples as the real parts and odd ones as the imaginary parts of h complex values. In
  // place, a step writes below what later steps read.
  int m = 0;
  for (; m + 4 <= h; m += 4) {
    const V4 lo = Load4(x + 2 * m), hi = Load4(x + 2 * m + 4);
    const V4 even = __builtin_shuffle(lo, hi, (__attribute__((vector_size(32))) long long){0, 2, 4, 6});
    const V4 odd = __builtin_shuffle(lo, hi, (__attribute__((vector_size(32))) long long){1, 3, 5, 7});
    Store4(re + m, even);
    Store4(im + m, odd);
  }
  for (; m < h; ++m) {
    const double even = x[2 * m], odd = x[2 * m + 1];
    re[m] = even;
    im[m] = odd;
  }
  TransformBody(re, im, h, t.stride, cosine, sine, t.stageCosine, t.stageSine, t.swaps, t.swapCount);
  // Split: with Z the h-point transform, X_k = E_k + W^k O_k where E_k = (Z_k + conj Z_(h-k)) / 2
  // and O_k = (Z_k - conj Z_(h-k)) / 2i; bins k and h-k come from the same pair.
  const double z0r = re[0], z0i = im[0];
  re[0] = z0r + z0i;
  im[0] = 0.0;
  re[h] = z0r - z0i;
  im[h] = 0.0;
  const auto reversed = [](V4 v) {
    return __builtin_shuffle(v, (__attribute__((vector_size(32))) long long){3, 2, 1, 0});
  };
  int k = 1;
  // Four pairs at a time while bins k..k+3 and their partners h-k-3..h-k stay apart.
  for (; 2 * k + 6 < h; k += 4) {
    const int j = h - k - 3;  // the partners, lowest first
    const V4 ar = Load4(re + k), ai = Load4(im + k), br = reversed(Load4(re + j)), bi = reversed(Load4(im + j));
    const V4 er = 0.5 * (ar + br), ei = 0.5 * (ai - bi);
    const V4 orr = 0.5 * (ai + bi), oi = -0.5 * (ar - br);
    const V4 c = Load4(cosine + k), sn = Load4(sine + k);
    const V4 cj = reversed(Load4(cosine + j)), sj = reversed(Load4(sine + j));
    Store4(re + k, er + (c * orr + sn * oi));
    Store4(im + k, ei + (c * oi - sn * orr));
    Store4(re + j, reversed(er + (cj * orr - sj * oi)));
    Store4(im + j, reversed(-ei - (cj * oi + sj * orr)));
  }
  for (; 2 * k <= h; ++k) {
    const int j = h - k;
    const double ar = re[k], ai = im[k], br = re[j], bi = im[j];
    const double er = 0.5 * (ar + br), ei = 0.5 * (ai - bi);
    const double orr = 0.5 * (ai + bi), oi = -0.5 * (ar - br);
    const double c = cosine[k], sn = sine[k];
    re[k] = er + (c * orr + sn * oi);
    im[k] = ei + (c * oi - sn * orr);
    if (j != k) {
      // The pair seen from bin j: E_j = conj E_k, O_j = conj O_k.
      const double cj = cosine[j], sj = sine[j];
      re[j] = er + (cj * orr - sj * oi);
      im[j] = -ei - (cj * oi + sj * orr);
    }
  }
}

__attribute__((target("avx2"))) void RealTransformAvx2(const double* x, double* re, double* im, int n,
                                                       const WvTransformTables& t) {
  RealTransformBody(x, re, im, n, t);
}

void RealTransformPlain(const double* x, double* re, double* im, int n, const WvTransformTables& t) {
  RealTransformBody(x, re, im, n, t);
}

void RealTransform(const double* x, double* re, double* im, int n, const WvTransformTables& t) {
  if (HasAvx2()) {
    RealTransformAvx2(x, re, im, n, t);
  } else {
    RealTransformPlain(x, re, im, n, t);
  }
}

}  // namespace

void WvFftTables::Forward(double* re, double* im) const {
  Transform(re, im, m_points, {1, m_cosine, m_sine, m_stageCosine, m_stageSine, m_swaps, m_swapCount});
}

void WvFftTables::RealForward(const double* x, double* re, double* im) const {
  RealTransform(x, re, im, m_points,
                {2, m_cosine, m_sine, m_halfStageCosine, m_halfStageSine, m_halfSwaps, m_halfSwapCount});
}

}  // namespace wv::analysis
