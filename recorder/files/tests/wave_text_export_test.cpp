// The waveform text export (raw, thinned and compressed) on a small record, byte for byte against
// texts laid out from the format, and read back by the test set's own CSV reader.
#include <cstdlib>

#include "platform/commdlg/commdlg.h"
#include "recorder/display/wave_graph.h"
#include "recorder/files/tests/export_fixture.h"

namespace {
using namespace wv::files;
using wv::testing::ReadCrCsv;

class WaveExport : public ExportFixture {
 protected:
  void SetUp() override {
    ExportFixture::SetUp();
    graph = std::make_unique<CWvWaveGraphFunc>();
    graph->Publish();
    MakeRecord({0, 1}, 5000, 15);  // 1 kHz, channel c frame f = c * 1000 + f
    WvWaveHeader& h = rc->LiveHeader();
    for (int c : {0, 1}) h.channels[c].voltsPerCount = 0.001, h.channels[c].slope = 1.0, h.channels[c].offset = 0.0;
    graph->windowStart = 0;
    graph->windowEnd = 5;
  }
  void TearDown() override {
    ExportFixture::TearDown();
    g_pWaveGraph = nullptr;
    graph.reset();
  }
  void SetMarks(std::initializer_list<std::pair<int, int>> marks) {
    WvWaveHeader& h = rc->LiveHeader();
    h.eventMarkCount = 0;
    for (auto [position, number] : marks) h.eventMarks[h.eventMarkCount++] = WvEventMark{number, position};
  }
  // The rows of the exported file (the records after the column line).
  std::vector<wv::testing::CsvRecord> Rows() const {
    auto records = ReadCrCsv(Exported());
    std::size_t i = 0;
    while (i < records.size() && (records[i].empty() || records[i][0] != "No")) ++i;
    return {records.begin() + static_cast<long>(std::min(i + 1, records.size())), records.end()};
  }

  std::unique_ptr<CWvWaveGraphFunc> graph;
};

constexpr const char* kHeaderLines =
    "\"実験No:\",12\r"
    "\"日付：\",2008年07月01日\r"
    "\"時刻：\",09時30分00秒\r"
    "\"実験者：\",山田\r"
    "\"ｻﾝﾌﾟﾘﾝｸﾞ周期:\",1KHz\r"
    "\"収録時間：\",5.0       ,\"(sec)\"\r"
    "\"コメント\",\"テスト\"\r";

TEST_F(WaveExport, RawFramesOfTheDisplayWindow) {
  ASSERT_EQ(Export(kOpWaveText), 1);
  EXPECT_EQ(Exported(), std::string(kHeaderLines) +
                            "波形タイプ:生波形\r"
                            "\"データ点数：\",5\r\r"
                            "No,time(sec),EMG,ECG\r"
                            "1,0.000000,0.000000,1.000000\r"
                            "2,0.001000,0.001000,1.001000\r"
                            "3,0.002000,0.002000,1.002000\r"
                            "4,0.003000,0.003000,1.003000\r"
                            "5,0.004000,0.004000,1.004000\r");
  // A window of 0..1000 gives frames 0..999, its last sample not written.
  graph->windowEnd = 1000;
  ASSERT_EQ(Export(kOpWaveText), 1);
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 1000u);
  EXPECT_EQ(rows.back(), (wv::testing::CsvRecord{"1000", "0.999000", "0.999000", "1.999000"}));
  EXPECT_NE(Exported().find("\"データ点数：\",1000\r\r"), std::string::npos);
}

TEST_F(WaveExport, ThinnedRowsStepThroughTheRangeAndCarryTheMarks) {
  graph->windowEnd = 60;
  SetMarks({{5, 3}, {40, 7}});
  dataFile.exportMode = kExportThinned;  // thinning number 9: every 10th frame
  ASSERT_EQ(Export(kOpWaveText), 1);
  const std::string text = Exported();
  EXPECT_NE(text.find("波形タイプ:間引き波形\r\"データ点数：\",60\r\rNo,time(sec),EMG,ECG,マークNo\r"
                      "1,0.000000,0.000000,1.000000,3\r"
                      "2,0.010000,0.010000,1.010000\r"),
            std::string::npos);
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[4], (wv::testing::CsvRecord{"5", "0.040000", "0.040000", "1.040000", "7"}));
  EXPECT_EQ(rows[5].size(), 4u);

  // The step is limited to 10,000 frames; thinning 0 gives every frame.
  for (auto [thinning, expectedRows] : {std::pair{0, 60u}, std::pair{99999, 1u}}) {
    dataFile.thinningNumber = thinning;
    ASSERT_EQ(Export(kOpWaveText), 1);
    EXPECT_EQ(Rows().size(), expectedRows) << thinning;
  }
}

