// A page of power-spectrum graphs: one graph per analysis interval, 1 to 24 on a page, each a
// slot of the graph engine with its axes, captions and curve; on a one-graph page also the
// slope line and the report texts beside the graph.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/gdi/user_drawing.h"
#include "platform/window/winuser.h"
#include "recorder/analysis/analysis_func.h"
#include "recorder/analysis_graphs/freq_axis_world.h"
#include "recorder/core/line_cursor_set.h"
#include "recorder/core/message_helpers.h"
#include "recorder/core/published.h"
#include "recorder/display/dc_state.h"
#include "recorder/display/graph_text.h"
#include "recorder/display/wave_graph.h"

using wv::analysis_graphs::kClearSlot;
using wv::analysis_graphs::kPlotSlot;

namespace {
// Axis ends at or below zero become 1e-8 before log10, which puts them at -8. Spectrum values at
// or below zero become 1e-7, which puts them at -7.
constexpr double kAxisFloor = 1e-8;
constexpr double kDataFloor = 1e-7;

struct PageLayout {
  int columns, rows;
};
// Columns × rows for each graph-count index: 1, 2, 4, 8, 12 and 24 graphs per page.
constexpr PageLayout kLayouts[6] = {{1, 1}, {2, 1}, {2, 2}, {4, 2}, {4, 3}, {4, 6}};

int ClampIndex(int i) { return std::clamp(i, 0, 5); }
// Non-positive values and NaN both fail v > 0.0, so they take the floor before log10.
double LogOrFloor(double v, double floor) { return std::log10(v > 0.0 ? v : floor); }

// How far the graph area's right edge stands in from the plot rectangle's: 50 pixels, or on the
// screen, where the operation bar stands over the view's right edge, far enough that the
// frequency axis's end label, centred on the last graph's right edge, stays clear of the bar.
int GraphAreaRightMargin(const CWvWaveGraphFunc& g, const RECT& plot, const CWvFreqDisplayPara& d) {
  constexpr int kMargin = 50;
  const RECT& panel = g.sidePanelRect;
  // The fixed margin is used when there is no side panel, when output is scaled, or when there is
  // no view window.
  if (::IsRectEmpty(&panel) || g.ratioX != 1.0 || g.ratioY != 1.0 || !g.view) return kMargin;
  RECT view{};
  ::GetWindowRect(g.view, &view);
  // panel.left - view.left turns the panel's screen x into view coordinates. With plot.right 1000,
  // view.left 100 and panel.left 1000, covered is 100 pixels.
  const int covered = plot.right - (panel.left - view.left);
  if (covered <= 0) return kMargin;
  const std::string label = wv::graph::FormatAxisLabel(d.freqMax, d.freqDecimals, false);
  // The label is measured with the tick font on the view's own DC; the old font is restored and
  // the DC released before returning.
  HDC dc = ::GetDC(g.view);
  HGDIOBJ old = ::SelectObject(dc, g.tickFont);
  SIZE size{};
  ::GetTextExtentPoint32(dc, label.c_str(), static_cast<int>(label.size()), &size);
  ::SelectObject(dc, old);
  ::ReleaseDC(g.view, dc);
  // Half the label width is added because the label is centred on the edge. A 40-pixel label with
  // 100 covered gives 100 + 20 + 2 = 122.
  return std::max(kMargin, covered + static_cast<int>(size.cx) / 2 + 2);
}

// Column and row of graph k on a page of the given graph-count index.
void GraphCell(int index, int k, int& column, int& row) {
  const PageLayout& l = kLayouts[ClampIndex(index)];
  // Graphs fill the page row by row: on the four-column page, graph 9 is in column 1 of row 2.
  column = k % l.columns;
  row = k / l.columns;
}
}  // namespace

void wv::analysis_graphs::ClearPlotArea(HDC dc) {
  CWvWaveGraphFunc& g = *g_pWaveGraph;
  const RECT p = g.GetPlotRect();
  // From the view's left edge: the vertical power captions of a many-graph page reach into
  // the 2 pixels left of the plot area and would stay behind on the next page.
  g.SetSlotDevice(kClearSlot, 0, p.top, p.right, p.bottom);
  g.ClearSlotArea(dc, kClearSlot);
}

void wv::analysis_graphs::SetCursorWindow(const CWvAnalysisFunc& a) {
  CWvWaveGraphFunc& g = *g_pWaveGraph;
  g.windowStart = a.m_firstDrawnBin;
  g.windowEnd = a.m_lastDrawnBin;
  // The cursor slot is limited to the engine's slot range, so a bad base slot cannot index past
  // the slots.
  if (g.cursors) g.cursors->cursorSlot = std::clamp(a.m_disp.baseSlot, 0, wv::graph::kSlotCount - 1);
}

void CWvAnalysisFunc::DrawFreqGraphs(HDC dc, int clear) {
  // Order matters. The axes are normalized before the world ranges are taken from them, and the
  // world ranges are set before the ticks and curves map through them. SetFreqGraphWorldRanges
  // also stores the drawn bins that DrawFreqSpectra plots.
  if (!ClampIntervalPage() || !g_pWaveGraph) return;
  if (clear == 1) wv::analysis_graphs::ClearPlotArea(dc);
  NormalizeFreqAxis();
  NormalizePowerAxis();
  const RECT area = GetGraphRect(100);
  LayoutFreqGraphs(area);
  SetFreqGraphWorldRanges();
  DrawFreqGraphAxes(dc);
  DrawFreqSpectra(dc);
}

RECT CWvAnalysisFunc::GetGraphRect(int leftMargin) {
  CWvWaveGraphFunc& g = *g_pWaveGraph;
  const RECT p = g.GetPlotRect();
  g.CreateCaptionFonts();
  const RECT area = GetGraphAreaRect(p, leftMargin, -GraphAreaRightMargin(g, p, m_disp));
  // Uses slot 60 when the engine has more than 60 slots, otherwise its last slot.
  const int plotSlot = g.slotCount > kPlotSlot ? kPlotSlot : g.slotCount - 1;
  g.SetSlotDevice(plotSlot, p.left, p.top, p.right, p.bottom);
  g.SetSlotWorld(plotSlot, 0.0, 0.0, 100000.0, 100000.0);
  g.SelectSlot(plotSlot);
  // The dotted black pen and black text colour set here are what the frame and caption drawing
  // that follows inherits.
  g.SetSlotPenStyle(PS_DOT);
  g.SetSlotPenColor(0x000000);
  g.textBase.colour = 0x000000;
  return area;
}

void CWvAnalysisFunc::LayoutFreqGraphs(const RECT& area) {
  const int W = area.right - area.left, H = area.bottom - area.top;
  const int L = area.left, T = area.top;
  int C = 0, R = 0, gx = 0, gy = 0;
  switch (ClampIndex(m_disp.graphCountIndex)) {
    // C and R are cell sizes; gx and gy are gaps cut from each cell's right and bottom. Adding the
    // gap before dividing makes the last cell end on the area's edge. With W 900 and index 2, C is
    // 500 and the second graph spans L+500 to L+900. The single graph leaves 240 pixels free on
    // its right.
    case 0: C = W - 240, R = H; break;
    case 1: C = (W + 100) / 2, R = H, gx = 100, gy = 20; break;
    case 2: C = (W + 100) / 2, R = (H + 45) / 2, gx = 100, gy = 45; break;
    case 3: C = (W + 30) / 4, R = (H + 20) / 2, gx = 30, gy = 20; break;
    case 4: C = (W + 30) / 4, R = (H + 20) / 3, gx = 30, gy = 20; break;
    default: C = (W + 30) / 4, R = (H + 15) / 6, gx = 30, gy = 15; break;
  }
  for (int k = 0; k < m_disp.graphsPerPage; ++k) {
    int c = 0, r = 0;
    GraphCell(m_disp.graphCountIndex, k, c, r);
    g_pWaveGraph->SetSlotDevice(m_disp.baseSlot + k, L + c * C, T + r * R, L + c * C + C - gx, T + r * R + R - gy);
  }
}

