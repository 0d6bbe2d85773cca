// The R-point detector on synthetic ECG-like records, the RR statistics, limits and the
// abnormal-interval search, and the RRI wave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "recorder/analysis/analysis_func.h"
#include "recorder/analysis/ecg/ecg_detect.h"
#include "recorder/analysis/ecg/rr_statistics.h"
#include "recorder/analysis/rpoint_detect_func.h"
#include "recorder/analysis/tests/edit_test_support.h"

namespace an = wv::analysis;
using an::testing::ReferenceFile;
using an::testing::SyntheticRecording;

namespace {

constexpr int kEcgChannel = 1;

// Detector, analysis engine and a recording of `seconds` of ECG at 1 kHz (clock 15).
struct Detector {
  Detector(int samples, double periodMs = 1.0, int clock = 15)
      : rec(std::make_unique<SyntheticRecording>(samples, periodMs, clock)),
        engine(std::make_unique<CWvAnalysisFunc>()),
        det(std::make_unique<CWvRPointDetectFunc>()) {
    engine->AttachHost(rec.get());
    engine->AttachEditHost(rec.get());
    engine->AttachGraphSeam(rec.get());
    det->Attach(rec.get(), rec.get(), rec.get(), engine.get());
    det->SetDefaults();
    det->SetRrDefaults();
    rec->SetRecordedFlag(kEcgChannel, true);
    rec->SetEdit(5, kEcgChannel, 0);
  }
  std::unique_ptr<SyntheticRecording> rec;
  std::unique_ptr<CWvAnalysisFunc> engine;
  std::unique_ptr<CWvRPointDetectFunc> det;
};

struct EcgOptions {
  double noise = 0.0;         // peak-to-peak of the added noise, counts
  double drift = 0.0;         // amplitude of a 0.15 Hz baseline wander, counts
  std::vector<int> spikesAt;  // extra narrow artefacts (sample positions)
};

double Gauss(double x, double centre, double width) {
  const double u = (x - centre) / width;
  return std::exp(-0.5 * u * u);
}

// One PQRST complex per beat time (samples at 1 kHz): P, Q, a tall narrow R, S and a
// broad T wave, on an optional drifting baseline with uniform noise.
std::vector<std::int16_t> MakeEcg(int samples, const std::vector<int>& beats, const EcgOptions& o) {
  std::vector<double> v(samples, 0.0);
  for (int b : beats) {
    for (int k = -250; k <= 450; ++k) {
      const int i = b + k;
      if (i < 0 || i >= samples) continue;
      const double t = k / 1000.0;
      v[i] += 150 * Gauss(t, -0.16, 0.02) - 300 * Gauss(t, -0.02, 0.006) + 2000 * Gauss(t, 0.0, 0.008) -
              450 * Gauss(t, 0.025, 0.008) + 400 * Gauss(t, 0.26, 0.04);
    }
  }
  for (int s : o.spikesAt) {
    for (int k = -3; k <= 3; ++k) {
      if (s + k >= 0 && s + k < samples) v[s + k] += 1500 * Gauss(k, 0, 1.2);
    }
  }
  std::mt19937 rng(7);
  std::vector<std::int16_t> out(samples);
  for (int i = 0; i < samples; ++i) {
    const double noise = o.noise * (rng() / 4294967296.0 - 0.5);
    const double drift = o.drift * std::sin(2 * M_PI * 0.15 * i / 1000.0);
    out[i] = static_cast<std::int16_t>(std::lround(v[i] + noise + drift));
  }
  return out;
}

// Beat times from 0.6 s on with RR intervals swinging between 700 and 900 ms.
std::vector<int> BeatTrain(int samples) {
  std::vector<int> beats;
  for (double t = 600; t < samples - 500; t += 800 + 100 * std::sin(t / 3000.0)) beats.push_back(static_cast<int>(t));
  return beats;
}

void ExpectBeatsFound(const CWvRPointDetectFunc& det, const std::vector<int>& beats) {
  ASSERT_EQ(det.m_list.count, static_cast<int>(beats.size()));
  for (size_t i = 0; i < beats.size(); ++i) EXPECT_NEAR(det.m_list.points[i], beats[i], 3) << i;
}

}  // namespace

