// A waveform file image laid out by the offsets of the file's header block: 2 channels (inputs
// 0 and 3) at 1 ms, `frames` frames of value = channel position x 100 + frame, experiment texts
// in Shift-JIS, two event marks and two event comments. With one channel, input 0 only.
#pragma once

#include "recorder/files/testing/byte_image.h"

ByteImage MakeWaveImage(int frames, int channels = 2);
