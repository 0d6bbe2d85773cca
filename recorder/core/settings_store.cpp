// Readers and writers of the recording, display, device and list sections of the profile.
#include "recorder/core/settings_store.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "recorder/acquisition/serial_port_settings.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/settings_profile.h"
#include "recorder/display/graph_scale_block.h"
#include "recorder/display/graph_view_settings.h"

using namespace wv::store;

namespace {

std::vector<WvSettingsSectionIo>& AnalysisSections() {
  static std::vector<WvSettingsSectionIo> sections;
  return sections;
}

WvGraphSettingsLink g_graphLink;

std::string NumberedKey(const char* format, int number) {
  char key[64];
  std::snprintf(key, sizeof key, format, number);
  return key;
}

constexpr const char* kGraphScale = "GraphScaleSection1";
constexpr const char* kSingleAxis = "SingleAxisGraphScaleSection";
constexpr const char* kEventComment = "EventCOMParaSection1";
constexpr const char* kUnitSection = "SingleYaxisUnitSection";
constexpr const char* kCalibration = "CalibrationSection1";
constexpr const char* kWaveScale = "WaveScaleSection1";
constexpr const char* kListView = "ListViewParaSection";
constexpr const char* kVKM = "VKMCollectParaSection";
constexpr const char* kSerial = "SerialPortNoParaSection";

void ReadChannelTexts(const std::string& section, int set) {
  CWvRecConditionFunc& rc = *g_pRecCondition;
  for (int c = 0; c < wv::kChannelCount; ++c) rc.SetChannelName(c, ReadText(section, ChannelKey(c, "NAME"), ""), set);
  for (int c = 0; c < wv::kChannelCount; ++c) rc.SetChannelUnit(c, ReadText(section, ChannelKey(c, "UNIT"), ""), set);
  for (int c = 0; c < wv::kChannelCount; ++c) {
    WvChannelRecord& r = rc.GetSet(set).header.channels[c];
    r.x1 = ReadReal(section, ChannelKey(c, "P1Volt"), "0.0");
    r.y1 = ReadReal(section, ChannelKey(c, "P1Scale"), "0.0");
    r.x2 = ReadReal(section, ChannelKey(c, "P2Volt"), "1.0");
    r.y2 = ReadReal(section, ChannelKey(c, "P2Scale"), "1.0");
  }
}

void WriteChannelTexts(const std::string& section, const WvWaveHeader& h) {
  for (int c = 0; c < wv::kChannelCount; ++c)
    WriteText(section, ChannelKey(c, "NAME"), wv::ReadTextField(h.channels[c].name));
  for (int c = 0; c < wv::kChannelCount; ++c)
    WriteText(section, ChannelKey(c, "UNIT"), wv::ReadTextField(h.channels[c].unit));
  for (int c = 0; c < wv::kChannelCount; ++c) {
    const WvChannelRecord& r = h.channels[c];
    WriteReal(section, ChannelKey(c, "P1Volt"), r.x1);
    WriteReal(section, ChannelKey(c, "P1Scale"), r.y1);
    WriteReal(section, ChannelKey(c, "P2Volt"), r.x2);
    WriteReal(section, ChannelKey(c, "P2Scale"), r.y2);
  }
}

// Until the graph engine registers its setter: limits, swaps reversed ends, keeps the rest.
void StoreSingleAxisRange(double minimum, double maximum) {
  if (g_graphLink.setSingleAxisRange) {
    g_graphLink.setSingleAxisRange(minimum, maximum);
    return;
  }
  if (!g_pSingleAxis) return;
  minimum = std::clamp(minimum, -90000.0, 90000.0);
  maximum = std::clamp(maximum, -90000.0, 90000.0);
  if (minimum > maximum) std::swap(minimum, maximum);
  g_pSingleAxis->minimum = minimum;
  g_pSingleAxis->maximum = maximum;
}

void CheckChannelRanges() {
  if (g_graphLink.checkChannelRanges) g_graphLink.checkChannelRanges();
}

}  // namespace

