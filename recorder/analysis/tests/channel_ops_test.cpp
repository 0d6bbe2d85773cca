// Channel operations: option lists, smoothing, differentiation and integration with their
// rescale into 16-bit samples.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "recorder/analysis/analysis_func.h"
#include "recorder/analysis/channel/channel_ops.h"
#include "recorder/analysis/channel/channel_options.h"
#include "recorder/analysis/filters/mirror_convolution.h"
#include "recorder/analysis/filters/savitzky_golay.h"
#include "recorder/analysis/tests/edit_test_support.h"

namespace an = wv::analysis;
using an::testing::ExpectTruncatedMatch;
using an::testing::ReferenceFile;
using an::testing::SyntheticRecording;

namespace {

struct EngineFixture {
  EngineFixture(int samples, double periodMs, int clock)
      : rec(std::make_unique<SyntheticRecording>(samples, periodMs, clock)),
        engine(std::make_unique<CWvAnalysisFunc>()) {
    engine->AttachHost(rec.get());
    engine->AttachEditHost(rec.get());
    engine->AttachGraphSeam(rec.get());
  }
  std::unique_ptr<SyntheticRecording> rec;
  std::unique_ptr<CWvAnalysisFunc> engine;
};

std::vector<std::int16_t> ToSamples(const std::vector<double>& v) {
  return std::vector<std::int16_t>(v.begin(), v.end());
}

}  // namespace

TEST(ChannelOptions, SmoothingListAndFallbacks) {
  struct Case {
    int index, points;
    const char* text;
  };
  const Case cases[] = {{0, 5, "５点"},        {3, 15, "１５点"}, {9, 51, "５１点"}, {12, 101, "１０１点"},
                        {18, 301, "３０１点"}, {19, 9, "９点"},   {-1, 9, "９点"}};
  for (const Case& c : cases) {
    EXPECT_EQ(an::SmoothingPointsOf(c.index), c.points) << c.index;
    EXPECT_EQ(an::SmoothingPointsText(c.index), c.text) << c.index;
  }
  EXPECT_EQ(an::ParseSmoothingPoints("２５点"), 6);
  EXPECT_EQ(an::ParseSmoothingPoints("25点"), 2);  // half-width digits are not in the list
  struct FromPoints {
    int points, index;
  };
  const FromPoints fp[] = {{1, 0},  {5, 0},  {6, 1},    {7, 1},    {16, 4},     {19, 4},
                           {20, 5}, {32, 8}, {251, 17}, {252, 18}, {100000, 18}};
  for (const FromPoints& f : fp) EXPECT_EQ(an::SmoothingIndexFromPoints(f.points), f.index) << f.points;
}

TEST(ChannelOptions, TimeConstantsAndSpansByClock) {
  // Groups: A 0..7, B 8..21 (400 Hz = 12 is B), C 22..25, D 26..30.
  EXPECT_EQ(an::TimeConstGroupOfClock(7), 0);
  EXPECT_EQ(an::TimeConstGroupOfClock(12), 1);
  EXPECT_EQ(an::TimeConstGroupOfClock(22), 2);
  EXPECT_EQ(an::TimeConstGroupOfClock(30), 3);
  EXPECT_EQ(an::TimeConstText(1, 2), "0.3 sec");
  EXPECT_EQ(an::TimeConstText(0, 3), "10sec");
  EXPECT_EQ(an::TimeConstText(3, 5), "");
  EXPECT_EQ(an::ParseTimeConstText(2, "0.05sec"), 2);
  EXPECT_EQ(an::ParseTimeConstText(2, "1 sec"), 0);  // not in group C
  // Span texts by clock: 400 Hz (12) is a "%-8.4fSEC" clock.
  EXPECT_EQ(an::DiffSpanText(12, 1, 2.5), "0.0075  SEC");
  EXPECT_EQ(an::DiffSpanText(0, 0, 1000.0), "1.00    SEC");
  EXPECT_EQ(an::DiffSpanText(15, 2, 1.0), "5.00    mSEC");
  EXPECT_EQ(an::DiffSpanText(26, 12, 0.025), "0.625   mSEC");
  EXPECT_EQ(an::ParseDiffSpanText(15, "5.00    mSEC", 1.0), 2);
  EXPECT_EQ(an::ParseDiffSpanText(15, "5.0 mSEC", 1.0), 0);
}