TEST(RDetectBlocks, LayoutOfTheDetectionRange) {
  struct Case {
    int range, count, last;
  };
  const Case cases[] = {{4, 0, 0},   {5, 1, 5},  {8, 1, 8},     {10, 1, 10},
                        {17, 1, 17}, {18, 2, 9}, {100, 11, 10}, {86400, 9600, 9}};
  for (const Case& c : cases) {
    const an::WvBlockLayout l = an::LayoutDetectionBlocks(c.range, 9);
    EXPECT_EQ(l.count, c.count) << c.range;
    EXPECT_EQ(l.lastSeconds, c.last) << c.range;
  }
}

TEST(RDetectBlocks, ThresholdsByLevel) {
  // Values -2, 2 alternating: mean 0, SD 2.
  std::vector<std::int16_t> d(100);
  for (int i = 0; i < 100; ++i) d[i] = i % 2 ? 2 : -2;
  an::WvRThresholds t = an::ComputeBlockThresholds(d.data(), 100, 4, 2.0);
  EXPECT_EQ(t.sd, 2);
  EXPECT_EQ(t.upperBand, 2);
  EXPECT_EQ(t.lowerBand, -2);
  EXPECT_EQ(t.minAmplitude, 4);
  t = an::ComputeBlockThresholds(d.data(), 100, 1, 2.0);  // 0.25 SD
  EXPECT_EQ(t.upperBand, 0);
  t = an::ComputeBlockThresholds(d.data(), 100, 17, 1.0);  // outside 1..16: 1 SD
  EXPECT_EQ(t.upperBand, 2);
  std::vector<std::int16_t> flat(50, 3);
  t = an::ComputeBlockThresholds(flat.data(), 50, 4, 2.0);  // variance below 1: SD 0
  EXPECT_EQ(t.sd, 0);
  EXPECT_EQ(t.upperBand, 3);
  EXPECT_EQ(t.minAmplitude, 0);
}

TEST(RDetectSignal, AmplifiedDifferenceSaturates) {
  std::vector<std::int16_t> a = {0, 5000, -30000, 30000, 30000};
  an::AmplifiedDifference(a.data(), 5, 10);
  // Differences 5000, -35000, 60000, 0 (then repeated) times 10, all saturated.
  EXPECT_EQ(a, (std::vector<std::int16_t>{32767, -32768, 32767, 0, 0}));
}

// The running slope equals the full weighted sum at every sample, for the derivative windows
// of the lowest to the highest clocks and for full-scale swings.
TEST(RDetectSignal, RunningTrendSlopeEqualsTheFullSum) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> sample(-32768, 32767);
  for (int h : {1, 2, 8, 30, 1750}) {
    std::vector<std::int16_t> d(2 * h + 3000);
    for (auto& v : d) v = static_cast<std::int16_t>(sample(random));
    an::WvTrendSlope trend(d.data(), h, h);
    for (int i = h; i + h < static_cast<int>(d.size()); ++i) {
      if (i > h) trend.Advance();
      long long g = 0;
      for (int j = 1; j <= h; ++j) g += static_cast<long long>(j) * (d[i + j] - d[i - j]);
      ASSERT_EQ(trend.Numerator(), g) << "h " << h << " i " << i;
      ASSERT_EQ(trend.Sign(), (g > 0) - (g < 0));
    }
  }
}

