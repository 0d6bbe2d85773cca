// A full redraw of the worst waveform screen through the real graph engine, beside one copy of
// the whole picture (what the view does after every redraw) in the same run.
//
// The worst screen: 16 panes of 4,799 samples each (4,798 min/max points per trace, the most a
// window can give), Y grids in every pane, the time grid, 100 event marks with their comments
// and 100 index intervals, on a 1920 x 1080 view: 377 texts (32 end labels of the Y axes, 32
// channel names and units, 11 time labels, the time caption, the elapsed time, 100 event
// comments and 200 index numbers).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "platform/window/winuser.h"
#include "recorder/core/testing/published_core.h"
#include "recorder/display/graph_draw_func.h"
#include "recorder/display/wave_graph.h"

namespace {
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kFrames = 4799;
int g_indexIntervals = 100;

struct WorstScreen {
  WvPublishedCore core;
  std::unique_ptr<CWvWaveGraphFunc> graph = std::make_unique<CWvWaveGraphFunc>();
  CWvGraphDrawFunc plot;
  HWND view = nullptr;
  HDC picture = nullptr;
  HDC window = nullptr;
  HBITMAP pictureBits = nullptr;
  HBITMAP windowBits = nullptr;

  WorstScreen() {
    core.Publish(32 * 1024 * 1024);
    graph->Publish();
    plot.SetDefaults();
    CWvRecConditionFunc& rc = *core.rc;

    WvWaveHeader& h = rc.LiveHeader();
    for (int c = 0; c < 16; ++c) h.inputFlags[c] = 1;
    h.samplingPeriodMs = wv::RatePeriodMs(15);  // 1 kHz
    h.samplesPerChannel = kFrames;
    h.recordLengthSec = kFrames / 1000.0;  // shorter than a screen: the whole record is shown
    rc.ApplyAfterChange();
    Fill(true);
    for (int k = 0; k < 20; ++k) rc.SetEventComment(k, "刺激" + std::to_string(k + 1));
    for (int k = 0; k < 100; ++k) {
      h.eventMarks[k].type = k % 20 + 1;
      h.eventMarks[k].position = k * 47;
    }
    h.eventMarkCount = 100;

    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "WvBenchView";
    RegisterClass(&wc);
    view = CreateWindowEx(0, "WvBenchView", "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr, nullptr,
                          nullptr);
    HDC dc = GetDC(view);
    picture = CreateCompatibleDC(dc);
    window = CreateCompatibleDC(dc);
    pictureBits = CreateCompatibleBitmap(dc, kWidth, kHeight);
    windowBits = CreateCompatibleBitmap(dc, kWidth, kHeight);
    ReleaseDC(view, dc);
    SelectObject(picture, pictureBits);
    SelectObject(window, windowBits);
    graph->AttachView(view, &plot);
    graph->StackBarRect(0, RECT{0, 0, kWidth, 46}, 0);
    for (int c = 0; c < 16; ++c) graph->graphScale.gridFlags[c] = 1;
    graph->viewSettings.timeGridFlag = 1;
    graph->SetEventDrawType(wv::graph::kEventCommentLine);
    WvGraphPeerLink peers;
    peers.indexIntervalCount = [] { return g_indexIntervals; };
    peers.indexInterval = [](int k, double* s, double* e) {
      *s = k * 0.045;
      *e = k * 0.045 + 0.02;
    };
    SetGraphPeerLink(peers);
  }

  // Noise over the whole range in every channel (the heaviest traces), or a smooth signal of a
  // third of the range with a beat every 800 ms (a physiological record).
  void Fill(bool noise) {
    std::srand(7);
    for (int f = 0; f < kFrames; ++f) {
      for (int c = 0; c < 16; ++c) {
        const double smooth = 4000.0 * std::sin(f * 0.004 * (c + 1)) + ((f + 40 * c) % 800 < 12 ? 6000.0 : 0.0);
        core.mem->buffer[f * 16 + c] =
            static_cast<std::int16_t>(noise ? std::rand() % 30000 - 15000 : static_cast<int>(smooth));
      }
    }
    graph->ClearTraceCache();
  }

