#include "recorder/analysis/analysis_settings_store.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "recorder/analysis/analysis_func.h"
#include "recorder/analysis/rpoint_detect_func.h"
#include "recorder/core/published.h"
#include "recorder/core/settings_profile.h"
#include "recorder/core/settings_store.h"

namespace {

using namespace wv::store;

constexpr const char* kFilter = "FilterSection";
constexpr const char* kFreqGraph = "FreqGraphSection";
constexpr const char* kFreqPara = "FreqAnalysisParaSection";
constexpr const char* kTransGraph = "TransFuncGraphSection";
constexpr const char* kGabor = "GaborWaveletSection";
constexpr const char* kAmpMax = "MaxValue100PerNorSection1";
constexpr const char* kWaveEdit = "WaveEditParaSection";
constexpr const char* kJudge = "ECGRDetectJudgeParaSection";
constexpr const char* kRrCheck = "FindCheckECGRRParaSection";

double NotNegative(double v) { return v < 0.0 ? 0.0 : v; }
int Flag(int v) { return v == 1 ? 1 : 0; }

std::string EntryKey(int entry, const char* suffix) {
  char key[40];
  std::snprintf(key, sizeof key, "No%02d %s", entry + 1, suffix);
  return key;
}

// A fixed RR limit: exactly 0 means "from the mean and SD", any other value is clamped.
double RrLimit(double v, double lo, double hi) { return v == 0.0 ? 0.0 : std::clamp(v, lo, hi); }

}  // namespace

void ReadFilterSection() {
  if (!g_pAnalysis) return;
  g_pAnalysis->m_filter.humBaseType = std::clamp(ReadInt(kFilter, "HumHzType", 1), 0, 2);
}

void WriteFilterSection() {
  if (!g_pAnalysis) return;
  WriteInt(kFilter, "HumHzType", g_pAnalysis->m_filter.humBaseType);
}

void ReadFreqGraphSection() {
  if (!g_pAnalysis) return;
  auto& d = g_pAnalysis->m_disp;
  d.graphColour = static_cast<COLORREF>(ReadInt(kFreqGraph, "Frequncy GRAPH DRAW COLOR", 0xFF0000));
  d.regLineColour = static_cast<COLORREF>(ReadInt(kFreqGraph, "REGLINE DRAW COLOR", 0x0000FF));
}

void WriteFreqGraphSection() {
  if (!g_pAnalysis) return;
  const auto& d = g_pAnalysis->m_disp;
  WriteInt(kFreqGraph, "Frequncy GRAPH DRAW COLOR", static_cast<int>(d.graphColour));
  WriteInt(kFreqGraph, "REGLINE DRAW COLOR", static_cast<int>(d.regLineColour));
}

void ReadFreqAnalysisParaSection() {
  if (!g_pAnalysis) return;
  auto& b = g_pAnalysis->m_band;
  auto& g = g_pAnalysis->m_gabor;
  b.lfhfDisplay = Flag(ReadInt(kFreqPara, "RRILFHFDispFlag", 0));
  b.bandDisplay = Flag(ReadInt(kFreqPara, "FreqBandHzIndexDispFlag", 0));
  b.mpfDisplay = Flag(ReadInt(kFreqPara, "EMGPowerMPFMdPFDispFlag", 0));
  b.lowStartHz = NotNegative(ReadReal(kFreqPara, "FreqBand_LowTopHz", "0.0"));
  b.lowMidHz = NotNegative(ReadReal(kFreqPara, "FreqBand_LowHz", "0.0"));
  b.midHighHz = NotNegative(ReadReal(kFreqPara, "FreqBand_MediumHz", "0.0"));
  b.highEndHz = NotNegative(ReadReal(kFreqPara, "FreqBand_HighHz", "0.0"));
  b.lfStartHz = NotNegative(ReadReal(kFreqPara, "RRI_LFTopHz", "0.0"));
  b.lfhfEdgeHz = NotNegative(ReadReal(kFreqPara, "RRI_LFHz", "0.0"));
  b.hfEndHz = NotNegative(ReadReal(kFreqPara, "RRI_HFHz", "0.0"));
  g.pointsPerTrend = std::clamp(ReadIntText(kFreqPara, "LFHFRatioIntervalPointNumber", "20"), 1, 100);
  g.lfChannel = std::clamp(ReadIntText(kFreqPara, "GaborLFPowerSumCH", "-1"), -1, 15);
  g.hfChannel = std::clamp(ReadIntText(kFreqPara, "GaborHFPowerSumCH", "-1"), -1, 15);
  g.ratioChannel = std::clamp(ReadIntText(kFreqPara, "GaborLFHFRatioCH", "-1"), -1, 15);
}

