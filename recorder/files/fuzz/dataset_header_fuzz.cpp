// The DATASET header reader on any text.
#include <string_view>

#include "recorder/files/dataset_header.h"
#include "recorder/files/fuzz/reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  wv::files::fuzz::TheRecorder();
  CWvDatasetReader reader;
  reader.ReadHeaderText(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
