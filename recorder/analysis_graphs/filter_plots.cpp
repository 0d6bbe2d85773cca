// Filter characteristic plots of the filter-design job: the amplitude (dB) and phase of a FIR
// low-pass or high-pass design over a logarithmic frequency axis, and the hum notch filter's
// amplitude over three linear ranges with its notch widths, geometry and delay.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/base/format.h"
#include "recorder/analysis/analysis_func.h"
#include "recorder/analysis/filters/hum_filter.h"
#include "recorder/analysis_graphs/freq_axis_world.h"
#include "recorder/core/published.h"
#include "recorder/core/rate_tables.h"
#include "recorder/core/rec_condition.h"
#include "recorder/display/dc_state.h"
#include "recorder/display/wave_graph.h"

using wv::analysis_graphs::kClearSlot;
using wv::analysis_graphs::kPlotSlot;

namespace {
// COLORREF packs colours as 0x00BBGGRR, so 0x0000FF sets only the red byte and 0xFF0000 only the
// blue byte.
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kBlue = 0xFF0000;

// The designs read the live sampling period: it becomes the period of the design rate.
void SetLiveRate(int rateIndex) {
  // The index is clamped to 0..30 before the table lookup. Without a recording condition the
  // period stays as it was, and the design then uses that period.
  if (g_pRecCondition) g_pRecCondition->LiveHeader().samplingPeriodMs = wv::RatePeriodMs(std::clamp(rateIndex, 0, 30));
}

using wv::fmt::Format;

// Draws one polyline on a slot with its own pen, each device y kept inside the slot.
class SlotPolyline {
 public:
  // Needs g_pWaveGraph set, because it is dereferenced here; every caller checks it first. The
  // slot is held by reference into the engine, so the engine must outlive the polyline. The pen
  // that was selected before is kept so the destructor can put it back.
  SlotPolyline(HDC dc, int slot, int style, COLORREF colour)
      : dc_(dc), slot_(g_pWaveGraph->Slot(slot)), pen_(::CreatePen(style, 1, colour)) {
    previous_ = ::SelectObject(dc, pen_);
  }
  // Restores the earlier pen before deleting this one, so the pen is never deleted while it is
  // still selected into the DC.
  ~SlotPolyline() {
    ::SelectObject(dc_, previous_);
    ::DeleteObject(pen_);
  }
  // A copy would restore and delete the same pen twice, so copying is disabled.
  SlotPolyline(const SlotPolyline&) = delete;
  SlotPolyline& operator=(const SlotPolyline&) = delete;

  // x is mapped without any limit, while y is held to the slot's vertical range. For example, -90
  // dB on a -70..10 dB slot is drawn along the bottom edge.
  void Point(double x, double y) {
    const int dx = slot_.DeviceX(x);
    const int dy = std::clamp(slot_.DeviceY(y), slot_.deviceTop, slot_.deviceBottom);
    // The first point only moves the pen; each later point draws a line from the point before it.
    if (first_)
      ::MoveToEx(dc_, dx, dy, nullptr);
    else
      ::LineTo(dc_, dx, dy);
    first_ = false;
  }

