#include "recorder/analysis/spectra/fft.h"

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

void WvFftTables::Forward(double* __restrict re, double* __restrict im) const {
  const int n = m_points;
  const double* __restrict cosine = m_cosine;
  const double* __restrict sine = m_sine;
  // Stage s: 2^s groups of butterflies of half-size h; twiddle index steps by 2^s.
  for (int s = 0, h = n / 2; h >= 1; ++s, h >>= 1) {
    const int twiddleStep = 1 << s;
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
    const int r = m_bitReverse[i];
    if (r > i) {
      std::swap(re[i], re[r]);
      std::swap(im[i], im[r]);
    }
  }
}

}  // namespace wv::analysis
