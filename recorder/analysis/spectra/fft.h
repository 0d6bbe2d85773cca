// Radix-2 decimation-in-frequency FFT with precomputed sine, cosine and bit-reversal tables.
// The tables use 2*pi = 6.283185308, as every analysis formula of the recorder does, so the
// transform differs from an exact one by a relative error of about 1e-10.
#pragma once

#include <cstdint>

namespace wv::analysis {

inline constexpr double kWvPi = 3.141592654;
inline constexpr double kWvTwoPi = 6.283185308;
inline constexpr double kWvFourPi = 12.566370616;

class WvFftTables {
 public:
  static constexpr int kMaxPoints = 2048;
  // Two places that trade values when the transform's output is put in natural order.
  struct SwapPair {
    std::uint16_t a, b;
  };

  // Builds the tables for n points (a power of two, 2..kMaxPoints); other sizes are refused
  // and leave the tables as they were. Returns true when built.
  bool Build(int n);
  int Points() const { return m_points; }
  int Stages() const { return m_stages; }
  const double* Sine() const { return m_sine; }
  const double* Cosine() const { return m_cosine; }
  const int* BitReverse() const { return m_bitReverse; }

  // Forward transform in place: X_k = sum_j x_j e^(-i 2pi jk/N), natural order on return.
  void Forward(double* re, double* im) const;
  // The same transform of n real values x, by an n/2-point complex transform and a split
  // step: bins 0..n/2 into re and im (x may be re itself; re and im need n values).
  void RealForward(const double* x, double* re, double* im) const;

 private:
  int m_points = 0;
  int m_stages = 0;
  double m_sine[kMaxPoints] = {};
  double m_cosine[kMaxPoints] = {};
  int m_bitReverse[kMaxPoints] = {};
  // The twiddles of each stage side by side, for the n-point and the n/2-point transform: the
  // stage of half-size h holds cosine and sine of 2pi b/(2h), b = 0..h-1, from index h-1.
  double m_stageCosine[kMaxPoints] = {};
  double m_stageSine[kMaxPoints] = {};
  double m_halfStageCosine[kMaxPoints / 2] = {};
  double m_halfStageSine[kMaxPoints / 2] = {};
  // The bit-reversal swaps of the n-point and of the n/2-point transform, so that reordering is a
  // straight walk through a list.
  SwapPair m_swaps[kMaxPoints / 2] = {};
  SwapPair m_halfSwaps[kMaxPoints / 2] = {};
  int m_swapCount = 0;
  int m_halfSwapCount = 0;
};

}  // namespace wv::analysis