void RegisterAnalysisSettingsSections(const WvSettingsSectionIo* sections, int count) {
  AnalysisSections().assign(sections, sections + std::max(0, count));
}

void ClearAnalysisSettingsSections() { AnalysisSections().clear(); }

void SetGraphSettingsLink(const WvGraphSettingsLink& link) { g_graphLink = link; }

std::string GetCollectSectionName(int set) {
  set = std::clamp(set, 0, wv::kConditionSetCount - 1);
  return set == 0 ? std::string("CollectSection") : NumberedKey("CollectSection%d", set);
}

WvRecConditionSet& GetConditionSetForSection(int set) { return g_pRecCondition->GetSet(set); }

// ---- Condition sets ---------------------------------------------------------------------------

void ReadCollectSection(int k) {
  if (!g_pRecCondition) return;
  k = std::clamp(k, 0, wv::kConditionSetCount - 1);
  CWvRecConditionFunc& rc = *g_pRecCondition;
  const std::string section = GetCollectSectionName(k);
  WvRecConditionSet& set = GetConditionSetForSection(k);
  WvWaveHeader& h = set.header;
  if (ReadInt(section, "InitWriteFlag", 0) == 0 && k == 5) rc.SetDefaultChannels(5, 1, rc.GetCurrentUnitText());
  int clock = std::clamp(ReadInt(section, "Sampling No", 8), 0, wv::kRateCount - 1);
  h.samplingPeriodMs = set.rateTable.periodMs[clock];
  h.recordLengthSec = std::max(0.0, ReadReal(section, "Collect Time(SEC)", "60.0"));
  set.timeAxisIndex = std::clamp(ReadInt(section, "Axis Time No", 32), 0, wv::kWholeRecordAxis);
  for (int c = 0; c < wv::kChannelCount; ++c) {
    h.inputFlags[c] = ReadInt(section, ChannelKey(c, "Input Flag"), 1) != 0 ? 1 : 0;
  }
  ReadChannelTexts(section, k);
  rc.BuildActiveChannelMap(k);
  rc.RecalcAllCalibrations(k);
  if (k == 0) rc.SaveToSet(2);
}

void WriteCollectSection(int k) {
  if (!g_pRecCondition) return;
  k = std::clamp(k, 0, wv::kConditionSetCount - 1);
  const std::string section = GetCollectSectionName(k);
  const WvRecConditionSet& set = GetConditionSetForSection(k);
  const WvWaveHeader& h = set.header;
  WriteInt(section, "InitWriteFlag", 1);
  int clock = 0;
  for (int i = 0; i < wv::kRateCount; ++i) {
    if (set.rateTable.periodMs[i] == h.samplingPeriodMs) {
      clock = i;
      break;
    }
  }
  WriteInt(section, "Sampling No", clock);
  WriteReal(section, "Collect Time(SEC)", h.recordLengthSec);
  WriteInt(section, "Axis Time No", set.timeAxisIndex);
  for (int c = 0; c < wv::kChannelCount; ++c) WriteInt(section, ChannelKey(c, "Input Flag"), h.inputFlags[c]);
  WriteChannelTexts(section, h);
}

void ReadVKMCollectParaSection() {
  if (!g_pRecCondition) return;
  WvRecConditionSet& live = g_pRecCondition->Live();
  live.vkmChannelCount = std::clamp(ReadInt(kVKM, "VKMCollectCHNumber", 1), 0, 8);
  int choice = ReadInt(kVKM, "VKMSampNo", 3);
  live.vkmSamplingChoice = choice < 0 ? 0 : (choice >= 4 ? 3 : choice);
  ReadCollectSection(5);
}

void WriteVKMCollectParaSection() {
  if (!g_pRecCondition) return;
  const WvRecConditionSet& live = g_pRecCondition->Live();
  WriteInt(kVKM, "VKMCollectCHNumber", live.vkmChannelCount);
  WriteInt(kVKM, "VKMSampNo", live.vkmSamplingChoice);
  WriteCollectSection(5);
}

// ---- Device ---------------------------------------------------------------------------------

