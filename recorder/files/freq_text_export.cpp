/*
 * Writes frequency-analysis results as lines of quoted, comma-separated fields through
 * RunTextExport. Each Save method first checks the analysis and recording globals, then passes a
 * lambda that calls the shared block writers in a fixed order. That order is the header, the
 * analysis conditions, the basic conditions, the optional result blocks, and finally a table with
 * one row per spectrum bin. Frequencies in the tables start at 0 and grow by resolutionHz per row.
 * Some blocks end their last line with a LineEnd other than the default.
 */
#include "recorder/files/freq_text_export.h"

#include <algorithm>

#include "recorder/analysis/analysis_func.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/files/data_file_func.h"
#include "recorder/files/text_export.h"

namespace wv::files {
namespace {
// Used in place of a negative interval width.
constexpr double kDefaultIntervalSec = 10.0;

// The shown interval, whose spectrum the power-spectrum export writes.
int CurrentInterval(const CWvAnalysisFunc& engine) {
  // The first shown interval, limited to the rows the engine holds.
  return std::clamp(engine.m_disp.firstShown, 0, kWvMaxIntervals - 1);
}

// The number of bins written, limited to 0..kWvMaxBins.
int SpectrumPoints(const CWvAnalysisFunc& engine) { return std::clamp(engine.m_freq.binCount, 0, kWvMaxBins); }

double IntervalWidth(CWvAnalysisFunc& engine) {
  // The replacement is stored in the engine, so later readers of intervalSec see 10 s as well.
  if (engine.m_freq.intervalSec < 0.0) engine.m_freq.intervalSec = kDefaultIntervalSec;
  return engine.m_freq.intervalSec;
}

void WriteIdentity(WvExportLines& out) {
  const WvWaveHeader& h = g_pRecCondition->LiveHeader();
  out.Line(Printf("\"実験No\",%d", ClampedExperimentNumber()));
  out.Line(Printf("\"日付\",\"%s\"", LocalDateText(h.recordStart).c_str()));
  out.Line(Printf("\"時刻\",\"%s\"", LocalTimeText(h.recordStart).c_str()));
}

void WriteAnalysisSpan(WvExportLines& out, const CWvAnalysisFunc& engine) {
  out.Line("\"収録時間\",\"" + HoursMinutesSeconds(g_pRecCondition->LiveHeader().recordLengthSec) + "\"");
  out.Line("\"解析開始\",\"" + HoursMinutesSeconds(engine.m_freq.startSec) + "\"");
  out.Line("\"解析終了\",\"" + HoursMinutesSeconds(engine.m_freq.endSec) + "\"");
}
}  // namespace

void WriteSpectrumHeader(WvExportLines& out, CWvAnalysisFunc& engine, int withIntervalLines) {
  const double width = IntervalWidth(engine);
  out.Line("\"パワースペクトルデータ\"");
  WriteIdentity(out);
  out.Line(Printf("\"実験者\",\"%s\"", g_pRecCondition->GetExperimenter().c_str()));
  out.Line(Printf("\"コメント\",\"%s\"", g_pRecCondition->GetComment().c_str()), LineEnd::kCrCrLf);
  out.Line(Printf("\"ﾁｬﾝﾈﾙ名\",\"%s\"", LiveChannelName(engine.m_freq.channel).c_str()));
  // Only the single-spectrum export passes 1. The line export has no single interval to name.
  if (withIntervalLines == 1) {
    const int k = CurrentInterval(engine);
    // Interval k starts at k × width. With a width of 10 s, k = 2 runs from 20 to 30 s and is
    // written as No 3.
    const double start = k * width;
    out.Line(Printf("\"区間番号(No)\",%d", k + 1));
    out.Line("\"区間解析開始\",\"" + HoursMinutesSecondsMs(start) + "\"");
    out.Line("\"区間解析終了\",\"" + HoursMinutesSecondsMs(start + width) + "\"");
  }
  WriteAnalysisSpan(out, engine);
  out.Line(Printf("\"区間幅(SEC)\",%f", width));
  // The interval count comes from CountIntervals, not from the clamped shown interval.
  out.Line(Printf("\"区間数\",%d", engine.CountIntervals()));
  out.Line(Printf("\"アベレージ/区間\",%d", engine.m_freq.averages), LineEnd::kCrCrLf);
}

void WriteTransferFunctionHeader(WvExportLines& out, CWvAnalysisFunc& engine) {
  out.Line("\"伝達関数データ\"");
  WriteIdentity(out);
  out.Line(Printf("\"実験者\",\"%s\"", g_pRecCondition->GetExperimenter().c_str()), LineEnd::kCrCrLf);
  WriteAnalysisSpan(out, engine);
  out.Line(Printf("\"ｱﾍﾞﾚｰｼﾞ回数\",%d", engine.m_freq.averages), LineEnd::kCrCrLf);
}

void WriteAnalysisConditions(WvExportLines& out, const CWvAnalysisFunc& engine) {
  const CWvFreqAnalysisPara& f = engine.m_freq;
  out.Line("\"<周波数解析条件>\"");
  out.Line(std::string("\"計算タイプ\",") + static_cast<const char*>(CWvAnalysisFunc::GetCalcTypeText(f.calcType)));
  out.Line(std::string("\"ｵｰﾊﾞｰﾗｯﾌﾟ\",") + static_cast<const char*>(CWvAnalysisFunc::GetOverlapText(f.overlapMode)));
  // FFT writes the window's name; any other calculation type writes the model order instead.
  if (f.calcType == kWvCalcFft)
    out.Line(std::string("\"窓関数(FFT)\",") + static_cast<const char*>(CWvAnalysisFunc::GetWindowText(f.windowIndex)),
             LineEnd::kCrCrCrLf);
  else
    out.Line(Printf("\"ﾓﾃﾞﾙ次数(MEM)\",%d", f.memOrder), LineEnd::kCrCrCrLf);
}

void WriteAnalysisBasicConditions(WvExportLines& out, const CWvAnalysisFunc& engine) {
  const CWvFreqAnalysisPara& f = engine.m_freq;
  out.Line("\"<周波数解析基本条件>\"");
  out.Line(Printf("\"解析ﾎﾟｲﾝﾄ\",%d", f.fftPoints));
  out.Line(Printf("\"ｻﾝﾌﾟﾘﾝｸﾞｸﾛｯｸ(mSEC)\",%f", g_pRecCondition->LiveHeader().samplingPeriodMs));
  out.Line(Printf("\"解析ﾎﾟｲﾝﾄ時間長(SEC)\",%f", f.segmentSec));
  out.Line(Printf("\"最大解析周波数(Hz)\",%f", f.nyquistHz));
  out.Line(Printf("\"周波数分解能(Hz)\",%f", f.resolutionHz), LineEnd::kCrCrCrLf);
}

void WriteSlopeBlock(WvExportLines& out, const CWvAnalysisFunc& engine) {
  // The whole block is left out until a slope has been computed.
  if (!engine.IsSlopeComputed()) return;
  const CWvFreqDisplayPara& d = engine.m_disp;
  out.Line("\"<Slope算出>\"");
  out.Line(Printf("\"算出開始周波数(Hz)\",%8.3f,\"", d.slopeLowHz));
  out.Line(Printf("\"算出終了周波数(Hz)\",%8.3f,\"", d.slopeHighHz));
  out.Line(Printf("\"Slope\",%f", d.slope));
  out.Line(Printf("\"Constant\",%f", d.intercept), LineEnd::kCrCrCrLf);
}

void WriteLfHfBlock(WvExportLines& out, const CWvAnalysisFunc& engine) {
  const CWvFreqBandPara& b = engine.m_band;
  // Each result block is written only when its display flag is set.
  if (!b.lfhfDisplay) return;
  out.Line("\"<LF/HF値>\"");
  out.Line(Printf("\"LF band(Hz) =\",%-9.3f,\"～\",%-9.3f", b.lfStartHz, b.lfhfEdgeHz));
  out.Line(Printf("\"HF band(Hz) =\",%-9.3f,\"～\",%-9.3f", b.lfhfEdgeHz, b.hfEndHz));
  out.Line(Printf("\"LF/HF =\",%-7.4f", b.lfhfRatio));
  out.Line(Printf("\"LF Power=\",%-9.4f", b.lfPower));
  out.Line(Printf("\"HF Power =\",%-9.4f", b.hfPower));
  out.Line(Printf("\"CVRR =\",%-7.3f", b.cvrr), LineEnd::kCrCrCrLf);
}

void WriteBandPowerBlock(WvExportLines& out, const CWvAnalysisFunc& engine) {
  const CWvFreqBandPara& b = engine.m_band;
  if (!b.bandDisplay) return;
  out.Line("\"<帯域別周波数データ>\"");
  out.Line(Printf("\"Low band(Hz) =\",%-9.3f,\"～\",%-9.3f", b.lowStartHz, b.lowMidHz));
  // These two lines have no opening quote: files written so far look like this.
  out.Line(Printf("Medium band(Hz) =\",%-9.3f,\"～\",%-9.3f", b.lowMidHz, b.midHighHz));
  out.Line(Printf("High band(Hz) =\",%-9.3f,\"～\",%-9.3f", b.midHighHz, b.highEndHz));
  out.Line(Printf("\"Total Power =\",%-f", b.totalPower));
  out.Line(Printf("\"Low Power=\",%-f,\"含有率(％) =\",%-7.3f", b.lowPower, b.lowPercent));
  out.Line(Printf("\"Medium Power =\",%-f,\"含有率(％) =\",%-7.3f", b.midPower, b.midPercent));
  out.Line(Printf("\"High Power =\",%-f,\"含有率(％) =\",%-7.3f", b.highPower, b.highPercent), LineEnd::kCrCrCrLf);
}

void WriteMeanFrequencyBlock(WvExportLines& out, const CWvAnalysisFunc& engine) {
  const CWvFreqBandPara& b = engine.m_band;
  if (!b.mpfDisplay) return;
  out.Line(Printf("\"MPF(Hz) =\",%8.3f", b.mpfHz));
  out.Line(Printf("\"MdPF(Hz) =\",%8.3f", b.mdpfHz), LineEnd::kCrCrCrLf);
}

void WriteLineHeadings(WvExportLines& out, int first, int last, int step, double secondsPerLine) {
  std::string numbers = "\"PowerLineNo\",\"\"";
  std::string times = "\"time(sec)\",\"\"";
  std::string titles = "\"No\",\"(Hz)\"";
  // Column m is numbered m + 1 and timed at m × secondsPerLine. For first 0, last 4, step 2 and 10
  // s lines, the columns are No=1, No=3 and No=5 at 0, 20 and 40 s.
  for (int m = first; m <= last; m += step) {
    numbers += Printf(",\"No=%d\"", m + 1);
    times += Printf(",%f", m * secondsPerLine);
    titles += ",\"Power\"";
  }
  out.Line(numbers);
  out.Line(times);
  out.Line(titles);
}

}  // namespace wv::files

