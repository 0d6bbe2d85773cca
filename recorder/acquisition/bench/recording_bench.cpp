// Analog recordings of 60 seconds through the recording engine, the analog I/O library, the
// driver and the demo board: 100 kHz x 4 channels and 10 kHz x 16 channels with the board's
// clock moved tick by tick by the benchmark (virtual clock), and 100 kHz x 4 channels on the
// real-time clock through the shared kernel host, with the recorder's processor time. Every run
// checks the stored frames against the board's waveforms: a lost or repeated frame fails it.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <vector>

#include "outside/kvsa/kvsa_standin.h"
#include "recorder/acquisition/ad_record_func.h"
#include "recorder/acquisition/analog_io.h"
#include "recorder/acquisition/testing/demo_waveform_check.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/testing/published_core.h"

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
  double cpuSeconds = 0.0;
  double wallSeconds = 0.0;
};

// One recording of kSeconds with `channels` channels at a rate entry; `realTime` runs the board
// on the real-time clock and ticks every `tickMs` of real time (the view asks for 1 ms; the
// window system's shortest timer interval makes it 10 ms in the program).
Outcome Record(int channels, int clock, bool realTime, int tickMs = 1) {
  Outcome out;
  VsaStandInConfigure(nullptr, 0, realTime ? FALSE : TRUE);
  SetAnalogIoLibrary(nullptr);
  WvPublishedCore core;
  if (core.Publish(kMemoryBytes) != 1) return out;
  CWvADRecordFunc engine;
  g_pAnalogRange = &engine.analogRange;
  if (engine.CheckBoard() != 0) return out;
  std::vector<int> list;
  for (int c = 0; c < channels; ++c) list.push_back(c);
  core.MakeRecord(list, 0, clock);
  core.rc->LiveHeader().recordLengthSec = kSeconds;
  if (engine.StartMonitor() != 1) return out;
  engine.mode = wv::rec::kModeNone;
  engine.BeginRecording();
  out.started = true;
  out.expected = core.rc->LiveHeader().samplesPerChannel;

  const double wallStart = Seconds(CLOCK_MONOTONIC);
  const double cpuStart = ProcessCpuSeconds();
  long long tick = 0;
  while (engine.state == wv::rec::kStateRunning && tick * tickMs < static_cast<long long>(kSeconds * 1000) + 5000) {
    ++tick;
    if (realTime) {
      // The view's 1 ms timer: the next tick is due one millisecond after the last was due.
      const double due = wallStart + tick * tickMs / 1000.0;
      const double now = Seconds(CLOCK_MONOTONIC);
      if (due > now) {
        timespec pause{0, static_cast<long>((due - now) * 1e9)};
        nanosleep(&pause, nullptr);
      } else {
        out.maxTicksBehind = std::max(out.maxTicksBehind, static_cast<int>((now - due) * 1000));
      }
    } else {
      VsaStandInAdvanceClock(1);
    }
    engine.OnRecordTick(nullptr, nullptr);
  }
  out.wallSeconds = Seconds(CLOCK_MONOTONIC) - wallStart;
  out.cpuSeconds = ProcessCpuSeconds() - cpuStart;
  out.recorded = engine.endCount;
  out.wholeAndInOrder = engine.endCount == out.expected &&
                        static_cast<bool>(wv::rec_test::IsDemoWaveform(g_pSampleMem->buffer, engine.endCount, list));
  AnalogIo().Exit(engine.boardId);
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
}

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

void RealTime100kHz4ChannelsTimerOf10ms(benchmark::State& state) {
  for (auto _ : state) Report(state, Record(4, k100kHz, true, 10));
}
BENCHMARK(RealTime100kHz4ChannelsTimerOf10ms)->Unit(benchmark::kSecond)->Iterations(1);

void RealTime10kHz16Channels(benchmark::State& state) {
  for (auto _ : state) Report(state, Record(16, k10kHz, true));
}
BENCHMARK(RealTime10kHz16Channels)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
