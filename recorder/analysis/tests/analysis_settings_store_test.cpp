// The profile sections of the analysis engine and the R-point detector: first-run defaults,
// normalisation on read and round trips.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/base/registry.h"
#include "recorder/analysis/analysis_settings_store.h"
#include "recorder/analysis/rpoint_detect_func.h"
#include "recorder/analysis/tests/spectral_test_support.h"
#include "recorder/core/published.h"
#include "recorder/core/settings_profile.h"

namespace {

// Reads every analysis and detector section into the engines that the global pointers name.
void ReadAll() { ReadAnalysisSettingsSections(); }
void WriteAll() { WriteAnalysisSettingsSections(); }

class AnalysisSections : public ::testing::Test {
 protected:
  void SetUp() override {
    // The key tree is removed so that every read takes the first-run path. TearDown removes it
    // again so the next test also starts empty.
    wv::Registry::Instance().DeleteTree(wv::Hive::CurrentUser, "Software\\VoDozedu");
    profile.SetRegistryKey("VoDozedu");
    profile.SetProfileName("SigmontPro");
    // The profile must be installed before any read or write, because the section functions reach
    // it through the global setting.
    SetSettingsProfile(&profile);
    MakeEngines();
  }
  void TearDown() override {
    // Both globals are cleared here because the engines are members freed after TearDown, and the
    // globals must not be left pointing at freed objects.
    g_pAnalysis = nullptr;
    g_pRPointDetect = nullptr;
    SetSettingsProfile(nullptr);
    wv::Registry::Instance().DeleteTree(wv::Hive::CurrentUser, "Software\\VoDozedu");
  }
  // Replaces both engines with freshly constructed ones, freeing the previous pair, and points the
  // globals at the new pair.
  void MakeEngines() {
    analysis = wv::analysis::testing::MakeEngine(rec);
    detector = std::make_unique<CWvRPointDetectFunc>();
    g_pAnalysis = analysis.get();
    g_pRPointDetect = detector.get();
  }
  void Put(const char* section, const char* key, int value) { profile.WriteProfileInt(section, key, value); }
  // Double settings, and some integer ones, are stored as strings. This overload writes text that
  // the read path parses.
  void Put(const char* section, const char* key, const char* value) { profile.WriteProfileString(section, key, value); }

