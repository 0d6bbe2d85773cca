// The channel merge: a second waveform file chosen through the dialog of its own file type, its
// selected channels copied into channels appended to the loaded recording, as far as both
// recordings reach; headers and selections that do not fit are refused before anything moves.
#include <cstring>
#include <filesystem>

#include "platform/base/files.h"
#include "platform/commdlg/commdlg.h"

#include "recorder/core/rec_condition.h"
#include "recorder/core/sample_memory.h"
#include "recorder/files/channel_merge.h"
#include "recorder/files/tests/files_fixture.h"
#include "recorder/files/wave_file_io.h"

namespace {
using namespace wv::files;

class ChannelMerge : public FilesFixture {
 protected:
  // A one-channel recording of `frames` frames with two empty channels appended (channels 1 and 2).
  void LoadRecordWithTwoNewChannels(int frames) {
    WriteFile("rec1.WAD", WaveImage(frames, 1).Str());
    Pick("rec1.WAD");
    ASSERT_EQ(dataFile.ReadWaveFile(), 0);
    ASSERT_EQ(rc->AddEmptyChannels(2), 1);
    ASSERT_EQ(rc->LiveHeader().activeChannelCount, 3);
    ASSERT_EQ(channelList.previousChannelCount, 1);
  }
  // The second file: channels 0 and 3 (frame columns 0 and 1), sample = column x 100 + frame,
  // and a calibration of its own on channel 3.
  void WriteSecondFile(int frames) {
    ByteImage second = WaveImage(frames, 2);
    const std::size_t record1 = 1760 + 128 * 3;
    second.Text(record1, "EMG右").Text(record1 + 22, "μV");
    second.F64(record1 + 40, -1.0).F64(record1 + 48, 2.0).F64(record1 + 56, -50.0).F64(record1 + 64, 100.0);
    second.F64(record1 + 104, 7.0);  // the reserved value is not taken over
    WriteFile("second.WAD", second.Str());
  }
  std::int16_t Sample(int frame, int slot) const { return mem->buffer[frame * 3 + slot]; }
};

TEST_F(ChannelMerge, TheSelectedChannelsOfTheSecondFileFillTheNewChannelsAsFarAsBothReach) {
  for (const int secondFrames : {150, 60}) {  // longer and shorter than the loaded recording
    SCOPED_TRACE(secondFrames);
    LoadRecordWithTwoNewChannels(100);
    WriteSecondFile(secondFrames);
    Pick("second.WAD");
    ASSERT_EQ(dataFile.ReadMergeFileHeader(), 1);
    EXPECT_EQ(channelList.secondFileFlag, 1);
    EXPECT_EQ(dataFile.GetMergeFileName(), "second");
    EXPECT_EQ(dataFile.fileTypes.currentType, kWaveFile) << "the loaded record keeps its name";
    EXPECT_EQ(rc->GetSet(1).header.activeChannelCount, 2);
    EXPECT_EQ(rc->GetSet(1).header.samplesPerChannel, secondFrames);

    channelList.selectionFlags[0] = 1;  // the ticks are the second file's channel numbers
    channelList.selectionFlags[3] = 1;
    ASSERT_EQ(dataFile.MergeFileChannels(), 1);
    const int copied = std::min(100, secondFrames);
    for (int f = 0; f < 100; ++f) {
      EXPECT_EQ(Sample(f, 0), f) << f;  // the loaded channel is untouched
      EXPECT_EQ(Sample(f, 1), f < copied ? f : 0) << f;
      EXPECT_EQ(Sample(f, 2), f < copied ? 100 + f : 0) << f;
    }
    const WvChannelRecord& merged = rc->LiveHeader().channels[2];
    EXPECT_EQ(wv::ReadTextField(merged.name), "EMG右");
    EXPECT_EQ(wv::ReadTextField(merged.unit), "μV");
    EXPECT_EQ(merged.x1, -1.0);
    EXPECT_EQ(merged.y2, 100.0);
    EXPECT_EQ(merged.reservedCalib, 0.0);
    EXPECT_DOUBLE_EQ(merged.slope, 50.0);  // (100 - -50) / (2 - -1), recomputed from the points
    EXPECT_EQ(wv::ReadTextField(rc->LiveHeader().channels[1].name), "CH1");
    EXPECT_EQ(dataFile.GetCurrentFileName(), "rec1");  // not the name of the file merged in
  }
}

class LargeChannelMerge : public ChannelMerge {
 protected:
  LargeChannelMerge() { memoryBytes = 16 * 1024 * 1024; }
};

TEST_F(LargeChannelMerge, AMergeOverSeveralBlocksCopiesEveryFrame) {
  // 600,000 frames of 2 channels: 2,400,000 bytes, more than one 2 MB block.
  const int frames = 600000;
  LoadRecordWithTwoNewChannels(frames);
  WriteSecondFile(frames);
  Pick("second.WAD");
  ASSERT_EQ(dataFile.ReadMergeFileHeader(), 1);
  channelList.selectionFlags[3] = 1;
  ASSERT_EQ(dataFile.MergeFileChannels(), 1);
  int wrong = 0;
  for (int f = 0; f < frames; ++f) wrong += Sample(f, 1) != static_cast<std::int16_t>(100 + f);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(Sample(frames - 1, 2), 0);  // one channel selected: the second new channel stays empty
}

TEST_F(ChannelMerge, HeadersAndSelectionsThatDoNotFitAreRefusedBeforeAnythingMoves) {
  LoadRecordWithTwoNewChannels(50);
  const std::string before(reinterpret_cast<const char*>(mem->buffer), 50 * 3 * 2);

  // A second file whose channel count lies: refused with the reader's message, set 1 reset.
  ByteImage bad = WaveImage(10, 2);
  bad.I32(1404, 40);
  WriteFile("bad.WAD", bad.Str());
  Pick("bad.WAD");
  boxes->ExpectContaining("チャンネル数", IDOK);
  EXPECT_EQ(dataFile.ReadMergeFileHeader(), 0);
  EXPECT_EQ(channelList.secondFileFlag, 0);
  EXPECT_EQ(rc->GetSet(1).header.activeChannelCount, WvRecConditionSet().header.activeChannelCount);
  EXPECT_EQ(dataFile.GetMergeFileName(), "");
  // A cancelled dialog.
  wv::commdlg::ExpectFile(std::nullopt);
  EXPECT_EQ(dataFile.ReadMergeFileHeader(), 0);

  // A channel the second file did not record, or more channels than were appended.
  WriteSecondFile(50);
  Pick("second.WAD");
  ASSERT_EQ(dataFile.ReadMergeFileHeader(), 1);
  channelList.selectionFlags[1] = 1;
  boxes->Expect(MergeSelectionText(), IDOK);
  EXPECT_EQ(dataFile.MergeFileChannels(), 0);
  channelList.selectionFlags[1] = 0;
  channelList.previousChannelCount = 2;  // only channel 2 is free, two are selected
  channelList.selectionFlags[0] = channelList.selectionFlags[3] = 1;
  boxes->Expect(MergeSelectionText(), IDOK);
  EXPECT_EQ(dataFile.MergeFileChannels(), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(mem->buffer), before.size()), before);

  // The second file gone between the two steps: the file error is reported, nothing changes.
  std::filesystem::remove(*wv::ToLinuxPath(WinPath("second.WAD")));
  channelList.previousChannelCount = 1;
  boxes->ExpectContaining("second.WAD", IDOK);
  EXPECT_EQ(dataFile.MergeFileChannels(), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(mem->buffer), before.size()), before);
}

}  // namespace
