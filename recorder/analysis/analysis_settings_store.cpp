// The analysis engine's and the R-point detector's profile sections: one table per section
// (recorder/core/settings_table.h) that both the reader and the writer walk.
#include "recorder/analysis/analysis_settings_store.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "recorder/analysis/analysis_func.h"
#include "recorder/analysis/rpoint_detect_func.h"
#include "recorder/core/published.h"
#include "recorder/core/settings_store.h"
#include "recorder/core/settings_table.h"

namespace {

using wv::store::Stored;
using wv::store::Table;
using wv::store::Value;
using Engine = CWvAnalysisFunc;
using Detector = CWvRPointDetectFunc;

// Profile section names. Each one is handed both to its read/write pair below and to its kSections
// entry, so changing a name moves where those values live in the profile.
constexpr const char* kFilter = "FilterSection";
constexpr const char* kFreqGraph = "FreqGraphSection";
constexpr const char* kFreqPara = "FreqAnalysisParaSection";
constexpr const char* kTransGraph = "TransFuncGraphSection";
constexpr const char* kGabor = "GaborWaveletSection";
constexpr const char* kAmpMax = "MaxValue100PerNorSection1";
constexpr const char* kWaveEdit = "WaveEditParaSection";
constexpr const char* kJudge = "ECGRDetectJudgeParaSection";
constexpr const char* kRrCheck = "FindCheckECGRRParaSection";

// Read-side normalisers. NotNegative turns -2.5 into 0.0. OneWhenOne keeps only an exact 1, so a
// stored 2 reads as 0, while OneWhenNonZero turns the same 2 into 1.
double NotNegative(double v) { return v < 0.0 ? 0.0 : v; }
int OneWhenOne(int v) { return v == 1 ? 1 : 0; }
int OneWhenNonZero(int v) { return v != 0 ? 1 : 0; }

// A fixed RR limit: exactly 0 means "from the mean and SD", any other value is clamped.
double RrLimit(double v, double lo, double hi) { return v == 0.0 ? 0.0 : std::clamp(v, lo, hi); }

// Each table is a function-local static built on first use, and the reader, the writer and
// DescribeSection all walk the same object. The leading number of an entry is how many times its
// keys repeat, with the repeat index passed as the int argument (AmpMaxTable uses 20). Here the
// hum type is clamped to 0..2, so a stored 5 reads as 2.
const Table<Engine>& FilterTable() {
  static const Table<Engine> table = {
      {1,
       {{.name = "HumHzType",
         .stored = Stored::Int,
         .intDefault = 1,
         .read = [](Engine& e, int, const Value& v) { e.m_filter.humBaseType = std::clamp(v.i, 0, 2); },
         .write = [](const Engine& e, int, Value& v) { v.i = e.m_filter.humBaseType; }}}},
  };
  return table;
}

const Table<Engine>& FreqGraphTable() {
  // Both colours are kept as plain integers and cast to and from COLORREF with no range check, so
  // whatever integer the profile holds becomes the colour.
  static const Table<Engine> table = {
      {1,
       {{.name = "Frequncy GRAPH DRAW COLOR",
         .stored = Stored::Int,
         .intDefault = 0xFF0000,
         .read = [](Engine& e, int, const Value& v) { e.m_disp.graphColour = static_cast<COLORREF>(v.i); },
         .write = [](const Engine& e, int, Value& v) { v.i = static_cast<int>(e.m_disp.graphColour); }},
        {.name = "REGLINE DRAW COLOR",
         .stored = Stored::Int,
         .intDefault = 0x0000FF,
         .read = [](Engine& e, int, const Value& v) { e.m_disp.regLineColour = static_cast<COLORREF>(v.i); },
         .write = [](const Engine& e, int, Value& v) { v.i = static_cast<int>(e.m_disp.regLineColour); }}}},
  };
  return table;
}

// A band edge in hertz: "%f" text, default 0.0, a negative value read as 0.0.
template <double CWvFreqBandPara::*Field>
wv::store::Key<Engine> BandEdge(const char* name) {
  // The member-pointer parameter lets this one builder serve all seven band edges; a stored -3.5
  // reads as 0.0, and the writer stores the value as held.
  return {.name = name,
          .stored = Stored::Real,
          .textDefault = "0.0",
          .read = [](Engine& e, int, const Value& v) { e.m_band.*Field = NotNegative(v.r); },
          .write = [](const Engine& e, int, Value& v) { v.r = e.m_band.*Field; }};
}

// A display flag: 1 only when the value read is 1.
template <int CWvFreqBandPara::*Field>
wv::store::Key<Engine> BandFlag(const char* name) {
  // Default 0, and only an exact 1 turns the flag on.
  return {.name = name,
          .stored = Stored::Int,
          .intDefault = 0,
          .read = [](Engine& e, int, const Value& v) { e.m_band.*Field = OneWhenOne(v.i); },
          .write = [](const Engine& e, int, Value& v) { v.i = e.m_band.*Field; }};
}

// A trend channel: "%d" text, default -1 (none), read clamped to -1..15.
template <int CWvGaborWaveletPara::*Field>
wv::store::Key<Engine> TrendChannel(const char* name) {
  // Stored as integer text. A stored 20 reads as 15 and -5 reads as -1, so the channel is either
  // none or one of the 16 channels 0..15.
  return {.name = name,
          .stored = Stored::IntText,
          .textDefault = "-1",
          .read = [](Engine& e, int, const Value& v) { e.m_gabor.*Field = std::clamp(v.i, -1, 15); },
          .write = [](const Engine& e, int, Value& v) { v.i = e.m_gabor.*Field; }};
}

// Points per LF/HF trend value are clamped to 1..100, so a stored 0 reads as 1.
const Table<Engine>& FreqParaTable() {
  static const Table<Engine> table = {
      {1,
       {BandFlag<&CWvFreqBandPara::lfhfDisplay>("RRILFHFDispFlag"),
        BandFlag<&CWvFreqBandPara::bandDisplay>("FreqBandHzIndexDispFlag"),
        BandFlag<&CWvFreqBandPara::mpfDisplay>("EMGPowerMPFMdPFDispFlag"),
        BandEdge<&CWvFreqBandPara::lowStartHz>("FreqBand_LowTopHz"),
        BandEdge<&CWvFreqBandPara::lowMidHz>("FreqBand_LowHz"),
        BandEdge<&CWvFreqBandPara::midHighHz>("FreqBand_MediumHz"),
        BandEdge<&CWvFreqBandPara::highEndHz>("FreqBand_HighHz"),
        BandEdge<&CWvFreqBandPara::lfStartHz>("RRI_LFTopHz"),
        BandEdge<&CWvFreqBandPara::lfhfEdgeHz>("RRI_LFHz"),
        BandEdge<&CWvFreqBandPara::hfEndHz>("RRI_HFHz"),
        {.name = "LFHFRatioIntervalPointNumber",
         .stored = Stored::IntText,
         .textDefault = "20",
         .read = [](Engine& e, int, const Value& v) { e.m_gabor.pointsPerTrend = std::clamp(v.i, 1, 100); },
         .write = [](const Engine& e, int, Value& v) { v.i = e.m_gabor.pointsPerTrend; }},
        TrendChannel<&CWvGaborWaveletPara::lfChannel>("GaborLFPowerSumCH"),
        TrendChannel<&CWvGaborWaveletPara::hfChannel>("GaborHFPowerSumCH"),
        TrendChannel<&CWvGaborWaveletPara::ratioChannel>("GaborLFHFRatioCH")}},
  };
  return table;
}

// One value of a transfer-function axis: "%f" text, stored as read.
template <CWvAxisRange CWvTransGraphPara::*Axis, double CWvAxisRange::*Field>
wv::store::Key<Engine> AxisValue(const char* name, const char* defaultText) {
  // The two member pointers pick first the axis (gain or phase) inside m_transGraph and then min
  // or max inside that axis.
  return {.name = name,
          .stored = Stored::Real,
          .textDefault = defaultText,
          .read = [](Engine& e, int, const Value& v) { e.m_transGraph.*Axis.*Field = v.r; },
          .write = [](const Engine& e, int, Value& v) { v.r = e.m_transGraph.*Axis.*Field; }};
}

// The step of an axis; an axis read from the profile has tick style and decimals 1.
template <CWvAxisRange CWvTransGraphPara::*Axis>
wv::store::Key<Engine> AxisStep(const char* name, const char* defaultText) {
  // Writing stores only the step. tickStyle and decimals are not saved, so after any read they are
  // 1, whatever they were before.
  return {.name = name,
          .stored = Stored::Real,
          .textDefault = defaultText,
          .read =
              [](Engine& e, int, const Value& v) {
                // A reference, so that all three assignments change the engine's own axis.
                CWvAxisRange& axis = e.m_transGraph.*Axis;
                axis.step = v.r;
                axis.tickStyle = axis.decimals = 1;
              },
          .write = [](const Engine& e, int, Value& v) { v.r = (e.m_transGraph.*Axis).step; }};
}

// Grid flag of one axis. The default is 1, but any stored value other than 1 (a 2, say) reads as 0
// and hides the grid.
template <CWvAxisRange CWvTransGraphPara::*Axis>
wv::store::Key<Engine> AxisGrid(const char* name) {
  return {.name = name,
          .stored = Stored::Int,
          .intDefault = 1,
          .read = [](Engine& e, int, const Value& v) { (e.m_transGraph.*Axis).grid = OneWhenOne(v.i); },
          .write = [](const Engine& e, int, Value& v) { v.i = (e.m_transGraph.*Axis).grid; }};
}

// The coherence axis has only its grid flag in this section; its range and step are not read or
// written here. The scale type is clamped to 0..1.
const Table<Engine>& TransGraphTable() {
  static const Table<Engine> table = {
      {1,
       {{.name = "XaxisScaleType",
         .stored = Stored::Int,
         .intDefault = 1,
         .read = [](Engine& e, int, const Value& v) { e.m_disp.freqScaleType = std::clamp(v.i, 0, 1); },
         .write = [](const Engine& e, int, Value& v) { v.i = e.m_disp.freqScaleType; }},
        AxisValue<&CWvTransGraphPara::gain, &CWvAxisRange::min>("Gain Min", "-60.0"),
        AxisValue<&CWvTransGraphPara::gain, &CWvAxisRange::max>("Gain Max", "20.0"),
        AxisStep<&CWvTransGraphPara::gain>("Gain Step", "20.0"),
        AxisValue<&CWvTransGraphPara::phase, &CWvAxisRange::min>("Phase Min", "-180.0"),
        AxisValue<&CWvTransGraphPara::phase, &CWvAxisRange::max>("Phase Max", "180.0"),
        AxisStep<&CWvTransGraphPara::phase>("Phase Step", "45.0"),
        AxisGrid<&CWvTransGraphPara::gain>("DispGainGridFlag"),
        AxisGrid<&CWvTransGraphPara::phase>("DispPhaseGridFlag"),
        AxisGrid<&CWvTransGraphPara::coherence>("DispCoherenseGridFlag")}},
  };
  return table;
}

// Key order matters here: the subdivision key reads e.m_gabor.octaves, so the level count must
// come before it in the list.
const Table<Engine>& GaborTable() {
  // Subdivisions worked through: with 7 levels the cap is 300 / 7 = 42 (the default), a stored 10
  // becomes max(20, 10) = 20, and a stored 100 becomes 42. With 4 levels the cap rises to 75.
  static const Table<Engine> table = {
      {1,
       {{.name = "GaborDispGraphType",
         .stored = Stored::Int,
         .intDefault = 0,
         .read =
             [](Engine& e, int, const Value& v) {
               // Only the two named display types are accepted; any other stored number becomes
               // kWvDisplayNone.
               e.m_gabor.displayType =
                   v.i == kWvDisplaySpectrumGraphs || v.i == kWvDisplayBirdsEye ? v.i : kWvDisplayNone;
             },
         .write = [](const Engine& e, int, Value& v) { v.i = e.m_gabor.displayType; }},
        {.name = "ArrayXDirectionType",
         .stored = Stored::Int,
         .intDefault = 0,
         .read = [](Engine& e, int, const Value& v) { e.m_gabor.xDirection = OneWhenNonZero(v.i); },
         .write = [](const Engine& e, int, Value& v) { v.i = e.m_gabor.xDirection; }},
        {.name = "ArrayYDirectionType",
         .stored = Stored::Int,
         .intDefault = 0,
         .read = [](Engine& e, int, const Value& v) { e.m_gabor.yDirection = OneWhenNonZero(v.i); },
         .write = [](const Engine& e, int, Value& v) { v.i = e.m_gabor.yDirection; }},
        // Written from the selector but never applied: the map always has 500 lines.
        {.name = "TimeLineNumberNo",
         .stored = Stored::Int,
         .intDefault = 3,
         .read =
             [](Engine& e, int, const Value&) {
               e.m_gabor.timeLineIndex = 3;
               e.m_gabor.timeLines = kWvGaborLines;
             },
         .write = [](const Engine& e, int, Value& v) { v.i = e.m_gabor.timeLineIndex; }},
        {.name = "TimePitchPointNumber",
         .stored = Stored::Int,
         .intDefault = 1,
         .read = [](Engine& e, int, const Value& v) { e.m_gabor.timePitch = std::clamp(v.i, 1, 110); },
         .write = [](const Engine& e, int, Value& v) { v.i = e.m_gabor.timePitch; }},
        {.name = "FreqAnalLevel",
         .stored = Stored::Int,
         .intDefault = 7,
         .read = [](Engine& e, int, const Value& v) { e.m_gabor.octaves = std::clamp(v.i, 4, 7); },
         .write = [](const Engine& e, int, Value& v) { v.i = e.m_gabor.octaves; }},
        // Bounded by the level count read just before: at least 20, at most 300 / levels.
        {.name = "LevelSubdivideNumber",
         .stored = Stored::Int,
         .intDefault = 42,
         .read = [](Engine& e, int,
                    const Value& v) { e.m_gabor.subdivisions = std::min(300 / e.m_gabor.octaves, std::max(20, v.i)); },
         .write = [](const Engine& e, int, Value& v) { v.i = e.m_gabor.subdivisions; }}}},
  };
  return table;
}

// Entry by entry, name before value; the name passes the engine's entry setter (31 bytes).
const Table<Engine>& AmpMaxTable() {
  // The name key is read with the entry's current value, so the setter leaves the value unchanged;
  // the value key that follows then sets it.
  static const Table<Engine> table = {
      {20,
       {{.name = "No%02d AmpMaxName",
         .stored = Stored::Text,
         .read = [](Engine& e, int i, const Value& v) { e.SetAmpMaxEntry(i, v.s.c_str(), e.m_ampMax[i].value); },
         .write =
             [](const Engine& e, int i, Value& v) {
               // strnlen is bounded by the array size, so a name that fills the array without a
               // terminator is copied whole and no further.
               v.s.assign(e.m_ampMax[i].name, strnlen(e.m_ampMax[i].name, sizeof e.m_ampMax[i].name));
             }},
        {.name = "No%02d AmpMaxValue",
         .stored = Stored::Real,
         .textDefault = "0.0",
         .read = [](Engine& e, int i, const Value& v) { e.m_ampMax[i].value = v.r; },
         .write = [](const Engine& e, int i, Value& v) { v.r = e.m_ampMax[i].value; }}}},
  };
  return table;
}

// The replace type is 1 only when the stored value is exactly 1; anything else reads as 0.
const Table<Detector>& WaveEditTable() {
  static const Table<Detector> table = {
      {1,
       {{.name = "ECGReplaceType",
         .stored = Stored::Int,
         .intDefault = 0,
         .read = [](Detector& d, int, const Value& v) { d.m_replaceType = OneWhenOne(v.i); },
         .write = [](const Detector& d, int, Value& v) { v.i = d.m_replaceType; }}}},
  };
  return table;
}

// Ranges on read: level count 1..16, SD gain 1.0..4.0 (a stored 0.5 reads as 1.0), minimum width
// 1..500 ms, RR minimum 50..10000 ms.
const Table<Detector>& JudgeTable() {
  static const Table<Detector> table = {
      {1,
       {{.name = "JudgeSDGainNo",
         .stored = Stored::Int,
         .intDefault = 4,
         .read = [](Detector& d, int, const Value& v) { d.m_para.levelNumber = std::clamp(v.i, 1, 16); },
         .write = [](const Detector& d, int, Value& v) { v.i = d.m_para.levelNumber; }},
        {.name = "fLeveMinAmplSDGain",
         .stored = Stored::Real,
         .textDefault = "2.0",
         .read = [](Detector& d, int, const Value& v) { d.m_para.sdGain = std::clamp(v.r, 1.0, 4.0); },
         .write = [](const Detector& d, int, Value& v) { v.r = d.m_para.sdGain; }},
        {.name = "InflectMinTime_msec",
         .stored = Stored::Int,
         .intDefault = 2,
         .read = [](Detector& d, int, const Value& v) { d.m_para.widthMinMs = std::clamp(v.i, 1, 500); },
         .write = [](const Detector& d, int, Value& v) { v.i = d.m_para.widthMinMs; }},
        // Kept above the minimum read just before: minimum + 100 when it is not.
        {.name = "InflectMaxTime_msec",
         .stored = Stored::Int,
         .intDefault = 50,
         .read =
             [](Detector& d, int, const Value& v) {
               // Example: a minimum of 300 and a stored maximum of 200 clamps to 200, and since
               // 300 >= 200 the maximum becomes 400. A minimum of 500 therefore gives a maximum of
               // 600, above the clamp range.
               d.m_para.widthMaxMs = std::clamp(v.i, 10, 500);
               if (d.m_para.widthMinMs >= d.m_para.widthMaxMs) d.m_para.widthMaxMs = d.m_para.widthMinMs + 100;
             },
         .write = [](const Detector& d, int, Value& v) { v.i = d.m_para.widthMaxMs; }},
        {.name = "RRminTime_msec",
         .stored = Stored::Int,
         .intDefault = 100,
         .read = [](Detector& d, int, const Value& v) { d.m_para.rrMinMs = std::clamp(v.i, 50, 10000); },
         .write = [](const Detector& d, int, Value& v) { v.i = d.m_para.rrMinMs; }}}},
  };
  return table;
}

// Both SD gains are clamped to 0..10. The fixed limits keep an exact 0 and otherwise clamp to
// different floors: a stored 30 reads as 50 for the lower limit but as 100 for the upper one.
const Table<Detector>& RrCheckTable() {
  static const Table<Detector> table = {
      {1,
       {{.name = "fRRILessData_SDGain",
         .stored = Stored::Real,
         .textDefault = "3.0",
         .read = [](Detector& d, int, const Value& v) { d.m_rr.lowerGain = std::clamp(v.r, 0.0, 10.0); },
         .write = [](const Detector& d, int, Value& v) { v.r = d.m_rr.lowerGain; }},
        {.name = "fRRIGreaterData_SDGain",
         .stored = Stored::Real,
         .textDefault = "3.0",
         .read = [](Detector& d, int, const Value& v) { d.m_rr.upperGain = std::clamp(v.r, 0.0, 10.0); },
         .write = [](const Detector& d, int, Value& v) { v.r = d.m_rr.upperGain; }},
        {.name = "fRRILessData",
         .stored = Stored::Real,
         .textDefault = "0.0",
         .read = [](Detector& d, int, const Value& v) { d.m_rr.lowerLimitMs = RrLimit(v.r, 50.0, 5000.0); },
         .write = [](const Detector& d, int, Value& v) { v.r = d.m_rr.lowerLimitMs; }},
        {.name = "fRRIGreaterData",
         .stored = Stored::Real,
         .textDefault = "0.0",
         .read = [](Detector& d, int, const Value& v) { d.m_rr.upperLimitMs = RrLimit(v.r, 100.0, 5000.0); },
         .write = [](const Detector& d, int, Value& v) { v.r = d.m_rr.upperLimitMs; }}}},
  };
  return table;
}

// These helpers do nothing while the published global is null. Values are then neither read into
// an object nor written from it, and the profile stays as it was.
void ReadEngine(const char* section, const Table<Engine>& table) {
  if (g_pAnalysis) wv::store::ReadSection(section, table, *g_pAnalysis);
}
void WriteEngine(const char* section, const Table<Engine>& table) {
  if (g_pAnalysis) wv::store::WriteSection(section, table, *g_pAnalysis);
}
// Same guard for the R-point detector, which is a separate global, so detector sections can be
// skipped while engine sections are still handled.
void ReadDetector(const char* section, const Table<Detector>& table) {
  if (g_pRPointDetect) wv::store::ReadSection(section, table, *g_pRPointDetect);
}
void WriteDetector(const char* section, const Table<Detector>& table) {
  if (g_pRPointDetect) wv::store::WriteSection(section, table, *g_pRPointDetect);
}

}  // namespace

