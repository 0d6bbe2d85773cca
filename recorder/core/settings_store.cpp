// Readers and writers of the recording, display, device and list sections of the profile: one
// table per section (settings_table.h) that both directions walk.
#include "recorder/core/settings_store.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "recorder/core/graph_scale_block.h"
#include "recorder/core/graph_view_settings.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/serial_port_settings.h"
#include "recorder/core/settings_profile.h"
#include "recorder/core/settings_table.h"

using namespace wv::store;

namespace {

// Built on first use, so code that registers sections from elsewhere during start-up never finds
// the vector unconstructed.
std::vector<WvSettingsSectionIo>& AnalysisSections() {
  static std::vector<WvSettingsSectionIo> sections;
  return sections;
}

// Callbacks that the graph engine installs through SetGraphSettingsLink; each one is checked
// before use, and an unset callback simply leaves its step out.
WvGraphSettingsLink g_graphLink;

// Profile section names; the event comment name and the list view name each serve two tables.
constexpr const char* kGraphScale = "GraphScaleSection1";
constexpr const char* kSingleAxis = "SingleAxisGraphScaleSection";
constexpr const char* kEventComment = "EventCOMParaSection1";
constexpr const char* kUnitSection = "SingleYaxisUnitSection";
constexpr const char* kCalibration = "CalibrationSection1";
constexpr const char* kWaveScale = "WaveScaleSection1";
constexpr const char* kListView = "ListViewParaSection";
constexpr const char* kVKM = "VKMCollectParaSection";
constexpr const char* kSerial = "SerialPortNoParaSection";

// ---- Condition sets ---------------------------------------------------------------------------

// One condition set of the conditions object.
struct SetTarget {
  // The conditions object and the index of the set that a table row reads or writes.
  CWvRecConditionFunc* rc;
  int set;
  // Set, Header and Channel look the set up on every call rather than holding a reference to it.
  WvRecConditionSet& Set() const { return rc->GetSet(set); }
  WvWaveHeader& Header() const { return rc->GetSet(set).header; }
  WvChannelRecord& Channel(int c) const { return Header().channels[c]; }
};

// Names, units and calibration points: the key set shared by the condition-set sections and
// the calibration page's section.
Table<SetTarget> ChannelTextRuns() {
  // Three runs repeated once per channel: names, units, and the four calibration points. The
  // defaults give P1 = (0 V, 0) and P2 = (1 V, 1), an identity calibration. Names and units go
  // through the conditions object's setters for the target set, while points are stored directly
  // in the channel record.
  return {
      {wv::kChannelCount,
       {{.name = "CH%02d NAME",
         .stored = Stored::Text,
         .read = [](SetTarget& t, int c, const Value& v) { t.rc->SetChannelName(c, v.s, t.set); },
         .write = [](const SetTarget& t, int c, Value& v) { v.s = wv::ReadTextField(t.Channel(c).name); }}}},
      {wv::kChannelCount,
       {{.name = "CH%02d UNIT",
         .stored = Stored::Text,
         .read = [](SetTarget& t, int c, const Value& v) { t.rc->SetChannelUnit(c, v.s, t.set); },
         .write = [](const SetTarget& t, int c, Value& v) { v.s = wv::ReadTextField(t.Channel(c).unit); }}}},
      {wv::kChannelCount,
       {{.name = "CH%02d P1Volt",
         .stored = Stored::Real,
         .textDefault = "0.0",
         .read = [](SetTarget& t, int c, const Value& v) { t.Channel(c).x1 = v.r; },
         .write = [](const SetTarget& t, int c, Value& v) { v.r = t.Channel(c).x1; }},
        {.name = "CH%02d P1Scale",
         .stored = Stored::Real,
         .textDefault = "0.0",
         .read = [](SetTarget& t, int c, const Value& v) { t.Channel(c).y1 = v.r; },
         .write = [](const SetTarget& t, int c, Value& v) { v.r = t.Channel(c).y1; }},
        {.name = "CH%02d P2Volt",
         .stored = Stored::Real,
         .textDefault = "1.0",
         .read = [](SetTarget& t, int c, const Value& v) { t.Channel(c).x2 = v.r; },
         .write = [](const SetTarget& t, int c, Value& v) { v.r = t.Channel(c).x2; }},
        {.name = "CH%02d P2Scale",
         .stored = Stored::Real,
         .textDefault = "1.0",
         .read = [](SetTarget& t, int c, const Value& v) { t.Channel(c).y2 = v.r; },
         .write = [](const SetTarget& t, int c, Value& v) { v.r = t.Channel(c).y2; }}}},
  };
}

// The first index whose table period equals the header's period exactly; 0 when none does.
int ClockOfPeriod(const WvRecConditionSet& set) {
  // Exact comparison works because reading Sampling No stores a period taken from this same table.
  for (int i = 0; i < wv::kRateCount; ++i) {
    if (set.rateTable.periodMs[i] == set.header.samplingPeriodMs) return i;
  }
  return 0;
}

const Table<SetTarget>& CollectTable() {
  // Built once on first call; the collect keys come first and the channel text runs are appended
  // after them.
  static const Table<SetTarget> table = [] {
    Table<SetTarget> runs = {
        {1,
         {// A marker: 0 means the store never wrote this set, so the perspiration set first takes
          // its named defaults (the keys below then override them); always written as 1.
          {.name = "InitWriteFlag",
           .stored = Stored::Int,
           .intDefault = 0,
           .read =
               [](SetTarget& t, int, const Value& v) {
                 // Only set 5 takes defaults when the flag reads 0, and other sets ignore the
                 // flag. The defaults come from SetDefaultChannels with the current unit text, and
                 // the keys read after this one then replace them.
                 if (v.i == 0 && t.set == 5) t.rc->SetDefaultChannels(5, 1, t.rc->GetCurrentUnitText());
               },
           .write = [](const SetTarget&, int, Value& v) { v.i = 1; }},
          // Stored as the clock index; the set keeps the period of that table entry.
          {.name = "Sampling No",
           .stored = Stored::Int,
           .intDefault = 8,
           .read =
               [](SetTarget& t, int, const Value& v) {
                 // A stored index outside the table is clamped, so 40 maps to the last clock and
                 // -3 to the first.
                 t.Header().samplingPeriodMs = t.Set().rateTable.periodMs[std::clamp(v.i, 0, wv::kRateCount - 1)];
               },
           .write = [](const SetTarget& t, int, Value& v) { v.i = ClockOfPeriod(t.Set()); }},
          {.name = "Collect Time(SEC)",
           .stored = Stored::Real,
           .textDefault = "60.0",
           .read = [](SetTarget& t, int, const Value& v) { t.Header().recordLengthSec = std::max(0.0, v.r); },
           .write = [](const SetTarget& t, int, Value& v) { v.r = t.Header().recordLengthSec; }},
          {.name = "Axis Time No",
           .stored = Stored::Int,
           .intDefault = 32,
           .read = [](SetTarget& t, int,
                      const Value& v) { t.Set().timeAxisIndex = std::clamp(v.i, 0, wv::kWholeRecordAxis); },
           .write = [](const SetTarget& t, int, Value& v) { v.i = t.Set().timeAxisIndex; }}}},
        {wv::kChannelCount,
         {{.name = "CH%02d Input Flag",
           .stored = Stored::Int,
           .intDefault = 1,
           .read = [](SetTarget& t, int c, const Value& v) { t.Header().inputFlags[c] = v.i != 0 ? 1 : 0; },
           .write = [](const SetTarget& t, int c, Value& v) { v.i = t.Header().inputFlags[c]; }}}},
    };
    // A collect section therefore also carries the names, units and calibration points of its set,
    // under the same keys the calibration section uses.
    for (Run<SetTarget>& run : ChannelTextRuns()) runs.push_back(std::move(run));
    return runs;
  }();
  return table;
}

const Table<SetTarget>& CalibrationTable() {
  // The calibration section uses the channel text runs on their own; its readers and writers apply
  // them to set 0.
  static const Table<SetTarget> table = ChannelTextRuns();
  return table;
}

// ---- Perspiration and device ------------------------------------------------------------------

const Table<WvRecConditionSet>& VkmTable() {
  // Both values are clamped on read: the channel count to 0..8 and the sampling choice to 0..3.
  static const Table<WvRecConditionSet> table = {
      {1,
       {{.name = "VKMCollectCHNumber",
         .stored = Stored::Int,
         .intDefault = 1,
         .read = [](WvRecConditionSet& s, int, const Value& v) { s.vkmChannelCount = std::clamp(v.i, 0, 8); },
         .write = [](const WvRecConditionSet& s, int, Value& v) { v.i = s.vkmChannelCount; }},
        {.name = "VKMSampNo",
         .stored = Stored::Int,
         .intDefault = 3,
         .read = [](WvRecConditionSet& s, int, const Value& v) { s.vkmSamplingChoice = std::clamp(v.i, 0, 3); },
         .write = [](const WvRecConditionSet& s, int, Value& v) { v.i = s.vkmSamplingChoice; }}}},
  };
  return table;
}

const Table<WvSerialPortSettings>& SerialTable() {
  // Port indexes outside 0..9 are clamped on read; the default of 2 matches the struct's
  // initialiser.
  static const Table<WvSerialPortSettings> table = {
      {1,
       {{.name = "SerialPortNo",
         .stored = Stored::Int,
         .intDefault = 2,
         .read = [](WvSerialPortSettings& s, int, const Value& v) { s.portIndex = std::clamp(v.i, 0, 9); },
         .write = [](const WvSerialPortSettings& s, int, Value& v) { v.i = s.portIndex; }}}},
  };
  return table;
}

// ---- Graph scales -----------------------------------------------------------------------------

struct GraphTarget {
  // The graph scale section spans two objects: ranges and flags live in the scale block, and pen
  // colours and view flags live in the view settings.
  WvGraphScaleBlock* block;
  WvGraphViewSettings* view;
};

// Any stored value other than exactly 1 reads as 0, so 2 or -1 turn the flag off.
int OneWhenOne(int v) { return v == 1 ? 1 : 0; }

const Table<GraphTarget>& GraphScaleTable() {
  // Colour runs take a default per index from indexedDefault, while the 16-entry range run stores
  // a minimum, maximum and step for each channel.
  static const Table<GraphTarget> table = {
      {16,
       {{.name = "CH%02d DRAW COLOR",
         .stored = Stored::Int,
         .read =
             [](GraphTarget& t, int c, const Value& v) {
               t.view->channelPenColours[c] = static_cast<COLORREF>(v.i);
               // When the graph engine has registered a pen callback, the slot's pen is rebuilt
               // with the colour just read.
               if (g_graphLink.recreateSlotPen) g_graphLink.recreateSlotPen(c, static_cast<COLORREF>(v.i));
             },
         .write = [](const GraphTarget& t, int c, Value& v) { v.i = static_cast<int>(t.view->channelPenColours[c]); },
         .indexedDefault = [](int c) { return static_cast<int>(DefaultChannelColour(c)); }}}},
      {8,
       {{.name = "CH%02d STOCK COLOR",
         .stored = Stored::Int,
         .read = [](GraphTarget& t, int i,
                    const Value& v) { t.block->stockColours[i] = static_cast<std::uint32_t>(v.i); },
         .write = [](const GraphTarget& t, int i, Value& v) { v.i = static_cast<int>(t.block->stockColours[i]); },
         .indexedDefault = [](int i) { return static_cast<int>(DefaultStockColour(i)); }}}},
      {16,
       {{.name = "CH%02d Ymin Value",
         .stored = Stored::Real,
         .textDefault = "-5.0",
         .read = [](GraphTarget& t, int c, const Value& v) { t.block->ranges[c].minimum = v.r; },
         .write = [](const GraphTarget& t, int c, Value& v) { v.r = t.block->ranges[c].minimum; }},
        {.name = "CH%02d Ymax Value",
         .stored = Stored::Real,
         .textDefault = "5.0",
         .read = [](GraphTarget& t, int c, const Value& v) { t.block->ranges[c].maximum = v.r; },
         .write = [](const GraphTarget& t, int c, Value& v) { v.r = t.block->ranges[c].maximum; }},
        // The label class and decimals of a range read here are both 1.
        {.name = "CH%02d Ystep Value",
         .stored = Stored::Real,
         .textDefault = "2.5",
         .read =
             [](GraphTarget& t, int c, const Value& v) {
               // Reading a step also resets minorTicks and decimals to 1; neither of them is
               // written back to this section.
               t.block->ranges[c].step = v.r;
               t.block->ranges[c].minorTicks = 1;
               t.block->ranges[c].decimals = 1;
             },
         .write = [](const GraphTarget& t, int c, Value& v) { v.r = t.block->ranges[c].step; }}}},
      {1,
       {{.name = "XGrigFlag",
         .stored = Stored::Int,
         .intDefault = 0,
         .read = [](GraphTarget& t, int, const Value& v) { t.view->timeGridFlag = v.i; },
         .write = [](const GraphTarget& t, int, Value& v) { v.i = t.view->timeGridFlag; }}}},
      {16,
       {{.name = "CH%02d YGridFlag",
         .stored = Stored::Int,
         .intDefault = 0,
         .read = [](GraphTarget& t, int c, const Value& v) { t.block->gridFlags[c] = OneWhenOne(v.i); },
         .write = [](const GraphTarget& t, int c, Value& v) { v.i = t.block->gridFlags[c]; }}}},
      {1,
       {{.name = "AxisBoxDrawFalg",
         .stored = Stored::Int,
         .intDefault = 1,
         .read = [](GraphTarget& t, int, const Value& v) { t.block->frameStyle = OneWhenOne(v.i); },
         .write = [](const GraphTarget& t, int, Value& v) { v.i = t.block->frameStyle; }},
        {.name = "YRangeCheckFlag",
         .stored = Stored::Int,
         .intDefault = 1,  // each trace clipped to its own pane unless the user turns it off
         .read = [](GraphTarget& t, int, const Value& v) { t.block->paneClipping = OneWhenOne(v.i); },
         .write = [](const GraphTarget& t, int, Value& v) { v.i = t.block->paneClipping; }},
        {.name = "GraphAxisType",
         .stored = Stored::Int,
         .intDefault = 0,
         .read = [](GraphTarget& t, int, const Value& v) { t.view->displayMode = OneWhenOne(v.i); },
         .write = [](const GraphTarget& t, int, Value& v) { v.i = t.view->displayMode; }}}},
  };
  return table;
}

// The single-axis range is read whole and then handed to the graph engine's range setter.
struct SingleAxisTarget {
  WvSingleAxisRange* axis;
  // Read values are gathered here instead of in the axis, so the range can be applied in one step
  // after the whole section is read.
  double minimum = 0.0, maximum = 0.0;
  int grid = 0;
};

const Table<SingleAxisTarget>& SingleAxisTable() {
  // Writes take the axis's current values, while reads fill only the target's own copies.
  static const Table<SingleAxisTarget> table = {
      {1,
       {{.name = "SingleAxis Ymin Value",
         .stored = Stored::Real,
         .textDefault = "0.0",
         .read = [](SingleAxisTarget& t, int, const Value& v) { t.minimum = v.r; },
         .write = [](const SingleAxisTarget& t, int, Value& v) { v.r = t.axis->minimum; }},
        {.name = "SingleAxis Ymax Value",
         .stored = Stored::Real,
         .textDefault = "2.0",
         .read = [](SingleAxisTarget& t, int, const Value& v) { t.maximum = v.r; },
         .write = [](const SingleAxisTarget& t, int, Value& v) { v.r = t.axis->maximum; }},
        {.name = "SingleAxis YGridFlag",
         .stored = Stored::Int,
         .intDefault = 1,
         .read = [](SingleAxisTarget& t, int, const Value& v) { t.grid = v.i; },
         .write = [](const SingleAxisTarget& t, int, Value& v) { v.i = t.axis->gridFlag; }}}},
  };
  return table;
}

// Until the graph engine registers its setter: limits, swaps reversed ends, keeps the rest.
void StoreSingleAxisRange(double minimum, double maximum) {
  // A registered setter receives the whole range and applies its own checks.
  if (g_graphLink.setSingleAxisRange) {
    g_graphLink.setSingleAxisRange(minimum, maximum);
    return;
  }
  if (!g_pSingleAxis) return;
  // The fallback limits both ends to ±90000 and then swaps them when they are reversed: (5, -3) is
  // stored as (-3, 5), and 100000 as 90000.
  minimum = std::clamp(minimum, -90000.0, 90000.0);
  maximum = std::clamp(maximum, -90000.0, 90000.0);
  if (minimum > maximum) std::swap(minimum, maximum);
  g_pSingleAxis->minimum = minimum;
  g_pSingleAxis->maximum = maximum;
}

void CheckChannelRanges() {
  // Ranges are checked only by the graph engine's callback; without one, they stay as they were
  // read.
  if (g_graphLink.checkChannelRanges) g_graphLink.checkChannelRanges();
}

// ---- Event comments and units ------------------------------------------------------------------

// The event settings live in the graph view settings, the comments in the conditions object;
// either may be missing, and its keys are then left alone.
struct EventTarget {
  // Either pointer may be null, and the section functions then skip the table that needs it.
  WvGraphViewSettings* view;
  CWvRecConditionFunc* rc;
};

const Table<EventTarget>& EventLineTable() {
  // A draw type outside 0..4 reads as 0, not as the default of 2.
  static const Table<EventTarget> table = {
      {1,
       {{.name = "EVENT-LINE-COLOR",
         .stored = Stored::Int,
         .intDefault = 0xFF0000,
         .read = [](EventTarget& t, int, const Value& v) { t.view->eventLineColour = static_cast<COLORREF>(v.i); },
         .write = [](const EventTarget& t, int, Value& v) { v.i = static_cast<int>(t.view->eventLineColour); }},
        {.name = "EventDrawType",
         .stored = Stored::Int,
         .intDefault = 2,
         .read = [](EventTarget& t, int, const Value& v) { t.view->eventDrawType = v.i >= 0 && v.i <= 4 ? v.i : 0; },
         .write = [](const EventTarget& t, int, Value& v) { v.i = t.view->eventDrawType; }}}},
  };
  return table;
}

const Table<EventTarget>& EventCommentTable() {
  // Each comment index has its own EventCOMNo key; reads go through SetEventComment, and writes
  // use GetEventComment with 0 as the second argument.
  static const Table<EventTarget> table = {
      {wv::kEventCommentCount,
       {{.name = "EventCOMNo%02d",
         .stored = Stored::Text,
         .read = [](EventTarget& t, int i, const Value& v) { t.rc->SetEventComment(i, v.s); },
         .write = [](const EventTarget& t, int i, Value& v) { v.s = t.rc->GetEventComment(i, 0); }}}},
  };
  return table;
}

const Table<WvRecConditionSet>& UnitTable() {
  // The selected unit index is clamped to the unit table, and the unit texts are stored one per
  // index.
  static const Table<WvRecConditionSet> table = {
      {1,
       {{.name = "SingleAxisUnit",
         .stored = Stored::Int,
         .intDefault = 0,
         .read = [](WvRecConditionSet& s, int,
                    const Value& v) { s.unitIndex = std::clamp(v.i, 0, wv::kUnitCount - 1); },
         .write = [](const WvRecConditionSet& s, int, Value& v) { v.i = s.unitIndex; }}}},
      {wv::kUnitCount,
       {{.name = "UnitNo%02d",
         .stored = Stored::Text,
         .read = [](WvRecConditionSet& s, int i, const Value& v) { s.units[i] = v.s; },
         .write = [](const WvRecConditionSet& s, int i, Value& v) { v.s = s.units[i]; }}}},
  };
  return table;
}

// ---- Dialog-owned sections -------------------------------------------------------------------

const Table<WvGraphScaleBlock>& WaveScaleTable() {
  // Everything is stored as text: reals in "%f" form, and the tick and decimal counts as "%d" text
  // through IntText, each with its own default.
  static const Table<WvGraphScaleBlock> table = {
      {16,
       {{.name = "CH%02d YscaleMin",
         .stored = Stored::Real,
         .textDefault = "0.0",
         .read = [](WvGraphScaleBlock& b, int c, const Value& v) { b.ranges[c].minimum = v.r; },
         .write = [](const WvGraphScaleBlock& b, int c, Value& v) { v.r = b.ranges[c].minimum; }},
        {.name = "CH%02d YscaleMax",
         .stored = Stored::Real,
         .textDefault = "0.0",
         .read = [](WvGraphScaleBlock& b, int c, const Value& v) { b.ranges[c].maximum = v.r; },
         .write = [](const WvGraphScaleBlock& b, int c, Value& v) { v.r = b.ranges[c].maximum; }},
        {.name = "CH%02d YscaleSetp",
         .stored = Stored::Real,
         .textDefault = "0.0",
         .read = [](WvGraphScaleBlock& b, int c, const Value& v) { b.ranges[c].step = v.r; },
         .write = [](const WvGraphScaleBlock& b, int c, Value& v) { v.r = b.ranges[c].step; }},
        {.name = "CH%02d Ydiv",
         .stored = Stored::IntText,
         .textDefault = "1",
         .read = [](WvGraphScaleBlock& b, int c, const Value& v) { b.ranges[c].minorTicks = v.i; },
         .write = [](const WvGraphScaleBlock& b, int c, Value& v) { v.i = b.ranges[c].minorTicks; }},
        {.name = "CH%02d Ydec",
         .stored = Stored::IntText,
         .textDefault = "1",
         .read = [](WvGraphScaleBlock& b, int c, const Value& v) { b.ranges[c].decimals = v.i; },
         .write = [](const WvGraphScaleBlock& b, int c, Value& v) { v.i = b.ranges[c].decimals; }}}},
  };
  return table;
}

// The placement's own initialisers are the defaults of its keys.
constexpr WvListViewPlacement kDefaultPlacement{};

const Table<WvListViewPlacement>& ListViewPositionTable() {
  // The four sides of the free rectangle are stored without any checks.
  static const Table<WvListViewPlacement> table = {
      {1,
       {{.name = "ListViewDispPosiType",
         .stored = Stored::Int,
         .intDefault = kDefaultPlacement.displayPositionType,
         .read =
             [](WvListViewPlacement& p, int, const Value& v) {
               // Position types outside 0..5 fall back to the placement's default instead of being
               // clamped.
               p.displayPositionType = v.i >= 0 && v.i <= 5 ? v.i : kDefaultPlacement.displayPositionType;
             },
         .write = [](const WvListViewPlacement& p, int, Value& v) { v.i = p.displayPositionType; }},
        {.name = "ListViewFreePosi:left=",
         .stored = Stored::Int,
         .intDefault = kDefaultPlacement.freeRect.left,
         .read = [](WvListViewPlacement& p, int, const Value& v) { p.freeRect.left = v.i; },
         .write = [](const WvListViewPlacement& p, int, Value& v) { v.i = p.freeRect.left; }},
        {.name = "ListViewFreePosi:right=",
         .stored = Stored::Int,
         .intDefault = kDefaultPlacement.freeRect.right,
         .read = [](WvListViewPlacement& p, int, const Value& v) { p.freeRect.right = v.i; },
         .write = [](const WvListViewPlacement& p, int, Value& v) { v.i = p.freeRect.right; }},
        {.name = "ListViewFreePosi:top=",
         .stored = Stored::Int,
         .intDefault = kDefaultPlacement.freeRect.top,
         .read = [](WvListViewPlacement& p, int, const Value& v) { p.freeRect.top = v.i; },
         .write = [](const WvListViewPlacement& p, int, Value& v) { v.i = p.freeRect.top; }},
        {.name = "ListViewFreePosi:bottom=",
         .stored = Stored::Int,
         .intDefault = kDefaultPlacement.freeRect.bottom,
         .read = [](WvListViewPlacement& p, int, const Value& v) { p.freeRect.bottom = v.i; },
         .write = [](const WvListViewPlacement& p, int, Value& v) { v.i = p.freeRect.bottom; }}}},
  };
  return table;
}

const Table<COLORREF>& ListViewColourTable() {
  // The line colour is stored as its integer value.
  static const Table<COLORREF> table = {
      {1,
       {{.name = "IndexSectionLineColor",
         .stored = Stored::Int,
         .intDefault = 0,
         .read = [](COLORREF& colour, int, const Value& v) { colour = static_cast<COLORREF>(v.i); },
         .write = [](const COLORREF& colour, int, Value& v) { v.i = static_cast<int>(colour); }}}},
  };
  return table;
}

}  // namespace

