// The settings store: first-run defaults, normalisation on read, round trips and the order of
// the registered analysis sections.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "platform/base/registry.h"
#include "recorder/core/settings_profile.h"
#include "recorder/core/settings_store.h"
#include "recorder/core/tests/core_fixture.h"

// Each test starts from an empty per-user tree for the profile key, so reads see first-run state.
// TearDown resets the global profile pointer, the registered analysis sections and the graph link,
// so no later test inherits them.
class Store : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    // Deleting the tree before the profile is set up means keys left by an earlier failing test
    // cannot reach this test's first-run reads.
    wv::Registry::Instance().DeleteTree(wv::Hive::CurrentUser, "Software\\VoDozedu");
    profile.SetRegistryKey("VoDozedu");
    profile.SetProfileName("SigmontPro");
    // Store reads and writes go through this profile object. TearDown passes nullptr so nothing
    // keeps pointing at a fixture member after it is destroyed.
    SetSettingsProfile(&profile);
  }
  void TearDown() override {
    SetSettingsProfile(nullptr);
    ClearAnalysisSettingsSections();
    SetGraphSettingsLink(WvGraphSettingsLink{});
    wv::Registry::Instance().DeleteTree(wv::Hive::CurrentUser, "Software\\VoDozedu");
    CoreFixture::TearDown();
  }
  void PutInt(const char* section, const std::string& key, int value) {
    profile.WriteProfileInt(section, key.c_str(), value);
  }
  void PutText(const char* section, const std::string& key, const char* value) {
    profile.WriteProfileString(section, key.c_str(), value);
  }
  std::string GetText(const char* section, const std::string& key) {
    return std::string(profile.GetProfileString(section, key.c_str(), "<none>").GetString());
  }
  CWinAppProfile profile;
};

// The values set beforehand (overlay mode, draw type 3, port 7, a channel name) differ from the
// defaults. The expectations then show that reading an empty registry overwrites current state
// instead of keeping it.
TEST_F(Store, FirstRunGivesTheKeyDefaults) {
  graphSettings.displayMode = wv::graph::kOverlay;
  graphSettings.eventDrawType = 3;
  serial.portIndex = 7;
  rc->SetChannelName(2, "old");
  ReadAllSettingsSections();
  const WvWaveHeader& h = Live();
  EXPECT_EQ(h.samplingPeriodMs, 10.0);
  EXPECT_EQ(h.recordLengthSec, 60.0);
  EXPECT_EQ(rc->Live().timeAxisIndex, 32);
  for (int c = 0; c < wv::kChannelCount; ++c) {
    EXPECT_EQ(h.inputFlags[c], 1);
    EXPECT_EQ(wv::ReadTextField(h.channels[c].name), "");
    EXPECT_EQ(h.channels[c].x2, 1.0);
    EXPECT_EQ(h.channels[c].y1, 0.0);
  }
  const WvWaveHeader& h5 = rc->GetSet(5).header;
  EXPECT_EQ(wv::ReadTextField(h5.channels[0].name), "");  // the key defaults win over Data1
  EXPECT_EQ(h5.channels[0].x2, 1.0);
  EXPECT_EQ(rc->GetSet(2).header.recordLengthSec, 60.0);  // the live set was copied to set 2
  EXPECT_EQ(rc->Live().vkmChannelCount, 1);
  EXPECT_EQ(rc->Live().vkmSamplingChoice, 3);
  // Port 7 set before the read comes back as 2, the first-run value.
  EXPECT_EQ(serial.portIndex, 2);
  EXPECT_EQ(graphScale.ranges[7].minimum, -5.0);
  EXPECT_EQ(graphScale.ranges[7].maximum, 5.0);
  EXPECT_EQ(graphScale.ranges[7].step, 2.5);
  EXPECT_EQ(graphSettings.displayMode, 0);
  EXPECT_EQ(graphSettings.channelPenColours[1], 0x0000FFu);
  EXPECT_EQ(graphScale.stockColours[6], 0x40C640u);
  EXPECT_EQ(graphSettings.eventLineColour, 0xFF0000u);
  EXPECT_EQ(graphSettings.eventDrawType, 2);
  EXPECT_EQ(singleAxis.maximum, 2.0);
  // With nothing stored, a default unit list is loaded. Compare ListViewAndUnitSections, where one
  // stored unit suppresses it.
  EXPECT_EQ(rc->GetUnitText(0), "mg/min");
  EXPECT_EQ(rc->GetUnitText(19), "V");
}

