// Analog recordings of 60 seconds through the recording engine, the analog I/O library, the
// driver and the demo board: 100 kHz x 4 channels and 10 kHz x 16 channels with the board's
// clock moved tick by tick by the benchmark (virtual clock), and 100 kHz x 4 channels on the
// real-time clock through the shared kernel host, with the recorder's processor time. Every run
// checks the stored frames against the board's waveforms: a lost or repeated frame fails it.
// The live display's run draws the sweep into a 1920 x 1080 view through the graph engine, as
// the program does, and reports how far the newest frame drawn lies behind real time; beside
// it a bare loop makes the same requests of the board every millisecond, and the run prints
// its processor time over the bare loop's (`x_bare`). The live display runs twice: on 1 ms ticks,
// where most ticks come before the demo board's next 10 ms block and spend their idle polling
// waiting for it, and on the 10 ms ticks the window system's timer gives the program.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <memory>
#include <vector>

#include "outside/kvsa/kvsa_standin.h"
#include "platform/window/winuser.h"
#include "recorder/acquisition/ad_record_func.h"
#include "recorder/acquisition/analog_io.h"
#include "recorder/acquisition/testing/demo_waveform_check.h"
#include "recorder/app/record_display_hooks.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/testing/published_core.h"
#include "recorder/display/graph_draw_func.h"
#include "recorder/display/wave_graph.h"

namespace {

constexpr int k100kHz = 30;
constexpr int k10kHz = 22;
constexpr double kSeconds = 60.0;
constexpr std::int64_t kMemoryBytes = 64ll << 20;

double Seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Outcome {
  bool started = false;
  bool wholeAndInOrder = false;
  int recorded = 0;
  int expected = 0;
  int maxTicksBehind = 0;
  double maxDisplayBehindMs = 0.0;
  double cpuSeconds = 0.0;
  double wallSeconds = 0.0;
};

// Sleeps until a tick is due; returns how many milliseconds late it is when it is overdue.
int AwaitTick(double due) {
  const double now = Seconds(CLOCK_MONOTONIC);
  if (due <= now) return static_cast<int>((now - due) * 1000);
  timespec pause{0, static_cast<long>((due - now) * 1e9)};
  nanosleep(&pause, nullptr);
  return 0;
}

// The published recorder with the demo board found and a record of kSeconds on channels
// 0..channels-1 at a rate entry.
struct BoardRun {
  WvPublishedCore core;
  CWvADRecordFunc engine;
  std::vector<int> list;

  bool Open(int channels, int clock, bool realTime) {
    VsaStandInConfigure(nullptr, 0, realTime ? FALSE : TRUE);
    SetAnalogIoLibrary(nullptr);
    if (core.Publish(kMemoryBytes) != 1) return false;
    g_pAnalogRange = &engine.analogRange;
    if (engine.CheckBoard() != 0) return false;
    for (int c = 0; c < channels; ++c) list.push_back(c);
    core.MakeRecord(list, 0, clock);
    core.rc->LiveHeader().recordLengthSec = kSeconds;
    return true;
  }
};

// The view the live display draws into, with the graph engine attached, laid out as the
// recording job lays it out when it opens.
struct LiveView {
  CWvWaveGraphFunc graph;
  CWvGraphDrawFunc plot;
  HWND window = nullptr;

