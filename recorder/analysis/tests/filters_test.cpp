// FIR designs, responses and runs; the cut-off tables; the hum filter against a direct
// simulation of its arithmetic and against its frequency response.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <string>
#include <vector>

#include "recorder/analysis/analysis_func.h"
#include "recorder/analysis/filters/fir_design.h"
#include "recorder/analysis/filters/fir_design_tables.h"
#include "recorder/analysis/filters/hum_filter.h"
#include "recorder/analysis/tests/edit_test_support.h"

namespace an = wv::analysis;
using an::testing::ExpectTruncatedMatch;
using an::testing::ReferenceFile;
using an::testing::SyntheticRecording;

namespace {

// Like the benchmark's fixture, but it also fills the cut-off tables; the text and index tests
// below depend on that, e.g. lowIndex is 9 right after it at 400 Hz.
struct Engine {
  Engine(int samples, double periodMs, int clock)
      : rec(std::make_unique<SyntheticRecording>(samples, periodMs, clock)),
        engine(std::make_unique<CWvAnalysisFunc>()) {
    engine->AttachHost(rec.get());
    engine->AttachEditHost(rec.get());
    engine->AttachGraphSeam(rec.get());
    engine->InitFilterCutoffTables();
  }
  std::unique_ptr<SyntheticRecording> rec;
  std::unique_ptr<CWvAnalysisFunc> engine;
};

// Builds a reference section name such as lowpass_50_2.402_100.0; fc and fs arrive as text so the
// key matches the file exactly instead of depending on how a double prints.
std::string Key(const char* kind, int m, const char* fc, const char* fs) {
  return std::string(kind) + "_" + std::to_string(m) + "_" + fc + "_" + fs;
}

}  // namespace

TEST(FirDesign, WindowedSincMatchesReference) {
  ReferenceFile ref("filters_reference.txt");
  ASSERT_TRUE(ref.Loaded());
  struct Case {
    bool high;
    int m;
    double fc, fs;
    const char *fcText, *fsText;
  };
  const Case cases[] = {{false, 50, 2.402, 100, "2.402", "100.0"}, {false, 198, 5.017, 1000, "5.017", "1000.0"},
                        {false, 3, 0.3, 1, "0.3", "1.0"},          {false, 1300, 44.477, 100000, "44.477", "100000.0"},
                        {true, 96, 0.79, 100, "0.79", "100.0"},    {true, 48, 1.582, 100, "1.582", "100.0"},
                        {true, 19, 7.897, 200, "7.897", "200.0"}};
  std::vector<double> coeffs(an::kFirCoeffCapacity), impulse(an::kFirCoeffCapacity);
  for (const Case& c : cases) {
    const std::vector<double>& want = ref[Key(c.high ? "highpass" : "lowpass", c.m, c.fcText, c.fsText)];
    // The reference holds all 2m+1 taps of a design of half-length m, e.g. 101 for m = 50.
    ASSERT_EQ(static_cast<int>(want.size()), 2 * c.m + 1) << c.m;
    const int m = c.high ? an::DesignHighPassTaps(c.m, c.fc, c.fs, coeffs.data(), impulse.data())
                         : an::DesignLowPassTaps(c.m, c.fc, c.fs, coeffs.data(), impulse.data());
    ASSERT_EQ(m, c.m);
    for (int k = 0; k <= 2 * m; ++k) EXPECT_NEAR(impulse[k], want[k], 1e-9) << c.m << " tap " << k;
    // The first coefficient is the centre tap, impulse[m].
    EXPECT_EQ(coeffs[0], impulse[m]);
  }
  // The half-length is clamped to 3..1300.
  EXPECT_EQ(an::DesignLowPassTaps(1, 0.1, 1.0, coeffs.data(), impulse.data()), 3);
  EXPECT_EQ(an::DesignLowPassTaps(5000, 0.1, 1.0, coeffs.data(), impulse.data()), 1300);
}