// Every value written here is out of range for its key. The expectations show what the read does
// with each one: clamp it, cut it, fall back to the key default, or swap it.
TEST_F(Store, ReadNormalisesOutOfRangeValues) {
  PutInt("CollectSection", "Sampling No", 31);
  PutInt("CollectSection", "Axis Time No", 82);
  PutText("CollectSection", "Collect Time(SEC)", "-5");
  PutInt("CollectSection", "CH05 Input Flag", 7);
  PutText("CollectSection", "CH03 NAME", "ABCDEFGHIJKL");
  PutText("CollectSection", "CH04 P2Volt", "nan");
  PutText("CollectSection", "CH04 P2Scale", "1e999");
  PutText("CollectSection", "CH04 P1Volt", "  2.5xyz");
  PutInt("GraphScaleSection1", "GraphAxisType", 2);
  PutInt("EventCOMParaSection1", "EventDrawType", 5);
  PutInt("SerialPortNoParaSection", "SerialPortNo", 12);
  PutInt("VKMCollectParaSection", "VKMSampNo", 4);
  PutInt("VKMCollectParaSection", "VKMCollectCHNumber", 9);
  PutText("SingleAxisGraphScaleSection", "SingleAxis Ymin Value", "5");
  PutText("SingleAxisGraphScaleSection", "SingleAxis Ymax Value", "1");
  ReadAllSettingsSections();
  // "Sampling No" is an index into the 31-row rate table. 31 clamps to 30, the 100KHz row, whose
  // period is 1000/100000 = 0.01 ms. Further down, -4 clamps to 0, the 1Hz row, 1000 ms.
  EXPECT_EQ(Live().samplingPeriodMs, 0.01);
  // Axis index 82 clamps to 81, the last time-axis entry.
  EXPECT_EQ(rc->Live().timeAxisIndex, 81);
  EXPECT_EQ(Live().recordLengthSec, 0.0);
  EXPECT_EQ(Live().inputFlags[4], 1);
  // Twelve characters come back as nine, so the name field keeps at most nine bytes.
  EXPECT_EQ(wv::ReadTextField(Live().channels[2].name), "ABCDEFGHI");
  EXPECT_EQ(Live().channels[3].x2, 1.0);  // non-finite texts take the key default
  EXPECT_EQ(Live().channels[3].y2, 1.0);
  // Leading blanks and trailing letters are tolerated: the numeric prefix 2.5 is taken.
  EXPECT_EQ(Live().channels[3].x1, 2.5);
  EXPECT_EQ(graphSettings.displayMode, 0);
  // Draw type 5 becomes 0, not the first-run 2. An out-of-range draw type falls to 0.
  EXPECT_EQ(graphSettings.eventDrawType, 0);
  // Port 12 clamps to 9, where an empty registry gives 2.
  EXPECT_EQ(serial.portIndex, 9);
  EXPECT_EQ(rc->Live().vkmSamplingChoice, 3);
  // VKMSampNo 4 becomes 3 and a channel count of 9 becomes 8.
  EXPECT_EQ(rc->Live().vkmChannelCount, 8);
  // Ymin 5 above Ymax 1 is not rejected: the two are swapped.
  EXPECT_EQ(singleAxis.minimum, 1.0);
  EXPECT_EQ(singleAxis.maximum, 5.0);
  // Only collect section 0 is read again, so only the sampling period changes.
  PutInt("CollectSection", "Sampling No", -4);
  ReadCollectSection(0);
  EXPECT_EQ(Live().samplingPeriodMs, 1000.0);
}