// One public read/write pair per section. Each pair passes the same static table to both
// directions, so a key added to a table is both read and written.
void ReadFilterSection() { ReadEngine(kFilter, FilterTable()); }
void WriteFilterSection() { WriteEngine(kFilter, FilterTable()); }
void ReadFreqGraphSection() { ReadEngine(kFreqGraph, FreqGraphTable()); }
void WriteFreqGraphSection() { WriteEngine(kFreqGraph, FreqGraphTable()); }
void ReadFreqAnalysisParaSection() { ReadEngine(kFreqPara, FreqParaTable()); }
void WriteFreqAnalysisParaSection() { WriteEngine(kFreqPara, FreqParaTable()); }
void ReadTransFuncGraphSection() { ReadEngine(kTransGraph, TransGraphTable()); }
void WriteTransFuncGraphSection() { WriteEngine(kTransGraph, TransGraphTable()); }
void ReadGaborWaveletSection() { ReadEngine(kGabor, GaborTable()); }
void WriteGaborWaveletSection() { WriteEngine(kGabor, GaborTable()); }
void ReadMaxValue100PerNorSection() { ReadEngine(kAmpMax, AmpMaxTable()); }
void WriteMaxValue100PerNorSection() { WriteEngine(kAmpMax, AmpMaxTable()); }
void ReadWaveEditParaSection() { ReadDetector(kWaveEdit, WaveEditTable()); }
void WriteWaveEditParaSection() { WriteDetector(kWaveEdit, WaveEditTable()); }
void ReadECGRDetectJudgeParaSection() { ReadDetector(kJudge, JudgeTable()); }
void WriteECGRDetectJudgeParaSection() { WriteDetector(kJudge, JudgeTable()); }
void ReadFindCheckECGRRParaSection() { ReadDetector(kRrCheck, RrCheckTable()); }
void WriteFindCheckECGRRParaSection() { WriteDetector(kRrCheck, RrCheckTable()); }