TEST(ChannelOptions, SampleCountsAreTruncated) {
  // "0.3 sec" at 5 kHz: 0.3 / 0.0002 is just below 1500.
  EngineFixture f(100, 0.2, 20);
  f.engine->m_integTimeConstIndex = 2;
  EXPECT_EQ(f.engine->GetIntegralTimeConstPoints(), 1499);
  // At 1 Hz "1 sec" is one sample.
  EngineFixture slow(100, 1000.0, 0);
  slow.engine->m_integTimeConstIndex = 0;
  EXPECT_EQ(slow.engine->GetIntegralTimeConstPoints(), 1);
  // Differentiation spans at 1 kHz: index 3 is 7 points, index 12 is 25.
  EngineFixture khz(100, 1.0, 15);
  khz.engine->m_diffSpanIndex = 0;  // one point: the runner adds no smoothing
  EXPECT_EQ(khz.engine->GetDiffPoints(), 1);
  khz.engine->m_diffSpanIndex = 3;
  EXPECT_EQ(khz.engine->GetDiffPoints(), 7);
  khz.engine->m_diffSpanIndex = 12;
  EXPECT_EQ(khz.engine->GetDiffPoints(), 25);
  khz.engine->m_diffSpanIndex = 40;  // clamped to 12
  EXPECT_EQ(khz.engine->GetDiffPoints(), 25);
  EXPECT_EQ(CWvAnalysisFunc::SmoothingIndexFromPoints(7), 1);
}

TEST(Smoothing, QuadraticWeightsMatchReference) {
  ReferenceFile ref("filters_reference.txt");
  ASSERT_TRUE(ref.Loaded());
  for (int points : {5, 9, 25, 301}) {
    const std::vector<double>& want = ref["sg_weights_" + std::to_string(points)];
    ASSERT_EQ(static_cast<int>(want.size()), points);
    std::vector<double> w(points);
    ASSERT_EQ(an::BuildQuadraticWeights(points, w.data()), points);
    for (int k = 0; k < points; ++k) EXPECT_NEAR(w[k], want[k], 1e-12) << points << " " << k;
  }
}

TEST(Smoothing, MirroredRunsMatchReference) {
  ReferenceFile ref("filters_reference.txt");
  const std::vector<std::int16_t> x = ToSamples(ref["signal400"]);
  ASSERT_EQ(x.size(), 400u);
  const int n = static_cast<int>(x.size());
  std::vector<std::int16_t> y(n);
  for (int points : {9, 25}) {
    std::vector<double> w(points);
    an::BuildQuadraticWeights(points, w.data());
    ASSERT_TRUE(an::MirrorConvolveSymmetric(x.data(), n, w.data(), points / 2, y.data()));
    ExpectTruncatedMatch(y, ref["sg_smooth_" + std::to_string(points)]);
  }
  for (int points : {5, 51}) {
    ASSERT_TRUE(an::MovingAverageRun(x.data(), n, points, y.data()));
    ExpectTruncatedMatch(y, ref["moving_average_" + std::to_string(points)]);
  }
}

TEST(Smoothing, MovingAverageOfRampAndConstant) {
  std::vector<std::int16_t> ramp(100), y(100);
  for (int i = 0; i < 100; ++i) ramp[i] = static_cast<std::int16_t>(i);
  ASSERT_TRUE(an::MovingAverageRun(ramp.data(), 100, 5, y.data()));
  EXPECT_EQ(y[0], 1);  // mean of 2, 1, 0, 1, 2 truncated
  EXPECT_EQ(y[50], 50);
  EXPECT_EQ(y[99], 97);  // mean of 97, 98, 99, 98, 97
  std::vector<std::int16_t> flat(60, -1234);
  ASSERT_TRUE(an::MovingAverageRun(flat.data(), 60, 51, y.data()));
  for (int i = 0; i < 60; ++i) EXPECT_EQ(y[i], -1234) << i;
}

