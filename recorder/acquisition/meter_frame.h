// The perspiration meter's text frames: decoding one frame and finding frames in the byte stream.
//
// A frame is 32 bytes: ':' then eight channels of three hexadecimal digits (most significant
// first), separated by one byte each. The meter sends frames back to back, maybe with line ends
// or noise between them, and a byte may be lost on the line.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kMeterFrameBytes = 32;
constexpr int kMeterChannels = 8;

// Decodes a frame into eight channel values (12-bit two's complement scaled by 6.55395302 and
// truncated toward zero). Characters other than '0'-'9' and 'A'-'F' count 0. 0 (values all 0)
// when byte 0 is not ':', else 1.
int ParseMeterFrame(const char* frame, int values[kMeterChannels]);

// Bits per second of a baud index (0 300 .. 16 921600; any other index 4800).
int BaudRateByIndex(int index);

// Collects the bytes read from the port and hands out whole frames. It resynchronises on ':':
// bytes before a ':' are dropped, and a 32-byte run that holds a second ':' is not a frame (a
// byte was lost), so the search goes on from that second ':'.
class MeterFrameAssembler {
 public:
  // Adds bytes (at most the free room is kept; the oldest are dropped when the meter floods).
  void Add(const unsigned char* bytes, size_t count);
  // The next whole frame into frame[32]; false when none is complete yet.
  bool Next(char frame[kMeterFrameBytes]);
  void Clear() { size_ = 0; }
  size_t Pending() const { return size_; }

 private:
  static constexpr size_t kCapacity = 4096;
  unsigned char buffer_[kCapacity];
  size_t size_ = 0;
};
