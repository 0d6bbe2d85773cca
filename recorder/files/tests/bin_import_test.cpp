// The big-endian binary import on files laid out by hand, most significant byte first: the head,
// the channel records, the rate and the samples; refusals that leave the loaded record as it was.
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/commdlg/commdlg.h"
#include "recorder/core/rec_condition.h"
#include "recorder/files/bin_import.h"
#include "recorder/files/tests/files_fixture.h"
#include "recorder/files/tests/import_file_images.h"
#include "recorder/files/wave_file_io.h"

namespace {
using namespace wv::files;

using wv::files_test::BinFile;

class BinImport : public FilesFixture {
 protected:
  int Import(const BinFile& file) {
    WriteFile("rec.bin", file.Bytes());
    Pick("rec.bin");
    return static_cast<int>(dataFile.RunFileOperation(kOpBinImport));
  }
  // A refused file: the box, result 0, and nothing of the loaded record, its index data or the
  // current file changed.
  void ExpectRefused(const BinFile& file, const char* box = kBinRefusedText) {
    indexData.SetComment("of the loaded record");
    const std::string before = LiveHeaderBytes();
    const int currentType = dataFile.fileTypes.currentType;
    const std::string rememberedPath = dataFile.fileTypes.Entry(kBinImportFile).lastFullPath;
    boxes->Expect(box, IDOK);
    EXPECT_EQ(Import(file), 0);
    EXPECT_EQ(FirstDifference(LiveHeaderBytes(), before), -1);
    EXPECT_EQ(indexData.GetComment(), "of the loaded record");
    EXPECT_EQ(dataFile.fileTypes.currentType, currentType);
    EXPECT_EQ(dataFile.fileTypes.Entry(kBinImportFile).lastFullPath, rememberedPath);
    boxes->VerifyAllShown();
  }
};

TEST_F(BinImport, AFileIsReadWithItsChannelsClockScalesAndSwappedSamples) {
  BinFile file;
  file.frames = 250;
  ASSERT_EQ(Import(file), 0);
  const WvWaveHeader& h = rc->LiveHeader();
  EXPECT_EQ(h.activeChannelCount, 4);
  EXPECT_EQ(h.samplesPerChannel, 250);
  EXPECT_DOUBLE_EQ(h.samplingPeriodMs, 1.0);
  EXPECT_DOUBLE_EQ(h.recordLengthSec, 0.25);
  for (int c = 0; c < wv::kChannelCount; ++c) {
    EXPECT_EQ(h.inputFlags[c], c < 4 ? 1 : 0) << c;
    EXPECT_STREQ(h.channels[c].unit, c < 4 ? "mV" : "") << c;
  }
  for (int f : {0, 1, 249})
    for (int c = 0; c < 4; ++c) EXPECT_EQ(rc->GetRawSample(c, f), BinFile::Sample(f, c)) << f << "," << c;
  // A count reads as count x scale millivolts.
  EXPECT_DOUBLE_EQ(rc->RawCountToValue(0, 1000), 500.0);
  EXPECT_NEAR(rc->RawCountToValue(1, -300), -300.0, 1e-9);
  EXPECT_NEAR(rc->RawCountToValue(2, 1000), 10.0, 1e-6);
  EXPECT_EQ(rc->RawCountToValue(3, 1000), 0.0);
  EXPECT_EQ(dataFile.fileTypes.currentType, kBinImportFile);
  EXPECT_EQ(dataFile.fileTypes.Entry(kBinImportFile).lastFullPath, WinPath("rec.bin"));
  EXPECT_EQ(dataFile.GetCurrentFileName(), "rec");
}

TEST_F(BinImport, CalibrationPointsStayWithinTheLimitsAndKeepTheScale) {
  // A scale of 0.5 would put the second point at 1,024 V and a scale of 0 at 0 V (no span): the
  // stored points keep the scale within +-100 V and with a span of their own.
  ASSERT_EQ(Import(BinFile{}), 0);
  for (int c = 0; c < 4; ++c) {
    EXPECT_TRUE(std::isfinite(rc->LiveHeader().channels[c].slope)) << c;
    EXPECT_TRUE(std::isfinite(rc->LiveHeader().channels[c].inverseSlope)) << c;
  }
  EXPECT_EQ(rc->RawCountToValue(3, 1000), 0.0);
  rc->CheckCalibrationPoints();
  for (int c = 0; c < 3; ++c) {
    const WvChannelRecord& r = rc->LiveHeader().channels[c];
    EXPECT_LE(std::abs(r.x2), 100.0) << c;
    EXPECT_NE(r.x2, 0.0) << c;
    rc->RecalcChannelCalibration(c);
  }
  EXPECT_DOUBLE_EQ(rc->RawCountToValue(0, 1000), 500.0);
  EXPECT_NEAR(rc->RawCountToValue(2, 1000), 10.0, 1e-6);
}

TEST_F(BinImport, TheChannelRangeGivesTheChannelCount) {
  const struct {
    const char* range;
    int channels;  // 0: refused
  } cases[] = {{"0:15", 16}, {"15:15", 1}, {"2:5", 4}, {"3:0", 0}, {"0:16", 0}, {"x:3", 0}, {"03", 0}, {"1:", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range);
    BinFile file;
    file.range = c.range;
    file.scales.assign(static_cast<std::size_t>(c.channels ? c.channels : 2), 1.0f);
    if (!c.channels) {
      ExpectRefused(file);
      continue;
    }
    ASSERT_EQ(Import(file), 0);
    EXPECT_EQ(rc->LiveHeader().activeChannelCount, c.channels);
    EXPECT_EQ(rc->GetRawSample(c.channels - 1, 9), BinFile::Sample(9, c.channels - 1));
  }
}

TEST_F(BinImport, OnlyTheTableRatesUpToFiftyKilohertzAreAccepted) {
  const struct {
    float hz;
    double periodMs;  // 0: refused
  } cases[] = {{1000.0f, 1.0}, {50000.0f, 0.02}, {1.0f, 0}, {1200.0f, 0}, {96000.0f, 0}, {-1000.0f, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hz);
    BinFile file;
    file.rateHz = c.hz;
    if (c.periodMs == 0) {
      ExpectRefused(file);  // also the channel table stays as it was
      continue;
    }
    ASSERT_EQ(Import(file), 0);
    EXPECT_DOUBLE_EQ(rc->LiveHeader().samplingPeriodMs, c.periodMs);
  }
}

TEST_F(BinImport, HeadFieldsOutOfRangeAreRefused) {
  BinFile atLimit;
  atLimit.range = "5:5";
  atLimit.scales = {1.0f};
  atLimit.m = 944;
  ASSERT_EQ(Import(atLimit), 0);
  EXPECT_EQ(rc->LiveHeader().activeChannelCount, 1);

  BinFile pastLimit = atLimit;
  pastLimit.m = 945;
  ExpectRefused(pastLimit);
  BinFile noSamples;
  noSamples.frames = 0;
  noSamples.extraBytes = 7;  // less than a frame
  ExpectRefused(noSamples);
  BinFile longText;
  longText.range = std::string(18, '0') + ":3";  // 20 bytes leave no room for m in the head
  ExpectRefused(longText);
  BinFile farL;
  farL.forcedL = 0x7FFFFFF0;  // the samples would start past the end
  ExpectRefused(farL);
  boxes->Expect(kBinRefusedText, IDOK);
  WriteFile("short.bin", BinFile{}.Bytes().substr(0, 31));
  Pick("short.bin");
  EXPECT_EQ(dataFile.RunFileOperation(kOpBinImport), 0);
}

TEST_F(BinImport, AnIncompleteLastFrameIsDropped) {
  BinFile file;
  file.range = "0:1";
  file.scales = {1.0f, 1.0f};
  file.frames = 5;
  file.extraBytes = 3;
  ASSERT_EQ(Import(file), 0);
  EXPECT_EQ(rc->LiveHeader().samplesPerChannel, 5);
  EXPECT_EQ(rc->GetRawSample(1, 4), BinFile::Sample(4, 1));
}

TEST_F(BinImport, ARecordLargerThanTheSampleMemoryIsRefused) {
  BinFile file;
  file.range = "0:1";
  file.scales = {1.0f, 1.0f};
  file.frames = static_cast<int>(memoryBytes / 4) + 1;
  ExpectRefused(file, MemoryShortageText().c_str());
}

TEST_F(BinImport, ACancelledOrMissingFileChangesNothing) {
  const std::string before = LiveHeaderBytes();
  wv::commdlg::ExpectFile(std::nullopt);
  EXPECT_EQ(dataFile.RunFileOperation(kOpBinImport), -1);
  boxes->Expect(kMissingFileText, IDOK);
  Pick("none.bin");
  EXPECT_EQ(dataFile.RunFileOperation(kOpBinImport), -1);
  EXPECT_EQ(FirstDifference(LiveHeaderBytes(), before), -1);
}

TEST_F(BinImport, ALargeFileIsReadWhole) {
  // 400,000 frames of 4 channels: 3.2 MB of samples.
  BinFile file;
  file.frames = 400000;
  const std::string bytes = file.Bytes();
  WriteFile("rec.bin", bytes);
  Pick("rec.bin");
  const double start = MonotonicSeconds();
  ASSERT_EQ(dataFile.RunFileOperation(kOpBinImport), 0);
  const double seconds = MonotonicSeconds() - start;
  std::printf("big-endian import of %zu bytes: %.3f s\n", bytes.size(), seconds);
  EXPECT_LT(seconds, kLargeImportSafetySeconds);
  EXPECT_EQ(rc->LiveHeader().samplesPerChannel, 400000);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(rc->GetRawSample(c, 399999), BinFile::Sample(399999, c)) << c;
}
}  // namespace