TEST(FirDesign, ResponseMatchesReference) {
  ReferenceFile ref("filters_reference.txt");
  std::vector<double> coeffs(an::kFirCoeffCapacity), impulse(an::kFirCoeffCapacity);
  for (bool high : {false, true}) {
    const std::string name = high ? "highpass" : "lowpass";
    const int m = high ? an::DesignHighPassTaps(96, 0.79, 100, coeffs.data(), impulse.data())
                       : an::DesignLowPassTaps(50, 2.402, 100, coeffs.data(), impulse.data());
    // FirResponseDb returns log10 of the frequency for positive frequencies and writes the gain in
    // decibels and the phase in degrees; phase is compared only where the reference gain exceeds
    // -60 dB.
    const auto& freqs = ref["response_" + name + "_freqs"];
    const auto& gains = ref["response_" + name + "_gain"];
    const auto& phases = ref["response_" + name + "_phase"];
    ASSERT_EQ(freqs.size(), 10u);
    for (size_t i = 0; i < freqs.size(); ++i) {
      double gain = 0, phase = 0;
      const double lg = an::FirResponseDb(impulse.data(), 2 * m + 1, freqs[i], 100, &gain, &phase);
      if (freqs[i] > 0) {
        EXPECT_NEAR(lg, std::log10(freqs[i]), 1e-12);
      }
      // Compare magnitudes linearly: deep stop-band decibels are sensitive to 1e-10 changes.
      EXPECT_NEAR(std::pow(10.0, gain / 20), std::pow(10.0, gains[i] / 20), 1e-8) << name << i;
      if (gains[i] > -60) {
        // remainder with 360 maps the difference into -180..180, so phases such as 359.99 and
        // -0.01 count as equal.
        const double d = std::remainder(phase - phases[i], 360.0);
        EXPECT_NEAR(d, 0.0, 1e-5) << name << " f=" << freqs[i];
      }
    }
  }
  // Zero taps: gain 0 dB and phase 0 by definition.
  const double zeros[3] = {0, 0, 0};
  double gain = 1, phase = 1;
  an::FirResponseDb(zeros, 3, 1.0, 10.0, &gain, &phase);
  EXPECT_EQ(gain, 0.0);
  EXPECT_EQ(phase, 0.0);
}

// Each list entry pairs a displayed nominalHz with the designHz and halfLength actually designed;
// at the nominal frequency the design must sit at -3 dB within 0.01 or 0.02 dB. Clocks 8, 15, 12,
// 22, 30 and 20 go with 100, 1000, 400, 10000, 100000 and 5000 Hz here.
TEST(FirTables, ListEntriesSitAtMinusThreeDecibels) {
  struct Case {
    int clock;
    double fs;
    int k;
    bool high;
    double tolDb;
  };
  const Case cases[] = {{8, 100, 4, false, 0.01},     {8, 100, 0, true, 0.02},   {15, 1000, 0, false, 0.01},
                        {15, 1000, 0, true, 0.02},    {12, 400, 2, false, 0.01}, {22, 10000, 3, false, 0.01},
                        {30, 100000, 0, false, 0.01}, {20, 5000, 4, true, 0.01}};
  std::vector<double> coeffs(an::kFirCoeffCapacity), impulse(an::kFirCoeffCapacity);
  for (const Case& c : cases) {
    const an::WvFirListEntry& e = c.high ? an::HighPassEntry(c.clock, c.k) : an::LowPassEntry(c.clock, c.k);
    const int m = c.high ? an::DesignHighPassTaps(e.halfLength, e.designHz, c.fs, coeffs.data(), impulse.data())
                         : an::DesignLowPassTaps(e.halfLength, e.designHz, c.fs, coeffs.data(), impulse.data());
    double gain = 0, phase = 0;
    an::FirResponseDb(impulse.data(), 2 * m + 1, e.nominalHz, c.fs, &gain, &phase);
    EXPECT_NEAR(gain, -3.0, c.tolDb) << c.clock << "/" << c.k << (c.high ? " high" : " low");
  }
  // The 100 Hz low-pass 2 Hz is flat to +0.02 dB from 0 to 0.1 Hz; its DC gain is the sum
  // of its taps.
  const an::WvFirListEntry& e = an::LowPassEntry(8, 4);
  // Clock 8 is the 100 Hz rate; entry 4 is designed at 2.402 Hz with half-length 50, the design
  // the flat-band check below uses.
  EXPECT_EQ(e.halfLength, 50);
  EXPECT_EQ(e.designHz, 2.402);
  const int m = an::DesignLowPassTaps(e.halfLength, e.designHz, 100, coeffs.data(), impulse.data());
  double sum = 0;
  for (int k = 0; k <= 2 * m; ++k) sum += impulse[k];
  for (double f = 0.0; f <= 0.1; f += 0.01) {
    double gain = 0, phase = 0;
    an::FirResponseDb(impulse.data(), 2 * m + 1, f, 100, &gain, &phase);
    EXPECT_NEAR(gain, 0.02, 0.002) << f;
    if (f == 0.0) {
      EXPECT_NEAR(gain, 20 * std::log10(sum), 1e-12);
    }
  }
  // Entries verbatim, including the last ones of the longest lists.
  EXPECT_EQ(an::LowPassEntry(30, 9).designHz, 20410);
  EXPECT_EQ(an::HighPassEntry(28, 0).halfLength, 1299);
  EXPECT_EQ(an::HighPassEntry(28, 0).designHz, 22.238);
  EXPECT_EQ(an::LowPassEntry(11, 5).halfLength, 51);
}