void RegisterAnalysisSettingsSections(const WvSettingsSectionIo* sections, int count) {
  // The entries are copied, so the caller's array need not outlive the call; a negative count
  // registers no sections.
  AnalysisSections().assign(sections, sections + std::max(0, count));
}

void ClearAnalysisSettingsSections() { AnalysisSections().clear(); }

// Copies the whole link, replacing every callback at once.
void SetGraphSettingsLink(const WvGraphSettingsLink& link) { g_graphLink = link; }

std::string GetCollectSectionName(int set) {
  // Out-of-range indexes are clamped first. Set 0 maps to "CollectSection", and set k to
  // "CollectSection" followed by k, such as "CollectSection5".
  set = std::clamp(set, 0, wv::kConditionSetCount - 1);
  return set == 0 ? std::string("CollectSection") : "CollectSection" + std::to_string(set);
}

// There is no null check, so callers need a published conditions object.
WvRecConditionSet& GetConditionSetForSection(int set) { return g_pRecCondition->GetSet(set); }

// ---- Condition sets ---------------------------------------------------------------------------

void ReadCollectSection(int k) {
  if (!g_pRecCondition) return;
  k = std::clamp(k, 0, wv::kConditionSetCount - 1);
  SetTarget target{g_pRecCondition, k};
  // The table is walked in key order, so InitWriteFlag is handled before the keys that override
  // its defaults.
  ReadSection(GetCollectSectionName(k), CollectTable(), target);
  // After the keys are read, the set's active channel map is rebuilt first and its calibrations
  // second, both from the values just read.
  g_pRecCondition->BuildActiveChannelMap(k);
  g_pRecCondition->RecalcAllCalibrations(k);
  // Reading set 0 also saves a copy into set 2 through SaveToSet.
  if (k == 0) g_pRecCondition->SaveToSet(2);
}

