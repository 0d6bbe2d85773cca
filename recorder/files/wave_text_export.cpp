/*
 * Writes the displayed channels as comma-separated rows through RunTextExport, behind the header
 * block from WriteWaveTextHeader. SaveWaveText reads frames from the live conditions between the
 * window edges or two line cursors, taking every step-th frame, and adds a mark column when the
 * record has event marks. SaveCompressedWaveText instead writes the display's cached trace points,
 * scaled to values by the live conditions. Both return -1 before opening anything when the graph
 * or conditions are absent or the range is refused; otherwise they return what RunTextExport
 * returns.
 */
#include "recorder/files/wave_text_export.h"

#include <algorithm>
#include <string>

#include "recorder/core/channel_number.h"
#include "recorder/core/published.h"
#include "recorder/core/rate_tables.h"
#include "recorder/core/rec_condition.h"
#include "recorder/display/wave_graph.h"
#include "recorder/files/data_file_func.h"
#include "recorder/files/event_mark_walk.h"
#include "recorder/files/text_export.h"

namespace wv::files {
namespace {
// Upper bound of the frame step. SaveWaveText clamps any requested step into 1..kMaxStep.
constexpr int kMaxStep = 10000;
// Indexed by WaveTextType values, with the type clamped to 0..3.
constexpr const char* kTypeTexts[] = {"波形タイプ:生波形", "波形タイプ:圧縮波形", "波形タイプ:間引き波形",
                                      "心電図Ｒ点検出データ"};

// Both the count and each order entry are clamped, so a bad display order cannot index past the
// channel arrays.
int DisplayedCount() { return std::clamp(g_pWaveGraph->displayOrder.count, 0, kChannelCount); }
int DisplayedChannel(int k) { return wv::ClampChannel(g_pWaveGraph->displayOrder.order[k]); }

// The column row lists channel names in display order. The mark column is added only when the rows
// will carry mark numbers.
std::string ColumnLine(bool markColumn) {
  std::string line = "No,time(sec),";
  for (int k = 0; k < DisplayedCount(); ++k) {
    if (k > 0) line += ",";
    line += LiveChannelName(DisplayedChannel(k));
  }
  if (markColumn) line += ",マークNo";
  return line;
}

std::string JoinValues(const double* values, int count) {
  std::string text;
  for (int k = 0; k < count; ++k) {
    if (k > 0) text += ",";
    // "%f" always prints six decimals, so 1.5 becomes 1.500000. A count of 0 yields an empty text.
    text += Printf("%f", values[k]);
  }
  return text;
}
}  // namespace

// The count is labelled as an R-point count for kRPointData and as a data point count otherwise.
// The last line ends in kCrCr, unlike the default kCr of the lines before it.
void WriteWaveTextHeader(WvExportLines& out, int type, int count) {
  WvWaveHeader& h = g_pRecCondition->LiveHeader();
  out.Line(Printf("\"実験No:\",%d", ClampedExperimentNumber()));
  out.Line("\"日付：\"," + LocalDateText(h.recordStart));
  out.Line("\"時刻：\"," + LocalTimeText(h.recordStart));
  out.Line("\"実験者：\"," + g_pRecCondition->GetExperimenter());
  // The stored sampling period is mapped back to its clock so that the rate's name can be shown.
  out.Line("\"ｻﾝﾌﾟﾘﾝｸﾞ周期:\"," + g_pRecCondition->GetRateName(FindClockOfPeriod(h.samplingPeriodMs)));
  // Left-justified in a width of 10, so 12.34 prints as "12.3" followed by six spaces.
  out.Line(Printf("\"収録時間：\",%-10.1f,\"(sec)\"", h.recordLengthSec));
  out.Line("\"コメント\",\"" + g_pRecCondition->GetComment() + "\"");
  out.Line(kTypeTexts[std::clamp(type, 0, 3)]);
  out.Line(Printf(type == kRPointData ? "\"R点検出数：\",%-d" : "\"データ点数：\",%-d", count), LineEnd::kCrCr);
}

}  // namespace wv::files

using namespace wv::files;