// A long record with a long kernel runs in parts on several threads and with vector code;
// every output equals the plain sum in the same order of operations, bit for bit, at the
// mirrored ends and at the seams between the parts.
TEST(Smoothing, LongRunsEqualThePlainSumBitForBit) {
  const int n = 60011, h = 400;
  std::vector<std::int16_t> x(n), y(n);
  std::uint32_t seed = 3;
  for (auto& v : x) {
    seed = seed * 1664525u + 1013904223u;
    v = static_cast<std::int16_t>(static_cast<int>(seed >> 16) - 32768);
  }
  std::vector<double> kernel(2 * h + 1);
  for (int k = -h; k <= h; ++k) kernel[k + h] = std::exp(-0.5 * (k / 90.0) * (k / 90.0)) / (90.0 * 2.5066) * 1.7;
  ASSERT_TRUE(an::MirrorConvolveSymmetric(x.data(), n, kernel.data(), h, y.data()));
  auto at = [&](int i) { return static_cast<double>(x[i < 0 ? -i : (i >= n ? 2 * (n - 1) - i : i)]); };
  const double* w = kernel.data() + h;
  for (int i = 0; i < n; ++i) {
    double acc = w[0] * at(i);
    for (int k = 1; k <= h; ++k) acc += w[k] * (at(i - k) + at(i + k));
    const std::int16_t want = acc >= 32767.0 ? 32767 : (acc <= -32768.0 ? -32768 : static_cast<std::int16_t>(acc));
    ASSERT_EQ(y[i], want) << "sample " << i;
  }
}

// A run long enough to be split over the processors gives the sequential moving average at
// every sample, the seams between the parts and the mirrored ends included.
TEST(Smoothing, LongMovingAverageEqualsTheSequentialOne) {
  const int n = 5'000'003;
  std::vector<std::int16_t> x(n), y(n);
  std::uint32_t seed = 9;
  for (auto& v : x) {
    seed = seed * 1664525u + 1013904223u;
    v = static_cast<std::int16_t>(static_cast<int>(seed >> 16) - 32768);
  }
  for (int points : {9, 51}) {
    ASSERT_TRUE(an::MovingAverageRun(x.data(), n, points, y.data()));
    const int h = points / 2;
    auto at = [&](int i) { return static_cast<long long>(x[i < 0 ? -i : (i >= n ? 2 * (n - 1) - i : i)]); };
    long long sum = 0;
    for (int k = -h; k < points - h; ++k) sum += at(k);
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(y[i], static_cast<std::int16_t>(sum / points)) << points << " points, sample " << i;
      sum += at(i - h + points) - at(i - h);
    }
  }
}

TEST(Smoothing, ShortRecordsAreRefusedAndOvershootSaturates) {
  std::vector<std::int16_t> x(8, 100), y(8, 7);
  std::vector<double> w(9);
  an::BuildQuadraticWeights(9, w.data());
  EXPECT_FALSE(an::MirrorConvolveSymmetric(x.data(), 8, w.data(), 4, y.data()));
  EXPECT_FALSE(an::MovingAverageRun(x.data(), 8, 9, y.data()));
  EXPECT_EQ(y[0], 7);  // untouched
  // A full-scale step overshoots with quadratic weights: the result saturates, never wraps.
  std::vector<std::int16_t> step(40);
  for (int i = 0; i < 40; ++i) step[i] = i < 20 ? -32768 : 32767;
  std::vector<std::int16_t> out(40);
  ASSERT_TRUE(an::MirrorConvolveSymmetric(step.data(), 40, w.data(), 4, out.data()));
  for (int i = 0; i < 16; ++i) EXPECT_LE(out[i], -32000) << i;
  for (int i = 24; i < 40; ++i) EXPECT_GE(out[i], 32000) << i;
  EXPECT_EQ(out[17], -32768);  // -34754 before saturation
  EXPECT_EQ(out[22], 32767);   // +34753 before saturation
}

