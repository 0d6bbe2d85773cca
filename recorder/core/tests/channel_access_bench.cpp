// ReadChannelValues and the section statistics over a 16-channel record of 10 million frames.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "recorder/core/display_channel_order.h"
#include "recorder/core/index_row.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/sample_memory.h"

namespace {
constexpr int kFrames = 10'000'000;
constexpr int kChannels = 16;

struct Record {
  Record() {
    g_pRecCondition = &conditions;
    g_pSampleMem = &memory;
    g_pDisplayOrder = &order;
    // Size each frame as the channel count plus 8 extra 16-bit words, add the memory's reserve,
    // then allocate 64 bytes on top.
    const std::int64_t bytes = static_cast<std::int64_t>(kFrames) * (kChannels + 8) * 2 + wv::kSampleMemReserveBytes;
    memory.AllocateBytes(bytes + 64);
    for (int k = 0; k < wv::kConditionSetCount; ++k) conditions.GetSet(k).Reset();
    WvWaveHeader& h = conditions.LiveHeader();
    for (int c = 0; c < kChannels; ++c) h.inputFlags[c] = 1;
    h.samplingPeriodMs = 1.0;
    h.samplesPerChannel = kFrames;
    // The board conversion is set before ApplyAfterChange, as Publish does, so the channel map and
    // scales exist before any read.
    conditions.SetBoardConversion();
    conditions.ApplyAfterChange();
    // Only the first kFrames × kChannels words are filled; i × 7 wraps into the 16-bit range,
    // giving varied samples.
    for (std::int64_t i = 0; i < static_cast<std::int64_t>(kFrames) * kChannels; ++i) {
      memory.buffer[i] = static_cast<std::int16_t>(i * 7);
    }
  }
  CWvRecConditionFunc conditions;
  CWvSampleMemFunc memory;
  CWvDisplayChannelOrder order;
};

Record& TheRecord() {
  // A function-local static builds the large record once, on first use, and shares it between both
  // benchmarks.
  static Record record;
  return record;
}

void BM_ReadChannelValues(benchmark::State& state) {
  Record& record = TheRecord();
  std::vector<double> values(kFrames);
  for (auto _ : state) {
    int n = record.conditions.ReadChannelValues(5, 0, kFrames, kFrames, values.data());
    benchmark::DoNotOptimize(n);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_ReadChannelValues)->Unit(benchmark::kMillisecond);

void BM_SectionStatistics16(benchmark::State& state) {
  Record& record = TheRecord();
  WvIndexRow row{};
  for (auto _ : state) {
    int ok = record.conditions.ComputeSectionStatistics(0, kFrames - 1, row);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(row);
  }
  // Items count every sample of all 16 channels, while the other benchmark counts one channel
  // only.
  state.SetItemsProcessed(state.iterations() * kFrames * kChannels);
}
BENCHMARK(BM_SectionStatistics16)->Unit(benchmark::kMillisecond);
}  // namespace
