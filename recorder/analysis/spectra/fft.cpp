#include "recorder/analysis/spectra/fft.h"

#include "recorder/analysis/cpu_features.h"

#include <cmath>
#include <utility>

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
  return true;
}

namespace {

// The radix-2 transform of n points in place, with twiddle k of the n-point transform at
// cosine[k * stride] and sine[k * stride] and bit reversal i <-> bitReverse[i * stride]
// (tables built for n * stride points serve every n that divides them).
__attribute__((always_inline)) inline void TransformBody(double* __restrict re, double* __restrict im, int n,
                                                         int stride, const double* __restrict cosine,
                                                         const double* __restrict sine,
                                                         const int* __restrict bitReverse) {
  // Stage s: 2^s groups of butterflies of half-size h; twiddle index steps by 2^s.
  for (int s = 0, h = n / 2; h >= 1; ++s, h >>= 1) {
    const int twiddleStep = (1 << s) * stride;
    const int span = 2 * h;
    if (h >= twiddleStep) {
      // Few long groups: walk each group's butterflies.
      for (int group = 0; group < n; group += span) {
        // k = 0: the difference is kept as it is.
        {
          const int u = group, l = group + h;
          const double dr = re[u] - re[l], di = im[u] - im[l];
          re[u] += re[l];
          im[u] += im[l];
          re[l] = dr;
          im[l] = di;
        }
        for (int b = 1, k = twiddleStep; b < h; ++b, k += twiddleStep) {
          const int u = group + b, l = u + h;
          const double dr = re[u] - re[l], di = im[u] - im[l];
          re[u] += re[l];
          im[u] += im[l];
          const double c = cosine[k], sn = sine[k];
          re[l] = dr * c + di * sn;
          im[l] = di * c - dr * sn;
        }
      }
    } else {
      // Many short groups: take one twiddle at a time across all groups.
      for (int group = 0; group < n; group += span) {
        const int u = group, l = group + h;
        const double dr = re[u] - re[l], di = im[u] - im[l];
        re[u] += re[l];
        im[u] += im[l];
        re[l] = dr;
        im[l] = di;
      }
      for (int b = 1, k = twiddleStep; b < h; ++b, k += twiddleStep) {
        const double c = cosine[k], sn = sine[k];
        for (int u = b; u < n; u += span) {
          const int l = u + h;
          const double dr = re[u] - re[l], di = im[u] - im[l];
          re[u] += re[l];
          im[u] += im[l];
          re[l] = dr * c + di * sn;
          im[l] = di * c - dr * sn;
        }
      }
    }
  }
  for (int i = 0; i < n; ++i) {
    const int r = bitReverse[i * stride];
    if (r > i) {
      std::swap(re[i], re[r]);
      std::swap(im[i], im[r]);
    }
  }
}

// The transform built for processors with AVX2 and for any x86-64; neither build fuses a
// multiplication with its addition, so both give the same results.
__attribute__((target("avx2"))) void TransformAvx2(double* re, double* im, int n, int stride, const double* cosine,
                                                   const double* sine, const int* bitReverse) {
  TransformBody(re, im, n, stride, cosine, sine, bitReverse);
}

void TransformPlain(double* re, double* im, int n, int stride, const double* cosine, const double* sine,
                    const int* bitReverse) {
  TransformBody(re, im, n, stride, cosine, sine, bitReverse);
}

void Transform(double* re, double* im, int n, int stride, const double* cosine, const double* sine,
               const int* bitReverse) {
  if (HasAvx2()) {
    TransformAvx2(re, im, n, stride, cosine, sine, bitReverse);
  } else {
    TransformPlain(re, im, n, stride, cosine, sine, bitReverse);
  }
}

}  // namespace

void WvFftTables::Forward(double* re, double* im) const {
  Transform(re, im, m_points, 1, m_cosine, m_sine, m_bitReverse);
}

void WvFftTables::RealForward(const double* x, double* re, double* im) const {
  const int n = m_points;
  const int h = n / 2;
  // Even samples as the real parts and odd ones as the imaginary parts of h complex values.
  for (int m = 0; m < h; ++m) {
    const double even = x[2 * m], odd = x[2 * m + 1];
    re[m] = even;
    im[m] = odd;
  }
  Transform(re, im, h, 2, m_cosine, m_sine, m_bitReverse);
  // Split: with Z the h-point transform, X_k = E_k + W^k O_k where E_k = (Z_k + conj Z_(h-k)) / 2
  // and O_k = (Z_k - conj Z_(h-k)) / 2i; bins k and h-k come from the same pair.
  const double z0r = re[0], z0i = im[0];
  re[0] = z0r + z0i;
  im[0] = 0.0;
  re[h] = z0r - z0i;
  im[h] = 0.0;
  for (int k = 1; 2 * k <= h; ++k) {
    const int j = h - k;
    const double ar = re[k], ai = im[k], br = re[j], bi = im[j];
    const double er = 0.5 * (ar + br), ei = 0.5 * (ai - bi);
    const double orr = 0.5 * (ai + bi), oi = -0.5 * (ar - br);
    const double c = m_cosine[k], sn = m_sine[k];
    re[k] = er + (c * orr + sn * oi);
    im[k] = ei + (c * oi - sn * orr);
    if (j != k) {
      // The pair seen from bin j: E_j = conj E_k, O_j = conj O_k.
      const double cj = m_cosine[j], sj = m_sine[j];
      re[j] = er + (cj * orr - sj * oi);
      im[j] = -ei - (cj * oi + sj * orr);
    }
  }
}

}  // namespace wv::analysis
