// The ECG R-point and RR job as a researcher works it: an ECG record with known beats is opened
// in the waveform display, the job is entered from the wave bar's analysis popup, R waves are
// detected from the detection dialog, the R points are moved, added and deleted with the mouse
// in the editing sheet, the RR statistics are read and the RRI spline wave is made. What the
// dialogs show is compared with the engine's numbers and with the beats the record was made of.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/files.h"
#include "platform/clipboard/clipboard.h"
#include "platform/commdlg/commdlg.h"
#include "platform/testing/test_steps.h"
#include "recorder/acquisition/ad_record_func.h"
#include "recorder/analysis/rpoint_detect_func.h"
#include "recorder/app/tests/recorder_run.h"
#include "recorder/app/tests/refused_field.h"
#include "recorder/app/tests/text_fit.h"
#include "recorder/app/tests/ui_helpers.h"
#include "recorder/bars/button_row_job_bar.h"
#include "recorder/bars/edit_operation_func.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/bars/readout_bar.h"
#include "recorder/bars/time_span_picker.h"
#include "recorder/bars/wave_job_bar.h"
#include "recorder/bars/wave_side_bar_ids.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/job_state.h"
#include "recorder/core/line_cursor_set.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/wave_header.h"
#include "recorder/dialogs/editing/editing_ids.h"
#include "recorder/dialogs/monitor/operation_monitor_ids.h"
#include "recorder/display/wave_graph.h"
#include "recorder/ecg_job/ecg_job_bar.h"
#include "recorder/ecg_job/ecg_job_ids.h"
#include "recorder/ecg_job/rpoint_sheet.h"
#include "recorder/ecg_job/rri_spline_dlg.h"
#include "recorder/files/testing/wave_image.h"
#include "recorder/freq_job/freq_job_ids.h"

namespace {

using wv::apptest::Text;

using wv::uitest::UiDriver;
namespace bars = wv::bars;
namespace ecg = wv::ecgjob;
constexpr double kPi = 3.141592653589793;
// The pictures of these tests, under the run's screenshot folder.
std::string ShotDir() { return wv::uitest::ScreenshotFolder("ecg"); }

// R-peak positions (samples) of a record: the first at `first`, then intervals of `rr` ms
// swinging by `swing` ms over nine beats, at `periodMs` per sample, up to `frames`.
std::vector<int> BeatPositions(int frames, double periodMs, int first, double rr, double swing) {
  std::vector<int> beats;
  double t = first;
  for (int k = 0; t < frames - 100; ++k) {
    beats.push_back(static_cast<int>(t));
    t += (rr + swing * std::sin(2 * kPi * k / 9.0)) / periodMs;
  }
  return beats;
}

// One ECG channel (input 0) with an R wave at every beat and a slower second channel, at
// `periodMs`; the R wave's peak is the largest sample of its beat.
ByteImage EcgRecord(int frames, double periodMs, const std::vector<int>& beats, double widthMs = 5.5) {
  ByteImage image = MakeWaveImage(frames, 2);
  image.F64(1416, periodMs).F64(1424, frames * periodMs / 1000.0);
  image.Text(1760, std::string("ECG\0\0\0", 6));
  std::vector<double> ecgValues(static_cast<size_t>(frames), 0.0);
  const double width = widthMs / periodMs;
  const int before = static_cast<int>(3 * width) + 1, after = static_cast<int>(7 * width) + 1;
  for (int p : beats)
    for (int i = -before; i <= after; ++i) {
      const int f = p + i;
      if (f < 0 || f >= frames) continue;
      const double q = i / width;
      ecgValues[static_cast<size_t>(f)] += 12000.0 * std::exp(-q * q) - 1500.0 * std::exp(-(q - 4.5) * (q - 4.5) / 2);
    }
  for (int f = 0; f < frames; ++f) {
    image.I16(11456 + 4 * f, static_cast<std::int16_t>(std::lround(ecgValues[static_cast<size_t>(f)])));
    image.I16(11456 + 4 * f + 2, static_cast<std::int16_t>(f % 2000));
  }
  return image;
}

// What the dialog exchange shows of a double.
std::string Shown(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.15g", v);
  return text;
}

// Mean of the intervals in ms, cut to 0.01 ms, as the engine defines it.
double MeanRrMs(const std::vector<int>& p, double periodMs) {
  double sum = 0;
  for (size_t i = 1; i < p.size(); ++i) sum += p[i] - p[i - 1];
  return std::trunc(sum / (p.size() - 1) * periodMs * 100) / 100;
}

std::vector<int> PlacedCursors() {
  const CWvLineCursorSet& c = *g_pWaveGraph->cursors;
  return std::vector<int>(c.cursorPositions, c.cursorPositions + c.cursorCount);
}

class EcgJob : public ::testing::Test {
 protected:
  explicit EcgJob(std::uint64_t memory = RecorderRun::kDefaultAvailableMemory) : run(memory) {}

  static constexpr int kFrames = 60000;  // 60 s at 1 ms
  static constexpr double kPeriodMs = 1.0;

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartInWaveDisplay(run));
    beats = BeatPositions(kFrames, kPeriodMs, 500, 800.0, 60.0);
  }

  void OpenRecord(const ByteImage& image) {
    std::filesystem::create_directories(*wv::ToLinuxPath("C:\\data"));
    std::ofstream(*wv::ToLinuxPath("C:\\data\\ecg.WAD"), std::ios::binary) << image.Str();
    wv::commdlg::ExpectFile(std::string("C:\\data\\ecg.WAD"));
    ChooseFromBarPopup(run.Driver(), Bar(bars::kWaveBar), bars::kWaveBarButtonIds[bars::kFileButton],
                       bars::kReadWaveItem);
    ASSERT_EQ(g_pADRecord->fileLoaded, 1);
  }

  void EnterEcgJob() {
    ChooseFromBarPopup(run.Driver(), Bar(bars::kWaveBar), bars::kWaveBarButtonIds[bars::kAnalysisButton],
                       bars::kEcgItem);
    ASSERT_EQ(run.Doc()->jobState.jobKind, wv::kJobEcgEditing);
    ASSERT_TRUE(g_pJobBar->Has(bars::kEcgBar));
  }

  HWND Bar(int slot) const {
    CWnd* bar = g_pJobBar->Bar(slot);
    return bar ? bar->m_hWnd : nullptr;
  }
  HWND EcgButton(int index) const { return ::GetDlgItem(Bar(bars::kEcgBar), ecg::kEcgBarButtonIds[index]); }
  unsigned EnabledEcgButtons() const {
    unsigned mask = 0;
    for (int i = 0; i < 12; ++i) mask |= ::IsWindowEnabled(EcgButton(i)) ? 1u << i : 0u;
    return mask;
  }
  static unsigned Mask(const bool table[12]) {
    unsigned mask = 0;
    for (int i = 0; i < 12; ++i) mask |= table[i] ? 1u << i : 0u;
    return mask;
  }
  void Click(HWND control) { wv::apptest::Click(run.Driver(), control); }
  void Shot(HWND window, const std::string& name) {
    wv::apptest::Shot(run.Driver(), window, ShotDir() + "/" + name + ".png");
  }
  void ScreenShot(const std::string& name) { wv::apptest::ScreenShot(run.Driver(), ShotDir() + "/" + name + ".png"); }

  // R点検出 on the bar: `inDialog` acts in the detection dialog (it returns false while the
  // dialog is not up), then 検出実行 and 開始 in the operation monitor.
  void DetectFromTheDialog(const std::function<void(HWND)>& inDialog = {}, const char* shot = nullptr) {
    run.Driver().WhenIdle([=, this] {
      HWND dialog = WindowWithControl(IDC_RD_DISCARD);
      if (!dialog) return false;
      if (inDialog) inDialog(dialog);
      if (shot) Shot(dialog, shot);
      InjectClick(UiDriver::FindControl(dialog, IDOK));
      return true;
    });
    run.Driver().WhenIdle([] {
      HWND monitor = WindowWithControl(IDC_MONITOR_PROGRESS);
      if (!monitor) return false;
      InjectClick(UiDriver::FindControl(monitor, IDOK));
      return true;
    });
    Click(EcgButton(1));
  }

  // RR波形作成 on the bar: `inDialog` acts in the RRI spline dialog, then 実行.
  void MakeRriWaveFromTheDialog(const std::function<void(HWND)>& inDialog = {}) {
    run.Driver().WhenIdle([=] {
      HWND dialog = WindowWithControl(IDC_RRI_GROUP);
      if (!dialog) return false;
      if (inDialog) inDialog(dialog);
      InjectClick(UiDriver::FindControl(dialog, IDOK));
      return true;
    });
    Click(EcgButton(3));
  }

  CWvECGRpEditPropertySheet* Sheet() const {
    return dynamic_cast<CWvECGRpEditPropertySheet*>(g_pJobBar->Bar(bars::kRPointSheet));
  }
  HWND SearchItem(int id) const { return ::GetDlgItem(Sheet()->searchPage.m_hWnd, id); }

  // The cursor slot's pane: a press at sample `sample` of the record, at the pane's middle.
  POINT AtSample(int sample) const {
    const CWvDrawSlot& slot = g_pWaveGraph->Slot(g_pLineCursors->cursorSlot);
    return POINT{slot.DeviceX(sample - g_pWaveGraph->windowStart), (slot.deviceTop + slot.deviceBottom) / 2};
  }
  // A press on the cursor pane whose x the engine takes as exactly `sample`, near the line an R
  // point there would have; nullopt when no pixel of the window falls on that sample.
  std::optional<POINT> OnSample(int sample) const {
    const CWvDrawSlot& slot = g_pWaveGraph->Slot(g_pLineCursors->cursorSlot);
    const POINT near = AtSample(sample);
    for (int dx : {0, -1, 1, -2, 2, -3, 3}) {
      const int x = near.x + dx;
      const double v = static_cast<double>(x - slot.deviceLeft) * slot.worldXSpan / slot.deviceWidth + slot.worldXMin;
      if (static_cast<int>(v) + g_pWaveGraph->windowStart == sample) return POINT{x, near.y};
    }
    return std::nullopt;
  }
  // The R-point number typed into the search page and shown with 表示.
  void ShowRPoint(int number) {
    ::SetWindowText(SearchItem(IDC_RS_NUMBER), std::to_string(number).c_str());
    Click(SearchItem(IDC_RS_SHOW));
  }
  double SamplesPerPixel() const {
    const CWvDrawSlot& slot = g_pWaveGraph->Slot(g_pLineCursors->cursorSlot);
    return slot.worldXSpan / slot.deviceWidth;
  }

  RecorderRun run;
  std::vector<int> beats;
};