TEST(SmoothChannel, WritesBackWithTheStoredSettings) {
  EngineFixture f(200, 1.0, 15);
  auto& ch = f.rec->Channel(0);
  for (int i = 0; i < 200; ++i) ch[i] = static_cast<std::int16_t>(i);
  f.engine->m_smoothingType = 1;
  f.engine->m_smoothingIndex = 0;  // 5 points
  f.engine->SmoothChannel(0);
  EXPECT_EQ(ch[0], 1);
  EXPECT_EQ(ch[199], 197);
  EXPECT_EQ(ch[100], 100);
  // Quadratic smoothing keeps a parabola (up to truncation) away from the ends.
  for (int i = 0; i < 200; ++i) ch[i] = static_cast<std::int16_t>((i - 100) * (i - 100) / 2);
  const std::vector<std::int16_t> before = ch;
  f.engine->m_smoothingType = 0;
  f.engine->m_smoothingIndex = 3;  // 15 points
  f.engine->SmoothChannel(0);
  for (int i = 7; i < 193; ++i) EXPECT_NEAR(ch[i], before[i], 1) << i;
  EXPECT_EQ(f.engine->m_smoothingPoints, 15);
  // A record shorter than the window is left unchanged.
  EngineFixture tiny(10, 1.0, 15);
  tiny.rec->Channel(0) = {5, 1, 9, 3, 7, 2, 8, 4, 6, 0};
  tiny.engine->m_smoothingIndex = 3;
  tiny.engine->SmoothChannel(0);
  EXPECT_EQ(tiny.rec->Channel(0)[1], 1);
}

TEST(Rescale, LargestMagnitudeBecomes32000Counts) {
  const float r[] = {-2.0f, 0.5f, 1.0f, 0.0f};
  const an::WvRescale s = an::ComputeRescale(r, 4, 1.0f);
  EXPECT_FLOAT_EQ(s.maxAbs, 2.0f);
  EXPECT_FLOAT_EQ(s.fullScale, 2.048f);
  // In single precision F = 32768 / 2.048 comes out a hair below 16000, so the largest
  // value lands on 32000 or, truncated, one count below it.
  EXPECT_NEAR(an::RescaledCount(r[0], s.factor), -32000, 1);
  EXPECT_NEAR(an::RescaledCount(r[1], s.factor), 8000, 1);
  const float zero[] = {0.0f, 0.0f};
  const an::WvRescale z = an::ComputeRescale(zero, 2, 3.0f);
  EXPECT_EQ(z.fullScale, 0.0f);
  EXPECT_EQ(z.factor, 0.0f);
  // Values beyond the scale (never produced by the rescale itself) saturate.
  EXPECT_EQ(an::RescaledCount(1e9f, 1.0f), 32767);
  EXPECT_EQ(an::RescaledCount(-1e9f, 1.0f), -32768);
}

TEST(Differentiate, RampGivesConstantSlopeAndNewUnit) {
  EngineFixture f(100, 1000.0, 0);  // 1 Hz
  an::WvChannelScale scale;
  scale.voltsPerCount = 0.5;  // value = raw * 0.5
  f.rec->SetScale(0, scale);
  auto& ch = f.rec->Channel(0);
  for (int i = 0; i < 100; ++i) ch[i] = static_cast<std::int16_t>(3 * i);
  f.engine->DifferentiateChannel(0);
  // Slope 1.5 units/s everywhere: every sample is the largest, 32000 counts.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(ch[i], 32000) << i;
  ASSERT_EQ(f.rec->derivativeUnits.size(), 1u);
  EXPECT_NEAR(f.rec->derivativeUnits[0].second, 1.5 * 1.024, 1e-6);
}

