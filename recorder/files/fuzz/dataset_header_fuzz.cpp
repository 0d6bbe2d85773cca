// The DATASET import on any text: the header reader, and for an accepted header the same bytes
// read as its data file.
#include <string_view>

#include "recorder/files/dataset_header.h"
#include "recorder/files/dataset_import.h"
#include "recorder/files/fuzz/reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  wv::files::fuzz::QuietBoxes quiet;
  using namespace wv::files;
  fuzz::TheRecorder(fuzz::kSmallMemoryBytes);
  CWvDatasetReader reader;
  if (reader.ReadHeaderText(std::string_view(reinterpret_cast<const char*>(data), size)) != 1) return 0;
  fuzz::RunOnFile<CFile>(data, size, CFile::modeRead | CFile::typeBinary,
                         [&](CFile& f) { LoadDatasetData(reader.header, f); });
  return 0;
}