// Numbers are written with six decimals and must read back the same while LC_NUMERIC may use a
// decimal comma. If that locale is missing, setlocale fails and the test runs in the current
// locale.
TEST_F(Store, WriteReadRoundTripInAnyLocale) {
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // The name is copied before the next setlocale call because the returned pointer may be
  // overwritten by it.
  std::string saved = previous ? previous : "C";
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // a decimal comma locale, when installed
  // After this, "Sampling No" is stored as 20, and reading it back gives 0.2 ms, the 5KHz row's
  // period of 1000/5000.
  MakeRecord({0, 5}, 10, 20);
  rc->SetChannelName(5, "心電図");
  rc->SetChannelCalibration(5, 0.5, -2.25, 3.0, 1234.5);
  // Six decimals turn 0.0000004 into "0.000000", so it comes back as 0.0.
  Live().channels[6].y2 = 0.0000004;
  rc->Live().timeAxisIndex = 40;
  rc->SetEventComment(3, "休憩");
  graphScale.ranges[2].maximum = 12.125;
  serial.portIndex = 5;
  WriteAllSettingsSections();
  // Keys number channels from 1: CH06 is channel index 5.
  EXPECT_EQ(GetText("CollectSection", "CH06 P2Scale"), "1234.500000");
  EXPECT_EQ(GetText("CollectSection", "CH07 P2Scale"), "0.000000");
  EXPECT_EQ(profile.GetProfileInt("CollectSection", "Sampling No", -1), 20u);

  // A new condition object, port 0 and a zero range maximum make sure the expected values can only
  // come from the registry. The global pointer is reset to rc before fresh is destroyed.
  auto fresh = std::make_unique<CWvRecConditionFunc>();
  g_pRecCondition = fresh.get();
  serial.portIndex = 0;
  graphScale.ranges[2].maximum = 0.0;
  ReadAllSettingsSections();
  const WvWaveHeader& h = fresh->LiveHeader();
  EXPECT_EQ(h.samplingPeriodMs, 0.2);
  EXPECT_EQ(h.inputFlags[1], 0);
  EXPECT_EQ(wv::ReadTextField(h.channels[5].name), "心電図");
  EXPECT_EQ(h.channels[5].y1, -2.25);
  EXPECT_EQ(h.channels[5].y2, 1234.5);
  EXPECT_EQ(h.channels[6].y2, 0.0);
  EXPECT_EQ(fresh->Live().timeAxisIndex, 40);
  EXPECT_EQ(fresh->GetEventComment(3, 0), "休憩");
  EXPECT_EQ(graphScale.ranges[2].maximum, 12.125);
  EXPECT_EQ(serial.portIndex, 5);
  g_pRecCondition = rc.get();
  std::setlocale(LC_NUMERIC, saved.c_str());
}

// 0.3 ms matches no rate-table row, so index 0 is written. Set 0 writes the unsuffixed
// CollectSection, so CollectSection1 stays absent.
TEST_F(Store, UnmatchedPeriodIsWrittenAsClockZero) {
  Live().samplingPeriodMs = 0.3;
  WriteCollectSection(0);
  EXPECT_EQ(profile.GetProfileInt("CollectSection", "Sampling No", -1), 0u);
  EXPECT_EQ(GetText("CollectSection1", "Sampling No"), "<none>");
}

// Validation runs before writing and is stored back into the header: x2 of 0 becomes 1.0 and y2 of
// 5e12 is limited to 999999999.9. Reading P1Scale 3 back then gives a channel offset of 3.0.
TEST_F(Store, CalibrationSectionWritesValidatedPoints) {
  Live().channels[2].x2 = 0.0;
  Live().channels[2].y2 = 5e12;
  WriteCalibrationSection();
  EXPECT_EQ(GetText("CalibrationSection1", "CH03 P2Volt"), "1.000000");
  EXPECT_EQ(GetText("CalibrationSection1", "CH03 P2Scale"), "999999999.900000");
  EXPECT_EQ(Live().channels[2].x2, 1.0);
  PutText("CalibrationSection1", "CH03 P1Scale", "3");
  ReadCalibrationSection();
  EXPECT_DOUBLE_EQ(Live().channels[2].offset, 3.0);
}

// Position type 6 is out of range and falls to 1, with a free rectangle whose right edge is 413; 0
// is accepted as it is. The colour read returns 0 when nothing is stored and the written colour
// afterwards.
TEST_F(Store, ListViewAndUnitSections) {
  WvListViewPlacement placement;
  PutInt("ListViewParaSection", "ListViewDispPosiType", 6);
  ReadListViewPosition(placement);
  EXPECT_EQ(placement.displayPositionType, 1);
  EXPECT_EQ(placement.freeRect.right, 413);
  PutInt("ListViewParaSection", "ListViewDispPosiType", 0);
  ReadListViewPosition(placement);
  EXPECT_EQ(placement.displayPositionType, 0);
  COLORREF colour = 1;
  EXPECT_EQ(ReadListViewParaSection(colour), 0);
  WriteListViewParaSection(0x123456);
  EXPECT_EQ(ReadListViewParaSection(colour), 0x123456);

  // Storing only UnitNo03 makes the list non-empty, so no default list is loaded.
  PutText("SingleYaxisUnitSection", "UnitNo03", "kPa");
  PutInt("SingleYaxisUnitSection", "SingleAxisUnit", 40);
  ReadSingleYaxisUnitSection();
  // Unit index 40 clamps to 19, the last of 20 units.
  EXPECT_EQ(rc->Live().unitIndex, 19);
  EXPECT_EQ(rc->GetUnitText(2), "kPa");
  EXPECT_EQ(rc->GetUnitText(0), "");  // not all empty: no default list
}

