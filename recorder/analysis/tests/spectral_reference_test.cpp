// Transforms, windows, segment spectra, Burg's estimate, transfer functions and Gabor
// kernels against reference vectors computed once with NumPy and SciPy (exact pi). The
// engine takes pi as 3.141592654, 1.3e-10 relative off; the tolerances allow that error
// grown through the stages of a transform, nothing more.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "recorder/analysis/spectra/analysis_window.h"
#include "recorder/analysis/spectra/fft.h"
#include "recorder/analysis/spectra/gabor_wavelet.h"
#include "recorder/analysis/spectra/mem_spectrum.h"
#include "recorder/analysis/spectra/transfer_function.h"
#include "recorder/analysis/tests/spectral_test_support.h"

namespace wv::analysis {
namespace {

using testing::Column;
using testing::ReadVectors;

double MaxAbs(const std::vector<double>& v) {
  double m = 0.0;
  for (double x : v) m = std::fmax(m, std::fabs(x));
  return m;
}

class FftReference : public ::testing::TestWithParam<int> {};

TEST_P(FftReference, MatchesNumpyWithinThePiConstant) {
  const int n = GetParam();
  const auto rows = ReadVectors("spectral_fft_" + std::to_string(n) + ".txt");
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(n));
  WvFftTables fft;
  ASSERT_TRUE(fft.Build(n));
  std::vector<double> re = Column(rows, 0), im(n, 0.0);
  fft.Forward(re.data(), im.data());
  const double scale = std::fmax(MaxAbs(Column(rows, 1)), MaxAbs(Column(rows, 2)));
  for (int k = 0; k < n; ++k) {
    EXPECT_NEAR(re[k], rows[k][1], 1e-8 * scale) << "bin " << k;
    EXPECT_NEAR(im[k], rows[k][2], 1e-8 * scale) << "bin " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, FftReference, ::testing::Values(256, 2048));

TEST(FftTables, RefuseSizesThatAreNotPowersOfTwoAndKeepTheOldTables) {
  WvFftTables fft;
  ASSERT_TRUE(fft.Build(256));
  EXPECT_FALSE(fft.Build(300));
  EXPECT_FALSE(fft.Build(4096));
  EXPECT_EQ(fft.Points(), 256);
  // Bit reversal of 8 bits: 1 -> 128, 3 -> 192.
  EXPECT_EQ(fft.BitReverse()[1], 128);
  EXPECT_EQ(fft.BitReverse()[3], 192);
  EXPECT_NEAR(fft.Sine()[64], 1.0, 1e-15);
}

TEST(Windows, PeriodicWindowsMatchScipy) {
  const auto rows = ReadVectors("spectral_windows_200.txt");
  ASSERT_EQ(rows.size(), 200u);
  for (int n = 0; n < 200; ++n)
    for (int w = 0; w < 4; ++w)
      EXPECT_NEAR(WindowValue(w + 1, n, 200), rows[n][w], 1e-9) << "window " << w + 1 << " n " << n;
}

TEST(Windows, CentredPlacementLengthClampAndNormaliser) {
  std::vector<double> w(256);
  // Hann over the whole array: 1 / mean(w^2) = 8/3.
  EXPECT_NEAR(BuildCentredWindow(kWindowHanning, 256, 256, w.data()), 8.0 / 3.0, 1e-9);
  // Length 200 sits at 28 .. 227, zeros around.
  BuildCentredWindow(kWindowHamming, 256, 200, w.data());
  EXPECT_EQ(w[27], 0.0);
  EXPECT_NEAR(w[28], 0.08, 1e-12);
  EXPECT_GT(w[227], 0.0);
  EXPECT_EQ(w[228], 0.0);
  // The rectangle's normaliser is 1; a length below 5 is taken as 5.
  EXPECT_EQ(BuildCentredWindow(kWindowRectangle, 256, 100, w.data()), 1.0);
  BuildCentredWindow(kWindowRectangle, 256, 2, w.data());
  int ones = 0;
  for (double v : w) ones += v == 1.0;
  EXPECT_EQ(ones, 5);
}

TEST(SegmentSpectra, EveryWindowMatchesThePowerFormula) {
  const auto input = ReadVectors("spectral_segment_input.txt");
  const auto power = ReadVectors("spectral_segment_power.txt");
  ASSERT_EQ(power.size(), 129u);
  testing::FakeRecording rec(0);
  auto engine = testing::MakeEngine(rec);
  for (int window = 0; window <= 4; ++window) {
    engine->SetupFft(0, window, 0, 64);  // 256 points
    engine->BuildWindow(200);
    std::vector<double> seg(256, 0.0), spectrum(256, 0.0);
    for (int i = 0; i < 200; ++i) seg[i] = input[i][0];
    engine->PrepareSegment(200, seg.data());
    engine->ComputeFftSpectrum(seg.data(), spectrum.data());
    const double norm = window > 0 ? engine->m_freq.windowNormaliser : 1.0;
    double scale = 0.0;
    for (int k = 0; k <= 128; ++k) scale = std::fmax(scale, power[k][window]);
    for (int k = 0; k <= 128; ++k)
      EXPECT_NEAR(spectrum[k] * norm, power[k][window], 1e-8 * scale) << "window " << window << " bin " << k;
  }
}

TEST(Burg, OrderPowerAndCoefficientsMatchAnIndependentRecursion) {
  const auto input = Column(ReadVectors("spectral_burg_input.txt"), 0);
  const auto result = Column(ReadVectors("spectral_burg_result.txt"), 0);
  ASSERT_EQ(input.size(), 1000u);
  std::vector<double> best(33);
  auto work = std::make_unique<WvBurgWork>();
  const WvBurgResult r = BurgEstimate(input.data(), 1000, 32, best.data(), *work);
  ASSERT_EQ(r.order, static_cast<int>(result[0]));
  EXPECT_NEAR(r.power, result[1], 1e-9 * result[1]);
  for (int j = 1; j <= r.order; ++j) EXPECT_NEAR(best[j], result[1 + j], 1e-8) << "a" << j;
  // The AR(4) model behind the data is found: order 4 and coefficients near the true ones.
  EXPECT_EQ(r.order, 4);
  EXPECT_NEAR(best[1], -2.7607, 0.05);
}

TEST(Burg, MemSpectrumOfTheChosenModelMatchesTheFormula) {
  const auto result = Column(ReadVectors("spectral_burg_result.txt"), 0);
  const auto expected = Column(ReadVectors("spectral_mem_spectrum.txt"), 0);
  const int order = static_cast<int>(result[0]);
  std::vector<double> best(order + 1, 0.0);
  for (int j = 1; j <= order; ++j) best[j] = result[1 + j];
  WvFftTables fft;
  fft.Build(1024);
  std::vector<double> re(1024), im(1024), spectrum(1024);
  MemSpectrum(best.data(), order, result[1], 0.001, fft, re.data(), im.data(), spectrum.data());
  for (int k = 0; k <= 512; ++k) EXPECT_NEAR(spectrum[k], expected[k], 1e-7 * expected[k]) << "bin " << k;
}

TEST(Burg, ShortSegmentsStopTheOrderSearchWhereTheErrorFactorEnds) {
  // Five values and a maximum order of 64: orders from n - 1 on have no defined final
  // prediction error; the search stops at 3 and never divides by zero.
  const double x[5] = {1.0, -2.0, 0.5, 3.0, -1.0};
  std::vector<double> best(65);
  auto work = std::make_unique<WvBurgWork>();
  const WvBurgResult r = BurgEstimate(x, 5, 64, best.data(), *work);
  EXPECT_GE(r.order, 1);
  EXPECT_LE(r.order, 3);
  EXPECT_TRUE(std::isfinite(r.power));
  // A single value: order 1, flat model.
  const WvBurgResult one = BurgEstimate(x, 1, 64, best.data(), *work);
  EXPECT_EQ(one.order, 1);
  EXPECT_EQ(best[1], 0.0);
}

TEST(TransferReference, GainPhaseAndCoherenceMatchScipy) {
  const auto rows = ReadVectors("spectral_transfer_input.txt");
  const auto expected = ReadVectors("spectral_transfer_result.txt");
  ASSERT_EQ(rows.size(), 2048u);
  testing::FakeRecording rec(2048);
  for (int i = 0; i < 2048; ++i) {
    rec.Values(0)[i] = rows[i][0];
    rec.Values(1)[i] = rows[i][1];
  }
  auto engine = testing::MakeEngine(rec);
  engine->SetupFft(0, 1, 0, 64);  // 256 points, Hann, no overlap
  engine->m_freq.startSec = 0.0;
  engine->m_freq.endSec = 2.048;
  engine->m_freq.intervalSec = 2.048;
  engine->m_freq.intervalSamples = 2048;
  engine->m_freq.transferInput = 0;
  engine->m_freq.transferOutput = 1;
  rec.analysisType_ = 2;
  ASSERT_EQ(engine->RunTransferFunction(nullptr), 1);
  EXPECT_EQ(engine->m_freq.averages, 8);
  const auto& r = engine->m_transResult;
  for (int k = 1; k <= 128; ++k) {
    EXPECT_NEAR(r.gainDb[k], expected[k][0], 1e-6) << "bin " << k;
    // +180 and -180 are the same phase.
    EXPECT_NEAR(std::remainder(r.phaseDeg[k] - expected[k][1], 360.0), 0.0, 1e-5) << "bin " << k;
    EXPECT_NEAR(r.coherence[k], expected[k][2], 1e-8) << "bin " << k;
  }
}

TEST(GaborReference, KernelPowerFactorAndLinePowersMatchTheFormulas) {
  const auto kernel = ReadVectors("spectral_gabor_kernel.txt");
  const auto data = Column(ReadVectors("spectral_gabor_data.txt"), 0);
  const auto power = Column(ReadVectors("spectral_gabor_power.txt"), 0);
  ASSERT_EQ(kernel.size(), 89u);
  std::vector<double> c(89), s(89), out(12);
  BuildGaborKernel(89, 5.5, 0.001, c.data(), s.data());
  for (int n = 0; n < 89; ++n) {
    EXPECT_NEAR(c[n], kernel[n][0], 1e-8 * std::fabs(kernel[44][0]));
    EXPECT_NEAR(s[n], kernel[n][1], 1e-8 * std::fabs(kernel[44][0]));
  }
  const double e = GaborPowerFactor(89, 5.5, 0.001);
  EXPECT_NEAR(e, power[0], 1e-9 * power[0]);
  GaborLevelPowers(data.data(), 0, 89, 3, 12, c.data(), s.data(), e, out.data());
  // A power is the square of a sum from which the window mean cancels most: its relative
  // error is about a hundred times that of the kernel.
  for (int t = 0; t < 12; ++t) EXPECT_NEAR(out[t], power[1 + t], 1e-7 * power[1 + t]) << "line " << t;
}

}  // namespace
}  // namespace wv::analysis