TEST(RDetect, CleanTrainAndBlockSettings) {
  const int n = 60000;
  Detector f(n);
  const std::vector<int> beats = BeatTrain(n);
  f.rec->Channel(kEcgChannel) = MakeEcg(n, beats, {});
  f.det->m_rangeStartSec = 0;
  f.det->m_rangeEndSec = 60;
  const int published = f.det->DetectRPoints(nullptr);
  ExpectBeatsFound(*f.det, beats);
  EXPECT_EQ(published, f.det->m_list.count);
  EXPECT_EQ(f.rec->LineCursors().cursorCount, published);
  EXPECT_EQ(f.det->m_blockCount, 6);  // 60 / 9, the last block 15 s
  EXPECT_EQ(f.det->m_para.lastBlockSec, 15);
  EXPECT_EQ(f.det->m_para.derivativeWindowMs, 17);  // 1 kHz clock
  EXPECT_EQ(f.det->m_derivativeSamples, 17);
  EXPECT_EQ(f.det->m_widthMaxSamples, 50);
  EXPECT_EQ(f.det->m_rrMinSamples, 100);
  EXPECT_EQ(f.engine->m_smoothingIndex, 2);  // the second moving average's index stays
}

// The named steps of one block, run by hand on the detection signal of a finished run, find
// the first block's R points again; a pair narrower than the width minimum is refused.
TEST(RDetect, BlockStepsRunByHand) {
  const int n = 60000;
  Detector f(n);
  const std::vector<int> beats = BeatTrain(n);
  f.rec->Channel(kEcgChannel) = MakeEcg(n, beats, {});
  f.det->m_rangeStartSec = 0;
  f.det->m_rangeEndSec = 60;
  f.det->DetectRPoints(nullptr);
  const std::vector<std::int32_t> all(f.det->m_list.points, f.det->m_list.points + f.det->m_list.count);

  f.det->m_list.count = 0;
  ASSERT_EQ(f.det->LoadBlock(0), 10000);
  f.det->ComputeThresholds();
  const int found = f.det->FindCandidates();
  ASSERT_GT(found, 8);
  EXPECT_EQ(found, f.det->m_list.count);
  for (int i = 0; i < found; ++i) EXPECT_EQ(f.det->m_list.points[i], all[i]) << i;
  EXPECT_FALSE(f.det->ValidateCandidate(found, 500, 500));
  EXPECT_EQ(f.det->m_list.count, found);
  EXPECT_EQ(f.det->LoadBlock(5), 15000);  // the last block
  EXPECT_EQ(f.det->LoadBlock(7), 0);      // past the record
}

// The detection searches its blocks side by side; running the block steps one block after
// the other gives the same list, on a noisy record with artefacts where blocks disagree.
TEST(RDetect, BlocksSearchedSideBySideGiveTheSequentialList) {
  const int n = 120000;
  Detector f(n);
  EcgOptions o;
  o.noise = 300;
  o.drift = 500;
  o.spikesAt = {20500, 20650, 55555, 89990};
  f.rec->Channel(kEcgChannel) = MakeEcg(n, BeatTrain(n), o);
  f.det->m_rangeStartSec = 3;
  f.det->m_rangeEndSec = 118;
  f.det->DetectRPoints(nullptr);
  const std::vector<std::int32_t> parallel(f.det->m_list.points, f.det->m_list.points + f.det->m_list.count);
  const int lastBlock = f.det->m_lastBlockPoints;
  ASSERT_GT(parallel.size(), 100u);
  f.det->m_list.count = 0;
  for (int b = 0; b < f.det->m_blockCount && f.det->LoadBlock(b) > 0; ++b) {
    f.det->ComputeThresholds();
    f.det->m_lastBlockPoints = f.det->FindCandidates();
  }
  EXPECT_EQ(std::vector<std::int32_t>(f.det->m_list.points, f.det->m_list.points + f.det->m_list.count), parallel);
  EXPECT_EQ(f.det->m_lastBlockPoints, lastBlock);
}

