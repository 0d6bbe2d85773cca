// A frequency analysis of one hour of one channel at 1 kHz with 2048-point segments, as the
// operation monitor runs it (the stop check between segments included), beside the time of
// the bare 2048-point transforms of the same segments.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "platform/window/winuser.h"
#include "recorder/analysis/spectra/fft.h"
#include "recorder/analysis/tests/spectral_test_support.h"

namespace {
using wv::analysis::testing::FakeRecording;
using wv::analysis::testing::MakeEngine;

constexpr int kHourSamples = 3600 * 1000;

std::vector<double> HourOfNoise() {
  std::mt19937 random(7);
  std::normal_distribution<double> normal(0.0, 1.0);
  std::vector<double> v(kHourSamples);
  for (double& x : v) x = normal(random);
  return v;
}

// What the monitor does for the engine during a run: counters, the progress bar (none here)
// and, between two segments, the look at the input queue that lets a stop in.
class QueueCheckingMonitor : public wv::analysis::WvAnalysisMonitor {
 public:
  void SetTitle(const char*) override {}
  void SetCaptions(const char*, const char*) override {}
  void SetCounters(int, int, int total) override { total_ = total; }
  int Total() const override { return total_; }
  int LastPercent() const override { return last_; }
  void SetLastPercent(int percent) override { last_ = percent; }
  HWND ProgressBar() const override { return nullptr; }
  bool StopRequested() override { return (::GetQueueStatus(QS_INPUT) & (QS_INPUT | QS_INPUT << 16)) != 0; }

 private:
  int total_ = 0, last_ = 0;
};

// 200 intervals of 18 s (the most intervals an analysis takes), Hann window, 2048 points,
// segments side by side (overlap 0 %): 8 segments an interval, 1600 in all.
std::unique_ptr<CWvAnalysisFunc> HourEngine(FakeRecording& rec) {
  auto e = MakeEngine(rec);
  e->SetupFft(3, 1, kWvOverlapFixed, 64);
  e->m_freq.startSec = 0.0;
  e->m_freq.endSec = 3600.0;
  e->m_freq.intervalSec = 18.0;
  e->m_freq.intervalSamples = 18000;
  return e;
}

void BM_HourAnalysis2048(benchmark::State& state) {
  FakeRecording rec(kHourSamples, 1.0);
  rec.Values(0) = HourOfNoise();
  auto e = HourEngine(rec);
  QueueCheckingMonitor monitor;
  for (auto _ : state) {
    e->PrepareFreqAnalysisMonitor(&monitor);
    benchmark::DoNotOptimize(e->RunFreqAnalysis(&monitor));
  }
  state.counters["segments"] = e->m_freq.averages * e->m_freq.intervalCount;
}
BENCHMARK(BM_HourAnalysis2048)->Unit(benchmark::kMillisecond);

// The same 1600 segments of the same hour through the bare real transform.
void BM_HourRawFft2048(benchmark::State& state) {
  const std::vector<double> hour = HourOfNoise();
  wv::analysis::WvFftTables fft;
  fft.Build(2048);
  std::vector<double> re(2048), im(2048);
  for (auto _ : state) {
    for (int interval = 0; interval < 200; ++interval)
      for (int s = 0; s < 8; ++s) {
        fft.RealForward(hour.data() + interval * 18000 + s * 2048, re.data(), im.data());
        benchmark::DoNotOptimize(re.data());
      }
  }
  state.counters["segments"] = 1600;
}
BENCHMARK(BM_HourRawFft2048)->Unit(benchmark::kMillisecond);
}  // namespace
