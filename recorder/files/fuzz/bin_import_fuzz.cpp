// The big-endian import on any file, then what a user does next with what was read: look at the
// last frame of every channel in counts and in millivolts.
#include "recorder/core/rec_condition.h"
#include "recorder/files/bin_import.h"
#include "recorder/files/fuzz/reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  wv::files::fuzz::QuietBoxes quiet;
  using namespace wv::files;
  fuzz::Recorder& recorder = fuzz::TheRecorder(fuzz::kSmallMemoryBytes);
  CWvRecConditionFunc& rc = *recorder.core.rc;
  fuzz::RunOnFile<CFile>(data, size, CFile::modeRead | CFile::typeBinary, [](CFile& f) { LoadBinFile(f); });
  const int frames = rc.LiveHeader().samplesPerChannel;
  for (int c = 0; c < wv::kChannelCount; ++c) rc.RawCountToValue(c, rc.GetRawSample(c, frames - 1));
  return 0;
}
