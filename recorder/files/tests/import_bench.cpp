// The three foreign-file imports on large files, each through its file operation as the user runs
// it (the file dialog answered from a script): 3.2 MB of big-endian samples, a 3.6 MB DATASET data
// file and a meter text of 200,001 lines. The tests check that such files are read whole and
// right; how fast that goes is measured here.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/files.h"
#include "platform/commdlg/commdlg.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/testing/published_core.h"
#include "recorder/files/data_file_func.h"
#include "recorder/files/index_data.h"
#include "recorder/files/tests/import_file_images.h"

namespace {
using namespace wv::files;
using namespace wv::files_test;

struct ImportBench {
  ImportBench() {
    core.Publish(16 * 1024 * 1024);
    g_pDataFile = &dataFile;
    g_pIndexData = &indexData;
    std::filesystem::create_directories(*wv::ToLinuxPath("C:\\bench"));
  }
  // Writes a file of the bench's folder; returns its Windows path.
  static std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = "C:\\bench\\" + name;
    std::ofstream(*wv::ToLinuxPath(path), std::ios::binary) << bytes;
    return path;
  }
  WvPublishedCore core;
  CWvDataFileFunc dataFile;
  CWvIndexDataFunc indexData;
};

ImportBench& TheImportBench() {
  static ImportBench bench;
  return bench;
}

void BM_BinImport(benchmark::State& state) {
  ImportBench& b = TheImportBench();
  BinFile file;
  file.frames = 400000;
  const std::string bytes = file.Bytes();
  const std::string path = ImportBench::Write("rec.bin", bytes);
  for (auto _ : state) {
    wv::commdlg::ExpectFile(path);
    if (b.dataFile.RunFileOperation(kOpBinImport) != 0) state.SkipWithError("not imported");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

void BM_DatasetImport(benchmark::State& state) {
  ImportBench& b = TheImportBench();
  const int samples = 900000;
  const std::string data = DatasetData(2, samples, [](int f, int c) { return (f % 20000) - 10000 + c; });
  const std::string header = ImportBench::Write("rec.hdr", DatasetHeader(2, samples));
  ImportBench::Write("rec.dat", data);
  for (auto _ : state) {
    wv::commdlg::ExpectFile(header);
    if (b.dataFile.RunFileOperation(kOpDatasetImport) != kNoOutcome) state.SkipWithError("not imported");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
}

void BM_MeterImport(benchmark::State& state) {
  ImportBench& b = TheImportBench();
  const MeterFile file = LargeMeterFile();
  const std::string bytes = file.Bytes();
  const std::string path = ImportBench::Write("meter.csv", bytes);
  for (auto _ : state) {
    wv::commdlg::ExpectFile(path);
    if (b.dataFile.ImportMeterTextFile() != 1) state.SkipWithError("not imported");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

BENCHMARK(BM_BinImport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DatasetImport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeterImport)->Unit(benchmark::kMillisecond);
}  // namespace