void ReadSerialPortNoParaSection() {
  if (!g_pSerialSettings) return;
  int port = ReadInt(kSerial, "SerialPortNo", 2);
  g_pSerialSettings->portIndex = port < 0 ? 0 : (port >= 10 ? 9 : port);
}

void WriteSerialPortNoParaSection() {
  if (g_pSerialSettings) WriteInt(kSerial, "SerialPortNo", g_pSerialSettings->portIndex);
}

// ---- Graph scales -----------------------------------------------------------------------------

void ReadGraphScaleSection() {
  if (!g_pGraphScale || !g_pGraphSettings) return;
  WvGraphScaleBlock& block = *g_pGraphScale;
  WvGraphViewSettings& view = *g_pGraphSettings;
  for (int c = 0; c < 16; ++c) {
    COLORREF colour = static_cast<COLORREF>(
        ReadInt(kGraphScale, ChannelKey(c, "DRAW COLOR"), static_cast<int>(DefaultChannelColour(c))));
    view.channelPenColours[c] = colour;
    if (g_graphLink.recreateSlotPen) g_graphLink.recreateSlotPen(c, colour);
  }
  for (int i = 0; i < 8; ++i) {
    block.stockColours[i] = static_cast<std::uint32_t>(
        ReadInt(kGraphScale, ChannelKey(i, "STOCK COLOR"), static_cast<int>(DefaultStockColour(i))));
  }
  for (int c = 0; c < 16; ++c) {
    WvYRangeRecord& r = block.ranges[c];
    r.minimum = ReadReal(kGraphScale, ChannelKey(c, "Ymin Value"), "-5.0");
    r.maximum = ReadReal(kGraphScale, ChannelKey(c, "Ymax Value"), "5.0");
    r.step = ReadReal(kGraphScale, ChannelKey(c, "Ystep Value"), "2.5");
    r.minorTicks = 1;
    r.decimals = 1;
  }
  view.timeGridFlag = ReadInt(kGraphScale, "XGrigFlag", 0);
  for (int c = 0; c < 16; ++c) block.gridFlags[c] = ReadInt(kGraphScale, ChannelKey(c, "YGridFlag"), 0) == 1 ? 1 : 0;
  block.frameStyle = ReadInt(kGraphScale, "AxisBoxDrawFalg", 1) == 1 ? 1 : 0;
  block.paneClipping = ReadInt(kGraphScale, "YRangeCheckFlag", 0) == 1 ? 1 : 0;
  view.displayMode = ReadInt(kGraphScale, "GraphAxisType", 0) == 1 ? 1 : 0;
}

void WriteGraphScaleSection() {
  if (!g_pGraphScale || !g_pGraphSettings) return;
  const WvGraphScaleBlock& block = *g_pGraphScale;
  const WvGraphViewSettings& view = *g_pGraphSettings;
  for (int c = 0; c < 16; ++c) {
    WriteInt(kGraphScale, ChannelKey(c, "DRAW COLOR"), static_cast<int>(view.channelPenColours[c]));
  }
  for (int i = 0; i < 8; ++i)
    WriteInt(kGraphScale, ChannelKey(i, "STOCK COLOR"), static_cast<int>(block.stockColours[i]));
  for (int c = 0; c < 16; ++c) {
    WriteReal(kGraphScale, ChannelKey(c, "Ymin Value"), block.ranges[c].minimum);
    WriteReal(kGraphScale, ChannelKey(c, "Ymax Value"), block.ranges[c].maximum);
    WriteReal(kGraphScale, ChannelKey(c, "Ystep Value"), block.ranges[c].step);
  }
  WriteInt(kGraphScale, "XGrigFlag", view.timeGridFlag);
  for (int c = 0; c < 16; ++c) WriteInt(kGraphScale, ChannelKey(c, "YGridFlag"), block.gridFlags[c]);
  WriteInt(kGraphScale, "AxisBoxDrawFalg", block.frameStyle);
  WriteInt(kGraphScale, "YRangeCheckFlag", block.paneClipping);
  WriteInt(kGraphScale, "GraphAxisType", view.displayMode);
}