void WriteCollectSection(int k) {
  if (!g_pRecCondition) return;
  k = std::clamp(k, 0, wv::kConditionSetCount - 1);
  WriteSection(GetCollectSectionName(k), CollectTable(), SetTarget{g_pRecCondition, k});
}

void ReadVKMCollectParaSection() {
  if (!g_pRecCondition) return;
  // The perspiration keys go to the live set. The perspiration condition set is then read from
  // CollectSection5, where an unwritten flag loads its defaults.
  ReadSection(kVKM, VkmTable(), g_pRecCondition->Live());
  ReadCollectSection(5);
}

void WriteVKMCollectParaSection() {
  if (!g_pRecCondition) return;
  WriteSection(kVKM, VkmTable(), g_pRecCondition->Live());
  // Writes follow the same order as the read: the perspiration keys first, then set 5's collect
  // section.
  WriteCollectSection(5);
}

// ---- Device ---------------------------------------------------------------------------------

void ReadSerialPortNoParaSection() {
  // Without published serial settings the section is left alone.
  if (g_pSerialSettings) ReadSection(kSerial, SerialTable(), *g_pSerialSettings);
}

void WriteSerialPortNoParaSection() {
  if (g_pSerialSettings) WriteSection(kSerial, SerialTable(), *g_pSerialSettings);
}

