// The DATASET header: keyword lines in any order, the substring rule that lets a NUM_SERIES line
// be taken as the SERIES line, the clock check, list values and the range lines.
#include "recorder/files/dataset_header.h"
#include "recorder/files/tests/files_fixture.h"

namespace {
using namespace wv::files;

// Each test gets its own reader. Tests that read several texts call Reset in between, so state
// from one header does not carry into the next.
class DatasetHeader : public FilesFixture {
 protected:
  CWvDatasetReader reader;
};

TEST_F(DatasetHeader, TheKeywordLinesFillTheImportState) {
  // Lines may end in CR LF or in a bare LF. List items are split at commas or tabs, as the SLOPE
  // line shows with a tab between 0.5 and 2.
  ASSERT_EQ(reader.ReadHeaderText("DATASET x\r\nSERIES a,b\r\nNUM_SERIES 2\nNUM_SAMPS 100\r\nRATE 1000\r\n"
                                  "VERT_UNITS V,mV\r\nSLOPE 0.5\t2\r\nY_OFFSET ,1.5e1,-3\r\n"),
            1);
  const CWvDatasetHeader& h = reader.header;
  EXPECT_EQ(h.valid, 1);
  EXPECT_EQ(h.dataset, "x");
  EXPECT_EQ(h.seriesCount, 2);
  EXPECT_EQ(h.samplesPerSeries, 100);
  // RATE 1000 gives a period of 1000 / 1000 = 1 ms.
  EXPECT_DOUBLE_EQ(h.periodMs, 1.0);
  EXPECT_EQ(h.channels[0].name, "a");
  EXPECT_EQ(h.channels[1].name, "b");
  EXPECT_EQ(h.channels[0].unit, "V");
  EXPECT_EQ(h.channels[1].unit, "mV");
  EXPECT_EQ(h.channels[1].slope, 2.0);
  EXPECT_EQ(h.channels[0].offset, 15.0);  // empty items are skipped
  EXPECT_EQ(h.channels[1].offset, -3.0);
  // No range line is read here, so channel 0 keeps the default range of 10 and a scale factor of
  // 1.
  EXPECT_EQ(h.ranges[0], 10.0);
  EXPECT_EQ(h.scaleFactors[0], 1.0);
}

// NUM_SERIES contains SERIES, so when it comes first it is read as the series line. Its value 2
// becomes the only name, and the series count stays at 0.
TEST_F(DatasetHeader, ANumSeriesLineBeforeTheSeriesLineIsTakenAsIt) {
  ASSERT_EQ(reader.ReadHeaderText("DATASET x\r\nNUM_SERIES 2\r\nSERIES a,b\r\nNUM_SAMPS 100\r\nRATE 1000\r\n"), 1);
  EXPECT_EQ(reader.header.channels[0].name, "2");
  EXPECT_EQ(reader.header.channels[1].name, "");
  EXPECT_EQ(reader.header.seriesCount, 0);
}

TEST_F(DatasetHeader, NamesAndUnitsAreCutAndOnlyTheImportClocksAreAccepted) {
  // Empty list items are dropped, names are cut to ten characters and units to eight. RATE 1500
  // gives a period of 1000 / 1500 ms.
  ASSERT_EQ(reader.ReadHeaderText("SERIES ,a,,b,abcdefghijklmn\nVERT_UNITS mmHg/secXY\nRATE 1500\n"), 1);
  EXPECT_EQ(reader.header.channels[0].name, "a");
  EXPECT_EQ(reader.header.channels[1].name, "b");
  EXPECT_EQ(reader.header.channels[2].name, "abcdefghij");
  EXPECT_EQ(reader.header.channels[0].unit, "mmHg/sec");
  EXPECT_DOUBLE_EQ(reader.header.periodMs, 1000.0 / 1500.0);

  reader.Reset();
  ASSERT_EQ(reader.ReadHeaderText("RATE_INTERVAL 0.002\n"), 1);
  EXPECT_DOUBLE_EQ(reader.header.periodMs, 2.0);

  reader.Reset();
  // RATE 1200 is not an accepted clock. The two messages appear in this order, the header stays
  // invalid and the read returns 0.
  boxes->Expect(kDatasetClockText, IDOK);
  boxes->Expect("INTERVAL or RATEエラー", IDOK);
  EXPECT_EQ(reader.ReadHeaderText("DATASET x\nRATE 1200\nNUM_SAMPS 5\n"), 0);
  EXPECT_EQ(reader.header.valid, 0);
}

TEST_F(DatasetHeader, FailingLinesShowTheirMessageAndRefuseTheHeader) {
  const struct {
    const char* text;
    const char* message;  // nullptr: refused without a message
  } cases[] = {{"DATASET\n", "DATASETエラー"},
               {"VERT_UNITS \n", "VERT_UNITSエラー"},
               {"SERIES a,"
                "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\n",
                "SERISEエラー"},
               {"SERIES a\nNUM_SERIES 524289\n", "NUM_SERIESエラー"},
               {"SLOT1_AMP AD_AMP 3\n", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    reader.Reset();
    // A case without a message must be refused silently, and VerifyAllShown after each case makes
    // a missing message fail at that case.
    if (c.message) boxes->Expect(c.message, IDOK);
    EXPECT_EQ(reader.ReadHeaderText(c.text), 0);
    boxes->VerifyAllShown();
  }
}

TEST_F(DatasetHeader, RangeLinesGiveTheChannelRanges) {
  // After the amp line, 18 further lines bring the reader to the range lines. All three range
  // lines are counted, but the second one repeats the first line's tag, so its 5 V is not taken
  // and channel 2 keeps the default 10.
  std::string text = "SLOT1_AMP AD_AMP,3\n";
  for (int i = 0; i < 18; ++i) text += "FILE_NAME x\n";
  text += "CH1_1 RANGE=2V\nCH1_1 RANGE=5V\nCH3_3 RANGE=5V\nmore\n";
  ASSERT_EQ(reader.ReadHeaderText(text), 1);
  EXPECT_EQ(reader.header.rangeLineCount, 3);
  EXPECT_EQ(reader.header.ranges[0], 2.0);
  EXPECT_EQ(reader.header.ranges[1], 10.0);  // the tag of another line
  EXPECT_EQ(reader.header.ranges[2], 5.0);
}

// After 18 lines, a range line followed by more text ends the first phase early: the read returns
// kDatasetRangeResult and the header stays invalid. The same line as the last of the file is
// accepted.
TEST_F(DatasetHeader, ARangeLineEndingTheFirstPhaseBeforeTheEndIsNotAccepted) {
  std::string text;
  for (int i = 0; i < 18; ++i) text += "ID x\n";
  reader.Reset();
  EXPECT_EQ(reader.ReadHeaderText(text + "RANGE=5V\nnext\n"), kDatasetRangeResult);
  EXPECT_EQ(reader.header.valid, 0);
  reader.Reset();
  EXPECT_EQ(reader.ReadHeaderText(text + "RANGE=5V\n"), 1);  // the file ends in the second phase
}
}  // namespace