// The plot designs search for a half-length and design frequency from the nominal cut-off alone;
// they must land on the list's half-length and within 0.2% of its design frequency.
TEST(FirTables, PlotSearchReproducesListEntries) {
  struct Case {
    int clock;
    double fs;
    int k;
    bool high;
  };
  const Case cases[] = {
      {8, 100, 4, false}, {8, 100, 0, true}, {15, 1000, 0, true}, {15, 1000, 0, false}, {4, 10, 9, false}};
  std::vector<double> coeffs(an::kFirCoeffCapacity), impulse(an::kFirCoeffCapacity);
  for (const Case& c : cases) {
    const an::WvFirListEntry& e = c.high ? an::HighPassEntry(c.clock, c.k) : an::LowPassEntry(c.clock, c.k);
    const an::WvPlotDesign d = c.high ? an::DesignHighPassForPlot(e.nominalHz, c.fs, coeffs.data(), impulse.data())
                                      : an::DesignLowPassForPlot(e.nominalHz, c.fs, coeffs.data(), impulse.data());
    EXPECT_EQ(d.halfLength, e.halfLength) << c.clock << "/" << c.k;
    EXPECT_NEAR(d.designHz, e.designHz, 0.002 * e.designHz) << c.clock << "/" << c.k;
    EXPECT_EQ(d.nominalHz, e.nominalHz);
  }
  // The search step grows with the frequency; 99.9 and 100 straddle a boundary, stepping 0.001 and
  // 0.1.
  EXPECT_EQ(an::FirSearchStep(0.005), 1e-6);
  EXPECT_EQ(an::FirSearchStep(0.5), 1e-4);
  EXPECT_EQ(an::FirSearchStep(99.9), 0.001);
  EXPECT_EQ(an::FirSearchStep(100), 0.1);
  EXPECT_EQ(an::FirSearchStep(10000), 10);
}

// signal400 is a 400-sample input from the reference file; the output is truncated to 16 bits, so
// references within 1e-3 of an integer may come out either side.
TEST(FirFilter, MirroredRunMatchesReference) {
  ReferenceFile ref("filters_reference.txt");
  const auto& sig = ref["signal400"];
  std::vector<std::int16_t> x(sig.begin(), sig.end()), y(x.size());
  std::vector<double> coeffs(an::kFirCoeffCapacity), impulse(an::kFirCoeffCapacity);
  const int m = an::DesignLowPassTaps(50, 2.402, 100, coeffs.data(), impulse.data());
  ASSERT_TRUE(an::ApplyFirRun(x.data(), static_cast<int>(x.size()), impulse.data(), m, y.data()));
  ExpectTruncatedMatch(y, ref["fir_lowpass_50_output"], 1e-3);
  // A record shorter than the filter is refused.
  EXPECT_FALSE(an::ApplyFirRun(x.data(), 2 * m, impulse.data(), m, y.data()));
}

