// The store files the writers produce, byte for byte: the first-run defaults and a profile in
// which every stored value differs from its default. Reading a written store and writing it
// again gives the same file.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/registry.h"
#include "recorder/core/rate_tables.h"
#include "recorder/core/settings_profile.h"
#include "recorder/core/settings_store.h"
#include "recorder/core/tests/core_fixture.h"
#include "recorder/core/tests/store_fixture_file.h"

namespace {

// The sections each dump contains, in this order, so both fixture files list them the same way.
const std::vector<std::string> kCoreSections = {
    "CollectSection",          "CollectSection5",        "VKMCollectParaSection",
    "SerialPortNoParaSection", "GraphScaleSection1",     "SingleAxisGraphScaleSection",
    "EventCOMParaSection1",    "SingleYaxisUnitSection", "CalibrationSection1",
    "WaveScaleSection1",       "ListViewParaSection"};

// Fixture files are looked up in the test-data directory given by WV_CORE_TESTDATA.
std::string Fixture(const char* name) { return std::string(WV_CORE_TESTDATA) + "/" + name; }

// Every test starts from an empty installed profile; it is released before the core fixture's
// teardown so the profile is detached and cleared while the fixture still exists.
class StoreFiles : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    store = std::make_unique<wv::testing::ScopedStoreProfile>();
  }
  void TearDown() override {
    store.reset();
    CoreFixture::TearDown();
  }
  static void Clear() { wv::testing::ScopedStoreProfile::Clear(); }

  // The calibration page's section is read only when asked: it replaces the live calibration.
  void ReadEverything(bool withCalibrationPage) {
    ReadAllSettingsSections();
    if (withCalibrationPage) ReadCalibrationSection();
    ReadWaveScaleSection();
    // The list-view position and line colour are read into the test's own members, so the later
    // write uses what the store held.
    ReadListViewPosition(placement);
    ReadListViewParaSection(lineColour);
  }
  // Writes every section into an empty profile and returns the dump.
  std::string WriteEverything() {
    // Clearing first keeps anything stored before, by the test or by earlier reads, out of the
    // dump.
    Clear();
    WriteAllSettingsSections();
    WriteCalibrationSection();
    WriteWaveScaleSection();
    WriteListViewPosition(placement);
    WriteListViewParaSection(lineColour);
    return wv::testing::DumpProfileSections(store->Profile(), kCoreSections);
  }

  // Moves each stored value off its default, with non-ASCII names and units that must go through
  // the dump's \xNN escapes, and fractional calibration values that test how numbers are written.
  void ChangeEveryValue() {
    WvWaveHeader& h = Live();
    h.samplingPeriodMs = wv::RatePeriodMs(20);
    h.recordLengthSec = 12.5;
    rc->Live().timeAxisIndex = 40;
    WvWaveHeader& h5 = rc->GetSet(5).header;
    h5.samplingPeriodMs = 0.3;  // matches no table period: written as clock 0
    h5.recordLengthSec = 7200.25;
    rc->GetSet(5).timeAxisIndex = 81;
    for (int c = 0; c < wv::kChannelCount; ++c) {
      h.inputFlags[c] = c % 3 == 0 ? 0 : 1;
      h5.inputFlags[c] = c % 2;
      rc->SetChannelName(c, "心電" + std::to_string(c), 0);
      rc->SetChannelUnit(c, c % 2 ? "mV" : "μS", 0);
      rc->SetChannelName(c, "発汗" + std::to_string(c), 5);
      rc->SetChannelUnit(c, "mg/min", 5);
      h.channels[c].x1 = -0.25 * c;
      h.channels[c].y1 = 100.0 + c;
      h.channels[c].x2 = c == 9 ? 0.0 : 2.5 + c;  // a point-2 voltage of 0 is validated on the calibration write
      h.channels[c].y2 = -1234.0625 * (c + 1);
      h5.channels[c].x1 = 0.5;
      h5.channels[c].y1 = 1.0 / 3.0;
      h5.channels[c].x2 = 4.0;
      h5.channels[c].y2 = 0.0000004;  // below six decimals
      graphSettings.channelPenColours[c] = 0x010203u * static_cast<std::uint32_t>(c + 1);
      graphScale.ranges[c].minimum = -1.0 - c;
      graphScale.ranges[c].maximum = 3.0 + c;
      graphScale.ranges[c].step = 0.75;
      graphScale.ranges[c].minorTicks = 2;
      graphScale.ranges[c].decimals = 3;
      graphScale.gridFlags[c] = c % 2;
    }
    rc->Live().vkmChannelCount = 6;
    rc->Live().vkmSamplingChoice = 1;
    serial.portIndex = 5;
    for (int i = 0; i < 8; ++i) graphScale.stockColours[i] = 0x101010u * static_cast<std::uint32_t>(i + 1);
    graphSettings.timeGridFlag = 1;
    graphScale.frameStyle = 0;
    graphScale.paneClipping = 1;
    graphSettings.displayMode = wv::graph::kOverlay;
    singleAxis.minimum = -1.5;
    singleAxis.maximum = 3.25;
    singleAxis.gridFlag = 0;
    graphSettings.eventLineColour = 0x00FF00;
    graphSettings.eventDrawType = 4;
    for (int i = 0; i < 20; ++i) rc->SetEventComment(i, "休憩" + std::to_string(i));
    for (int i = 0; i < 20; ++i) rc->Live().units[i] = "u" + std::to_string(i);
    rc->Live().unitIndex = 7;
    placement.displayPositionType = 3;
    placement.freeRect = RECT{10, 20, 300, 400};
    lineColour = 0x00ABCDEF;
  }

  std::unique_ptr<wv::testing::ScopedStoreProfile> store;
  WvListViewPlacement placement;
  COLORREF lineColour = 0;
};

TEST_F(StoreFiles, FirstRunWritesTheDefaults) {
  ReadEverything(true);
  const std::string written = WriteEverything();
  EXPECT_EQ(wv::testing::CompareWithStoreFixture(Fixture("store_defaults.reg"), written), "");
}

TEST_F(StoreFiles, EveryChangedValueIsWrittenAndReadsBackTheSame) {
  ChangeEveryValue();
  const std::string written = WriteEverything();
  EXPECT_EQ(wv::testing::CompareWithStoreFixture(Fixture("store_changed.reg"), written), "");

  // A fresh set of engines reads the written store and writes it again unchanged.
  const std::string saved = written;
  // Resetting every condition set and the view settings leaves the changed values nowhere but in
  // the store, so the second write proves they were read back.
  for (int k = 0; k < wv::kConditionSetCount; ++k) rc->GetSet(k).Reset();
  graphScale = WvGraphScaleBlock{};
  SetGraphScaleDefaults(graphScale);
  graphSettings = WvGraphViewSettings{};
  singleAxis = WvSingleAxisRange{};
  serial = WvSerialPortSettings{};
  placement = WvListViewPlacement{};
  lineColour = 0;
  // The calibration page is skipped here because it replaces the live calibration.
  ReadEverything(false);
  EXPECT_EQ(WriteEverything(), saved);
}

// Reading an empty store after every value was changed must bring the defaults back, so the reads
// overwrite the live values instead of keeping them as fallbacks.
TEST_F(StoreFiles, DefaultsComeFromTheSectionsNotFromTheEngines) {
  ChangeEveryValue();
  ReadEverything(true);
  EXPECT_EQ(wv::testing::CompareWithStoreFixture(Fixture("store_defaults.reg"), WriteEverything()), "");
}

}  // namespace
