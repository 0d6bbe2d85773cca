// The wavelet, RR-interval and maximum-amplitude exports, byte for byte against texts laid out
// from the formats, and read back by the test set's own CSV reader.
#include <cstdlib>

#include "platform/commdlg/commdlg.h"
#include "recorder/analysis/rpoint_detect_func.h"
#include "recorder/files/analysis_text_export.h"
#include "recorder/files/tests/export_fixture.h"
#include "recorder/files/text_export.h"

namespace {
using namespace wv::files;
using wv::testing::CsvRecord;
using wv::testing::ReadCrCsv;

// Sets up a wavelet result of 300 time lines with a pitch of 2. Engine row l, column m holds
// l×1000+m, so an exported value shows its level and its 0-based line.
class GaborExport : public ExportFixture {
 protected:
  void SetUp() override {
    ExportFixture::SetUp();
    jobState.analysisGraphKind = wv::kAnalysisWavelet;
    CWvGaborWaveletPara& g = engine->m_gabor;
    g.channel = 1, g.octaves = 2, g.subdivisions = 2, g.timeLines = 300, g.timePitch = 2;
    g.startSec = 0.5, g.maxWaveletValue = 3.25, g.resultFlag = 1;
    for (int l = 0; l < 5; ++l)
      for (int m = 0; m < 300; ++m) engine->m_gaborRows[l][m] = static_cast<float>(l * 1000 + m);
  }
  std::string LevelHz(int level) const {
    // Gives a level's frequency the way the expected text prints it: "%f" of 1 / ((kernel length −
    // 1) × 0.001 / 5.5).
    return Printf("%f", 1.0 / ((engine->GetGaborKernelLength(level) - 1) * 0.001 / 5.5));
  }
};

TEST_F(GaborExport, HeaderAndOneBlockOfThinnedLines) {
  engine->m_disp.exportFirst = 1, engine->m_disp.exportLast = 3, engine->m_disp.exportThinning = 1;
  ASSERT_EQ(Export(kOpGaborText), 1);
  std::string expected =
      "\"<ガボールウェーブレットパワーデータ>\"\r"
      "\"実験No\",12\r"
      "\"日付\",\"2008年07月01日\"\r"
      "\"時刻\",\"09時30分00秒\"\r"
      "\"実験者\",\"山田\"\r"
      "\"コメント\",\"テスト\"\r\r\n"
      "\"\",\"\"\r\r\n"
      "\"チャンネル名\",ECG\r"
      "\"時間ライン数\",300\r"
      "\"解析ピッチ点数\",2\r"
      "\"周波数分解レベル\",2\r"
      "\"レベル内分解点数\",2\r"
      "\"解析先頭時間(SEC)\",0.50000     \r"
      "\"解析時間幅(SEC)\",0.60000     \r";
  // The range is computed here so the expected minimum and maximum frequencies are the engine's
  // own values.
  engine->UpdateGaborFreqRange();
  expected += Printf("\"解析最小値周波数(Hz)\",%-9.4f\r", engine->m_gabor.lowestHz);
  expected += Printf("\"解析最大値周波数(Hz)\",%-9.4f\r", engine->m_gabor.highestHz);
  expected +=
      "\"周波数解析点数\",5\r"
      "\"パワー最大値\",3.250000\r\r\r\n"
      "\"PowerLineNo\",\"\",\"No=1\",\"No=3\"\r"
      "\"time(sec)\",\"\",0.000000,0.004000\r"
      "\"No\",\"(Hz)\",\"Power\",\"Power\"\r";
  for (int row = 0; row < 5; ++row) {
    const int level = 4 - row;
    expected += Printf("\"%d\",\"", row) + LevelHz(level) +
                Printf("\",\"%d.000000\",\"%d.000000\"\r", level * 1000, level * 1000 + 2);
  }
  expected += "\r\r\r";
  EXPECT_EQ(Exported(), expected);
  EXPECT_DOUBLE_EQ(engine->m_gabor.timeSpanSec, 0.6);
  // The first row is the highest level, at the header's minimum frequency.
  EXPECT_EQ(Printf("%-9.4f", std::atof(LevelHz(4).c_str())), Printf("%-9.4f", engine->m_gabor.lowestHz));
}

TEST_F(GaborExport, LinesComeInBlocksOfTwoHundredFifty) {
  // Thinning 0 exports every line and thinning 1 every other line. So 300 lines split into blocks
  // of 250 and 50, and 251 lines into 250 and 1, while 150 thinned lines fit in one block.
  struct Case {
    int first, last, thinning;
    std::vector<std::string> blockStarts;  // the first line number of each block
    std::vector<int> blockLines;
  } cases[] = {
      {1, 300, 0, {"No=1", "No=251"}, {250, 50}},
      {1, 300, 1, {"No=1"}, {150}},
      {1, 251, 0, {"No=1", "No=251"}, {250, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blockStarts.back());
    engine->m_disp.exportFirst = c.first, engine->m_disp.exportLast = c.last;
    engine->m_disp.exportThinning = c.thinning;
    ASSERT_EQ(Export(kOpGaborText), 1);
    const auto records = ReadCrCsv(Exported());
    std::vector<std::string> starts;
    std::vector<int> lines;
    for (std::size_t i = 0; i < records.size(); ++i) {
      if (records[i][0] != "PowerLineNo") continue;
      starts.push_back(records[i][2]);
      // The first two columns are labels; the rest are one per exported line.
      lines.push_back(static_cast<int>(records[i].size()) - 2);
      // Five level rows, then three empty records.
      ASSERT_GE(records.size(), i + 3 + 5 + 3);
      // Each block has its three header records and five level rows, then three empty records.
      for (int k = 0; k < 3; ++k) EXPECT_EQ(records[i + 3 + 5 + k], CsvRecord{""});
    }
    EXPECT_EQ(starts, c.blockStarts);
    EXPECT_EQ(lines, c.blockLines);
  }
}

TEST_F(GaborExport, LevelsAreLimitedToThreeHundred) {
  // Eight octaves of 42 subdivisions give more than 300 levels. The header must report 300, and
  // the last level row, just before the three empty records, is numbered 299.
  engine->m_gabor.octaves = 8, engine->m_gabor.subdivisions = 42;
  engine->m_disp.exportFirst = 1, engine->m_disp.exportLast = 1;
  ASSERT_EQ(Export(kOpGaborText), 1);
  EXPECT_NE(Exported().find("\"周波数解析点数\",300\r"), std::string::npos);
  const auto records = ReadCrCsv(Exported());
  EXPECT_EQ(records[records.size() - 4][0], "299");
}

TEST_F(GaborExport, ALongCommentIsSplitAtByteOneHundredTwenty) {
  // The expected text puts the first 120 bytes on the comment record and the other 10 on a
  // following record with an empty label.
  const std::string comment = std::string(119, 'A') + "あ" + std::string(9, 'B');  // 130 bytes
  rc->SetComment(comment);
  engine->m_disp.exportFirst = engine->m_disp.exportLast = 1;
  ASSERT_EQ(Export(kOpGaborText), 1);
  const std::string text = Exported();
  EXPECT_NE(
      text.find("\"コメント\",\"" + comment.substr(0, 120) + "\"\r\r\n\"\",\"" + comment.substr(120) + "\"\r\r\n"),
      std::string::npos);
}

TEST_F(GaborExport, LinesBeyondTheEnginesRowsAreNotRead) {
  engine->m_gabor.timeLines = 800;  // more than the engine's rows hold
  engine->m_disp.exportFirst = 480, engine->m_disp.exportLast = 800;
  ASSERT_EQ(Export(kOpGaborText), 1);
  const auto records = ReadCrCsv(Exported());
  std::size_t i = 0;
  while (i < records.size() && records[i][0] != "PowerLineNo") ++i;
  ASSERT_LT(i, records.size());
  EXPECT_EQ(records[i].back(), "No=500");
  EXPECT_EQ(records[i].size(), 2u + 21u);
}

TEST_F(GaborExport, NoLinesNoExport) {
  // Without a result flag the operation returns -1 and writes no file.
  engine->m_gabor.resultFlag = 0;
  EXPECT_EQ(dataFile.RunFileOperation(kOpGaborText), -1);
  EXPECT_FALSE(ExportExists());
}

class RRExport : public ExportFixture {
 protected:
  // Installs the detector as the global one, which TearDown clears again. The sampling is 1 ms and
  // the record 2.5 s.
  void SetUp() override {
    ExportFixture::SetUp();
    detector = std::make_unique<CWvRPointDetectFunc>();
    g_pRPointDetect = detector.get();
    rc->GetSet(2).header.samplingPeriodMs = 1.0;
    rc->LiveHeader().recordLengthSec = 2.5;
  }
  void TearDown() override {
    g_pRPointDetect = nullptr;
    ExportFixture::TearDown();
  }
  void SetPoints(std::initializer_list<int> points) {
    detector->m_list.count = 0;
    for (int p : points) detector->m_list.points[detector->m_list.count++] = p;
  }
  void SetMarks(std::initializer_list<std::pair<int, int>> marks) {
    WvWaveHeader& h = rc->LiveHeader();
    h.eventMarkCount = 0;
    // Each pair is given as (position, number) but stored in WvEventMark's order of number first.
    for (auto [position, number] : marks) h.eventMarks[h.eventMarkCount++] = WvEventMark{number, position};
  }
  std::vector<CsvRecord> Rows() const {
    auto records = ReadCrCsv(Exported());
    std::size_t i = 0;
    while (i < records.size() && records[i][0] != "No") ++i;
    // Rows are the records after the "No" column line; if there is no such line, there are none.
    return {records.begin() + static_cast<long>(std::min(i + 1, records.size())), records.end()};
  }
  std::unique_ptr<CWvRPointDetectFunc> detector;
};

TEST_F(RRExport, IntervalsWithTimesRatesAndTheMark) {
  // Three R points give two interval rows. R times are relative to the first point (0.0 and
  // 1000.0), and 1000 ms intervals give 60000/1000 = 60 BPM. The mark at 600 lies inside the first
  // interval, so row 0 carries mark 7.
  SetPoints({100, 1100, 2100});
  SetMarks({{600, 7}});
  EXPECT_EQ(Export(kOpRRIntervalText), kNoOutcome);
  EXPECT_EQ(Exported(),
            "\"実験No:\",12\r"
            "\"日付：\",2008年07月01日\r"
            "\"時刻：\",09時30分00秒\r"
            "\"実験者：\",山田\r"
            "\"ｻﾝﾌﾟﾘﾝｸﾞ周期:\",1KHz\r"
            "\"収録時間：\",2.5       ,\"(sec)\"\r"
            "\"コメント\",\"テスト\"\r"
            "心電図Ｒ点検出データ\r"
            "\"R点検出数：\",3\r\r"
            "\"No\",\"R点時間(msec)\",\"RRI(msec)\",\"心拍数(BPM)\",\"マークNo\"\r"
            "\"0\",\"0.0       \",\"1000.0    \",\"60.0  \",\"7\"\r"
            "\"1\",\"1000.0    \",\"1000.0    \",\"60.0  \"\r");
  SetMarks({});
  EXPECT_EQ(Export(kOpRRIntervalText), kNoOutcome);
  // With no marks, no row has the fifth column.
  for (const auto& row : Rows()) EXPECT_EQ(row.size(), 4u);
}

TEST_F(RRExport, ARepeatedRPointGivesNoInfiniteRate) {
  // Two equal points give a 0 ms interval: its rate field is six blanks rather than an infinite
  // value. The next interval of 500 ms gives 120 BPM.
  SetPoints({100, 100, 600});
  EXPECT_EQ(Export(kOpRRIntervalText), kNoOutcome);
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (CsvRecord{"0", "0.0       ", "0.0       ", "      "}));
  EXPECT_EQ(rows[1][3], "120.0 ");
  EXPECT_EQ(Exported().find("inf"), std::string::npos);
}

TEST_F(RRExport, MarksPassedInOneIntervalDoNotHideTheLaterOnes) {
  // A mark before the first R point, two marks in the first interval, one on the shared R point
  // and one in the third interval.
  SetPoints({100, 1100, 2100, 3100});
  // Row 0 shows only mark 2, not the earlier mark 1 or the later 3. The mark at 1100 appears in
  // neither adjacent row, and the third row still gets mark 5.
  SetMarks({{50, 1}, {200, 2}, {300, 3}, {1100, 4}, {2500, 5}});
  EXPECT_EQ(Export(kOpRRIntervalText), kNoOutcome);
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].size(), 5u);
  EXPECT_EQ(rows[0][4], "2");
  EXPECT_EQ(rows[1].size(), 4u);
  ASSERT_EQ(rows[2].size(), 5u);
  EXPECT_EQ(rows[2][4], "5");
}

