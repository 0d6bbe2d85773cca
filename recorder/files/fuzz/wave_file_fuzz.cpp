// The waveform reader on any file, then what a user does next with what was loaded: look at its
// last frames, save it and save a thinned copy.
#include "recorder/core/rec_condition.h"
#include "recorder/files/fuzz/reader_fuzz.h"
#include "recorder/files/wave_file_io.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace wv::files;
  fuzz::Recorder& recorder = fuzz::TheRecorder();
  CWvRecConditionFunc& rc = *recorder.core.rc;
  fuzz::RunOnFile<CFile>(data, size, CFile::modeRead | CFile::typeBinary, [](CFile& f) { LoadWave(f); });
  const int frames = rc.LiveHeader().samplesPerChannel;
  for (int c = 0; c < wv::kChannelCount; ++c) rc.GetRawSample(c, frames - 1);
  const std::uint8_t none = 0;
  fuzz::RunOnFile<CFile>(&none, 0, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary, [](CFile& f) {
    SaveWave(f);
    f.SeekToBegin();
    SaveThinnedWave(f);
  });
  return 0;
}