TEST(RDetect, NoiseDriftMissingBeatAndArtefacts) {
  const int n = 90000;
  Detector f(n);
  std::vector<int> beats = BeatTrain(n);
  const int dropped = beats[40];
  beats.erase(beats.begin() + 40);  // a missing beat: one long interval
  EcgOptions o;
  o.noise = 120;
  o.drift = 800;
  // Artefacts: a sharp spike 60 ms after an R point (closer than the RR minimum) and one
  // in the middle of an interval on the T wave's slope.
  o.spikesAt = {beats[10] + 60, beats[55] + 380};
  f.rec->Channel(kEcgChannel) = MakeEcg(n, beats, o);
  f.det->m_rangeEndSec = 90;
  f.det->DetectRPoints(nullptr);
  std::vector<int> found(f.det->m_list.points, f.det->m_list.points + f.det->m_list.count);
  // Every beat is found once; the spike after beat 10 is refused by the RR minimum.
  int matched = 0;
  for (int b : beats) {
    matched += std::count_if(found.begin(), found.end(), [&](int p) { return std::abs(p - b) <= 3; }) == 1;
  }
  EXPECT_EQ(matched, static_cast<int>(beats.size()));
  for (int p : found) EXPECT_GT(std::abs(p - dropped), 50);
  for (int p : found) EXPECT_GT(std::abs(p - (beats[10] + 60)), 20);
  // The mid-interval spike is the one extra point the detector may take.
  EXPECT_LE(found.size(), beats.size() + 1);

  // Statistics on the published cursors: the long interval is the abnormal one.
  f.det->CollectRPointsFromGraph(1);
  std::vector<int> clean;
  for (int p : found) {
    if (std::abs(p - (beats[55] + 380)) > 20) clean.push_back(p);
  }
  f.rec->SetCursors(clean);
  double sd = 0;
  ASSERT_EQ(f.det->ComputeRrStatistics(sd), 1);
  EXPECT_GT(f.det->m_rr.meanMs, 780);
  EXPECT_LT(f.det->m_rr.meanMs, 840);
  f.det->ComputeRrLimits();
  f.det->CountAbnormalRr();
  EXPECT_EQ(f.det->m_rr.highCount, 1);
  EXPECT_EQ(f.det->m_rr.lowCount, 0);
  f.det->m_rr.searchPos = 0;
  ASSERT_EQ(f.det->FindNextAbnormalRr(), 1);
  EXPECT_EQ(f.det->m_rr.searchPos, 40);  // the interval ending at the beat after the gap
  EXPECT_EQ(f.rec->centred.back(), clean[40]);
  EXPECT_EQ(f.det->FindNextAbnormalRr(), 0);
  EXPECT_EQ(f.det->m_rr.searchPos, 40);
}

TEST(RDetect, ShortRangesAndTheOverlap) {
  Detector f(12000);
  const std::vector<int> beats = {1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 11000};
  f.rec->Channel(kEcgChannel) = MakeEcg(12000, beats, {});
  // Under 5 s nothing is detected and the cursors are emptied.
  f.rec->SetCursors({5, 6, 7});
  f.det->m_rangeEndSec = 4;
  EXPECT_EQ(f.det->DetectRPoints(nullptr), 0);
  EXPECT_EQ(f.rec->LineCursors().cursorCount, 0);
  // 12 s: blocks 0..10 s and 9..12 s; the beat in the overlap (9000, 10000) is kept once.
  f.det->m_rangeEndSec = 12;
  f.det->DetectRPoints(nullptr);
  EXPECT_EQ(f.det->m_blockCount, 1);
  ExpectBeatsFound(*f.det, beats);
  Detector g(20000);
  std::vector<int> b2;
  for (int t = 700; t < 19500; t += 900) b2.push_back(t);
  g.rec->Channel(kEcgChannel) = MakeEcg(20000, b2, {});
  g.det->m_rangeEndSec = 20;  // blocks 0..10 and 9..20 s
  g.det->DetectRPoints(nullptr);
  EXPECT_EQ(g.det->m_blockCount, 2);
  ExpectBeatsFound(*g.det, b2);
}

