// The heaviest waveform screen the recorder draws: 16 panes of 4,798-point traces, dotted
// grids and about 500 short labels into a 1920 x 1080 memory DC, then one copy to a window.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/gdi/wingdi.h"
#include "platform/window/winuser.h"

namespace {

// Traces span the 1700 pixels from x=140 to 1840, so 4798 points give about 2.8 points per pixel
// column.
constexpr int kWidth = 1920, kHeight = 1080, kPanes = 16, kPoints = 4798;

// All GDI objects and trace points are made once in the constructor, so the timed loop measures
// drawing only.
struct Scene {
  HWND window = nullptr;
  HDC memory = nullptr;
  HBITMAP bitmap = nullptr;
  HPEN trace[kPanes] = {};
  HPEN grid = nullptr;
  HFONT font = nullptr;
  std::vector<std::vector<POINT>> traces;

  Scene() {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "WvBenchView";
    RegisterClass(&wc);
    window = CreateWindowEx(0, "WvBenchView", "bench", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr,
                            nullptr, nullptr);
    HDC screen = GetDC(window);
    memory = CreateCompatibleDC(screen);
    bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
    SelectObject(memory, bitmap);
    ReleaseDC(window, screen);
    // Pen colour comes from the pane index; for example, pane 7 gives RGB(40*(7%6), 90, 255-84) =
    // RGB(40, 90, 171).
    for (int i = 0; i < kPanes; ++i) trace[i] = CreatePen(PS_SOLID, 1, RGB(40 * (i % 6), 90, 255 - 12 * i));
    grid = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
    LOGFONT lf{};
    lf.lfHeight = 12;
    lf.lfWidth = 6;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    std::strcpy(lf.lfFaceName, "ＭＳ ゴシック");
    font = CreateFontIndirect(&lf);
    // (1080-64)/16 = 63-pixel panes; pane p starts at 28+63p, so the last pane ends at y=1036.
    const int paneHeight = (kHeight - 64) / kPanes;
    for (int p = 0; p < kPanes; ++p) {
      std::vector<POINT> pts(kPoints);
      const int top = 28 + p * paneHeight;
      for (int i = 0; i < kPoints; ++i) {
        // |v| stays at or below 0.95; scaled by 63/2.2, that is about 27 pixels, inside the pane's
        // half-height of 31.
        const double v = std::sin(i * 0.013 * (p + 1)) * 0.8 + std::sin(i * 0.31) * 0.15;
        // x = 140 + i*1700/4798, so the last point (i=4797) lands at x=1839.
        pts[i] = POINT{140 + static_cast<LONG>(static_cast<long long>(i) * 1700 / kPoints),
                       top + paneHeight / 2 - static_cast<LONG>(v * paneHeight / 2.2)};
      }
      traces.push_back(std::move(pts));
    }
  }
  ~Scene() {
    // The DC is deleted before the bitmap, because a bitmap still selected into a DC cannot be
    // deleted.
    DeleteDC(memory);
    DeleteObject(bitmap);
    for (HPEN p : trace) DeleteObject(p);
    DeleteObject(grid);
    DeleteObject(font);
    DestroyWindow(window);
  }

  void Draw() {
    RECT all{0, 0, kWidth, kHeight};
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const int paneHeight = (kHeight - 64) / kPanes;
    HGDIOBJ oldFont = SelectObject(memory, font);
    SetBkMode(memory, TRANSPARENT);
    int labels = 0;
    char text[32];
    for (int p = 0; p < kPanes; ++p) {
      // Ending each pane 4 pixels early leaves a gap between neighbouring panes.
      const int top = 28 + p * paneHeight, bottom = top + paneHeight - 4;
      SelectObject(memory, grid);
      for (int g = 0; g <= 10; ++g) {
        const int x = 140 + g * 170;
        MoveToEx(memory, x, top, nullptr);
        LineTo(memory, x, bottom);
      }
      for (int g = 0; g <= 4; ++g) {
        const int y = top + g * (bottom - top) / 4;
        MoveToEx(memory, 140, y, nullptr);
        LineTo(memory, 1840, y);
      }
      SelectObject(memory, trace[p]);
      Polyline(memory, traces[p].data(), kPoints);
      std::snprintf(text, sizeof text, "CH%02d", p + 1);
      TextOut(memory, 8, top + 4, text, static_cast<int>(std::strlen(text)));
      ++labels;
      for (int g = 0; g <= 4; ++g, ++labels) {
        std::snprintf(text, sizeof text, "%6.2f", 5.0 - 2.5 * g);
        TextOut(memory, 90, top + g * (bottom - top) / 4 - 6, text, static_cast<int>(std::strlen(text)));
      }
      // Each pane can add 1+5+11+15 = 32 labels, but the cap is checked only in the last two
      // loops: after 15 panes there are 480, and pane 16 reaches 486, then 497, then stops at 500
      // after three of its right-edge labels.
      for (int g = 0; g <= 10 && labels < 500; ++g, ++labels) {
        std::snprintf(text, sizeof text, "%d.%d", g, p);
        TextOut(memory, 140 + g * 170 - 8, bottom - 12, text, static_cast<int>(std::strlen(text)));
      }
      for (int g = 0; g < 15 && labels < 500; ++g, ++labels) {
        std::snprintf(text, sizeof text, "%02d", g);
        TextOut(memory, 1850, top + g * 3, text, 2);
      }
    }
    SelectObject(memory, oldFont);
    HDC dc = GetDC(window);
    // The finished frame reaches the window in one copy, so the window never shows a half-drawn
    // frame.
    BitBlt(dc, 0, 0, kWidth, kHeight, memory, 0, 0, SRCCOPY);
    ReleaseDC(window, dc);
  }
};

void BM_WaveformScreen(benchmark::State& state) {
  Scene scene;
  scene.Draw();  // glyph cache warm, as after the first redraw of a run
  // Each iteration redraws the whole frame, including the copy to the window.
  for (auto _ : state) scene.Draw();
}
// Nine repetitions, with only their aggregates reported, smooth out noise from single runs.
BENCHMARK(BM_WaveformScreen)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