 private:
  HDC dc_;
  const CWvDrawSlot& slot_;
  HPEN pen_;
  HGDIOBJ previous_ = nullptr;
  bool first_ = true;
};

// The plot frequencies of a FIR curve: fc/250 apart from the start; where a frequency meets the
// decade mark (fc/5 first) exactly, the step becomes a fifth of the mark and the mark ten times on.
template <typename Visit>
void ForEachFirPlotFrequency(double start, double end, double cutoff, Visit visit) {
  // With a 100 Hz cut-off the step is 0.4 and the mark is 20. If f lands exactly on 20.0, the step
  // becomes 4 and the mark 200; at 200 the step becomes 40 and the mark 2000. If f misses the
  // mark, the step stays at 0.4.
  double step = cutoff / 250.0, mark = cutoff / 5.0;
  // A zero, negative or NaN cut-off would give a step that never moves f forward, so nothing is
  // visited, not even the start.
  if (!(step > 0.0)) return;
  // The start is visited even when it lies past end, so every curve has at least one point.
  visit(start);
  for (double f = start + step; f <= end; f += step) {
    visit(f);
    if (f == mark) {
      step = mark / 5.0;
      mark *= 10.0;
    }
  }
}

// The logarithmic axis of the graph engine runs between its ends cut to one significant digit
// (7.5 Hz to 7, 1500 Hz to 1000); the graphs take that range as their world, so that the
// decade ticks and the curve agree whatever the cut-off.
double AxisEnd(double hz) {
  // For 0.35 Hz the decade is 0.1 and static_cast truncates 3.5 to 3, giving 0.3. Callers only
  // pass positive values, since log10 of zero or a negative number has no finite decade.
  const double decade = std::pow(10.0, std::floor(std::log10(hz)));
  return static_cast<int>(hz / decade) * decade;
}

double FirPlotCutoff(const CWvAnalysisFunc& a) {
  // Any kind other than high-pass, low-pass included, plots around the low nominal frequency.
  return a.m_filter.kind == kWvHighPass ? a.m_filter.highNominalHz : a.m_filter.lowNominalHz;
}

// The graph area inside the plot area: slots 60 and 61 hold the plot area, the text pen and
// fonts are set as for the analysis graphs, and the plot area is filled white.
RECT PrepareFilterPlotArea(CWvAnalysisFunc& a, HDC dc) {
  CWvWaveGraphFunc& g = *g_pWaveGraph;
  const RECT p = g.GetPlotRect();
  g.SetSlotDevice(kClearSlot, p.left, p.top, p.right, p.bottom);
  g.SetSlotWorld(kClearSlot, 0.0, 0.0, 100000.0, 100000.0);
  // Called only for its side effects: it creates the caption fonts, sets up slot 60 with its
  // dotted black pen, and makes the text colour black. Its rectangle, which uses the side-panel
  // margin, is thrown away.
  a.GetGraphRect(100);
  g.ClearSlotArea(dc, kPlotSlot);
  // The right margin of -30 follows the same sign rule GetGraphRect uses for its right margin. So
  // the filter plots keep a fixed inset whatever the side panel does.
  return a.GetGraphAreaRect(p, 100, -30);
}

// Decimals for the hum graphs' frequency labels. Graphs 0 and 1 always use 2. Graph 2 uses 0 past
// 5000 Hz and 1 past 500 Hz, so a range ending at 2000 gets 1.
int HumDecimals(int graph, double rangeEnd) {
  if (graph != 2) return 2;
  if (rangeEnd > 5000.0) return 0;
  return rangeEnd > 500.0 ? 1 : 2;
}

double HumBaseHz(int baseType) {
  switch (baseType) {
    // Type 0 is a quarter of the truncated sampling frequency: 1000.7 Hz gives 1000, which gives
    // 250 Hz.
    case 0: return std::trunc(GetSamplingFrequency()) * 0.25;
    case 1: return 50.0;
    case 2: return 60.0;
    default: return 1.0;
  }
}
}  // namespace

// Only design kinds 0 to 2 draw; any other kind leaves the DC untouched. The notch branch sets the
// kind and the live rate itself, because DrawHumResponse does neither.
void CWvAnalysisFunc::DrawFilterResponse(HDC dc) {
  switch (m_filter.designKind) {
    case 0: DrawLowPassResponse(dc, m_filter.designRateIndex, m_filter.designCutoffHz); break;
    case 1: DrawHighPassResponse(dc, m_filter.designRateIndex, m_filter.designCutoffHz); break;
    case 2:
      m_filter.kind = kWvNotch;
      SetLiveRate(m_filter.designRateIndex);
      DrawHumResponse(dc);
      break;
    default: break;
  }
}

void CWvAnalysisFunc::DrawLowPassResponse(HDC dc, int rateIndex, double cutoffHz) {
  if (!g_pWaveGraph) return;
  // The kind is set first because FirPlotCutoff and the frame's caption read it. The frame then
  // runs before both curves, since it sets the two slots' device and world ranges that the curves
  // map their points through.
  m_filter.kind = kWvLowPass;
  SetLiveRate(rateIndex);
  DesignLowPassForPlot(cutoffHz);
  DrawFirResponseFrame(dc);
  DrawFirResponseCurve(dc);
  DrawFirPhaseCurve(dc);
}