// 1000 samples at 10 ms are 10 s at 100 Hz; (i/50)%2 flips every 50 samples, half a second, so the
// square wave runs at 1 Hz and starts on its low half.
TEST(FirFilter, ChannelOperationFromTheList) {
  Engine e(1000, 10.0, 8);  // 100 Hz
  auto& ch = e.rec->Channel(3);
  e.rec->SetRecordedFlag(3, true);
  // A full-scale square wave of 1 Hz: the low-pass rings past full scale and saturates.
  for (int i = 0; i < 1000; ++i) ch[i] = (i / 50) % 2 ? 32767 : -32768;
  // Index 4 formats as "  2.0Hz", and parsing that exact text selects index 4 again; kind 0 then
  // loads half-length 50 and design frequency 2.402 from that entry.
  EXPECT_EQ(e.engine->GetLowPassCutoffText(4), "  2.0Hz");
  e.engine->ParseLowPassCutoffText("  2.0Hz");
  EXPECT_EQ(e.engine->m_filter.lowIndex, 4);
  e.engine->m_filter.kind = 0;
  e.engine->PrepareFirFilter();
  EXPECT_EQ(e.engine->m_filter.halfLength, 50);
  EXPECT_DOUBLE_EQ(e.engine->m_filter.lowDesignHz, 2.402);
  e.engine->ApplyFirFilter(3);
  // Ringing overshoots full scale; nonzero counts at both limits show the output clamps at 32767
  // and -32768.
  int saturatedHigh = 0, saturatedLow = 0;
  for (int i = 0; i < 1000; ++i) {
    saturatedHigh += ch[i] == 32767;
    saturatedLow += ch[i] == -32768;
  }
  EXPECT_GT(saturatedHigh, 0);
  EXPECT_GT(saturatedLow, 0);
  // Middle of a half period: the filtered square wave keeps its sign (a wrap would flip it).
  for (int p = 0; p < 20; ++p) EXPECT_EQ(ch[p * 50 + 25] > 0, p % 2 == 1) << p;
  // After the run the recording's normalised list holds channel 3, once.
  ASSERT_EQ(e.rec->normalised.size(), 1u);
  EXPECT_EQ(e.rec->normalised[0], 3);
  // The notch kind designs nothing.
  e.engine->m_filter.kind = 2;
  // A half-length of 77 set beforehand must survive PrepareFirFilter with kind 2.
  e.engine->m_filter.halfLength = 77;
  e.engine->PrepareFirFilter();
  EXPECT_EQ(e.engine->m_filter.halfLength, 77);
}

TEST(FirFilter, CutoffTextsByClock) {
  Engine e(10, 2.5, 12);  // 400 Hz uses "%5.1fHz" for both lists
  EXPECT_EQ(e.engine->GetLowPassCutoffText(0), "  0.8Hz");
  EXPECT_EQ(e.engine->GetHighPassCutoffText(0), "  4.0Hz");
  EXPECT_EQ(e.engine->GetLowPassCutoffText(99), " 60.0Hz");  // limited to the last entry
  EXPECT_EQ(e.engine->m_filter.lowIndex, 9);                 // count - 1 after the init
  EXPECT_EQ(e.engine->m_filter.highIndex, 4);
  e.engine->ParseHighPassCutoffText("12.0Hz");
  EXPECT_EQ(e.engine->m_filter.highIndex, 4);  // not in the list: the last entry
  // Parsing needs the exact padded text: " 12.0Hz" with its leading space matches entry 2, while
  // "12.0Hz" fell back to entry 4.
  e.engine->ParseHighPassCutoffText(" 12.0Hz");
  EXPECT_EQ(e.engine->m_filter.highIndex, 2);
  // Clock 0 (1000 ms, 1 Hz) shows three decimals, and clock 22 (0.1 ms, 10 kHz) gives a value
  // wider than the five-character field.
  Engine slow(10, 1000.0, 0);
  EXPECT_EQ(slow.engine->GetLowPassCutoffText(0), "0.004Hz");
  Engine fast(10, 0.1, 22);
  EXPECT_EQ(fast.engine->GetLowPassCutoffText(9), "2000.0Hz");
}

// ---- hum filter ----

