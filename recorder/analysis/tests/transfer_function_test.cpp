// Transfer function, coherence and the sweep generator over a synthetic recording.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "recorder/analysis/spectra/sweep_generator.h"
#include "recorder/analysis/tests/spectral_test_support.h"

namespace wv::analysis {
namespace {

using testing::FakeRecording;
using testing::MakeEngine;

struct TransferRun {
  FakeRecording rec;
  std::unique_ptr<CWvAnalysisFunc> e;
  explicit TransferRun(int samples, int window = 1) : rec(samples, 1.0), e(MakeEngine(rec)) {
    std::mt19937 gen(7);
    std::normal_distribution<double> noise;
    for (int i = 0; i < samples; ++i) rec.Values(0)[i] = noise(gen);
    e->SetupFft(0, window, 0, 64);  // 256 points
    SetRange(0, samples / 1000.0);
    e->m_freq.transferInput = 0;
    e->m_freq.transferOutput = 1;
    rec.analysisType_ = 2;
  }
  void SetRange(double start, double end) {
    e->m_freq.startSec = start;
    e->m_freq.endSec = end;
    e->m_freq.intervalSec = end - start;
    e->m_freq.intervalSamples = static_cast<int>((end - start) / 0.001);
  }
};

TEST(TransferFunction, IdentityDoubleAndDelayedOutputs) {
  TransferRun r(4096);
  auto& in = r.rec.Values(0);
  auto& out = r.rec.Values(1);
  struct Case {
    const char* name;
    double gain;
  } cases[] = {{"y = x", 0.0}, {"y = 2x", 20 * std::log10(2.0)}};
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i < 4096; ++i) out[i] = (c + 1) * in[i];
    ASSERT_EQ(r.e->RunTransferFunction(nullptr), 1);
    EXPECT_EQ(r.e->m_freq.averages, 16);
    for (int k = 1; k <= 128; ++k) {
      EXPECT_NEAR(r.e->m_transResult.gainDb[k], cases[c].gain, 1e-9) << cases[c].name << " bin " << k;
      EXPECT_NEAR(r.e->m_transResult.phaseDeg[k], 0.0, 1e-9) << cases[c].name;
      EXPECT_NEAR(r.e->m_transResult.coherence[k], 1.0, 1e-9) << cases[c].name;
    }
  }
  EXPECT_NEAR(cases[1].gain, 6.0206, 1e-4);
  // A delay of 2 samples: the phase grows as 360 k d / N, positive.
  for (int i = 0; i < 4096; ++i) out[i] = i >= 2 ? in[i - 2] : 0.0;
  ASSERT_EQ(r.e->RunTransferFunction(nullptr), 1);
  for (int k = 1; k <= 20; ++k) EXPECT_NEAR(r.e->m_transResult.phaseDeg[k], 360.0 * k * 2 / 256, 3.0) << k;
  EXPECT_GT(r.e->m_transResult.coherence[5], 0.9);
  EXPECT_EQ(r.e->m_transResult.coherence[0], 1.0);
  EXPECT_EQ(r.e->m_transResult.gainDb[0], 0.0);
}

TEST(TransferFunction, ConstantInputGivesMinus200DbEverywhere) {
  TransferRun r(2048);
  for (int i = 0; i < 2048; ++i) {
    r.rec.Values(1)[i] = r.rec.Values(0)[i];
    r.rec.Values(0)[i] = 3.0;
  }
  ASSERT_EQ(r.e->RunTransferFunction(nullptr), 1);
  for (int k = 1; k <= 128; ++k) {
    EXPECT_EQ(r.e->m_transResult.gainDb[k], -200.0);
    EXPECT_EQ(r.e->m_transResult.phaseDeg[k], 0.0);
    EXPECT_EQ(r.e->m_transResult.coherence[k], 0.0);
  }
}

TEST(TransferFunction, RangeShorterThanASegmentIsPlacedUnderTheWindow) {
  // 60 samples and a 256-point window of that length: the data must sit where the window
  // is (98 .. 157); left at the start they would be multiplied by zeros.
  for (int window = 1; window <= 4; ++window) {
    TransferRun r(1000, window);
    r.SetRange(0.2, 0.26);
    for (int i = 0; i < 1000; ++i) r.rec.Values(1)[i] = 2.0 * r.rec.Values(0)[i];
    ASSERT_EQ(r.e->RunTransferFunction(nullptr), 1) << window;
    EXPECT_EQ(r.e->m_freq.averages, 1);
    for (int k = 1; k <= 128; ++k) EXPECT_NEAR(r.e->m_transResult.gainDb[k], 6.0206, 1e-3) << window << " " << k;
  }
}

TEST(TransferFunction, NoResultWithoutARunAndTheNyquistBinWith2048Points) {
  FakeRecording rec(8192, 1.0);
  auto e = MakeEngine(rec);
  e->m_transResult.gainDb[3] = 42.0;
  EXPECT_EQ(e->ComputeTransferFunction(), 0);
  EXPECT_EQ(e->m_transResult.gainDb[3], 42.0);
  e->SetupFft(3, 0, 0, 64);
  e->m_freq.endSec = e->m_freq.intervalSec = 8.192;
  e->m_freq.intervalSamples = 8192;
  e->m_freq.transferOutput = 1;
  for (int i = 0; i < 8192; ++i) {
    rec.Values(0)[i] = (i % 2 ? 1.0 : -1.0) + std::sin(0.1 * i);
    rec.Values(1)[i] = 0.5 * rec.Values(0)[i];
  }
  ASSERT_EQ(e->RunTransferFunction(nullptr), 1);
  EXPECT_NEAR(e->m_transResult.gainDb[1024], 20 * std::log10(0.5), 1e-9);
}

