// Start-up of the real recorder, headless, up to its first painted frame (the application's
// initialisation with every engine's start, the board found through the analog I/O library,
// the first paint), and its shut-down (Alt+F4 to the end, settings written).
#include <benchmark/benchmark.h>

#include "platform/base/msgbox.h"
#include "recorder/app/tests/recorder_run.h"

namespace {

// A machine with 1 GB free: the sample memory takes its full 640 MB, as on a user's machine.
constexpr std::uint64_t kMachineMemory = 1ull << 30;

void StartUpToFirstFrame(benchmark::State& state) {
  wv::ScriptedMessageBoxes boxes;
  ResetSettingsStore();
  for (auto _ : state) {
    RecorderRun run(kMachineMemory);
    if (!run.Start()) state.SkipWithError("the recorder did not start");
    state.PauseTiming();
    run.CloseWithAltF4();
    state.ResumeTiming();
  }
}
BENCHMARK(StartUpToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

void ShutDown(benchmark::State& state) {
  wv::ScriptedMessageBoxes boxes;
  ResetSettingsStore();
  for (auto _ : state) {
    state.PauseTiming();
    RecorderRun run(kMachineMemory);
    if (!run.Start()) state.SkipWithError("the recorder did not start");
    state.ResumeTiming();
    run.CloseWithAltF4();
  }
}
BENCHMARK(ShutDown)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
