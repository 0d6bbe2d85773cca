// The transfer-function graphs: gain (dB), phase (degrees) and coherence stacked over one
// frequency axis in three slots of the graph engine, the report texts to their right.
#include <algorithm>

#include "recorder/analysis/analysis_func.h"
#include "recorder/analysis_graphs/freq_axis_world.h"
#include "recorder/core/line_cursor_set.h"
#include "recorder/core/published.h"
#include "recorder/display/dc_state.h"
#include "recorder/display/wave_graph.h"

// Each step reads what the step before it set: the axes are normalised before the slots are laid
// out, world ranges follow the layout, and curves and the report are drawn over the axes. A clear
// value of 1 wipes the plot area first; the printed page passes 0.
void CWvAnalysisFunc::DrawTransferGraphs(HDC dc, int clear) {
  if (!g_pWaveGraph) return;
  if (clear == 1) wv::analysis_graphs::ClearPlotArea(dc);
  NormalizeFreqAxis();
  NormalizeTransferAxes();
  LayoutTransferGraphs(GetGraphRect(100));
  SetTransferWorldRanges();
  DrawTransferAxes(dc);
  DrawTransferCurves(dc);
  DrawTransferReport(dc, m_disp.baseSlot);
}

void CWvAnalysisFunc::NormalizeTransferAxes() {
  for (CWvAxisRange* r : {&m_transGraph.gain, &m_transGraph.phase, &m_transGraph.coherence})
    NormalizeValueAxis(0, r->min, r->max, r->step, r->decimals);
}

void CWvAnalysisFunc::LayoutTransferGraphs(const RECT& area) {
  // The rightmost 252 pixels of the area are left for the report texts.
  const int L = area.left, T = area.top, R = area.right - 252;
  // For an area 660 high, f is 300: gain spans T..T+300, phase T+330..T+530 (two thirds of f), and
  // coherence T+560..T+660 (one third of f), with 30-pixel gaps between them.
  const int f = (area.bottom - area.top - 60) / 2;
  const int phaseTop = T + f + 30, coherenceTop = phaseTop + 2 * f / 3 + 30;
  CWvWaveGraphFunc& g = *g_pWaveGraph;
  g.SetSlotDevice(m_disp.baseSlot, L, T, R, T + f);
  g.SetSlotDevice(m_disp.baseSlot + 1, L, phaseTop, R, phaseTop + 2 * f / 3);
  g.SetSlotDevice(m_disp.baseSlot + 2, L, coherenceTop, R, T + 2 * f + 60);
}

void CWvAnalysisFunc::SetTransferWorldRanges() {
  CWvWaveGraphFunc& g = *g_pWaveGraph;
  const wv::analysis_graphs::FreqAxisWorld x = wv::analysis_graphs::FreqAxisWorldRange(*this);
  const CWvAxisRange* ranges[3] = {&m_transGraph.gain, &m_transGraph.phase, &m_transGraph.coherence};
  // The three slots share one frequency span in x, and each takes its own value range in y.
  for (int k = 0; k < 3; ++k) g.SetSlotWorld(m_disp.baseSlot + k, x.x0, ranges[k]->min, x.x1, ranges[k]->max);
  // The shared world fields take the frequency span with a unit y range before the cursor window
  // is set from them.
  m_worldXMin = x.x0, m_worldXMax = x.x1, m_worldYMin = 0.0, m_worldYMax = 1.0;
  // DrawTransferCurves plots only the bins from first to last of this span.
  m_firstDrawnBin = x.first;
  m_lastDrawnBin = x.last;
  wv::analysis_graphs::SetCursorWindow(*this);
}

void CWvAnalysisFunc::DrawTransferAxes(HDC dc) {
  CWvWaveGraphFunc& g = *g_pWaveGraph;
  WvDcState keep(dc);
  struct Graph {
    CWvAxisRange* range;
    const char* caption;
  };
  const Graph graphs[3] = {
      {&m_transGraph.gain, "振幅(dB)"}, {&m_transGraph.phase, "位相(deg)"}, {&m_transGraph.coherence, "coherence"}};
  for (int k = 0; k < 3; ++k) {
    CWvAxisRange& r = *graphs[k].range;
    g.CheckRange(r.min, r.max, r.step, r.decimals);
    // Only the bottom coherence graph (k == 2) carries the frequency caption, and the empty unit
    // string means no unit text is drawn.
    DrawTransferAxis(dc, m_disp.baseSlot + k, k == 2 ? 1 : 0, m_disp.freqGrid, r.min, r.max, r.step, r.tickStyle,
                     r.decimals, r.grid, graphs[k].caption, "");
  }
}

void CWvAnalysisFunc::DrawTransferAxis(HDC dc, int slot, int freqCaption, int freqGrid, double min, double max,
                                       double step, int tickStyle, int decimals, int grid, const char* caption,
                                       const char* unit) {
  CWvWaveGraphFunc& g = *g_pWaveGraph;
  // A log frequency scale gets log ticks; a linear one uses the display's step, tick style and
  // decimals.
  if (m_disp.freqScaleType == kWvScaleLog)
    g.DrawLogAxisTicks(dc, slot, m_disp.freqMin, m_disp.freqMax, 1, freqGrid);
  else
    g.DrawYAxisTicksA(dc, slot, m_disp.freqMin, m_disp.freqMax, m_disp.freqStep, m_disp.freqTickStyle,
                      m_disp.freqDecimals, 1, freqGrid, 100);
  g.DrawYAxisTicksB(dc, slot, min, max, step, tickStyle, decimals, 1, grid, 108);
  g.DrawSlotFrame(dc, 0, slot);
  if (freqCaption) DrawFreqAxisCaption(dc, slot);
  g.DrawChannelValueText(dc, slot, 1, 1, caption, 14, 4, 0, g.textBase.colour);
  // The unit text is drawn only when a non-empty unit is given.
  if (unit && *unit) g.DrawChannelValueText(dc, slot, 8, 1, unit, 12, 0, 0, g.textBase.colour);
}

void CWvAnalysisFunc::DrawTransferCurves(HDC dc) {
  // The axes are drawn even without a result, but the curves wait for the result flag.
  if (!m_freq.resultFlag) return;
  const double* curves[3] = {m_transResult.gainDb, m_transResult.phaseDeg, m_transResult.coherence};
  for (int k = 0; k < 3; ++k) {
    // Each of the three curves uses the same bin span, so the gain, phase and coherence points
    // line up vertically.
    if (m_disp.freqScaleType == kWvScaleLog)
      PlotCurveLogX(dc, m_disp.baseSlot + k, m_firstDrawnBin, m_lastDrawnBin, curves[k]);
    else
      PlotCurveLinearX(dc, m_disp.baseSlot + k, m_firstDrawnBin, m_lastDrawnBin, curves[k]);
  }
}