  CWinAppProfile profile;
  wv::analysis::testing::FakeRecording rec{1000, 1.0};
  std::unique_ptr<CWvAnalysisFunc> analysis;
  std::unique_ptr<CWvRPointDetectFunc> detector;
};

// The ASSERTs confirm the constructor defaults first, so the checks after ReadAll show that the
// first-run defaults replaced them, for example the LF channel going from 2 to -1.
TEST_F(AnalysisSections, FirstRunDefaultsReplaceTheEngineDefaults) {
  ASSERT_EQ(analysis->m_band.highEndHz, 250.0);
  ASSERT_EQ(analysis->m_gabor.lfChannel, 2);
  ReadAll();
  const auto& b = analysis->m_band;
  for (double edge : {b.lowStartHz, b.lowMidHz, b.midHighHz, b.highEndHz, b.lfStartHz, b.lfhfEdgeHz, b.hfEndHz})
    EXPECT_EQ(edge, 0.0);
  EXPECT_EQ(analysis->m_gabor.lfChannel, -1);
  EXPECT_EQ(analysis->m_gabor.hfChannel, -1);
  EXPECT_EQ(analysis->m_gabor.ratioChannel, -1);
  EXPECT_EQ(analysis->m_gabor.pointsPerTrend, 20);
  EXPECT_EQ(analysis->m_filter.humBaseType, 1);
  EXPECT_EQ(analysis->m_disp.graphColour, 0xFF0000u);
  EXPECT_EQ(analysis->m_disp.regLineColour, 0x0000FFu);
  EXPECT_EQ(analysis->m_disp.freqScaleType, 1);
  EXPECT_EQ(analysis->m_transGraph.gain.min, -60.0);
  EXPECT_EQ(analysis->m_transGraph.gain.decimals, 1);
  EXPECT_EQ(analysis->m_transGraph.phase.step, 45.0);
  EXPECT_EQ(analysis->m_gabor.octaves, 7);
  EXPECT_EQ(analysis->m_gabor.subdivisions, 42);
  EXPECT_EQ(analysis->m_gabor.yDirection, 0);
  EXPECT_EQ(detector->m_para.levelNumber, 4);
  EXPECT_EQ(detector->m_para.widthMaxMs, 50);
  EXPECT_EQ(detector->m_rr.upperGain, 3.0);
  EXPECT_EQ(detector->m_rr.lowerLimitMs, 0.0);
}

TEST_F(AnalysisSections, ValuesAreNormalisedOnRead) {
  // Each value below is out of range or inconsistent. The checks after ReadAll give the value each
  // one is read back as.
  Put("FilterSection", "HumHzType", 5);
  Put("TransFuncGraphSection", "XaxisScaleType", -3);
  Put("GaborWaveletSection", "GaborDispGraphType", 2);
  Put("GaborWaveletSection", "FreqAnalLevel", 9);
  Put("GaborWaveletSection", "LevelSubdivideNumber", 80);
  Put("GaborWaveletSection", "TimeLineNumberNo", 5);
  Put("GaborWaveletSection", "TimePitchPointNumber", 500);
  Put("GaborWaveletSection", "ArrayXDirectionType", -4);
  Put("FreqAnalysisParaSection", "RRILFHFDispFlag", 2);
  Put("FreqAnalysisParaSection", "FreqBand_HighHz", "-12.5");
  Put("FreqAnalysisParaSection", "RRI_HFHz", "0.4");
  Put("FreqAnalysisParaSection", "LFHFRatioIntervalPointNumber", "0");
  Put("FreqAnalysisParaSection", "GaborLFHFRatioCH", "22");
  // A maximum width (200) below the minimum (300) is read back as 400. In the second pass, a
  // maximum equal to the minimum (500) is read back as 600.
  Put("ECGRDetectJudgeParaSection", "InflectMinTime_msec", 300);
  Put("ECGRDetectJudgeParaSection", "InflectMaxTime_msec", 200);
  Put("ECGRDetectJudgeParaSection", "fLeveMinAmplSDGain", "0.5");
  // RR limits outside the accepted span are read back at its ends: 20 ms becomes 50, and 9000 ms
  // becomes 5000.
  Put("FindCheckECGRRParaSection", "fRRILessData", "20");
  Put("FindCheckECGRRParaSection", "fRRIGreaterData", "9000");
  Put("WaveEditParaSection", "ECGReplaceType", 3);
  ReadAll();
  EXPECT_EQ(analysis->m_filter.humBaseType, 2);
  EXPECT_EQ(analysis->m_disp.freqScaleType, 0);
  EXPECT_EQ(analysis->m_gabor.displayType, kWvDisplayNone);
  // Level 9 and 80 subdivisions are both rejected, so the first-run 7 and 42 remain.
  EXPECT_EQ(analysis->m_gabor.octaves, 7);
  EXPECT_EQ(analysis->m_gabor.subdivisions, 42);
  EXPECT_EQ(analysis->m_gabor.timeLineIndex, 3);
  EXPECT_EQ(analysis->m_gabor.timeLines, 500);
  EXPECT_EQ(analysis->m_gabor.timePitch, 110);
  EXPECT_EQ(analysis->m_gabor.xDirection, 1);
  EXPECT_EQ(analysis->m_band.lfhfDisplay, 0);
  EXPECT_EQ(analysis->m_band.highEndHz, 0.0);
  EXPECT_EQ(analysis->m_band.hfEndHz, 0.4);
  EXPECT_EQ(analysis->m_gabor.pointsPerTrend, 1);
  // Channel 22 is read back as 15, and zero points per trend as 1.
  EXPECT_EQ(analysis->m_gabor.ratioChannel, 15);
  EXPECT_EQ(detector->m_para.widthMinMs, 300);
  EXPECT_EQ(detector->m_para.widthMaxMs, 400);
  EXPECT_EQ(detector->m_para.sdGain, 1.0);
  EXPECT_EQ(detector->m_rr.lowerLimitMs, 50.0);
  EXPECT_EQ(detector->m_rr.upperLimitMs, 5000.0);
  EXPECT_EQ(detector->m_replaceType, 0);

  // Only the level and the width pair change here. The stored 80 subdivisions stay in place, and
  // with level 4 they are read back as 75.
  Put("GaborWaveletSection", "FreqAnalLevel", 4);
  Put("ECGRDetectJudgeParaSection", "InflectMinTime_msec", 500);
  Put("ECGRDetectJudgeParaSection", "InflectMaxTime_msec", 500);
  ReadAll();
  EXPECT_EQ(analysis->m_gabor.octaves, 4);
  EXPECT_EQ(analysis->m_gabor.subdivisions, 75);
  EXPECT_EQ(detector->m_para.widthMaxMs, 600);
}

// Sets non-default values in each section, writes them, then reads them into fresh engines to show
// that nothing is lost or renormalised on the way.
TEST_F(AnalysisSections, WrittenValuesReadBackUnchanged) {
  auto& a = *analysis;
  a.m_filter.humBaseType = 0;
  a.m_disp.graphColour = 0x123456;
  a.m_band.bandDisplay = 1;
  a.m_band.lowMidHz = 12.25;
  a.m_band.lfhfEdgeHz = 0.15;
  a.m_gabor.lfChannel = 5;
  a.m_gabor.pointsPerTrend = 33;
  a.m_disp.freqScaleType = 0;
  a.m_transGraph.gain = {-40.5, 10.0, 5.0, 1, 1, 0};
  a.m_gabor.octaves = 5;
  a.m_gabor.subdivisions = 60;
  a.m_gabor.timePitch = 7;
  a.SetAmpMaxEntry(3, "ＣＨ４最大", 1.5);
  detector->m_replaceType = 1;
  detector->m_para.rrMinMs = 333;
  detector->m_rr.upperLimitMs = 1200.0;
  WriteAll();
  // The stored text shows the formats: a double as fixed six-decimal text, and an integer channel
  // as plain decimal.
  EXPECT_EQ(std::string(profile.GetProfileString("FreqAnalysisParaSection", "FreqBand_LowHz", "").GetString()),
            "12.250000");
  EXPECT_EQ(std::string(profile.GetProfileString("FreqAnalysisParaSection", "GaborLFPowerSumCH", "").GetString()), "5");

  // New engines start from constructor defaults, so each value checked below must have come from
  // the profile.
  MakeEngines();
  ReadAll();
  const auto& b = *analysis;
  EXPECT_EQ(b.m_filter.humBaseType, 0);
  EXPECT_EQ(b.m_disp.graphColour, 0x123456u);
  EXPECT_EQ(b.m_band.bandDisplay, 1);
  EXPECT_EQ(b.m_band.lowMidHz, 12.25);
  EXPECT_EQ(b.m_band.lfhfEdgeHz, 0.15);
  EXPECT_EQ(b.m_gabor.lfChannel, 5);
  EXPECT_EQ(b.m_gabor.pointsPerTrend, 33);
  EXPECT_EQ(b.m_disp.freqScaleType, 0);
  EXPECT_EQ(b.m_transGraph.gain.min, -40.5);
  EXPECT_EQ(b.m_transGraph.gain.grid, 0);
  EXPECT_EQ(b.m_gabor.octaves, 5);
  EXPECT_EQ(b.m_gabor.subdivisions, 60);
  EXPECT_EQ(b.m_gabor.timePitch, 7);
  // The full-width name is expected to come back byte for byte through the profile string.
  EXPECT_STREQ(b.m_ampMax[3].name, "ＣＨ４最大");
  EXPECT_EQ(b.m_ampMax[3].value, 1.5);
  EXPECT_EQ(detector->m_replaceType, 1);
  EXPECT_EQ(detector->m_para.rrMinMs, 333);
  EXPECT_EQ(detector->m_rr.upperLimitMs, 1200.0);
}

}  // namespace
