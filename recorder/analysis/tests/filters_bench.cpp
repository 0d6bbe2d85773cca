// Benchmarks of the heaviest channel work: R-point detection over a 24-hour single-channel
// ECG at 1 kHz and a FIR low-pass of half-length 1300 over 10 million samples.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "recorder/analysis/analysis_func.h"
#include "recorder/analysis/rpoint_detect_func.h"
#include "recorder/analysis/tests/synthetic_recording.h"

namespace an = wv::analysis;
using an::testing::SyntheticRecording;

namespace {

// An ECG-like record at `perMs` samples a millisecond: one PQRST template added at each beat
// (RR 700..900 ms) with a drifting baseline and a little noise.
void FillEcg(std::vector<std::int16_t>& out, int perMs = 1) {
  // The beat template spans 250 ms before to 450 ms after the R peak, so it holds 700·perMs+1
  // values with the R wave at index 250·perMs; at 1 kHz that is 701 values with R at 250.
  const int n = static_cast<int>(out.size());
  std::vector<double> beat(700 * perMs + 1);
  for (int k = -250 * perMs; k <= 450 * perMs; ++k) {
    const double t = k / (1000.0 * perMs);
    // Each wave is a Gaussian centred c seconds from the R peak with width w seconds: P, Q, R, S
    // and T peak at 150, -300, 2000, -450 and 400.
    auto g = [t](double c, double w) { return std::exp(-0.5 * ((t - c) / w) * ((t - c) / w)); };
    beat[k + 250 * perMs] =
        150 * g(-0.16, 0.02) - 300 * g(-0.02, 0.006) + 2000 * g(0, 0.008) - 450 * g(0.025, 0.008) + 400 * g(0.26, 0.04);
  }
  std::vector<float> v(n, 0.0f);
  // Beats start at 600·perMs and stop 500·perMs before the end, so each index b-250·perMs+k stays
  // inside v; t/perMs is in milliseconds, and the 800±100 ms spacing repeats about every 18.8 s.
  for (double t = 600 * perMs; t < n - 500 * perMs; t += (800 + 100 * std::sin(t / perMs / 3000.0)) * perMs) {
    const int b = static_cast<int>(t);
    for (std::size_t k = 0; k < beat.size(); ++k) v[b - 250 * perMs + k] += static_cast<float>(beat[k]);
  }
  // A fixed seed makes the noise, and so the whole record, identical on every run; seed>>8 keeps
  // 24 bits, giving uniform noise of width 100/perMs, ±50 at 1 kHz.
  std::uint32_t seed = 12345;
  for (int i = 0; i < n; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const double noise = 100.0 / perMs * ((seed >> 8) / 16777216.0 - 0.5);
    const double drift = 600.0 * std::sin(2 * M_PI * 0.15 * i / (1000.0 * perMs));
    out[i] = static_cast<std::int16_t>(std::lround(v[i] + noise + drift));
  }
}

// Sum of the detected positions: equal sums and counts before and after a change of the
// detector's arithmetic show the same detections.
double PositionSum(const CWvRPointDetectFunc& det) {
  double sum = 0;
  for (int i = 0; i < det.m_list.count; ++i) sum += det.m_list.points[i];
  return sum;
}

// The recording serves as the engine's host, edit host and graph seam; rec is declared before
// engine, so the engine is destroyed while the recording it points at still exists.
struct Bench {
  Bench(int samples, double periodMs, int clock)
      : rec(std::make_unique<SyntheticRecording>(samples, periodMs, clock)),
        engine(std::make_unique<CWvAnalysisFunc>()) {
    engine->AttachHost(rec.get());
    engine->AttachEditHost(rec.get());
    engine->AttachGraphSeam(rec.get());
  }
  std::unique_ptr<SyntheticRecording> rec;
  std::unique_ptr<CWvAnalysisFunc> engine;
};

void BM_RPointDetection24h(benchmark::State& state) {
  constexpr int kSamples = 86'400'000;  // 24 h at 1 kHz
  // Static, so the 86.4-million-sample record is built and filled once and reused by all five
  // repetitions; only detection is timed.
  static Bench b(kSamples, 1.0, 15);
  static bool filled = false;
  if (!filled) {
    FillEcg(b.rec->Channel(0));
    filled = true;
  }
  // A fresh detector each repetition, ranging over all 86,400 s of the record.
  auto det = std::make_unique<CWvRPointDetectFunc>();
  det->Attach(b.rec.get(), b.rec.get(), b.rec.get(), b.engine.get());
  det->SetDefaults();
  b.rec->SetEdit(5, 0, 0);
  det->m_rangeStartSec = 0;
  det->m_rangeEndSec = 86'400;
  int points = 0;
  for (auto _ : state) {
    points = det->DetectRPoints(nullptr);
    benchmark::DoNotOptimize(points);
  }
  state.counters["r_points"] = points;
  state.counters["r_point_sum"] = PositionSum(*det);
  state.counters["samples"] = kSamples;
}
BENCHMARK(BM_RPointDetection24h)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// 60 s at 100 kHz: the derivative window is 3,500 samples there.
void BM_RPointDetection60sAt100kHz(benchmark::State& state) {
  // 6,000,000 samples at 0.01 ms are 60 s; perMs 100 stretches the template and beat spacing to
  // the same durations.
  constexpr int kSamples = 6'000'000;
  static Bench b(kSamples, 0.01, 30);
  static bool filled = false;
  if (!filled) {
    FillEcg(b.rec->Channel(0), 100);
    filled = true;
  }
  auto det = std::make_unique<CWvRPointDetectFunc>();
  det->Attach(b.rec.get(), b.rec.get(), b.rec.get(), b.engine.get());
  det->SetDefaults();
  b.rec->SetEdit(5, 0, 0);
  det->m_rangeStartSec = 0;
  det->m_rangeEndSec = 60;
  int points = 0;
  for (auto _ : state) {
    points = det->DetectRPoints(nullptr);
    benchmark::DoNotOptimize(points);
  }
  state.counters["r_points"] = points;
  state.counters["r_point_sum"] = PositionSum(*det);
  state.counters["derivative_window"] = det->m_derivativeSamples;
}
BENCHMARK(BM_RPointDetection60sAt100kHz)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_FirLowPass1300(benchmark::State& state) {
  constexpr int kSamples = 10'000'000;
  // Not static: this record is rebuilt for each repetition. seed>>16 is 0..65535, so subtracting
  // 32768 spreads samples over the whole 16-bit range.
  Bench b(kSamples, 0.01, 30);  // 100 kHz
  auto& ch = b.rec->Channel(0);
  std::uint32_t seed = 1;
  for (auto& s : ch) {
    seed = seed * 1664525u + 1013904223u;
    s = static_cast<std::int16_t>(static_cast<int>(seed >> 16) - 32768);
  }
  // ApplyFirFilter rewrites channel 0, so each iteration restores the input with the timer paused,
  // keeping the copy out of the timing.
  const std::vector<std::int16_t> original = ch;
  b.engine->DesignLowPass(1300, 44.477);
  for (auto _ : state) {
    state.PauseTiming();
    ch = original;
    state.ResumeTiming();
    b.engine->ApplyFirFilter(0);
    benchmark::DoNotOptimize(ch.data());
  }
  // Half-length 1300 gives 2·1300+1 = 2601 taps.
  state.counters["taps"] = 2 * b.engine->m_filter.halfLength + 1;
}
BENCHMARK(BM_FirLowPass1300)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