using namespace wv::files;

int CWvDataFileFunc::SavePowerSpectrumText() {
  // Returns -1 when either global is missing; otherwise it returns RunTextExport's result.
  if (!g_pAnalysis || !g_pRecCondition) return -1;
  CWvAnalysisFunc& engine = *g_pAnalysis;
  return RunTextExport([&](WvExportLines& out) {
    WriteSpectrumHeader(out, engine, 1);
    WriteAnalysisConditions(out, engine);
    WriteAnalysisBasicConditions(out, engine);
    WriteSlopeBlock(out, engine);
    WriteLfHfBlock(out, engine);
    WriteBandPowerBlock(out, engine);
    WriteMeanFrequencyBlock(out, engine);
    out.Line("\"No\",\"(Hz)\",\"Power\"");
    // One power per bin of the shown interval, indexed by bin.
    const float* powers = engine.IntervalRow(CurrentInterval(engine));
    const int points = SpectrumPoints(engine);
    double hz = 0.0;
    // Bin i is at i × resolutionHz, summed step by step. Rows are numbered from 0.
    for (int i = 0; i < points; ++i, hz += engine.m_freq.resolutionHz)
      out.Line(Printf("\"%d\",\"%f\",\"%f\"", i, hz, static_cast<double>(powers[i])));
  });
}

