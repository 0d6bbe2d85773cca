// The waveform file through the data-file object's dialogs: fixtures laid out by offsets, read,
// saved under another name and read again; refusals that leave the loaded record as it was;
// short files; the thinned save.
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/commdlg/commdlg.h"

#include "platform/commdlg/commdlg.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/sample_memory.h"
#include "recorder/files/tests/files_fixture.h"
#include "recorder/files/wave_file_io.h"

namespace {
using namespace wv::files;

class WaveFile : public FilesFixture {
 protected:
  std::string Samples(std::int64_t bytes) const {
    const auto* p = reinterpret_cast<const char*>(mem->buffer);
    return std::string(p, p + bytes);
  }
};

TEST_F(WaveFile, AFileReadSavedUnderAnotherNameAndReadAgainIsTheSameByteForByte) {
  const ByteImage image = WaveImage(500);
  WriteFile("rec1.WAD", image.Str());
  Pick("rec1.WAD");
  ASSERT_EQ(dataFile.RunFileOperation(kOpReadWave), 0);
  EXPECT_EQ(FirstDifference(LiveHeaderBytes(), image.Str().substr(0, 11456)), -1);
  EXPECT_EQ(FirstDifference(Samples(2000), image.Str().substr(11456)), -1);
  EXPECT_EQ(rc->GetRawSample(3, 499), 100 + 499);  // the second active channel is input 3
  EXPECT_EQ(rc->GetEventComment(1, 0), "終了");
  EXPECT_EQ(dataFile.GetCurrentFileName(), "rec1");
  EXPECT_EQ(dataFile.fileTypes.Entry(kWaveFile).lastFullPath, WinPath("rec1.WAD"));

  Pick("copy.WAD");
  ASSERT_EQ(dataFile.RunFileOperation(kOpSaveWave), 0);
  EXPECT_EQ(FirstDifference(ReadFile("copy.WAD"), image.Str()), -1);
  const auto dialogs = wv::commdlg::FileDialogsShown();
  ASSERT_EQ(dialogs.size(), 2u);
  EXPECT_TRUE(dialogs[1].save);
  EXPECT_EQ(dialogs[1].initialName, "rec1");  // the save proposes the file read last
  EXPECT_EQ(dialogs[1].defaultExtension, ".WAD");

  std::memset(mem->buffer, 0x55, 4000);
  Pick("copy.WAD");
  ASSERT_EQ(dataFile.ReadWaveFile(), 0);
  EXPECT_EQ(FirstDifference(LiveHeaderBytes(), image.Str().substr(0, 11456)), -1);
  EXPECT_EQ(FirstDifference(Samples(2000), image.Str().substr(11456)), -1);
  EXPECT_EQ(dataFile.GetCurrentFileName(), "copy");
}

TEST_F(WaveFile, ReadingANewRecordResetsTheIndexDataOfTheOldOne) {
  indexData.block.rowCount = 3;
  WriteFile("rec1.WAD", WaveImage(10).Str());
  Pick("rec1.WAD");
  ASSERT_EQ(dataFile.ReadWaveFile(), 0);
  EXPECT_EQ(indexData.block.rowCount, 0);
  EXPECT_EQ(indexData.block.reservedWord, 2);
}

TEST_F(WaveFile, CancelAndAMissingFileChangeNothing) {
  wv::commdlg::ExpectFile(std::nullopt);
  EXPECT_EQ(dataFile.ReadWaveFile(), -1);
  boxes->Expect(kMissingFileText, IDOK);
  Pick("none.WAD");
  EXPECT_EQ(dataFile.ReadWaveFile(), -1);
  EXPECT_EQ(dataFile.fileTypes.Entry(kWaveFile).lastFullPath, "");
}

// Headers that are short or lie: refused with a message, and the loaded record (header,
// samples, index data) stays exactly as it was.
TEST_F(WaveFile, HeadersThatAreShortOrLieAreRefusedAndTheLoadedRecordStays) {
  MakeRecord({0, 1, 2}, 300);
  indexData.block.rowCount = 2;
  const std::string header = LiveHeaderBytes();
  const std::string samples = Samples(1800);
  struct Case {
    const char* what;
    ByteImage image;
    std::string text;
  };
  const std::int64_t huge = (memoryBytes / 2 / 2) + 1;  // two channels one frame past the memory
  std::vector<Case> cases = {
      {"short header", WaveImage(10), WaveShortHeaderText(11455)},
      {"identity", WaveImage(10).Text(0, "Other Wave"), kWrongFormatText},
      {"version", WaveImage(10).I32(40, 201), kWrongFormatText},
      {"no channels", WaveImage(10).I32(1404, 0), WaveBadHeaderText("チャンネル数")},
      {"17 channels", WaveImage(10).I32(1404, 17), WaveBadHeaderText("チャンネル数")},
      {"negative samples", WaveImage(10).I32(1432, -1), WaveBadHeaderText("サンプル数")},
      {"count against flags", WaveImage(10).I32(1404, 3), WaveBadHeaderText("収録条件")},
      {"period", WaveImage(10).F64(1416, -1.0), WaveBadHeaderText("収録条件")},
      {"calibration", WaveImage(10).F64(1760 + 72, std::nan("")), WaveBadHeaderText("収録条件")},
      {"memory", WaveImage(10).I32(1432, static_cast<std::int32_t>(huge)), MemoryShortageText()},
  };
  cases[0].image.bytes.resize(11455);
  cases.back().image.bytes.resize(11456 + huge * 4);  // the file holds every frame it claims
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("bad.WAD", c.image.Str());
    boxes->Expect(c.text, IDOK);
    Pick("bad.WAD");
    EXPECT_EQ(dataFile.ReadWaveFile(), -1);
    EXPECT_EQ(FirstDifference(LiveHeaderBytes(), header), -1);
    EXPECT_EQ(FirstDifference(Samples(1800), samples), -1);
    EXPECT_EQ(indexData.block.rowCount, 2);
    EXPECT_EQ(dataFile.fileTypes.Entry(kWaveFile).lastFullPath, "");
  }
}

