// The block-file readers (recording items, calibrations, graph scales, index data) on any file;
// the first byte chooses the reader, the rest is the file. What was taken is written back.
#include "recorder/files/fuzz/reader_fuzz.h"
#include "recorder/files/settings_file_io.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  wv::files::fuzz::QuietBoxes quiet;
  using namespace wv::files;
  if (size < 1) return 0;
  fuzz::TheRecorder();
  bool (*const readers[])(CFile&) = {ReadRecordItems, ReadCalibrations, ReadGraphScales, ReadIndexData};
  void (*const writers[])(CFile&) = {WriteRecordItems, WriteCalibrations, WriteGraphScales, WriteIndexData};
  const int kind = data[0] % 4;
  fuzz::RunOnFile<CFile>(data + 1, size - 1, CFile::modeRead | CFile::typeBinary, [&](CFile& f) { readers[kind](f); });
  const std::uint8_t none = 0;
  fuzz::RunOnFile<CFile>(&none, 0, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary,
                         [&](CFile& f) { writers[kind](f); });
  return 0;
}