namespace {
// The registry of the nine sections: name, reader, writer and a describer built from the same
// table. The array order is the order in which the bulk read and write below visit the sections.
const WvSettingsSectionIo kSections[] = {
    {kFilter, ReadFilterSection, WriteFilterSection, [] { return wv::store::DescribeSection(FilterTable()); }},
    {kFreqGraph, ReadFreqGraphSection, WriteFreqGraphSection,
     [] { return wv::store::DescribeSection(FreqGraphTable()); }},
    {kFreqPara, ReadFreqAnalysisParaSection, WriteFreqAnalysisParaSection,
     [] { return wv::store::DescribeSection(FreqParaTable()); }},
    {kTransGraph, ReadTransFuncGraphSection, WriteTransFuncGraphSection,
     [] { return wv::store::DescribeSection(TransGraphTable()); }},
    {kGabor, ReadGaborWaveletSection, WriteGaborWaveletSection,
     [] { return wv::store::DescribeSection(GaborTable()); }},
    {kAmpMax, ReadMaxValue100PerNorSection, WriteMaxValue100PerNorSection,
     [] { return wv::store::DescribeSection(AmpMaxTable()); }},
    {kWaveEdit, ReadWaveEditParaSection, WriteWaveEditParaSection,
     [] { return wv::store::DescribeSection(WaveEditTable()); }},
    {kJudge, ReadECGRDetectJudgeParaSection, WriteECGRDetectJudgeParaSection,
     [] { return wv::store::DescribeSection(JudgeTable()); }},
    {kRrCheck, ReadFindCheckECGRRParaSection, WriteFindCheckECGRRParaSection,
     [] { return wv::store::DescribeSection(RrCheckTable()); }},
};
}  // namespace

// Passes the array with its element count, 9. The array has static storage, so the pointer stays
// valid for the life of the program.
void RegisterAnalysisSettingsStore() {
  RegisterAnalysisSettingsSections(kSections, static_cast<int>(std::size(kSections)));
}

// Reads every section in array order; a section whose global object is absent is skipped by its
// helper without affecting the rest.
void ReadAnalysisSettingsSections() {
  for (const WvSettingsSectionIo& io : kSections) io.read();
}

// Writes every section in the same order, under the same null-global skip as the read.
void WriteAnalysisSettingsSections() {
  for (const WvSettingsSectionIo& io : kSections) io.write();
}
