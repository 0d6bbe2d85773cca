// Gabor levels, kernels and the wavelet map.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "recorder/analysis/spectra/gabor_wavelet.h"
#include "recorder/analysis/tests/spectral_test_support.h"

namespace wv::analysis {
namespace {

using testing::FakeRecording;
using testing::MakeEngine;

// The expected counts are octaves times subdivisions plus one, capped at 300: 4x20 gives 81 and
// 7x42 gives 295. A negative octave count, and 0x40000000 times 8 (which is past the int range),
// each expect one level.
TEST(GaborLevels, CountIsLimitedTo300) {
  struct Case {
    int octaves, subdivisions, levels;
  } cases[] = {{7, 50, 300}, {7, 42, 295}, {4, 75, 300}, {4, 20, 81}, {5, 60, 300}, {0x40000000, 8, 1}, {-3, 20, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(GaborLevelCount({44, c.octaves, c.subdivisions}), c.levels) << c.octaves << "x" << c.subdivisions;
}

TEST(GaborLevels, KernelLengthsOfTheDefaultLayout) {
  // Lengths rise from 44+1 = 45 at level 0 to 44·128+1 = 5633 at level 294. Each 42 levels double
  // the span, so level 42 gets 88+1 = 89. Levels outside 0..294 take the end lengths.
  const WvGaborLayout g{44, 7, 42};
  struct Case {
    int level, length;
  } cases[] = {{0, 45}, {41, 87}, {42, 89}, {294, 5633}, {400, 5633}, {-1, 45}};
  for (const auto& c : cases) EXPECT_EQ(GaborKernelLength(g, c.level), c.length) << c.level;
  int previous = 0;
  for (int l = 0; l < 295; ++l) {
    const int m = GaborKernelLength(g, l);
    EXPECT_EQ(m % 2, 1) << l;
    EXPECT_GE(m, previous) << l;
    previous = m;
  }
  EXPECT_EQ(GaborMaxKernelLength(g), 5633);
}

TEST(GaborKernel, SymmetryAndGaussianEnds) {
  std::vector<double> c(89), s(89);
  // The arguments are 89 points, 5.5 cycles and a 0.001 s step. The cosine part is even about
  // index 44 and the sine part is odd, so the sine part is exactly zero at the centre.
  BuildGaborKernel(89, 5.5, 0.001, c.data(), s.data());
  for (int n = 0; n < 89; ++n) {
    EXPECT_NEAR(c[n], c[88 - n], 1e-12 * std::fabs(c[44]));
    EXPECT_NEAR(s[n], -s[88 - n], 1e-12 * std::fabs(c[44]));
  }
  EXPECT_EQ(s[44], 0.0);
  // 2.75 cycles each way put the sine carrier at a crest at both ends, so the sine part's
  // magnitude there is the Gaussian's end value relative to the centre.
  EXPECT_NEAR(std::fabs(s[0]) / c[44], std::exp(-2.6 * 2.6 / 2), 1e-9);
  // The ends lie 2.6 standard deviations out, about 3.4 % of the centre height.
  EXPECT_NEAR(std::exp(-2.6 * 2.6 / 2), 0.034, 0.001);
}

class GaborEngine : public ::testing::Test {
 protected:
  FakeRecording rec{20000, 1.0};
  std::unique_ptr<CWvAnalysisFunc> e = MakeEngine(rec);
};

TEST_F(GaborEngine, FrequencyRangeAndLevelOfAFrequency) {
  e->UpdateGaborFreqRange();
  // The frequency of a length is 5.5 cycles over (length−1) steps of 1 ms: 5.5/0.044 = 125 Hz for
  // 45 points, and 5.5/5.632 for 5633 points.
  EXPECT_NEAR(e->m_gabor.highestHz, 125.0, 1e-9);
  EXPECT_NEAR(e->m_gabor.lowestHz, 5.5 / 5.632, 1e-9);
  // Frequencies above the top clamp to level 0, and those below the bottom clamp to level 294.
  EXPECT_EQ(e->GetGaborLevelForFreq(400.0), 0);
  EXPECT_EQ(e->GetGaborLevelForFreq(0.01), 294);
  EXPECT_EQ(e->GetGaborLevelForFreq(e->m_gabor.highestHz), 0);
  // A centre frequency belongs to the first level of that kernel length (neighbouring
  // levels can share a length: 40 and 41 both have 87); a little above it, the same level.
  for (int l : {1, 2, 41, 42, 100, 293}) {
    int first = l;
    while (first > 0 && e->GetGaborKernelLength(first - 1) == e->GetGaborKernelLength(l)) --first;
    const double fc = 5.5 / ((e->GetGaborKernelLength(l) - 1) * 0.001);
    EXPECT_EQ(e->GetGaborLevelForFreq(fc), first) << l;
    EXPECT_EQ(e->GetGaborLevelForFreq(fc * 1.001), first) << l;
  }
  // The offset centres a level's kernel inside the longest window: half of 5632 minus half of 44.
  EXPECT_EQ(e->GetGaborWindowOffset(0), 2816 - 22);
  EXPECT_EQ(e->GetGaborWindowOffset(294), 0);
}

TEST_F(GaborEngine, PureToneHasItsLargestPowerAtItsLevel) {
  for (int level : {60, 150, 230}) {
    const double fc = 5.5 / ((e->GetGaborKernelLength(level) - 1) * 0.001);
    // The tone has amplitude 2 on an offset of 1, at the centre frequency of the level under test.
    for (int i = 0; i < 20000; ++i) rec.Values(0)[i] = 2.0 * std::sin(2 * std::numbers::pi * fc * i / 1000.0) + 1.0;
    e->m_gabor.timePitch = 10;
    e->m_gabor.startSec = 3.0;
    testing::RecordingMonitor monitor;
    e->PrepareGaborMonitor(&monitor);
    EXPECT_EQ(monitor.counters[0], 7);
    EXPECT_EQ(monitor.counters[2], 295);
    ASSERT_EQ(e->RunGaborWavelet(&monitor), 1);
    EXPECT_EQ(e->m_gabor.resultFlag, 1);
    EXPECT_DOUBLE_EQ(e->m_gabor.timeSpanSec, 5.0);  // 500 lines, 10 samples apart, 1 ms
    EXPECT_NEAR(e->m_gabor.highestHz, 125.0, 1e-9);
    const int line = 250;
    int best = 0;
    for (int l = 0; l < 295; ++l)
      if (e->m_gaborRows[l][line] > e->m_gaborRows[best][line]) best = l;
    EXPECT_EQ(best, level) << fc << " Hz";
    EXPECT_GE(e->m_gabor.maxWaveletValue, e->m_gaborRows[best][line]);
    const double* row = e->GetGaborLevelRow(level);
    EXPECT_EQ(row[line], e->m_gaborRows[level][line]);
  }
}

TEST_F(GaborEngine, TrendChannelClashesAreDropped) {
  struct Case {
    int gabor, lf, hf, r, lfOut, hfOut, rOut;
  } cases[] = {{0, 2, 3, 4, 2, 3, 4},    {2, 2, 3, 4, -1, 3, -1},   {0, 3, 3, 4, 3, -1, -1}, {0, 2, 4, 4, 2, -1, -1},
               {0, 2, -1, 4, 2, -1, -1}, {0, 20, 3, -7, 15, 3, -1}, {4, 2, 3, 4, 2, 3, -1}};
  for (const auto& c : cases) {
    e->m_gabor.channel = c.gabor;
    e->m_gabor.lfChannel = c.lf;
    e->m_gabor.hfChannel = c.hf;
    e->m_gabor.ratioChannel = c.r;
    e->ValidateGaborChannels();
    EXPECT_EQ(e->m_gabor.lfChannel, c.lfOut);
    EXPECT_EQ(e->m_gabor.hfChannel, c.hfOut);
    EXPECT_EQ(e->m_gabor.ratioChannel, c.rOut);
  }
  rec.Record(5);
  // Channel 9 is not recorded, so the check returns 5, the only recorded channel in this fixture.
  e->m_gabor.channel = 9;
  EXPECT_EQ(e->ValidateGaborChannel(), 5);
}

}  // namespace
}  // namespace wv::analysis
