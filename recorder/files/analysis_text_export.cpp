/*
 * Writes three comma-separated text exports through RunTextExport: the Gabor wavelet power table,
 * the R-point interval list and the maximum-amplitude table. SaveGaborText checks the display
 * range and writes the header with WriteGaborHeader, which also stores a new time span on the
 * engine and calls UpdateGaborFreqRange before printing those values. It then splits the selected
 * time lines into blocks of kGaborBlockLines, each written by WritePowerLineBlock.
 * SaveRRIntervalText walks consecutive R points and converts sample differences to milliseconds.
 * Each export returns -1 when a global it reads is missing or there is too little data.
 */
#include "recorder/files/analysis_text_export.h"

#include <algorithm>
#include <string>

#include "recorder/analysis/analysis_func.h"
#include "recorder/analysis/rpoint_detect_func.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/files/data_file_func.h"
#include "recorder/files/event_mark_walk.h"
#include "recorder/files/freq_text_export.h"
#include "recorder/files/text_export.h"
#include "recorder/files/wave_text_export.h"

namespace wv::files {
namespace {
// The maximum-amplitude export always writes exactly this many rows, numbered 1..20, from
// m_ampMax[0..19], whether or not an entry holds a value.
constexpr int kAmpMaxRows = 20;

// Sampling period of the live header in seconds per frame; for example, a period of 0.5 ms gives
// 0.0005 s.
double SecondsPerFrame() { return g_pRecCondition->LiveHeader().samplingPeriodMs / 1000.0; }
}  // namespace

void WriteGaborHeader(WvExportLines& out, CWvAnalysisFunc& engine) {
  CWvGaborWaveletPara& g = engine.m_gabor;
  const WvWaveHeader& h = g_pRecCondition->LiveHeader();
  out.Line("\"<ガボールウェーブレットパワーデータ>\"");
  out.Line(Printf("\"実験No\",%d", ClampedExperimentNumber()));
  out.Line(Printf("\"日付\",\"%s\"", LocalDateText(h.recordStart).c_str()));
  out.Line(Printf("\"時刻\",\"%s\"", LocalTimeText(h.recordStart).c_str()));
  out.Line(Printf("\"実験者\",\"%s\"", g_pRecCondition->GetExperimenter().c_str()));
  // The comment in two lines of bytes: a character may be split between them.
  const std::string comment = g_pRecCondition->GetComment();
  const std::size_t cut = std::min<std::size_t>(comment.size(), kCommentFirstLineBytes);
  out.Line("\"コメント\",\"" + comment.substr(0, cut) + "\"", LineEnd::kCrCrLf);
  out.Line("\"\",\"" + comment.substr(cut) + "\"", LineEnd::kCrCrLf);
  out.Line("\"チャンネル名\"," + LiveChannelName(g.channel));
  out.Line(Printf("\"時間ライン数\",%-d", g.timeLines));
  out.Line(Printf("\"解析ピッチ点数\",%-d", g.timePitch));
  out.Line(Printf("\"周波数分解レベル\",%-d", g.octaves));
  out.Line(Printf("\"レベル内分解点数\",%-d", g.subdivisions));
  out.Line(Printf("\"解析先頭時間(SEC)\",%-12.5f", g.startSec));
  // The span is written back into the engine's parameters before it is printed. For example, a 1
  // ms period, a pitch of 10 and 200 time lines give 0.001 x 10 x 200 = 2 s.
  g.timeSpanSec = SecondsPerFrame() * g.timePitch * g.timeLines;
  out.Line(Printf("\"解析時間幅(SEC)\",%-12.5f", g.timeSpanSec));
  // Runs before the two frequency lines, so whatever it sets on the engine is in place when
  // lowestHz and highestHz are read.
  engine.UpdateGaborFreqRange();
  out.Line(Printf("\"解析最小値周波数(Hz)\",%-9.4f", g.lowestHz));
  out.Line(Printf("\"解析最大値周波数(Hz)\",%-9.4f", g.highestHz));
  out.Line(Printf("\"周波数解析点数\",%-d", engine.GetGaborLevelCount()));
  out.Line(Printf("\"パワー最大値\",%-f", g.maxWaveletValue), LineEnd::kCrCrCrLf);
}

void WritePowerLineBlock(WvExportLines& out, CWvAnalysisFunc& engine, int first, int last, int step) {
  const double dt = SecondsPerFrame();
  WriteLineHeadings(out, first, last, step, dt * engine.m_gabor.timePitch);
  const int levels = engine.GetGaborLevelCount();
  // Rows run from the highest level index down to 0, so row 0 holds the last level.
  for (int row = 0; row < levels; ++row) {
    const int level = levels - 1 - row;
    const int kernel = engine.GetGaborKernelLength(level);
    // The row's frequency comes from the level's kernel length. For example, a kernel of 101
    // points, dt 0.001 s and cycleConstant 5 give 1 / (100 x 0.001 / 5) = 50 Hz.
    const double hz = 1.0 / ((kernel - 1) * dt / engine.m_gabor.cycleConstant);
    const double* powers = engine.GetGaborLevelRow(level);
    std::string line = Printf("\"%d\",\"%f\"", row, hz);
    // Columns are time lines first..last inclusive, in steps of `step`, indexing this level's
    // power row directly.
    for (int m = first; m <= last; m += step) line += Printf(",\"%f\"", powers[m]);
    out.Line(line);
  }
}

std::string HeartRateText(float rriMs) {
  if (rriMs == 0.0f) return std::string(6, ' ');
  // Beats per minute from the interval in ms; for example, 800 ms gives 60 / 0.8 = 75.0,
  // left-aligned in six characters.
  return Printf("%-6.1f", static_cast<double>(60.0f / (rriMs / 1000.0f)));
}

}  // namespace wv::files