void CWvAnalysisFunc::DrawHighPassResponse(HDC dc, int rateIndex, double cutoffHz) {
  if (!g_pWaveGraph) return;
  // Same order as the low-pass path; only the kind and the design call differ.
  m_filter.kind = kWvHighPass;
  SetLiveRate(rateIndex);
  DesignHighPassForPlot(cutoffHz);
  DrawFirResponseFrame(dc);
  DrawFirResponseCurve(dc);
  DrawFirPhaseCurve(dc);
}

void CWvAnalysisFunc::DrawFirResponseFrame(HDC dc) {
  if (!g_pWaveGraph) return;
  WvDcState keep(dc);
  CWvWaveGraphFunc& g = *g_pWaveGraph;
  const RECT r = PrepareFilterPlotArea(*this, dc);
  // 40 pixels go to two 20-pixel gaps, and the amplitude slot gets 70% of the rest. For a
  // 540-pixel area: overall is 500, amplitude 350 pixels, and phase runs from top+370 to top+520,
  // which is 150 pixels.
  const int overall = r.bottom - r.top - 40;
  const int amplitudeHeight = 7 * overall / 10;
  const int amplitudeSlot = m_disp.baseSlot, phaseSlot = m_disp.baseSlot + 1;
  g.SetSlotDevice(amplitudeSlot, r.left, r.top, r.right, r.top + amplitudeHeight);
  g.SetSlotDevice(phaseSlot, r.left, r.top + amplitudeHeight + 20, r.right, r.bottom - 20);
  double start = 0.0, end = 0.0;
  GetFirPlotRange(start, end);
  // Both slots are placed before this check, but an empty or non-positive range leaves their
  // worlds unset. log10 below needs start above zero.
  if (!(start > 0.0) || !(end > start)) return;
  // The world x spans log10 of the cut ends. With start 7.5 and end 1500 that is log10 7 ≈ 0.845
  // to 3, while the ticks still cover 7.5 to 1500.
  const double left = std::log10(AxisEnd(start)), right = std::log10(AxisEnd(end));
  g.SetSlotWorld(amplitudeSlot, left, -70.0, right, 10.0);
  g.DrawLogAxisTicks(dc, amplitudeSlot, start, end, 1, 1);
  g.DrawYAxisTicksB(dc, amplitudeSlot, -70.0, 10.0, 10.0, 1, 1, 1, 1, 108);
  g.DrawSlotFrame(dc, 0, amplitudeSlot);
  g.DrawChannelValueText(dc, amplitudeSlot, 1, 1, "Amplitude(dB)", 0, 0, 0, g.textBase.colour);
  g.SetSlotWorld(phaseSlot, left, -180.0, right, 180.0);
  g.DrawLogAxisTicks(dc, phaseSlot, start, end, 1, 1);
  g.DrawYAxisTicksB(dc, phaseSlot, -180.0, 180.0, 90.0, 1, 1, 1, 1, 108);
  g.DrawSlotFrame(dc, 0, phaseSlot);
  g.DrawChannelValueText(dc, phaseSlot, 1, 1, "Phase(deg)", 0, 0, 0, g.textBase.colour);

  const bool high = m_filter.kind == kWvHighPass;
  // The tap count is always odd; a half length of 50 gives 101 taps.
  const int taps = 2 * m_filter.halfLength + 1;
  const double cutoff = FirPlotCutoff(*this);
  double db = 0.0, phase = 0.0;
  // The response is evaluated at the cut-off itself, so the caption shows the dB actually reached
  // there.
  FirResponseDb(taps, cutoff, db, phase);
  std::string line = std::string("Frequency(Hz)") + (high ? "   High Pass Filter   " : "   Low Pass Filter   ");
  line += Format("   Fs(Hz)=%6.1f  ﾌｨﾙﾀ点数=%3d", SamplingHz(), taps);
  line += high ? Format("   CutOff=%12.6f(Hz)  (%6.2fdB) (ｻｰﾁ=%12.6fHz)", cutoff, db, m_filter.highDesignHz)
               : Format("   CutOff=%12.6f(Hz) (%6.2fdB) (ｻｰﾁ=%12.6fHz)", cutoff, db, m_filter.lowDesignHz);
  g.DrawSlotText(dc, phaseSlot, 7, line, 10, 0);
}