wv::analysis_graphs::FreqAxisWorld wv::analysis_graphs::FreqAxisWorldRange(CWvAnalysisFunc& a) {
  // The bin count is held to 1..kWvMaxBins, and a resolution of zero or less is treated as 1 Hz
  // per bin.
  const int bins = std::max(1, std::min(a.m_freq.binCount, kWvMaxBins));
  const double res = a.m_freq.resolutionHz > 0.0 ? a.m_freq.resolutionHz : 1.0;
  FreqAxisWorld w;
  if (a.m_disp.freqScaleType == kWvScaleLog) {
    w.x0 = LogOrFloor(a.m_disp.freqMin, kAxisFloor);
    w.x1 = LogOrFloor(a.m_disp.freqMax, kAxisFloor);
    a.FindLogStartBin(w.first, w.last);
  } else {
    // On a linear axis the world x counts bins, clamped to the existing bins.
    w.x0 = std::clamp(a.m_disp.freqMin / res, 0.0, static_cast<double>(bins - 1));
    w.x1 = std::clamp(a.m_disp.freqMax / res, 0.0, static_cast<double>(bins - 1));
    // Drawn bins are rounded half up: 12.8 Hz at 0.5 Hz per bin is 25.6, which gives bin 26.
    w.first = static_cast<int>(std::floor(a.m_disp.freqMin / res + 0.5));
    w.last = static_cast<int>(std::floor(a.m_disp.freqMax / res + 0.5));
  }
  // This clamp also covers the bins that FindLogStartBin returns on a logarithmic axis.
  w.first = std::clamp(w.first, 0, bins - 1);
  w.last = std::clamp(w.last, 0, bins - 1);
  return w;
}

void CWvAnalysisFunc::SetFreqGraphWorldRanges() {
  CWvWaveGraphFunc& g = *g_pWaveGraph;
  const wv::analysis_graphs::FreqAxisWorld x = wv::analysis_graphs::FreqAxisWorldRange(*this);
  double y0 = m_disp.powerMin, y1 = m_disp.powerMax;
  // On a logarithmic power axis the world y is log10 of the range ends, to match the log values
  // DrawFreqSpectra plots.
  if (m_disp.powerScaleType == kWvScaleLog) {
    y0 = LogOrFloor(m_disp.powerMin, kAxisFloor);
    y1 = LogOrFloor(m_disp.powerMax, kAxisFloor);
  }
  for (int k = 0; k < m_disp.graphsPerPage; ++k) g.SetSlotWorld(m_disp.baseSlot + k, x.x0, y0, x.x1, y1);
  // The stored world range is later used to clip the regression line, and the drawn bins are used
  // by every curve.
  m_worldXMin = x.x0, m_worldXMax = x.x1, m_worldYMin = y0, m_worldYMax = y1;
  m_firstDrawnBin = x.first;
  m_lastDrawnBin = x.last;
  wv::analysis_graphs::SetCursorWindow(*this);
}

void CWvAnalysisFunc::DrawFreqGraphAxes(HDC dc) {
  CWvWaveGraphFunc& g = *g_pWaveGraph;
  WvDcState keep(dc);
  const int index = ClampIndex(m_disp.graphCountIndex);
  const int rows = kLayouts[index].rows;
  for (int k = 0; k < m_disp.graphsPerPage; ++k) {
    const int i = m_disp.firstShown + k;
    // The last page may hold fewer intervals than slots; the remaining slots are left undrawn.
    if (i >= m_disp.lastShown) break;
    const int slot = m_disp.baseSlot + k;
    int c = 0, r = 0;
    GraphCell(index, k, c, r);
    // Pages of up to four graphs label every graph. Denser pages put frequency labels only on the
    // bottom row and power labels only on the left column.
    const int freqLabels = index <= 2 || r == rows - 1 ? 1 : 0;
    const int powerLabels = index <= 2 || c == 0 ? 1 : 0;
    if (m_disp.freqScaleType == kWvScaleLog)
      g.DrawLogAxisTicks(dc, slot, m_disp.freqMin, m_disp.freqMax, freqLabels, m_disp.freqGrid);
    else
      g.DrawYAxisTicksA(dc, slot, m_disp.freqMin, m_disp.freqMax, m_disp.freqStep, m_disp.freqTickStyle,
                        m_disp.freqDecimals, freqLabels, m_disp.freqGrid, 100);
    if (m_disp.powerScaleType == kWvScaleLog)
      g.DrawLogAxisTicks2(dc, slot, m_disp.powerMin, m_disp.powerMax, powerLabels, m_disp.powerGrid);
    else
      g.DrawYAxisTicksB(dc, slot, m_disp.powerMin, m_disp.powerMax, m_disp.powerStep, m_disp.powerTickStyle,
                        m_disp.powerDecimals, powerLabels, m_disp.powerGrid, 108);
    g.DrawSlotFrame(dc, 0, slot);
    if (freqLabels) DrawFreqAxisCaption(dc, slot);
    if (powerLabels) DrawPowerAxisCaption(dc, slot, index);
    // Intervals are numbered from 1 and only on pages with more than one graph.
    if (m_disp.graphsPerPage > 1) DrawIntervalCaption(dc, slot, i + 1);
  }
}

