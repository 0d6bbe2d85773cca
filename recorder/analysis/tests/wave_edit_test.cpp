// Wave edits: the cubic spline, curve and straight-line detrends, spline interpolation,
// linear resampling and the heart-rate channel.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "recorder/analysis/analysis_func.h"
#include "recorder/analysis/channel/cubic_spline.h"
#include "recorder/analysis/channel/wave_edit.h"
#include "recorder/analysis/tests/edit_test_support.h"

namespace an = wv::analysis;
using an::testing::ReferenceFile;
using an::testing::SyntheticRecording;

namespace {

struct Engine {
  explicit Engine(int samples, double periodMs = 1.0, int clock = 15)
      : rec(std::make_unique<SyntheticRecording>(samples, periodMs, clock)),
        engine(std::make_unique<CWvAnalysisFunc>()) {
    engine->AttachHost(rec.get());
    engine->AttachEditHost(rec.get());
    engine->AttachGraphSeam(rec.get());
  }
  std::unique_ptr<SyntheticRecording> rec;
  std::unique_ptr<CWvAnalysisFunc> engine;
};

double Cubic(double t) { return 0.00002 * t * t * t - 0.009 * t * t + 0.8 * t - 3000.0; }

}  // namespace

TEST(CubicSpline, CoefficientsMatchReference) {
  ReferenceFile ref("edits_reference.txt");
  ASSERT_TRUE(ref.Loaded());
  for (const char* label : {"knots9", "knots4", "knots3"}) {
    const std::string key = std::string("spline_") + label;
    const auto& x = ref[key + "_x"];
    const auto& y = ref[key + "_y"];
    const int n = static_cast<int>(x.size());
    std::vector<double> b(n), c(n), d(n);
    ASSERT_EQ(an::SolveCubicSpline(n, x.data(), y.data(), b.data(), c.data(), d.data()), 0) << label;
    for (int i = 0; i < n; ++i) {
      EXPECT_NEAR(b[i], ref[key + "_b"][i], 1e-9) << label << " b" << i;
      EXPECT_NEAR(c[i], ref[key + "_c"][i], 1e-9) << label << " c" << i;
      EXPECT_NEAR(d[i], ref[key + "_d"][i], 1e-9) << label << " d" << i;
    }
  }
}

TEST(CubicSpline, ExactForCubicsAndRefusesBadKnots) {
  const double x[] = {0, 7, 11, 30, 42, 60};
  double y[6], b[6], c[6], d[6];
  for (int i = 0; i < 6; ++i) y[i] = Cubic(x[i]);
  ASSERT_EQ(an::SolveCubicSpline(6, x, y, b, c, d), 0);
  an::WvSplineWalker walk(6, x, y, b, c, d);
  for (double t = 0; t <= 60; t += 0.5) {
    double v = 0;
    ASSERT_TRUE(walk.ValueAt(t, &v)) << t;
    EXPECT_NEAR(v, Cubic(t), 1e-9) << t;
  }
  double v = 0;
  EXPECT_FALSE(walk.ValueAt(61, &v));  // past the last knot
  // Two knots give the straight line.
  const double x2[] = {2, 6}, y2[] = {1, 9};
  ASSERT_EQ(an::SolveCubicSpline(2, x2, y2, b, c, d), 0);
  EXPECT_EQ(b[0], 2.0);
  EXPECT_EQ(c[0], 0.0);
  // Refused: one knot, a repeated knot, knots out of order, more than the capacity.
  EXPECT_EQ(an::SolveCubicSpline(1, x, y, b, c, d), -1);
  const double repeated[] = {0, 5, 5, 9};
  EXPECT_EQ(an::SolveCubicSpline(4, repeated, y, b, c, d), -1);
  const double reversed[] = {9, 5, 0};
  EXPECT_EQ(an::SolveCubicSpline(3, reversed, y, b, c, d), -1);
  std::vector<double> many(an::kSplineCapacity + 1);
  for (size_t i = 0; i < many.size(); ++i) many[i] = static_cast<double>(i);
  std::vector<double> mb(many.size()), mc(many.size()), md(many.size());
  EXPECT_EQ(
      an::SolveCubicSpline(static_cast<int>(many.size()), many.data(), many.data(), mb.data(), mc.data(), md.data()),
      -1);
}