TEST_F(WaveExport, MarksPassedInOneRowDoNotHideTheLaterOnes) {
  // Two marks in the first row and a mark before the range: each later mark still has its row.
  graph->windowStart = 10;
  graph->windowEnd = 60;
  SetMarks({{2, 1}, {12, 3}, {14, 4}, {25, 5}, {26, 6}, {41, 8}});
  dataFile.exportMode = kExportThinned;
  ASSERT_EQ(Export(kOpWaveText), 1);
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 5u);
  const char* expected[] = {"3", "5", nullptr, "8", nullptr};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    if (expected[i]) {
      ASSERT_EQ(rows[i].size(), 5u);
      EXPECT_EQ(rows[i][4], expected[i]);
    } else {
      EXPECT_EQ(rows[i].size(), 4u);
    }
  }
}

TEST_F(WaveExport, TwoCursorsChooseTheRangeOthersRefuse) {
  CWvLineCursorSet& c = *graph->cursors;
  c.cursorsOn = 1;
  c.cursorCount = 2;
  c.cursorPositions[0] = 900;
  c.cursorPositions[1] = 300;
  ASSERT_EQ(Export(kOpWaveText), 1);
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 600u);
  EXPECT_EQ(rows.front()[2], "0.300000");
  EXPECT_EQ(rows.back()[2], "0.899000");
  EXPECT_NE(Exported().find("\"データ点数：\",600\r\r"), std::string::npos);
  // Nothing is exported (and no dialog shown) for cursors on one frame, three cursors, or a
  // range beyond the record.
  c.cursorPositions[1] = 900;
  EXPECT_EQ(dataFile.RunFileOperation(kOpWaveText), -1);
  c.cursorCount = 3;
  EXPECT_EQ(dataFile.RunFileOperation(kOpWaveText), -1);
  c.cursorsOn = 0;
  graph->windowEnd = 5001;
  EXPECT_EQ(dataFile.RunFileOperation(kOpWaveText), -1);
  EXPECT_TRUE(wv::commdlg::FileDialogsShown().size() == 1);
}

TEST_F(WaveExport, CompressedPointsOfTheDecimatedWindow) {
  graph->windowEnd = 4799;
  graph->decimationFlag = 1;
  WvTraceCache& cache = graph->traceCache;
  cache.pointCount = 4798;
  cache.samplesPerPoint = 1;
  for (int c : {0, 1}) {
    cache.valid[c] = 1, cache.windowStart[c] = 0, cache.windowEnd[c] = 4799;
    for (int j = 0; j < 4798; ++j) graph->traceBuffers[c][j] = static_cast<std::int16_t>(c ? -j : j);
  }
  dataFile.exportMode = kExportDisplayedPoints;
  ASSERT_EQ(Export(kOpWaveText), 1);
  EXPECT_NE(Exported().find("波形タイプ:圧縮波形\r\"データ点数：\",4798\r\rNo,time(sec),EMG,ECG\r"
                            "1,0.000000,0.000000,0.000000\r"
                            "2,0.001000,0.001000,-0.001000\r"),
            std::string::npos);
  EXPECT_EQ(Rows().size(), 4798u);

  CWvLineCursorSet& c = *graph->cursors;
  c.cursorsOn = 1, c.cursorCount = 2, c.cursorPositions[0] = 3000, c.cursorPositions[1] = 1000;
  ASSERT_EQ(Export(kOpWaveText), 1);
  auto rows = Rows();
  ASSERT_EQ(rows.size(), 2000u);
  EXPECT_EQ(rows.front(), (wv::testing::CsvRecord{"1", "0.000000", "1.000000", "-1.000000"}));
  EXPECT_EQ(rows.back()[2], "2.999000");

  // Without a matching cache nothing is exported; without decimation the raw form runs.
  cache.windowEnd[0] = cache.windowEnd[1] = 4000;
  EXPECT_EQ(dataFile.RunFileOperation(kOpWaveText), -1);
  graph->decimationFlag = 0;
  c.cursorsOn = 0;
  ASSERT_EQ(Export(kOpWaveText), 1);
  EXPECT_NE(Exported().find("波形タイプ:生波形"), std::string::npos);
}

TEST_F(WaveExport, ANegativeExperimentNumberIsWrittenAsZeroAndKept) {
  rc->LiveHeader().experimentNumber = -4;
  ASSERT_EQ(Export(kOpWaveText), 1);
  EXPECT_EQ(Exported().rfind("\"実験No:\",0\r", 0), 0u);
  EXPECT_EQ(rc->LiveHeader().experimentNumber, 0);
}
}  // namespace
