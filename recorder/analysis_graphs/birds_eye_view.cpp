// The bird's-eye view: the spectra of consecutive intervals drawn as a stack of curves, each
// shifted up and sideways from the one before, parts behind earlier curves hidden by a
// floating horizon (the highest point drawn so far in each device column).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/window/winuser.h"
#include "recorder/analysis/analysis_func.h"
#include "recorder/analysis_graphs/freq_axis_world.h"
#include "recorder/core/published.h"
#include "recorder/display/wave_graph.h"

namespace {
// Indexed by lineCountIndex: more curves get a smaller vertical step, so index 0 stacks 60 curves
// 7 pixels apart and index 8 stacks 200 curves 2 apart.
constexpr int kLineCounts[9] = {60, 80, 100, 120, 140, 150, 160, 180, 200};
constexpr int kYSteps[9] = {7, 5, 4, 4, 4, 3, 3, 2, 2};

// The height of the primary screen in pixels.
int ScreenHeight() { return ::GetSystemMetrics(SM_CYSCREEN); }

// Taller screens get a steeper stack: 0 for 600 and 768 lines, 1 for 864, 2 for any other.
int ScreenFactor() {
  const int h = ScreenHeight();
  if (h == 600 || h == 768) return 0;
  return h == 864 ? 1 : 2;
}

// The selected pen of a device context given back when the scope ends.
class KeepPen {
 public:
  KeepPen(HDC dc, HGDIOBJ pen) : dc_(dc), old_(::SelectObject(dc, pen)) {}
  ~KeepPen() { ::SelectObject(dc_, old_); }
  // Not copyable, so the earlier pen is put back exactly once.
  KeepPen(const KeepPen&) = delete;
  KeepPen& operator=(const KeepPen&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};
}  // namespace

// An index outside 0 .. 8 falls back to 60 curves, 280 columns wide, with a step of 2; the step is
// then raised by the screen factor, so index 2 on an 864-line screen gives 100 curves 5 pixels
// apart.
void CWvAnalysisFunc::SetBirdsEyeLayout() {
  const int index = m_disp.lineCountIndex;
  const bool known = index >= 0 && index <= 8;
  m_birdsEye.lines = known ? kLineCounts[index] : 60;
  m_birdsEye.lineWidth = known ? 513 : 280;
  m_birdsEye.lineHeight = 170;
  m_birdsEye.xStep = 2;
  m_birdsEye.yStep = (known ? kYSteps[index] : 2) + ScreenFactor();
}

// The margin centres the front box together with the sideways drift of count curves: an area 1000
// wide with width 513, step 2 and 100 curves gives (1000 - 513 - 400) / 2 = 43, and a negative
// margin becomes 0.
void CWvAnalysisFunc::PlaceBirdsEyeBase(int slot, int count) {
  const int L = m_disp.areaLeft, R = m_disp.areaRight, B = m_disp.areaBottom;
  const CWvBirdsEyeLayout& e = m_birdsEye;
  const int margin = std::max(0, (R - L - e.lineWidth - 2 * e.xStep * count) / 2);
  RECT& base = m_birdsEye.base;
  if (m_gabor.xDirection == 0) {
    base.left = L + margin;
    base.right = base.left + e.lineWidth;
  } else {
    base.right = R - margin - 50;
    base.left = base.right - e.lineWidth;
  }
  base.bottom = B;
  base.top = B - e.lineHeight;
  g_pWaveGraph->SetSlotDevice(slot, base.left, base.top, base.right, base.bottom);
}

// Curve k moves k * xStep sideways, in the direction of xDirection, and k * yStep up; world x runs
// 0 .. lineWidth - 1, so each resampled value maps to one column.
void CWvAnalysisFunc::PlaceBirdsEyeLine(int slot, int k) {
  const RECT& base = m_birdsEye.base;
  const int dx = (m_gabor.xDirection == 0 ? 1 : -1) * k * m_birdsEye.xStep, dy = k * m_birdsEye.yStep;
  CWvWaveGraphFunc& g = *g_pWaveGraph;
  g.SetSlotDevice(slot, base.left + dx, base.top - dy, base.right + dx, base.bottom - dy);
  g.SetSlotWorld(slot, 0.0, m_worldYMin, m_birdsEye.lineWidth - 1, m_worldYMax);
}

// s refers to the slot itself, so its device fields change each time PlaceBirdsEyeLine runs.
void CWvAnalysisFunc::DrawBirdsEyeLine(HDC dc, int slot, int k, int count, const double* values) {
  CWvWaveGraphFunc& g = *g_pWaveGraph;
  const CWvDrawSlot& s = g.Slot(slot);
  if (k == 0) {
    // The horizon covers every column the stack reaches on this device: the front box and the
    // box of the last curve (a printer page is several thousand columns wide).
    PlaceBirdsEyeLine(slot, std::max(m_birdsEye.lines - 1, 0));
    const int farLeft = s.deviceLeft;
    PlaceBirdsEyeLine(slot, 0);
    // Big enough for the device width and for both boxes' right ends, so every column of the stack
    // has a horizon entry; columns outside are skipped by inside.
    const int columns = std::max({::GetDeviceCaps(dc, HORZRES), farLeft + count, s.deviceLeft + count, 0});
    // Each column starts at the box bottom; taking the minimum keeps the highest point drawn so
    // far.
    m_horizon.assign(static_cast<size_t>(columns), s.deviceBottom);
  } else {
    PlaceBirdsEyeLine(slot, k);
  }
  const int c0 = s.deviceLeft;
  const int size = static_cast<int>(m_horizon.size());
  auto inside = [size](int column) { return column >= 0 && column < size; };
  for (int j = 0; j < count; ++j) {
    if (!inside(c0 + j)) continue;
    const int y = std::clamp(s.DeviceY(values[j]), s.deviceTop, s.deviceBottom);
    m_horizon[c0 + j] = std::min(m_horizon[c0 + j], y);
  }
  // The curve drawn is the horizon itself; on a printer the columns follow the slot's scale.
  const bool screen = g.ratioX == 1.0;
  bool started = false;
  for (int j = 0; j < count; ++j) {
    if (!inside(c0 + j)) continue;
    const int x = screen ? c0 + j : s.DeviceX(j);
    if (!started)
      ::MoveToEx(dc, x, m_horizon[c0 + j], nullptr);
    else
      ::LineTo(dc, x, m_horizon[c0 + j]);
    started = true;
  }
}

// Both tick sets are drawn on the same slot, then the front box's left and bottom edges, the
// caption, and the unit in brackets only when the power unit label is not empty.
void CWvAnalysisFunc::DrawBirdsEyeAxes(HDC dc, int slot) {
  CWvWaveGraphFunc& g = *g_pWaveGraph;
  const CWvFreqDisplayPara& d = m_disp;
  g.DrawYAxisTicksA(dc, slot, d.freqMin, d.freqMax, d.freqStep, d.freqTickStyle, d.freqDecimals, 1, 0, 100);
  g.DrawYAxisTicksB(dc, slot, d.powerMin, d.powerMax, d.powerStep, d.powerTickStyle, d.powerDecimals, 1, 0, 108);
  {
    // The left and the bottom edge of the front box as axis lines, with the slot's pen.
    const CWvDrawSlot& s = g.Slot(slot);
    KeepPen pen(dc, s.pen ? static_cast<HGDIOBJ>(s.pen) : ::GetStockObject(BLACK_PEN));
    ::MoveToEx(dc, s.deviceLeft, s.deviceTop, nullptr);
    ::LineTo(dc, s.deviceLeft, s.deviceBottom);
    ::LineTo(dc, s.deviceRight, s.deviceBottom);
  }
  g.SelectSlot(slot);
  DrawFreqAxisCaption(dc, slot);
  g.DrawChannelValueText(dc, slot, 1, 1, "Power", 14, 0, 0, g.textBase.colour);
  const std::string unit = static_cast<const char*>(GetPowerUnitLabel());
  if (!unit.empty()) g.DrawChannelValueText(dc, slot, 4, 0, "[" + unit + "]", 24, 0, 10, g.textBase.colour);
}

// For t = 3725.25 s in a range of an hour or more: h = 1, m = 2, sec = 5, ms = 250, giving "  1h
// 2m 5.250s"; shorter ranges show minutes, seconds and milliseconds.
CString CWvAnalysisFunc::FormatBirdsEyeTimeLabel(int interval) const {
  const double t = GetIntervalStartTime(interval);
  const int s = t > 0.0 ? static_cast<int>(t) : 0;
  const int h = s / 3600, m = (s - 3600 * h) / 60, sec = s - 3600 * h - 60 * m;
  const double ms = (t - s) * 1000.0;
  char text[64];
  if (std::max(m_freq.endSec - m_freq.startSec, 0.0) < 3600.0)
    std::snprintf(text, sizeof text, "%3dm%3ds%7.3fms", m, sec, ms);
  else
    std::snprintf(text, sizeof text, "%3dh%3dm%6.3fs", h, m, sec + ms / 1000.0);
  return CString(text);
}

// The graph rectangle's height follows the screen, 100, 120 or 150, matching the layout's steeper
// stack on taller screens.
void CWvAnalysisFunc::DrawBirdsEyeView(HDC dc, int clear) {
  if (!ClampIntervalPage() || !g_pWaveGraph) return;
  CWvWaveGraphFunc& g = *g_pWaveGraph;
  if (clear == 1) wv::analysis_graphs::ClearPlotArea(dc);
  SetBirdsEyeLayout();
  NormalizeFreqAxis();
  NormalizePowerAxis();
  const int screen = ScreenHeight();
  GetGraphRect(screen < 864 ? 100 : (screen == 864 ? 120 : 150));
  const int bins = std::max(1, std::min(m_freq.binCount, kWvMaxBins));
  const double res = m_freq.resolutionHz > 0.0 ? m_freq.resolutionHz : 1.0;
  // Hz to the nearest bin within 0 .. bins - 1: with 0.5 Hz resolution, 10 Hz is bin 20.
  auto nearest = [&](double hz) { return std::clamp(static_cast<int>(std::floor(hz / res + 0.5)), 0, bins - 1); };
  const int first = nearest(m_disp.freqMin), last = nearest(m_disp.freqMax);
  const int n = std::max(last - first + 1, 1);

  const int slot = m_disp.baseSlot;
  const HPEN pen = ::CreatePen(PS_SOLID, 1, m_disp.graphColour);
  g.SelectSlot(slot);
  PlaceBirdsEyeBase(slot, m_birdsEye.lines);
  m_worldXMin = m_disp.freqMin, m_worldXMax = m_disp.freqMax;
  m_worldYMin = m_disp.powerMin, m_worldYMax = m_disp.powerMax;
  g.SetSlotWorld(slot, m_worldXMin, m_worldYMin, m_worldXMax, m_worldYMax);
  DrawBirdsEyeAxes(dc, slot);
  {
    // The scope restores the earlier pen before DeleteObject below, so the pen is no longer
    // selected when it is deleted.
    KeepPen keep(dc, pen);
    // Sized for the larger of the band and the curve width, so the band can be resampled in place
    // either way.
    std::vector<double> row(static_cast<size_t>(std::max(n, m_birdsEye.lineWidth)) + 1);
    // Draws at most lines curves from firstShown up to lastShown; every interval whose index is a
    // multiple of 5 also gets its start-time label.
    for (int i = m_disp.firstShown, k = 0; i < m_disp.lastShown && k < m_birdsEye.lines; ++i, ++k) {
      const double* spectrum = GetIntervalSpectrum(i);
      std::copy(spectrum + first, spectrum + first + n, row.begin());
      ResampleLinear(m_birdsEye.lineWidth, n, row.data());
      DrawBirdsEyeLine(dc, slot, k, m_birdsEye.lineWidth, row.data());
      if (i % 5 == 0) g.DrawSlotText(dc, slot, 14, static_cast<const char*>(FormatBirdsEyeTimeLabel(i)), 0, 3);
    }
  }
  ::DeleteObject(pen);
}