namespace {

// The real-input transform gives the bins of the complex one. Both use the recorder's 2 pi of
// 6.283185308, so neither is the exact transform and the two paths round that constant's error
// differently: each stays as close to the exact transform as the complex one does.
TEST(Fft, RealInputTransformMatchesTheComplexOne) {
  std::mt19937 random(5);
  std::normal_distribution<double> value(0.0, 1000.0);
  for (int n : {4, 8, 256, 512, 1024, 2048}) {
    wv::analysis::WvFftTables fft;
    ASSERT_TRUE(fft.Build(n));
    std::vector<double> x(n), re(n), im(n, 0.0), rre(n), rim(n);
    for (double& v : x) v = value(random);
    re = x;
    fft.Forward(re.data(), im.data());
    fft.RealForward(x.data(), rre.data(), rim.data());
    double largest = 0.0, complexError = 0.0, realError = 0.0;
    for (int k = 0; k <= n / 2; ++k) {
      double er = 0.0, ei = 0.0;  // the exact transform: angles reduced before the cosine
      for (int j = 0; j < n; ++j) {
        const double a = -2.0 * M_PI * static_cast<double>((static_cast<long long>(j) * k) % n) / n;
        er += x[j] * std::cos(a);
        ei += x[j] * std::sin(a);
      }
      largest = std::max(largest, std::hypot(er, ei));
      complexError = std::max(complexError, std::hypot(re[k] - er, im[k] - ei));
      realError = std::max(realError, std::hypot(rre[k] - er, rim[k] - ei));
    }
    EXPECT_LE(complexError, 2e-9 * largest) << n << " points";
    EXPECT_LE(realError, std::max(2.0 * complexError, 1e-12 * largest)) << n << " points";
    // In place, as the frequency analysis calls it.
    std::vector<double> inPlace = x, inPlaceIm(n);
    fft.RealForward(inPlace.data(), inPlace.data(), inPlaceIm.data());
    for (int k = 0; k <= n / 2; ++k) EXPECT_EQ(inPlace[k], rre[k]) << k;
  }
}

}  // namespace