void WriteFreqAnalysisParaSection() {
  if (!g_pAnalysis) return;
  const auto& b = g_pAnalysis->m_band;
  const auto& g = g_pAnalysis->m_gabor;
  WriteInt(kFreqPara, "RRILFHFDispFlag", b.lfhfDisplay);
  WriteInt(kFreqPara, "FreqBandHzIndexDispFlag", b.bandDisplay);
  WriteInt(kFreqPara, "EMGPowerMPFMdPFDispFlag", b.mpfDisplay);
  WriteReal(kFreqPara, "FreqBand_LowTopHz", b.lowStartHz);
  WriteReal(kFreqPara, "FreqBand_LowHz", b.lowMidHz);
  WriteReal(kFreqPara, "FreqBand_MediumHz", b.midHighHz);
  WriteReal(kFreqPara, "FreqBand_HighHz", b.highEndHz);
  WriteReal(kFreqPara, "RRI_LFTopHz", b.lfStartHz);
  WriteReal(kFreqPara, "RRI_LFHz", b.lfhfEdgeHz);
  WriteReal(kFreqPara, "RRI_HFHz", b.hfEndHz);
  WriteIntText(kFreqPara, "LFHFRatioIntervalPointNumber", g.pointsPerTrend);
  WriteIntText(kFreqPara, "GaborLFPowerSumCH", g.lfChannel);
  WriteIntText(kFreqPara, "GaborHFPowerSumCH", g.hfChannel);
  WriteIntText(kFreqPara, "GaborLFHFRatioCH", g.ratioChannel);
}

void ReadTransFuncGraphSection() {
  if (!g_pAnalysis) return;
  auto& t = g_pAnalysis->m_transGraph;
  g_pAnalysis->m_disp.freqScaleType = std::clamp(ReadInt(kTransGraph, "XaxisScaleType", 1), 0, 1);
  t.gain.min = ReadReal(kTransGraph, "Gain Min", "-60.0");
  t.gain.max = ReadReal(kTransGraph, "Gain Max", "20.0");
  t.gain.step = ReadReal(kTransGraph, "Gain Step", "20.0");
  t.gain.tickStyle = t.gain.decimals = 1;
  t.phase.min = ReadReal(kTransGraph, "Phase Min", "-180.0");
  t.phase.max = ReadReal(kTransGraph, "Phase Max", "180.0");
  t.phase.step = ReadReal(kTransGraph, "Phase Step", "45.0");
  t.phase.tickStyle = t.phase.decimals = 1;
  t.gain.grid = Flag(ReadInt(kTransGraph, "DispGainGridFlag", 1));
  t.phase.grid = Flag(ReadInt(kTransGraph, "DispPhaseGridFlag", 1));
  t.coherence.grid = Flag(ReadInt(kTransGraph, "DispCoherenseGridFlag", 1));
}

