/*
 * Builds a waveform file image with ByteImage. Header fields are written at fixed offsets into a
 * zero-filled block of 11456 bytes. Per-channel records are 128 bytes each, starting at 1760.
 * Interleaved 16-bit samples follow from offset 11456.
 */
#include "recorder/files/testing/wave_image.h"
#include "recorder/core/wave_header.h"

#include <string>

ByteImage MakeWaveImage(int frames, int channels) {
  ByteImage image(11456);
  image.Text(0, "SigmontPro Wave").I32(40, 200).I32(44, 0x5657).I32(48, 12345);
  image.Text(52, "VoDozedu").Text(92, "SigmontPro");
  image.I32(132, 7).I32(136, 1700000000).I32(140, 1700000000).I32(1400, 1700000000);
  image.Text(300, "山田太郎").Text(322, "心電図の記録ﾃｽﾄ");
  image.I32(1404, channels).I32(1408, 16).F64(1416, 1.0).F64(1424, frames / 1000.0).I32(1432, frames);
  const int inputs[2] = {0, 3};
  // With 2 channels the flags go to inputs 0 and 3 (offsets 1440 and 1452); with any other count,
  // to inputs 0 through channels-1.
  for (int i = 0; i < channels; ++i) image.I32(1440 + 4 * (channels == 2 ? inputs[i] : i), 1);
  for (int c = 0; c < wv::kChannelCount; ++c) {
    const std::size_t record = 1760 + 128 * c;
    image.Text(record, "CH" + std::to_string(c + 1)).Text(record + 22, "mV");
    image.F64(record + 40, 0.0).F64(record + 48, 1.0).F64(record + 56, 0.0).F64(record + 64, 1.0);
    image.F64(record + 72, 1.0).F64(record + 88, 1.0).F64(record + 112, 10.0 / 32768).F64(record + 120, 3276.8);
  }
  image.I32(1436, 2).I32(8608, 1).I32(8612, 5).I32(8616, 2).I32(8620, frames - 1);
  image.Text(9408, "開始").Text(9428, "終了");
  for (int f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c)
      image.I16(11456 + 2 * (f * channels + c), static_cast<std::int16_t>(c * 100 + f));
  return image;
}