TEST(RrStatistics, MatchReferenceAndNeedSevenPoints) {
  ReferenceFile ref("edits_reference.txt");
  const auto& pts = ref["rr_points"];
  std::vector<std::int32_t> p(pts.begin(), pts.end());
  double mean = 0, sd = 0;
  ASSERT_TRUE(an::ComputeRrMeanSd(p.data(), static_cast<int>(p.size()), 1.0, &mean, &sd));
  EXPECT_NEAR(mean, ref["rr_mean_sd_1ms"][0], 1e-9);
  EXPECT_NEAR(sd, ref["rr_mean_sd_1ms"][1], 1e-9);
  ASSERT_TRUE(an::ComputeRrMeanSd(p.data(), static_cast<int>(p.size()), 2.0, &mean, &sd));
  EXPECT_NEAR(mean, ref["rr_mean_sd_2ms"][0], 1e-9);
  EXPECT_NEAR(sd, ref["rr_mean_sd_2ms"][1], 1e-9);

  // Six placed cursors: statistics, limits and counts all stay 0.
  Detector f(100000);
  f.rec->SetCursors({0, 1000, 2000, 3000, 4000, 9000});
  double sdOut = 5;
  EXPECT_EQ(f.det->ComputeRrStatistics(sdOut), 0);
  EXPECT_EQ(f.det->m_rr.meanMs, 0.0);
  EXPECT_EQ(sdOut, 0.0);
  f.det->ComputeRrLimits();
  EXPECT_EQ(f.det->m_rr.lowerLimitMs, 0.0);
  EXPECT_EQ(f.det->m_rr.upperLimitMs, 0.0);
  f.det->CountAbnormalRr();
  EXPECT_EQ(f.det->m_rr.lowCount + f.det->m_rr.highCount, 0);
}

TEST(RrStatistics, LimitsAndTheirClamps) {
  struct Case {
    double mean, sd, gain, lower, upper;
  };
  const Case cases[] = {{100, 70, 1.0, 50, 170},        // lower 30 ms raised to 50
                        {4000, 1000, 2.0, 2000, 5000},  // upper 6000 ms cut to 5000
                        {0, 0, 3.0, 0, 0},              // a limit of exactly 0 stays 0
                        {80, 10, 1.0, 70, 100}};        // upper 90 ms raised to 100
  for (const Case& c : cases) {
    EXPECT_EQ(an::DeriveLowerRrLimit(c.mean, c.sd, c.gain), c.lower) << c.mean;
    EXPECT_EQ(an::DeriveUpperRrLimit(c.mean, c.sd, c.gain), c.upper) << c.mean;
  }
  Detector f(10);
  f.det->m_rr.meanMs = 800;
  f.det->m_rr.sdMs = 50;
  f.det->m_rr.lowerGain = 25;  // clamped to 10
  f.det->m_rr.upperGain = -1;  // clamped to 0
  f.det->ComputeRrLimits();
  EXPECT_EQ(f.det->m_rr.lowerGain, 10.0);
  EXPECT_EQ(f.det->m_rr.lowerLimitMs, 300.0);
  EXPECT_EQ(f.det->m_rr.upperLimitMs, 800.0);
  // Filling keeps a limit that is set.
  f.det->m_rr.lowerLimitMs = 0;
  f.det->m_rr.upperLimitMs = 1234;
  f.det->m_rr.lowerGain = 2;
  f.det->FillMissingRrLimits();
  EXPECT_EQ(f.det->m_rr.lowerLimitMs, 700.0);
  EXPECT_EQ(f.det->m_rr.upperLimitMs, 1234.0);
}