void ReadSingleAxisGraphScaleSection() {
  if (!g_pSingleAxis) return;
  double minimum = ReadReal(kSingleAxis, "SingleAxis Ymin Value", "0.0");
  double maximum = ReadReal(kSingleAxis, "SingleAxis Ymax Value", "2.0");
  int grid = ReadInt(kSingleAxis, "SingleAxis YGridFlag", 1);
  if (g_graphLink.resetSingleAxis) g_graphLink.resetSingleAxis();
  StoreSingleAxisRange(minimum, maximum);
  g_pSingleAxis->gridFlag = grid;
}

void WriteSingleAxisGraphScaleSection() {
  if (!g_pSingleAxis) return;
  WriteReal(kSingleAxis, "SingleAxis Ymin Value", g_pSingleAxis->minimum);
  WriteReal(kSingleAxis, "SingleAxis Ymax Value", g_pSingleAxis->maximum);
  WriteInt(kSingleAxis, "SingleAxis YGridFlag", g_pSingleAxis->gridFlag);
}

// ---- Event comments and units ------------------------------------------------------------------

void ReadEventCOMParaSection() {
  if (g_pGraphSettings) {
    g_pGraphSettings->eventLineColour = static_cast<COLORREF>(ReadInt(kEventComment, "EVENT-LINE-COLOR", 0xFF0000));
    int type = ReadInt(kEventComment, "EventDrawType", 2);
    g_pGraphSettings->eventDrawType = (type >= 0 && type <= 4) ? type : 0;
  }
  if (!g_pRecCondition) return;
  for (int i = 0; i < wv::kEventCommentCount; ++i) {
    g_pRecCondition->SetEventComment(i, ReadText(kEventComment, NumberedKey("EventCOMNo%02d", i + 1), ""));
  }
}

void WriteEventCOMParaSection() {
  if (g_pGraphSettings) {
    WriteInt(kEventComment, "EVENT-LINE-COLOR", static_cast<int>(g_pGraphSettings->eventLineColour));
    WriteInt(kEventComment, "EventDrawType", g_pGraphSettings->eventDrawType);
  }
  if (!g_pRecCondition) return;
  for (int i = 0; i < wv::kEventCommentCount; ++i) {
    WriteText(kEventComment, NumberedKey("EventCOMNo%02d", i + 1), g_pRecCondition->GetEventComment(i, 0));
  }
}

void ReadSingleYaxisUnitSection() {
  if (!g_pRecCondition) return;
  WvRecConditionSet& live = g_pRecCondition->Live();
  live.unitIndex = std::clamp(ReadInt(kUnitSection, "SingleAxisUnit", 0), 0, wv::kUnitCount - 1);
  bool allEmpty = true;
  for (int i = 0; i < wv::kUnitCount; ++i) {
    live.units[i] = ReadText(kUnitSection, NumberedKey("UnitNo%02d", i + 1), "");
    allEmpty = allEmpty && live.units[i].empty();
  }
  if (allEmpty) g_pRecCondition->InitDefaultUnits();
}

void WriteSingleYaxisUnitSection() {
  if (!g_pRecCondition) return;
  const WvRecConditionSet& live = g_pRecCondition->Live();
  WriteInt(kUnitSection, "SingleAxisUnit", live.unitIndex);
  for (int i = 0; i < wv::kUnitCount; ++i) WriteText(kUnitSection, NumberedKey("UnitNo%02d", i + 1), live.units[i]);
}

// ---- Dialog-owned sections -------------------------------------------------------------------

void ReadCalibrationSection() {
  if (!g_pRecCondition) return;
  ReadChannelTexts(kCalibration, 0);
  g_pRecCondition->RecalcAllCalibrations(0);
}

void WriteCalibrationSection() {
  if (!g_pRecCondition) return;
  g_pRecCondition->CheckCalibrationPoints();
  WriteChannelTexts(kCalibration, g_pRecCondition->LiveHeader());
}