TEST_F(EcgJob, TheAnalysisPopupOpensTheJobWithItsBarsAndBackReturnsToTheWaveJob) {
  EXPECT_FALSE(bars::IsWavePopupItemEnabled(bars::kAnalysisPopup, bars::kEcgItem, false));
  OpenRecord(EcgRecord(kFrames, kPeriodMs, beats));
  EnterEcgJob();
  for (int slot : {bars::kDispPositionBar, bars::kChannelSelectBar, bars::kDispBar, bars::kOperationBar})
    EXPECT_TRUE(g_pJobBar->Has(slot)) << slot;
  EXPECT_FALSE(g_pJobBar->Has(bars::kWaveBar));
  const char* captions[12] = {"ﾌｧｲﾙ", "R点検出", "検出R点編集", "RR波形作成", "ｵﾌﾟｼｮﾝ", "表示時間幅", "ｵｰﾄｽｹｰﾙ",
                              "",     "",        "表示条件",    "収録条件",   "戻る"};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(Text(EcgButton(i)), captions[i]) << i;
  EXPECT_EQ(EnabledEcgButtons(), Mask(ecg::kNormalEnabled));
  EXPECT_EQ(g_pWaveGraph->kept.editKind, 5);
  EXPECT_EQ(g_pRPointDetect->m_rangeEndSec, 60);  // the whole record is searched
  EXPECT_NE(Text(run.FrameHwnd()).find("<心電図R点検出>"), std::string::npos);
  // Condition set 2 keeps the ECG record for the RRI wave.
  EXPECT_EQ(g_pRecCondition->GetSet(2).header.samplesPerChannel, kFrames);
  ScreenShot("ecg-job-entered");

  // 戻る: the waveform job's bars come back with the display as it was.
  const int start = g_pWaveGraph->windowStart = 20000;
  Click(EcgButton(11));
  EXPECT_EQ(run.Doc()->jobState.jobKind, wv::kJobWaveDisplay);
  EXPECT_TRUE(g_pJobBar->Has(bars::kWaveBar));
  EXPECT_FALSE(g_pJobBar->Has(bars::kEcgBar));
  EXPECT_TRUE(g_pJobBar->Has(bars::kDispBar));
  EXPECT_EQ(g_pWaveGraph->kept.editKind, 0);
  EXPECT_EQ(g_pWaveGraph->windowStart, start);
  EXPECT_EQ(Text(run.FrameHwnd()).find("<心電図R点検出>"), std::string::npos);
}

TEST_F(EcgJob, DetectionFindsEveryBeatShowsThemOnTheTraceAndTheStatisticsAreTheEngines) {
  OpenRecord(EcgRecord(kFrames, kPeriodMs, beats));
  EnterEcgJob();
  DetectFromTheDialog([](HWND dialog) { EXPECT_EQ(Text(::GetDlgItem(dialog, IDC_RD_CHANNEL_NAME)), "ECG"); },
                      "ecg-detect-dialog");
  const CWvRPointList& list = g_pRPointDetect->m_list;
  ASSERT_EQ(list.count, static_cast<int>(beats.size()));
  EXPECT_EQ(std::vector<int>(list.points, list.points + list.count), beats);
  EXPECT_EQ(PlacedCursors(), beats);  // the R points are the line cursors
  EXPECT_EQ(g_pJobState->analysisGraphKind, wv::kAnalysisNone);
  // The bar computed the statistics from them.
  const CWvRRStatistics& rr = g_pRPointDetect->m_rr;
  EXPECT_DOUBLE_EQ(rr.meanMs, MeanRrMs(beats, kPeriodMs));
  EXPECT_GT(rr.sdMs, 30.0);
  EXPECT_GT(rr.lowerLimitMs, 0.0);
  auto* readout = static_cast<CWvDispBarDlg*>(g_pJobBar->Bar(bars::kDispBar));
  char count[32];
  std::snprintf(count, sizeof count, "検出数=%5d", list.count);
  EXPECT_EQ(Text(readout->boxes[bars::kReadoutChannelBoxes + 1]->m_hWnd), count);

  // Every R point in the window is drawn as a line over the pane: its column is inked at the
  // pane's top, where the trace never goes, and a column a few pixels beside it is not.
  const CWvDrawSlot& slot = g_pWaveGraph->Slot(g_pLineCursors->cursorSlot);
  HDC dc = ::GetDC(run.View()->m_hWnd);
  int shown = 0;
  for (int i = 0; i < list.count && list.points[i] < g_pWaveGraph->windowEnd; ++i, ++shown) {
    const int x = g_pWaveGraph->CursorDeviceX(i);
    EXPECT_NE(::GetPixel(dc, x, slot.deviceTop + 4) & 0xFFFFFF, 0xFFFFFFu) << i;
    EXPECT_EQ(::GetPixel(dc, x + 6, slot.deviceTop + 4) & 0xFFFFFF, 0xFFFFFFu) << i;
  }
  ::ReleaseDC(run.View()->m_hWnd, dc);
  EXPECT_GT(shown, 3);
  ScreenShot("ecg-rpoints-on-trace");
}

