// Start-up of the real recorder, headless, up to its first painted frame (the application's
// initialisation with every engine's start, the board found through the analog I/O library,
// the first paint), beside the start-up of the platform's dialog demo up to its first frame,
// measured in the same run; its shut-down (Alt+F4 to the end, settings written); the first
// opening of the analog recording job in a run beside a later one. Goals: the recorder's first
// frame within 3x the dialog demo's, under 100 MB resident after start-up, and the first job
// opening within 2x a later one. Each ratio is printed as a counter beside its peer.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <thread>  // the clocks (<chrono> itself does not build with the narrow charset)

#include "platform/base/msgbox.h"
#include "platform/dialog/demo/all_controls_dialog.h"
#include "platform/screen/screen.h"
#include "recorder/app/tests/recorder_run.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/bars/recording_bar_ids.h"
#include "recorder/core/job_state.h"
#include "recorder/core/published.h"

namespace {

using Clock = std::chrono::steady_clock;

// A machine with 1 GB free: the sample memory takes its full 640 MB, as on a user's machine.
constexpr std::uint64_t kMachineMemory = 1ull << 30;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double ResidentMegabytes() {
  long pages = 0, resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// A program's first painted frame: how long after its start, and the memory it held then.
struct FirstFrame {
  double seconds = -1.0;  // -1: it never showed
  double residentMegabytes = 0.0;
};

// Runs `start` in a fresh child process, in which nothing of the drawing layer is loaded or
// cached yet, as in a program just started, and answers what it reported.
FirstFrame InFreshProcess(FirstFrame (*start)()) {
  int report[2];
  if (pipe(report) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(report[0]);
    const FirstFrame frame = start();
    const bool written = write(report[1], &frame, sizeof frame) == static_cast<ssize_t>(sizeof frame);
    _exit(written ? 0 : 1);
  }
  close(report[1]);
  FirstFrame frame;
  if (child < 0 || read(report[0], &frame, sizeof frame) != static_cast<ssize_t>(sizeof frame)) frame = {};
  close(report[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  return frame;
}

// The dialog demo's work before it waits for the user: the screen started, the all-controls
// dialog created, filled and painted, up to the first idle moment of its loop.
FirstFrame DialogDemoStart() {
  wv::uitest::UiDriver driver(true);
  const Clock::time_point start = Clock::now();
  wv::screen::Start();
  CAllControlsDialog dialog;
  FirstFrame frame;
  driver.WhenIdle([&] {
    frame.seconds = SecondsSince(start);
    frame.residentMegabytes = ResidentMegabytes();
    dialog.EndDialog(IDCANCEL);
    return true;
  });
  dialog.DoModal();
  wv::screen::Stop();
  return frame;
}

// The recorder's start-up to its first painted frame.
FirstFrame RecorderStart() {
  wv::ScriptedMessageBoxes boxes;
  RecorderRun run(kMachineMemory);
  const Clock::time_point start = Clock::now();
  const bool started = run.Start();
  FirstFrame frame{started ? SecondsSince(start) : -1.0, ResidentMegabytes()};
  run.CloseWithAltF4();
  return frame;
}

// The mean of the peer's iterations, for the ratio the next benchmark prints.
double g_dialogDemoSeconds = 0.0;

// Each iteration is a program just started (a fresh process), as a user starts it.
double FirstFrames(benchmark::State& state, FirstFrame (*start)()) {
  double total = 0.0;
  for (auto _ : state) {
    const FirstFrame frame = InFreshProcess(start);
    if (frame.seconds < 0) state.SkipWithError("no first frame");
    state.SetIterationTime(std::max(frame.seconds, 0.0));
    state.counters["resident_MB"] = frame.residentMegabytes;
    total += frame.seconds;
  }
  return total / static_cast<double>(state.iterations());
}

void DialogDemoFirstFrame(benchmark::State& state) { g_dialogDemoSeconds = FirstFrames(state, DialogDemoStart); }
BENCHMARK(DialogDemoFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void StartUpToFirstFrame(benchmark::State& state) {
  ResetSettingsStore();
  const double mean = FirstFrames(state, RecorderStart);
  if (g_dialogDemoSeconds > 0) state.counters["x_dialog_demo"] = mean / g_dialogDemoSeconds;
}
BENCHMARK(StartUpToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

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

// 収録 > the analog recording job, chosen from the menu up to the first idle moment, then
// left with the recording bar's end button.
double OpenAnalogJob(RecorderRun& run) {
  const Clock::time_point start = Clock::now();
  run.Driver().ChooseMenu(run.FrameHwnd(), {1, 0});
  run.Driver().PumpUntilIdle();
  const double seconds = SecondsSince(start);
  if (g_pJobState->jobKind != wv::kJobAnalogRecording || !g_pJobBar->Bar(wv::bars::kMeasureBar)) return -1.0;
  run.Driver().ClickControl(::GetDlgItem(g_pJobBar->Bar(wv::bars::kMeasureBar)->m_hWnd, IDC_MEASURE_END));
  run.Driver().PumpUntilIdle();
  return g_pJobBar->Bar(wv::bars::kMeasureBar) ? -1.0 : seconds;
}

void FirstAnalogJobBesideALaterOne(benchmark::State& state) {
  wv::ScriptedMessageBoxes boxes;
  double firsts = 0.0, laters = 0.0;
  for (auto _ : state) {
    ResetSettingsStore();
    RecorderRun run(kMachineMemory);
    if (!run.Start()) state.SkipWithError("the recorder did not start");
    const double first = OpenAnalogJob(run);
    const double later = OpenAnalogJob(run);
    if (first < 0 || later < 0) state.SkipWithError("the analog recording job did not open");
    state.SetIterationTime(std::max(first, 0.0));
    firsts += first;
    laters += later;
    run.CloseWithAltF4();
  }
  state.counters["later_ms"] = laters * 1000.0 / static_cast<double>(state.iterations());
  state.counters["x_later"] = firsts / laters;
}
BENCHMARK(FirstAnalogJobBesideALaterOne)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace
