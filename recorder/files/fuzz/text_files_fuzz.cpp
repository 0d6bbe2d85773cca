// The two text readers (event comments, channel names) on any file, then the files written back.
#include "recorder/files/fuzz/reader_fuzz.h"
#include "recorder/files/settings_file_io.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  wv::files::fuzz::QuietBoxes quiet;
  using namespace wv::files;
  if (size < 1) return 0;
  fuzz::TheRecorder();
  const bool names = data[0] & 1;
  fuzz::RunOnFile<CStdioFile>(data + 1, size - 1, CFile::modeRead | CFile::typeText, [&](CStdioFile& f) {
    if (names)
      ReadChannelNames(f);
    else
      ReadEventComments(f);
  });
  const std::uint8_t none = 0;
  fuzz::RunOnFile<CStdioFile>(&none, 0, CFile::modeCreate | CFile::modeWrite | CFile::typeText, [&](CStdioFile& f) {
    if (names)
      WriteChannelNames(f);
    else
      WriteEventComments(f);
  });
  return 0;
}