TEST_F(EcgJob, RPointsAreMovedAddedAndDeletedWithTheMouseAndTheSheetShowsTheStatistics) {
  OpenRecord(EcgRecord(kFrames, kPeriodMs, beats));
  EnterEcgJob();
  DetectFromTheDialog();
  ASSERT_EQ(g_pRPointDetect->m_list.count, static_cast<int>(beats.size()));

  Click(EcgButton(2));  // 検出R点編集
  ASSERT_NE(Sheet(), nullptr);
  EXPECT_EQ(g_pWaveGraph->kept.editMouseMode, wv::kSubMove);
  EXPECT_EQ(EnabledEcgButtons(), Mask(ecg::kEditEnabled));
  EXPECT_EQ(Text(SearchItem(IDC_RS_COUNT)), std::to_string(beats.size()));
  // The sheet lies from the operation bar's top to its left edge.
  RECT sheet{}, operations{};
  ::GetWindowRect(Sheet()->m_hWnd, &sheet);
  ::GetWindowRect(Bar(bars::kOperationBar), &operations);
  EXPECT_EQ(sheet.top, operations.top);
  EXPECT_EQ(sheet.right, operations.left);
  ScreenShot("ecg-edit-sheet");

  // Move: R point 3 is dragged 15 pixels to the right.
  const int moved = beats[3];
  POINT from = AtSample(moved);
  POINT to{from.x + 15, from.y};
  run.Driver().Drag(run.View()->m_hWnd, from, to);
  run.Driver().PumpUntilIdle();
  std::vector<int> expected = beats;
  const std::vector<int> afterMove = PlacedCursors();
  ASSERT_EQ(afterMove.size(), beats.size());
  EXPECT_NEAR(afterMove[3], moved + 15 * SamplesPerPixel(), SamplesPerPixel() + 1);
  expected[3] = afterMove[3];
  EXPECT_EQ(afterMove, expected);

  // Add: 作成, then a click half-way between R points 5 and 6.
  Click(SearchItem(IDC_RS_CREATE));
  EXPECT_EQ(g_pWaveGraph->kept.editMouseMode, wv::kSubCreate);
  const int between = (beats[5] + beats[6]) / 2;
  run.Driver().Click(run.View()->m_hWnd, AtSample(between));
  run.Driver().PumpUntilIdle();
  std::vector<int> afterAdd = PlacedCursors();
  ASSERT_EQ(afterAdd.size(), beats.size() + 1);
  EXPECT_NEAR(afterAdd[6], between, SamplesPerPixel() + 1);
  expected.insert(expected.begin() + 6, afterAdd[6]);
  EXPECT_EQ(afterAdd, expected);

  // Delete: 削除, then a click on R point 1.
  Click(SearchItem(IDC_RS_DELETE));
  EXPECT_EQ(g_pWaveGraph->kept.editMouseMode, wv::kSubDelete);
  run.Driver().Click(run.View()->m_hWnd, AtSample(beats[1]));
  run.Driver().PumpUntilIdle();
  expected.erase(expected.begin() + 1);
  EXPECT_EQ(PlacedCursors(), expected);
  ScreenShot("ecg-edited-rpoints");

  // The statistics page: its numbers are the engine's over the edited R points.
  Sheet()->SetActivePage(1);
  run.Driver().PumpUntilIdle();
  run.Driver().ExpectMessageBoxContaining("統計値を", IDYES);
  Click(::GetDlgItem(Sheet()->statisticPage.m_hWnd, IDC_ST_COMPUTE));
  const CWvRRStatistics& rr = g_pRPointDetect->m_rr;
  EXPECT_DOUBLE_EQ(rr.meanMs, MeanRrMs(expected, kPeriodMs));
  HWND page = Sheet()->statisticPage.m_hWnd;
  EXPECT_EQ(Text(::GetDlgItem(page, IDC_ST_MEAN)), Shown(rr.meanMs));
  EXPECT_EQ(Text(::GetDlgItem(page, IDC_ST_SD)), Shown(rr.sdMs));
  EXPECT_EQ(Text(::GetDlgItem(page, IDC_ST_MEAN_BPM)), Shown(ecg::MeanBpm(rr.meanMs)));
  EXPECT_EQ(Text(::GetDlgItem(page, IDC_ST_L)), Shown(rr.lowerLimitMs));
  EXPECT_EQ(Text(::GetDlgItem(page, IDC_ST_G)), Shown(rr.upperLimitMs));
  EXPECT_EQ(Text(::GetDlgItem(page, IDC_ST_L_FORMULA)), "L=M-SD×3.0=");
  // Gain 2 for L: L = M - 2 SD at once.
  Click(::GetDlgItem(page, IDC_ST_L_GAIN_2));
  EXPECT_DOUBLE_EQ(rr.lowerLimitMs, std::clamp(rr.meanMs - 2 * rr.sdMs, 50.0, 5000.0));
  EXPECT_EQ(Text(::GetDlgItem(page, IDC_ST_L)), Shown(rr.lowerLimitMs));
  EXPECT_EQ(Text(::GetDlgItem(page, IDC_ST_L_FORMULA)), "L=M-SD×2.0=");
  ScreenShot("ecg-statistics-page");

  // 終了 on the search page: the edited R points become the list and the edit ends.
  Sheet()->SetActivePage(0);
  run.Driver().PumpUntilIdle();
  Click(SearchItem(IDOK));
  EXPECT_FALSE(g_pJobBar->Has(bars::kRPointSheet));
  EXPECT_EQ(std::vector<int>(g_pRPointDetect->m_list.points, g_pRPointDetect->m_list.points + expected.size()),
            expected);
  EXPECT_EQ(g_pRPointDetect->m_list.count, static_cast<int>(expected.size()));
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(::IsWindowEnabled(EcgButton(i))) << i;
  EXPECT_TRUE(g_pJobBar->Has(bars::kDispBar));
}

// Beats every 800 ms from 0.4 s on: 75 R waves in the 60 s record, the 38th at 30.0 s.
std::vector<int> EvenBeats(int frames, double periodMs) { return BeatPositions(frames, periodMs, 400, 800.0, 0.0); }