TEST(CurveDetrend, RemovesACubicTrend) {
  Engine e(400);
  auto& ch = e.rec->Channel(2);
  for (int i = 0; i < 400; ++i) ch[i] = static_cast<std::int16_t>(std::trunc(Cubic(i)));
  e.rec->SetEdit(1, 2, 0);
  e.rec->SetCursors({350, 20, 100, 200, 280});  // sorted before use
  ASSERT_EQ(e.engine->EditWaveCurveDetrend(), 1);
  EXPECT_EQ(e.rec->Cursors(), (std::vector<int>{20, 100, 200, 280, 350}));
  for (int i = 20; i <= 350; ++i) EXPECT_NEAR(ch[i], 0, 1) << i;
  EXPECT_EQ(ch[19], static_cast<std::int16_t>(std::trunc(Cubic(19))));  // outside: unchanged
  EXPECT_EQ(ch[351], static_cast<std::int16_t>(std::trunc(Cubic(351))));

  // Start-point reference: the section is set on the first point's level.
  for (int i = 0; i < 400; ++i) ch[i] = static_cast<std::int16_t>(std::trunc(Cubic(i)));
  const int first = ch[20];
  e.rec->SetEdit(1, 2, 1);
  ASSERT_EQ(e.engine->EditWaveCurveDetrend(), 1);
  for (int i = 20; i <= 350; ++i) EXPECT_NEAR(ch[i], first, 1) << i;

  // Four points, a wrong edit kind and repeated points are refused.
  e.rec->SetCursors({20, 100, 200, 280});
  EXPECT_EQ(e.engine->EditWaveCurveDetrend(), 0);
  e.rec->SetCursors({20, 100, 100, 200, 280});
  EXPECT_EQ(e.engine->EditWaveCurveDetrend(), 0);
  e.rec->SetEdit(2, 2, 0);
  e.rec->SetCursors({20, 100, 200, 280, 350});
  EXPECT_EQ(e.engine->EditWaveCurveDetrend(), 0);
}

TEST(SplineInterpolate, ReplacesTheSectionByTheCurve) {
  Engine e(300);
  auto& ch = e.rec->Channel(0);
  for (int i = 0; i < 300; ++i) ch[i] = static_cast<std::int16_t>(std::trunc(Cubic(i)));
  for (int i = 60; i < 90; ++i) ch[i] = 20000;  // a glitch between the points
  e.rec->SetEdit(4, 0, 0);
  e.rec->SetCursors({10, 50, 100, 150, 250});
  ASSERT_EQ(e.engine->EditWaveSplineInterpolate(), 1);
  // The knots hold truncated samples and the curve is truncated again: within 2 counts.
  for (int i = 10; i <= 250; ++i) EXPECT_NEAR(ch[i], Cubic(i), 2.0) << i;
}