TEST(RrStatistics, AbnormalSearchBothWays) {
  Detector f(100000, 2.0, 14);  // 500 Hz: limits in samples are ms / 2
  // Intervals (samples): 400 400 150 400 400 700 400 400
  f.rec->SetCursors({0, 400, 800, 950, 1350, 1750, 2450, 2850, 3250});
  f.det->m_rr.lowerLimitMs = 400;   // L = 200 samples
  f.det->m_rr.upperLimitMs = 1200;  // G = 600 samples
  f.det->CountAbnormalRr();
  EXPECT_EQ(f.det->m_rr.lowCount, 1);
  EXPECT_EQ(f.det->m_rr.highCount, 1);
  f.det->m_rr.searchPos = 0;
  ASSERT_EQ(f.det->FindNextAbnormalRr(), 1);
  EXPECT_EQ(f.det->m_rr.searchPos, 3);
  ASSERT_EQ(f.det->FindNextAbnormalRr(), 1);
  EXPECT_EQ(f.det->m_rr.searchPos, 6);
  EXPECT_EQ(f.rec->centred, (std::vector<int>{950, 2450}));
  ASSERT_EQ(f.det->FindPrevAbnormalRr(), 1);  // the interval 5..6 itself
  EXPECT_EQ(f.det->m_rr.searchPos, 5);
  ASSERT_EQ(f.det->FindPrevAbnormalRr(), 1);  // interval 2..3
  EXPECT_EQ(f.det->m_rr.searchPos, 2);
  EXPECT_EQ(f.det->FindPrevAbnormalRr(), 0);  // nothing before
  EXPECT_EQ(f.det->m_rr.searchPos, 2);
  // Started at the first R point the previous search reports success and stays there.
  f.det->m_rr.searchPos = 0;
  EXPECT_EQ(f.det->FindPrevAbnormalRr(), 1);
  EXPECT_EQ(f.det->m_rr.searchPos, 0);
  // A search position outside the cursors finds nothing.
  f.det->m_rr.searchPos = 20;
  EXPECT_EQ(f.det->FindNextAbnormalRr(), 0);
}

TEST(RPoints, CursorsSnapAndReplacementRange) {
  Detector f(1000);
  f.det->m_list.count = 3;
  f.det->m_list.points[0] = 30;
  f.det->m_list.points[1] = 10;
  f.det->m_list.points[2] = 20;
  EXPECT_EQ(f.det->PublishRPoints(), 3);
  EXPECT_EQ(f.rec->Cursors(), (std::vector<int>{30, 10, 20}));
  EXPECT_EQ(f.det->CollectRPointsFromGraph(1), 3);
  EXPECT_EQ(f.det->m_list.points[0], 10);
  EXPECT_EQ(f.det->m_list.points[2], 30);
  f.det->RedrawRPoints();
  EXPECT_EQ(f.rec->repaints, 1);

  // Snap: 4 pixels of a pane showing 1000 samples on 500 pixels is 8 samples each side.
  auto& ecg = f.rec->Channel(kEcgChannel);
  ecg[105] = 900;
  ecg[92] = 800;
  ecg[120] = 5000;  // out of reach
  f.rec->SetPane(1000.0, 500);
  EXPECT_EQ(f.det->SnapToPeak(50), 105);   // pixel 50 is sample 100
  EXPECT_EQ(f.det->SnapToPeak(0), 0);      // flat start: the first sample of the window
  EXPECT_EQ(f.det->SnapToPeak(499), 990);  // window 990..999 (clamped), flat: its first

  f.det->SetReplacementRange(5000, 300);
  EXPECT_EQ(f.det->m_replacement.end, 999);
  EXPECT_EQ(f.det->m_replacement.rIndex, 300);
  f.det->SetReplacementRange(400, 600);
  EXPECT_EQ(f.det->m_replacement.rIndex, 200);
  f.det->SetReplacementRange(-5, 0);
  EXPECT_EQ(f.det->m_replacement.end, 0);
}

// ---- RRI wave ----

namespace {

// A live RRI record of `outSamples` at the chosen rate with channel 0 in ms (1 count = 1 ms)
// and channel 1 in BPM; the ECG conditions in set 2.
void SetUpRriRecord(Detector& f, double ecgPeriodMs, int ecgSamples) {
  f.rec->SetRecordedFlag(0, true);
  f.rec->SetRecordedFlag(1, true);
  f.rec->SetEcgSet(ecgPeriodMs, ecgSamples);
}

}  // namespace

