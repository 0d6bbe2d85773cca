// Frequency analysis runs over a synthetic recording: counts, spectra of known signals,
// band sums, MPF/MdPF, CVRR, pages and progress.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "recorder/analysis/spectra/mem_spectrum.h"
#include "recorder/analysis/tests/spectral_test_support.h"

namespace wv::analysis {
namespace {

using testing::FakeRecording;
using testing::MakeEngine;

// Engine over a recording of `samples` at `periodMs`, analysing 0 .. end with one interval
// of the whole range.
struct AnalysisRun {
  FakeRecording rec;
  std::unique_ptr<CWvAnalysisFunc> e;
  AnalysisRun(int samples, double periodMs, int sizeIndex, int window, int overlap)
      : rec(samples, periodMs), e(MakeEngine(rec)) {
    e->SetupFft(sizeIndex, window, overlap, 64);
    SetRange(0.0, samples * periodMs / 1000.0, samples * periodMs / 1000.0);
  }
  void SetRange(double start, double end, double width) {
    e->m_freq.startSec = start;
    e->m_freq.endSec = end;
    e->m_freq.intervalSec = width;
    e->m_freq.intervalSamples = static_cast<int>(width / (rec.periodMs_ / 1000.0));
  }
  int Go() {
    e->PrepareFreqAnalysisQuiet();
    return e->RunFreqAnalysis(nullptr);
  }
};

TEST(IntervalCounts, ByWidthByListAndTheLimitOf200) {
  AnalysisRun r(1000, 1.0, 2, 1, 1);
  struct Case {
    double start, end, width;
    int count;
    double widthAfter;
  } cases[] = {{0, 1000, 2, 200, 5}, {0, 100, 10, 10, 10}, {0, 100, -3, 10, 10},
               {0, 100, 0, 0, 0},    {50, 0, 7, 7, 7},     {0, 99.9, 10, 9, 10}};
  for (const auto& c : cases) {
    r.SetRange(c.start, c.end, c.width);
    EXPECT_EQ(r.e->CountIntervals(), c.count) << c.width;
    EXPECT_EQ(r.e->m_freq.intervalCount, c.count);
    EXPECT_DOUBLE_EQ(r.e->m_freq.intervalSec, c.widthAfter);
  }
  EXPECT_EQ(r.e->m_freq.intervalSamples, 10000);
  r.e->m_freq.intervalMode = 2;
  r.e->m_freq.intervalCountIndex = 8;
  EXPECT_EQ(r.e->CountIntervals(), 200);
  // Interval starts spread over the range in mode 2: one interval gives span - width.
  r.e->m_freq.intervalCountIndex = 0;
  r.SetRange(0, 100, 10);
  r.e->PrepareFreqAnalysisQuiet();
  EXPECT_EQ(r.e->m_freq.intervalCount, 60);
  EXPECT_EQ(r.e->m_freq.spreadStep, (100000 - 10000) / 59);
  EXPECT_DOUBLE_EQ(r.e->GetIntervalStartTime(2), 2.0 * ((100000 - 10000) / 59) / 1000.0);
}

TEST(Overlap, AutoSpreadsWholeSegmentsOverTheInterval) {
  AnalysisRun r(100000, 1.0, 2, 1, 1);  // a = 1.024 s
  struct Case {
    double width, overlap;
    int overlapSamples, used;
  } cases[] = {{10.0, (10 * 1.024 - 10.0) / 9, 26, 1024},
               {1.5, (2 * 1.024 - 1.5), 548, 1024},
               {1.1, 0.0, 0, 1024},
               {0.5, 0.0, 0, 500},
               {-3.0, (10 * 1.024 - 10.0) / 9, 26, 1024}};
  for (const auto& c : cases) {
    r.SetRange(0, 100, c.width);
    EXPECT_EQ(r.e->ComputeOverlap(), c.used) << c.width;
    EXPECT_NEAR(r.e->m_freq.overlapSec, c.overlap, 1e-12) << c.width;
    EXPECT_EQ(r.e->m_freq.overlapSamples, c.overlapSamples) << c.width;
  }
  r.e->m_freq.overlapMode = 0;
  r.e->m_freq.overlapPercent = 50.0;
  r.SetRange(0, 100, 10);
  r.e->ComputeOverlap();
  EXPECT_EQ(r.e->m_freq.stepSamples, 512);
}

TEST(Averages, SegmentsPerIntervalAndTheEmptyCases) {
  AnalysisRun r(100000, 1.0, 2, 1, 1);
  struct Case {
    double end, width;
    int averages;
  } cases[] = {{100, 10.0, 10}, {100, 1.024, 1}, {100, 0.5, 1}, {1, 0.04, 0}, {0.1, 0.003, 0}, {100, 5.0, 5}};
  for (const auto& c : cases) {
    r.SetRange(0, c.end, c.width);
    r.e->PrepareFreqAnalysisQuiet();
    EXPECT_EQ(r.e->m_freq.averages, c.averages) << c.width;
  }
  // No averages: the run computes nothing.
  r.SetRange(0, 1, 0.04);
  EXPECT_EQ(r.Go(), 0);
  EXPECT_EQ(r.e->m_freq.resultFlag, 0);
  // A fixed overlap of a whole segment leaves no step between segments: no averages
  // rather than a division by zero or segments piled on one start.
  r.e->m_freq.overlapMode = 0;
  r.e->m_freq.overlapPercent = 100.0;
  r.SetRange(0, 100, 10);
  EXPECT_EQ(r.Go(), 0);
  EXPECT_EQ(r.e->m_freq.stepSamples, 0);
  EXPECT_EQ(r.e->m_freq.averages, 0);
}

TEST(Averages, ZeroSamplingPeriodCountsAsOneSecond) {
  FakeRecording rec(600, 0.0);
  auto e = MakeEngine(rec);
  e->SetupFft(0, 1, 1, 64);
  EXPECT_DOUBLE_EQ(e->m_freq.nyquistHz, 0.5);
  EXPECT_DOUBLE_EQ(e->m_freq.segmentSec, 256.0);
  e->m_freq.endSec = e->m_freq.intervalSec = 600.0;
  e->m_freq.intervalSamples = 600;
  e->PrepareFreqAnalysisQuiet();
  EXPECT_EQ(e->m_freq.intervalCount, 1);
  EXPECT_EQ(e->RunFreqAnalysis(nullptr), 1);
}

TEST(FftSpectrum, BinCentredSineGivesHalfTheSquaredAmplitude) {
  AnalysisRun r(1024, 1.0, 0, 0, 0);  // 256 points, rectangle, no overlap: 4 segments
  const double a = 3.0;
  for (int i = 0; i < 1024; ++i) r.rec.Values(0)[i] = 5.0 + a * std::sin(2 * std::numbers::pi * 20 * i / 256.0);
  ASSERT_EQ(r.Go(), 1);
  EXPECT_EQ(r.e->m_freq.averages, 4);
  const float* row = r.e->IntervalRow(0);
  EXPECT_NEAR(row[20], a * a / 2, 1e-6);
  EXPECT_EQ(row[0], 0.0f);
  for (int k = 1; k <= 128; ++k)
    if (k != 20) {
      EXPECT_LT(row[k], 1e-9) << k;
    }
  EXPECT_NEAR(r.e->m_disp.maxIntervalPower, a * a / 2, 1e-6);

  // Hann spreads the line over three bins; its normaliser keeps their sum at A^2/2.
  r.e->SetupFft(0, 1, 0, 64);
  ASSERT_EQ(r.Go(), 1);
  EXPECT_NEAR(row[19] + row[20] + row[21], a * a / 2, 1e-5);
  EXPECT_NEAR(r.e->m_freq.windowNormaliser, 8.0 / 3.0, 1e-9);
}

TEST(FftSpectrum, ConstantGivesZeroAndTheNyquistBinIsStoredWith2048Points) {
  AnalysisRun r(4096, 1.0, 3, 0, 0);
  for (int i = 0; i < 4096; ++i) r.rec.Values(0)[i] = 7.5;
  ASSERT_EQ(r.Go(), 1);
  for (int k = 0; k <= 1024; ++k) EXPECT_EQ(r.e->IntervalRow(0)[k], 0.0f);
  for (int i = 0; i < 4096; ++i) r.rec.Values(0)[i] = (i % 2 ? -2.0 : 2.0);
  ASSERT_EQ(r.Go(), 1);
  EXPECT_NEAR(r.e->IntervalRow(0)[1024], 2 * 2.0 * 2.0, 1e-9);
  const double* row = r.e->GetIntervalSpectrum(0);
  EXPECT_NEAR(row[1024], 8.0, 1e-9);
  EXPECT_EQ(row[1025], 0.0);
  EXPECT_NEAR(r.e->GetIntervalExportTable(1024)[0], 8.0, 1e-9);
  EXPECT_EQ(r.e->GetIntervalExportTable(1024)[1], 0.0);
}

TEST(MemSpectrum, PeakAtTheToneAndNormalisedToTheMeanSquare) {
  AnalysisRun r(2048, 1.0, 2, 1, 0);
  for (int i = 0; i < 2048; ++i)
    r.rec.Values(0)[i] = std::sin(2 * std::numbers::pi * 50.0 * i / 1000.0) + 0.01 * std::sin(0.37 * i * i);
  r.e->m_freq.calcType = 1;
  r.e->m_freq.memOrder = 16;
  ASSERT_EQ(r.Go(), 1);
  const float* row = r.e->IntervalRow(0);
  int peak = 1;
  double sum = 0.0;
  for (int k = 1; k <= 512; ++k) {
    sum += row[k];
    if (row[k] > row[peak]) peak = k;
  }
  EXPECT_NEAR(peak * r.e->m_freq.resolutionHz, 50.0, 1.0);
  EXPECT_NEAR(sum, 0.5, 0.03);  // mean square of the sine
  EXPECT_GE(r.e->m_freq.memChosenOrder, 2);
}

// An RR-interval series at 4 Hz over 300 s: LF 40 ms at 0.1 Hz and HF 20 ms at 0.25 Hz on
// 10 ms of noise, 256-point Hann segments. The true LF/HF is about 4; the MEM spectrum (model
// order up to 64) must give the band powers the FFT spectrum gives.
TEST(MemSpectrum, BandPowersAgreeWithTheFft) {
  auto lfhf = [](int calcType, double noiseMs) {
    AnalysisRun r(1200, 250.0, 0, 1, 1);
    std::mt19937 random(11);
    std::normal_distribution<double> noise(0.0, noiseMs);
    for (int i = 0; i < 1200; ++i) {
      const double t = i * 0.25;
      r.rec.Values(0)[i] = 800.0 + 40.0 * std::sin(2 * std::numbers::pi * 0.1 * t) +
                           20.0 * std::sin(2 * std::numbers::pi * 0.25 * t + 0.7) + noise(random);
    }
    r.e->m_freq.calcType = calcType;
    r.e->m_freq.memOrder = 64;
    EXPECT_EQ(r.Go(), 1);
    auto& b = r.e->m_band;
    b.lfhfDisplay = 1;
    b.lfStartHz = 0.04;
    b.lfhfEdgeHz = 0.15;
    b.hfEndHz = 0.4;
    const float* row = r.e->IntervalRow(0);
    std::vector<double> p(row, row + r.e->m_freq.binCount);
    r.e->ComputeBandPowers(p.data());
    return b.lfhfRatio;
  };
  for (double noiseMs : {10.0, 0.5}) {
    const double fft = lfhf(kWvCalcFft, noiseMs);
    const double mem = lfhf(kWvCalcMem, noiseMs);
    EXPECT_NEAR(fft, 4.0, 0.6) << noiseMs;
    EXPECT_NEAR(mem / fft, 1.0, 0.15) << "noise " << noiseMs << " ms: FFT " << fft << ", MEM " << mem;
  }
}

// A 50 Hz and a 120 Hz sine at 1 kHz on the 16-bit grid.
std::vector<double> TwoTones(int n) {
  std::vector<double> x(n);
  for (int i = 0; i < n; ++i)
    x[i] = std::round(8000.0 * std::sin(2 * std::numbers::pi * 0.05 * i) +
                      4000.0 * std::sin(2 * std::numbers::pi * 0.12 * i));
  return x;
}

// Burg's model of order up to 64 of a segment, and its bin means.
struct MemModel {
  explicit MemModel(const std::vector<double>& x)
      : n(static_cast<int>(x.size())), best(65), re(n), im(n), spectrum(n / 2 + 1) {
    fft.Build(n);
    auto work = std::make_unique<wv::analysis::WvBurgWork>();
    result = wv::analysis::BurgEstimate(x.data(), n, 64, best.data(), *work);
  }
  long long BinMeans(double power, double periodSec) {
    return wv::analysis::MemBinMeans(best.data(), result.order, power, periodSec, fft, re.data(), im.data(),
                                     spectrum.data());
  }
  int n;
  std::vector<double> best, re, im, spectrum;
  wv::analysis::WvFftTables fft;
  wv::analysis::WvBurgResult result;
};

// 512 values of a 50 Hz and a 120 Hz sine at 1 kHz on the 16-bit grid: the model's poles lie
// next to the unit circle and its peaks are far narrower than the sub-grid of a bin. The bin
// integrals must still end after a bounded number of model evaluations (they once refined on
// rounding noise down to the depth limit, about 1.7 million evaluations per segment), and
// each tone's power must stay in its bins.
TEST(MemSpectrum, PureTonesTakeBoundedWorkAndKeepTheirPower) {
  constexpr int kN = 512;
  std::vector<double> x = TwoTones(kN);
  MemModel model(x);
  const auto& r = model.result;
  auto& spectrum = model.spectrum;
  const long long evaluations = model.BinMeans(r.power, 0.001);
  EXPECT_LT(evaluations, 200000) << "order " << r.order << ", " << evaluations << " evaluations";
  double mean = 0.0;
  for (double v : x) mean += v;
  mean /= kN;
  for (double& v : x) v -= mean;
  wv::analysis::NormaliseMemBinMeans(spectrum.data(), kN, x.data(), kN);
  auto around = [&](double hz) {  // the tone's bin and its neighbours (resolution 1000/512 Hz)
    const int k = static_cast<int>(std::lround(hz * kN / 1000.0));
    return spectrum[k - 1] + spectrum[k] + spectrum[k + 1];
  };
  EXPECT_NEAR(around(50.0) / (8000.0 * 8000.0 / 2), 1.0, 0.05);
  EXPECT_NEAR(around(120.0) / (4000.0 * 4000.0 / 2), 1.0, 0.05);
}

TEST(MemSpectrum, ASegmentOfOneBeatAmongZerosEndsWithBoundedWork) {
  // One R wave in a 256-sample segment that is zero elsewhere: the model's error power is tiny and
  // a pole sits on the unit circle, so the integration of a bin never meets its tolerance.
  constexpr int kN = 256;
  std::vector<double> x(kN, 0.0);
  for (int i = -40; i <= 40; ++i) x[100 + i] = 12000.0 * std::exp(-(i * i) / 30.0);
  auto work = std::make_unique<wv::analysis::WvBurgWork>();
  std::vector<double> best(65), re(kN), im(kN), spectrum(kN / 2 + 1);
  wv::analysis::WvFftTables fft;
  fft.Build(kN);
  const auto r = wv::analysis::BurgEstimate(x.data(), kN, 64, best.data(), *work);
  const long long evaluations =
      wv::analysis::MemBinMeans(best.data(), r.order, r.power, 0.001, fft, re.data(), im.data(), spectrum.data());
  // Each of the 32 parts of a bin takes at most a few thousand evaluations.
  EXPECT_LT(evaluations, (kN / 2 + 1) * 32LL * 4200) << "order " << r.order;
  for (double v : spectrum) EXPECT_TRUE(std::isfinite(v));
}

// The model power's integral over a bin, from a long-double Simpson sum on a grid far finer
// than any peak of the models below: the reference the bin means are held to.
double ReferenceBinMean(const std::vector<double>& best, int order, int n, int bin) {
  const long double width = kWvTwoPi / n, a = kWvTwoPi * bin / n - 0.5 * width;
  const auto value = [&](long double theta) {
    const long double c = cosl(theta), s = sinl(theta);
    long double re = 1.0L, im = 0.0L, pr = 1.0L, pi = 0.0L;  // sums and e^(-i j theta)
    for (int j = 1; j <= order; ++j) {
      const long double next = pr * c + pi * s;
      pi = pi * c - pr * s;
      pr = next;
      re += best[j] * pr;
      im += best[j] * pi;
    }
    return 1.0L / (re * re + im * im);
  };
  constexpr int kSteps = 50000;
  const long double h = width / kSteps;
  long double sum = 0.0L, left = value(a);
  for (int i = 0; i < kSteps; ++i) {
    const long double right = value(a + (i + 1) * h);
    sum += h / 6.0L * (left + 4.0L * value(a + (i + 0.5L) * h) + right);
    left = right;
  }
  return static_cast<double>(sum / width);
}

// The bins of the two tones hold the model's integral to single precision and better (the part
// by part integration once left them 4e-6 off).
TEST(MemSpectrum, TheTonesBinsHoldTheModelsIntegral) {
  for (int n : {256, 512}) {
    MemModel model(TwoTones(n));
    model.BinMeans(1.0, 1.0);
    for (double hz : {50.0, 120.0}) {
      const int bin = static_cast<int>(std::lround(hz * n / 1000.0));
      const double reference = ReferenceBinMean(model.best, model.result.order, n, bin);
      EXPECT_NEAR(model.spectrum[bin] / reference, 1.0, 1e-8) << n << " points, " << hz << " Hz";
    }
  }
}

// A resonance nearer the unit circle than any sub-grid resolves: the bin holding it, or next to
// it, holds the exact integral of the two-pole model (the part by part integration was off by
// up to a factor of seven once the poles came within 1e-9 of the circle).
TEST(MemSpectrum, APeakNarrowerThanTheSubGridKeepsItsPower) {
  constexpr int kN = 1024;
  wv::analysis::WvFftTables fft;
  fft.Build(kN);
  std::vector<double> re(kN), im(kN), spectrum(kN / 2 + 1);
  struct Case {
    double distance, where, tolerance;  // 1 - |p|, the peak's place in bins, relative error
  };
  for (const Case c : {Case{1e-5, 100.37, 1e-8}, Case{1e-7, 100.0, 1e-7}, Case{1e-7, 100.5, 1e-6},
                       Case{1e-9, 100.3, 1e-5}, Case{1e-9, 100.37, 1e-5}}) {
    const double phi = kWvTwoPi * c.where / kN, radius = 1.0 - c.distance;
    const std::vector<double> best = {1.0, -2.0 * radius * std::cos(phi), radius * radius};
    wv::analysis::MemBinMeans(best.data(), 2, 1.0, 1.0, fft, re.data(), im.data(), spectrum.data());
    // The exact integral of 1/|1 - p e^-it|^2 |1 - conj(p) e^-it|^2 from its two poles' terms.
    using C = std::complex<long double>;
    const long double a1 = best[1], a2 = best[2];
    C p = (-a1 + std::sqrt(C(a1 * a1 - 4.0L * a2, 0.0L))) / 2.0L;
    const C poles[2] = {p, std::conj(p)};
    const int bin = static_cast<int>(std::lround(c.where));
    const long double width = kWvTwoPi / kN, lo = kWvTwoPi * bin / kN - 0.5L * width, hi = lo + width;
    long double exact = 0.0L;
    for (int k = 0; k < 2; ++k) {
      const C q = poles[k];
      const C weight = q / (q - poles[1 - k]) / (1.0L + a1 * q + a2 * q * q);
      const C eh = std::polar(1.0L, hi), el = std::polar(1.0L, lo);
      const C rising = std::log((1.0L - q * eh) / (1.0L - q * el));
      const C falling = std::log((1.0L - q * std::conj(eh)) / (1.0L - q * std::conj(el)));
      exact += (weight * (C(hi - lo, 0.0L) + C(0.0L, 1.0L) * (rising - falling))).real();
    }
    EXPECT_NEAR(spectrum[bin] / static_cast<double>(exact / width), 1.0, c.tolerance)
        << "1 - |p| = " << c.distance << " at bin " << c.where;
  }
}

// A pulse train that repeats exactly is predicted almost without error: the model's values near
// its poles are rounding noise, no tolerance is met there, and the integration must still end
// quickly (it took over a million model evaluations a segment, 14 to 21 s for 60 s at 1 kHz).
TEST(MemSpectrum, AnExactlyRepeatingPulseTrainTakesBoundedWork) {
  for (int n : {256, 512, 1024}) {
    std::vector<double> x(n, 0.0);
    for (int t = 30; t < n; t += 90)
      for (int i = -40; i <= 40; ++i)
        if (t + i >= 0 && t + i < n) x[t + i] += 12000.0 * std::exp(-(i * i) / 30.0);
    MemModel model(x);
    const long long evaluations = model.BinMeans(model.result.power, 0.001);
    EXPECT_LT(evaluations, 150000) << n << " points";
    for (double v : model.spectrum) EXPECT_TRUE(std::isfinite(v) && v >= 0.0);
  }
}

TEST(BandPowers, BandEdgesAndInclusiveEnds) {
  AnalysisRun r(1024, 1.0, 2, 1, 1);  // B = 513, r = 0.9765625 Hz
  std::vector<double> p(514, 1.0);
  p[513] = 1e9;  // past the row: never read
  auto& b = r.e->m_band;
  b.bandDisplay = b.lfhfDisplay = 1;
  r.e->ComputeBandPowers(p.data());
  EXPECT_EQ(b.totalPower, 513.0);
  EXPECT_EQ(b.lowPower, 46.0);
  EXPECT_EQ(b.midPower, 35.0);
  EXPECT_EQ(b.highPower, 256.0 - 81.0 + 1.0);
  EXPECT_NEAR(b.lowPercent + b.midPercent + b.highPercent, (46.0 + 35.0 + 176.0) / 513.0 * 100.0, 1e-9);
  // High band and HF band ending at Nyquist: the end bin is the row's last bin.
  b.highEndHz = 800.0;
  b.hfEndHz = 500.0;
  b.lfStartHz = 0.0;
  b.lfhfEdgeHz = 100.0;
  r.e->ComputeBandPowers(p.data());
  EXPECT_EQ(b.highEndHz, 500.0);
  EXPECT_EQ(b.highPower, 512.0 - 81.0 + 1.0);
  EXPECT_EQ(b.lfhfBins[2], 513);
  EXPECT_EQ(b.hfPower, 512.0 - 103.0 + 1.0);
  EXPECT_EQ(b.lfPower, 102.0);
  EXPECT_NEAR(b.lfhfRatio, 102.0 / 410.0, 1e-12);
}

TEST(BandPowers, FirstRunEdgesAtZeroComputeWithoutFaults) {
  AnalysisRun r(1024, 1.0, 2, 1, 1);
  std::vector<double> p(513, 2.0);
  auto& b = r.e->m_band;
  b = CWvFreqBandPara{};
  b.lowStartHz = b.lowMidHz = b.midHighHz = b.highEndHz = 0.0;
  b.lfStartHz = b.lfhfEdgeHz = b.hfEndHz = 0.0;
  b.mpfHighHz = 0.0;
  b.bandDisplay = b.lfhfDisplay = b.mpfDisplay = 1;
  r.e->ComputeBandPowers(p.data());
  EXPECT_EQ(b.lowPower, 0.0);
  EXPECT_EQ(b.highPower, 2.0);  // bin 0 alone
  EXPECT_EQ(b.lfPower, 0.0);
  EXPECT_EQ(b.hfPower, 2.0);
  EXPECT_EQ(b.mpfHz, 0.0);
  EXPECT_EQ(b.mdpfHz, 0.0);
}

TEST(BandPowers, LfHfOfASyntheticRrSeries) {
  // RR intervals sampled every 250 ms: an LF wave at bin 6 (0.094 Hz) and an HF wave at
  // bin 16 (0.25 Hz) of a 256-point transform.
  AnalysisRun r(256, 250.0, 0, 0, 0);
  const double lf = 40.0, hf = 20.0;
  for (int i = 0; i < 256; ++i)
    r.rec.Values(0)[i] = 800.0 + lf * std::sin(2 * std::numbers::pi * 6 * i / 256.0) +
                         hf * std::cos(2 * std::numbers::pi * 16 * i / 256.0);
  r.e->m_band.lfhfDisplay = 1;
  r.e->m_band.lfStartHz = 0.04;
  r.e->m_band.lfhfEdgeHz = 0.15;
  r.e->m_band.hfEndHz = 1.0;
  ASSERT_EQ(r.Go(), 1);
  r.e->ComputeBandPowers(r.e->GetIntervalSpectrum(0));
  EXPECT_NEAR(r.e->m_band.lfPower, lf * lf / 2, 1e-6);
  EXPECT_NEAR(r.e->m_band.hfPower, hf * hf / 2, 1e-6);
  EXPECT_NEAR(r.e->m_band.lfhfRatio, 4.0, 1e-9);
}

TEST(MpfMdpf, MeanAndMedianOfTwoLines) {
  AnalysisRun r(1024, 1.0, 2, 1, 1);
  std::vector<double> p(513, 0.0);
  p[10] = 1.0;
  p[30] = 1.0;
  r.e->m_band.mpfDisplay = 1;
  r.e->m_band.mpfHighHz = 500.0;
  r.e->ComputeMpfMdpf(p.data());
  const double res = r.e->m_freq.resolutionHz;
  EXPECT_NEAR(r.e->m_band.mpfHz, 20 * res, 1e-12);
  EXPECT_NEAR(r.e->m_band.mdpfHz, 10 * res, 1e-12);
  // Only bins below the upper limit take part.
  r.e->m_band.mpfHighHz = 20 * res;
  r.e->ComputeMpfMdpf(p.data());
  EXPECT_NEAR(r.e->m_band.mpfHz, 10 * res, 1e-12);
}

TEST(Cvrr, BlocksOfHundredAndTheRemainderRule) {
  struct Case {
    int count;
    double expected;
  } cases[] = {
      // 100 constant, 100 alternating 700/900, then a remainder of alternating 400/1200.
      {250, (0.0 + 100.0 * std::sqrt(100.0 / 99.0) / 800.0 * 100.0) / 2},
      {260,
       (0.0 + 100.0 * std::sqrt(100.0 / 99.0) / 800.0 * 100.0 + 400.0 * std::sqrt(60.0 / 59.0) / 800.0 * 100.0) / 3},
      {50, 0.0},
      {9, 0.0}};
  for (const auto& c : cases) {
    AnalysisRun r(c.count, 250.0, 0, 0, 0);
    for (int i = 0; i < c.count; ++i)
      r.rec.Values(0)[i] = i < 100 ? 800.0 : (i < 200 ? (i % 2 ? 700.0 : 900.0) : (i % 2 ? 400.0 : 1200.0));
    r.rec.AllocateMemory(100000);
    r.rec.Record(0);
    EXPECT_NEAR(r.e->ComputeMeanBlockCv(0, c.count - 1), c.expected, 1e-3) << c.count;
  }
}

TEST(IntervalPages, PagesOfGraphsAndLines) {
  AnalysisRun r(10000, 1.0, 0, 0, 0);
  r.SetRange(0, 10, 3);
  ASSERT_EQ(r.Go(), 1);
  ASSERT_EQ(r.e->m_freq.intervalCount, 3);
  r.e->m_disp.displayType = kWvDisplaySpectrumGraphs;
  r.e->m_disp.graphsPerPage = 8;
  EXPECT_EQ(r.e->ClampIntervalPage(), 1);
  EXPECT_EQ(r.e->m_disp.firstShown, 0);
  EXPECT_EQ(r.e->m_disp.lastShown, 3);
  EXPECT_EQ(r.e->ShowNextInterval(), 0);
  EXPECT_EQ(r.e->m_disp.lastShown, 3);
  r.e->m_disp.graphsPerPage = 1;
  EXPECT_EQ(r.e->ResetIntervalPage(), 1);
  EXPECT_EQ(r.e->ShowNextInterval(), 1);
  EXPECT_EQ(r.e->m_disp.firstShown, 1);
  EXPECT_EQ(r.e->ShowPrevInterval(), 1);
  EXPECT_EQ(r.e->ShowPrevInterval(), 0);
  r.e->m_freq.resultFlag = 0;
  EXPECT_EQ(r.e->ShowNextInterval(), 0);
  EXPECT_EQ(r.e->ClampIntervalPage(), 0);
}

TEST(ExportRange, LinesOfTheCurrentResult) {
  AnalysisRun r(150000, 1.0, 0, 0, 0);
  r.SetRange(0, 150, 1);
  ASSERT_EQ(r.Go(), 1);
  r.rec.analysisType_ = 1;
  r.e->m_disp.exportThinning = 150;
  EXPECT_EQ(r.e->ClampDisplayCursor(), 100);
  r.e->m_disp.exportFirst = -4;
  EXPECT_EQ(r.e->ClampDisplayFirst(), 1);
  r.e->m_disp.exportLast = 400;
  EXPECT_EQ(r.e->ClampDisplayLast(), 150);
  r.rec.analysisType_ = 5;  // no wavelet result
  EXPECT_EQ(r.e->ClampDisplayLast(), 0);
  r.e->SetDisplayRangeDefaults();
  EXPECT_EQ(r.e->m_disp.exportFirst, 0);
}

TEST(Progress, MonitorGetsCaptionsAndGrowingPercentages) {
  SetProgressSender(testing::CaptureProgress);
  testing::SentPercents().clear();
  AnalysisRun r(60000, 1.0, 0, 1, 1);
  r.SetRange(0, 60, 1);
  testing::RecordingMonitor monitor;
  r.e->PrepareFreqAnalysisMonitor(&monitor);
  EXPECT_EQ(monitor.title, std::string("周波数解析"));
  EXPECT_EQ(monitor.counters[0], 60);
  EXPECT_EQ(monitor.counters[2], 60 * r.e->m_freq.averages);
  ASSERT_EQ(r.e->RunFreqAnalysis(&monitor), 1);
  EXPECT_EQ(monitor.title, std::string("周波数解析実行中"));
  const auto& sent = testing::SentPercents();
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(sent.front(), 0);
  EXPECT_EQ(sent.back(), 100);
  for (std::size_t i = 1; i < sent.size(); ++i) EXPECT_GT(sent[i], sent[i - 1]);
  EXPECT_LE(sent.size(), 22u);
  r.rec.analysisType_ = 2;
  r.e->PrepareFreqAnalysisMonitor(&monitor);
  EXPECT_EQ(monitor.title, std::string("伝達関数解析"));
  EXPECT_EQ(monitor.counters[2], r.e->m_freq.averages);
  SetProgressSender(nullptr);
}

}  // namespace
}  // namespace wv::analysis
