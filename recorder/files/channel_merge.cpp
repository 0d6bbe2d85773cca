/*
 * Copies selected channels of a second waveform file into channels of the loaded recording.
 * LoadHeaderIntoSet1 reads the second file's header into condition set 1. It runs both in
 * ReadMergeHeader, which also sets the channel list's secondFileFlag, and again in MergeChannels.
 * MergeChannels checks the selection against set 1's channel map and gives each destination the
 * source channel's name, unit and calibration points. It then reads frames block by block from
 * wherever the header read left the file position and hands them to CopyInterleavedChannel.
 */
#include "recorder/files/channel_merge.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/files.h"
#include "recorder/core/channel_number.h"
#include "recorder/core/message_helpers.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/sample_memory.h"
#include "recorder/files/wave_file_io.h"

namespace wv::files {
namespace {
// Takes the second file's header into set 1; set 1 stays reset when it is refused.
bool LoadHeaderIntoSet1(CFile& file) {
  WvRecConditionSet& second = g_pRecCondition->GetSet(1);
  // Set 1 is reset before the read, so a refused header leaves it reset rather than holding an
  // earlier file's header.
  second.Reset();
  WvWaveHeader header{};
  if (const std::string refusal = ReadCheckedHeader(file, header); !refusal.empty()) {
    ShowErrorText(refusal);
    return false;
  }
  second.header = header;
  // Fills set 1's channelToSlot, which MergeChannels uses to find each selected channel's column
  // within a frame.
  g_pRecCondition->BuildActiveChannelMap(1);
  return true;
}

// The destination channel takes the source channel's name, unit and calibration points.
void CopyMergeChannelSettings(int destination, const WvChannelRecord& source) {
  WvChannelRecord& to = g_pRecCondition->LiveHeader().channels[wv::ClampChannel(destination)];
  std::memcpy(to.name, source.name, sizeof to.name);
  std::memcpy(to.unit, source.unit, sizeof to.unit);
  to.x1 = source.x1;
  to.x2 = source.x2;
  to.y1 = source.y1;
  to.y2 = source.y2;
  // Only the points are copied. The reserved value is zeroed and the calibration is recalculated
  // from the new points.
  to.reservedCalib = 0.0;
  g_pRecCondition->RecalcChannelCalibration(wv::ClampChannel(destination));
}
}  // namespace

bool ReadMergeHeader(CFile& file) {
  if (!g_pRecCondition) return false;
  // The flag is cleared before the read and set to 1 only once the header is taken, so a refusal
  // leaves it 0.
  if (g_pChannelList) g_pChannelList->secondFileFlag = 0;
  if (!LoadHeaderIntoSet1(file)) return false;
  if (g_pChannelList) g_pChannelList->secondFileFlag = 1;
  return true;
}

bool MergeChannels(CFile& file, int firstChannel) {
  if (!g_pRecCondition || !g_pChannelList || !g_pSampleMem || !g_pSampleMem->buffer) return false;
  if (!LoadHeaderIntoSet1(file)) return false;
  const WvWaveHeader& live = g_pRecCondition->LiveHeader();
  const WvWaveHeader& second = g_pRecCondition->GetSet(1).header;
  const int destinationChannels = live.activeChannelCount;
  const int destinationFrames = std::max(0, live.samplesPerChannel);
  const int sourceChannels = second.activeChannelCount;
  const int sourceFrames = std::max(0, second.samplesPerChannel);
  // The ticks of the selection are channel numbers of the second file; each must be one of its
  // recorded channels, and the destination channels must lie inside the loaded recording.
  const WvRecConditionSet& secondSet = g_pRecCondition->GetSet(1);
  const int* channels = g_pChannelList->BuildList();
  const int selected = static_cast<int>(
      std::count(std::begin(g_pChannelList->selectionFlags), std::end(g_pChannelList->selectionFlags), 1));
  int columns[kChannelCount] = {};
  // For example, with 8 destination channels and firstChannel 6, two selected channels fit (6 + 2
  // <= 8) but three are refused.
  bool fits = selected > 0 && firstChannel >= 0 && firstChannel + selected <= destinationChannels;
  for (int i = 0; fits && i < selected; ++i) {
    // A selected channel must be recorded in the second file, and its slot must be a column inside
    // that file's frames.
    fits = second.inputFlags[channels[i]] == 1 && secondSet.channelToSlot[channels[i]] < sourceChannels;
    columns[i] = secondSet.channelToSlot[channels[i]];
  }
  if (!fits) {
    ShowErrorText(MergeSelectionText());
    return false;
  }
  for (int i = 0; i < selected; ++i) CopyMergeChannelSettings(firstChannel + i, second.channels[channels[i]]);

  const std::int64_t frameBytes = static_cast<std::int64_t>(sourceChannels) * 2;
  // Frames per read block; for example, 4 source channels give 8-byte frames and 2097152 / 8 =
  // 262144 frames.
  const std::int64_t blockFrames = kMergeBlockBytes / frameBytes;
  // The copy stops at the shorter of the two recordings.
  std::int64_t left = std::min(destinationFrames, sourceFrames);
  std::vector<std::int16_t> block(static_cast<std::size_t>(std::min(blockFrames, left) * sourceChannels));
  int frame = 0;
  while (left > 0) {
    const std::int64_t want = std::min(blockFrames, left);
    const UINT got = file.Read(block.data(), static_cast<UINT>(want * frameBytes));
    const auto whole = static_cast<int>(got / frameBytes);  // a short file gives what it holds
    if (whole == 0) break;
    // Returns the frame to continue from; a negative result ends the copy.
    frame = CopyInterleavedChannel(firstChannel, selected, sourceChannels, whole, destinationChannels,
                                   destinationFrames, columns, frame, block.data());
    // A short read ends the loop after its whole frames are copied, because the file holds no
    // more.
    if (frame < 0 || whole < want) break;
    left -= whole;
  }
  // True once the selection fits, even when the file ended before the expected frames.
  return true;
}

std::string MergeSelectionText() {
  return "合成するチャンネルの指定が、読み込んだファイルのチャンネル構成と合わないため合成出来ません。";
}
}  // namespace wv::files
