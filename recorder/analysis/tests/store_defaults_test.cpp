// Every section of the settings store states each key's default once, in its table: a first
// run (nothing stored) writes exactly those defaults back, whatever the engines held before,
// and writes no key that a table does not list.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/base/registry.h"
#include "recorder/analysis/analysis_func.h"
#include "recorder/analysis/analysis_settings_store.h"
#include "recorder/analysis/rpoint_detect_func.h"
#include "recorder/analysis/tests/spectral_test_support.h"
#include "recorder/core/settings_profile.h"
#include "recorder/core/settings_store.h"
#include "recorder/core/settings_table.h"
#include "recorder/core/tests/core_fixture.h"
#include "recorder/core/tests/store_fixture_file.h"

namespace {

using wv::store::Stored;

// The default as the writer stores it: reals with six decimals, integers as numbers.
wv::RegValue StoredDefault(const wv::store::KeyDefault& key) {
  wv::RegValue value;
  std::string text = key.defaultText;
  if (key.stored == Stored::Int) {
    value.type = REG_DWORD;
    const auto n = static_cast<std::uint32_t>(std::stoll(text));
    for (int i = 0; i < 4; ++i) value.data.push_back(static_cast<BYTE>(n >> (8 * i)));
    return value;
  }
  if (key.stored == Stored::Real) text = wv::store::FormatReal(wv::store::ParseReal(text));
  if (key.stored == Stored::IntText) text = std::to_string(wv::store::ParseIntText(text));
  value.type = REG_SZ;
  value.data.assign(text.begin(), text.end());
  value.data.push_back(0);
  return value;
}

class StoreDefaults : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    store = std::make_unique<wv::testing::ScopedStoreProfile>();
    engine = std::make_unique<CWvAnalysisFunc>();
    engine->Initialize();
    detector = std::make_unique<CWvRPointDetectFunc>();
    g_pAnalysis = engine.get();
    g_pRPointDetect = detector.get();
    RegisterAnalysisSettingsStore();
  }
  void TearDown() override {
    ClearAnalysisSettingsSections();
    g_pAnalysis = nullptr;
    g_pRPointDetect = nullptr;
    store.reset();
    CoreFixture::TearDown();
  }
  static void Clear() { wv::testing::ScopedStoreProfile::Clear(); }

  static bool DialogSection(const std::string& section) {
    return section == "CalibrationSection1" || section == "WaveScaleSection1" || section == "ListViewParaSection";
  }

  // Every key of every table (of the dialog sections or of the others) was written as its
  // table default, and nothing else was written in those sections.
  void CheckWrittenDefaults(bool dialogSections) {
    wv::Registry& registry = wv::Registry::Instance();
    for (const wv::store::SectionKeys& section : wv::store::DescribeRecorderSections()) {
      if (DialogSection(section.section) != dialogSections) continue;
      const std::string path(store->Profile().SectionPath(section.section.c_str()).GetString());
      std::set<std::string> listed;
      for (const wv::store::KeyDefault& key : section.keys) {
        listed.insert(key.key);
        ++checkedKeys;
        if (key.key == "InitWriteFlag") continue;  // the marker of a written set: always 1
        // With nothing stored, the unit list is the default list, not the empty defaults.
        if (section.section == "SingleYaxisUnitSection" && key.key.rfind("UnitNo", 0) == 0) continue;
        const auto written = registry.GetValue(wv::Hive::CurrentUser, path, key.key);
        ASSERT_TRUE(written) << section.section << " " << key.key << " not written";
        const wv::RegValue expected = StoredDefault(key);
        EXPECT_EQ(written->type, expected.type) << section.section << " " << key.key;
        EXPECT_EQ(written->data, expected.data) << section.section << " " << key.key << " default " << key.defaultText;
      }
      for (const std::string& name : registry.ValueNames(wv::Hive::CurrentUser, path)) {
        EXPECT_TRUE(listed.count(name)) << section.section << " " << name << " is written but in no table";
      }
    }
  }

  int checkedKeys = 0;
  std::unique_ptr<wv::testing::ScopedStoreProfile> store;
  std::unique_ptr<CWvAnalysisFunc> engine;
  std::unique_ptr<CWvRPointDetectFunc> detector;
};

