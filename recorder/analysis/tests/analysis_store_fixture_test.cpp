// The store files of the nine analysis sections, byte for byte: the first-run defaults and a
// profile in which every stored value differs from its default; a written store reads back
// and is written again unchanged.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/registry.h"
#include "recorder/analysis/analysis_settings_store.h"
#include "recorder/analysis/rpoint_detect_func.h"
#include "recorder/analysis/tests/spectral_test_support.h"
#include "recorder/core/published.h"
#include "recorder/core/settings_profile.h"
#include "recorder/core/tests/store_fixture_file.h"

namespace {

// The nine sections the analysis settings are read from and written to. The dumps cover only
// these, so other profile sections never enter a comparison.
const std::vector<std::string> kAnalysisSections = {
    "FilterSection",         "FreqGraphSection",           "FreqAnalysisParaSection",
    "TransFuncGraphSection", "GaborWaveletSection",        "MaxValue100PerNorSection1",
    "WaveEditParaSection",   "ECGRDetectJudgeParaSection", "FindCheckECGRRParaSection"};

// WV_ANALYSIS_TESTDATA is a build definition holding the fixture directory.
std::string Fixture(const char* name) { return std::string(WV_ANALYSIS_TESTDATA) + "/" + name; }

class AnalysisStoreFiles : public ::testing::Test {
 protected:
  void SetUp() override { MakeEngines(); }
  // The read and write functions reach the engines through these globals. Nulling them before the
  // unique_ptrs destroy the engines keeps them from pointing at freed objects.
  void TearDown() override {
    g_pAnalysis = nullptr;
    g_pRPointDetect = nullptr;
  }
  static void Clear() { wv::testing::ScopedStoreProfile::Clear(); }
  // Builds fresh engines and repoints the globals. The round-trip test calls it again so the read
  // starts from new objects.
  void MakeEngines() {
    analysis = wv::analysis::testing::MakeEngine(rec);
    detector = std::make_unique<CWvRPointDetectFunc>();
    g_pAnalysis = analysis.get();
    g_pRPointDetect = detector.get();
  }
  static void ReadAll() { ReadAnalysisSettingsSections(); }
  std::string WriteAll() {
    // The profile is cleared first, so the dump holds only what this write produced.
    Clear();
    WriteAnalysisSettingsSections();
    return wv::testing::DumpProfileSections(store.Profile(), kAnalysisSections);
  }
  // Gives every stored value something other than its default, so any value that is lost or
  // swapped changes analysis_store_changed.reg.
  void ChangeEveryValue() {
    auto& a = *analysis;
    a.m_filter.humBaseType = 0;
    a.m_disp.graphColour = 0x123456;
    a.m_disp.regLineColour = 0x654321;
    a.m_band.lfhfDisplay = 1;
    a.m_band.bandDisplay = 1;
    a.m_band.mpfDisplay = 1;
    a.m_band.lowStartHz = 1.5;
    a.m_band.lowMidHz = 12.25;
    a.m_band.midHighHz = 80.125;
    a.m_band.highEndHz = 333.0;
    a.m_band.lfStartHz = 0.04;
    a.m_band.lfhfEdgeHz = 0.15;
    a.m_band.hfEndHz = 0.4;
    a.m_gabor.pointsPerTrend = 33;
    a.m_gabor.lfChannel = 5;
    a.m_gabor.hfChannel = 15;
    a.m_gabor.ratioChannel = 0;
    a.m_disp.freqScaleType = 0;
    a.m_transGraph.gain = {-40.5, 10.0, 5.0, 1, 1, 0};
    a.m_transGraph.phase = {-90.0, 90.0, 30.0, 1, 1, 0};
    a.m_transGraph.coherence.grid = 0;
    a.m_gabor.displayType = kWvDisplayNone;
    a.m_gabor.xDirection = 1;
    a.m_gabor.yDirection = 0;
    a.m_gabor.timePitch = 7;
    a.m_gabor.octaves = 5;
    a.m_gabor.subdivisions = 60;
    // Twenty entries with distinct full-width names and values -3.0, -1.5, … 25.5.
    for (int i = 0; i < 20; ++i) a.SetAmpMaxEntry(i, ("ＣＨ最大" + std::to_string(i)).c_str(), 1.5 * i - 3.0);
    detector->m_replaceType = 1;
    detector->m_para.levelNumber = 16;
    detector->m_para.sdGain = 3.5;
    detector->m_para.widthMinMs = 5;
    detector->m_para.widthMaxMs = 120;
    detector->m_para.rrMinMs = 333;
    detector->m_rr.lowerGain = 2.5;
    detector->m_rr.upperGain = 4.25;
    detector->m_rr.lowerLimitMs = 300.0;
    detector->m_rr.upperLimitMs = 1200.0;
  }

  // Declared before the engines, so the store is built before them and destroyed after them.
  wv::testing::ScopedStoreProfile store;
  wv::analysis::testing::FakeRecording rec{1000, 1.0};
  std::unique_ptr<CWvAnalysisFunc> analysis;
  std::unique_ptr<CWvRPointDetectFunc> detector;
};

TEST_F(AnalysisStoreFiles, FirstRunWritesTheDefaults) {
  ReadAll();
  // An empty comparison result means the dump matches the fixture byte for byte.
  EXPECT_EQ(wv::testing::CompareWithStoreFixture(Fixture("analysis_store_defaults.reg"), WriteAll()), "");
}

TEST_F(AnalysisStoreFiles, EveryChangedValueIsWrittenAndReadsBackTheSame) {
  ChangeEveryValue();
  const std::string written = WriteAll();
  EXPECT_EQ(wv::testing::CompareWithStoreFixture(Fixture("analysis_store_changed.reg"), written), "");
  // The first dump is kept, so the second write after reading into fresh engines must reproduce it
  // exactly.
  const std::string saved = written;
  MakeEngines();
  ReadAll();
  EXPECT_EQ(WriteAll(), saved);
}

// Reading overwrites every value that ChangeEveryValue set, so the write that follows matches the
// defaults fixture.
TEST_F(AnalysisStoreFiles, DefaultsComeFromTheSectionsNotFromTheEngines) {
  ChangeEveryValue();
  ReadAll();
  EXPECT_EQ(wv::testing::CompareWithStoreFixture(Fixture("analysis_store_defaults.reg"), WriteAll()), "");
}

}  // namespace