void CWvAnalysisFunc::DrawFreqAxisCaption(HDC dc, int slot) {
  const std::string text = std::string("Frequency(") + static_cast<const char*>(GetFreqUnitLabel()) + ")";
  g_pWaveGraph->DrawSlotText(dc, slot, 7, text, 10, 0);
}

void CWvAnalysisFunc::DrawPowerAxisCaption(HDC dc, int slot, int graphCountIndex) {
  CWvWaveGraphFunc& g = *g_pWaveGraph;
  const std::string label = static_cast<const char*>(GetPowerUnitLabel());
  const std::string unit = "[" + label + "]";
  // Up to eight graphs get "Power [unit]" on one line. Denser pages split it in two and leave out
  // an empty unit.
  if (graphCountIndex <= 3) {
    g.DrawChannelValueText(dc, slot, 1, 1, "Power  " + unit, 0, 0, 0, g.textBase.colour);
    return;
  }
  // The graph engine's offsets count upward: -20 puts the caption 20 pixels lower.
  g.DrawChannelValueText(dc, slot, 1, 1, "Power", 14, 4, -20, g.textBase.colour);
  if (!label.empty()) g.DrawChannelValueText(dc, slot, 8, 1, unit, 12, 0, 0, g.textBase.colour);
}

void CWvAnalysisFunc::DrawIntervalCaption(HDC dc, int slot, int interval) {
  const double t = GetIntervalStartTime(interval - 1);
  // A negative start counts as zero. For t = 3725.5 the caption shows 1 h, 2 min and 5.5 s.
  const int whole = t > 0.0 ? static_cast<int>(t) : 0;
  const double seconds = (whole % 60) + (t > 0.0 ? t - whole : 0.0);
  char head[32];
  std::snprintf(head, sizeof head, "No=%d   ", interval);
  g_pWaveGraph->DrawSlotText(dc, slot, 1, head + FormatElapsedTime(whole / 3600, whole % 3600 / 60, seconds), 0, 0);
}

void CWvAnalysisFunc::DrawFreqSpectra(HDC dc) {
  // Without a result flag the axes stay drawn but no curve is.
  if (!m_freq.resultFlag) return;
  const int bins = std::max(1, std::min(m_freq.binCount, kWvMaxBins));
  const bool onePage = m_disp.graphsPerPage == 1;
  // One more value than bins is copied. Only the first bins values are log-converted below.
  std::vector<double> row(bins + 1);
  for (int i = m_disp.firstShown; i < m_disp.lastShown; ++i) {
    const int slot = m_disp.baseSlot + (i - m_disp.firstShown);
    const double* source = GetIntervalSpectrum(i);
    std::copy(source, source + bins + 1, row.begin());
    // Band powers are computed from the linear values, before any log conversion, and only on a
    // one-graph page.
    if (onePage) ComputeBandPowers(row.data());
    if (m_disp.powerScaleType == kWvScaleLog)
      for (int k = 0; k < bins; ++k) row[k] = LogOrFloor(row[k], kDataFloor);
    if (m_disp.freqScaleType == kWvScaleLog)
      PlotCurveLogX(dc, slot, m_firstDrawnBin, m_lastDrawnBin, row.data());
    else
      PlotCurveLinearX(dc, slot, m_firstDrawnBin, m_lastDrawnBin, row.data());
    if (onePage) {
      // The slope line receives the values already converted to log, matching the log-log world it
      // is drawn in.
      DrawSlopeLine(dc, slot, m_firstDrawnBin, m_lastDrawnBin, row.data());
      DrawSpectrumReport(dc, slot);
    }
  }
}

namespace {
// Polyline of values[first..last] at the given world x; device y kept inside the slot.
template <typename WorldX>
void PlotCurve(HDC dc, CWvWaveGraphFunc& g, int slot, int first, int last, const double* values, COLORREF colour,
               WorldX worldX) {
  // The slot index is clamped before use. If first is after last, nothing is drawn.
  slot = CWvWaveGraphFunc::ClampSlot(slot);
  g.SelectSlot(slot);
  const CWvDrawSlot& s = g.Slot(slot);
  const HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
  const HGDIOBJ previous = ::SelectObject(dc, pen);
  for (int j = first; j <= last; ++j) {
    const int x = s.DeviceX(worldX(j));
    // Only y is held to the slot; x comes from the bin's world position, which the drawn-bin range
    // keeps on the axis.
    const int y = std::clamp(s.DeviceY(values[j]), s.deviceTop, s.deviceBottom);
    if (j == first)
      ::MoveToEx(dc, x, y, nullptr);
    else
      ::LineTo(dc, x, y);
  }
  ::SelectObject(dc, previous);
  ::DeleteObject(pen);
}
}  // namespace

