// The readout bar's analysis readouts: the calibration voltages of the shown channels, and the
// values at the frequency cursors of a power spectrum or a transfer function.
#include <algorithm>
#include <cstdio>

#include "recorder/analysis/analysis_func.h"
#include "recorder/bars/readout_bar.h"
#include "recorder/core/line_cursor_set.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/display/graph_text.h"
#include "recorder/display/wave_graph.h"

namespace {
using wv::bars::kReadoutChannelBoxes;
using wv::bars::kReadoutHeading1;
using wv::bars::kReadoutHeading2;
constexpr int kSpectrumColumns = 8;  // a top and a bottom box each
constexpr int kTransferCursors = 4;  // four boxes each

bool Shown(const WvWaveHeader& h, int c) {
  return h.inputFlags[c] == 1 && g_pDisplayOrder && g_pDisplayOrder->displayOn[c] == 1;
}

CString Printed(const char* format, int number, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, number, value);
  return text;
}

// A valid result drawn on a linear frequency axis; the cursor and its frequency bin.
bool FrequencyCursor(int& cursor, int& bin) {
  if (!g_pAnalysis || g_pAnalysis->m_freq.resultFlag == 0 || g_pAnalysis->m_disp.freqScaleType != kWvScaleLinear)
    return false;
  if (!g_pWaveGraph || !g_pWaveGraph->cursors) return false;
  cursor = g_pWaveGraph->cursors->currentCursor;
  if (cursor < 0 || cursor >= wv::kMaxLineCursors) return false;
  bin = std::max(g_pWaveGraph->cursors->cursorPositions[cursor], 0);
  return true;
}
}  // namespace

void CWvDispBarDlg::ShowCalVoltages() {
  if (!g_pRecCondition) return;
  const WvWaveHeader& h = g_pRecCondition->LiveHeader();
  SetBox(kReadoutHeading1, "CAL電圧");
  SetBox(kReadoutHeading2, "");
  for (int c = 0; c < kReadoutChannelBoxes; ++c)
    SetBox(c, Shown(h, c) ? Printed("%2dCH: %7.3f(V)", c + 1, h.channels[c].x2) : CString());
}

void CWvDispBarDlg::ShowSpectrumReadout() {
  int k = 0, b = 0;
  if (!FrequencyCursor(k, b)) return;
  // Only one spectrum graph a page with a linear power axis has columns for its cursors.
  const CWvFreqDisplayPara& d = g_pAnalysis->m_disp;
  if (d.displayType != kWvDisplaySpectrumGraphs || d.graphCountIndex != 0 || d.powerScaleType != kWvScaleLinear ||
      k >= kSpectrumColumns)
    return;
  const CWvFreqAnalysisPara& f = g_pAnalysis->m_freq;
  SetBox(kReadoutHeading1, "周波数(Hz)");
  SetBox(kReadoutHeading2, "Power値");
  SetBox(k, Printed("%1d:%10.4fHz", k + 1, b * f.resolutionHz));
  const int interval = std::clamp(d.firstShown, 0, kWvMaxIntervals - 1);
  const double power = g_pAnalysis->IntervalRow(interval)[std::min(b, std::max(f.binCount - 1, 0))];
  SetBox(kSpectrumColumns + k, wv::graph::FormatReadout(-1, power).c_str());
}

void CWvDispBarDlg::ShowTransferReadout() {
  int k = 0, b = 0;
  if (!FrequencyCursor(k, b) || k >= kTransferCursors) return;
  const CWvFreqAnalysisPara& f = g_pAnalysis->m_freq;
  const CWvTransFuncResult& t = g_pAnalysis->m_transResult;
  const int bin = std::min(b, std::max(f.binCount - 1, 0));
  SetBox(kReadoutHeading1, "周波数・利得");
  SetBox(kReadoutHeading2, "位相・coherence");
  char text[64];
  SetBox(4 * k, Printed("%1d:%10.4fHz", k + 1, b * f.resolutionHz));
  std::snprintf(text, sizeof text, "Gain=%7.3fdB", t.gainDb[bin]);
  SetBox(4 * k + 1, text);
  std::snprintf(text, sizeof text, "Phase=%6.2fdeg", t.phaseDeg[bin]);
  SetBox(4 * k + 2, text);
  std::snprintf(text, sizeof text, "Coh=%6.4f", t.coherence[bin]);
  SetBox(4 * k + 3, text);
}