void CWvAnalysisFunc::DrawFirResponseCurve(HDC dc) {
  if (!g_pWaveGraph) return;
  const int slot = m_disp.baseSlot;
  const int taps = 2 * m_filter.halfLength + 1;
  double start = 0.0, end = 0.0;
  GetFirPlotRange(start, end);
  // Only the start is checked. An end at or below the start still plots the single start point.
  if (!(start > 0.0)) return;
  {
    SlotPolyline curve(dc, slot, PS_SOLID, kRed);
    // x is not clamped, so frequencies are cut at the axis end; an end of 1500 stops the curve at
    // 1000, the right edge of the world.
    ForEachFirPlotFrequency(start, std::min(end, AxisEnd(end)), FirPlotCutoff(*this), [&](double f) {
      double db = 0.0, phase = 0.0;
      FirResponseDb(taps, f, db, phase);
      curve.Point(std::log10(f), db);
    });
  }
  const CWvDrawSlot& s = g_pWaveGraph->Slot(slot);
  // A dashed -3 dB reference line across the whole world width of the amplitude slot.
  SlotPolyline level(dc, slot, PS_DASH, kBlue);
  level.Point(s.worldXMin, -3.0);
  level.Point(s.worldXMax, -3.0);
}

void CWvAnalysisFunc::DrawFirPhaseCurve(HDC dc) {
  if (!g_pWaveGraph) return;
  const int taps = 2 * m_filter.halfLength + 1;
  double start = 0.0, end = 0.0;
  GetFirPlotRange(start, end);
  if (!(start > 0.0)) return;
  // Same frequencies as the amplitude curve, so each phase point lines up with an amplitude point.
  // The curve goes in the second slot on a -180..180 world.
  SlotPolyline curve(dc, m_disp.baseSlot + 1, PS_SOLID, kBlue);
  ForEachFirPlotFrequency(start, std::min(end, AxisEnd(end)), FirPlotCutoff(*this), [&](double f) {
    double db = 0.0, phase = 0.0;
    FirResponseDb(taps, f, db, phase);
    curve.Point(std::log10(f), phase);
  });
}

void CWvAnalysisFunc::DrawHumResponse(HDC dc) {
  // humDelay is scaled by the host's period in ms, or by 1 when there is no host. For example, 100
  // with a 0.5 ms period gives 50 ms. Negative products are shown as 0.
  m_filter.humDelayMs = std::max(0.0, m_filter.humDelay * (m_host ? m_host->PeriodMs() : 1.0));
  // Negative widths from FindNotchWidth are stored as 0. These fields and the delay are filled
  // before the frame, whose caption prints them.
  m_filter.humWidth07 = std::max(0.0, FindNotchWidth(0.7));
  m_filter.humWidth09 = std::max(0.0, FindNotchWidth(0.9));
  const int base = m_filter.humBaseType;
  DrawHumResponseFrame(dc, base, m_filter.humWindow, m_filter.humPeriod, m_filter.humPeriods);
  for (int graph = 0; graph < 3; ++graph)
    DrawHumResponseCurve(dc, base, graph, m_filter.humWindow, m_filter.humPeriod, m_filter.humPeriods);
}

