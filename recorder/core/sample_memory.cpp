/*
 * Sizes one anonymous mapping from the free physical memory and lays it out as 16-bit values:
 * frames of the active channels first, then eight one-channel work areas, with a fixed reserve at
 * the end that no capacity figure counts. UpdateWorkAreaOffsets places the work areas from the
 * capacity that GetSamplesPerChannel derives, so it must run again whenever the live clock or
 * channel count changes. Work area 0 is also read as 32-bit floats through memcpy accessors. The
 * free functions work on the published sample memory and conditions objects: they choose
 * decimation or expansion for a rate change from a ratio table, and renumber input channels before
 * channels are added.
 */
#include "recorder/core/sample_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/base/msgbox.h"
#include "platform/base/systime.h"
#include "recorder/core/job_state.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/wave_header.h"

namespace {

// Refusal text that Allocate shows when too little free physical memory is left for the minimum
// block.
const char kMemoryRefusedText[] =
    "ソフトで必要なメモリ容量を確保できないため起動出来ません。\n"
    "128Ｍバイト以上の未使用物理メモリを確保出来るように動作環境を設定して下さい。\n\n"
    "※物理メモリを256Mバイト以上搭載している状態で本エラーメッセージが表示される場合は、"
    "Windowsシステムかバックグランドで稼働しているアプリケーションソフトがメモリを占有している可能性があります。\n"
    "Windowsシステムを再起動後、本ソフトを起動して下さい。再度本エラーメッセージが表示された場合は、"
    "バックグランドで起動しているアプリケーションソフトを停止して、Windowsシステムを再起動して下さい。";

// Raises the shared memory-error flag only when a job state object is published; without one, the
// failure shows only in the return value and the message box.
void SetMemoryError() {
  if (g_pJobState) g_pJobState->memoryErrorFlag = 1;
}

// Bytes of the sample memory to take from the available physical memory; 0 = refused.
std::int64_t SampleMemoryBytesFor(std::uint64_t available) {
  // Keeps the system headroom, caps the size at the maximum, rounds down to 64 bytes and refuses
  // anything under the minimum. With 1 GiB free: 1073741824 - 52428800 = 1021313024, capped to
  // 671088640, which is already a multiple of 64. With 60 MB free only 10485760 bytes remain,
  // which is under the 20 MB minimum, so the result is 0.
  if (available <= static_cast<std::uint64_t>(wv::kSystemHeadroomBytes)) return 0;
  std::uint64_t size = available - static_cast<std::uint64_t>(wv::kSystemHeadroomBytes);
  size = std::min<std::uint64_t>(size, static_cast<std::uint64_t>(wv::kSampleMemMaxBytes));
  size -= size % 64;
  if (size < static_cast<std::uint64_t>(wv::kSampleMemMinBytes)) return 0;
  return static_cast<std::int64_t>(size);
}

}  // namespace

// The transfer area is a separate zeroed array of kTransferAreaValues 32-bit values, allocated
// with the object rather than inside the block.
CWvSampleMemFunc::CWvSampleMemFunc() : transferArea(wv::MakeZeroedArray<std::int32_t>(wv::kTransferAreaValues)) {}

CWvSampleMemFunc::~CWvSampleMemFunc() { Free(); }

int CWvSampleMemFunc::Allocate() {
  // A second call keeps the existing block and reports success, so Free must run first before the
  // block can be sized again.
  if (buffer) return 1;
  bufferBytes = 0;
  bufferValues = 0;
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  // A failed memory query counts as no memory available, which SampleMemoryBytesFor turns into a
  // refusal.
  std::uint64_t available = GlobalMemoryStatusEx(&status) ? status.ullAvailPhys : 0;
  std::int64_t size = SampleMemoryBytesFor(available);
  // On refusal the sizes stay 0 and no block exists, so SampleSpaceBytes and the capacity
  // functions report nothing usable.
  if (size == 0) {
    SetMemoryError();
    AfxMessageBox(kMemoryRefusedText, MB_OK | MB_ICONERROR);
    return 0;
  }
  return AllocateBytes(size);
}