int CWvDataFileFunc::SavePowerLineText() {
  if (!g_pAnalysis || !g_pRecCondition) return -1;
  CWvAnalysisFunc& engine = *g_pAnalysis;
  const double width = IntervalWidth(engine);
  // The clamped display limits are 1-based. A limit below 1 returns -1 before RunTextExport is
  // called, so no export takes place.
  const int first = engine.ClampDisplayFirst() - 1;
  if (first < 0) return -1;
  const int last = engine.ClampDisplayLast() - 1;
  if (last < 0) return -1;
  // A thinning of 0 writes every interval; a thinning of 1 writes every second one.
  const int step = engine.ClampLineThinning() + 1;
  return RunTextExport([&](WvExportLines& out) {
    WriteSpectrumHeader(out, engine, 0);
    WriteAnalysisConditions(out, engine);
    WriteAnalysisBasicConditions(out, engine);
    WriteLineHeadings(out, first, last, step, width);
    const int points = SpectrumPoints(engine);
    double hz = 0.0;
    for (int i = 0; i < points; ++i, hz += engine.m_freq.resolutionHz) {
      // The row for bin i, indexed by interval m, matching the columns of WriteLineHeadings.
      const double* row = engine.GetIntervalExportTable(i);
      std::string line = Printf("\"%d\",\"%f\"", i, hz);
      for (int m = first; m <= last; m += step) line += Printf(",\"%f\"", row[m]);
      out.Line(line);
    }
  });
}

int CWvDataFileFunc::SaveTransferFunctionText() {
  if (!g_pAnalysis || !g_pRecCondition) return -1;
  CWvAnalysisFunc& engine = *g_pAnalysis;
  return RunTextExport([&](WvExportLines& out) {
    WriteTransferFunctionHeader(out, engine);
    WriteAnalysisConditions(out, engine);
    WriteAnalysisBasicConditions(out, engine);
    const CWvTransFuncResult& t = engine.m_transResult;
    out.Line(Printf("\"入力CH名:\",\"%s\"", LiveChannelName(t.inputChannel).c_str()));
    // The blank quoted fields pad this line out to the six columns of the table below.
    out.Line(Printf("\"出力CH名:\",\"%s\",\" \",\" \",\" \",\" \"", LiveChannelName(t.outputChannel).c_str()));
    out.Line("\"No\",\"(Hz)\",\"振幅(dB)\",\"位相(deg)\",\"Coherence\",\" \"");
    const int points = SpectrumPoints(engine);
    double hz = 0.0;
    // Rows here are numbered from 1, while the power-spectrum tables number them from 0.
    for (int i = 0; i < points; ++i, hz += engine.m_freq.resolutionHz)
      out.Line(Printf("\"%d\",\"%f\",\"%7.3f\",\"%6.2f\",\"%6.4f\",\" \"", i + 1, hz, t.gainDb[i], t.phaseDeg[i],
                      t.coherence[i]));
  });
}