// The RR-interval text the bar's file popup saves, as bytes.
std::string SavedRRText(RecorderRun& run, HWND ecgBar) {
  wv::commdlg::ExpectFile(std::string("C:\\data\\rr.txt"));
  ChooseFromBarPopup(run.Driver(), ecgBar, ecg::kEcgBarButtonIds[0], 2);
  std::ifstream in(*wv::ToLinuxPath("C:\\data\\rr.txt"), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// 作成 with a click right on an R line: that sample already holds the R point, so nothing is added;
// the count stays, the RR-interval text has no interval of zero and the RRI wave built from the
// R points reads 800 ms and 75 BPM throughout instead of nothing at all.
TEST_F(EcgJob, ACreationOnAnRPointAddsNothingAndTheRriWaveKeepsItsIntervals) {
  beats = EvenBeats(kFrames, kPeriodMs);
  ASSERT_EQ(beats.size(), 75u);
  ASSERT_EQ(beats[37], 30000);
  OpenRecord(EcgRecord(kFrames, kPeriodMs, beats));
  EnterEcgJob();
  DetectFromTheDialog();
  ASSERT_EQ(PlacedCursors(), beats);

  Click(EcgButton(2));  // 検出R点編集
  ASSERT_NE(Sheet(), nullptr);
  ShowRPoint(38);
  Click(SearchItem(IDC_RS_CREATE));
  ASSERT_EQ(g_pWaveGraph->kept.editMouseMode, wv::kSubCreate);
  const std::optional<POINT> onLine = OnSample(30000);
  ASSERT_TRUE(onLine) << "no pixel on the R point at 30.0 s";
  run.Driver().Click(run.View()->m_hWnd, *onLine);
  run.Driver().PumpUntilIdle();
  // Ten pixels further on lies no R point: a click there still adds one, and 削除 takes it away.
  const POINT beside{onLine->x + 10, onLine->y};
  run.Driver().Click(run.View()->m_hWnd, beside);
  run.Driver().PumpUntilIdle();
  EXPECT_EQ(PlacedCursors().size(), beats.size() + 1);
  Click(SearchItem(IDC_RS_DELETE));
  run.Driver().Click(run.View()->m_hWnd, beside);
  run.Driver().PumpUntilIdle();
  Click(SearchItem(IDC_RS_RECOUNT));  // 個数検出
  EXPECT_EQ(Text(SearchItem(IDC_RS_COUNT)), "75");
  EXPECT_EQ(PlacedCursors(), beats);
  ScreenShot("ecg-creation-on-an-r-point");
  Click(SearchItem(IDOK));  // 終了
  ASSERT_FALSE(g_pJobBar->Has(bars::kRPointSheet));
  ASSERT_EQ(g_pRPointDetect->m_list.count, 75);
  EXPECT_EQ(std::vector<int>(g_pRPointDetect->m_list.points, g_pRPointDetect->m_list.points + 75), beats);

  // The RR-interval text: 74 intervals of 800 ms at 75 BPM.
  const std::string text = SavedRRText(run, Bar(bars::kEcgBar));
  EXPECT_NE(text.find("\"R点検出数：\",75"), std::string::npos);
  for (int i = 0; i < 74; ++i) {
    char row[96];
    std::snprintf(row, sizeof row, "\"%d\",\"%-10.1f\",\"800.0     \",\"75.0  \"", i, i * 800.0);
    EXPECT_NE(text.find(row), std::string::npos) << row;
  }
  EXPECT_EQ(text.find("\"74\",\""), std::string::npos);

  MakeRriWaveFromTheDialog();  // 2Hz after the defaults
  const WvWaveHeader& h = g_pRecCondition->LiveHeader();
  ASSERT_EQ(wv::ReadTextField(h.channels[0].name), "RRI");
  ASSERT_EQ(h.samplesPerChannel, 118);  // 59.201 s at 500 ms
  for (int f = 0; f < h.samplesPerChannel; ++f) {
    EXPECT_NEAR(g_pRecCondition->SampleToValue(0, f), 800.0, 1.0) << f;
    EXPECT_NEAR(g_pRecCondition->SampleToValue(1, f), 75.0, 0.5) << f;
  }
  Click(EcgButton(6));  // ｵｰﾄｽｹｰﾙ
  ScreenShot("ecg-rri-wave-after-a-creation-on-an-r-point");
}

// An R point dragged onto its neighbour leaves one R point there when the edit ends: the list has
// 74 points, and the RRI wave steps to the 1600 ms the two beats around the gap now make.
TEST_F(EcgJob, AnRPointDraggedOntoItsNeighbourBecomesOneRPoint) {
  beats = EvenBeats(kFrames, kPeriodMs);
  OpenRecord(EcgRecord(kFrames, kPeriodMs, beats));
  EnterEcgJob();
  DetectFromTheDialog();
  ASSERT_EQ(PlacedCursors(), beats);
  Click(EcgButton(2));
  ASSERT_NE(Sheet(), nullptr);
  ShowRPoint(38);
  ASSERT_EQ(g_pWaveGraph->kept.editMouseMode, wv::kSubMove);
  const std::optional<POINT> onto = OnSample(30000);
  ASSERT_TRUE(onto);
  run.Driver().Drag(run.View()->m_hWnd, AtSample(30800), *onto);
  run.Driver().PumpUntilIdle();
  const std::vector<int> dragged = PlacedCursors();
  ASSERT_EQ(std::count(dragged.begin(), dragged.end(), 30000), 2) << "the drag missed";
  Click(SearchItem(IDOK));  // 終了
  std::vector<int> expected = beats;
  expected.erase(expected.begin() + 38);
  const CWvRPointList& list = g_pRPointDetect->m_list;
  EXPECT_EQ(std::vector<int>(list.points, list.points + list.count), expected);

  MakeRriWaveFromTheDialog([](HWND dialog) { InjectClick(UiDriver::FindControl(dialog, IDC_RRI_RATE_FIRST + 4)); });
  const WvWaveHeader& h = g_pRecCondition->LiveHeader();
  ASSERT_EQ(wv::ReadTextField(h.channels[0].name), "RRI");
  ASSERT_DOUBLE_EQ(h.samplingPeriodMs, 100.0);
  // At 10 Hz frame (t - 400 ms) / 100 ms falls on the R point at t.
  const int atGap = (30000 - 400) / 100;
  EXPECT_NEAR(g_pRecCondition->SampleToValue(0, atGap), 1600.0, 1.0);
  EXPECT_NEAR(g_pRecCondition->SampleToValue(1, atGap), 37.5, 0.5);
  for (int f : {0, 100, 200, 400, 500, h.samplesPerChannel - 1})
    EXPECT_NEAR(g_pRecCondition->SampleToValue(0, f), 800.0, 1.0) << f;
  Click(::GetDlgItem(Bar(bars::kChannelSelectBar), IDC_CHSEL_WHOLE_RECORD));  // 全収録時間表示
  Click(EcgButton(6));
  ScreenShot("ecg-rri-wave-after-a-drag-onto-an-r-point");
}

// 終了 runs inside a handler of the sheet; the end of the edit closes that sheet, which must not
// happen before the handler has returned.
TEST_F(EcgJob, TheEndButtonClosesTheSheetOnlyAfterItsOwnHandlerReturned) {
  OpenRecord(EcgRecord(kFrames, kPeriodMs, beats));
  EnterEcgJob();
  DetectFromTheDialog();
  Click(EcgButton(2));
  ASSERT_NE(Sheet(), nullptr);
  Sheet()->searchPage.OnOK();  // what a click on 終了 runs
  EXPECT_TRUE(g_pJobBar->Has(bars::kRPointSheet)) << "deleted inside its own handler";
  EXPECT_EQ(g_pWaveGraph->kept.editMouseMode, wv::kSubNone);
  run.Driver().PumpUntilIdle();
  EXPECT_FALSE(g_pJobBar->Has(bars::kRPointSheet));
  EXPECT_EQ(g_pRPointDetect->m_list.count, static_cast<int>(beats.size()));
}

// With no R point placed the navigation buttons have nothing to show: the display stays put
// instead of jumping to whatever lies before the cursor list.
TEST_F(EcgJob, NavigationWithoutRPointsLeavesTheDisplayWhereItIs) {
  OpenRecord(EcgRecord(kFrames, kPeriodMs, beats));
  EnterEcgJob();
  Click(EcgButton(2));
  ASSERT_NE(Sheet(), nullptr);
  ASSERT_EQ(g_pWaveGraph->cursors->cursorCount, 0);
  g_pWaveGraph->cursors->centreSample = 45000;  // the word in front of the positions
  const int start = g_pWaveGraph->windowStart;
  for (int id : {IDC_RS_FIRST, IDC_RS_LAST, IDC_RS_SHOW}) {
    Click(SearchItem(id));
    EXPECT_EQ(g_pWaveGraph->windowStart, start) << id;
  }
  EXPECT_EQ(g_pRPointDetect->m_rr.searchPos, 0);
}

TEST_F(EcgJob, NavigationShowsTheChosenRPointInTheMiddleOfTheWindow) {
  OpenRecord(EcgRecord(kFrames, kPeriodMs, beats));
  EnterEcgJob();
  DetectFromTheDialog();
  Click(EcgButton(2));
  const int n = static_cast<int>(beats.size());
  struct Case {
    int id;
    const char* typed;
    int shown;  // 0-based R point
  } cases[] = {{IDC_RS_LAST, nullptr, n - 1},
               {IDC_RS_FIRST, nullptr, 0},
               {IDC_RS_SHOW, "40", 39},
               {IDC_RS_SHOW, "0", 0},
               {IDC_RS_SHOW, "999", n - 1}};
  for (const Case& c : cases) {
    if (c.typed) ::SetWindowText(SearchItem(IDC_RS_NUMBER), c.typed);
    Click(SearchItem(c.id));
    EXPECT_EQ(g_pRPointDetect->m_rr.searchPos, c.shown) << c.id << " " << (c.typed ? c.typed : "");
    const int middle = (g_pWaveGraph->windowStart + g_pWaveGraph->windowEnd) / 2;
    if (c.shown > 2 && c.shown < n - 3) {
      EXPECT_NEAR(middle, beats[static_cast<size_t>(c.shown)], 2);
    }
    EXPECT_EQ(Text(SearchItem(IDC_RS_NUMBER)), std::to_string(c.shown + 1));
  }
  // Enter in the number box shows that R point too.
  ::SetWindowText(SearchItem(IDC_RS_NUMBER), "12");
  ::SetFocus(SearchItem(IDC_RS_NUMBER));
  run.Driver().PressKey(VK_RETURN);
  run.Driver().PumpUntilIdle();
  EXPECT_EQ(g_pRPointDetect->m_rr.searchPos, 11);
  EXPECT_TRUE(g_pJobBar->Has(bars::kRPointSheet));
}

TEST_F(EcgJob, TheRriSplineWaveOfTheDetectedBeatsReplacesTheRecord) {
  OpenRecord(EcgRecord(kFrames, kPeriodMs, beats));
  EnterEcgJob();
  DetectFromTheDialog();
  MakeRriWaveFromTheDialog([this](HWND dialog) {
    EXPECT_EQ(::IsDlgButtonChecked(dialog, IDC_RRI_RATE_FIRST + 1), BST_CHECKED) << "2Hz after the defaults";
    Shot(dialog, "ecg-rri-dialog");
    InjectClick(UiDriver::FindControl(dialog, IDC_RRI_RATE_FIRST + 4));  // 10Hz
  });
  const WvWaveHeader& h = g_pRecCondition->LiveHeader();
  EXPECT_EQ(wv::ReadTextField(h.channels[0].name), "RRI");
  EXPECT_EQ(wv::ReadTextField(h.channels[1].name), "HR");
  EXPECT_DOUBLE_EQ(h.samplingPeriodMs, 100.0);
  const double span = (beats.back() - beats.front() + 1) * kPeriodMs / 1000.0;
  EXPECT_EQ(h.samplesPerChannel, static_cast<int>(std::floor(span * 1000.0 / 100.0)));
  // At each R point the RRI channel reads the interval that follows it, the HR channel its rate.
  for (size_t i = 2; i + 3 < beats.size(); i += 7) {
    const int at = static_cast<int>(std::lround((beats[i] - beats[0]) * kPeriodMs / 100.0));
    const double rr = (beats[i + 1] - beats[i]) * kPeriodMs;
    EXPECT_NEAR(g_pRecCondition->SampleToValue(0, at), rr, 6.0) << i;
    EXPECT_NEAR(g_pRecCondition->SampleToValue(1, at), 60000.0 / rr, 1.0) << i;
  }
  EXPECT_EQ(g_pWaveGraph->cursors->cursorCount, 0);
  Click(EcgButton(6));  // ｵｰﾄｽｹｰﾙ: the new channels fill their panes
  ScreenShot("ecg-rri-wave");
}

// The option popup of the ECG bar: ＨＲ(心拍数)波形を再計算作成 makes the HR channel again from
// the RRI channel as it stands now (after the RRI channel was edited, the rates follow the
// edited intervals), and クリップボード保存 puts the graph on the clipboard.
TEST_F(EcgJob, TheOptionPopupRemakesTheHeartRateFromTheRriChannelAndCopiesTheGraph) {
  OpenRecord(EcgRecord(kFrames, kPeriodMs, beats));
  EnterEcgJob();
  DetectFromTheDialog();
  MakeRriWaveFromTheDialog();
  ASSERT_EQ(wv::ReadTextField(g_pRecCondition->LiveHeader().channels[1].name), "HR");

  // The first 40 RRI samples edited to about three quarters of their intervals.
  constexpr int kEdited = 40;
  std::vector<std::int16_t> rri(kEdited);
  g_pRecCondition->ReadChannelSection(0, 0, kEdited, rri.data());
  for (auto& count : rri) count = static_cast<std::int16_t>(count * 3 / 4);
  g_pRecCondition->WriteChannelSection(0, 0, kEdited, rri.data());
  const int untouched = kEdited + 20;
  const double rateBefore = g_pRecCondition->SampleToValue(1, untouched);

  const auto chooseOption = [this](int item) {
    ChooseFromBarPopup(run.Driver(), Bar(bars::kEcgBar), ecg::kEcgBarButtonIds[4], item);
    run.Driver().PumpUntilIdle();
  };
  chooseOption(1);
  for (int at : {0, 13, kEdited - 1}) {
    const double interval = g_pRecCondition->SampleToValue(0, at);
    ASSERT_GT(interval, 300.0) << at;
    EXPECT_NEAR(g_pRecCondition->SampleToValue(1, at), 60000.0 / interval, 0.5) << at;
  }
  EXPECT_NEAR(g_pRecCondition->SampleToValue(1, untouched), rateBefore, 0.5);
  EXPECT_NEAR(g_pRecCondition->SampleToValue(1, untouched), 60000.0 / g_pRecCondition->SampleToValue(0, untouched),
              0.5);

  ::OpenClipboard(nullptr);
  ::EmptyClipboard();
  ::CloseClipboard();
  ASSERT_FALSE(::IsClipboardFormatAvailable(CF_BITMAP));
  chooseOption(0);
  EXPECT_TRUE(::IsClipboardFormatAvailable(CF_BITMAP));
}

// 心電図CH選択 in the detection dialog runs the channel choice under its own caption and button
// text; the chosen channel is the one the dialog then shows and the detection will work on.
TEST_F(EcgJob, TheDetectionDialogsChannelChoiceSetsTheEcgChannel) {
  OpenRecord(EcgRecord(kFrames, kPeriodMs, beats));
  EnterEcgJob();
  int step = 0;  // 0: choice opened from the dialog, 1: channel 4 chosen, 2: dialog read
  run.Driver().WhenIdle([&step] {
    HWND dialog = WindowWithControl(IDC_RD_DISCARD);
    if (step != 0 || !dialog) return false;
    EXPECT_EQ(Text(::GetDlgItem(dialog, IDC_RD_CHANNEL)), "1");
    InjectClick(UiDriver::FindControl(dialog, IDC_RD_CHANNEL_SELECT));
    step = 1;
    return true;
  });
  run.Driver().WhenIdle([&step, this] {
    HWND choice = WindowWithControl(IDC_SELECT_FIRST);
    if (step != 1 || !choice) return false;
    EXPECT_EQ(Text(choice), "心電図CH選択");
    EXPECT_EQ(Text(::GetDlgItem(choice, IDOK)), "決定");
    InjectClick(UiDriver::FindControl(choice, IDC_SELECT_FIRST + 3));  // the record's second channel
    Shot(choice, "ecg-detect-channel-choice");
    InjectClick(UiDriver::FindControl(choice, IDOK));
    step = 2;
    return true;
  });
  run.Driver().WhenIdle([&step] {
    HWND dialog = WindowWithControl(IDC_RD_DISCARD);
    if (step != 2 || !dialog || WindowWithControl(IDC_SELECT_FIRST)) return false;
    EXPECT_EQ(Text(::GetDlgItem(dialog, IDC_RD_CHANNEL)), "4");
    EXPECT_EQ(Text(::GetDlgItem(dialog, IDC_RD_CHANNEL_NAME)), "CH4");
    InjectClick(UiDriver::FindControl(dialog, IDCANCEL));
    step = 3;
    return true;
  });
  Click(EcgButton(1));
  EXPECT_EQ(step, 3);
  EXPECT_EQ(g_pWaveGraph->kept.editChannel, 3);
}

// What is typed into the detection dialog is clamped when 検出実行 stores it; a monitor that is
// stopped before it starts leaves the dialog open with the stored values shown.
TEST_F(EcgJob, TheDetectionDialogClampsItsConditionsAndKeepsThemWhenTheMonitorIsStopped) {
  OpenRecord(EcgRecord(kFrames, kPeriodMs, beats));
  EnterEcgJob();
  struct Case {
    const char *level, *widthMin, *widthMax, *rrMin;
    int storedLevel, storedMin, storedMax, storedRr;
  } cases[] = {
      {"0", "30", "20", "20", 1, 30, 130, 50},
      {"17", "500", "500", "20000", 16, 500, 600, 10000},
      {"4", "0", "5", "100", 4, 1, 10, 100},
      {"8", "10", "40", "300", 8, 10, 40, 300},
  };
  for (const Case& c : cases) {
    int step = 0;  // typed and 検出実行, monitor stopped, values read
    run.Driver().WhenIdle([&c, &step] {
      HWND dialog = WindowWithControl(IDC_RD_DISCARD);
      if (step != 0 || !dialog) return false;
      ::SetDlgItemText(dialog, IDC_RD_LEVEL, c.level);
      ::SetDlgItemText(dialog, IDC_RD_WIDTH_MIN, c.widthMin);
      ::SetDlgItemText(dialog, IDC_RD_WIDTH_MAX, c.widthMax);
      ::SetDlgItemText(dialog, IDC_RD_RR_MIN, c.rrMin);
      InjectClick(UiDriver::FindControl(dialog, IDOK));
      step = 1;
      return true;
    });
    run.Driver().WhenIdle([&step] {
      HWND monitor = WindowWithControl(IDC_MONITOR_PROGRESS);
      if (step != 1 || !monitor) return false;
      InjectClick(UiDriver::FindControl(monitor, IDCANCEL));
      step = 2;
      return true;
    });
    run.Driver().WhenIdle([&c, &step, this] {
      HWND dialog = WindowWithControl(IDC_RD_DISCARD);
      if (step != 2 || !dialog || WindowWithControl(IDC_MONITOR_PROGRESS)) return false;
      EXPECT_EQ(Text(::GetDlgItem(dialog, IDC_RD_LEVEL)), std::to_string(c.storedLevel)) << c.level;
      EXPECT_EQ(Text(::GetDlgItem(dialog, IDC_RD_WIDTH_MAX)), std::to_string(c.storedMax)) << c.widthMax;
      if (c.storedLevel == 16) Shot(dialog, "ecg-detect-dialog-clamped");
      InjectClick(UiDriver::FindControl(dialog, IDCANCEL));
      return true;
    });
    Click(EcgButton(1));
    const CWvRDetectPara& p = g_pRPointDetect->m_para;
    EXPECT_EQ(p.levelNumber, c.storedLevel) << c.level;
    EXPECT_EQ(p.widthMinMs, c.storedMin) << c.widthMin;
    EXPECT_EQ(p.widthMaxMs, c.storedMax) << c.widthMax;
    EXPECT_EQ(p.rrMinMs, c.storedRr) << c.rrMin;
    EXPECT_EQ(g_pRPointDetect->m_list.count, 0) << "nothing ran";
    EXPECT_FALSE(WindowWithControl(IDC_RD_DISCARD));
  }
  // Enter and Escape are taken by the dialog itself: only its buttons end it.
  bool filtered = false;
  run.Driver().WhenIdle([&filtered] {
    HWND dialog = WindowWithControl(IDC_RD_DISCARD);
    if (!dialog) return false;
    for (int key : {VK_RETURN, VK_ESCAPE}) {
      MSG msg{::GetDlgItem(dialog, IDC_RD_RR_MIN), WM_KEYDOWN, static_cast<WPARAM>(key), 0, 0, {}};
      EXPECT_TRUE(CWnd::FromHandle(dialog)->PreTranslateMessage(&msg)) << key;
    }
    filtered = true;
    InjectClick(UiDriver::FindControl(dialog, IDCANCEL));
    return true;
  });
  Click(EcgButton(1));
  EXPECT_TRUE(filtered);
}

// Letters for the shortest RR interval stop the detection and the channel choice: the box
// asks for a whole number, the dialog stays with the focus on the field, nothing is stored.
TEST_F(EcgJob, LettersForTheShortestIntervalStopTheDialogsCommands) {
  OpenRecord(EcgRecord(kFrames, kPeriodMs, beats));
  EnterEcgJob();
  const auto state = [] {
    return wv::apptest::BytesOf(g_pRPointDetect->m_para) + std::to_string(g_pRPointDetect->m_list.count) + "/" +
           std::to_string(g_pWaveGraph->kept.editChannel) + "/" + std::to_string(g_pJobState->analysisGraphKind);
  };
  // The monitor of the detection, or the channel choice.
  const auto commandWindow = [] {
    HWND monitor = WindowWithControl(IDC_MONITOR_PROGRESS);
    return monitor ? monitor : UiDriver::FindByCaption("心電図CH選択");
  };
  const struct {
    const char* name;
    int button;
  } cases[] = {{"detect", IDOK}, {"channel", IDC_RD_CHANNEL_SELECT}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    run.Driver().ExpectMessageBox("整数を入力してください。", IDOK);
    const auto seen = wv::apptest::RefuseWhenUp(
        run.Driver(), {"心電図R点検出条件・検出実行", IDC_RD_DISCARD, IDC_RD_RR_MIN, c.button}, "abc", state,
        commandWindow, IDCANCEL, ShotDir() + "/ecg-detect-refused-" + c.name + ".png");
    Click(EcgButton(1));
    run.Driver().MessageBoxes().VerifyAllShown();
    ASSERT_TRUE(seen->opened);
    wv::apptest::ExpectRefused(*seen, "abc");
    EXPECT_FALSE(WindowWithControl(IDC_RD_DISCARD));
  }
}

TEST_F(EcgJob, DiscardingTheDetectedRPointsEmptiesTheListAndTheCursors) {
  OpenRecord(EcgRecord(kFrames, kPeriodMs, beats));
  EnterEcgJob();
  DetectFromTheDialog();
  ASSERT_GT(g_pRPointDetect->m_list.count, 0);
  run.Driver().ExpectMessageBoxContaining("キャンセルしますか", IDYES);
  bool discarded = false;
  run.Driver().WhenIdle([&discarded] {
    HWND dialog = WindowWithControl(IDC_RD_DISCARD);
    if (!dialog) return false;
    EXPECT_EQ(Text(::GetDlgItem(dialog, IDC_RD_COUNT)), "75");
    InjectClick(UiDriver::FindControl(dialog, IDC_RD_DISCARD));
    discarded = true;
    return true;
  });
  run.Driver().WhenIdle([&discarded] {
    HWND dialog = WindowWithControl(IDC_RD_DISCARD);
    if (!discarded || !dialog || Text(::GetDlgItem(dialog, IDC_RD_COUNT)) != "0") return false;
    InjectClick(UiDriver::FindControl(dialog, IDCANCEL));
    return true;
  });
  Click(EcgButton(1));
  run.Driver().PumpUntilIdle();
  EXPECT_FALSE(WindowWithControl(IDC_RD_DISCARD));
  EXPECT_EQ(g_pRPointDetect->m_list.count, 0);
  EXPECT_EQ(g_pRPointDetect->m_list.points[10], 0);
  EXPECT_EQ(g_pWaveGraph->cursors->cursorCount, 0);
  // Without R points the statistics are 0, and their text export says there is nothing to save.
  EXPECT_EQ(g_pRPointDetect->m_rr.meanMs, 0.0);
  run.Driver().ExpectMessageBox("検出心電図R点データがありません。", IDOK);
  ChooseFromBarPopup(run.Driver(), Bar(bars::kEcgBar), ecg::kEcgBarButtonIds[0], 2);
}

TEST_F(EcgJob, TheRriWaveNeedsMoreThanTenRPointsSpanningMoreThanTwentySeconds) {
  OpenRecord(EcgRecord(kFrames, kPeriodMs, beats));
  EnterEcgJob();
  struct Case {
    int points;
    int spacing;  // samples between R points
    const char* refusal;
  } cases[] = {{10, 3000, ecg::kTooFewRPointsText}, {11, 1999, ecg::kTooShortText}, {12, 1950, nullptr}};
  for (const Case& c : cases) {
    CWvRPointList& list = g_pRPointDetect->m_list;
    list.count = c.points;
    for (int i = 0; i < c.points; ++i) list.points[i] = 1000 + i * c.spacing;
    if (c.refusal) run.Driver().ExpectMessageBox(c.refusal, IDOK);
    const size_t boxes = run.Driver().MessageBoxesShown().size();
    bool pressed = false;
    run.Driver().WhenIdle([&pressed] {
      HWND dialog = WindowWithControl(IDC_RRI_GROUP);
      if (!dialog) return false;
      InjectClick(UiDriver::FindControl(dialog, IDOK));
      pressed = true;
      return true;
    });
    if (c.refusal)
      run.Driver().WhenIdle([&, this] {
        // Refused: the dialog stays open and the record is still the ECG's; then 中止.
        HWND dialog = WindowWithControl(IDC_RRI_GROUP);
        if (!pressed || !dialog || run.Driver().MessageBoxesShown().size() == boxes) return false;
        EXPECT_EQ(g_pRecCondition->LiveHeader().samplesPerChannel, kFrames);
        InjectClick(UiDriver::FindControl(dialog, IDCANCEL));
        return true;
      });
    Click(EcgButton(3));
    EXPECT_FALSE(WindowWithControl(IDC_RRI_GROUP));
    if (!c.refusal) {
      EXPECT_EQ(wv::ReadTextField(g_pRecCondition->LiveHeader().channels[0].name), "RRI");
      // 2 Hz: (11 x 1950 + 1) samples of 1 ms give 42 samples of 500 ms.
      EXPECT_EQ(g_pRecCondition->LiveHeader().samplesPerChannel, 42);
      EXPECT_NEAR(g_pRecCondition->SampleToValue(0, 10), 1950.0, 1.0);
    }
  }
}

TEST_F(EcgJob, TheStatisticsPageShowsHeartRatesAndTheGainButtonsSetTheLimits) {
  EXPECT_DOUBLE_EQ(ecg::MeanBpm(800.0), 75.0);
  EXPECT_DOUBLE_EQ(ecg::SdBpm(800.0, 40.0), 3.75);
  EXPECT_DOUBLE_EQ(ecg::MeanBpm(0.0), 0.0);
  OpenRecord(EcgRecord(kFrames, kPeriodMs, beats));
  EnterEcgJob();
  Click(EcgButton(2));
  ASSERT_NE(Sheet(), nullptr);
  Sheet()->SetActivePage(1);
  run.Driver().PumpUntilIdle();
  HWND page = Sheet()->statisticPage.m_hWnd;
  // Before any statistics both heart rates read 0.
  EXPECT_EQ(Text(::GetDlgItem(page, IDC_ST_MEAN_BPM)), "0");
  struct Case {
    double mean, sd;
    int button;
    bool lower;
    double limit;
  } cases[] = {
      {800, 40, IDC_ST_L_GAIN_3, true, 680},  {800, 40, IDC_ST_G_GAIN_3, false, 920},
      {1000, 400, IDC_ST_L_GAIN_25, true, 0}, {1000, 400, IDC_ST_L_GAIN_2, true, 200},
      {300, 200, IDC_ST_L_GAIN_2, true, 50},  {2000, 1000, IDC_ST_G_GAIN_4, false, 5000},
  };
  for (const Case& c : cases) {
    CWvRRStatistics& rr = g_pRPointDetect->m_rr;
    rr.meanMs = c.mean;
    rr.sdMs = c.sd;
    Click(::GetDlgItem(page, c.button));
    EXPECT_DOUBLE_EQ(c.lower ? rr.lowerLimitMs : rr.upperLimitMs, c.limit) << c.mean << " " << c.button;
    EXPECT_EQ(Text(::GetDlgItem(page, c.lower ? IDC_ST_L : IDC_ST_G)), Shown(c.limit));
    EXPECT_EQ(Text(::GetDlgItem(page, IDC_ST_MEAN_BPM)), Shown(ecg::MeanBpm(c.mean)));
    EXPECT_EQ(Text(::GetDlgItem(page, IDC_ST_SD_BPM)), Shown(ecg::SdBpm(c.mean, c.sd)));
  }
  EXPECT_EQ(Text(::GetDlgItem(page, IDC_ST_G_FORMULA)), "G=M+SD×4.0=");
  Sheet()->SetActivePage(3);  // the explanation
  run.Driver().PumpUntilIdle();
  Shot(Sheet()->m_hWnd, "ecg-description-page");
}

// The bar's file popup saves the R points as RR-interval text: one row per interval with the time
// of its R point, the interval and the heart rate, as the detection found them.
TEST_F(EcgJob, TheRPointTextHoldsEveryIntervalOfTheDetectedBeats) {
  OpenRecord(EcgRecord(kFrames, kPeriodMs, beats));
  EnterEcgJob();
  DetectFromTheDialog();
  wv::commdlg::ExpectFile(std::string("C:\\data\\rr.txt"));
  ChooseFromBarPopup(run.Driver(), Bar(bars::kEcgBar), ecg::kEcgBarButtonIds[0], 2);
  std::ifstream in(*wv::ToLinuxPath("C:\\data\\rr.txt"), std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(text.empty());
  for (size_t i : {size_t{0}, size_t{17}, beats.size() - 2}) {
    char row[96];
    std::snprintf(row, sizeof row, "\"%d\",\"%-10.1f\",\"%-10.1f\",\"", static_cast<int>(i),
                  (beats[i] - beats[0]) * kPeriodMs, (beats[i + 1] - beats[i]) * kPeriodMs);
    EXPECT_NE(text.find(row), std::string::npos) << row;
  }
  EXPECT_EQ(g_pJobState->fileOperationResult, 0);
}

TEST_F(EcgJob, AReplacementWaveIsCapturedStoredPastedAtAClickAndErased) {
  OpenRecord(EcgRecord(kFrames, kPeriodMs, beats));
  EnterEcgJob();
  DetectFromTheDialog();
  Click(EcgButton(2));
  ASSERT_NE(Sheet(), nullptr);
  Sheet()->SetActivePage(2);
  run.Driver().PumpUntilIdle();
  HWND page = Sheet()->replacePage.m_hWnd;
  auto item = [page](int id) { return ::GetDlgItem(page, id); };
  EXPECT_EQ(g_pWaveGraph->kept.editMouseMode, wv::kSubStoreWave);
  EXPECT_EQ(::IsDlgButtonChecked(page, IDC_RW_NONE), BST_CHECKED);
  EXPECT_TRUE(::IsWindowEnabled(item(IDC_RW_CAPTURE)));
  EXPECT_FALSE(::IsWindowEnabled(item(IDC_RW_STORE)));
  EXPECT_FALSE(::IsWindowEnabled(item(IDC_RW_ERASE)));

  // Two capture cursors, spread over the window, then dragged round beat 2.
  Click(item(IDC_RW_CAPTURE));
  ASSERT_EQ(g_pWaveGraph->cursors->cursorCount, 2);
  EXPECT_TRUE(::IsWindowEnabled(item(IDC_RW_STORE)));
  const int r = beats[2];
  g_pWaveGraph->cursors->cursorPositions[0] = r - 150;
  g_pWaveGraph->cursors->cursorPositions[1] = g_pWaveGraph->windowEnd + 10;  // outside the window
  run.Driver().ExpectMessageBox(ecg::kBadCaptureCursorsText, IDOK);
  Click(item(IDC_RW_STORE));
  EXPECT_EQ(g_pRPointDetect->m_replacement.flag, 0);
  g_pWaveGraph->cursors->cursorPositions[1] = r + 250;
  ScreenShot("ecg-replace-capture");
  run.Driver().ExpectMessageBoxContaining("心電図置換波形として記憶しますか", IDYES);
  Click(item(IDC_RW_STORE));
  const CWvReplacementWave& wave = g_pRPointDetect->m_replacement;
  EXPECT_EQ(wave.flag, 1);
  EXPECT_EQ(wave.end, 400);
  EXPECT_EQ(wave.rIndex, 150);  // the beat's peak within the section
  EXPECT_EQ(::IsDlgButtonChecked(page, IDC_RW_HELD), BST_CHECKED);
  EXPECT_TRUE(::IsWindowEnabled(item(IDC_RW_ERASE)));
  EXPECT_EQ(PlacedCursors(), beats) << "the R points are back";
  Shot(Sheet()->m_hWnd, "ecg-replace-page");

  // On the search page 置換 is offered now; a click near beat 5, whose samples are spoilt,
  // pastes the stored beat with its peak on beat 5's.
  Sheet()->SetActivePage(0);
  run.Driver().PumpUntilIdle();
  EXPECT_TRUE(::IsWindowEnabled(SearchItem(IDC_RS_REPLACE)));
  const int target = beats[5];
  std::vector<std::int16_t> noise(200, 3000);
  g_pRecCondition->WriteChannelSection(0, target - 100, 200, noise.data());
  g_pRecCondition->WriteChannelSection(0, target, 1, std::vector<std::int16_t>{12000}.data());
  Click(SearchItem(IDC_RS_REPLACE));
  EXPECT_EQ(g_pWaveGraph->kept.editMouseMode, wv::kSubReplace);
  run.Driver().Click(run.View()->m_hWnd, AtSample(target));
  run.Driver().PumpUntilIdle();
  for (int d : {-120, -40, 0, 5, 60, 200})
    EXPECT_EQ(g_pRecCondition->GetRawSample(0, target + d), g_pRecCondition->GetRawSample(0, r + d)) << d;
  ScreenShot("ecg-replace-pasted");

  // 波形消去 on the page: nothing is held any more, and 置換 goes off.
  Click(SearchItem(IDC_RS_CANCEL));
  Sheet()->SetActivePage(2);
  run.Driver().PumpUntilIdle();
  run.Driver().ExpectMessageBoxContaining("消去しますか", IDYES);
  Click(item(IDC_RW_ERASE));
  EXPECT_EQ(wave.flag, 0);
  EXPECT_EQ(::IsDlgButtonChecked(page, IDC_RW_NONE), BST_CHECKED);
  Sheet()->SetActivePage(0);
  run.Driver().PumpUntilIdle();
  EXPECT_FALSE(::IsWindowEnabled(SearchItem(IDC_RS_REPLACE)));
}

TEST_F(EcgJob, TheReplaceTypeIsStoredByTheEndButtonOnly) {
  OpenRecord(EcgRecord(kFrames, kPeriodMs, beats));
  EnterEcgJob();
  auto choose = [this](int radio, int button) {
    ChooseFromBarPopup(run.Driver(), Bar(bars::kEcgBar), ecg::kEcgBarButtonIds[4], 2, [=, this] {
      run.Driver().WhenIdle([=, this] {
        HWND dialog = WindowWithControl(IDC_RT_GROUP);
        if (!dialog) return false;
        ::SendMessage(UiDriver::FindControl(dialog, radio), BM_CLICK, 0, 0);
        if (button == IDOK) {
          Shot(dialog, "ecg-replace-type");
          InjectClick(UiDriver::FindControl(dialog, IDOK));
        } else {
          ::PostMessage(dialog, WM_CLOSE, 0, 0);  // the close box
        }
        return true;
      });
    });
    EXPECT_FALSE(WindowWithControl(IDC_RT_GROUP));
  };
  choose(IDC_RT_DOUBLE_CLICK, IDOK);
  EXPECT_EQ(g_pRPointDetect->m_replaceType, 1);
  choose(IDC_RT_CLICK, IDCANCEL);
  EXPECT_EQ(g_pRPointDetect->m_replaceType, 1);
  choose(IDC_RT_CLICK, IDOK);
  EXPECT_EQ(g_pRPointDetect->m_replaceType, 0);
}

// A day-long ECG fills the R-point list: the detection stops there and the user is told how far it
// got instead of a silent success.
class EcgLongRecord : public EcgJob {
 protected:
  EcgLongRecord() : EcgJob(700ull << 20) {}
};

TEST_F(EcgLongRecord, AFullRPointListIsReportedWithTheTimeTheDetectionReached) {
  constexpr double kPeriod = 5.0;       // 200 Hz
  constexpr int kLongFrames = 6120000;  // 8.5 hours
  const std::vector<int> longBeats = BeatPositions(kLongFrames, kPeriod, 100, 200.0, 0.0);
  ASSERT_GT(longBeats.size(), 150000u);
  OpenRecord(EcgRecord(kLongFrames, kPeriod, longBeats, 10.0));
  EnterEcgJob();
  run.Driver().ExpectMessageBoxContaining("Ｒ点リストが満杯(144000点)", IDOK);
  DetectFromTheDialog();
  const CWvRPointList& list = g_pRPointDetect->m_list;
  ASSERT_EQ(list.count, wv::analysis::kMaxRPoints);
  EXPECT_EQ(std::vector<int>(list.points, list.points + 1000),
            std::vector<int>(longBeats.begin(), longBeats.begin() + 1000));
  const double reached = list.points[list.count - 1] * kPeriod / 1000.0;
  EXPECT_NEAR(reached, 144000 * 0.2, 1.0);
  std::string shown;
  for (const wv::ShownMessageBox& box : run.Driver().MessageBoxesShown())
    if (box.text.find("満杯") != std::string::npos) shown = box.text;
  EXPECT_EQ(shown, ecg::ListFullText(list.count, reached));
  EXPECT_NE(shown.find("8時間00分00秒"), std::string::npos) << shown;
}

// A record read from the ECG bar's file popup becomes the ECG record: condition set 2, the
// detection range and the cursors follow it, and the R points of the previous record are gone.
TEST_F(EcgJob, ARecordReadInTheJobReplacesTheEcgRecordAndItsRPoints) {
  OpenRecord(EcgRecord(kFrames, kPeriodMs, beats));
  EnterEcgJob();
  DetectFromTheDialog();
  ASSERT_GT(g_pRPointDetect->m_list.count, 0);
  constexpr int kShorter = 30000;
  std::ofstream(*wv::ToLinuxPath("C:\\data\\short.WAD"), std::ios::binary)
      << EcgRecord(kShorter, kPeriodMs, BeatPositions(kShorter, kPeriodMs, 300, 900.0, 0.0)).Str();
  wv::commdlg::ExpectFile(std::string("C:\\data\\short.WAD"));
  ChooseFromBarPopup(run.Driver(), Bar(bars::kEcgBar), ecg::kEcgBarButtonIds[0], 0);
  EXPECT_EQ(g_pRecCondition->LiveHeader().samplesPerChannel, kShorter);
  EXPECT_EQ(g_pRecCondition->GetSet(2).header.samplesPerChannel, kShorter);
  EXPECT_EQ(g_pRPointDetect->m_rangeEndSec, 30);
  EXPECT_EQ(g_pRPointDetect->m_list.count, 0);
  EXPECT_EQ(g_pWaveGraph->cursors->cursorCount, 0);
  EXPECT_NE(Text(run.FrameHwnd()).find("short"), std::string::npos);
  // The left arrow on the bar runs 表示時間幅.
  ::SetFocus(Bar(bars::kEcgBar));
  bool picker = false;
  run.Driver().WhenIdle([&picker] {
    HWND w = WindowWithControl(CWvDispWaveAxisTimeDlg::kSpanButtonIds[0]);
    if (!w) return false;
    picker = true;
    ::PostMessage(w, WM_COMMAND, IDCANCEL, 0);
    return true;
  });
  run.Driver().PressKey(VK_LEFT);
  run.Driver().PumpUntilIdle();
  EXPECT_TRUE(picker) << "the left arrow opens the time-span picker";
}

// After the R points are edited the operation bar (頁送, 1/4頁 and their arrows) goes back under
// the readout bar where it stood before, rather than staying behind it for the rest of the job.
TEST_F(EcgJob, TheOperationBarGoesBackUnderTheReadoutBarAfterEditing) {
  OpenRecord(EcgRecord(kFrames, kPeriodMs, beats));
  EnterEcgJob();
  DetectFromTheDialog();
  RECT before{};
  ::GetWindowRect(Bar(bars::kOperationBar), &before);
  Click(EcgButton(2));  // 検出R点編集
  ASSERT_NE(Sheet(), nullptr);
  Click(SearchItem(IDOK));  // 終了
  ASSERT_FALSE(g_pJobBar->Has(bars::kRPointSheet));
  RECT after{}, readout{};
  ::GetWindowRect(Bar(bars::kOperationBar), &after);
  ::GetWindowRect(Bar(bars::kDispBar), &readout);
  EXPECT_TRUE(::EqualRect(&after, &before))
      << after.left << "," << after.top << " instead of " << before.left << "," << before.top;
  RECT overlap{};
  EXPECT_FALSE(::IntersectRect(&overlap, &after, &readout)) << "the readout bar covers the operation bar";
  ScreenShot("ecg-after-editing");
}

// 検出R点編集 puts the editing sheet where the readout bar stood; its 終了 brings the readout bar
// back, and the 頁送 bar and the graph return right under it, where they stood before the edit,
// rather than staying below the place of the taller sheet with an empty band above them.
TEST_F(EcgJob, ThePageBarAndTheGraphGoBackUnderTheReadoutBarAfterEditing) {
  OpenRecord(EcgRecord(kFrames, kPeriodMs, beats));
  EnterEcgJob();
  DetectFromTheDialog();
  RECT pageBar{};
  ::GetWindowRect(Bar(bars::kDispPositionBar), &pageBar);
  const RECT frame = g_pWaveGraph->frameRect;
  Click(EcgButton(2));  // 検出R点編集
  ASSERT_NE(Sheet(), nullptr);
  RECT sheet{};
  ::GetWindowRect(Sheet()->m_hWnd, &sheet);
  ASSERT_GT(sheet.bottom, pageBar.top) << "the sheet is taller than the readout bar";
  Click(SearchItem(IDOK));  // 終了
  ASSERT_FALSE(g_pJobBar->Has(bars::kRPointSheet));
  ScreenShot("ecg-after-editing-page-bar");
  // As the user goes on (ｵｰﾄｽｹｰﾙ, another record read from the bar): the same places each time.
  const struct {
    const char* after;
    std::function<void()> act;
  } steps[] = {
      {"終了", [] {}},
      {"ｵｰﾄｽｹｰﾙ", [this] { Click(EcgButton(6)); }},
      {"reading a record",
       [this] {
         wv::commdlg::ExpectFile(std::string("C:\\data\\ecg.WAD"));
         ChooseFromBarPopup(run.Driver(), Bar(bars::kEcgBar), ecg::kEcgBarButtonIds[0], 0);
       }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(std::string("after ") + step.after);
    step.act();
    RECT now{};
    ::GetWindowRect(Bar(bars::kDispPositionBar), &now);
    EXPECT_EQ(now.top, pageBar.top);
    EXPECT_EQ(now.bottom, pageBar.bottom);
    EXPECT_TRUE(::EqualRect(&g_pWaveGraph->frameRect, &frame))
        << "the graph's frame begins at " << g_pWaveGraph->frameRect.top << " instead of " << frame.top;
  }
}

// A record read in the job starts without the statistics of the previous one: the limits, the
// counts, the mean and the SD the sheet shows are those of no R points at all.
TEST_F(EcgJob, ARecordReadInTheJobShowsNoStatisticsOfThePreviousRecord) {
  OpenRecord(EcgRecord(kFrames, kPeriodMs, beats));
  EnterEcgJob();
  DetectFromTheDialog();
  ASSERT_GT(g_pRPointDetect->m_rr.meanMs, 0.0);
  Click(EcgButton(2));
  ASSERT_NE(Sheet(), nullptr);
  ASSERT_NE(Text(SearchItem(IDC_RS_L)), "0");
  Click(SearchItem(IDOK));

  std::ofstream(*wv::ToLinuxPath("C:\\data\\other.WAD"), std::ios::binary)
      << EcgRecord(30000, kPeriodMs, BeatPositions(30000, kPeriodMs, 300, 900.0, 0.0)).Str();
  wv::commdlg::ExpectFile(std::string("C:\\data\\other.WAD"));
  ChooseFromBarPopup(run.Driver(), Bar(bars::kEcgBar), ecg::kEcgBarButtonIds[0], 0);
  ASSERT_EQ(g_pRecCondition->LiveHeader().samplesPerChannel, 30000);
  Click(EcgButton(2));
  ASSERT_NE(Sheet(), nullptr);
  for (int id : {IDC_RS_L, IDC_RS_G, IDC_RS_L_COUNT, IDC_RS_G_COUNT, IDC_RS_COUNT})
    EXPECT_EQ(Text(SearchItem(id)), "0") << id;
  Shot(Sheet()->m_hWnd, "ecg-search-page-after-reading");
  Sheet()->SetActivePage(1);
  run.Driver().PumpUntilIdle();
  HWND page = Sheet()->statisticPage.m_hWnd;
  for (int id : {IDC_ST_MEAN, IDC_ST_SD, IDC_ST_MEAN_BPM, IDC_ST_SD_BPM, IDC_ST_L, IDC_ST_G})
    EXPECT_EQ(Text(::GetDlgItem(page, id)), "0") << id;
  Shot(Sheet()->m_hWnd, "ecg-statistics-page-after-reading");
}

// Every caption of the job's bar, of each page of the editing sheet and of the job's dialogs is
// shown whole.
// The jobs entered from the wave bar's analysis popup keep the main menu grey, as the waveform
// display does, so that no recording is started over their bars; their own end gives it back.
TEST_F(EcgJob, NoJobStartsFromTheMenuOverTheJobsOfTheAnalysisPopup) {
  OpenRecord(EcgRecord(kFrames, kPeriodMs, beats));
  const auto menuGreyed = [this] {
    run.app->OnIdle(0);  // the idle-time update of the menu leaves a greyed bar as it is
    CMenu* menu = run.Frame()->GetMenu();
    int greyed = 0;
    for (int position = 0; position < 5; ++position)
      greyed += (menu->GetMenuState(position, MF_BYPOSITION) & MF_GRAYED) != 0;
    return greyed;
  };
  // 収録 > アナログ波形収録 cannot be chosen: the job and its bar stay.
  const auto refusesARecording = [this](int kind, int barSlot) {
    EXPECT_FALSE(run.Driver().ChooseMenu(run.FrameHwnd(), {1, 0}));
    run.Driver().PumpUntilIdle();
    EXPECT_EQ(run.Doc()->jobState.jobKind, kind);
    EXPECT_TRUE(g_pJobBar->Has(barSlot));
    EXPECT_FALSE(g_pJobBar->Has(bars::kMeasureBar));
  };
  struct Case {
    int item, kind, barSlot;
    const char* shot;
  };
  const Case cases[] = {
      {bars::kEcgItem, wv::kJobEcgEditing, bars::kEcgBar, "menu-grey-in-the-ecg-job"},
      {bars::kFrequencyItem, wv::kJobFrequencyDisplay, bars::kFrequencyBar, "menu-grey-in-the-frequency-job"},
      {bars::kFilterDesignItem, wv::kJobFilterDesign, bars::kFilterDesignBar, "menu-grey-in-the-filter-job"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shot);
    ASSERT_EQ(run.Doc()->jobState.jobKind, wv::kJobWaveDisplay);
    EXPECT_EQ(menuGreyed(), 5) << "the waveform display";
    ChooseFromBarPopup(run.Driver(), Bar(bars::kWaveBar), bars::kWaveBarButtonIds[bars::kAnalysisButton], c.item);
    run.Driver().PumpUntilIdle();
    ASSERT_EQ(run.Doc()->jobState.jobKind, c.kind);
    ASSERT_TRUE(g_pJobBar->Has(c.barSlot));
    EXPECT_EQ(menuGreyed(), 5);
    ScreenShot(c.shot);
    refusesARecording(c.kind, c.barSlot);
    // The bar's last button: 戻る back to the waveform display, or 終了 of the filter design.
    Click(::GetDlgItem(Bar(c.barSlot), bars::kJobBarButtonIds[11]));
    run.Driver().PumpUntilIdle();
    EXPECT_FALSE(g_pJobBar->Has(c.barSlot));
    if (c.kind == wv::kJobFilterDesign) {
      EXPECT_EQ(menuGreyed(), 0) << "the job has ended";
      break;
    }
    ASSERT_TRUE(g_pJobBar->Has(bars::kWaveBar));
    EXPECT_EQ(menuGreyed(), 5) << "back in the waveform display";
    refusesARecording(wv::kJobWaveDisplay, bars::kWaveBar);
  }
}

TEST_F(EcgJob, NoCaptionOfTheJobIsCutOff) {
  OpenRecord(EcgRecord(kFrames, kPeriodMs, beats));
  EnterEcgJob();
  EXPECT_EQ(wv::apptest::ClippedCaptions(Bar(bars::kEcgBar)), std::vector<int>{});
  const auto fits = [](HWND dialog) { EXPECT_EQ(wv::apptest::ClippedCaptions(dialog), std::vector<int>{}); };
  DetectFromTheDialog(fits);
  ChooseFromBarPopup(run.Driver(), Bar(bars::kEcgBar), ecg::kEcgBarButtonIds[4], 2, [&, this] {
    run.Driver().WhenIdle([&] {
      HWND dialog = WindowWithControl(IDC_RT_GROUP);
      if (!dialog) return false;
      fits(dialog);
      ::PostMessage(dialog, WM_CLOSE, 0, 0);
      return true;
    });
  });
  Click(EcgButton(2));
  ASSERT_NE(Sheet(), nullptr);
  for (int page = 0; page < 4; ++page) {
    Sheet()->SetActivePage(page);
    run.Driver().PumpUntilIdle();
    EXPECT_EQ(wv::apptest::ClippedCaptions(Sheet()->m_hWnd), std::vector<int>{}) << "page " << page;
    Shot(Sheet()->m_hWnd, "ecg-sheet-page-" + std::to_string(page));
  }
  Sheet()->SetActivePage(0);
  run.Driver().PumpUntilIdle();
  Click(SearchItem(IDOK));
  MakeRriWaveFromTheDialog(fits);
}

}  // namespace