void WriteTransFuncGraphSection() {
  if (!g_pAnalysis) return;
  const auto& t = g_pAnalysis->m_transGraph;
  WriteInt(kTransGraph, "XaxisScaleType", g_pAnalysis->m_disp.freqScaleType);
  WriteReal(kTransGraph, "Gain Min", t.gain.min);
  WriteReal(kTransGraph, "Gain Max", t.gain.max);
  WriteReal(kTransGraph, "Gain Step", t.gain.step);
  WriteReal(kTransGraph, "Phase Min", t.phase.min);
  WriteReal(kTransGraph, "Phase Max", t.phase.max);
  WriteReal(kTransGraph, "Phase Step", t.phase.step);
  WriteInt(kTransGraph, "DispGainGridFlag", t.gain.grid);
  WriteInt(kTransGraph, "DispPhaseGridFlag", t.phase.grid);
  WriteInt(kTransGraph, "DispCoherenseGridFlag", t.coherence.grid);
}

void ReadGaborWaveletSection() {
  if (!g_pAnalysis) return;
  auto& g = g_pAnalysis->m_gabor;
  const int type = ReadInt(kGabor, "GaborDispGraphType", 0);
  g.displayType = type == 0 || type == 1 ? type : 9;
  g.xDirection = ReadInt(kGabor, "ArrayXDirectionType", 0) != 0 ? 1 : 0;
  g.yDirection = ReadInt(kGabor, "ArrayYDirectionType", 0) != 0 ? 1 : 0;
  ReadInt(kGabor, "TimeLineNumberNo", 3);  // read, but the map always has 500 lines
  g.timeLineIndex = 3;
  g.timeLines = kWvGaborLines;
  g.timePitch = std::clamp(ReadInt(kGabor, "TimePitchPointNumber", 1), 1, 110);
  g.octaves = std::clamp(ReadInt(kGabor, "FreqAnalLevel", 7), 4, 7);
  const int bound = 300 / g.octaves;
  g.subdivisions = std::min(bound, std::max(20, ReadInt(kGabor, "LevelSubdivideNumber", 42)));
}

void WriteGaborWaveletSection() {
  if (!g_pAnalysis) return;
  const auto& g = g_pAnalysis->m_gabor;
  WriteInt(kGabor, "GaborDispGraphType", g.displayType);
  WriteInt(kGabor, "ArrayXDirectionType", g.xDirection);
  WriteInt(kGabor, "ArrayYDirectionType", g.yDirection);
  WriteInt(kGabor, "TimeLineNumberNo", g.timeLineIndex);
  WriteInt(kGabor, "TimePitchPointNumber", g.timePitch);
  WriteInt(kGabor, "FreqAnalLevel", g.octaves);
  WriteInt(kGabor, "LevelSubdivideNumber", g.subdivisions);
}

void ReadMaxValue100PerNorSection() {
  if (!g_pAnalysis) return;
  for (int i = 0; i < 20; ++i) {
    const std::string name = ReadText(kAmpMax, EntryKey(i, "AmpMaxName"), "");
    const double value = ReadReal(kAmpMax, EntryKey(i, "AmpMaxValue"), "0.0");
    g_pAnalysis->SetAmpMaxEntry(i, name.c_str(), value);
  }
}

void WriteMaxValue100PerNorSection() {
  if (!g_pAnalysis) return;
  for (int i = 0; i < 20; ++i) {
    const auto& entry = g_pAnalysis->m_ampMax[i];
    WriteText(kAmpMax, EntryKey(i, "AmpMaxName"), std::string(entry.name, strnlen(entry.name, sizeof entry.name)));
    WriteReal(kAmpMax, EntryKey(i, "AmpMaxValue"), entry.value);
  }
}

void ReadWaveEditParaSection() {
  if (!g_pRPointDetect) return;
  g_pRPointDetect->m_replaceType = ReadInt(kWaveEdit, "ECGReplaceType", 0) == 1 ? 1 : 0;
}

void WriteWaveEditParaSection() {
  if (!g_pRPointDetect) return;
  WriteInt(kWaveEdit, "ECGReplaceType", g_pRPointDetect->m_replaceType);
}