// With this one key in CollectSection5, the unit stays the empty key default rather than the
// selected "mV". CH01 x2 is read from the key, while CH02 x2 keeps the key default 1.0.
TEST_F(Store, PerspirationSetGetsNamedDefaultsOnlyBeforeItsFirstWrite) {
  rc->InitDefaultUnits();
  rc->SelectUnitByName("mV");
  PutText("CollectSection5", "CH01 P2Volt", "2.0");  // some keys, but never written by the store
  ReadCollectSection(5);
  EXPECT_EQ(wv::ReadTextField(rc->GetSet(5).header.channels[0].unit), "");  // key default
  EXPECT_EQ(rc->GetSet(5).header.channels[0].x2, 2.0);
  EXPECT_EQ(rc->GetSet(5).header.channels[1].x2, 1.0);
}

namespace {
// The section callbacks are captureless lambdas, so they record their calls in a global.
std::vector<std::string> g_calls;
}

// Analysis sections run in registration order. They read after the single-axis section, which is
// why the freq read sees Ymax 9, and they write in the same order.
TEST_F(Store, AnalysisSectionsRunBetweenSingleAxisAndEventComments) {
  static const WvSettingsSectionIo sections[] = {
      {"FilterSection", [] { g_calls.push_back("read filter"); }, [] { g_calls.push_back("write filter"); }},
      {"FreqGraphSection",
       [] {
         // The event comments have not been read yet; the single axis has.
         g_calls.push_back(g_pSingleAxis->maximum == 9.0 ? "read freq after axis" : "read freq early");
       },
       [] { g_calls.push_back("write freq"); }},
  };
  // The count, 2, is the array's length.
  RegisterAnalysisSettingsSections(sections, 2);
  PutText("SingleAxisGraphScaleSection", "SingleAxis Ymax Value", "9");
  // Cleared after registration, so only the calls made by the read-all and write-all below are
  // counted.
  g_calls.clear();
  ReadAllSettingsSections();
  WriteAllSettingsSections();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"read filter", "read freq after axis", "write filter", "write freq"}));
}

namespace {
// Counts calls of the range-check hook across both halves of the next test.
int g_rangeChecks = 0;
}

// The hook turns every 0..0 range into -1..1. The counts show that reading and writing the
// wave-scale section each call it once, reading after the keys are loaded and writing before they
// are stored.
TEST_F(Store, WaveScaleSectionIsCheckedAfterReadingAndBeforeWriting) {
  WvGraphSettingsLink link;
  // The lambda captures nothing and reaches the ranges through g_pGraphScale.
  link.checkChannelRanges = [] {
    ++g_rangeChecks;
    for (WvYRangeRecord& r : g_pGraphScale->ranges) {
      if (r.minimum == 0.0 && r.maximum == 0.0) {
        r.minimum = -1.0;
        r.maximum = 1.0;
      }
    }
  };
  SetGraphSettingsLink(link);
  g_rangeChecks = 0;
  PutText("WaveScaleSection1", "CH02 YscaleMax", "7.5");
  PutText("WaveScaleSection1", "CH02 Ydiv", "3");
  ReadWaveScaleSection();
  EXPECT_EQ(g_rangeChecks, 1);
  EXPECT_EQ(graphScale.ranges[0].minimum, -1.0);  // the missing section came back validated
  EXPECT_EQ(graphScale.ranges[1].maximum, 7.5);
  EXPECT_EQ(graphScale.ranges[1].minorTicks, 3);
  EXPECT_EQ(graphScale.ranges[1].decimals, 1);
  // A zeroed range set just before the write is repaired by the hook, so CH05 is stored as -1.
  graphScale.ranges[4].minimum = 0.0;
  graphScale.ranges[4].maximum = 0.0;
  WriteWaveScaleSection();
  EXPECT_EQ(g_rangeChecks, 2);
  EXPECT_EQ(GetText("WaveScaleSection1", "CH05 YscaleMin"), "-1.000000");
  EXPECT_EQ(GetText("WaveScaleSection1", "CH02 Ydiv"), "3");
}