namespace {

// The hum filter's output computed from its definition: for input h at step t, with the
// phase means A_t = trunc(sum of the last Q inputs of the phase / Q) and the estimate
// B_t = trunc(sum of the last Q values of A of the phase / Q), y_t = h[t-D] - B_t.
std::vector<int> DirectHumOutputs(const std::vector<int>& h, const an::WvHumGeometry& g) {
  // History before step 0 counts as zero, and integer division truncates toward zero as the
  // definition asks. With Q = 2 and P = 1, a[t] = (h[t] + h[t-1]) / 2 and y[t] = h[t-D] minus the
  // truncated mean of a[t] and a[t-1].
  const int steps = static_cast<int>(h.size());
  std::vector<int> a(steps), y(steps);
  for (int t = 0; t < steps; ++t) {
    int sum = 0;
    for (int q = 0; q < g.periods; ++q) sum += t - q * g.period >= 0 ? h[t - q * g.period] : 0;
    a[t] = sum / g.periods;
    int sum2 = 0;
    for (int q = 0; q < g.periods; ++q) sum2 += t - q * g.period >= 0 ? a[t - q * g.period] : 0;
    y[t] = (t - g.delay >= 0 ? h[t - g.delay] : 0) - sum2 / g.periods;
  }
  return y;
}

// The record is fed with its first D samples in front and its last D behind, n + 2D steps in all.
// x[j] sits at fed[D+j] and leaves at step j+2D, so both loops read y[j+2D]; the second covers j =
// n-D..n-1 as y[D+n+k]. sat clamps each output to 16 bits.
std::vector<std::int16_t> DirectHumRun(const std::vector<std::int16_t>& x, const an::WvHumGeometry& g) {
  const int n = static_cast<int>(x.size()), d = g.delay;
  std::vector<int> fed;
  for (int j = 0; j < d; ++j) fed.push_back(x[j]);
  for (int j = 0; j < n; ++j) fed.push_back(x[j]);
  for (int j = n - d; j < n; ++j) fed.push_back(x[j]);
  const std::vector<int> y = DirectHumOutputs(fed, g);
  std::vector<std::int16_t> out(n);
  auto sat = [](int v) { return static_cast<std::int16_t>(std::clamp(v, -32768, 32767)); };
  for (int j = 0; j + d < n; ++j) out[j] = sat(y[d + j + d]);
  for (int k = 0; k < d; ++k) out[n - d + k] = sat(y[d + n + k]);
  return out;
}

}  // namespace

// The cases fit D = (Q-1)·P: 512/33 gives Q = 15, window 15·33 = 495 and D = 14·33 = 462; for (1,
// 5000) Q rises to 2, so window 6400 and D = 3200.
TEST(HumFilter, GeometryClamps) {
  an::WvHumGeometry g = an::MakeHumGeometry(512, 33);
  EXPECT_EQ(g.periods, 15);
  EXPECT_EQ(g.window, 495);
  EXPECT_EQ(g.delay, 462);
  g = an::MakeHumGeometry(1, 5000);  // N 4, P 3200, Q at least 2
  EXPECT_EQ(g.period, 3200);
  EXPECT_EQ(g.periods, 2);
  EXPECT_EQ(g.window, 6400);
  EXPECT_EQ(g.delay, 3200);
}

// One state object is reused for every geometry, with only SetGeometry between cases; the run must
// equal the direct simulation sample for sample, including the clamped spike.
TEST(HumFilter, MatchesDirectSimulationOfItsArithmetic) {
  struct Case {
    int window, period;
  };
  const Case cases[] = {{64, 2}, {495, 33}, {60, 4}, {16, 1}};
  an::WvHumFilterState state;
  for (const Case& c : cases) {
    const an::WvHumGeometry g = an::MakeHumGeometry(c.window, c.period);
    std::vector<std::int16_t> x(1500);
    // Mains-like interference and a slow wave on a level of -27000, with one spike of
    // +30000 whose filtered value (about +57000) lies beyond the 16-bit range.
    for (int i = 0; i < 1500; ++i) {
      const double hum = 3000 * std::sin(6.283185307 * i / c.period + 0.3);
      const double level = i == 1000 ? 30000 : -27000 + 500 * std::sin(i * 0.01);
      x[i] = static_cast<std::int16_t>(std::clamp(level + (i == 1000 ? 0 : hum), -32768.0, 32767.0));
    }
    const std::vector<std::int16_t> want = DirectHumRun(x, g);
    state.SetGeometry(g);
    ASSERT_TRUE(an::ApplyHumFilterRun(x.data(), 1500, state));
    EXPECT_EQ(x, want) << c.window << "/" << c.period;
    EXPECT_NE(std::find(x.begin(), x.end(), 32767), x.end()) << "saturated step " << c.window;
  }
  // Shorter than the delay: refused.
  state.SetGeometry(an::MakeHumGeometry(64, 2));
  // MakeHumGeometry(64, 2) gives D = 31·2 = 62, more than these 61 samples; the run returns false
  // and leaves the record untouched.
  std::vector<std::int16_t> tiny(61, 5);
  EXPECT_FALSE(an::ApplyHumFilterRun(tiny.data(), 61, state));
  EXPECT_EQ(tiny[0], 5);
}