// ---- Graph scales -----------------------------------------------------------------------------

void ReadGraphScaleSection() {
  if (!g_pGraphScale || !g_pGraphSettings) return;
  GraphTarget target{g_pGraphScale, g_pGraphSettings};
  // Both the scale block and the view settings must exist; otherwise nothing is read.
  ReadSection(kGraphScale, GraphScaleTable(), target);
}

void WriteGraphScaleSection() {
  if (!g_pGraphScale || !g_pGraphSettings) return;
  WriteSection(kGraphScale, GraphScaleTable(), GraphTarget{g_pGraphScale, g_pGraphSettings});
}

void ReadSingleAxisGraphScaleSection() {
  if (!g_pSingleAxis) return;
  SingleAxisTarget target{g_pSingleAxis};
  ReadSection(kSingleAxis, SingleAxisTable(), target);
  // The engine's reset runs first, then the range goes through the setter or the fallback, and the
  // grid flag is stored last.
  if (g_graphLink.resetSingleAxis) g_graphLink.resetSingleAxis();
  StoreSingleAxisRange(target.minimum, target.maximum);
  g_pSingleAxis->gridFlag = target.grid;
}

void WriteSingleAxisGraphScaleSection() {
  if (g_pSingleAxis) WriteSection(kSingleAxis, SingleAxisTable(), SingleAxisTarget{g_pSingleAxis});
}