TEST_F(WaveFile, AShortFileLoadsItsWholeFramesClearsTheRestAndSaysHowMany) {
  MakeRecord({0, 1}, 400);  // an older, longer record whose tail must not show through
  ByteImage image = WaveImage(100);
  image.bytes.resize(11456 + 40 * 4 + 3);  // 40 whole frames and part of the 41st
  WriteFile("short.WAD", image.Str());
  boxes->Expect(WaveShortDataText(40, 100), IDOK);
  Pick("short.WAD");
  ASSERT_EQ(dataFile.ReadWaveFile(), 0);
  EXPECT_EQ(rc->LiveHeader().samplesPerChannel, 100);
  EXPECT_EQ(rc->GetRawSample(3, 39), 139);
  for (int f = 40; f < 100; ++f) {
    EXPECT_EQ(rc->GetRawSample(0, f), 0) << f;
    EXPECT_EQ(rc->GetRawSample(3, f), 0) << f;
  }
}

// A file cut short whose header claims more than the memory holds (as a recording that ran past
// the memory's end once left it) is no memory fault: it is read as far as it goes, the record
// becomes the whole frames it holds and the message says so.
TEST_F(WaveFile, ACutFileClaimingMoreThanTheMemoryIsReadAsFarAsItGoes) {
  const std::int64_t claimed = (memoryBytes / 2 / 2) + 1;  // two channels one frame past the memory
  ByteImage image = WaveImage(300).I32(1432, static_cast<std::int32_t>(claimed));
  image.bytes.resize(11456 + 250 * 4 + 2);  // 250 whole frames and half of the 251st
  WriteFile("cut.WAD", image.Str());
  boxes->Expect(WaveCutDataText(250, claimed), IDOK);
  Pick("cut.WAD");
  ASSERT_EQ(dataFile.ReadWaveFile(), 0);
  EXPECT_EQ(rc->LiveHeader().samplesPerChannel, 250);
  EXPECT_DOUBLE_EQ(rc->LiveHeader().recordLengthSec, 0.25);
  EXPECT_EQ(rc->GetRawSample(3, 249), 100 + 249);
  EXPECT_EQ(dataFile.fileTypes.Entry(kWaveFile).lastFullPath, WinPath("cut.WAD"));
}