namespace {

// The transform's stages, taken several butterflies at a time, give the very bits of the plain
// radix-2 recursion on the same tables: one butterfly at a time, stage by stage.
TEST(Fft, StagesTakenTogetherGiveTheBitsOfOneButterflyAtATime) {
  std::mt19937 random(11);
  std::normal_distribution<double> value(0.0, 1000.0);
  for (int n = 2; n <= 2048; n *= 2) {
    wv::analysis::WvFftTables fft;
    ASSERT_TRUE(fft.Build(n));
    std::vector<double> re(n), im(n);
    for (int i = 0; i < n; ++i) re[i] = value(random), im[i] = value(random);
    std::vector<double> plainRe = re, plainIm = im;
    for (int h = n / 2, step = 1; h >= 1; h /= 2, step *= 2)
      for (int group = 0; group < n; group += 2 * h)
        for (int b = 0; b < h; ++b) {
          const int u = group + b, l = u + h;
          const double dr = plainRe[u] - plainRe[l], di = plainIm[u] - plainIm[l];
          plainRe[u] += plainRe[l];
          plainIm[u] += plainIm[l];
          const double c = fft.Cosine()[b * step], s = fft.Sine()[b * step];
          plainRe[l] = dr * c + di * s;
          plainIm[l] = di * c - dr * s;
        }
    for (int i = 0; i < n; ++i) {
      const int r = fft.BitReverse()[i];
      if (r > i) std::swap(plainRe[i], plainRe[r]), std::swap(plainIm[i], plainIm[r]);
    }
    fft.Forward(re.data(), im.data());
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(re[i], plainRe[i]) << n << " points, bin " << i;
      ASSERT_EQ(im[i], plainIm[i]) << n << " points, bin " << i;
    }
  }
}

}  // namespace