TEST_F(RRExport, TwoRPointsAreNotExported) {
  // Two R points give no export file, and saving directly returns -1.
  SetPoints({100, 1100});
  EXPECT_EQ(dataFile.RunFileOperation(kOpRRIntervalText), kNoOutcome);
  EXPECT_FALSE(ExportExists());
  EXPECT_EQ(dataFile.SaveRRIntervalText(), -1);
}

TEST_F(ExportFixture, MaximumAmplitudesAlwaysTwentyRows) {
  // Only entries 0 and 19 are set; every other row prints an empty name and 0.000000. That makes
  // 23 records: the title, an empty record, the column line and 20 rows.
  engine->SetAmpMaxEntry(0, "CH1最大", 1.5);
  engine->SetAmpMaxEntry(19, "末尾", -2.25);
  ASSERT_EQ(Export(kOpMaxAmplitudeText), 1);
  std::string expected = "<<最大振幅値>>\r\rNo,名称,最大振幅値\r1,CH1最大,1.500000\r";
  for (int i = 2; i <= 19; ++i) expected += Printf("%d,,0.000000\r", i);
  expected += "20,末尾,-2.250000\r";
  EXPECT_EQ(Exported(), expected);
  const auto records = ReadCrCsv(Exported());
  ASSERT_EQ(records.size(), 23u);
  EXPECT_EQ(records[1], CsvRecord{""});
  EXPECT_EQ(records[22], (CsvRecord{"20", "末尾", "-2.250000"}));
}
}  // namespace
