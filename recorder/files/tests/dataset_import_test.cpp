// The DATASET import through operation 18: a header and its .dat written by hand, the channels,
// clock and calibrations applied, the samples rescaled to the recorder's counts (saturating), and
// the .dat files that are refused before anything of the loaded record changes.
#include "recorder/files/dataset_import.h"
#include "recorder/core/rec_condition.h"
#include "recorder/files/tests/files_fixture.h"
#include "recorder/files/tests/import_file_images.h"
#include "recorder/files/wave_file_io.h"

namespace {
using namespace wv::files;
using wv::files_test::DatasetData;
using wv::files_test::DatasetHeader;

class DatasetImport : public LoadCountingFixture {
 protected:
  std::int64_t Import(const std::string& header, const std::string& data) {
    WriteFile("rec.hdr", header);
    WriteFile("rec.dat", data);
    Pick("rec.hdr");
    return dataFile.RunFileOperation(kOpDatasetImport);
  }
};

TEST_F(DatasetImport, TheRecordingIsAppliedReadAndRescaled) {
  const int counts[4][2] = {{12500, 25000}, {-12500, -30000}, {0, 1000}, {1, -1}};
  ASSERT_EQ(Import(DatasetHeader(2, 4), DatasetData(2, 4, [&](int f, int c) { return counts[f][c]; })), kNoOutcome);
  const WvWaveHeader& h = rc->LiveHeader();
  EXPECT_EQ(h.activeChannelCount, 2);
  EXPECT_EQ(h.samplesPerChannel, 4);
  EXPECT_DOUBLE_EQ(h.samplingPeriodMs, 1.0);
  EXPECT_STREQ(h.channels[0].name, "a");
  EXPECT_STREQ(h.channels[1].unit, "mV");
  EXPECT_EQ(h.channels[0].y2, 1.0);  // a channel in volts keeps the identity calibration
  EXPECT_DOUBLE_EQ(h.channels[1].y2, 2.0 / (10.0 / 25000.0) + 3.0);
  EXPECT_DOUBLE_EQ(dataFile.datasetReader.header.scaleFactors[0], 0.65536);
  // 5 V: 12,500 x 0.65536 + 0.5 = 8,192.5 -> 8,192; toward zero for negatives.
  EXPECT_EQ(rc->GetRawSample(0, 0), 8192);
  EXPECT_EQ(rc->GetRawSample(0, 1), -8191);
  // 10 V: 25,000 and -30,000 do not fit the 16-bit counts and keep the limits.
  EXPECT_EQ(rc->GetRawSample(1, 0), 32767);
  EXPECT_EQ(rc->GetRawSample(1, 1), -32768);
  EXPECT_EQ(rc->GetRawSample(1, 2), 1311);
  EXPECT_EQ(loadedCount, 1);
  EXPECT_EQ(dataFile.fileTypes.Entry(kDatasetHeaderFile).lastFullPath, WinPath("rec.hdr"));
}

TEST_F(DatasetImport, OfMoreThanSixteenSeriesTheFirstSixteenAreKept) {
  ASSERT_EQ(Import(DatasetHeader(20, 3), DatasetData(20, 3, [](int f, int c) { return f * 20 + c; })), kNoOutcome);
  EXPECT_EQ(rc->LiveHeader().activeChannelCount, 16);
  EXPECT_EQ(rc->GetRawSample(15, 2), static_cast<int>((2 * 20 + 15) * 1.31072f + 0.5f));
  EXPECT_EQ(rc->GetRawSample(0, 1), static_cast<int>(20 * 0.65536f + 0.5f));
}

TEST_F(DatasetImport, AShortOrTooLargeDataFileChangesNothing) {
  const std::string before = LiveHeaderBytes();
  boxes->Expect(kDatasetShortDataText, IDOK);
  EXPECT_EQ(Import(DatasetHeader(2, 4), DatasetData(2, 3, [](int, int) { return 1; })), kNoOutcome);
  boxes->Expect(MemoryShortageText(), IDOK);
  const int frames = static_cast<int>(memoryBytes / 4) + 1;
  EXPECT_EQ(Import(DatasetHeader(2, frames), DatasetData(2, frames, [](int, int) { return 1; })), kNoOutcome);
  EXPECT_EQ(FirstDifference(LiveHeaderBytes(), before), -1);
  EXPECT_EQ(loadedCount, 0);
}

TEST_F(DatasetImport, TheDataPathReplacesTheExtension) {
  EXPECT_EQ(DatasetDataPath("C:\\a.b\\rec.hdr"), "C:\\a.b\\rec.dat");
  EXPECT_EQ(DatasetDataPath("C:\\a.b\\rec"), "C:\\a.b\\rec");
}

TEST_F(DatasetImport, ALargeDataFileIsReadWhole) {
  // 2 series of 900,000 samples: 3.6 MB.
  const int samples = 900000;
  const std::string data = DatasetData(2, samples, [](int f, int c) { return (f % 20000) - 10000 + c; });
  const double start = MonotonicSeconds();
  ASSERT_EQ(Import(DatasetHeader(2, samples), data), kNoOutcome);
  const double seconds = MonotonicSeconds() - start;
  std::printf("DATASET import of %zu bytes: %.3f s\n", data.size(), seconds);
  EXPECT_LT(seconds, kLargeImportSafetySeconds);
  EXPECT_EQ(loadedCount, 1);
  EXPECT_EQ(rc->LiveHeader().samplesPerChannel, samples);
  // The last frame's value 9,999 of the 5 V series: 9,999 x 0.65536 + 0.5 -> 6,553.
  EXPECT_EQ(rc->GetRawSample(0, samples - 1), 6553);
}
}  // namespace
