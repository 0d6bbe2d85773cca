// The sample memory: one block of 16-bit values sized from the free physical memory at
// start-up, holding the interleaved frames, eight one-channel work areas and a fixed reserve;
// plus the channel list used by channel merges and rate changes.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/base/zeroed_memory.h"
#include "recorder/core/wave_header.h"

namespace wv {
inline constexpr std::int64_t kSampleMemReserveBytes = 0x18000;  // 98,304 bytes never used
inline constexpr std::int64_t kSampleMemMaxBytes = 671088640;    // 640 MB
inline constexpr std::int64_t kSampleMemMinBytes = 20971520;     // 20 MB
inline constexpr std::int64_t kSystemHeadroomBytes = 52428800;   // 50 MB left to the system
inline constexpr int kWorkAreaCount = 8;
inline constexpr int kTransferAreaValues = 576040;
inline constexpr double kMaxRecordableSeconds = 2678400.0;  // 31 days
}  // namespace wv

class CWvSampleMemFunc {
 public:
  CWvSampleMemFunc();
  ~CWvSampleMemFunc();
  CWvSampleMemFunc(const CWvSampleMemFunc&) = delete;
  CWvSampleMemFunc& operator=(const CWvSampleMemFunc&) = delete;

  // Sizes and allocates the block from the free physical memory; 1 success, 0 refusal.
  int Allocate();
  // Allocates a block of exactly `bytes` (rounded down to 64); used by Allocate and tests.
  // A new block reads as zero throughout and takes no memory until it is written.
  int AllocateBytes(std::int64_t bytes);
  void Free();
  // Sets `bytes` bytes from byte `first` of the block to zero (clamped to the block). Whole
  // pages go back to the system instead of being written, so a clear costs what was used of
  // the block, not its size.
  void ZeroBytes(std::int64_t first, std::int64_t bytes);
  // Buffer start plus the offset of work area k (k limited to 0..7).
  std::int16_t* GetArea(int k);

  // Usable values: the block less its reserve, in 16-bit values.
  std::int64_t UsableValues() const;

  // Work area 0 holds 32-bit floats; these read and write them without aliasing the block.
  float GetWorkFloat(std::int64_t index) const;
  void SetWorkFloat(std::int64_t index, float value);
  void ReadWorkFloats(std::int64_t first, std::int64_t count, float* out) const;
  void WriteWorkFloats(std::int64_t first, std::int64_t count, const float* values);
  // Number of floats that fit from the start of work area 0 to the reserve.
  std::int64_t WorkFloatCapacity() const;

  std::int64_t bufferBytes = 0;
  std::int64_t bufferValues = 0;
  wv::ZeroedArray<std::int32_t> transferArea;  // kTransferAreaValues values
  std::int16_t* buffer = nullptr;
  std::int16_t* movedFrames = nullptr;
  std::int64_t workAreaOffsets[wv::kWorkAreaCount] = {};

 private:
  unsigned char* BytesOfWorkArea0() const;
  std::size_t mappedBytes_ = 0;  // what Free gives back (callers may clear bufferBytes first)
};

// The channels chosen for a merge, the time-base correction choices and the rate ratio table.
class CWvChannelListFunc {
 public:
  void Reset();
  void ClearSelection();
  // Channel numbers whose selection flag is 1, ascending; returns the list.
  int* BuildList();

  std::int32_t secondFileFlag = 0;
  std::int32_t previousChannelCount = 0;
  std::int32_t channelList[wv::kChannelCount] = {};
  std::int32_t selectionFlags[wv::kChannelCount] = {};
  std::int32_t correctionSwitch = 0;
  double correctionValue = 0.0;
  std::int32_t correctionFlags[wv::kChannelCount] = {};
  std::int32_t rateRatio[31] = {};  // 1 decimate, 2 expand, 0 not reachable
};

// Capacity per channel C for a clock and channel count; the recordable seconds in *seconds.
std::int64_t GetSamplesPerChannel(int clock, int channelCount, double* seconds);
// Recordable time split into hours, minutes, seconds (24 h at most); returns seconds.
double GetRecordableTime(int clock, int channelCount, int* hours, int* minutes, int* seconds);
// Recomputes the eight work-area offsets for the live clock and channel count.
double UpdateWorkAreaOffsets();
// 1 when N frames of `channelCount` channels and the eight work areas fit; else 0.
int HasMemoryForSamples(int channelCount);
// Bytes of the published block less its reserve; 0 before a block is allocated.
std::int64_t SampleSpaceBytes();
void ShowMemorySizeOver();

void BuildRateRatioTable(CWvChannelListFunc& list, int clock);
int GetRateRatio(int targetClock);
int ChangeSamplingRate(CWvChannelListFunc& list, double newPeriodMs);

// Renumbers the input channels into slots 0..b-1 and marks b+n channels as input.
int AddChannels(int n);
void CompactChannelsFromSet();