void CWvAnalysisFunc::DrawHumResponseFrame(HDC dc, int baseType, int window, int period, int periods) {
  if (!g_pWaveGraph) return;
  WvDcState keep(dc);
  CWvWaveGraphFunc& g = *g_pWaveGraph;
  const RECT r = PrepareFilterPlotArea(*this, dc);
  // Each graph takes 30% of the height, with 30 pixels between graphs. With a height of 600, v is
  // 180 and the tops are at 0, 210 and 420, so the third graph ends exactly at 600.
  const int v = (r.bottom - r.top) * 3 / 10;
  for (int graph = 0; graph < 3; ++graph) {
    const int slot = m_disp.baseSlot + graph;
    const int top = r.top + graph * (v + 30);
    g.SetSlotDevice(slot, r.left, top, r.right, top + v);
    double first = 0.0, last = 0.0, step = 0.0;
    GetHumPlotAxisDefaults(graph, baseType, first, last, step);
    // Amplitude runs 0 to 1.1 with ticks every 0.1, leaving headroom above unity gain.
    g.SetSlotWorld(slot, first, 0.0, last, 1.1);
    g.DrawYAxisTicksA(dc, slot, first, last, step, 1, HumDecimals(graph, last), 1, 1, 100);
    g.DrawYAxisTicksB(dc, slot, 0.0, 1.1, 0.1, 1, 1, 1, 1, 108);
    g.DrawSlotFrame(dc, 0, slot);
    g.DrawChannelValueText(dc, slot, 1, 1, "Amplitude", 0, 40, 0, g.textBase.colour);
  }
  const std::string line = Format(
      "ｻﾝﾌﾟﾘﾝｸﾞ周波数=%-5.0fHz    基本周波数=%-3.0fHz     ﾉｯﾁ幅(0.7)=%-fHz (半値幅=%-fHz)    "
      "ﾉｯﾁ幅(0.9)=%-fHz (半値幅=%-fHz)    P=%d点    Q=%d点  N=%d点   遅延時間(mSEC)=%-f",
      GetSamplingFrequency(), HumBaseHz(baseType), m_filter.humWidth07, m_filter.humWidth07 / 2.0, m_filter.humWidth09,
      m_filter.humWidth09 / 2.0, period, periods, window, m_filter.humDelayMs);
  g.DrawSlotText(dc, m_disp.baseSlot + 2, 7, line, 10, 0);
}

void CWvAnalysisFunc::DrawHumResponseCurve(HDC dc, int baseType, int graph, int window, int period, int periods) {
  // A graph index outside 0..2 draws nothing.
  if (!g_pWaveGraph || graph < 0 || graph > 2) return;
  double first = 0.0, last = 0.0, step = 0.0;
  GetHumPlotAxisDefaults(graph, baseType, first, last, step);
  const double fs = SamplingHz();
  const wv::analysis::WvHumGeometry geometry{window, period, periods, window - period};
  auto amplitude = [&](double f) { return wv::analysis::HumAmplitude(f, fs, geometry); };
  SlotPolyline curve(dc, m_disp.baseSlot + graph, PS_SOLID, kBlue);
  // Fifty points per tick step: a 10 Hz step samples every 0.2 Hz. Each x is first + k·stride, so
  // rounding error does not build up.
  const double stride = step / 50.0;
  curve.Point(first, amplitude(first));
  // The first point is drawn before this check. A zero stride would keep first + k·stride at first
  // forever, so the loop is skipped.
  if (!(stride > 0.0)) return;
  for (int k = 1; first + k * stride <= last; ++k) curve.Point(first + k * stride, amplitude(first + k * stride));
}

void CWvAnalysisFunc::PrintHumResponse(HDC dc, void (*pageEnd)(HDC dc, void* context), void* context) {
  const int window = m_filter.humWindow, period = m_filter.humPeriod;
  // One page per design, from 1 to 10 pages.
  const int pages = std::clamp(m_filter.humDesignCount, 1, 10);
  for (int page = 0; page < pages; ++page) {
    // The window doubles from page to page; the geometry rule holds it at 32000 points.
    const long long doubled = static_cast<long long>(window) << page;
    SetHumFilterSize(static_cast<int>(std::min<long long>(doubled, 32000)), period);
    ResetHumFilterState();
    // The caller has already started the first page and ends the last one. This loop only closes
    // and opens the pages in between.
    if (page > 0) ::StartPage(dc);
    DrawHumResponse(dc);
    if (pageEnd) pageEnd(dc, context);
    if (page + 1 < pages) ::EndPage(dc);
  }
  // Puts back the window size the user set and clears the filter state the pages left behind.
  SetHumFilterSize(window, period);
  ResetHumFilterState();
}