void ReadECGRDetectJudgeParaSection() {
  if (!g_pRPointDetect) return;
  auto& p = g_pRPointDetect->m_para;
  p.levelNumber = std::clamp(ReadInt(kJudge, "JudgeSDGainNo", 4), 1, 16);
  p.sdGain = std::clamp(ReadReal(kJudge, "fLeveMinAmplSDGain", "2.0"), 1.0, 4.0);
  p.widthMinMs = std::clamp(ReadInt(kJudge, "InflectMinTime_msec", 2), 1, 500);
  p.widthMaxMs = std::clamp(ReadInt(kJudge, "InflectMaxTime_msec", 50), 10, 500);
  if (p.widthMinMs >= p.widthMaxMs) p.widthMaxMs = p.widthMinMs + 100;
  p.rrMinMs = std::clamp(ReadInt(kJudge, "RRminTime_msec", 100), 50, 10000);
}

void WriteECGRDetectJudgeParaSection() {
  if (!g_pRPointDetect) return;
  const auto& p = g_pRPointDetect->m_para;
  WriteInt(kJudge, "JudgeSDGainNo", p.levelNumber);
  WriteReal(kJudge, "fLeveMinAmplSDGain", p.sdGain);
  WriteInt(kJudge, "InflectMinTime_msec", p.widthMinMs);
  WriteInt(kJudge, "InflectMaxTime_msec", p.widthMaxMs);
  WriteInt(kJudge, "RRminTime_msec", p.rrMinMs);
}

void ReadFindCheckECGRRParaSection() {
  if (!g_pRPointDetect) return;
  auto& rr = g_pRPointDetect->m_rr;
  rr.lowerGain = std::clamp(ReadReal(kRrCheck, "fRRILessData_SDGain", "3.0"), 0.0, 10.0);
  rr.upperGain = std::clamp(ReadReal(kRrCheck, "fRRIGreaterData_SDGain", "3.0"), 0.0, 10.0);
  rr.lowerLimitMs = RrLimit(ReadReal(kRrCheck, "fRRILessData", "0.0"), 50.0, 5000.0);
  rr.upperLimitMs = RrLimit(ReadReal(kRrCheck, "fRRIGreaterData", "0.0"), 100.0, 5000.0);
}

void WriteFindCheckECGRRParaSection() {
  if (!g_pRPointDetect) return;
  const auto& rr = g_pRPointDetect->m_rr;
  WriteReal(kRrCheck, "fRRILessData_SDGain", rr.lowerGain);
  WriteReal(kRrCheck, "fRRIGreaterData_SDGain", rr.upperGain);
  WriteReal(kRrCheck, "fRRILessData", rr.lowerLimitMs);
  WriteReal(kRrCheck, "fRRIGreaterData", rr.upperLimitMs);
}

void RegisterAnalysisSettingsStore() {
  static const WvSettingsSectionIo kSections[] = {
      {kFilter, ReadFilterSection, WriteFilterSection},
      {kFreqGraph, ReadFreqGraphSection, WriteFreqGraphSection},
      {kFreqPara, ReadFreqAnalysisParaSection, WriteFreqAnalysisParaSection},
      {kTransGraph, ReadTransFuncGraphSection, WriteTransFuncGraphSection},
      {kGabor, ReadGaborWaveletSection, WriteGaborWaveletSection},
      {kAmpMax, ReadMaxValue100PerNorSection, WriteMaxValue100PerNorSection},
      {kWaveEdit, ReadWaveEditParaSection, WriteWaveEditParaSection},
      {kJudge, ReadECGRDetectJudgeParaSection, WriteECGRDetectJudgeParaSection},
      {kRrCheck, ReadFindCheckECGRRParaSection, WriteFindCheckECGRRParaSection},
  };
  RegisterAnalysisSettingsSections(kSections, static_cast<int>(std::size(kSections)));
}
