// The data-list dialog as a researcher uses it: a record is opened in the waveform display, the
// dialog is opened from the calculation popup, intervals are set with the two cursors and listed
// with their means, maxima and areas, rows are deleted, the list is exported as text and saved
// and read back as index data, the colour of the marks is chosen and the window keeps its place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/base/files.h"
#include "platform/commdlg/commdlg.h"
#include "platform/testing/test_steps.h"
#include "recorder/acquisition/ad_record_func.h"
#include "recorder/app/tests/recorder_run.h"
#include "recorder/app/tests/ui_helpers.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/bars/wave_job_bar.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/line_cursor_set.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/wave_header.h"
#include "recorder/display/wave_graph.h"
#include "recorder/files/index_data.h"
#include "recorder/files/testing/wave_image.h"
#include "recorder/files/text_export.h"
#include "recorder/index_list/data_list_ids.h"
#include "recorder/index_list/data_list_view.h"

namespace {

namespace bars = wv::bars;
// The pictures of these tests, under the run's screenshot folder.
std::string ShotDir() { return wv::uitest::ScreenshotFolder("ecg"); }
constexpr int kFrames = 20000;  // 20 s at 1 ms on two channels: count = channel x 100 + frame

std::string ReadLinuxFile(const std::string& windowsPath) {
  std::ifstream in(*wv::ToLinuxPath(windowsPath), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class DataList : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSettingsStore();
    std::filesystem::remove_all(*wv::ToLinuxPath("C:\\data"));
    std::filesystem::create_directories(*wv::ToLinuxPath("C:\\data"));
    ASSERT_TRUE(run.Start());
    wv::commdlg::ResetScript();
    ASSERT_TRUE(run.Driver().ChooseMenu(run.FrameHwnd(), {2, 0}));  // 表示 > 波形表示
    run.Driver().PumpUntilIdle();
    // Channels 1 and 2 (inputs 0 and 1): the list takes channels by number from the first.
    ByteImage image = MakeWaveImage(kFrames);
    image.I32(1440 + 4 * 3, 0).I32(1440 + 4 * 1, 1);
    std::ofstream(*wv::ToLinuxPath("C:\\data\\rec.WAD"), std::ios::binary) << image.Str();
    wv::commdlg::ExpectFile(std::string("C:\\data\\rec.WAD"));
    ChooseFromBarPopup(run.Driver(), WaveBar(), bars::kWaveBarButtonIds[bars::kFileButton], bars::kReadWaveItem);
    ASSERT_EQ(g_pADRecord->fileLoaded, 1);
  }

  HWND WaveBar() const { return g_pJobBar->Bar(bars::kWaveBar)->m_hWnd; }
  CWvDataListViewDlg* Dialog() const { return dynamic_cast<CWvDataListViewDlg*>(g_pJobBar->Bar(bars::kIndexList)); }
  HWND Item(int id) const { return wv::apptest::Item(Dialog()->m_hWnd, id); }
  void Open() {
    ChooseFromBarPopup(run.Driver(), WaveBar(), bars::kWaveBarButtonIds[bars::kCalculationButton],
                       bars::kIndexComputationItem);
    ASSERT_NE(Dialog(), nullptr);
  }
  void Click(HWND control) { wv::apptest::Click(run.Driver(), control); }
  // 2本ｶｰｿﾙ on the wave bar, then the two cursors put on samples a and b.
  void TwoCursorsAt(int a, int b) {
    Click(::GetDlgItem(WaveBar(), bars::kWaveBarButtonIds[bars::kTwoCursorsButton]));
    ASSERT_EQ(g_pWaveGraph->cursors->requestedCount, 2);
    g_pWaveGraph->cursors->cursorPositions[0] = a;
    g_pWaveGraph->cursors->cursorPositions[1] = b;
    bars::RedrawView(wv::job::kRedraw, wv::job::kIdleSubCode);  // drawn where they now stand
  }
  std::string Cell(int item, int column) const {
    return static_cast<const char*>(Dialog()->list.GetItemText(item, column));
  }
  // Mean of channel c's values over frames a..b, as the list's definition has it.
  static double Mean(int c, int a, int b) {
    double sum = 0;
    for (int f = a; f <= b; ++f) sum += g_pRecCondition->SampleToValue(c, f);
    return sum / (b - a + 1);
  }
  static std::string G(double v) {
    char t[64];
    std::snprintf(t, sizeof t, "%g", v);
    return t;
  }

  RecorderRun run;
};

TEST_F(DataList, IntervalsBetweenTheCursorsAreListedWithTheEnginesValuesAndSavedAsText) {
  Open();
  CWvDataListViewDlg& d = *Dialog();
  // Two channels: number, start, end, two means, two maxima, two areas; units and kinds rows.
  EXPECT_EQ(d.layout.valueColumns, 8);
  EXPECT_EQ(d.list.GetItemCount(), 2);
  EXPECT_EQ(Cell(0, 0), "<単位>");
  EXPECT_EQ(Cell(0, 8), "(振幅値×min)");
  EXPECT_EQ(Cell(0, 3), "(mV)");
  EXPECT_EQ(Cell(1, 3), "<平均値>");
  EXPECT_EQ(Cell(1, 5), "<最大値>");

  // Without the two cursors nothing is computed.
  run.Driver().ExpectMessageBox("区間指定の<2本カーソル>が表示されていません。", IDOK);
  Click(Item(IDC_DL_COMPUTE));
  EXPECT_EQ(g_pIndexData->block.rowCount, 0);

  const int sections[3][2] = {{1000, 3000}, {5000, 5999}, {12000, 15000}};
  for (const auto& s : sections) {
    TwoCursorsAt(s[0], s[1]);
    Click(Item(IDC_DL_COMPUTE));
    EXPECT_EQ(g_pWaveGraph->cursors->cursorsOn, 0) << "the cursors go off after a computation";
  }
  ASSERT_EQ(g_pIndexData->block.rowCount, 3);
  ASSERT_EQ(d.list.GetItemCount(), 5);
  for (int r = 0; r < 3; ++r) {
    const WvIndexRow& row = g_pIndexData->block.rows[r];
    const int item = 2 + r;
    EXPECT_EQ(Cell(item, 0), wv::files::Printf("%4d", r + 1));
    EXPECT_EQ(Cell(item, 1), G(row.startTime));
    EXPECT_EQ(Cell(item, 3), G(row.channels[0].mean));
    EXPECT_EQ(Cell(item, 6), G(row.channels[1].maximum));
    EXPECT_EQ(Cell(item, 8), G(row.channels[1].amount));
    // The engine's figures are those of the samples.
    EXPECT_NEAR(row.startTime, sections[r][0] / 1000.0, 1e-9);
    EXPECT_NEAR(row.channels[0].mean, Mean(0, sections[r][0], sections[r][1]), 1e-6);
    EXPECT_NEAR(row.channels[1].maximum, g_pRecCondition->SampleToValue(1, sections[r][1]), 1e-6);
  }
  wv::apptest::Shot(run.Driver(), d.m_hWnd, ShotDir() + "/data-list-three-rows.png");
  wv::apptest::ScreenShot(run.Driver(), ShotDir() + "/data-list-marks.png");

  // Row 2 selected and deleted: rows 1 and 3 remain, numbered 1 and 2.
  const double thirdStart = g_pIndexData->block.rows[2].startTime;
  d.list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
  Click(Item(IDC_DL_DELETE_SELECTED));
  ASSERT_EQ(g_pIndexData->block.rowCount, 2);
  EXPECT_EQ(d.list.GetItemCount(), 4);
  EXPECT_EQ(Cell(3, 0), "   2");
  EXPECT_EQ(Cell(3, 1), G(thirdStart));

  // The text export, with an analyst name whose tenth byte is the first half of a character: the
  // name is cut before that character, never inside it.
  g_pIndexData->SetAnalystName("A解析者解析");  // 11 bytes
  wv::commdlg::ExpectFile(std::string("C:\\data\\list.txt"));
  Click(Item(IDC_DL_TEXT_SAVE));
  const std::string text = ReadLinuxFile("C:\\data\\list.txt");
  EXPECT_EQ(text.rfind("<< 指標データ >>", 0), 0u);
  EXPECT_NE(text.find("\"指標作成者名：\",A解析者解\r"), std::string::npos) << text;
  EXPECT_EQ(wv::ReadTextField(g_pIndexData->block.analystName), "A解析者解");
  EXPECT_NE(text.find("   2," + G(thirdStart) + ","), std::string::npos) << text;
  EXPECT_NE(text.find(G(g_pIndexData->block.rows[1].channels[0].mean)), std::string::npos);
}

TEST_F(DataList, SavedIndexDataIsReadBackAndTheTwentiethRowIsTheLast) {
  Open();
  TwoCursorsAt(2000, 4000);
  Click(Item(IDC_DL_COMPUTE));
  ASSERT_EQ(g_pIndexData->block.rowCount, 1);
  const WvIndexRow saved = g_pIndexData->block.rows[0];
  wv::commdlg::ExpectFile(std::string("C:\\data\\rows.BID"));
  Click(Item(IDC_DL_SAVE));
  run.Driver().ExpectMessageBox(wv::datalist::kDeleteAllQuestion, IDYES);
  Click(Item(IDC_DL_DELETE_ALL));
  EXPECT_EQ(g_pIndexData->block.rowCount, 0);
  EXPECT_EQ(Dialog()->list.GetItemCount(), 2);
  run.Driver().ExpectMessageBox(wv::datalist::kReadQuestion, IDYES);
  wv::commdlg::ExpectFile(std::string("C:\\data\\rows.BID"));
  Click(Item(IDC_DL_READ));
  ASSERT_EQ(g_pIndexData->block.rowCount, 1);
  // The rows are packed as in the file: their doubles are compared as copies, not bound to references.
  const double readMean = g_pIndexData->block.rows[0].channels[0].mean, savedMean = saved.channels[0].mean;
  EXPECT_EQ(readMean, savedMean);
  EXPECT_EQ(Dialog()->list.GetItemCount(), 3);
  // A cancelled read leaves the list and the rows empty.
  run.Driver().ExpectMessageBox(wv::datalist::kReadQuestion, IDYES);
  wv::commdlg::ExpectFile(std::nullopt);
  Click(Item(IDC_DL_READ));
  EXPECT_EQ(g_pIndexData->block.rowCount, 0);
  EXPECT_EQ(Dialog()->list.GetItemCount(), 0);

  // 20 rows are the most: the 21st press says so.
  g_pIndexData->block.rowCount = 20;
  TwoCursorsAt(100, 200);
  run.Driver().ExpectMessageBox(wv::datalist::kTooManyRowsText, IDOK);
  Click(Item(IDC_DL_COMPUTE));
  EXPECT_EQ(g_pIndexData->block.rowCount, 20);
}

TEST_F(DataList, TheColourAndThePlaceAreKeptInTheRegistryAndTheRowsOutliveTheWindow) {
  Open();
  TwoCursorsAt(2000, 4000);
  Click(Item(IDC_DL_COMPUTE));
  wv::commdlg::ExpectColor(COLORREF{0x0000FF});
  Click(Item(IDC_DL_SWATCH));
  EXPECT_EQ(g_pIndexData->lineColour, 0x0000FFu);
  Click(Item(IDC_DL_UPPER_RIGHT));
  CRect window;
  Dialog()->GetWindowRect(&window);
  const RECT upperRight = Dialog()->layout.presets[3];
  EXPECT_EQ(window, CRect(upperRight));
  wv::apptest::Shot(run.Driver(), Dialog()->m_hWnd, ShotDir() + "/data-list-red.png");
  // The close box: the dialog asks the view, which has the manager destroy it.
  Dialog()->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  run.Driver().PumpUntilIdle();
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_EQ(StoredDword("ListViewParaSection", "ListViewDispPosiType"), 3u);
  EXPECT_EQ(StoredDword("ListViewParaSection", "IndexSectionLineColor"), 0x0000FFu);
  Open();
  EXPECT_EQ(Dialog()->list.GetItemCount(), 3) << "the index data outlives the window";
  Dialog()->GetWindowRect(&window);
  EXPECT_EQ(window, CRect(upperRight));
  // Moved by one pixel, the place is a free one.
  Dialog()->MoveWindow(window.left + 1, window.top, window.Width(), window.Height());
  Dialog()->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  run.Driver().PumpUntilIdle();
  EXPECT_EQ(StoredDword("ListViewParaSection", "ListViewDispPosiType"), 0u);
  EXPECT_EQ(StoredDword("ListViewParaSection", "ListViewFreePosi:left="), static_cast<DWORD>(window.left + 1));
}

TEST(DataListLayout, ScreenHeightsAndColumnCountsGiveTheMetricsAndPresets) {
  struct Case {
    int height, charHeight;
  } cases[] = {{768, 16}, {769, 15}, {800, 15}, {863, 15}, {864, 16}, {1080, 16}};
  for (const Case& c : cases)
    EXPECT_EQ(wv::datalist::ComputeListLayout(11, 2, 1920, c.height).charHeight, c.charHeight) << c.height;
  const wv::datalist::WvListLayout l = wv::datalist::ComputeListLayout(11, 2, 1920, 1080);
  EXPECT_EQ(l.idealWidth, 11 * 96 + 64 + 28);
  EXPECT_EQ(l.idealHeight, 18 * 22 + 4);
  EXPECT_EQ(CRect(l.presets[1]), CRect(764, 412, 1156, 668));
  EXPECT_EQ(CRect(l.presets[3]), CRect(1488, 76, 1880, 332));
  EXPECT_EQ(CRect(l.presets[4]), CRect(1524, 776, 1916, 1032));
}

}  // namespace