TEST(SweepSine, LinearSweepFromF1ToF2) {
  // Zero crossings of the sweep: the local frequency near the start and the end.
  const int n = 10000;
  const double fs = 1000.0;
  auto localHz = [&](int centre) {
    int crossings = 0;
    for (int i = centre - 100; i < centre + 100; ++i)
      if ((SweepValue(i, n, fs, 20.0, 120.0) < 0) != (SweepValue(i + 1, n, fs, 20.0, 120.0) < 0)) ++crossings;
    return crossings / 2.0 / 0.2;
  };
  EXPECT_NEAR(localHz(200), 20.0 + 100.0 * 200 / n, 3.0);
  EXPECT_NEAR(localHz(9800), 20.0 + 100.0 * 9800 / n, 3.0);
  // Values worked out apart from the code (python) from the phase 2 pi f1 t + pi (f2 - f1) t^2 / T,
  // t = i / fs, T = n / fs; the code's pi of ten digits keeps within 1e-6 of them.
  struct Case {
    int i, n;
    double fs, f1, f2, value;
  };
  for (const Case& c :
       {Case{0, 10000, 1000.0, 0.0, 100.0, 0.0}, Case{17, 10000, 1000.0, 0.0, 100.0, 0.009079078033},
        Case{5000, 10000, 1000.0, 0.0, 100.0, 0.0}, Case{9999, 10000, 1000.0, 0.0, 100.0, -0.587759836},
        Case{200, 10000, 1000.0, 20.0, 120.0, 0.951056516}, Case{9800, 10000, 1000.0, 20.0, 120.0, 0.951056516},
        Case{333, 1000, 500.0, 5.0, 45.0, -0.995224675}})
    EXPECT_NEAR(SweepValue(c.i, c.n, c.fs, c.f1, c.f2), c.value, 1e-6) << c.i << " of " << c.n;
}

TEST(SweepSine, WrittenIntoTheChannelAndSaturated) {
  FakeRecording rec(1000, 1.0);
  auto e = MakeEngine(rec);
  rec.scales_[3].countsFactor = 10.0;
  e->GenerateSweepSine(3, 0.0, 50.0, 5000.0);
  EXPECT_EQ(*std::max_element(rec.Values(3).begin(), rec.Values(3).end()), 32767.0);
  EXPECT_EQ(*std::min_element(rec.Values(3).begin(), rec.Values(3).end()), -32768.0);
  EXPECT_EQ(ValueToSample(1.9, 1.0, 0.0, 1.0), 1);
  EXPECT_EQ(ValueToSample(-1.9, 1.0, 0.0, 1.0), -1);
  EXPECT_EQ(ValueToSample(1e9, 1.0, 0.0, 1.0), 32767);
  EXPECT_EQ(ValueToSample(-1e9, 1.0, 0.0, 1.0), -32768);
  e->GenerateSweepSine(40, 0.0, 50.0, 1000.0);  // channel clamped to 15
  // trunc(1000 sin(pi (50 / 1000) i^2 / 1000)), worked out apart from the code (python).
  EXPECT_EQ(rec.Values(15)[37], 213.0);    // 213.39
  EXPECT_EQ(rec.Values(15)[250], -382.0);  // -382.68
  EXPECT_EQ(rec.Values(15)[999], -308.0);  // -308.87
}

// The sine: amplitude x sin(phase + 2 pi f t) through the channel's inverse calibration, a full
// scale beyond the 16-bit range saturates instead of wrapping, a period of 0 counts as 1 ms.
TEST(SineWave, FollowsPhaseAndFrequencyThroughTheCalibrationAndSaturates) {
  struct Case {
    double periodMs, frequency, phase, amplitude, countsFactor;
  };
  for (const Case& c : {Case{1.0, 50.0, -30.0, 1000.0, 1.0}, Case{0.5, 7.5, 90.0, 200.0, 30.0},
                        Case{0.0, 10.0, 0.0, 5000.0, 10.0}, Case{1.0, 0.0, 45.0, 100.0, 1.0}}) {
    SCOPED_TRACE(c.periodMs);
    FakeRecording rec(3000, c.periodMs);
    auto e = MakeEngine(rec);
    rec.scales_[2].countsFactor = c.countsFactor;
    e->GenerateSine(2, c.frequency, c.phase, c.amplitude);
    const double t = c.periodMs != 0.0 ? c.periodMs / 1000.0 : 0.001;
    int off = 0;
    bool saturated = false;
    for (int i = 0; i < 3000; ++i) {
      const double exact =
          c.amplitude * c.countsFactor * std::sin((c.phase / 360.0 + c.frequency * i * t) * 2 * std::numbers::pi);
      const double want = std::trunc(std::clamp(exact, -32768.0, 32767.0));
      off += std::fabs(rec.Values(2)[i] - want) > 1.0;
      saturated |= rec.Values(2)[i] == 32767.0;
    }
    EXPECT_EQ(off, 0);
    EXPECT_EQ(saturated, c.amplitude * c.countsFactor > 32767.0);
    EXPECT_EQ(rec.Values(1)[100], 0.0);  // no other channel is touched
  }
}

}  // namespace
}  // namespace wv::analysis