TEST(Differentiate, ConstantAndOneSampleRecords) {
  EngineFixture f(50, 1.0, 15);
  auto& ch = f.rec->Channel(0);
  std::fill(ch.begin(), ch.end(), 1000);
  f.engine->DifferentiateChannel(0);
  for (int v : ch) EXPECT_EQ(v, 0);
  ASSERT_EQ(f.rec->derivativeUnits.size(), 1u);
  EXPECT_EQ(f.rec->derivativeUnits[0].second, 0.0);
  // One sample has no difference: refused, nothing changes.
  EngineFixture one(1, 1.0, 15);
  one.rec->Channel(0)[0] = 77;
  one.engine->DifferentiateChannel(0);
  EXPECT_EQ(one.rec->Channel(0)[0], 77);
  EXPECT_TRUE(one.rec->derivativeUnits.empty());
}

TEST(Integrate, RunningSumOfRectifiedSignal) {
  EngineFixture f(4, 1000.0, 0);  // 1 Hz: dt = 1 s
  auto& ch = f.rec->Channel(0);
  ch = {2, -2, 2, -2};
  f.engine->m_integrationType = 1;
  f.engine->IntegrateRunning(0);
  // Sums 2, 4, 6, 8 (the largest, 8 * 1.024 full scale): 8000, 16000, 24000, 32000.
  const int want[] = {8000, 16000, 24000, 32000};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(ch[i], want[i], 1) << i;
  ASSERT_EQ(f.rec->integralUnits.size(), 1u);
  EXPECT_NEAR(f.rec->integralUnits[0].second, 8.192, 1e-5);
}

