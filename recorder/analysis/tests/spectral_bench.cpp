// Timings of the transforms users wait on, with a 2048-point FFT of FFTW beside ours when
// FFTW is at hand (a yardstick only; the product does not use it).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "recorder/analysis/spectra/fft.h"
#include "recorder/analysis/spectra/mem_spectrum.h"
#include "recorder/analysis/tests/spectral_test_support.h"

#if WV_HAVE_FFTW
#include <fftw3.h>
#endif

namespace {

using wv::analysis::testing::FakeRecording;
using wv::analysis::testing::MakeEngine;

std::vector<double> Noise(int n, unsigned seed) {
  std::mt19937 gen(seed);
  std::normal_distribution<double> d;
  std::vector<double> v(n);
  for (double& x : v) x = d(gen);
  return v;
}

// The transforms the analyses run, all on real segments, at each size beside FFTW's complex
// and real-input transforms when FFTW is at hand.
void BM_RealFft(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  wv::analysis::WvFftTables fft;
  fft.Build(n);
  const auto input = Noise(n, 1);
  std::vector<double> re(n), im(n);
  for (auto _ : state) {
    fft.RealForward(input.data(), re.data(), im.data());
    benchmark::DoNotOptimize(re.data());
  }
}
BENCHMARK(BM_RealFft)->Arg(256)->Arg(512)->Arg(1024)->Arg(2048);

void BM_ComplexFft(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  wv::analysis::WvFftTables fft;
  fft.Build(n);
  const auto input = Noise(n, 1);
  std::vector<double> re(n), im(n);
  for (auto _ : state) {
    std::memcpy(re.data(), input.data(), sizeof(double) * n);
    std::memset(im.data(), 0, sizeof(double) * n);
    fft.Forward(re.data(), im.data());
    benchmark::DoNotOptimize(re.data());
  }
}
BENCHMARK(BM_ComplexFft)->Arg(256)->Arg(512)->Arg(1024)->Arg(2048);

#if WV_HAVE_FFTW
void BM_FftwComplex(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto* buffer = fftw_alloc_complex(n);
  fftw_plan plan = fftw_plan_dft_1d(n, buffer, buffer, FFTW_FORWARD, FFTW_MEASURE);
  const auto input = Noise(n, 1);
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      buffer[i][0] = input[i];
      buffer[i][1] = 0.0;
    }
    fftw_execute(plan);
    benchmark::DoNotOptimize(buffer);
  }
  fftw_destroy_plan(plan);
  fftw_free(buffer);
}
BENCHMARK(BM_FftwComplex)->Arg(256)->Arg(512)->Arg(1024)->Arg(2048);

void BM_FftwReal(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  double* in = fftw_alloc_real(n);
  auto* out = fftw_alloc_complex(n / 2 + 1);
  fftw_plan plan = fftw_plan_dft_r2c_1d(n, in, out, FFTW_MEASURE);
  const auto input = Noise(n, 1);
  for (auto _ : state) {
    std::memcpy(in, input.data(), sizeof(double) * n);
    fftw_execute(plan);
    benchmark::DoNotOptimize(out);
  }
  fftw_destroy_plan(plan);
  fftw_free(in);
  fftw_free(out);
}
BENCHMARK(BM_FftwReal)->Arg(256)->Arg(512)->Arg(1024)->Arg(2048);
#endif

// 200 intervals of 10 s at 1 kHz, 1024 points, Hann, automatic overlap (10 segments each).
void BM_FreqAnalysis200Intervals(benchmark::State& state) {
  FakeRecording rec(2000000, 1.0);
  rec.Values(0) = Noise(2000000, 2);
  auto e = MakeEngine(rec);
  e->SetupFft(2, 1, 1, 64);
  e->m_freq.startSec = 0.0;
  e->m_freq.endSec = 2000.0;
  e->m_freq.intervalSec = 10.0;
  e->m_freq.intervalSamples = 10000;
  e->BuildWindow(e->ComputeOverlap());
  for (auto _ : state) {
    e->PrepareFreqAnalysisQuiet();
    benchmark::DoNotOptimize(e->RunFreqAnalysis(nullptr));
  }
  state.counters["segments"] = e->m_freq.averages * e->m_freq.intervalCount;
}
BENCHMARK(BM_FreqAnalysis200Intervals)->Unit(benchmark::kMillisecond);