TEST(HumFilter, SteadyStateFollowsItsResponse) {
  // H(f) = e^{-j w D} - ((1/Q) sum_{a<Q} e^{-j w a P})^2, w = 2 pi f / fs.
  const an::WvHumGeometry g = an::MakeHumGeometry(640, 20);  // 1 kHz, 50 Hz design
  an::WvHumFilterState state;
  // Each frequency starts from a reset state; after three windows of settling, 2000 outputs are
  // correlated with cos and sin of the tone, and 2·hypot(c, s)/span is their amplitude, held
  // within 3 counts of 10000·|H(f)|.
  for (double f : {50.0, 100.0, 25.0, 12.5, 37.0, 3.0}) {
    state.Reset();
    state.SetGeometry(g);
    const double w = 2 * M_PI * f / 1000.0;
    std::complex<double> mean = 0;
    for (int a = 0; a < g.periods; ++a) mean += std::polar(1.0 / g.periods, -w * a * g.period);
    const double expected = std::abs(std::polar(1.0, -w * g.delay) - mean * mean) * 10000;
    double c = 0, s = 0;
    const int settle = 3 * g.window, span = 2000;
    for (int t = 0; t < settle + span; ++t) {
      const int y = state.Step(static_cast<int>(std::lround(10000 * std::sin(w * t))));
      if (t >= settle) {
        c += y * std::cos(w * t);
        s += y * std::sin(w * t);
      }
    }
    const double amplitude = 2.0 * std::hypot(c, s) / span;
    EXPECT_NEAR(amplitude, expected, 3.0) << f << " Hz";
  }
}

// A constant input makes every phase mean and the estimate equal that constant, so the output is
// zero, edges included. Clock 8 with base 1 gives period 2, clock 17 with base 2 period 33, and
// base 0 period 4 at clocks 15 and 17.
TEST(HumFilter, ConstantChannelBecomesZeroEverywhere) {
  struct Case {
    double periodMs;
    int clock;
    int base;
    int window, period;
  };
  const Case cases[] = {{10.0, 8, 1, 512, 2}, {0.5, 17, 2, 495, 33}, {1.0, 15, 0, 1024, 4}, {0.5, 17, 0, 1024, 4}};
  for (const Case& c : cases) {
    Engine e(3000, c.periodMs, c.clock);
    auto& ch = e.rec->Channel(0);
    std::fill(ch.begin(), ch.end(), 1234);
    e.engine->m_filter.humBaseType = c.base;
    e.engine->ApplyHumFilter(0);
    EXPECT_EQ(e.engine->m_filter.humWindow, c.window) << c.clock;
    EXPECT_EQ(e.engine->m_filter.humPeriod, c.period) << c.clock;
    for (int i = 0; i < 3000; ++i) ASSERT_EQ(ch[i], 0) << "clock " << c.clock << " sample " << i;
    // Each run adds exactly one channel to the recording's normalised list.
    EXPECT_EQ(e.rec->normalised.size(), 1u);
  }
}

