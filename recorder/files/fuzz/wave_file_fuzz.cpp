// The waveform reader on any file, then what a user does next with what was loaded: look at its
// last frames, save it and save a thinned copy; then the same bytes as the second file of a
// channel merge into the loaded record, with a selection taken from the input's last bytes.
#include <algorithm>

#include "recorder/core/rec_condition.h"
#include "recorder/core/sample_memory.h"
#include "recorder/files/channel_merge.h"
#include "recorder/files/fuzz/reader_fuzz.h"
#include "recorder/files/wave_file_io.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  wv::files::fuzz::QuietBoxes quiet;
  using namespace wv::files;
  fuzz::Recorder& recorder = fuzz::TheRecorder(fuzz::kSmallMemoryBytes);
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

  const unsigned mask = size >= 2 ? data[size - 1] | data[size - 2] << 8 : 1u;
  for (int c = 0; c < wv::kChannelCount; ++c) recorder.core.channelList.selectionFlags[c] = (mask >> c) & 1;
  const int firstChannel = size >= 3 ? data[size - 3] % 18 - 1 : 0;  // -1..16
  fuzz::RunOnFile<CFile>(data, size, CFile::modeRead | CFile::typeBinary, [firstChannel](CFile& f) {
    if (!ReadMergeHeader(f)) return;
    f.SeekToBegin();
    MergeChannels(f, firstChannel);
  });
  return 0;
}