int CWvSampleMemFunc::AllocateBytes(std::int64_t bytes) {
  if (buffer) return 1;
  // Rounding here as well keeps bufferBytes a multiple of 64 whatever size a test passes; a size
  // of zero or less takes the failure path without calling mmap.
  bytes -= bytes % 64;
  // Fresh anonymous pages read as zero and are only backed once written: the block costs
  // nothing at start-up however large it is, and needs no clearing.
  void* block = bytes > 0 ? mmap(nullptr, static_cast<std::size_t>(bytes), PROT_READ | PROT_WRITE,
                                 MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                          : MAP_FAILED;
  if (block == MAP_FAILED) {
    SetMemoryError();
    AfxMessageBox("メモリ領域取得(NULL)エラーです。", MB_OK | MB_ICONERROR);
    return 0;
  }
  buffer = static_cast<std::int16_t*>(block);
  // The mapped length is kept apart from bufferBytes because munmap needs the same length that was
  // passed to mmap.
  mappedBytes_ = static_cast<std::size_t>(bytes);
  bufferBytes = bytes;
  // bufferValues counts 16-bit values, so it is half the byte count.
  bufferValues = bytes / 2;
  return 1;
}

void CWvSampleMemFunc::Free() {
  // Every size returns to 0 and buffer to null, so a later Allocate maps a fresh block instead of
  // returning early.
  if (buffer) munmap(buffer, mappedBytes_);
  buffer = nullptr;
  movedFrames = nullptr;
  mappedBytes_ = 0;
  bufferBytes = 0;
  bufferValues = 0;
}

void CWvSampleMemFunc::ZeroBytes(std::int64_t first, std::int64_t bytes) {
  if (!buffer) return;
  // Both ends are clamped to the block, so a request that is negative or too long clears only the
  // part that lies inside it.
  first = std::clamp<std::int64_t>(first, 0, bufferBytes);
  bytes = std::clamp<std::int64_t>(bytes, 0, bufferBytes - first);
  unsigned char* start = reinterpret_cast<unsigned char*>(buffer) + first;
  unsigned char* end = start + bytes;
  const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  // Splits the range into a head up to the first page boundary, a run of whole pages, and a tail
  // after the last boundary. With 4096-byte pages on a page-aligned block, first 100 and bytes
  // 10000 give a head of 100..4096, pages 4096..8192 and a tail of 8192..10100.
  unsigned char* pagesFrom =
      reinterpret_cast<unsigned char*>((reinterpret_cast<std::uintptr_t>(start) + page - 1) & ~(page - 1));
  unsigned char* pagesTo = reinterpret_cast<unsigned char*>(reinterpret_cast<std::uintptr_t>(end) & ~(page - 1));
  // A range that contains no whole page is simply written with zeros.
  if (pagesFrom >= pagesTo) {
    std::memset(start, 0, static_cast<std::size_t>(bytes));
    return;
  }
  // The head is written first. The whole pages are then handed back with madvise, and are written
  // instead when that call fails, so they read as zero either way. The tail is written last.
  std::memset(start, 0, static_cast<std::size_t>(pagesFrom - start));
  // Private anonymous pages given back read as zero again.
  if (madvise(pagesFrom, static_cast<std::size_t>(pagesTo - pagesFrom), MADV_DONTNEED) != 0)
    std::memset(pagesFrom, 0, static_cast<std::size_t>(pagesTo - pagesFrom));
  std::memset(pagesTo, 0, static_cast<std::size_t>(end - pagesTo));
}

std::int16_t* CWvSampleMemFunc::GetArea(int k) {
  // An out-of-range k is clamped, so k = 9 gives area 7 and k = -1 gives area 0; with no block the
  // result is null.
  k = std::clamp(k, 0, wv::kWorkAreaCount - 1);
  return buffer ? buffer + workAreaOffsets[k] : nullptr;
}

std::int64_t CWvSampleMemFunc::UsableValues() const {
  // With no block bufferBytes is 0, and the negative difference is held at 0.
  return std::max<std::int64_t>(0, (bufferBytes - wv::kSampleMemReserveBytes) / 2);
}

unsigned char* CWvSampleMemFunc::BytesOfWorkArea0() const {
  // The float accessors reach this only after WorkFloatCapacity is positive, and that requires a
  // block.
  return reinterpret_cast<unsigned char*>(buffer + workAreaOffsets[0]);
}

std::int64_t CWvSampleMemFunc::WorkFloatCapacity() const {
  if (!buffer) return 0;
  // Each float takes two 16-bit values, so the room from work area 0's offset to the reserve is
  // halved, and it runs on through the later work areas. For example, 1,000,000 usable values with
  // an offset of 600,000 leave room for 200,000 floats.
  return std::max<std::int64_t>(0, (UsableValues() - workAreaOffsets[0]) / 2);
}

float CWvSampleMemFunc::GetWorkFloat(std::int64_t index) const {
  float value = 0.0f;
  // memcpy copies the four bytes without treating the int16 storage as float; an index outside the
  // capacity reads as 0.0f.
  if (index >= 0 && index < WorkFloatCapacity()) std::memcpy(&value, BytesOfWorkArea0() + index * 4, 4);
  return value;
}

void CWvSampleMemFunc::SetWorkFloat(std::int64_t index, float value) {
  // Writes outside the capacity are dropped without any report.
  if (index >= 0 && index < WorkFloatCapacity()) std::memcpy(BytesOfWorkArea0() + index * 4, &value, 4);
}

void CWvSampleMemFunc::ReadWorkFloats(std::int64_t first, std::int64_t count, float* out) const {
  std::int64_t capacity = WorkFloatCapacity();
  // A rejected start or count leaves out untouched. A count that runs past the end is cut, so only
  // capacity - first floats are copied and the rest of out keeps its contents.
  if (first < 0 || count <= 0 || first >= capacity) return;
  count = std::min(count, capacity - first);
  std::memcpy(out, BytesOfWorkArea0() + first * 4, static_cast<std::size_t>(count) * 4);
}

void CWvSampleMemFunc::WriteWorkFloats(std::int64_t first, std::int64_t count, const float* values) {
  std::int64_t capacity = WorkFloatCapacity();
  // Uses the same bounds as ReadWorkFloats, so values past the capacity are not written.
  if (first < 0 || count <= 0 || first >= capacity) return;
  count = std::min(count, capacity - first);
  std::memcpy(BytesOfWorkArea0() + first * 4, values, static_cast<std::size_t>(count) * 4);
}

// ---- Channel list ---------------------------------------------------------------------------

void CWvChannelListFunc::Reset() {
  // Clears the selection first, then the correction settings and the rate ratio table;
  // BuildRateRatioTable must fill the table again before ChangeSamplingRate accepts any target.
  ClearSelection();
  correctionSwitch = 0;
  correctionValue = 0.0;
  std::fill(std::begin(correctionFlags), std::end(correctionFlags), 0);
  std::fill(std::begin(rateRatio), std::end(rateRatio), 0);
}

void CWvChannelListFunc::ClearSelection() {
  secondFileFlag = 0;
  previousChannelCount = 0;
  std::fill(std::begin(selectionFlags), std::end(selectionFlags), 0);
  std::fill(std::begin(channelList), std::end(channelList), 0);
}

int* CWvChannelListFunc::BuildList() {
  // Unused entries stay 0, so the list's length must come from the selection, not from the list.
  // With flags of 1 on channels 2 and 5 the list is {2, 5, 0, ...}; a flag with any value other
  // than 1 leaves its channel out.
  std::fill(std::begin(channelList), std::end(channelList), 0);
  int n = 0;
  for (int c = 0; c < wv::kChannelCount; ++c) {
    if (selectionFlags[c] == 1) channelList[n++] = c;
  }
  return channelList;
}

// ---- Capacity ---------------------------------------------------------------------------

std::int64_t GetSamplesPerChannel(int clock, int channelCount, double* seconds) {
  // An out-of-range clock is clamped, and a channel count of zero or less is treated as one.
  clock = std::clamp(clock, 0, wv::kRateCount - 1);
  if (channelCount <= 0) channelCount = 1;
  double period = wv::RatePeriodMs(clock);
  std::int64_t bytes = g_pSampleMem ? g_pSampleMem->bufferBytes : 0;
  // Each frame needs one value per channel plus one for each of the eight work areas, hence
  // channelCount + 8. The 640 MB block less its reserve holds 335495168 values, which with 8
  // channels is 20968448 frames per channel.
  std::int64_t capacity = std::max<std::int64_t>(0, ((bytes - wv::kSampleMemReserveBytes) / 2) / (channelCount + 8));
  double recordable = static_cast<double>(capacity) * period / 1000.0;
  // Capacities longer than 31 days are cut. With a 1000 ms period, the 20968448 frames above would
  // exceed that limit, so capacity becomes 2678400.
  if (recordable > wv::kMaxRecordableSeconds) {
    recordable = wv::kMaxRecordableSeconds;
    capacity = static_cast<std::int64_t>(wv::kMaxRecordableSeconds * 1000.0 / period);
  }
  if (seconds) *seconds = recordable;
  return capacity;
}

double GetRecordableTime(int clock, int channelCount, int* hours, int* minutes, int* seconds) {
  double total = 0.0;
  GetSamplesPerChannel(clock, channelCount, &total);
  // Totals over one day are shown as 24:00:00 and returned as 86400.
  if (total < 0.0) total = 0.0;
  if (total > 86400.0) {
    *hours = 24;
    *minutes = 0;
    *seconds = 0;
    return 86400.0;
  }
  // Fractions of a second are dropped only for the split: 3725.7 s gives 1 h 2 min 5 s, and 3725.7
  // is still returned.
  long long whole = static_cast<long long>(total);
  *hours = static_cast<int>(whole / 3600);
  *minutes = static_cast<int>((whole % 3600) / 60);
  *seconds = static_cast<int>(whole % 60);
  return total;
}

double UpdateWorkAreaOffsets() {
  if (!g_pRecCondition || !g_pSampleMem) return 0.0;
  const WvWaveHeader& h = g_pRecCondition->LiveHeader();
  // With no active channel, the layout is computed as if there were one.
  int width = h.activeChannelCount > 0 ? h.activeChannelCount : 1;
  int clock = wv::FindClockOfPeriod(h.samplingPeriodMs);
  double seconds = 0.0;
  std::int64_t capacity = GetSamplesPerChannel(clock, width, &seconds);
  // Offsets count 16-bit values from the buffer start. Interleaved frames fill the first width ×
  // capacity values, and area k starts k capacities after them: with 4 channels and a capacity of
  // 1000, area 0 starts at 4000 and area 7 at 11000.
  for (int k = 0; k < wv::kWorkAreaCount; ++k) g_pSampleMem->workAreaOffsets[k] = width * capacity + k * capacity;
  return seconds;
}

int HasMemoryForSamples(int channelCount) {
  if (!g_pRecCondition || !g_pSampleMem) return 0;
  if (channelCount <= 0) channelCount = 1;
  // A negative sample count is treated as 0. The test compares frames × (channels + 8) values, in
  // bytes, with the block less its reserve; for example, 4 channels and 1000 frames need 24000
  // bytes.
  std::int64_t frames = std::max<std::int32_t>(0, g_pRecCondition->LiveHeader().samplesPerChannel);
  return (channelCount + 8) * frames * 2 <= g_pSampleMem->bufferBytes - wv::kSampleMemReserveBytes ? 1 : 0;
}

std::int64_t SampleSpaceBytes() {
  // Without a block the answer is 0.
  if (!g_pSampleMem || !g_pSampleMem->buffer) return 0;
  return std::max<std::int64_t>(0, g_pSampleMem->bufferBytes - wv::kSampleMemReserveBytes);
}

void ShowMemorySizeOver() {
  AfxMessageBox("<メモリサイズオーバー>\n 本条件では、使用可能メモリサイズを超えます。", MB_OK | MB_ICONERROR);
}

// ---- Sampling-rate ratio ------------------------------------------------------------------

void BuildRateRatioTable(CWvChannelListFunc& list, int clock) {
  for (int i = 0; i < wv::kRateCount; ++i) {
    int ratio = 0;
    // Entry i is 1 when rate i divides the current rate evenly (a decimation) and 2 when it is a
    // whole multiple of it (an expansion). It is 0 for the current clock, for a ratio that is not
    // whole, and for an invalid clock. At 100 Hz, 50 Hz gives 1, 200 Hz gives 2 and 30 Hz gives 0.
    if (clock >= 0 && clock < wv::kRateCount && i != clock) {
      long long fi = wv::RateWholeHz(i);
      long long fg = wv::RateWholeHz(clock);
      if (fi < fg && fg % fi == 0)
        ratio = 1;
      else if (fi > fg && fi % fg == 0)
        ratio = 2;
    }
    list.rateRatio[i] = ratio;
  }
}

int GetRateRatio(int targetClock) {
  if (!g_pRecCondition) return 0;
  int current = wv::FindClockOfPeriod(g_pRecCondition->LiveHeader().samplingPeriodMs);
  // The same clock or an invalid target gives 0.
  if (targetClock == current || targetClock < 0 || targetClock >= wv::kRateCount) return 0;
  long long a = wv::RateWholeHz(current);
  long long b = wv::RateWholeHz(targetClock);
  long long larger = std::max(a, b);
  long long smaller = std::min(a, b);
  long long q = larger / smaller;
  long long m = larger % smaller;
  // Returns the whole ratio less one, whichever rate is larger: 100 Hz and 25 Hz give 4 - 1 = 3,
  // while 100 Hz and 30 Hz give 0 because their ratio is not whole.
  return (m == 0 && q >= 1) ? static_cast<int>(q - 1) : 0;
}

int ChangeSamplingRate(CWvChannelListFunc& list, double newPeriodMs) {
  if (!g_pRecCondition || !g_pSampleMem || !g_pSampleMem->buffer) return 0;
  int target = wv::FindClockOfPeriod(newPeriodMs);
  int result = 0;
  // The table must already have been built for the live clock; any entry other than 1 or 2 refuses
  // the change.
  switch (list.rateRatio[target]) {
    case 1: result = g_pRecCondition->DecimateSamplingRate(target); break;
    case 2: result = g_pRecCondition->ExpandSamplingRate(target); break;
    default: return 0;
  }
  if (result == 0) return 0;
  const WvWaveHeader& h = g_pRecCondition->LiveHeader();
  // After the change, the frames fill the first `used` values and the rest of the usable area is
  // zeroed, so no old samples follow them. With 1000 samples per channel on 4 channels, clearing
  // starts at byte 8000.
  std::int64_t used = static_cast<std::int64_t>(std::max(0, h.samplesPerChannel)) * h.activeChannelCount;
  std::int64_t usable = g_pSampleMem->UsableValues();
  if (used < usable) g_pSampleMem->ZeroBytes(used * 2, (usable - used) * 2);
  return 1;
}

// ---- Channel compaction -------------------------------------------------------------------

void CompactChannelsFromSet() {
  // Requires a published conditions object; AddChannels checks for one before calling.
  CWvRecConditionFunc& rc = *g_pRecCondition;
  // The live header is saved to set 4 first, so the old channel layout survives the calibration
  // reset and the renumbering below.
  rc.SaveToSet(4);
  CWvRecConditionFunc::ResetAllCalibrations(rc.LiveHeader());
  const WvWaveHeader& old = rc.GetSet(4).header;
  WvWaveHeader& live = rc.LiveHeader();
  int next = 0;
  for (int k = 0; k < wv::kChannelCount; ++k) {
    // Input channels move down in order: inputs on channels 1, 4 and 9 become slots 0, 1 and 2,
    // each keeping its name, unit and calibration points.
    if (old.inputFlags[k] != 1) continue;
    const WvChannelRecord& src = old.channels[k];
    live.inputFlags[next] = 1;
    rc.SetChannelName(next, wv::ReadTextField(src.name));
    rc.SetChannelUnit(next, wv::ReadTextField(src.unit));
    WvChannelRecord& dst = live.channels[next];
    dst.x1 = src.x1;
    dst.x2 = src.x2;
    dst.y1 = src.y1;
    dst.y2 = src.y2;
    ++next;
  }
  // Slots after the last moved channel stop being inputs.
  for (int j = next; j < wv::kChannelCount; ++j) live.inputFlags[j] = 0;
}

int AddChannels(int n) {
  if (!g_pRecCondition) return 0;
  CWvRecConditionFunc& rc = *g_pRecCondition;
  // n is compared with the room left, so no sum can overflow.
  if (n < 0 || n > wv::kChannelCount - rc.LiveHeader().activeChannelCount) return 0;
  // Compacting first puts the b existing inputs in slots 0..b-1, so the n new inputs are the n
  // slots that follow.
  CompactChannelsFromSet();
  int compacted = 0;
  for (int k = 0; k < wv::kChannelCount; ++k) compacted += rc.LiveHeader().inputFlags[k] ? 1 : 0;
  // Marks slots 0 through b + n - 1 as inputs, never past the last channel; with 3 inputs and n =
  // 2, slots 0 to 4 are marked. ApplyAfterChange runs only after every flag is set.
  for (int j = 0; j < compacted + n && j < wv::kChannelCount; ++j) rc.LiveHeader().inputFlags[j] = 1;
  rc.ApplyAfterChange();
  return 1;
}
