// Saving and loading a 640 MB record (16 channels, 20,971,520 frames) through the waveform file,
// beside a plain write and a plain read of the same bytes to the same folder. The load clears
// the whole sample memory first, as the program's clean-up of the previous record does.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/files.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/sample_memory.h"
#include "recorder/core/testing/published_core.h"
#include "recorder/files/index_data.h"
#include "recorder/files/wave_file_io.h"

namespace {
constexpr int kChannels = 16;
constexpr int kFrames = 20'971'520;
// 16 channels × 20,971,520 frames × 2 bytes = 671,088,640 bytes, the 640 MB of the header comment.
constexpr std::int64_t kDataBytes = static_cast<std::int64_t>(kChannels) * kFrames * 2;  // 640 MB

struct Bench {
  Bench() {
    // The sample memory is published big enough for the whole record, plus the reserve and 64
    // spare bytes.
    core.Publish(kDataBytes + wv::kSampleMemReserveBytes + 64);
    std::vector<int> channels;
    for (int c = 0; c < kChannels; ++c) channels.push_back(c);
    core.MakeRecord(channels, kFrames, 15);
    // The bench folder is named as a Windows path and created where that path maps on Linux.
    std::filesystem::create_directories(*wv::ToLinuxPath("C:\\bench"));
    // The load clean-up zeroes the memory from the end of the bytes about to be read up to the
    // buffer's end, so each timed load also pays for clearing whatever the file leaves unused.
    SetWaveLoadCleanup({[](std::int64_t bytesToBeRead) {
                          auto* bytes = reinterpret_cast<unsigned char*>(g_pSampleMem->buffer);
                          std::memset(bytes + bytesToBeRead, 0,
                                      static_cast<std::size_t>(g_pSampleMem->bufferBytes - bytesToBeRead));
                        },
                        nullptr});
  }
  WvPublishedCore core;
  const std::string wave = "C:\\bench\\big.WAD";
  const std::string plain = *wv::ToLinuxPath("C:\\bench\\plain.bin");
};

// A function-local static builds the record once, on first use, and all four benchmarks share it
// and its sample memory.
Bench& TheBench() {
  static Bench bench;
  return bench;
}

// fsync puts the written file on disk before the iteration's time stops; a file that will not open
// is left unsynced.
void Sync(const std::string& linuxPath) {
  const int fd = ::open(linuxPath.c_str(), O_RDONLY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

void BM_SaveWaveFile(benchmark::State& state) {
  Bench& b = TheBench();
  for (auto _ : state) {
    CFile file(b.wave.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
    wv::files::SaveWave(file);
    file.Close();
    Sync(*wv::ToLinuxPath(b.wave));
  }
  // Each save moves the 11,456-byte header plus the data; that header size is the one the waveform
  // tests lay out.
  state.SetBytesProcessed(state.iterations() * (kDataBytes + 11456));
}

void BM_PlainWrite(benchmark::State& state) {
  Bench& b = TheBench();
  // The plain write sends the sample memory's own bytes, the same amount as the wave file's data.
  const auto* bytes = reinterpret_cast<const char*>(g_pSampleMem->buffer);
  for (auto _ : state) {
    const int fd = ::open(b.plain.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    // done counts the bytes written so far; the loop repeats short writes until all kDataBytes are
    // out.
    std::int64_t done = 0;
    while (done < kDataBytes) done += ::write(fd, bytes + done, static_cast<std::size_t>(kDataBytes - done));
    ::fsync(fd);
    ::close(fd);
  }
  state.SetBytesProcessed(state.iterations() * kDataBytes);
}

void BM_LoadWaveFile(benchmark::State& state) {
  Bench& b = TheBench();
  for (auto _ : state) {
    CFile file(b.wave.c_str(), CFile::modeRead | CFile::typeBinary);
    const auto report = wv::files::LoadWave(file);
    // A load whose outcome is not kRead marks the run as failed instead of timing it.
    if (report.outcome != wv::files::WaveLoad::kRead) state.SkipWithError("not read");
    file.Close();
  }
  // A load counts the header plus the data, like the save.
  state.SetBytesProcessed(state.iterations() * (kDataBytes + 11456));
}

void BM_PlainRead(benchmark::State& state) {
  Bench& b = TheBench();
  auto* bytes = reinterpret_cast<char*>(g_pSampleMem->buffer);
  for (auto _ : state) {
    const int fd = ::open(b.plain.c_str(), O_RDONLY);
    std::int64_t done = 0;
    // The loop stops once all bytes are in or a read returns no more data.
    for (ssize_t got = 1; done < kDataBytes && got > 0; done += got)
      got = ::read(fd, bytes + done, static_cast<std::size_t>(kDataBytes - done));
    ::close(fd);
  }
  state.SetBytesProcessed(state.iterations() * kDataBytes);
}

// Writes first, so each reader finds its file; the pairs alternate to share the disk's state.
BENCHMARK(BM_SaveWaveFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadWaveFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace
