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
#include <vector>

#include "platform/base/files.h"
#include "platform/commdlg/commdlg.h"
#include "recorder/acquisition/ad_record_func.h"
#include "recorder/analysis/rpoint_detect_func.h"
#include "recorder/app/tests/recorder_run.h"
#include "recorder/bars/edit_operation_func.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/bars/readout_bar.h"
#include "recorder/bars/wave_job_bar.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/job_state.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/wave_header.h"
#include "recorder/display/line_cursor_set.h"
#include "recorder/display/wave_graph.h"
#include "recorder/ecg_job/ecg_job_bar.h"
#include "recorder/ecg_job/ecg_job_ids.h"
#include "recorder/ecg_job/rpoint_sheet.h"
#include "recorder/ecg_job/rri_spline_dlg.h"
#include "recorder/files/testing/wave_image.h"
#include "recorder/freq_job/freq_job_ids.h"

namespace {

using wv::uitest::UiDriver;
namespace bars = wv::bars;
namespace ecg = wv::ecgjob;
constexpr double kPi = 3.141592653589793;
constexpr char kShotDir[] = "/work/shots/ecg";
constexpr int kAnalysisButton = 1;
constexpr int kEcgItem = 2;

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
ByteImage EcgRecord(int frames, double periodMs, const std::vector<int>& beats) {
  ByteImage image = MakeWaveImage(frames, 2);
  image.F64(1416, periodMs).F64(1424, frames * periodMs / 1000.0);
  image.Text(1760, std::string("ECG\0\0\0", 6));
  std::vector<double> ecgValues(static_cast<size_t>(frames), 0.0);
  const double width = 5.5 / periodMs;  // about 5 ms either side
  for (int p : beats)
    for (int i = -40; i <= 60; ++i) {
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

void InjectClick(HWND control) {
  RECT r{};
  ::GetWindowRect(control, &r);
  const POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  wv::win::InjectMouseMove(p);
  wv::win::InjectMouseButton(p, wv::win::MouseButton::Left, true);
  wv::win::InjectMouseButton(p, wv::win::MouseButton::Left, false);
}

HWND WindowWithControl(int id) {
  for (HWND w : UiDriver::TopLevelWindows())
    if (::IsWindowVisible(w) && UiDriver::FindControl(w, id)) return w;
  return nullptr;
}

std::string Text(HWND window) {
  char text[512] = {};
  ::GetWindowText(window, text, sizeof text);
  return text;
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
  static constexpr int kFrames = 60000;  // 60 s at 1 ms
  static constexpr double kPeriodMs = 1.0;

  void SetUp() override {
    ResetSettingsStore();
    std::filesystem::remove_all(*wv::ToLinuxPath("C:\\data"));
    std::filesystem::create_directories(kShotDir);
    ASSERT_TRUE(run.Start());
    wv::commdlg::ResetScript();
    ASSERT_TRUE(run.Driver().ChooseMenu(run.FrameHwnd(), {2, 0}));  // 表示 > 波形表示
    run.Driver().PumpUntilIdle();
    beats = BeatPositions(kFrames, kPeriodMs, 500, 800.0, 60.0);
  }

  void OpenRecord(const ByteImage& image) {
    std::filesystem::create_directories(*wv::ToLinuxPath("C:\\data"));
    std::ofstream(*wv::ToLinuxPath("C:\\data\\ecg.WAD"), std::ios::binary) << image.Str();
    wv::commdlg::ExpectFile(std::string("C:\\data\\ecg.WAD"));
    ChooseFromBarPopup(run.Driver(), Bar(bars::kWaveBar), bars::kWaveBarButtonIds[0], 0);  // 波形読込
    ASSERT_EQ(g_pADRecord->fileLoaded, 1);
  }

  void EnterEcgJob() {
    ChooseFromBarPopup(run.Driver(), Bar(bars::kWaveBar), bars::kWaveBarButtonIds[kAnalysisButton], kEcgItem);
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
  void Click(HWND control) {
    run.Driver().ClickControl(control);
    run.Driver().PumpUntilIdle();
  }
  void Shot(HWND window, const std::string& name) {
    EXPECT_TRUE(run.Driver().ScreenshotWindow(window, std::string(kShotDir) + "/" + name + ".png"));
  }
  void ScreenShot(const std::string& name) {
    EXPECT_TRUE(run.Driver().Screenshot(std::string(kShotDir) + "/" + name + ".png"));
  }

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

  CWvECGRpEditPropertySheet* Sheet() const {
    return dynamic_cast<CWvECGRpEditPropertySheet*>(g_pJobBar->Bar(bars::kRPointSheet));
  }
  HWND SearchItem(int id) const { return ::GetDlgItem(Sheet()->searchPage.m_hWnd, id); }

  // The cursor slot's pane: a press at sample `sample` of the record, at the pane's middle.
  POINT AtSample(int sample) const {
    const CWvDrawSlot& slot = g_pWaveGraph->Slot(g_pLineCursors->cursorSlot);
    return POINT{slot.DeviceX(sample - g_pWaveGraph->windowStart), (slot.deviceTop + slot.deviceBottom) / 2};
  }
  double SamplesPerPixel() const {
    const CWvDrawSlot& slot = g_pWaveGraph->Slot(g_pLineCursors->cursorSlot);
    return slot.worldXSpan / slot.deviceWidth;
  }

  RecorderRun run;
  std::vector<int> beats;
};

TEST_F(EcgJob, TheAnalysisPopupOpensTheJobWithItsBarsAndBackReturnsToTheWaveJob) {
  EXPECT_FALSE(bars::IsWavePopupItemEnabled(bars::kAnalysisPopup, kEcgItem, false));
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
  EXPECT_EQ(g_pWaveGraph->kept.editMouseMode, bars::kSubMove);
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
  EXPECT_EQ(g_pWaveGraph->kept.editMouseMode, bars::kSubCreate);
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
  EXPECT_EQ(g_pWaveGraph->kept.editMouseMode, bars::kSubDelete);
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
  EXPECT_EQ(g_pWaveGraph->kept.editMouseMode, bars::kSubNone);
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
    if (c.shown > 2 && c.shown < n - 3) EXPECT_NEAR(middle, beats[static_cast<size_t>(c.shown)], 2);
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
  run.Driver().WhenIdle([this] {
    HWND dialog = WindowWithControl(IDC_RRI_GROUP);
    if (!dialog) return false;
    EXPECT_EQ(::IsDlgButtonChecked(dialog, IDC_RRI_RATE_FIRST + 1), BST_CHECKED) << "2Hz after the defaults";
    Shot(dialog, "ecg-rri-dialog");
    InjectClick(UiDriver::FindControl(dialog, IDC_RRI_RATE_FIRST + 4));  // 10Hz
    InjectClick(UiDriver::FindControl(dialog, IDOK));
    return true;
  });
  Click(EcgButton(3));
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

}  // namespace
