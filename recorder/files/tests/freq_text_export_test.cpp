// The frequency-analysis exports, byte for byte against texts laid out from the formats (line
// ends included), and read back by the test set's own CSV reader.
#include <cstdlib>

#include "platform/commdlg/commdlg.h"

#include "recorder/files/tests/export_fixture.h"

namespace {
using namespace wv::files;
using wv::testing::ReadCrCsv;

class FreqExport : public ExportFixture {
 protected:
  // The parameters give 24 intervals of 2.5 s over 0 to 60 s and five bins 125 Hz apart up to 500
  // Hz. Interval m, bin i holds (m x 10 + i) / 8.
  void SetUp() override {
    ExportFixture::SetUp();
    CWvFreqAnalysisPara& f = engine->m_freq;
    f.channel = 1;
    f.intervalSec = 2.5;
    f.intervalMode = kWvIntervalsOfRange;
    f.startSec = 0.0;
    f.endSec = 60.0;
    f.averages = 3;
    f.calcType = kWvCalcFft;
    f.windowIndex = 1;
    f.overlapMode = kWvOverlapAuto;
    f.fftPoints = 8;
    f.segmentSec = 0.008;
    f.nyquistHz = 500.0;
    f.resolutionHz = 125.0;
    f.binCount = 5;
    f.resultFlag = 1;
    // firstShown is zero-based, so the export names interval number 3, starting at 2 x 2.5 = 5 s
    // and ending at 7.5 s. Its bins hold 20/8 to 24/8, which is 2.5 to 3.0.
    engine->m_disp.firstShown = 2;
    engine->m_disp.slopeCompute = 0;
    for (int m = 0; m < 24; ++m)
      for (int i = 0; i < 5; ++i) engine->m_intervalSpectra[m][i] = static_cast<float>(m * 10 + i) / 8.0f;
    // With LF/HF and MPF display on and the band display off, the spectrum export writes the LF/HF
    // and MPF blocks but no band block. LF/HF is written with four decimals, so 1.23456 becomes
    // 1.2346.
    CWvFreqBandPara& b = engine->m_band;
    b.lfhfDisplay = 1;
    b.lfStartHz = 0.04, b.lfhfEdgeHz = 0.15, b.hfEndHz = 0.4;
    b.lfhfRatio = 1.23456, b.lfPower = 12.5, b.hfPower = 10.125, b.cvrr = 3.5;
    b.bandDisplay = 0;
    b.mpfDisplay = 1;
    b.mpfHz = 61.25, b.mdpfHz = 50.5;
  }