TEST(Integrate, TimeConstantWindows) {
  // At 1 Hz "1 sec" is one sample: the window integral is T times each sample.
  EngineFixture f(6, 1000.0, 0);
  auto& ch = f.rec->Channel(0);
  ch = {1, -4, 2, 3, 0, 4};
  f.engine->m_integrationType = 2;
  f.engine->m_integTimeConstIndex = 0;
  f.engine->IntegrateWithTimeConst(0);
  const int want6[] = {8000, -32000, 16000, 24000, 0, 32000};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(ch[i], want6[i], 1) << i;
  EXPECT_EQ(f.rec->workAreaUpdates, 1);
  // Window sums of five samples with shrinking centred windows at the ends.
  std::vector<float> x = {1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<float> o(8);
  ASSERT_TRUE(an::WindowSums(x.data(), 8, 5, false, o.data()));
  const float want[] = {5, 10, 15, 20, 25, 30, 35, 40};  // 5 x the centred mean of a ramp
  for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(o[i], want[i]) << i;
  // A window longer than the record is refused and leaves the channel as it was.
  EngineFixture shortRec(5, 1.0, 15);  // 1 kHz: 0.5 s is 500 samples
  shortRec.rec->Channel(0) = {1, 2, 3, 4, 5};
  shortRec.engine->m_integTimeConstIndex = 3;
  shortRec.engine->IntegrateWithTimeConst(0);
  EXPECT_EQ(shortRec.rec->Channel(0)[4], 5);
  EXPECT_TRUE(shortRec.rec->integralUnits.empty());
}

TEST(ChannelOperations, CountsFlaggedRecordedChannels) {
  EngineFixture f(10, 1.0, 15);
  f.rec->SetRecordedFlag(1, true);
  f.rec->SetRecordedFlag(2, true);
  f.engine->m_opChannelFlags[0] = 1;
  f.engine->m_opChannelFlags[2] = 1;
  f.engine->m_opChannelFlags[5] = 1;  // flagged but not recorded
  f.engine->m_opChannelFlags[1] = 2;  // only exactly 1 counts
  EXPECT_EQ(f.engine->CountProcessChannels(), 2);
}

TEST(ChannelOperations, AmpMaxListAndLineFit) {
  EngineFixture f(10, 1.0, 15);
  f.engine->SetAmpMaxEntry(25, "0123456789012345678901234567890123456789", 1.5);
  EXPECT_EQ(std::string(f.engine->m_ampMax[19].name).size(), 31u);
  EXPECT_EQ(f.engine->m_ampMax[19].value, 1.5);
  f.engine->ClearAmpMaxEntries();
  EXPECT_EQ(f.engine->m_ampMax[19].name[0], '\0');

  ReferenceFile ref("edits_reference.txt");
  const auto& x = ref["line_x"];
  const auto& y = ref["line_y"];
  ASSERT_EQ(x.size(), 40u);
  double slope = 9, intercept = 9;
  ASSERT_TRUE(CWvAnalysisFunc::FitLine(5, 30, x.data(), y.data(), slope, intercept));
  EXPECT_NEAR(slope, ref["line_fit_5_30"][0], 1e-9);
  EXPECT_NEAR(intercept, ref["line_fit_5_30"][1], 1e-9);
  // One distinct point determines no line: the outputs stay as they were.
  const double same[] = {2.0, 2.0, 2.0};
  EXPECT_FALSE(CWvAnalysisFunc::FitLine(0, 2, same, same, slope, intercept));
  EXPECT_NEAR(slope, ref["line_fit_5_30"][0], 1e-9);
}

TEST(ChannelOperations, DefaultsSlopeFitAndArithmeticTexts) {
  EngineFixture f(10, 1.0, 15);
  f.engine->m_smoothingIndex = 7;
  f.engine->m_integrationType = 0;
  f.engine->SetAmpMaxEntry(3, "max", 2.0);
  f.engine->SetOperationDefaults();
  EXPECT_EQ(f.engine->m_smoothingType, 0);
  EXPECT_EQ(f.engine->m_smoothingIndex, 0);
  EXPECT_EQ(f.engine->m_integrationType, 3);
  EXPECT_EQ(f.engine->m_integTimeConstIndex, 3);
  EXPECT_EQ(f.engine->m_integTimeConsts[4], 1.0);  // group B at 1 kHz
  EXPECT_EQ(f.engine->m_ampMax[3].value, 0.0);

  // The slope is fitted only for one log-log graph with the compute flag set.
  std::vector<double> logPowers(f.engine->m_freq.binCount, 0.0);
  f.engine->m_disp.slope = 7;
  EXPECT_EQ(f.engine->ComputeSlope(logPowers.data()), 0);
  EXPECT_EQ(f.engine->m_disp.slope, 7);
  f.engine->m_disp.freqScaleType = 1;
  f.engine->m_disp.powerScaleType = 1;
  f.engine->m_disp.slopeCompute = 1;
  f.engine->m_disp.slopeLowHz = f.engine->m_disp.slopeHighHz = 10 * f.engine->m_freq.resolutionHz;
  EXPECT_EQ(f.engine->ComputeSlope(logPowers.data()), 1);  // a single bin: slope 0
  EXPECT_EQ(f.engine->m_disp.slope, 0.0);

  an::testing::RecordingMonitor monitor;
  f.rec->arithmeticOp = 2;
  f.rec->arithmeticConstant = 1.5;
  f.engine->FormatArithmeticCondition(&monitor);
  EXPECT_EQ(monitor.title, "定数四則演算");
  EXPECT_EQ(monitor.firstCaption, "演算タイプ :乗算");
  EXPECT_EQ(monitor.secondCaption, "乗算定数  ：1.500000");
  EXPECT_EQ(monitor.Total(), 100);
  f.rec->arithmeticOp = 9;
  f.engine->FormatArithmeticCondition(&monitor);
  EXPECT_EQ(monitor.firstCaption, "演算タイプ :");
  EXPECT_EQ(monitor.secondCaption, "");
}
