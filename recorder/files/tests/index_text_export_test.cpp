// The index-data export, byte for byte against a text laid out from the format, and read back by
// the test set's own CSV reader.
#include "recorder/files/index_list_table.h"
#include "recorder/files/tests/export_fixture.h"
#include "recorder/files/text_export.h"

namespace {
using namespace wv::files;
using wv::testing::CsvRecord;
using wv::testing::ReadCrCsv;

class IndexExport : public ExportFixture {
 protected:
  void SetUp() override {
    ExportFixture::SetUp();
    MakeRecord({0}, 100, 15);
    // A length with a fraction, written in the wave section as 3725.9 followed by padding spaces.
    rc->LiveHeader().recordLengthSec = 3725.9;
    dataFile.fileTypes.Remember(kWaveFile, WinPath("rec.WAD"), "rec");
    WvIndexDataBlock& b = indexData.block;
    // A negative number is exported as 0, and the block holds 0 afterwards.
    b.analysisNumber = -3;
    b.date = b.time = static_cast<std::uint32_t>(rc->LiveHeader().recordStart);
    indexData.SetAnalystName("佐藤");
    indexData.SetComment("指標");
    // Five value columns: start time, end time and three channel values; the export adds its own
    // interval-width column after the end time.
    b.valueColumnCount = 5;
    b.rowCount = 2;
    b.rows[0].startTime = 2.5, b.rows[0].endTime = 4.0;
    b.rows[1].startTime = 10.0, b.rows[1].endTime = 12.25;
    // Six titles: the row-number column, then the five value columns; the width column's blank
    // kind, (sec) unit and title come from the export itself.
    const char* kinds[] = {"<指標>", "  ", "  ", "<平均値>", "<最大値>", "<面積>"};
    const char* titles[] = {"No＼CH名", "始点時間", "終点時間", "EMG", "EMG", "EMG"};
    const char* units[] = {"<単位>", "(sec)", "(sec)", "(mV)", "(mV)", "(振幅値×min)"};
    for (int k = 0; k < 6; ++k)
      list.kindTitles[k] = kinds[k], list.columnTitles[k] = titles[k], list.unitTitles[k] = units[k];
    // Widths follow from the cells: 4.0 - 2.5 = 1.5 and 12.25 - 10.0 = 2.25; numbers are written
    // short, 4.0 as 4 and 1.50 as 1.5.
    const double cells[2][5] = {{2.5, 4.0, 0.125, 0.5, 1.50}, {10.0, 12.25, -1.0, 2.0, 0.001}};
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 5; ++c) list.cells[r][c] = cells[r][c];
  }
  int Save() {
    // A second save in the same test finds the file and must be answered yes at the overwrite box.
    if (ExportExists()) boxes->ExpectContaining("既に存在します", IDYES);
    Pick("out.csv");
    return dataFile.SaveIndexDataText(list);
  }
  CWvIndexListTable list;
};

TEST_F(IndexExport, WaveInfoIndexInfoAndTheTable) {
  ASSERT_EQ(Save(), 1);
  // Sections end in CR CR LF and lines within them in a bare CR; row numbers are right-aligned to
  // four characters.
  EXPECT_EQ(Exported(),
            "<< 指標データ >>\r\r\n"
            "---<波形データ情報>---\r"
            "\"ファイル名:\",rec\r"
            "\"実験No:\",12\r"
            "\"日付：\",2008年07月01日\r"
            "\"時刻：\",09時30分00秒\r"
            "\"実験者：\",山田\r"
            "\"ｻﾝﾌﾟﾘﾝｸﾞ周期:\",1KHz\r"
            "\"収録時間：\",3725.9    ,\"(sec)\"\r"
            "\"コメント\",\"テスト\"\r\r\n"
            "---<指標データ情報>---\r"
            "\"指標作成No:\",0\r"
            "\"日付：\",2008年07月01日\r"
            "\"時刻：\",09時30分00秒\r"
            "\"指標作成者名：\",佐藤\r"
            "\"コメント\",\"指標\"\r\r\n"
            "---< 指標データ :: [平均振幅値]  [最大振幅値]  [面積] >---\r\r\n"
            "No＼CH名,始点時間,終点時間,区間時間幅,EMG,EMG,EMG\r"
            "<単位>,(sec),(sec),(sec),(mV),(mV),(振幅値×min)\r"
            "<指標>,  ,  ,  ,<平均値>,<最大値>,<面積>\r"
            "   1,2.5,4,1.5,0.125,0.5,1.5\r"
            "   2,10,12.25,2.25,-1,2,0.001\r"
            "\r\r\n");
  EXPECT_EQ(indexData.block.analysisNumber, 0);
  const auto records = ReadCrCsv(Exported());
  // The last data row is third from the end, after the records that the closing line ends give.
  EXPECT_EQ(records[records.size() - 3], (CsvRecord{"   2", "10", "12.25", "2.25", "-1", "2", "0.001"}));
}

TEST_F(IndexExport, HeadingRowsFollowTheirSwitches) {
  list.unitRowShown = 0;
  list.kindRowShown = 0;
  ASSERT_EQ(Save(), 1);
  EXPECT_NE(Exported().find(">---\r\r\nNo＼CH名,始点時間,終点時間,区間時間幅,EMG,EMG,EMG\r   1,"), std::string::npos);
  // Fewer than three value columns: no width column.
  indexData.block.valueColumnCount = 2;
  // With two value columns only the start and end times are written, each row cut to those two
  // cells.
  ASSERT_EQ(Save(), 1);
  EXPECT_NE(Exported().find("No＼CH名,始点時間,終点時間\r   1,2.5,4\r   2,10,12.25\r\r\r\n"), std::string::npos);
}

TEST_F(IndexExport, RowsAndColumnsStayWithinTheListsTable) {
  // A record of 100 rows (an index-data file may hold them) and a column count beyond the
  // table's: only the table's 50 rows and 59 value columns are written.
  indexData.block.rowCount = 100;
  indexData.block.valueColumnCount = 75;
  ASSERT_EQ(Save(), 1);
  const auto records = ReadCrCsv(Exported());
  int rows = 0;
  for (const auto& r : records)
    if (r.size() > 1 && r[0].size() == 4 && r[0][0] == ' ') {
      ++rows;
      EXPECT_EQ(r.size(), 1u + 59u + 1u);
    }
  EXPECT_EQ(rows, 50);
}

TEST_F(IndexExport, AnEmptyRecordStillGivesTheTitlesAndHeadings) {
  indexData.block.rowCount = 0;
  ASSERT_EQ(Save(), 1);
  // With no rows the kind row comes straight before the closing line ends.
  EXPECT_NE(Exported().find("<指標>,  ,  ,  ,<平均値>,<最大値>,<面積>\r\r\r\n"), std::string::npos);
}
}  // namespace