void ReadWaveScaleSection() {
  if (!g_pGraphScale) return;
  for (int c = 0; c < 16; ++c) {
    WvYRangeRecord& r = g_pGraphScale->ranges[c];
    r.minimum = ReadReal(kWaveScale, ChannelKey(c, "YscaleMin"), "0.0");
    r.maximum = ReadReal(kWaveScale, ChannelKey(c, "YscaleMax"), "0.0");
    r.step = ReadReal(kWaveScale, ChannelKey(c, "YscaleSetp"), "0.0");
    r.minorTicks = ReadIntText(kWaveScale, ChannelKey(c, "Ydiv"), "1");
    r.decimals = ReadIntText(kWaveScale, ChannelKey(c, "Ydec"), "1");
  }
  CheckChannelRanges();
}

void WriteWaveScaleSection() {
  if (!g_pGraphScale) return;
  CheckChannelRanges();
  for (int c = 0; c < 16; ++c) {
    const WvYRangeRecord& r = g_pGraphScale->ranges[c];
    WriteReal(kWaveScale, ChannelKey(c, "YscaleMin"), r.minimum);
    WriteReal(kWaveScale, ChannelKey(c, "YscaleMax"), r.maximum);
    WriteReal(kWaveScale, ChannelKey(c, "YscaleSetp"), r.step);
    WriteIntText(kWaveScale, ChannelKey(c, "Ydiv"), r.minorTicks);
    WriteIntText(kWaveScale, ChannelKey(c, "Ydec"), r.decimals);
  }
}

void ReadListViewPosition(WvListViewPlacement& placement) {
  int type = ReadInt(kListView, "ListViewDispPosiType", 1);
  placement.displayPositionType = (type >= 0 && type <= 5) ? type : 1;
  placement.freeRect.left = ReadInt(kListView, "ListViewFreePosi:left=", 16);
  placement.freeRect.right = ReadInt(kListView, "ListViewFreePosi:right=", 413);
  placement.freeRect.top = ReadInt(kListView, "ListViewFreePosi:top=", 16);
  placement.freeRect.bottom = ReadInt(kListView, "ListViewFreePosi:bottom=", 232);
}

void WriteListViewPosition(const WvListViewPlacement& placement) {
  WriteInt(kListView, "ListViewDispPosiType", placement.displayPositionType);
  WriteInt(kListView, "ListViewFreePosi:left=", placement.freeRect.left);
  WriteInt(kListView, "ListViewFreePosi:right=", placement.freeRect.right);
  WriteInt(kListView, "ListViewFreePosi:top=", placement.freeRect.top);
  WriteInt(kListView, "ListViewFreePosi:bottom=", placement.freeRect.bottom);
}

int ReadListViewParaSection(COLORREF& lineColour) {
  lineColour = static_cast<COLORREF>(ReadInt(kListView, "IndexSectionLineColor", 0));
  return static_cast<int>(lineColour);
}

void WriteListViewParaSection(COLORREF lineColour) {
  WriteInt(kListView, "IndexSectionLineColor", static_cast<int>(lineColour));
}

// ---- Start-up and shut-down ------------------------------------------------------------------

void ReadAllSettingsSections() {
  ReadCollectSection(0);
  ReadVKMCollectParaSection();
  ReadSerialPortNoParaSection();
  ReadGraphScaleSection();
  ReadSingleAxisGraphScaleSection();
  for (const WvSettingsSectionIo& io : AnalysisSections()) {
    if (io.read) io.read();
  }
  ReadEventCOMParaSection();
  ReadSingleYaxisUnitSection();
}

void WriteAllSettingsSections() {
  WriteCollectSection(0);
  WriteVKMCollectParaSection();
  WriteSerialPortNoParaSection();
  WriteGraphScaleSection();
  WriteSingleAxisGraphScaleSection();
  for (const WvSettingsSectionIo& io : AnalysisSections()) {
    if (io.write) io.write();
  }
  WriteEventCOMParaSection();
  WriteSingleYaxisUnitSection();
}