// The ends of a record are filtered like its middle: a 50 Hz tone and a full-scale square
// wave at the mains period leave no more at the first and last D samples than in between.
TEST(HumFilter, EdgesAreFilteredLikeTheMiddle) {
  struct Case {
    const char* name;
    double (*wave)(int i);
    int edgeLimit;
  };
  // At 1 kHz a 50 Hz tone repeats every 20 samples; the square wave, (i/10)%2, repeats every 20
  // samples as well.
  const Case cases[] = {
      {"tone", [](int i) { return 1000.0 * std::sin(2 * M_PI * 50.0 * i / 1000.0 + 0.4); }, 4},
      {"square", [](int i) { return (i / 10) % 2 ? -32767.0 : 32767.0; }, 4},
  };
  for (const Case& c : cases) {
    const int n = 20000;  // 20 s at 1 kHz
    Engine e(n, 1.0, 15);
    auto& ch = e.rec->Channel(0);
    for (int i = 0; i < n; ++i) ch[i] = static_cast<std::int16_t>(std::lround(c.wave(i)));
    e.engine->m_filter.humBaseType = 1;  // 50 Hz
    e.engine->ApplyHumFilter(0);
    // D must exceed 100 so the edge regions hold many samples; edge and middle residues alike must
    // stay within 4 counts.
    const int d = e.engine->m_filter.humDelay;
    ASSERT_GT(d, 100);
    int edge = 0, middle = 0;
    for (int i = 0; i < n; ++i) {
      const int residue = std::abs(static_cast<int>(ch[i]));
      int& worst = i < d || i >= n - d ? edge : middle;
      worst = std::max(worst, residue);
    }
    EXPECT_LE(edge, c.edgeLimit) << c.name << " (middle " << middle << ", D " << d << ")";
    EXPECT_LE(middle, c.edgeLimit) << c.name;
  }
}

TEST(HumFilter, DesignsAndAxisDefaults) {
  Engine at120(10, 1000.0 / 120, 9);
  EXPECT_EQ(at120.engine->SelectHumFilterDesign(1), 2);  // no 50 Hz design at 120 Hz
  Engine at1k(10, 1.0, 15);
  EXPECT_EQ(at1k.engine->SelectHumFilterDesign(2), 1);
  EXPECT_EQ(at1k.engine->SelectHumFilterDesign(7), 1);  // clamped to 2, then 50 Hz
  Engine at1(10, 1000.0, 0);
  EXPECT_EQ(at1.engine->SelectHumFilterDesign(1), 0);
  int window = 0, period = 0;
  // Outputs are preset (width to -1) so each check proves the getter actually wrote its value.
  double width = -1;
  EXPECT_EQ(at1.engine->GetHumDesign60Hz(window, period, width), 0);
  EXPECT_EQ(window, 16);
  EXPECT_EQ(period, 1);
  EXPECT_EQ(width, 0.0);
  EXPECT_EQ(at1k.engine->GetHumDesign50Hz(window, period, width), 1);
  EXPECT_EQ(window, 640);
  EXPECT_EQ(period, 20);
  EXPECT_EQ(width, 2.3075);
  EXPECT_EQ(at1k.engine->GetHumDesignQuarterFs(window, period, width), 1);
  EXPECT_EQ(period, 4);
  // These periods, 33 at clock 17 with base 2 and 4 at clock 15 with base 0, match the geometries
  // of ConstantChannelBecomesZeroEverywhere.
  EXPECT_EQ(at1k.engine->GetHumPeriodPoints(17, 2), 33);
  EXPECT_EQ(at1k.engine->GetHumPeriodPoints(15, 0), 4);
  EXPECT_EQ(at1k.engine->GetHumPeriodPoints(15, 9), 1000);

  struct Axis {
    int graph, base;
    double min, max, step;
  };
  // Each row is graph, base type, then the expected axis minimum, maximum and step at 1 kHz;
  // outputs start at -1 so a missing write fails.
  const Axis axes[] = {{0, 0, 0, 750, 62.5},  {0, 1, 0, 150, 10},  {0, 2, 0, 180, 20}, {1, 0, 0, 12.5, 0.625},
                       {1, 1, 0, 2.5, 0.125}, {2, 2, 54, 66, 0.6}, {2, 5, 0, 180, 9},  {7, 1, 0, 180, 10}};
  for (const Axis& a : axes) {
    double mn = -1, mx = -1, st = -1;
    at1k.engine->GetHumPlotAxisDefaults(a.graph, a.base, mn, mx, st);
    EXPECT_NEAR(mn, a.min, 1e-9) << a.graph << "/" << a.base;
    EXPECT_NEAR(mx, a.max, 1e-9) << a.graph << "/" << a.base;
    EXPECT_NEAR(st, a.step, 1e-9) << a.graph << "/" << a.base;
  }
}