using namespace wv::files;

int CWvDataFileFunc::SaveGaborText() {
  if (!g_pAnalysis || !g_pRecCondition) return -1;
  CWvAnalysisFunc& engine = *g_pAnalysis;
  // The engine's display bounds are 1-based; subtracting 1 makes them row indexes, and a first
  // line of 0 or less refuses the export.
  const int first = engine.ClampDisplayFirst() - 1;
  if (first < 0) return -1;
  // The engine's rows hold at most its capacity of time lines, whatever line count it states.
  const int last = std::min(engine.ClampDisplayLast(), kWvGaborLines) - 1;
  if (last < 0) return -1;
  // A thinning of 0 gives a step of 1, which means every time line.
  const int step = engine.ClampLineThinning() + 1;
  if (first > last) return -1;
  // For example, first 0, last 599 and step 2 give 300 lines and (300 + 249) / 250 = 2 blocks.
  const int lines = (last - first) / step + 1;
  const int blocks = (lines + kGaborBlockLines - 1) / kGaborBlockLines;
  return RunTextExport([&](WvExportLines& out) {
    WriteGaborHeader(out, engine);
    for (int k = 0; k < blocks; ++k) {
      const int t = first + k * kGaborBlockLines * step;
      WritePowerLineBlock(out, engine, t, std::min(last, t + (kGaborBlockLines - 1) * step), step);
      // Three empty lines separate each block from the next and also follow the last one.
      for (int i = 0; i < 3; ++i) out.Line("");
    }
  });
}

int CWvDataFileFunc::SaveRRIntervalText() {
  if (!g_pRPointDetect || !g_pRecCondition) return -1;
  const CWvRPointList& list = g_pRPointDetect->m_list;
  // The stated count is clamped into 0..kMaxRPoints, so it never reads past the point array.
  const int n = std::clamp(list.count, 0, wv::analysis::kMaxRPoints);
  // At least three R points are needed, which gives at least two interval rows.
  if (n <= 2) return -1;
  return RunTextExport([&](WvExportLines& out) {
    // The period comes from condition set 2, not from the live header. Times are measured from the
    // first R point.
    const auto periodMs = static_cast<float>(g_pRecCondition->GetSet(2).header.samplingPeriodMs);
    const std::int32_t r0 = list.points[0];
    WvEventMarkWalk marks(g_pRecCondition->LiveHeader());
    WriteWaveTextHeader(out, kRPointData, n);
    out.Line("\"No\",\"R点時間(msec)\",\"RRI(msec)\",\"心拍数(BPM)\",\"マークNo\"");
    // n points give n-1 rows. For example, points 100 and 900 at 1 ms give row 0 with time 0.0,
    // RRI 800.0 and heart rate 75.0.
    for (int i = 0; i + 1 < n; ++i) {
      const std::int32_t u = list.points[i], v = list.points[i + 1];
      const float time = static_cast<float>(u - r0) * periodMs;
      const float rri = static_cast<float>(v - u) * periodMs;
      std::string row =
          Printf("\"%d\",\"%-10.1f\",\"%-10.1f\",\"", i, static_cast<double>(time), static_cast<double>(rri)) +
          HeartRateText(rri) + "\"";
      // An interval shows the first mark from its R point up to and including the next one.
      const int number = marks.HasMarks() ? marks.Take(u, static_cast<long long>(v) + 1) : -1;
      // A row without a mark, or a recording without marks, leaves out the mark column entirely.
      if (number >= 0) row += Printf(",\"%d\"", number);
      out.Line(row);
    }
  });
}

int CWvDataFileFunc::SaveMaxAmplitudeText() {
  if (!g_pAnalysis) return -1;
  const CWvAnalysisFunc& engine = *g_pAnalysis;
  return RunTextExport([&](WvExportLines& out) {
    out.Line("<<最大振幅値>>", LineEnd::kCrCr);
    out.Line("No,名称,最大振幅値");
    for (int i = 1; i <= kAmpMaxRows; ++i) {
      const auto& entry = engine.m_ampMax[i - 1];
      // Each row is the 1-based number, the entry's name as ReadTextField returns it, and the
      // value printed with %f.
      out.Line(Printf("%d,", i) + wv::ReadTextField(entry.name) + Printf(",%f", entry.value));
    }
  });
}