int CWvDataFileFunc::SaveWaveText(int step, int type) {
  if (!g_pWaveGraph || !g_pRecCondition) return -1;
  const CWvWaveGraphFunc& graph = *g_pWaveGraph;
  const CWvLineCursorSet& cursors = *graph.cursors;
  step = std::clamp(step, 1, kMaxStep);
  // The header's count is the graph's selection length, taken before the range is settled.
  const int count = graph.GetSelectionLength();
  int first = graph.windowStart, end = graph.windowEnd;
  // With cursors on, exactly two cursors give the range between them in either order. One cursor
  // falls back to the window. Any other count refuses the export.
  if (cursors.cursorsOn == 1 && cursors.cursorCount == 2) {
    first = std::min(cursors.cursorPositions[0], cursors.cursorPositions[1]);
    end = std::max(cursors.cursorPositions[0], cursors.cursorPositions[1]);
  } else if (cursors.cursorsOn == 1 && cursors.cursorCount != 1) {
    return -1;
  }
  const WvWaveHeader& h = g_pRecCondition->LiveHeader();
  // The end is exclusive in the loop below. An empty or reversed range, or an edge past the sample
  // count, is refused.
  if (first >= end || first > h.samplesPerChannel || end > h.samplesPerChannel) return -1;
  return RunTextExport([&](WvExportLines& out) {
    WriteWaveTextHeader(out, type, count);
    WvEventMarkWalk marks(h);
    out.Line(ColumnLine(marks.HasMarks()));
    const double secondsPerFrame = h.samplingPeriodMs / 1000.0;
    double volts[wv::kChannelCount], values[wv::kChannelCount];
    // k numbers the rows and d walks the frames. The time is relative to `first`: with a 1 ms
    // period and a step of 10, row 4 (k = 3) shows 0.030000 s.
    for (long long k = 0, d = first; d < end; ++k, d += step) {
      // Only the scaled values reach the row; the volts array is filled but not written. n is the
      // value count that ReadFrameValues reports.
      const int n = g_pRecCondition->ReadFrameValues(static_cast<int>(d), volts, values);
      std::string row = Printf("%lld,%f,", k + 1, static_cast<double>(k * step) * secondsPerFrame);
      row += JoinValues(values, n);
      if (marks.HasMarks()) {
        // The walk is asked for a mark within this row's span of `step` frames. A negative number
        // leaves the mark cell off this row.
        const int number = marks.Take(d, d + step);
        if (number >= 0) row += Printf(",%d", number);
      }
      out.Line(row);
    }
  });
}

int CWvDataFileFunc::SaveCompressedWaveText() {
  if (!g_pWaveGraph || !g_pRecCondition) return -1;
  const CWvWaveGraphFunc& graph = *g_pWaveGraph;
  const int n = DisplayedCount();
  if (n < 1) return -1;
  const WvTraceCache& cache = graph.traceCache;
  bool matching = false;
  // One displayed channel whose cache is valid and covers exactly the current window is enough to
  // accept the export.
  for (int k = 0; k < n && !matching; ++k) {
    const int c = DisplayedChannel(k);
    matching = cache.valid[c] && cache.windowStart[c] == graph.windowStart && cache.windowEnd[c] == graph.windowEnd;
  }
  if (!matching) return -1;
  // Clamped to the trace buffer's size, so j below stays inside each buffer.
  const int points = std::clamp(cache.pointCount, 0, wv::graph::kTraceBufferPoints);
  const int perPoint = cache.samplesPerPoint;
  int from = 0, to = points;
  const CWvLineCursorSet& cursors = *graph.cursors;
  // Any nonzero cursorsOn with two cursors narrows the export. Sample positions become point
  // indices by dividing by samples per point (at least 1). For windowStart 1000, 50 samples per
  // point and cursors at 1200 and 3000, the export runs from point 4 to point 40.
  if (cursors.cursorsOn != 0 && cursors.cursorCount == 2) {
    const int divisor = std::max(perPoint, 1);
    const int lo = std::min(cursors.cursorPositions[0], cursors.cursorPositions[1]);
    const int hi = std::max(cursors.cursorPositions[0], cursors.cursorPositions[1]);
    from = std::clamp((lo - graph.windowStart) / divisor, 0, points);
    to = std::clamp((hi - graph.windowStart) / divisor, 0, points);
  }
  const double secondsPerFrame = g_pRecCondition->LiveHeader().samplingPeriodMs / 1000.0;
  return RunTextExport([&](WvExportLines& out) {
    WriteWaveTextHeader(out, kCompressedWave, to - from);
    out.Line(ColumnLine(false));
    std::int32_t raw[wv::kChannelCount];
    double values[wv::kChannelCount];
    for (int j = from; j < to; ++j) {
      // One raw count is gathered per displayed channel at point j, then converted to values in a
      // single call.
      for (int k = 0; k < n; ++k) raw[k] = graph.traceBuffers[DisplayedChannel(k)][j];
      g_pRecCondition->CountsToValues(n, raw, values);
      const int k = j - from;
      // Each point stands for perPoint frames, so the row time is k × perPoint × period.
      out.Line(Printf("%d,%f,", k + 1, static_cast<double>(k) * perPoint * secondsPerFrame) + JoinValues(values, n));
    }
  });
}