TEST_F(StoreDefaults, EverySectionsDefaultsComeFromItsTable) {
  // Engines far from every default, so that a default taken from anywhere else shows.
  graphSettings.eventDrawType = 4;
  graphScale.ranges[3].step = 9.0;
  singleAxis.gridFlag = 0;
  serial.portIndex = 8;
  engine->m_gabor.yDirection = 1;
  engine->m_transGraph.gain.min = -80.0;
  engine->m_band.highEndHz = 250.0;
  detector->m_para.rrMinMs = 999;

  // The start-up sections, read and written as the view does; then each dialog's section read
  // and written by itself (they share fields with the start-up sections).
  ReadAllSettingsSections();
  WriteAllSettingsSections();
  CheckWrittenDefaults(false);
  Clear();
  WvListViewPlacement placement{5, RECT{1, 2, 3, 4}};
  COLORREF lineColour = 0x123456;
  ReadCalibrationSection();
  WriteCalibrationSection();
  ReadWaveScaleSection();
  WriteWaveScaleSection();
  ReadListViewPosition(placement);
  ReadListViewParaSection(lineColour);
  WriteListViewPosition(placement);
  WriteListViewParaSection(lineColour);
  CheckWrittenDefaults(true);
  EXPECT_GT(checkedKeys, 600);
}

}  // namespace

namespace {

// The engine's own defaults (before the profile is read) are its settings structs' initialisers:
// Initialize and Reset restate none of them.
TEST(EngineDefaults, InitializeAndResetTakeTheStructInitialisers) {
  wv::analysis::testing::FakeRecording rec{1000, 2.0};
  CWvAnalysisFunc engine;
  engine.AttachHost(&rec);
  engine.m_gabor.yDirection = 0;
  engine.m_gabor.octaves = 4;
  engine.m_gabor.cycleConstant = 1.0;
  engine.m_gabor.lfChannel = -1;
  engine.m_band.highEndHz = 1.0;
  engine.m_band.mpfDisplay = 1;
  engine.m_transGraph.gain.min = -1.0;
  engine.Initialize();
  const CWvGaborWaveletPara gabor;
  const CWvFreqBandPara band;
  const CWvTransGraphPara trans;
  EXPECT_EQ(engine.m_gabor.yDirection, gabor.yDirection);
  EXPECT_EQ(engine.m_gabor.xDirection, gabor.xDirection);
  EXPECT_EQ(engine.m_gabor.octaves, gabor.octaves);
  EXPECT_EQ(engine.m_gabor.subdivisions, gabor.subdivisions);
  EXPECT_EQ(engine.m_gabor.cycleConstant, gabor.cycleConstant);
  EXPECT_EQ(engine.m_gabor.lfChannel, gabor.lfChannel);
  EXPECT_EQ(engine.m_gabor.timeSpanSec, 1.0);  // 500 lines of 2 ms
  EXPECT_EQ(engine.m_band.highEndHz, band.highEndHz);
  EXPECT_EQ(engine.m_band.lfhfEdgeHz, band.lfhfEdgeHz);
  EXPECT_EQ(engine.m_band.mpfDisplay, band.mpfDisplay);
  EXPECT_EQ(engine.m_transGraph.gain.min, trans.gain.min);
  EXPECT_EQ(engine.m_transGraph.coherence.max, trans.coherence.max);

  // Reset restores the run part of the Gabor settings and keeps the rest.
  engine.m_gabor.cycleConstant = 2.0;
  engine.m_gabor.baseLength = 10;
  engine.m_gabor.octaves = 5;
  engine.Reset();
  EXPECT_EQ(engine.m_gabor.cycleConstant, gabor.cycleConstant);
  EXPECT_EQ(engine.m_gabor.baseLength, gabor.baseLength);
  EXPECT_EQ(engine.m_gabor.octaves, 5);
}

}  // namespace