// ---- Event comments and units ------------------------------------------------------------------

void ReadEventCOMParaSection() {
  EventTarget target{g_pGraphSettings, g_pRecCondition};
  // The two tables share one section, and each is read only when its object exists.
  if (target.view) ReadSection(kEventComment, EventLineTable(), target);
  if (target.rc) ReadSection(kEventComment, EventCommentTable(), target);
}

void WriteEventCOMParaSection() {
  const EventTarget target{g_pGraphSettings, g_pRecCondition};
  if (target.view) WriteSection(kEventComment, EventLineTable(), target);
  if (target.rc) WriteSection(kEventComment, EventCommentTable(), target);
}

void ReadSingleYaxisUnitSection() {
  if (!g_pRecCondition) return;
  WvRecConditionSet& live = g_pRecCondition->Live();
  ReadSection(kUnitSection, UnitTable(), live);
  // When the section leaves every unit text empty, the default units are installed instead.
  if (std::all_of(live.units.begin(), live.units.end(), [](const std::string& u) { return u.empty(); }))
    g_pRecCondition->InitDefaultUnits();
}

void WriteSingleYaxisUnitSection() {
  if (g_pRecCondition) WriteSection(kUnitSection, UnitTable(), g_pRecCondition->Live());
}

// ---- Dialog-owned sections -------------------------------------------------------------------

