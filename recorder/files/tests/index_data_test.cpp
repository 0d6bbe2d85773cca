// The index data: its 66,248-byte block read from a file laid out by offsets and written back,
// refused counts, the setters' cuts, row deletion and the check against the current waveform.
#include <cmath>
#include <cstring>

#include "recorder/core/rec_condition.h"
#include "recorder/files/settings_file_io.h"
#include "recorder/files/tests/files_fixture.h"

namespace {
using namespace wv::files;

// Lays out the whole 66,248-byte block: header words and texts at fixed offsets, then rows of 656
// bytes from offset 648, so row r starts at 648 + 656 * r (row 2 at 1960) and 100 rows end exactly
// at 66,248. Each row holds its start and end times, then 40-byte channel entries from row + 16;
// the value at e + 32 is 0.125 * r, which is why row 2, channel 1 reads back as amount 0.25.
ByteImage IndexImage(int rows) {
  ByteImage image(66248);
  image.I32(0, rows).I32(4, 6).I32(8, 8).I32(12, 2).Text(16, "rec1").I32(56, 2).F64(64, 1.0);
  image.I32(72, 12).U32(76, 1700000000).U32(80, 1700000000).Text(240, "解析者").Text(262, "負荷試験の区間");
  for (int r = 0; r < rows; ++r) {
    const std::size_t row = 648 + 656 * r;
    image.F64(row, r * 1.5).F64(row + 8, r * 1.5 + 1.0);
    for (int c = 0; c < 2; ++c) {
      const std::size_t e = row + 16 + 40 * c;
      image.I32(e, 1).F64(e + 8, 0.25 * r).F64(e + 16, 0.5 * r).F64(e + 32, 0.125 * r);
    }
  }
  return image;
}

class IndexData : public FilesFixture {};

// The block in memory must match the file byte for byte, reading must not remember the path, and
// saving under another name must give back the same bytes.
TEST_F(IndexData, TheBlockFileIsReadAndWrittenBackByteForByte) {
  const ByteImage image = IndexImage(3);
  WriteFile("ix.BID", image.Str());
  Pick("ix.BID");
  ASSERT_EQ(dataFile.ReadIndexDataFile(), 1);
  EXPECT_EQ(std::memcmp(&indexData.block, image.bytes.data(), 66248), 0);
  EXPECT_DOUBLE_EQ(indexData.block.rows[2].channels[1].amount, 0.25);
  EXPECT_EQ(dataFile.fileTypes.Entry(kIndexDataFile).lastFullPath, "");  // nothing remembered
  Pick("ix2.BID");
  ASSERT_EQ(dataFile.SaveIndexDataFile(), IDOK);
  EXPECT_EQ(FirstDifference(ReadFile("ix2.BID"), image.Str()), -1);
}

TEST_F(IndexData, BlocksWhoseCountsLieAreRefusedAndAShorterOneIsTaken) {
  indexData.Reset();
  indexData.block.rowCount = 1;
  const WvIndexDataBlock before = indexData.block;
  // Each case breaks one rule: 101 or -1 rows, a bad word at 56 or at 8, or a NaN end time in row
  // 99 at 648 + 656 * 99 + 8 = 65600, refused although only 3 rows are in use. Every refusal shows
  // the box, returns 0 and leaves the block byte for byte as it was.
  const ByteImage cases[] = {IndexImage(3).I32(0, 101), IndexImage(3).I32(0, -1), IndexImage(3).I32(56, 17),
                             IndexImage(3).I32(8, 51), IndexImage(3).F64(648 + 656 * 99 + 8, NAN)};
  for (const ByteImage& image : cases) {
    WriteFile("bad.BID", image.Str());
    boxes->Expect(BadSettingsText("指標データ"), IDOK);
    Pick("bad.BID");
    EXPECT_EQ(dataFile.ReadIndexDataFile(), 0);
    EXPECT_EQ(std::memcmp(&indexData.block, &before, sizeof before), 0);
  }
  ByteImage shorter = IndexImage(1);
  // Cut to 1304 bytes, the header and one row: a file shorter than the block is still read.
  shorter.bytes.resize(648 + 656);
  WriteFile("short.BID", shorter.Str());
  Pick("short.BID");
  EXPECT_EQ(dataFile.ReadIndexDataFile(), 1);
  EXPECT_EQ(wv::ReadTextField(indexData.block.comment), "負荷試験の区間");
}

TEST_F(IndexData, TextsWithoutTheirEndAreCutToTheirFields) {
  ByteImage image = IndexImage(0);
  // Text without its terminator fills each field: 40 bytes at 16, 22 at 240 and 256 at 262; the
  // reads pin the cut lengths 39, 19 and 239.
  image.Text(16, std::string(40, 'F')).Text(240, std::string(22, 'A')).Text(262, std::string(256, 'C'));
  WriteFile("long.BID", image.Str());
  Pick("long.BID");
  ASSERT_EQ(dataFile.ReadIndexDataFile(), 1);
  EXPECT_EQ(wv::ReadTextField(indexData.block.waveFileName).size(), 39u);
  EXPECT_EQ(wv::ReadTextField(indexData.block.analystName).size(), 19u);
  EXPECT_EQ(wv::ReadTextField(indexData.block.comment).size(), 239u);
}

TEST_F(IndexData, ResetSettersAndReaders) {
  indexData.block.samplingPeriodMs = 0.5;
  indexData.Reset();
  EXPECT_EQ(indexData.block.rowCount, 0);
  EXPECT_EQ(indexData.block.valueColumnCount, 2);
  EXPECT_EQ(indexData.block.kindColumnCount, 0);
  EXPECT_EQ(indexData.block.reservedWord, 2);
  EXPECT_EQ(indexData.block.date, indexData.block.time);
  EXPECT_DOUBLE_EQ(indexData.block.samplingPeriodMs, 0.5);  // left as it was

  indexData.SetAnalystName("ABCDEFGHIJKLMNO");  // 15 bytes: all stored
  EXPECT_EQ(wv::ReadTextField(indexData.block.analystName), "ABCDEFGHIJKLMNO");
  // Reading through GetAnalystName gives only 10 bytes and also leaves the stored field at those
  // 10, as the next line shows.
  EXPECT_EQ(indexData.GetAnalystName(), "ABCDEFGHIJ");
  EXPECT_EQ(wv::ReadTextField(indexData.block.analystName), "ABCDEFGHIJ");
  indexData.SetComment(std::string(300, 'c'));
  EXPECT_EQ(wv::ReadTextField(indexData.block.comment).size(), 239u);
  indexData.SetAnalystName("解析者解析者解析者解析者");  // never split inside a character
  // Twelve multi-byte characters end up as 18 stored bytes rather than with a partial character at
  // the end.
  EXPECT_EQ(wv::ReadTextField(indexData.block.analystName).size(), 18u);
}

TEST_F(IndexData, DeletingARowMovesTheRestUp) {
  for (int r = 0; r < 3; ++r) indexData.block.rows[r].startTime = r + 1;
  indexData.block.rowCount = 3;
  // Rows shift up one place, the freed last slot (rows[2]) is zeroed and the count drops to 2;
  // with a count of 0 the call changes nothing.
  indexData.DeleteRow(0);
  EXPECT_EQ(indexData.block.rowCount, 2);
  EXPECT_DOUBLE_EQ(indexData.block.rows[0].startTime, 2);
  EXPECT_DOUBLE_EQ(indexData.block.rows[1].startTime, 3);
  EXPECT_DOUBLE_EQ(indexData.block.rows[2].startTime, 0);
  indexData.block.rowCount = 0;
  indexData.DeleteRow(0);
  EXPECT_EQ(indexData.block.rowCount, 0);
  indexData.block.rows[99].endTime = 2.5;
  indexData.block.rows[99].startTime = 0.5;
  // Index 150 lies past the 100 rows, yet the result is row 99's width, 2.5 - 0.5 = 2, printed
  // without decimals.
  EXPECT_EQ(indexData.FormatIntervalWidth(150), "2");
}

TEST_F(IndexData, TheCheckNamesEveryDifferenceFromTheCurrentWaveform) {
  MakeRecord({0, 1}, 10);
  // The copied name and conditions become the reference; each later check names in its box every
  // item that differs: the file name, then the channel count, then all three once name, count and
  // the doubled sampling period all differ.
  indexData.CopyWaveConditions("rec1");
  EXPECT_EQ(indexData.CheckWaveConditions("rec1"), 1);
  boxes->Expect(wv::IndexMismatchText(true, false, false), IDOK);
  EXPECT_EQ(indexData.CheckWaveConditions("rec2"), 0);
  rc->LiveHeader().activeChannelCount = 1;
  boxes->Expect(wv::IndexMismatchText(false, true, false), IDOK);
  EXPECT_EQ(indexData.CheckWaveConditions("rec1"), 0);
  rc->LiveHeader().samplingPeriodMs *= 2;
  boxes->Expect(wv::IndexMismatchText(true, true, true), IDOK);
  EXPECT_EQ(indexData.CheckWaveConditions("x"), 0);
  EXPECT_EQ(wv::IndexMismatchText(false, true, false),
            "この指標データファイルの下記項目を、波形条件とチェックしています。\n\n①ファイル名\n②チャンネル数\n③"
            "サンプリング周波数\n\n※ ② が不一致の為、読み込み出来ません。");
}

}  // namespace