TEST(LinearDetrend, SegmentsAndRefusals) {
  Engine e(300);
  auto& ch = e.rec->Channel(0);
  // Two straight pieces that meet at sample 100.
  for (int i = 0; i < 300; ++i) ch[i] = static_cast<std::int16_t>(i <= 100 ? 3 * i : 300 + 7 * (i - 100));
  e.rec->SetEdit(2, 0, 0);
  e.rec->SetCursors({200, 0, 100});
  ASSERT_EQ(e.engine->EditWaveMultiPointDetrend(), 1);
  for (int i = 0; i <= 200; ++i) EXPECT_EQ(ch[i], 0) << i;  // sample 200 included
  EXPECT_EQ(ch[201], 300 + 7 * 101);

  // The linear detrend needs exactly two cursors; the multi-point one at least two.
  e.rec->SetEdit(3, 0, 0);
  e.rec->SetCursors({0, 100, 200});
  EXPECT_EQ(e.engine->EditWaveLinearDetrend(), 0);
  e.rec->SetEdit(2, 0, 0);
  e.rec->SetCursors({50});
  EXPECT_EQ(e.engine->EditWaveMultiPointDetrend(), 0);

  // Two cursors two samples apart: the segment is skipped.
  for (int i = 0; i < 300; ++i) ch[i] = static_cast<std::int16_t>(i);
  e.rec->SetEdit(3, 0, 0);
  e.rec->SetCursors({40, 42});
  EXPECT_EQ(e.engine->EditWaveLinearDetrend(), 1);
  for (int i = 0; i < 300; ++i) ASSERT_EQ(ch[i], i);

  // End-point reference far from a dip: the result saturates instead of wrapping.
  ch[10] = -30000;
  ch[20] = 30000;
  ch[15] = 30000;
  e.rec->SetEdit(3, 0, 2);
  e.rec->SetCursors({20, 10});
  ASSERT_EQ(e.engine->EditWaveLinearDetrend(), 1);
  EXPECT_EQ(ch[15], 32767);
  EXPECT_EQ(ch[10], 30000);
  EXPECT_EQ(ch[20], 30000);
}

TEST(Resample, MatchesInterpolationReference) {
  ReferenceFile ref("edits_reference.txt");
  const auto& input = ref["resample_input"];
  std::vector<double> slope(an::kResampleMaxIntervals), intercept(an::kResampleMaxIntervals);
  for (int m : {31, 7, 101}) {
    std::vector<double> v(std::max<size_t>(m, input.size()));
    std::copy(input.begin(), input.end(), v.begin());
    ASSERT_TRUE(an::ResampleLinear(m, static_cast<int>(input.size()), v.data(), slope.data(), intercept.data()));
    const auto& want = ref["resample_" + std::to_string(m)];
    for (int g = 0; g < m; ++g) EXPECT_NEAR(v[g], want[g], 1e-9) << m << " " << g;
  }
  double v[5] = {0, 10, 20, 0, 0};
  ASSERT_TRUE(an::ResampleLinear(5, 3, v, slope.data(), intercept.data()));
  EXPECT_EQ(std::vector<double>(v, v + 5), (std::vector<double>{0, 5, 10, 15, 20}));
  // One input value fills the output; one output value or equal counts do nothing.
  double one[4] = {7, 0, 0, 0};
  ASSERT_TRUE(an::ResampleLinear(4, 1, one, slope.data(), intercept.data()));
  EXPECT_EQ(one[3], 7.0);
  EXPECT_FALSE(an::ResampleLinear(1, 3, v, slope.data(), intercept.data()));
  EXPECT_FALSE(an::ResampleLinear(3, 3, v, slope.data(), intercept.data()));
  std::vector<double> big(an::kResampleMaxIntervals + 2, 1.0);
  EXPECT_FALSE(an::ResampleLinear(10, static_cast<int>(big.size()), big.data(), slope.data(), intercept.data()));
}

TEST(HeartRate, FromTheRriChannel) {
  Engine e(4, 500.0, 1);
  e.rec->SetRecordedFlag(1, true);
  e.rec->Channel(0) = {1000, 500, 0, 1500};
  e.engine->MakeHeartRateChannel();
  EXPECT_EQ(e.rec->Channel(1), (std::vector<std::int16_t>{60, 120, 0, 40}));
  // Without a recorded heart-rate channel nothing happens.
  e.rec->SetRecordedFlag(1, false);
  e.rec->Channel(1) = {9, 9, 9, 9};
  e.engine->MakeHeartRateChannel();
  EXPECT_EQ(e.rec->Channel(1)[0], 9);
}
