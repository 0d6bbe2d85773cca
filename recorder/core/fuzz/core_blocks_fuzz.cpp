// The core's blocks as files hand them over (the waveform header, the recording items, the
// calibration and the graph-scale block), each followed by the operations a user would run on
// what was loaded.
//
// Input: one byte choosing the block, one byte choosing the follow-up operations, then patches
// of a valid block: [offset: 2 bytes][length: 1 byte][bytes]. Starting from a valid block keeps
// the fuzzer past the identity checks and into the arithmetic behind them.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/base/msgbox.h"
#include "recorder/core/rate_tables.h"
#include "recorder/core/testing/published_core.h"

namespace {

constexpr std::int64_t kMemoryBytes = 256 * 1024;  // room for the record, its work areas and the rebuilds

template <class Block>
void Patch(Block& block, const std::uint8_t* data, std::size_t size) {
  auto* bytes = reinterpret_cast<unsigned char*>(&block);
  std::size_t i = 0;
  while (i + 3 <= size) {
    const std::size_t offset = (data[i] | (data[i + 1] << 8)) % sizeof(Block);
    const std::size_t length = std::min<std::size_t>(data[i + 2], size - i - 3);
    const std::size_t fits = std::min(length, sizeof(Block) - offset);
    std::memcpy(bytes + offset, data + i + 3, fits);
    i += 3 + length;
  }
}

void FollowUp(WvPublishedCore& core, unsigned ops) {
  CWvRecConditionFunc& rc = *core.rc;
  const WvWaveHeader& h = rc.LiveHeader();
  const int frames = h.samplesPerChannel;
  std::vector<double> values(64);
  for (int c = 0; c < wv::kChannelCount; ++c) {
    rc.GetRawSample(c, 0);
    rc.GetRawSample(c, frames - 1);
    rc.GetRawSample(c, frames);
    rc.ReadChannelValues(c, std::max(0, frames - 32), 64, static_cast<int>(values.size()), values.data());
    rc.SampleToValue(c, frames / 2);
  }
  if (ops & 1) {
    WvIndexRow row{};
    rc.ComputeSectionStatistics(0, frames - 1, row);
  }
  if (ops & 2) rc.RescaleEventMarks(wv::RatePeriodMs(static_cast<int>(ops >> 4) % wv::kRateCount));
  if (ops & 4) rc.DecimateSamplingRate(static_cast<int>(ops >> 4) % wv::kRateCount);
  if (ops & 8) rc.ExpandSamplingRate(static_cast<int>(ops >> 4) % wv::kRateCount);
  if (ops & 16) rc.AddEmptyChannels(static_cast<int>(ops >> 5));
  if (ops & 32) rc.DeleteSection(frames / 4, frames / 2);
  if (ops & 64) rc.ApplyConstantOperation(static_cast<int>(ops % 16), static_cast<int>(ops >> 4) % 4, 2.5);
  if (ops & 128) rc.MakeRRIChannel(800.0, 1.0, 0);
  rc.ApplyAfterChange();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  static wv::ScriptedMessageBoxes boxes([](const std::string&) {});  // any question: its default answer
  static WvPublishedCore core;  // its sample memory is made once; every input starts over
  if (core.Publish(kMemoryBytes) != 1) std::abort();
  core.MakeRecord({0, 2, 5}, 1000, 15);
  CWvRecConditionFunc& rc = *core.rc;
  const unsigned ops = data[1];
  data += 2;
  size -= 2;
  bool loaded = false;
  switch (data[-2] % 5) {
    case 0: {
      WvWaveHeader header = rc.LiveHeader();
      Patch(header, data, size);
      loaded = rc.LoadHeaderBlock(header);
      break;
    }
    case 1: {
      WvWaveHeader header = rc.LiveHeader();
      Patch(header, data, size);
      loaded = rc.LoadHeaderBlock(header, 1);  // the second file of a merge
      break;
    }
    case 2: {
      WvRecordItemsBlock items = rc.Snapshot();
      Patch(items, data, size);
      loaded = rc.LoadRecordItemsBlock(items);
      break;
    }
    case 3: {
      WvCalibrationBlock calibration = rc.Snapshot().calibration;
      Patch(calibration, data, size);
      loaded = rc.LoadCalibrationBlock(calibration);
      break;
    }
    default: {
      WvGraphScaleBlock scale = core.graphScale;
      Patch(scale, data, size);
      if (IsGraphScaleBlockSane(scale)) core.graphScale = scale;
      loaded = true;
      break;
    }
  }
  if (loaded) FollowUp(core, ops);
  return 0;
}