TEST(RriWave, RateSelection) {
  Detector f(10);
  EXPECT_EQ(f.det->m_rri.rateIndex, 1);
  EXPECT_EQ(f.det->m_rri.periodMs, 500.0);
  EXPECT_EQ(f.det->m_rri.samplesPerBlock, 1200);
  f.det->SelectRriOutputRate(0);
  EXPECT_EQ(f.det->m_rri.periodMs, 1000.0);
  EXPECT_EQ(f.det->m_rri.nyquistHz, 0.5);
  f.det->SelectRriOutputRate(4);
  EXPECT_EQ(f.det->m_rri.periodMs, 100.0);
  EXPECT_EQ(f.det->m_rri.samplesPerBlock, 6000);
  f.det->SelectRriOutputRate(10);
  EXPECT_EQ(f.det->m_rri.rateIndex, 1);
  f.det->SelectRriOutputRate(-3);
  EXPECT_EQ(f.det->m_rri.periodMs, 500.0);
}

TEST(RriWave, ConstantIntervalsGiveConstantChannels) {
  // R points every 1000 ms of a 1 kHz ECG of 40 s; RRI wave at 2 Hz.
  const int rCount = 38;
  const double spanSec = (37000 + 1) / 1000.0;
  const int outSamples = static_cast<int>(spanSec * 1000 / 500);
  Detector f(outSamples, 500.0, 1);
  SetUpRriRecord(f, 1.0, 40000);
  f.det->m_list.count = rCount;
  for (int i = 0; i < rCount; ++i) f.det->m_list.points[i] = 1500 + 1000 * i;
  EXPECT_NEAR(f.det->GetRecordSpanSec(), spanSec, 1e-9);
  f.det->BuildRriWave();
  EXPECT_EQ(f.det->m_rri.blockCount, 1);  // shorter than 600 s: one block
  f.engine->MakeHeartRateChannel();
  for (int i = 0; i < outSamples; ++i) {
    EXPECT_NEAR(f.rec->Channel(0)[i], 1000, 1) << i;
    EXPECT_NEAR(f.rec->Channel(1)[i], 60, 1) << i;
  }
  // Fewer than ten R points build nothing; fewer than five have no span.
  f.rec->Channel(0).assign(outSamples, 0);
  f.det->m_list.count = 9;
  f.det->BuildRriWave();
  EXPECT_EQ(f.rec->Channel(0)[10], 0);
  f.det->m_list.count = 4;
  EXPECT_EQ(f.det->GetRecordSpanSec(), 0.0);
}

TEST(RriWave, BlocksOfSixHundredSecondsFollowTheKnots) {
  // A 100 Hz ECG of 1500 s: blocks of 600 s and 600 + 300 s.
  const int ecgSamples = 150000;
  std::vector<int> r;
  for (double t = 100; t < ecgSamples - 50;) {
    r.push_back(static_cast<int>(t));
    t += 80 + 20 * std::sin(t / 900.0);  // RR of 600..1000 ms in 10 ms samples
  }
  const int outSamples = static_cast<int>((r.back() - r.front() + 1) * 10.0 / 500.0);
  Detector f(outSamples, 500.0, 1);
  SetUpRriRecord(f, 10.0, ecgSamples);
  f.det->m_list.count = static_cast<int>(r.size());
  std::copy(r.begin(), r.end(), f.det->m_list.points);
  f.det->BuildRriWave();
  EXPECT_EQ(f.det->m_rri.blockCount, 2);
  const auto& rri = f.rec->Channel(0);
  // At each output sample that falls on an R point the wave reads the interval after it.
  int checked = 0;
  for (size_t i = 0; i + 1 < r.size(); ++i) {
    const int pos = (r[i] - r[0]) * 10;  // ms since the first R point
    if (pos % 500 != 0 || pos / 500 >= outSamples) continue;
    EXPECT_NEAR(rri[pos / 500], (r[i + 1] - r[i]) * 10, 1) << i;
    ++checked;
  }
  EXPECT_GT(checked, 5);
  // Everywhere the wave stays within the range of the intervals (no wild ends or joins).
  for (int i = 0; i < outSamples; ++i) {
    EXPECT_GE(rri[i], 590) << i;
    EXPECT_LE(rri[i], 1010) << i;
  }
}

