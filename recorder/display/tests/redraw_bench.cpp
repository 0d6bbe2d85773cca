// A full redraw of the worst waveform screen through the real graph engine, beside one copy of
// the whole picture (what the view does after every redraw) in the same run. Each figure prints
// its ratio to that copy (`x_copy`), timed in the same process just before it. The goal: the
// full redraw of the worst screen within 10 copies of the picture, its pixels unchanged.
//
// The worst screen: 16 panes of 4,799 samples each (4,798 min/max points per trace, the most a
// window can give), Y grids in every pane, the time grid, 100 event marks with their comments
// and 100 index intervals, on a 1920 x 1080 view: 377 texts (32 end labels of the Y axes, 32
// channel names and units, 11 time labels, the time caption, the elapsed time, 100 event
// comments and 200 index numbers).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <vector>

#include "recorder/display/tests/worst_screen.h"

namespace {
constexpr int kWidth = WvWorstScreen::kWidth;
constexpr int kHeight = WvWorstScreen::kHeight;
constexpr int kFrames = WvWorstScreen::kFrames;

// Time this thread spent on the processor, in seconds: on a shared machine other programs
// take the processor away in the middle of a redraw, which is not the redraw's time.
double Now() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

WvWorstScreen& Screen() {
  static WvWorstScreen* screen = new WvWorstScreen();
  return *screen;
}

double Median(std::vector<double>& values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

// Runs `step` under the benchmark, each time just after one copy of the whole picture, and
// reports the median of each and their ratio: both sides of the ratio see the same moments of
// a machine whose load changes from second to second.
template <class Step>
void RunBesideCopy(benchmark::State& state, Step&& step) {
  WvWorstScreen& s = Screen();
  std::vector<double> copies, times;
  for (auto _ : state) {
    state.PauseTiming();
    const double c0 = Now();
    BitBlt(s.window, 0, 0, kWidth, kHeight, s.picture, 0, 0, SRCCOPY);
    copies.push_back(Now() - c0);
    state.ResumeTiming();
    const double t0 = Now();
    step();
    times.push_back(Now() - t0);
  }
  const double copy = Median(copies);
  state.counters["copy_ms"] = copy * 1e3;
  state.counters["x_copy"] = Median(times) / copy;
}

// Every redraw decimates again (a scroll or a setting change re-reads the window).
void BM_FullRedrawWorstScreen(benchmark::State& state) {
  WvWorstScreen& s = Screen();
  RunBesideCopy(state, [&] {
    s.Clear();
    s.graph->DrawWholeGraph(s.picture, wv::graph::kScrollReread);
    BitBlt(s.window, 0, 0, kWidth, kHeight, s.picture, 0, 0, SRCCOPY);
  });
  state.counters["points"] = s.graph->traceCache.pointCount;
  state.counters["panes"] = s.graph->displayOrder.count;
}
BENCHMARK(BM_FullRedrawWorstScreen)->Unit(benchmark::kMillisecond);

// The same screen from the trace cache (a repaint of an unmoved window).
void BM_RepaintFromCache(benchmark::State& state) {
  WvWorstScreen& s = Screen();
  RunBesideCopy(state, [&] {
    s.Clear();
    s.graph->DrawWholeGraph(s.picture, wv::graph::kScrollKeep);
    BitBlt(s.window, 0, 0, kWidth, kHeight, s.picture, 0, 0, SRCCOPY);
  });
}
BENCHMARK(BM_RepaintFromCache)->Unit(benchmark::kMillisecond);

// One copy of the whole 1920 x 1080 picture.
void BM_CopyWholePicture(benchmark::State& state) {
  WvWorstScreen& s = Screen();
  for (auto _ : state) {
    BitBlt(s.window, 0, 0, kWidth, kHeight, s.picture, 0, 0, SRCCOPY);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CopyWholePicture)->Unit(benchmark::kMillisecond);

// A typical screen beside the worst: 16 smooth channels, 10 event marks, 5 index intervals.
void BM_FullRedrawTypicalScreen(benchmark::State& state) {
  WvWorstScreen& s = Screen();
  s.Fill(false);
  s.Marks(false);
  RunBesideCopy(state, [&] {
    s.Clear();
    s.graph->DrawWholeGraph(s.picture, wv::graph::kScrollReread);
    BitBlt(s.window, 0, 0, kWidth, kHeight, s.picture, 0, 0, SRCCOPY);
  });
  s.Fill(true);
  s.Marks(true);
}
BENCHMARK(BM_FullRedrawTypicalScreen)->Unit(benchmark::kMillisecond);
}  // namespace

namespace {
// The parts of the redraw, to see where its time goes.
void BM_PartTraces(benchmark::State& state) {
  WvWorstScreen& s = Screen();
  s.graph->DrawWholeGraph(s.picture, wv::graph::kScrollReread);
  RunBesideCopy(state, [&] {
    s.graph->ClearTraceCache();
    s.graph->DrawTracesFromMemory2(s.picture, 0, kFrames);
  });
}
BENCHMARK(BM_PartTraces)->Unit(benchmark::kMillisecond);

void BM_PartLayoutAxesCaptions(benchmark::State& state) {
  WvWorstScreen& s = Screen();
  RunBesideCopy(state, [&] {
    s.graph->CheckChannelRanges();
    s.graph->SplitPanes(s.graph->LayoutFrame());
    s.graph->SetAllChannelWindows();
    s.graph->DrawAxes(s.picture);
    s.graph->DrawChannelCaptions(s.picture);
  });
}
BENCHMARK(BM_PartLayoutAxesCaptions)->Unit(benchmark::kMillisecond);

void BM_PartMarks(benchmark::State& state) {
  WvWorstScreen& s = Screen();
  s.graph->DrawWholeGraph(s.picture, wv::graph::kScrollReread);  // the layout the marks use
  RunBesideCopy(state, [&] {
    s.graph->DrawEventMarks(s.picture);
    s.graph->DrawIndexMarks(s.picture);
    s.graph->DrawElapsedTime(s.picture);
  });
}
BENCHMARK(BM_PartMarks)->Unit(benchmark::kMillisecond);

void BM_PartClear(benchmark::State& state) {
  WvWorstScreen& s = Screen();
  RunBesideCopy(state, [&] { s.Clear(); });
}
BENCHMARK(BM_PartClear)->Unit(benchmark::kMillisecond);
}  // namespace
