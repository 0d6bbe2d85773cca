// The meter text import on any text, then what a user does next with what was read: look at the
// last frame of every channel in counts and in mg/min, and at the event marks.
#include "recorder/core/rec_condition.h"
#include "recorder/files/fuzz/reader_fuzz.h"
#include "recorder/files/meter_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  wv::files::fuzz::QuietBoxes quiet;
  using namespace wv::files;
  fuzz::Recorder& recorder = fuzz::TheRecorder();
  CWvRecConditionFunc& rc = *recorder.core.rc;
  WvMeterPositions positions;
  LoadMeterText(std::string_view(reinterpret_cast<const char*>(data), size), positions);
  const WvWaveHeader& h = rc.LiveHeader();
  const int frames = h.samplesPerChannel;
  for (int c = 0; c < wv::kChannelCount; ++c) rc.RawCountToValue(c, rc.GetRawSample(c, frames - 1));
  for (int m = 0; m < h.eventMarkCount; ++m) rc.GetEventComment(h.eventMarks[m].type - 1, 0);
  return 0;
}