  // The experiment number comes first, then the start stamp split into a date line and a time
  // line, each record closed by a bare CR.
  static constexpr const char* kIdentity =
      "\"実験No\",12\r"
      "\"日付\",\"2008年07月01日\"\r"
      "\"時刻\",\"09時30分00秒\"\r";
  // Each block ends in CR CR CR LF, which the test's reader turns into two empty records after the
  // block's last line.
  static constexpr const char* kConditions =
      "\"<周波数解析条件>\"\r"
      "\"計算タイプ\",ＦＦＴ\r"
      "\"ｵｰﾊﾞｰﾗｯﾌﾟ\",AUTO\r"
      "\"窓関数(FFT)\",HANNING\r\r\r\n"
      "\"<周波数解析基本条件>\"\r"
      "\"解析ﾎﾟｲﾝﾄ\",8\r"
      "\"ｻﾝﾌﾟﾘﾝｸﾞｸﾛｯｸ(mSEC)\",1.000000\r"
      "\"解析ﾎﾟｲﾝﾄ時間長(SEC)\",0.008000\r"
      "\"最大解析周波数(Hz)\",500.000000\r"
      "\"周波数分解能(Hz)\",125.000000\r\r\r\n";
};

TEST_F(FreqExport, PowerSpectrumOfTheShownIntervalWithItsBlocks) {
  ASSERT_EQ(Export(kOpPowerSpectrumText), 1);
  // The record length of 3725.9 s is written as 1 h 2 min 5 s with the fraction dropped, and the
  // analysis end of 60 s as 0 h 1 min 0 s.
  const std::string expected = std::string("\"パワースペクトルデータ\"\r") + kIdentity +
                               "\"実験者\",\"山田\"\r"
                               "\"コメント\",\"テスト\"\r\r\n"
                               "\"ﾁｬﾝﾈﾙ名\",\"ECG\"\r"
                               "\"区間番号(No)\",3\r"
                               "\"区間解析開始\",\"   0時 0分 5秒  0.00m秒\"\r"
                               "\"区間解析終了\",\"   0時 0分 7秒500.00m秒\"\r"
                               "\"収録時間\",\"   1時 2分 5秒\"\r"
                               "\"解析開始\",\"   0時 0分 0秒\"\r"
                               "\"解析終了\",\"   0時 1分 0秒\"\r"
                               "\"区間幅(SEC)\",2.500000\r"
                               "\"区間数\",24\r"
                               "\"アベレージ/区間\",3\r\r\n" +
                               kConditions +
                               "\"<LF/HF値>\"\r"
                               "\"LF band(Hz) =\",0.040    ,\"～\",0.150    \r"
                               "\"HF band(Hz) =\",0.150    ,\"～\",0.400    \r"
                               "\"LF/HF =\",1.2346 \r"
                               "\"LF Power=\",12.5000  \r"
                               "\"HF Power =\",10.1250  \r"
                               "\"CVRR =\",3.500  \r\r\r\n"
                               "\"MPF(Hz) =\",  61.250\r"
                               "\"MdPF(Hz) =\",  50.500\r\r\r\n"
                               "\"No\",\"(Hz)\",\"Power\"\r"
                               "\"0\",\"0.000000\",\"2.500000\"\r"
                               "\"1\",\"125.000000\",\"2.625000\"\r"
                               "\"2\",\"250.000000\",\"2.750000\"\r"
                               "\"3\",\"375.000000\",\"2.875000\"\r"
                               "\"4\",\"500.000000\",\"3.000000\"\r";
  EXPECT_EQ(Exported(), expected);
  // The chosen path is kept as the CSV type's last path.
  EXPECT_EQ(dataFile.fileTypes.Entry(kCsvFile).lastFullPath, WinPath("out.csv"));

  // Read back: the comment line is followed by one empty record, each block by two.
  const auto records = ReadCrCsv(Exported());
  // Records 0 to 6 are the title, the three identity lines, the experimenter, the comment and the
  // empty record made by CR CR LF.
  ASSERT_GE(records.size(), 8u);
  EXPECT_EQ(records[5], (wv::testing::CsvRecord{"コメント", "テスト"}));
  EXPECT_EQ(records[6], (wv::testing::CsvRecord{""}));
  std::size_t table = 0;
  while (table < records.size() && records[table] != wv::testing::CsvRecord{"No", "(Hz)", "Power"}) ++table;
  ASSERT_EQ(records.size() - table - 1, 5u);
  for (int i = 0; i < 5; ++i) {
    const auto& row = records[table + 1 + i];
    ASSERT_EQ(row.size(), 3u);
    EXPECT_EQ(std::atoi(row[0].c_str()), i);
    EXPECT_DOUBLE_EQ(std::atof(row[1].c_str()), 125.0 * i);
    // Each row holds frequency 125 x i and power (20 + i) / 8, taken from the shown interval,
    // index 2.
    EXPECT_DOUBLE_EQ(std::atof(row[2].c_str()), (20 + i) / 8.0);
  }
}

TEST_F(FreqExport, BlocksFollowTheirConditions) {
  // MEM ends the conditions with the model order; slope and band blocks appear when they are on.
  engine->m_freq.calcType = kWvCalcMem;
  engine->m_freq.memOrder = 24;
  engine->m_band.lfhfDisplay = 0;
  engine->m_band.mpfDisplay = 0;
  engine->m_band.bandDisplay = 1;
  engine->m_band.lowStartHz = 0, engine->m_band.lowMidHz = 45, engine->m_band.midHighHz = 80;
  engine->m_band.highEndHz = 250, engine->m_band.totalPower = 100;
  engine->m_band.lowPower = 50, engine->m_band.midPower = 30, engine->m_band.highPower = 20;
  engine->m_band.lowPercent = 50, engine->m_band.midPercent = 30, engine->m_band.highPercent = 20;
  engine->m_disp.graphCountIndex = 0, engine->m_disp.freqScaleType = 1, engine->m_disp.powerScaleType = 1;
  engine->m_disp.slopeCompute = 1;
  engine->m_disp.slopeLowHz = 5, engine->m_disp.slopeHighHz = 450;
  engine->m_disp.slope = -1.5, engine->m_disp.intercept = 2.25;
  ASSERT_EQ(Export(kOpPowerSpectrumText), 1);
  const std::string text = Exported();
  EXPECT_NE(text.find("\"ｵｰﾊﾞｰﾗｯﾌﾟ\",AUTO\r\"ﾓﾃﾞﾙ次数(MEM)\",24\r\r\r\n\"<周波数解析基本条件>\""), std::string::npos);
  EXPECT_NE(text.find("\"周波数分解能(Hz)\",125.000000\r\r\r\n"
                      "\"<Slope算出>\"\r"
                      "\"算出開始周波数(Hz)\",   5.000,\"\r"
                      "\"算出終了周波数(Hz)\", 450.000,\"\r"
                      "\"Slope\",-1.500000\r"
                      "\"Constant\",2.250000\r\r\r\n"
                      "\"<帯域別周波数データ>\"\r"
                      "\"Low band(Hz) =\",0.000    ,\"～\",45.000   \r"
                      "Medium band(Hz) =\",45.000   ,\"～\",80.000   \r"
                      "High band(Hz) =\",80.000   ,\"～\",250.000  \r"
                      "\"Total Power =\",100.000000\r"
                      "\"Low Power=\",50.000000,\"含有率(％) =\",50.000 \r"
                      "\"Medium Power =\",30.000000,\"含有率(％) =\",30.000 \r"
                      "\"High Power =\",20.000000,\"含有率(％) =\",20.000 \r\r\r\n"
                      "\"No\",\"(Hz)\",\"Power\"\r"),
            std::string::npos);
  EXPECT_EQ(text.find("LF/HF"), std::string::npos);
  EXPECT_EQ(text.find("MPF"), std::string::npos);
}

TEST_F(FreqExport, ANegativeIntervalWidthIsWrittenAsTenSecondsAndKept) {
  // A negative width is replaced by 10 s, both in the file and in the parameters, so shown
  // interval index 2 now starts at 2 x 10 = 20 s.
  engine->m_freq.intervalSec = -1.0;
  ASSERT_EQ(Export(kOpPowerSpectrumText), 1);
  EXPECT_NE(Exported().find("\"区間幅(SEC)\",10.000000\r"), std::string::npos);
  EXPECT_NE(Exported().find("\"区間解析開始\",\"   0時 0分20秒  0.00m秒\"\r"), std::string::npos);
  EXPECT_EQ(engine->m_freq.intervalSec, 10.0);
}

TEST_F(FreqExport, PowerLinesOfTheChosenRangeSideBySide) {
  jobState.analysisGraphKind = wv::kAnalysisPowerSpectrum;
  // With the end at 25 s, CountIntervals gives 10 intervals of 2.5 s.
  engine->m_freq.endSec = 25.0;  // 10 intervals of 2.5 s
  engine->CountIntervals();
  engine->m_disp.exportFirst = 3, engine->m_disp.exportLast = 10, engine->m_disp.exportThinning = 2;
  ASSERT_EQ(Export(kOpPowerLineText), 1);
  const std::string expected = std::string("\"パワースペクトルデータ\"\r") + kIdentity +
                               "\"実験者\",\"山田\"\r"
                               "\"コメント\",\"テスト\"\r\r\n"
                               "\"ﾁｬﾝﾈﾙ名\",\"ECG\"\r"
                               "\"収録時間\",\"   1時 2分 5秒\"\r"
                               "\"解析開始\",\"   0時 0分 0秒\"\r"
                               "\"解析終了\",\"   0時 0分25秒\"\r"
                               "\"区間幅(SEC)\",2.500000\r"
                               "\"区間数\",10\r"
                               "\"アベレージ/区間\",3\r\r\n" +
                               kConditions +
                               "\"PowerLineNo\",\"\",\"No=3\",\"No=6\",\"No=9\"\r"
                               "\"time(sec)\",\"\",5.000000,12.500000,20.000000\r"
                               "\"No\",\"(Hz)\",\"Power\",\"Power\",\"Power\"\r"
                               "\"0\",\"0.000000\",\"2.500000\",\"6.250000\",\"10.000000\"\r"
                               "\"1\",\"125.000000\",\"2.625000\",\"6.375000\",\"10.125000\"\r"
                               "\"2\",\"250.000000\",\"2.750000\",\"6.500000\",\"10.250000\"\r"
                               "\"3\",\"375.000000\",\"2.875000\",\"6.625000\",\"10.375000\"\r"
                               "\"4\",\"500.000000\",\"3.000000\",\"6.750000\",\"10.500000\"\r";
  EXPECT_EQ(Exported(), expected);
  const auto records = ReadCrCsv(Exported());
  const auto& last = records.back();
  ASSERT_EQ(last.size(), 5u);
  EXPECT_DOUBLE_EQ(std::atof(last[4].c_str()), 84 / 8.0);

  // Thinning 0 takes every line; a first line above the last gives no line columns.
  engine->m_disp.exportFirst = 9, engine->m_disp.exportLast = 10, engine->m_disp.exportThinning = 0;
  // out.csv already exists, so Export answers the overwrite question with yes. With thinning 0,
  // every line from 9 to 10 is written.
  ASSERT_EQ(Export(kOpPowerLineText), 1);
  EXPECT_NE(Exported().find("\"PowerLineNo\",\"\",\"No=9\",\"No=10\"\r"), std::string::npos);
  // When the first line is above the last, every row keeps only its two leading columns.
  engine->m_disp.exportFirst = 7, engine->m_disp.exportLast = 4;
  ASSERT_EQ(Export(kOpPowerLineText), 1);
  EXPECT_NE(Exported().find("\"PowerLineNo\",\"\"\r\"time(sec)\",\"\"\r\"No\",\"(Hz)\"\r\"0\",\"0.000000\"\r"),
            std::string::npos);
}

TEST_F(FreqExport, TheLineThinningStaysWithinTheLinesAndAHundred) {
  jobState.analysisGraphKind = wv::kAnalysisPowerSpectrum;
  // 10 intervals of 2.5 s, then 200: the number stays within the lines and within 100.
  const struct {
    double endSec;
    int stored, clamped;
  } cases[] = {{25.0, -3, 0},     {25.0, 0, 0},      {25.0, 7, 7},   {25.0, 50, 10},
               {500.0, 150, 100}, {500.0, 100, 100}, {500.0, 99, 99}};
  for (auto c : cases) {
    engine->m_freq.endSec = c.endSec;
    engine->CountIntervals();
    engine->m_disp.exportThinning = c.stored;
    EXPECT_EQ(engine->ClampLineThinning(), c.clamped) << c.stored;
    // The clamped value is also stored back into the display parameters.
    EXPECT_EQ(engine->m_disp.exportThinning, c.clamped) << c.stored;
  }
  // Without a result there are no lines.
  engine->m_freq.resultFlag = 0;
  engine->m_disp.exportThinning = 5;
  // Without a result there are no lines, so the clamp gives 0 whatever was stored.
  EXPECT_EQ(engine->ClampLineThinning(), 0);
}

TEST_F(FreqExport, PowerLinesWithoutLinesAreRefusedWithoutADialog) {
  jobState.analysisGraphKind = wv::kAnalysisPowerSpectrum;
  engine->m_freq.resultFlag = 0;
  // The operation returns -1 without a file being picked, and nothing is written.
  EXPECT_EQ(dataFile.RunFileOperation(kOpPowerLineText), -1);
  EXPECT_FALSE(ExportExists());
}

TEST_F(FreqExport, TransferFunctionRowsCountFromOne) {
  CWvTransFuncResult& t = engine->m_transResult;
  // Rows are numbered from 1, and bins without values are written as zeros. Gain has three
  // decimals in a width of 7 (-120.000 overflows it), phase two and coherence four, so 0.98765
  // becomes 0.9877. The output-channel line and every row end with a " " column.
  t.inputChannel = 0, t.outputChannel = 1;
  t.gainDb[0] = -3.25, t.phaseDeg[0] = 45.5, t.coherence[0] = 0.98765;
  t.gainDb[4] = -120.0, t.phaseDeg[4] = -179.994, t.coherence[4] = 1.0;
  ASSERT_EQ(Export(kOpTransferFunctionText), 1);
  const std::string expected = std::string("\"伝達関数データ\"\r") + kIdentity +
                               "\"実験者\",\"山田\"\r\r\n"
                               "\"収録時間\",\"   1時 2分 5秒\"\r"
                               "\"解析開始\",\"   0時 0分 0秒\"\r"
                               "\"解析終了\",\"   0時 1分 0秒\"\r"
                               "\"ｱﾍﾞﾚｰｼﾞ回数\",3\r\r\n" +
                               kConditions +
                               "\"入力CH名:\",\"EMG\"\r"
                               "\"出力CH名:\",\"ECG\",\" \",\" \",\" \",\" \"\r"
                               "\"No\",\"(Hz)\",\"振幅(dB)\",\"位相(deg)\",\"Coherence\",\" \"\r"
                               "\"1\",\"0.000000\",\" -3.250\",\" 45.50\",\"0.9877\",\" \"\r"
                               "\"2\",\"125.000000\",\"  0.000\",\"  0.00\",\"0.0000\",\" \"\r"
                               "\"3\",\"250.000000\",\"  0.000\",\"  0.00\",\"0.0000\",\" \"\r"
                               "\"4\",\"375.000000\",\"  0.000\",\"  0.00\",\"0.0000\",\" \"\r"
                               "\"5\",\"500.000000\",\"-120.000\",\"-179.99\",\"1.0000\",\" \"\r";
  EXPECT_EQ(Exported(), expected);
  const auto records = ReadCrCsv(Exported());
  // The reader keeps the spaces inside the quoted fields as they are.
  EXPECT_EQ(records.back(), (wv::testing::CsvRecord{"5", "500.000000", "-120.000", "-179.99", "1.0000", " "}));
}

TEST_F(FreqExport, ACancelledDialogWritesNothing) {
  // A cancelled dialog gives -1, writes nothing and leaves the last path empty, so the path is
  // recorded only for a chosen file.
  wv::commdlg::ExpectFile(std::nullopt);
  EXPECT_EQ(dataFile.RunFileOperation(kOpTransferFunctionText), -1);
  EXPECT_FALSE(ExportExists());
  EXPECT_EQ(dataFile.fileTypes.Entry(kCsvFile).lastFullPath, "");
}

TEST_F(FreqExport, AFileThatCannotBeWrittenIsReported) {
  // The first export records out.csv. The second one aims into a folder that is never created: the
  // message names the file, the result is -1 and the last path keeps the earlier file.
  ASSERT_EQ(Export(kOpPowerSpectrumText), 1);
  boxes->ExpectContaining("out.csv", IDOK);
  wv::commdlg::ExpectFile("C:\\nowhere\\out.csv");
  EXPECT_EQ(dataFile.RunFileOperation(kOpPowerSpectrumText), -1);
  EXPECT_EQ(dataFile.fileTypes.Entry(kCsvFile).lastFullPath, WinPath("out.csv"));
}
}  // namespace