TEST(RriWave, PastTheLastKnotHoldsTheLastInterval) {
  // The record runs 3 s past the last R point: those samples hold the last interval.
  const int rCount = 12;
  std::vector<int> r;
  for (int i = 0; i < rCount; ++i) r.push_back(1000 + 900 * i + (i == rCount - 1 ? 300 : 0));
  const int outSamples = (r.back() - r.front()) / 500 + 1 + 6;
  Detector f(outSamples, 500.0, 1);
  SetUpRriRecord(f, 1.0, 20000);
  f.det->m_list.count = rCount;
  std::copy(r.begin(), r.end(), f.det->m_list.points);
  f.det->BuildRriWave();
  const auto& rri = f.rec->Channel(0);
  for (int i = outSamples - 6; i < outSamples; ++i) EXPECT_EQ(rri[i], 1200) << i;
}

// An R point held twice (or one out of order) is taken once: the knots stay ascending and the
// wave still reads the intervals, two beats apart where the R point repeats.
TEST(RriWave, ARepeatedRPointIsTakenOnce) {
  const int rCount = 30;
  std::vector<int> r;
  for (int i = 0; i < rCount; ++i) r.push_back(1000 + 1000 * i);
  r.insert(r.begin() + 12, r[12]);  // 13000 twice
  r.insert(r.begin() + 20, r[18]);  // 18000 again after 19000
  const int outSamples = (r.back() - r.front() + 1) / 500;
  Detector f(outSamples, 500.0, 1);
  SetUpRriRecord(f, 1.0, 32000);
  f.det->m_list.count = static_cast<int>(r.size());
  std::copy(r.begin(), r.end(), f.det->m_list.points);
  f.det->BuildRriWave();
  const auto& rri = f.rec->Channel(0);
  for (int i = 0; i < outSamples; ++i) EXPECT_NEAR(rri[i], 1000, 1) << i;
  // Without R point 14000 the wave steps to 2000 ms at 13000.
  r.erase(r.begin() + 14);
  f.rec->Channel(0).assign(outSamples, 0);
  f.det->m_list.count = static_cast<int>(r.size());
  std::copy(r.begin(), r.end(), f.det->m_list.points);
  f.det->BuildRriWave();
  EXPECT_NEAR(rri[(13000 - 1000) / 500], 2000, 1);
  EXPECT_NEAR(rri[2], 1000, 1);
}

TEST(RDetect, MonitorShowsBlocksAndProgress) {
  static std::vector<int> positions;
  positions.clear();
  an::SetProgressSender([](HWND, UINT message, WPARAM wParam, LPARAM) {
    if (message == an::kWvProgressSetPos) positions.push_back(static_cast<int>(wParam));
  });
  Detector f(30000);
  f.rec->Channel(kEcgChannel) = MakeEcg(30000, BeatTrain(30000), {});
  f.det->m_rangeEndSec = 30;
  an::testing::RecordingMonitor monitor;
  f.det->PrepareDetectMonitor(&monitor);
  EXPECT_EQ(monitor.title, "Ｒ点検出");
  EXPECT_EQ(monitor.firstCaption, "");
  EXPECT_EQ(monitor.secondCaption, "検出ﾌﾞﾛｯｸ数：3");
  EXPECT_EQ(monitor.Total(), 3);
  f.det->DetectRPoints(&monitor);
  EXPECT_EQ(monitor.title, "Ｒ点検出実行中");
  EXPECT_EQ(positions, (std::vector<int>{0, 1, 2, 3}));
  an::SetProgressSender(nullptr);
}