// Burg's estimate searching orders up to 128 over a 1024-value segment, and its spectrum.
void BM_MemOrder128(benchmark::State& state) {
  const auto x = Noise(1024, 3);
  auto work = std::make_unique<wv::analysis::WvBurgWork>();
  std::vector<double> best(129), re(1024), im(1024), spectrum(1024);
  wv::analysis::WvFftTables fft;
  fft.Build(1024);
  for (auto _ : state) {
    const auto r = wv::analysis::BurgEstimate(x.data(), 1024, 128, best.data(), *work);
    wv::analysis::MemSpectrum(best.data(), r.order, r.power, 0.001, fft, re.data(), im.data(), spectrum.data());
    benchmark::DoNotOptimize(spectrum.data());
  }
}
BENCHMARK(BM_MemOrder128)->Unit(benchmark::kMicrosecond);

// The same with the spectrum as bin means (what the frequency analysis stores).
void BM_MemOrder128BinMeans(benchmark::State& state) {
  const auto x = Noise(1024, 3);
  auto work = std::make_unique<wv::analysis::WvBurgWork>();
  std::vector<double> best(129), re(1024), im(1024), spectrum(1024);
  wv::analysis::WvFftTables fft;
  fft.Build(1024);
  for (auto _ : state) {
    const auto r = wv::analysis::BurgEstimate(x.data(), 1024, 128, best.data(), *work);
    wv::analysis::MemBinMeans(best.data(), r.order, r.power, 0.001, fft, re.data(), im.data(), spectrum.data());
    benchmark::DoNotOptimize(spectrum.data());
  }
}
BENCHMARK(BM_MemOrder128BinMeans)->Unit(benchmark::kMicrosecond);

// MEM analysis of 60 s of one channel at 1 kHz as one interval, N = 256..2048 points (range 0 the
// size index), automatic overlap, order 64. Range 1 picks the channel: 0 a 50 Hz and a 120 Hz
// sine on the 16-bit grid (poles next to the unit circle), 1 an ECG-like R-wave train.
void BM_Mem60Seconds(benchmark::State& state) {
  constexpr int kSamples = 60000;
  constexpr double kPi = 3.14159265358979323846;
  FakeRecording rec(kSamples, 1.0);
  auto& v = rec.Values(0);
  if (state.range(1) == 0) {
    for (int i = 0; i < kSamples; ++i)
      v[i] = std::round(8000.0 * std::sin(2 * kPi * 0.05 * i) + 4000.0 * std::sin(2 * kPi * 0.12 * i));
  } else {
    for (double t = 300.0; t < kSamples; t += 900.0 + 50.0 * std::sin(2 * kPi * 0.0001 * t)) {
      for (int i = -40; i <= 40; ++i) {
        const int f = static_cast<int>(t) + i;
        if (f >= 0 && f < kSamples) v[f] += 12000.0 * std::exp(-(i * i) / 30.0);
      }
    }
  }
  auto e = MakeEngine(rec);
  e->SetupFft(static_cast<int>(state.range(0)), 0, 1, 64);
  e->m_freq.calcType = kWvCalcMem;
  e->m_freq.startSec = 0.0;
  e->m_freq.endSec = 60.0;
  e->m_freq.intervalSec = 60.0;
  e->m_freq.intervalSamples = kSamples;
  e->BuildWindow(e->ComputeOverlap());
  for (auto _ : state) {
    e->PrepareFreqAnalysisQuiet();
    benchmark::DoNotOptimize(e->RunFreqAnalysis(nullptr));
  }
  state.counters["segments"] = e->m_freq.averages * e->m_freq.intervalCount;
  state.counters["order"] = e->m_freq.memChosenOrder;
}
BENCHMARK(BM_Mem60Seconds)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMillisecond);

// Wavelet map of 300 levels (6 octaves of 50) and 500 lines over a 10-minute ECG at 1 kHz,
// lines 110 samples apart.
void BM_GaborMap300Levels(benchmark::State& state) {
  FakeRecording rec(600000, 1.0);
  auto& ecg = rec.Values(0);
  for (int i = 0; i < 600000; ++i) {
    const int phase = i % 800;
    ecg[i] = 0.1 * std::sin(i * 0.01) + (phase < 20 ? 1.5 * std::sin(phase * 3.14159 / 20) : 0.0);
  }
  auto e = MakeEngine(rec);
  e->m_gabor.octaves = 6;
  e->m_gabor.subdivisions = 50;
  e->m_gabor.timePitch = 110;
  e->m_gabor.startSec = 30.0;
  for (auto _ : state) {
    e->PrepareGaborMonitor(nullptr);
    benchmark::DoNotOptimize(e->RunGaborWavelet(nullptr));
  }
  state.counters["levels"] = e->GetGaborLevelCount();
}
BENCHMARK(BM_GaborMap300Levels)->Unit(benchmark::kMillisecond);

}  // namespace