// A record that claims more frames than the memory holds is saved as the whole frames the memory
// holds, under a header that tells that many: the file opens again without a word.
TEST_F(WaveFile, ASaveOfARecordClaimingMoreThanTheMemoryTellsTheFramesTheFileHolds) {
  MakeRecord({0, 1}, 100);
  const std::int64_t held = (memoryBytes - 0x18000) / 4;  // whole frames of two channels
  rc->LiveHeader().samplesPerChannel = static_cast<std::int32_t>(held + 1000);
  Pick("long.WAD");
  ASSERT_EQ(dataFile.RunFileOperation(kOpSaveWave), 0);
  const std::string file = ReadFile("long.WAD");
  ASSERT_EQ(static_cast<std::int64_t>(file.size()), 11456 + held * 4);
  std::int32_t claimed = 0;
  std::memcpy(&claimed, file.data() + 1432, sizeof claimed);
  EXPECT_EQ(claimed, held);
  Pick("long.WAD");
  ASSERT_EQ(dataFile.ReadWaveFile(), 0);
  EXPECT_EQ(rc->LiveHeader().samplesPerChannel, held);
  EXPECT_EQ(rc->GetRawSample(1, 99), Pattern(1, 99));
}

class BigWaveFile : public WaveFile {
 protected:
  BigWaveFile() { memoryBytes = 24 * 1024 * 1024; }
};

// 1 channel x 10,485,761 samples: three pieces, the last one of 2 bytes.
TEST_F(BigWaveFile, DataLongerThanTwoPiecesArrivesWholeToItsLastSample) {
  const int frames = 10485761;
  ByteImage image = WaveImage(2, 1);
  image.I32(1432, frames).F64(1424, frames / 1000.0);
  image.bytes.resize(11456 + 2 * static_cast<std::size_t>(frames));
  for (int f = 0; f < frames; f += 4096) image.I16(11456 + 2 * f, static_cast<std::int16_t>(f / 4096));
  image.I16(11456 + 2 * (frames - 1), 777);
  WriteFile("big.WAD", image.Str());
  Pick("big.WAD");
  ASSERT_EQ(dataFile.ReadWaveFile(), 0);
  EXPECT_EQ(rc->GetRawSample(0, frames - 1), 777);
  EXPECT_EQ(rc->GetRawSample(0, 4096 * 2000), 2000);
  Pick("big2.WAD");
  ASSERT_EQ(dataFile.SaveWaveFile(), 0);
  EXPECT_EQ(FirstDifference(ReadFile("big2.WAD"), image.Str()), -1);
}

TEST_F(WaveFile, AThinnedSaveOfARecordWithoutChannelsWritesItsHeaderOnly) {
  MakeRecord({0}, 10);
  rc->LiveHeader().activeChannelCount = 0;
  for (int& flag : rc->LiveHeader().inputFlags) flag = 0;
  const std::string before = LiveHeaderBytes();
  Pick("thin.WAD");
  EXPECT_EQ(dataFile.RunFileOperation(kOpSaveThinnedWave), IDOK);
  EXPECT_EQ(ReadFile("thin.WAD").size(), 11456u);
  EXPECT_EQ(FirstDifference(LiveHeaderBytes(), before), -1);  // the live conditions come back
}

// Output frame k is frame k x r of the recording, r the ratio of the chosen thinning target.
TEST_F(WaveFile, AThinnedSaveWritesEveryRthFrameUnderTheThinnedHeader) {
  MakeRecord({0, 2}, 1000, 15);
  const int ratio = rc->GetThinningRatio();
  ASSERT_GT(ratio, 1);
  const std::string live = LiveHeaderBytes();
  Pick("thin.WAD");
  EXPECT_EQ(dataFile.SaveThinnedWaveFile(), IDOK);
  EXPECT_EQ(FirstDifference(LiveHeaderBytes(), live), -1);
  const std::string file = ReadFile("thin.WAD");
  WvWaveHeader written{};
  ASSERT_GE(file.size(), sizeof written);
  std::memcpy(&written, file.data(), sizeof written);
  ASSERT_GT(written.samplesPerChannel, 0);
  EXPECT_LE(written.samplesPerChannel, 1000 / ratio);
  EXPECT_GT(written.samplingPeriodMs, rc->LiveHeader().samplingPeriodMs);
  EXPECT_EQ(file.size(), 11456u + 4u * written.samplesPerChannel);
  for (int k : {0, 1, written.samplesPerChannel - 1}) {
    std::int16_t frame[2];
    std::memcpy(frame, file.data() + 11456 + 4 * k, 4);
    EXPECT_EQ(frame[0], Pattern(0, k * ratio)) << k;
    EXPECT_EQ(frame[1], Pattern(2, k * ratio)) << k;
  }
}

}  // namespace
