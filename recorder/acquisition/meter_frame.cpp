/*
 * Turns the meter's byte stream into channel values: MeterFrameAssembler buffers what the port
 * read, Next cuts whole frames out by resynchronising on ':', and ParseMeterFrame decodes each
 * one.
 */
#include "recorder/acquisition/meter_frame.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// Lower-case digits and any other byte count 0, so a damaged digit gives a wrong value rather than
// a rejected frame.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

}  // namespace

int ParseMeterFrame(const char* frame, int values[kMeterChannels]) {
  std::fill(values, values + kMeterChannels, 0);
  if (frame[0] != ':') return 0;
  for (int i = 0; i < kMeterChannels; ++i) {
    const char* digits = frame + 1 + 4 * i;
    // For example "FFF" gives 4095, then 4095 - 4096 = -1, which scales to -6.55 and truncates to
    // -6.
    int v = DigitValue(digits[0]) * 256 + DigitValue(digits[1]) * 16 + DigitValue(digits[2]);
    if (v >= 2048) v -= 4096;
    values[i] = static_cast<int>(static_cast<double>(static_cast<int16_t>(v)) * 6.55395302);
  }
  return 1;
}

int BaudRateByIndex(int index) {
  static constexpr int kRates[] = {300,   600,   1200,  1800,   2400,   4800,   9600,   14400, 19200,
                                   38400, 56000, 57600, 115200, 128000, 230400, 460800, 921600};
  if (index < 0 || index >= static_cast<int>(std::size(kRates))) return 4800;
  return kRates[index];
}

void MeterFrameAssembler::Add(const unsigned char* bytes, size_t count) {
  // A chunk larger than the buffer keeps only its last 4096 bytes, and every byte held before it
  // is dropped next.
  if (count >= kCapacity) {
    bytes += count - kCapacity;
    count = kCapacity;
  }
  // For example, 4000 bytes held plus 200 new drops the oldest 104, which leaves 3896 + 200 =
  // 4096.
  if (size_ + count > kCapacity) {
    size_t drop = size_ + count - kCapacity;
    std::memmove(buffer_, buffer_ + drop, size_ - drop);
    size_ -= drop;
  }
  std::memcpy(buffer_ + size_, bytes, count);
  size_ += count;
}

bool MeterFrameAssembler::Next(char frame[kMeterFrameBytes]) {
  size_t start = 0;
  bool found = false;
  while (true) {
    const unsigned char* colon = static_cast<const unsigned char*>(std::memchr(buffer_ + start, ':', size_ - start));
    if (colon == nullptr) {
      start = size_;
      break;
    }
    start = static_cast<size_t>(colon - buffer_);
    // A partial frame stays from its ':' on, and only the bytes before it are dropped.
    if (size_ - start < kMeterFrameBytes) break;
    const void* second = std::memchr(buffer_ + start + 1, ':', kMeterFrameBytes - 1);
    if (second != nullptr) {
      start = static_cast<size_t>(static_cast<const unsigned char*>(second) - buffer_);
      continue;
    }
    std::memcpy(frame, buffer_ + start, kMeterFrameBytes);
    start += kMeterFrameBytes;
    found = true;
    break;
  }
  // The consumed prefix goes in every case, whether a frame was found or not.
  std::memmove(buffer_, buffer_ + start, size_ - start);
  size_ -= start;
  return found;
}