void CWvAnalysisFunc::PlotCurveLogX(HDC dc, int slot, int first, int last, const double* values) {
  // On a log axis each bin's x comes from the m_logFreq table; on a linear axis it is the bin
  // number, matching the world x in bins.
  PlotCurve(dc, *g_pWaveGraph, slot, first, last, values, m_disp.graphColour, [&](int j) { return m_logFreq[j]; });
}

void CWvAnalysisFunc::PlotCurveLinearX(HDC dc, int slot, int first, int last, const double* values) {
  PlotCurve(dc, *g_pWaveGraph, slot, first, last, values, m_disp.graphColour,
            [](int j) { return static_cast<double>(j); });
}

void CWvAnalysisFunc::DrawSlopeLine(HDC dc, int slot, int first, int last, double* values) {
  // Runs only on a one-graph page with both axes logarithmic and slope computation on, which are
  // the same conditions DrawSlopeResult checks.
  if (m_disp.graphsPerPage != 1 || m_disp.freqScaleType != kWvScaleLog || m_disp.powerScaleType != kWvScaleLog ||
      !m_disp.slopeCompute)
    return;
  const double f = m_freq.nyquistHz;
  // Both limits are clamped to 0..Nyquist and put in order. Equal limits fall back to the full
  // range, and a band narrower than a twentieth is widened. With Nyquist 500 and limits 120 and
  // 100: swapped to 100..120, then widened to 100..125.
  double lo = std::clamp(m_disp.slopeLowHz, 0.0, f), hi = std::clamp(m_disp.slopeHighHz, 0.0, f);
  if (hi < lo) std::swap(lo, hi);
  if (lo == hi) lo = 0.0, hi = f;
  if (hi - lo < f / 20.0) hi = std::min(lo + f / 20.0, f);
  // The normalized band is stored back, so the report shows the range that was used.
  m_disp.slopeLowHz = lo, m_disp.slopeHighHz = hi;
  if (ComputeSlope(values) && m_disp.slopeShow) DrawRegressionLine(dc, slot, first, last);
}

void CWvAnalysisFunc::DrawRegressionLine(HDC dc, int slot, int first, int last) {
  const double a = m_disp.slope, b = m_disp.intercept;
  // The line spans the log frequencies of the first and last drawn bins. The max keeps negative
  // bin numbers from indexing the table.
  double x[2] = {m_logFreq[std::max(first, 0)], m_logFreq[std::max(last, 0)]};
  double y[2];
  for (int e = 0; e < 2; ++e) {
    y[e] = a * x[e] + b;
    // An end beyond the power range moves along the line to the range's edge; a flat line
    // has no such crossing and keeps its ends (the clamping below puts it on the frame).
    if (a != 0.0 && y[e] > m_worldYMax) x[e] = (m_worldYMax - b) / a, y[e] = m_worldYMax;
    if (a != 0.0 && y[e] < m_worldYMin) x[e] = (m_worldYMin - b) / a, y[e] = m_worldYMin;
  }
  slot = CWvWaveGraphFunc::ClampSlot(slot);
  const CWvDrawSlot& s = g_pWaveGraph->Slot(slot);
  const HPEN pen = ::CreatePen(PS_SOLID, 1, m_disp.regLineColour);
  const HGDIOBJ previous = ::SelectObject(dc, pen);
  for (int e = 0; e < 2; ++e) {
    // Unlike the curves, both coordinates are clamped here, because moved ends can still lie
    // outside the x range.
    const int px = std::clamp(s.DeviceX(x[e]), s.deviceLeft, s.deviceRight);
    const int py = std::clamp(s.DeviceY(y[e]), s.deviceTop, s.deviceBottom);
    if (e == 0)
      ::MoveToEx(dc, px, py, nullptr);
    else
      ::LineTo(dc, px, py);
  }
  ::SelectObject(dc, previous);
  ::DeleteObject(pen);
}