  void Clear() {
    RECT all{0, 0, kWidth, kHeight};
    FillRect(picture, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
};

WorstScreen& Screen() {
  static WorstScreen* screen = new WorstScreen();
  return *screen;
}

// Every redraw decimates again (a scroll or a setting change re-reads the window).
void BM_FullRedrawWorstScreen(benchmark::State& state) {
  WorstScreen& s = Screen();
  for (auto _ : state) {
    s.Clear();
    s.graph->DrawWholeGraph(s.picture, wv::graph::kScrollReread);
    BitBlt(s.window, 0, 0, kWidth, kHeight, s.picture, 0, 0, SRCCOPY);
  }
  state.counters["points"] = s.graph->traceCache.pointCount;
  state.counters["panes"] = s.graph->displayOrder.count;
}
BENCHMARK(BM_FullRedrawWorstScreen)->Unit(benchmark::kMillisecond);

// The same screen from the trace cache (a repaint of an unmoved window).
void BM_RepaintFromCache(benchmark::State& state) {
  WorstScreen& s = Screen();
  for (auto _ : state) {
    s.Clear();
    s.graph->DrawWholeGraph(s.picture, wv::graph::kScrollKeep);
    BitBlt(s.window, 0, 0, kWidth, kHeight, s.picture, 0, 0, SRCCOPY);
  }
}
BENCHMARK(BM_RepaintFromCache)->Unit(benchmark::kMillisecond);

// One copy of the whole 1920 x 1080 picture.
void BM_CopyWholePicture(benchmark::State& state) {
  WorstScreen& s = Screen();
  for (auto _ : state) {
    BitBlt(s.window, 0, 0, kWidth, kHeight, s.picture, 0, 0, SRCCOPY);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CopyWholePicture)->Unit(benchmark::kMillisecond);

// A typical screen beside the worst: 16 smooth channels, 10 event marks, 5 index intervals.
void BM_FullRedrawTypicalScreen(benchmark::State& state) {
  WorstScreen& s = Screen();
  s.Fill(false);
  s.core.rc->LiveHeader().eventMarkCount = 10;
  g_indexIntervals = 5;
  for (auto _ : state) {
    s.Clear();
    s.graph->DrawWholeGraph(s.picture, wv::graph::kScrollReread);
    BitBlt(s.window, 0, 0, kWidth, kHeight, s.picture, 0, 0, SRCCOPY);
  }
  s.Fill(true);
  s.core.rc->LiveHeader().eventMarkCount = 100;
  g_indexIntervals = 100;
}
BENCHMARK(BM_FullRedrawTypicalScreen)->Unit(benchmark::kMillisecond);
}  // namespace

namespace {
// The parts of the redraw, to see where its time goes.
void BM_PartTraces(benchmark::State& state) {
  WorstScreen& s = Screen();
  s.graph->DrawWholeGraph(s.picture, wv::graph::kScrollReread);
  for (auto _ : state) {
    s.graph->ClearTraceCache();
    s.graph->DrawTracesFromMemory2(s.picture, 0, kFrames);
  }
}
BENCHMARK(BM_PartTraces)->Unit(benchmark::kMillisecond);

void BM_PartLayoutAxesCaptions(benchmark::State& state) {
  WorstScreen& s = Screen();
  for (auto _ : state) {
    s.graph->CheckChannelRanges();
    s.graph->SplitPanes(s.graph->LayoutFrame());
    s.graph->SetAllChannelWindows();
    s.graph->DrawAxes(s.picture);
    s.graph->DrawChannelCaptions(s.picture);
  }
}
BENCHMARK(BM_PartLayoutAxesCaptions)->Unit(benchmark::kMillisecond);

void BM_PartMarks(benchmark::State& state) {
  WorstScreen& s = Screen();
  s.graph->DrawWholeGraph(s.picture, wv::graph::kScrollReread);  // the layout the marks use
  for (auto _ : state) {
    s.graph->DrawEventMarks(s.picture);
    s.graph->DrawIndexMarks(s.picture);
    s.graph->DrawElapsedTime(s.picture);
  }
}
BENCHMARK(BM_PartMarks)->Unit(benchmark::kMillisecond);

void BM_PartClear(benchmark::State& state) {
  WorstScreen& s = Screen();
  for (auto _ : state) s.Clear();
}
BENCHMARK(BM_PartClear)->Unit(benchmark::kMillisecond);
}  // namespace