void ReadCalibrationSection() {
  if (!g_pRecCondition) return;
  SetTarget target{g_pRecCondition, 0};
  // Points read into set 0 are turned into calibrations before anything uses them.
  ReadSection(kCalibration, CalibrationTable(), target);
  g_pRecCondition->RecalcAllCalibrations(0);
}

void WriteCalibrationSection() {
  if (!g_pRecCondition) return;
  // The points written are the validated ones, and the validation changes the live set too.
  g_pRecCondition->CheckCalibrationPoints();
  WriteSection(kCalibration, CalibrationTable(), SetTarget{g_pRecCondition, 0});
}

void ReadWaveScaleSection() {
  if (!g_pGraphScale) return;
  ReadSection(kWaveScale, WaveScaleTable(), *g_pGraphScale);
  // Ranges are checked by the graph engine after reading, and WriteWaveScaleSection checks them
  // again before writing.
  CheckChannelRanges();
}

void WriteWaveScaleSection() {
  if (!g_pGraphScale) return;
  CheckChannelRanges();
  WriteSection(kWaveScale, WaveScaleTable(), *g_pGraphScale);
}

void ReadListViewPosition(WvListViewPlacement& placement) {
  // The position table and the line colour table share the list view section.
  ReadSection(kListView, ListViewPositionTable(), placement);
}

