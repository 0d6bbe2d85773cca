// The engine's settings: option lists with their fallbacks, transform set-up, defaults,
// reset after a recording change, axis rules and the colour ramp.
#include <gtest/gtest.h>

#include "recorder/analysis/tests/spectral_test_support.h"

namespace wv::analysis {
namespace {

using testing::FakeRecording;
using testing::MakeEngine;

// Every test shares one recording of 10000 samples 1 ms apart (1 kHz, 10 s); the Nyquist, Reset
// and axis expectations below all follow from this rate and length.
class EngineSettings : public ::testing::Test {
 protected:
  FakeRecording rec{10000, 1.0};
  // Declared after rec, so rec is already built when MakeEngine runs. The defaults test reads this
  // engine before changing anything, so it checks the state MakeEngine leaves.
  std::unique_ptr<CWvAnalysisFunc> e = MakeEngine(rec);
};

// The static lookups keep no state. An unknown index or text maps to a fixed entry: for FFT points
// both "4096点" and index 7 land on the 1024 entry (index 2). The list is 256, 512, 1024, 2048 at
// indices 0 to 3.
TEST_F(EngineSettings, OptionListsGiveTheirTextsAndFallBack) {
  EXPECT_EQ(CWvAnalysisFunc::ParseFftPointsText("2048点"), 3);
  EXPECT_EQ(CWvAnalysisFunc::ParseFftPointsText("1024点"), 2);
  EXPECT_EQ(CWvAnalysisFunc::ParseFftPointsText("4096点"), 2);
  EXPECT_EQ(CWvAnalysisFunc::GetFftPointsText(7), CString("1024点"));
  EXPECT_EQ(CWvAnalysisFunc::GetFftPointsText(0), CString("256点"));
  EXPECT_EQ(CWvAnalysisFunc::GetCalcTypeText(-1), CString("ＦＦＴ"));
  EXPECT_EQ(CWvAnalysisFunc::GetCalcTypeText(5), CString("ＭＥＭ"));
  EXPECT_EQ(CWvAnalysisFunc::GetWindowText(4), CString("BARTLET"));
  EXPECT_EQ(CWvAnalysisFunc::GetWindowText(9), CString("RECTANGLE"));
  EXPECT_EQ(CWvAnalysisFunc::ParseWindowText("hanning"), 0);
  EXPECT_EQ(CWvAnalysisFunc::ParseWindowText("BLACKMAN"), 3);
  EXPECT_EQ(CWvAnalysisFunc::GetOverlapText(-2), CString("AUTO"));
  EXPECT_EQ(CWvAnalysisFunc::GetOverlapText(0), CString("0%"));
  EXPECT_EQ(CWvAnalysisFunc::ParseOverlapText("50%"), 1);
  EXPECT_EQ(CWvAnalysisFunc::ParseOverlapText("0%"), 0);
  // Interval-count entries 0 to 8. Each text must give back both its count and its own index.
  const int counts[] = {60, 80, 100, 120, 140, 150, 160, 180, 200};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(CWvAnalysisFunc::ParseIntervalCountValue(CWvAnalysisFunc::GetIntervalCountText(i)), counts[i]);
    EXPECT_EQ(CWvAnalysisFunc::ParseIntervalCountText(CWvAnalysisFunc::GetIntervalCountText(i)), i);
  }
  // An unlisted text such as "7区間" gives 100, the value at index 2. An index past the end, here
  // 12, gives 200, the last entry.
  EXPECT_EQ(CWvAnalysisFunc::ParseIntervalCountValue("60区間"), 60);
  EXPECT_EQ(CWvAnalysisFunc::ParseIntervalCountValue("7区間"), 100);
  EXPECT_EQ(CWvAnalysisFunc::GetIntervalCountValue(12), 200);
  EXPECT_EQ(CWvAnalysisFunc::GetGaborLineText(1), CString("200ﾗｲﾝ"));
  EXPECT_EQ(CWvAnalysisFunc::GetGaborLineText(8), CString("500ﾗｲﾝ"));
}

// Unlike the static lists, these member lookups also write the engine's display settings. An
// unlisted text or an out-of-range index stores the list's fallback entry as the current setting,
// not only as the return value.
TEST_F(EngineSettings, ListsWithAResetPutTheSettingBackToItsFirstEntry) {
  e->SetGraphCount(4);
  EXPECT_EQ(e->m_disp.graphsPerPage, 12);
  EXPECT_EQ(e->ParseGraphCountText("3グラフ"), 0);
  EXPECT_EQ(e->m_disp.graphsPerPage, 1);
  e->SetGraphCount(5);
  EXPECT_EQ(e->GetGraphCountText(9), CString("1グラフ"));
  EXPECT_EQ(e->m_disp.graphCountIndex, 0);
  e->SetLineCountIndex(12);
  EXPECT_EQ(e->m_disp.birdsEyeLines, 200);
  EXPECT_EQ(e->ParseLineCountText("10ライン"), 2);
  EXPECT_EQ(e->m_disp.birdsEyeLines, 100);
  EXPECT_EQ(e->GetLineCountText(-1), CString("１００ライン"));
  // With the log frequency scale set, asking for the text of index 3 returns the linear text and
  // stores freqScaleType 0.
  e->m_disp.freqScaleType = 1;
  EXPECT_EQ(e->GetXScaleTypeText(3), CString("ﾘﾆｱｽｹｰﾙ"));
  EXPECT_EQ(e->m_disp.freqScaleType, 0);
  e->m_disp.powerScaleType = 1;
  EXPECT_EQ(e->ParseYScaleTypeText("x"), 0);
  EXPECT_EQ(e->m_disp.powerScaleType, 0);
  EXPECT_EQ(e->ParseYScaleTypeText("対数ｽｹｰﾙ"), 1);
  // Index 13 is 80% and an index of 40 gives 200%. "0.5%" parses to index 2, a real entry, not a
  // fallback.
  EXPECT_EQ(e->GetPercentStepText(13), CString("80%"));
  EXPECT_EQ(e->GetPercentStepText(40), CString("200%"));
  EXPECT_EQ(e->ParsePercentStepText("75%"), 12);
  EXPECT_EQ(e->ParsePercentStepText("0.5%"), 2);
  EXPECT_EQ(e->m_disp.percentStepIndex, 13);
}

// In each case the order is clamped to half the transform points, so 200 at 256 points becomes 128
// and 9999 at 1024 becomes 512. At 2048 points the cap is 720. An order below 3 is raised to 3.
// Size 6 falls back to 1024 points, and the window argument 7 is stored as 4.
TEST_F(EngineSettings, SetupFftClampsTheOrderAndResetsTheFixedOverlap) {
  struct Case {
    int size, order, points, stored;
  } cases[] = {{2, 2, 1024, 3},    {3, 1000, 2048, 720}, {0, 200, 256, 128},
               {1, 300, 512, 256}, {2, 9999, 1024, 512}, {6, 64, 1024, 64}};
  for (const auto& c : cases) {
    e->m_freq.overlapPercent = 50.0;
    e->SetupFft(c.size, 7, 0, c.order);
    EXPECT_EQ(e->m_freq.fftPoints, c.points);
    EXPECT_EQ(e->m_freq.memOrder, c.stored);
    EXPECT_EQ(e->m_freq.overlapPercent, 0.0);
    EXPECT_EQ(e->m_freq.windowIndex, 4);
    // One bin per frequency from 0 to Nyquist inclusive, e.g. 1024 points give 513 bins.
    EXPECT_EQ(e->m_freq.binCount, c.points / 2 + 1);
  }
  // 256 points at 1 kHz: Nyquist 500 Hz, resolution 500 / 128 ≈ 3.906 Hz, and one segment spans
  // 256 × 1 ms = 0.256 s.
  e->SetupFft(0, 1, 1, 64);
  EXPECT_DOUBLE_EQ(e->m_freq.nyquistHz, 500.0);
  EXPECT_DOUBLE_EQ(e->m_freq.resolutionHz, 500.0 / 128);
  EXPECT_DOUBLE_EQ(e->m_freq.segmentSec, 0.256);
}

TEST_F(EngineSettings, InitializeAndResetSetTheirDefaults) {
  EXPECT_EQ(e->m_freq.fftPoints, 1024);
  EXPECT_EQ(e->m_freq.windowIndex, 1);
  EXPECT_EQ(e->m_freq.overlapMode, 1);
  EXPECT_EQ(e->m_freq.memOrder, 64);
  EXPECT_EQ(e->m_freq.intervalSamples, 60000);
  EXPECT_EQ(e->m_band.highEndHz, 250.0);
  EXPECT_EQ(e->m_band.lfhfEdgeHz, 0.15);
  EXPECT_EQ(e->m_gabor.ratioChannel, 4);
  EXPECT_EQ(e->m_gabor.subdivisions, 42);
  EXPECT_DOUBLE_EQ(e->m_gabor.timeSpanSec, 0.5);
  EXPECT_EQ(e->m_transGraph.gain.min, -80.0);
  EXPECT_EQ(e->m_transGraph.coherence.max, 1.2);
  EXPECT_EQ(e->GetFreqUnitLabel(), CString("Hz"));
  EXPECT_DOUBLE_EQ(e->m_disp.slopeHighHz, 450.0);

  // Reset after a recording change: the analysed range becomes the whole 10 s record, one
  // interval of that width, the band settings stay.
  rec.units_[0] = "mV";
  e->m_freq.resultFlag = 1;
  e->m_band.highEndHz = 123.0;
  e->m_freq.fftSizeIndex = 0;
  // Reset rebuilds the transform from fftSizeIndex, so index 0 gives 256 points. The range comes
  // from the recording's 10000 samples.
  e->Reset();
  EXPECT_EQ(e->m_freq.resultFlag, 0);
  EXPECT_EQ(e->m_freq.fftPoints, 256);
  EXPECT_DOUBLE_EQ(e->m_freq.endSec, 10.0);
  EXPECT_DOUBLE_EQ(e->m_freq.intervalSec, 10.0);
  EXPECT_EQ(e->m_freq.intervalSamples, 10000);
  EXPECT_EQ(e->m_freq.intervalCount, 1);
  EXPECT_EQ(e->m_band.highEndHz, 123.0);
  // The power unit is the channel's unit squared, read at Reset after the unit changed to "mV".
  EXPECT_EQ(e->GetPowerUnitLabel(), CString("mV^2"));
}

TEST(AxisRules, RoundToDecadeAndLabelDecimals) {
  EXPECT_DOUBLE_EQ(CWvAnalysisFunc::RoundToDecade(0.0456, 0), 0.04);
  EXPECT_DOUBLE_EQ(CWvAnalysisFunc::RoundToDecade(0.0456, 1), 0.05);
  EXPECT_DOUBLE_EQ(CWvAnalysisFunc::RoundToDecade(456, 0), 400);
  EXPECT_DOUBLE_EQ(CWvAnalysisFunc::RoundToDecade(456, 1), 500);
  EXPECT_DOUBLE_EQ(CWvAnalysisFunc::RoundToDecade(0.1, 1), 0.1);
  EXPECT_DOUBLE_EQ(CWvAnalysisFunc::RoundToDecade(1, 0), 1);
  EXPECT_DOUBLE_EQ(CWvAnalysisFunc::RoundToDecade(-3, 0), 1.0);
  EXPECT_DOUBLE_EQ(CWvAnalysisFunc::RoundToDecade(-3, 1), 1.0);
  struct Case {
    int cls;
    double v;
    int decimals;
  } cases[] = {{4, 0.0002, 6}, {0, 0.0002, 4}, {7, 0.5, 0},   {0, 1500, 0}, {0, 50, 1},
               {0, 5, 2},      {0, 0.5, 3},    {6, 1e-9, 10}, {2, 1e-9, 6}, {7, 5, 2}};
  // The class sets how far the decimals go. For class 0 each decade down adds one (50 → 1, 5 → 2,
  // 0.5 → 3) up to 4 at 0.0002. At 1e-9, class 2 stops at 6 and class 6 at 10.
  for (const auto& c : cases) EXPECT_EQ(CWvAnalysisFunc::GetAxisLabelFormat(c.cls, c.v), c.decimals) << c.v;
}

// The same 0 to 100 range gets a coarser step as graph-count index rises: 20, 20, 25, 25, 50, 100.
// The birds-eye display uses 100.
TEST_F(EngineSettings, PowerAxisStepFollowsThePage) {
  struct Case {
    int display, graphIndex;
    double step;
  } cases[] = {{kWvDisplaySpectrumGraphs, 0, 20}, {kWvDisplaySpectrumGraphs, 1, 20}, {kWvDisplaySpectrumGraphs, 2, 25},
               {kWvDisplaySpectrumGraphs, 3, 25}, {kWvDisplaySpectrumGraphs, 4, 50}, {kWvDisplaySpectrumGraphs, 5, 100},
               {kWvDisplayBirdsEye, 0, 100}};
  for (const auto& c : cases) {
    e->m_disp.displayType = c.display;
    e->m_disp.graphCountIndex = c.graphIndex;
    e->m_disp.powerMin = 0;
    e->m_disp.powerMax = 100;
    e->NormalizePowerAxis();
    EXPECT_DOUBLE_EQ(e->m_disp.powerStep, c.step) << c.display << "/" << c.graphIndex;
  }
  // An empty power range 0 to 0 is widened to 0 to 1 with a step of 0.025.
  e->m_disp.displayType = kWvDisplaySpectrumGraphs;
  e->m_disp.powerMin = e->m_disp.powerMax = 0;
  e->NormalizePowerAxis();
  EXPECT_EQ(e->m_disp.powerMax, 1.0);
  EXPECT_DOUBLE_EQ(e->m_disp.powerStep, 0.025);
  double min = 5, max = 5, step = 0;
  int decimals = -1;
  // Class 0 turns an equal pair 5, 5 into the symmetric range -5 to 5 with step 0.25 and 2
  // decimals.
  e->NormalizeValueAxis(0, min, max, step, decimals);
  EXPECT_EQ(min, -5.0);
  EXPECT_EQ(max, 5.0);
  EXPECT_DOUBLE_EQ(step, 0.25);
  EXPECT_EQ(decimals, 2);
  // Class 1 with a reversed pair 8, 3 leaves both ends at 3.
  min = 8, max = 3, step = 1;
  e->NormalizeValueAxis(1, min, max, step, decimals);
  EXPECT_EQ(min, 3.0);
  EXPECT_EQ(max, 3.0);
}

TEST_F(EngineSettings, FrequencyAxisIsKeptInsideTheNyquistRange) {
  e->SetupFft(2, 1, 1, 64);  // 1 kHz: Nyquist 500 Hz
  e->m_disp.freqScaleType = 0;
  e->m_disp.freqMin = 30;
  e->m_disp.freqMax = 900;
  e->m_disp.freqStep = 2;
  // In linear scale the axis is clamped to 0 to Nyquist (900 → 500, 30 → 0), and the step is
  // re-derived as 500 / 20 = 25.
  e->NormalizeFreqAxis();
  EXPECT_EQ(e->m_disp.freqMin, 0.0);
  EXPECT_EQ(e->m_disp.freqMax, 500.0);
  EXPECT_DOUBLE_EQ(e->m_disp.freqStep, 25.0);
  EXPECT_EQ(e->m_disp.freqDecimals, 0);
  rec.ratePosition_ = 4;
  e->m_disp.freqScaleType = 1;
  e->m_disp.freqMax = 3;
  e->NormalizeFreqAxis();
  EXPECT_DOUBLE_EQ(e->m_disp.freqMin, 0.9);   // resolution 0.977 rounded down
  EXPECT_DOUBLE_EQ(e->m_disp.freqMax, 50.0);  // raised to a tenth of Nyquist
  EXPECT_EQ(e->m_disp.freqDecimals, 1);
  // Changing the recording's rate position alone moves the label decimals from 1 to 2.
  rec.ratePosition_ = -1;
  e->NormalizeFreqAxis();
  EXPECT_EQ(e->m_disp.freqDecimals, 2);
  double min = 7, max = 9000, step = 1;
  // Applying a range also forces the linear scale and clamps the in-out arguments exactly as in
  // the linear case above.
  e->ApplyFreqAxisRange(0, min, max, step);
  EXPECT_EQ(e->m_disp.freqScaleType, 0);
  EXPECT_EQ(min, 0.0);
  EXPECT_EQ(max, 500.0);
  EXPECT_EQ(step, 25.0);
}

TEST(ColourRamp, RunsFromDarkBlueToRed) {
  // The ramp runs over indices 0 to 511. Negative indices give the first colour and 512 gives
  // black.
  EXPECT_EQ(CWvAnalysisFunc::GetRampColor(0), RGB(0, 0, 127));
  EXPECT_EQ(CWvAnalysisFunc::GetRampColor(-5), RGB(0, 0, 127));
  EXPECT_EQ(CWvAnalysisFunc::GetRampColor(200), RGB(0, 183, 111));
  EXPECT_EQ(CWvAnalysisFunc::GetRampColor(300), RGB(88, 255, 0));
  EXPECT_EQ(CWvAnalysisFunc::GetRampColor(511), RGB(255, 1, 0));
  EXPECT_EQ(CWvAnalysisFunc::GetRampColor(512), RGB(0, 0, 0));
  FakeRecording rec;
  auto e = MakeEngine(rec);
  // Building the engine fills the colour table and creates one pen per entry. The table's last
  // entry equals ramp step 511.
  EXPECT_EQ(e->m_pensCreated, 1);
  EXPECT_EQ(e->m_rampColours[255], RGB(255, 1, 0));
  EXPECT_EQ(e->m_rampColours[1], CWvAnalysisFunc::GetRampColor(2));
  for (HPEN pen : e->m_rampPens) EXPECT_NE(pen, nullptr);
  // Deleting the pens clears the created flag and nulls each handle.
  e->DeleteColorPens();
  EXPECT_EQ(e->m_pensCreated, 0);
  EXPECT_EQ(e->m_rampPens[0], nullptr);
}

TEST(CopyStringLimited, CopiesWholeCharactersUpToTheField) {
  char field[6];
  // At most size − 1 bytes plus the terminator are written. The return is 1 when the source was
  // cut short and 0 when it fit whole.
  EXPECT_EQ(CWvAnalysisFunc::CopyStringLimited("abcdefgh", field, 6), 1);
  EXPECT_STREQ(field, "abcde");
  EXPECT_EQ(CWvAnalysisFunc::CopyStringLimited("", field, 6), 0);
  EXPECT_STREQ(field, "");
  EXPECT_EQ(CWvAnalysisFunc::CopyStringLimited("abc", field, 1), 0);
  // "ab" and a double-byte character do not fit in 4 bytes with the terminator.
  EXPECT_EQ(CWvAnalysisFunc::CopyStringLimited("ab区間", field, 4), 1);
  EXPECT_STREQ(field, "ab");
}

}  // namespace
}  // namespace wv::analysis