  LiveView() {
    graph.Publish();
    RegisterRecordDisplayHooks();  // the recording engine draws on this graph
    plot.SetDefaults();
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "WvLiveBenchView";
    RegisterClass(&wc);
    window = CreateWindowEx(0, "WvLiveBenchView", "", WS_POPUP | WS_VISIBLE, 0, 0, 1920, 1080, nullptr, nullptr,
                            nullptr, nullptr);
    graph.AttachView(window, &plot);
    graph.StackBarRect(0, RECT{0, 0, 1920, 46}, 0);
  }
  ~LiveView() {
    graph.Unpublish();
    DestroyWindow(window);
  }
  void Layout() {
    HDC dc = GetDC(window);
    graph.DrawWholeGraph(dc, wv::graph::kScrollStart);
    ReleaseDC(window, dc);
  }
};

// One recording of kSeconds with `channels` channels at a rate entry; `realTime` runs the board
// on the real-time clock and ticks every `tickMs` of real time (the view asks for 1 ms; the
// window system's shortest timer interval makes it 10 ms in the program).
Outcome Record(int channels, int clock, bool realTime, int tickMs = 1, bool display = false) {
  Outcome out;
  BoardRun run;
  if (!run.Open(channels, clock, realTime)) return out;
  WvPublishedCore& core = run.core;
  CWvADRecordFunc& engine = run.engine;
  const std::vector<int>& list = run.list;
  std::unique_ptr<LiveView> view;
  if (display) {
    view = std::make_unique<LiveView>();
    view->Layout();
  }
  const double boardStart = Seconds(CLOCK_MONOTONIC);
  if (engine.StartMonitor() != 1) return out;
  engine.mode = wv::rec::kModeNone;
  engine.BeginRecording();
  out.started = true;
  out.expected = core.rc->LiveHeader().samplesPerChannel;

  const double periodSeconds = core.rc->LiveHeader().samplingPeriodMs / 1000.0;
  const double wallStart = Seconds(CLOCK_MONOTONIC);
  const double cpuStart = ProcessCpuSeconds();
  long long tick = 0;
  while (engine.state == wv::rec::kStateRunning && tick * tickMs < static_cast<long long>(kSeconds * 1000) + 5000) {
    ++tick;
    if (realTime) {
      // The view's 1 ms timer: the next tick is due one millisecond after the last was due.
      out.maxTicksBehind = std::max(out.maxTicksBehind, AwaitTick(wallStart + tick * tickMs / 1000.0));
    } else {
      VsaStandInAdvanceClock(1);
    }
    if (view) {
      HDC dc = GetDC(view->window);
      engine.OnRecordTick(view->window, dc);
      ReleaseDC(view->window, dc);
      // The newest frame on the screen was sampled at boardStart + frames / rate.
      const double behind = Seconds(CLOCK_MONOTONIC) - boardStart - engine.recordedCount * periodSeconds;
      out.maxDisplayBehindMs = std::max(out.maxDisplayBehindMs, behind * 1000.0);
    } else {
      engine.OnRecordTick(nullptr, nullptr);
    }
  }
  out.wallSeconds = Seconds(CLOCK_MONOTONIC) - wallStart;
  out.cpuSeconds = ProcessCpuSeconds() - cpuStart;
  out.recorded = engine.endCount;
  out.wholeAndInOrder = engine.endCount == out.expected &&
                        static_cast<bool>(wv::rec_test::IsDemoWaveform(g_pSampleMem->buffer, engine.endCount, list));
  engine.CloseBoard();
  return out;
}

void Report(benchmark::State& state, const Outcome& out) {
  if (!out.started) state.SkipWithError("the board did not start");
  if (out.started && !out.wholeAndInOrder) state.SkipWithError("frames lost, repeated or cut short");
  state.counters["frames"] = out.recorded;
  state.counters["expected"] = out.expected;
  state.counters["lost"] = out.expected - out.recorded;
  state.counters["wall_s"] = out.wallSeconds;
  state.counters["cpu_s"] = out.cpuSeconds;
  state.counters["cpu_pct"] = out.wallSeconds > 0 ? 100.0 * out.cpuSeconds / out.wallSeconds : 0.0;
  state.counters["max_ms_behind"] = out.maxTicksBehind;
  if (out.maxDisplayBehindMs > 0) state.counters["display_ms_behind"] = out.maxDisplayBehindMs;
}

// The same requests of the board as a tick makes (status, count, frames), every millisecond of
// real time for kSeconds, with nothing stored or drawn: the floor of a 1 ms polling loop.
Outcome BarePolling(int channels, int clock) {
  Outcome out;
  BoardRun run;
  if (!run.Open(channels, clock, true)) return out;
  WvPublishedCore& core = run.core;
  CWvADRecordFunc& engine = run.engine;
  if (!engine.ConfigureAi(0)) return out;
  const WvAnalogIoLibrary& io = AnalogIo();
  io.ResetAiStatus(engine.boardId);
  io.ResetAiMemory(engine.boardId);
  if (io.StartAi(engine.boardId) != 0) return out;
  out.started = true;
  out.expected = static_cast<int>(kSeconds * 1000.0 / core.rc->LiveHeader().samplingPeriodMs) + 1;
  std::vector<LONG> transfer(wv::kTransferAreaValues);
  const int transferFrames = wv::kTransferAreaValues / channels;
  const double wallStart = Seconds(CLOCK_MONOTONIC);
  const double cpuStart = ProcessCpuSeconds();
  for (long long tick = 1; tick <= static_cast<long long>(kSeconds * 1000); ++tick) {
    out.maxTicksBehind = std::max(out.maxTicksBehind, AwaitTick(wallStart + tick / 1000.0));
    LONG status = 0;
    LONG waiting = 0;
    io.GetAiStatus(engine.boardId, &status);
    if (io.GetAiSamplingCount(engine.boardId, &waiting) != 0 || waiting <= 0) continue;
    LONG n = std::min<LONG>(waiting, transferFrames);
    io.GetAiSamplingData(engine.boardId, &n, transfer.data());
    out.recorded += std::max<LONG>(n, 0);
  }
  out.wallSeconds = Seconds(CLOCK_MONOTONIC) - wallStart;
  out.cpuSeconds = ProcessCpuSeconds() - cpuStart;
  out.wholeAndInOrder = true;
  io.StopAi(engine.boardId);
  engine.CloseBoard();
  return out;
}

double g_bareCpuSeconds = 0.0;

void VirtualClock100kHz4Channels(benchmark::State& state) {
  for (auto _ : state) Report(state, Record(4, k100kHz, false));
}
BENCHMARK(VirtualClock100kHz4Channels)->Unit(benchmark::kSecond)->Iterations(1);

void VirtualClock10kHz16Channels(benchmark::State& state) {
  for (auto _ : state) Report(state, Record(16, k10kHz, false));
}
BENCHMARK(VirtualClock10kHz16Channels)->Unit(benchmark::kSecond)->Iterations(1);

void RealTime100kHz4Channels(benchmark::State& state) {
  for (auto _ : state) Report(state, Record(4, k100kHz, true));
}
BENCHMARK(RealTime100kHz4Channels)->Unit(benchmark::kSecond)->Iterations(1);

void BarePolling100kHz4Channels(benchmark::State& state) {
  for (auto _ : state) {
    const Outcome out = BarePolling(4, k100kHz);
    g_bareCpuSeconds = out.cpuSeconds;
    Report(state, out);
  }
}
BENCHMARK(BarePolling100kHz4Channels)->Unit(benchmark::kSecond)->Iterations(1);

// The live display on ticks `tickMs` apart, its processor time beside the bare loop's.
void LiveDisplayBesideTheBareLoop(benchmark::State& state, int tickMs) {
  for (auto _ : state) {
    const Outcome out = Record(4, k100kHz, true, tickMs, true);
    Report(state, out);
    if (g_bareCpuSeconds > 0) state.counters["x_bare"] = out.cpuSeconds / g_bareCpuSeconds;
  }
}

// The goal: the display never more than 100 ms behind real time, and processor time within
// twice the bare loop's.
void RealTime100kHz4ChannelsLiveDisplay(benchmark::State& state) { LiveDisplayBesideTheBareLoop(state, 1); }
BENCHMARK(RealTime100kHz4ChannelsLiveDisplay)->Unit(benchmark::kSecond)->Iterations(1);

// The same live display at the timer interval the program gets (the window system's shortest).
void RealTime100kHz4ChannelsLiveDisplayTimerOf10ms(benchmark::State& state) { LiveDisplayBesideTheBareLoop(state, 10); }
BENCHMARK(RealTime100kHz4ChannelsLiveDisplayTimerOf10ms)->Unit(benchmark::kSecond)->Iterations(1);

void RealTime100kHz4ChannelsTimerOf10ms(benchmark::State& state) {
  for (auto _ : state) Report(state, Record(4, k100kHz, true, 10));
}
BENCHMARK(RealTime100kHz4ChannelsTimerOf10ms)->Unit(benchmark::kSecond)->Iterations(1);

void RealTime10kHz16Channels(benchmark::State& state) {
  for (auto _ : state) Report(state, Record(16, k10kHz, true));
}
BENCHMARK(RealTime10kHz16Channels)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