void WriteListViewPosition(const WvListViewPlacement& placement) {
  WriteSection(kListView, ListViewPositionTable(), placement);
}

int ReadListViewParaSection(COLORREF& lineColour) {
  ReadSection(kListView, ListViewColourTable(), lineColour);
  // Returns the colour just read, as an int.
  return static_cast<int>(lineColour);
}

void WriteListViewParaSection(COLORREF lineColour) { WriteSection(kListView, ListViewColourTable(), lineColour); }

// ---- Start-up and shut-down ------------------------------------------------------------------

void ReadAllSettingsSections() {
  // Start-up order is set 0 first, then the perspiration set, the device, the graph scales and the
  // single axis, then each registered analysis section in registration order, and finally event
  // comments and units.
  ReadCollectSection(0);
  ReadVKMCollectParaSection();
  ReadSerialPortNoParaSection();
  ReadGraphScaleSection();
  ReadSingleAxisGraphScaleSection();
  for (const WvSettingsSectionIo& io : AnalysisSections()) {
    // Analysis sections that have no reader are skipped.
    if (io.read) io.read();
  }
  ReadEventCOMParaSection();
  ReadSingleYaxisUnitSection();
}

void WriteAllSettingsSections() {
  // Writes in the same order as ReadAllSettingsSections; analysis sections that have no writer are
  // skipped.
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

// ---- The tables as the tests see them --------------------------------------------------------

std::vector<wv::store::SectionKeys> wv::store::DescribeRecorderSections() {
  // Concatenates the key lists of two tables that share one section.
  auto join = [](std::vector<KeyDefault> a, const std::vector<KeyDefault>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // CollectSection and CollectSection5 both describe the collect table, and their names match
  // GetCollectSectionName for sets 0 and 5.
  std::vector<SectionKeys> sections = {
      {"CollectSection", DescribeSection(CollectTable())},
      {"CollectSection5", DescribeSection(CollectTable())},
      {kVKM, DescribeSection(VkmTable())},
      {kSerial, DescribeSection(SerialTable())},
      {kGraphScale, DescribeSection(GraphScaleTable())},
      {kSingleAxis, DescribeSection(SingleAxisTable())},
  };
  // Registered analysis sections appear in registration order, and only those that provide
  // describe are listed.
  for (const WvSettingsSectionIo& io : AnalysisSections()) {
    if (io.describe) sections.push_back({io.section, io.describe()});
  }
  sections.push_back({kEventComment, join(DescribeSection(EventLineTable()), DescribeSection(EventCommentTable()))});
  sections.push_back({kUnitSection, DescribeSection(UnitTable())});
  sections.push_back({kCalibration, DescribeSection(CalibrationTable())});
  sections.push_back({kWaveScale, DescribeSection(WaveScaleTable())});
  sections.push_back(
      {kListView, join(DescribeSection(ListViewPositionTable()), DescribeSection(ListViewColourTable()))});
  // The list follows the start-up read order up to the units, then adds the calibration, wave
  // scale and list view sections.
  return sections;
}
