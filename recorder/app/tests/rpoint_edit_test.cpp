// R-point editing of the ECG job as the job-bar manager and the operation bar run it: job code 405
// opens the editing sheet with the operation bar's "中止" alone, the bar's operations move, restore
// and replace, and the end of the edit (the bar's "中止" or the sheet's own "終了") takes the
// cursors as the R-point list and closes the sheet. The ECG job's own bar and sheet are stood in
// for by plain windows with their button ids, so that what the manager and the controller do is
// seen on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/controls/afx_controls.h"
#include "recorder/acquisition/ad_record_func.h"
#include "recorder/analysis/rpoint_detect_func.h"
#include "recorder/app/tests/wave_side_bars.h"
#include "recorder/bars/operation_bar.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/job_state.h"
#include "recorder/core/rec_condition.h"

namespace {

namespace bars = wv::bars;
namespace job = wv::job;

// Twelve buttons with the ids of the ECG job's bar; counts the requests to place itself.
class StandInEcgBar : public CWnd {
 public:
  static inline int placeRequests = 0;
  CButton buttons[12];

 protected:
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    if (message == bars::kMsgPlaceBar) ++placeRequests;
    return CWnd::OnWndMsg(message, wParam, lParam, result);
  }
};

// The editing sheet's "終了" (id 1) ends the edit through the controller, as the real sheet does,
// and notes whether the sheet was still in its slot when the controller returned.
class StandInSheet : public CWnd {
 public:
  static inline int refreshes = 0, placeRequests = 0, deleted = 0;
  static inline bool openAfterStop = false;
  CButton finish;
  ~StandInSheet() override { ++deleted; }

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (LOWORD(wParam) == IDOK && HIWORD(wParam) == BN_CLICKED) {
      if (CWvEditOperationFunc* controller = bars::OperationController()) controller->StopRPointEdit();
      openAfterStop = g_pJobBar->Bar(bars::kRPointSheet) == this;
      return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
  }
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    if (message == bars::kMsgRefreshRPointButtons) ++refreshes;
    if (message == bars::kMsgPlaceBar) ++placeRequests;
    return CWnd::OnWndMsg(message, wParam, lParam, result);
  }
};

CWnd* MakeEcgBar(CWnd* view, int) {
  auto* bar = new StandInEcgBar;
  bar->CreateEx(0, AfxRegisterWndClass(0), "ecg", WS_POPUP | WS_VISIBLE, CRect(0, 0, 600, 30), view, 0);
  for (int i = 0; i < 12; ++i)
    bar->buttons[i].Create("b", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(i * 40, 0, i * 40 + 38, 28), bar,
                           bars::kWaveBarButtonIds[i]);
  return bar;
}

CWnd* MakeSheet(CWnd* view, int) {
  auto* sheet = new StandInSheet;
  sheet->CreateEx(0, AfxRegisterWndClass(0), "sheet", WS_POPUP | WS_VISIBLE, CRect(0, 100, 300, 160), view, 0);
  sheet->finish.Create("終了", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(4, 4, 80, 30), sheet, IDOK);
  return sheet;
}

class RPointEdit : public WaveSideBars {
 protected:
  void SetUp() override {
    WaveSideBars::SetUp();
    previousEcgBar = bars::SetBarFactory(bars::kEcgBar, &MakeEcgBar);
    previousSheet = bars::SetBarFactory(bars::kRPointSheet, &MakeSheet);
    StandInSheet::refreshes = StandInSheet::placeRequests = StandInSheet::deleted = 0;
    StandInSheet::openAfterStop = false;
    StandInEcgBar::placeRequests = 0;
    OpenRecord(kFrames);
    ASSERT_EQ(g_pADRecord->fileLoaded, 1);
    run.View()->SendMessage(job::kMsgJobSwitch, job::kSwitchToEcg, job::kOpenEcg);
    run.Driver().PumpUntilIdle();
    ASSERT_EQ(g_pJobState->jobKind, wv::kJobEcgEditing);
    ASSERT_TRUE(g_pJobBar->Has(bars::kEcgBar));
    ASSERT_TRUE(g_pJobBar->Has(bars::kOperationBar));
  }
  void TearDown() override {
    bars::SetBarFactory(bars::kEcgBar, previousEcgBar);
    bars::SetBarFactory(bars::kRPointSheet, previousSheet);
  }

  // The R points on the first channel as placed cursors, the untouched copy of the channel in
  // work area 3 (the ECG bar takes it when the edit begins), then job code 405.
  void BeginWithRPoints(std::vector<int> points) {
    g_pWaveGraph->kept.editKind = wv::kEditRPoints;
    g_pWaveGraph->kept.editChannel = 0;
    CWvLineCursorSet& c = *g_pLineCursors;
    c.cursorsOn = 1;
    c.mouseInputOn = 1;
    c.cursorCount = static_cast<int>(points.size());
    std::copy(points.begin(), points.end(), c.cursorPositions);
    run.View()->SendMessage(job::kMsgJobDrawNow, job::kBeginEdit, 0);
    run.Driver().PumpUntilIdle();
    g_pRecCondition->CopyChannelToWorkArea(0);
  }
  std::vector<int> Placed() const {
    return {g_pLineCursors->cursorPositions, g_pLineCursors->cursorPositions + g_pLineCursors->cursorCount};
  }
  std::vector<int> RPointList() const {
    const CWvRPointList& list = g_pRPointDetect->m_list;
    return {list.points, list.points + list.count};
  }
  // A button of the sheet's search page: operation 1 to 7 of the operation bar.
  void SheetOp(int operation) {
    bars::RunOperation(operation);
    run.Driver().PumpUntilIdle();
  }
  bool EcgButtonOn(int id) const { return ::IsWindowEnabled(::GetDlgItem(Bar(bars::kEcgBar), id)); }
  static int SubMode() { return g_pWaveGraph->kept.editMouseMode; }
  static int Sample(int frame) { return g_pRecCondition->GetRawSample(0, frame); }

  static constexpr int kFrames = 20000;
  bars::BarFactory previousEcgBar = nullptr, previousSheet = nullptr;
};

constexpr unsigned kStopOnly = 0x80;

TEST_F(RPointEdit, BeginningOpensTheSheetInPlaceOfTheReadoutBarWithOnlyStopOnTheOperationBar) {
  BeginWithRPoints({5000, 1000, 3000});
  EXPECT_TRUE(g_pJobBar->Has(bars::kRPointSheet));
  EXPECT_FALSE(g_pJobBar->Has(bars::kDispBar));
  EXPECT_EQ(Captions(), (std::vector<std::string>{"", "", "", "", "", "", "", "中止"}));
  EXPECT_EQ(EnabledOps(), kStopOnly);
  EXPECT_EQ(g_pWaveGraph->kept.editKind, wv::kEditRPoints);
  EXPECT_EQ(SubMode(), wv::kSubMove);
  EXPECT_EQ(g_pLineCursors->doubleClickEnable, 1);
  EXPECT_GT(StandInSheet::refreshes, 0);
  const std::pair<int, bool> ecg[] = {{1113, false}, {1114, true}, {1115, false}, {1116, true}, {1117, false}};
  for (auto [id, on] : ecg) EXPECT_EQ(EcgButtonOn(id), on) << id;
  // The operation bar now starts under the channel-select bar.
  RECT opBar{}, channelBar{};
  ::GetWindowRect(Bar(bars::kOperationBar), &opBar);
  ::GetWindowRect(Bar(bars::kChannelSelectBar), &channelBar);
  EXPECT_EQ(opBar.top, channelBar.bottom);
  Shot(Bar(bars::kOperationBar), "operation_bar_rpoint_edit");

  // A new size of the main window places the ECG job's own bar and the sheet too.
  g_pJobBar->RepositionBars();
  EXPECT_EQ(StandInEcgBar::placeRequests, 1);
  EXPECT_EQ(StandInSheet::placeRequests, 1);
}

// The end of the edit from the operation bar's "中止" and from the sheet's own "終了": the placed
// cursors, sorted, become the R-point list, the buttons go blank, and the sheet closes only after
// the handler that asked has returned.
TEST_F(RPointEdit, StopTakesTheCursorsAsTheRPointsAndClosesTheSheetAfterItsHandler) {
  for (const bool fromSheet : {false, true}) {
    SCOPED_TRACE(fromSheet ? "終了 of the sheet" : "中止 of the operation bar");
    StandInSheet::deleted = 0;
    StandInSheet::openAfterStop = false;
    BeginWithRPoints({5000, 1000, 3000});
    ASSERT_TRUE(g_pJobBar->Has(bars::kRPointSheet));
    SheetOp(1);
    EXPECT_EQ(SubMode(), wv::kSubCreate);
    SheetOp(3);
    EXPECT_EQ(SubMode(), wv::kSubDelete);
    // Every operation puts the ECG bar's buttons back to its table: all but the tenth.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(EcgButtonOn(bars::kWaveBarButtonIds[i]), i != 9) << i;
    if (fromSheet) {
      Click(::GetDlgItem(Bar(bars::kRPointSheet), IDOK));
      EXPECT_TRUE(StandInSheet::openAfterStop);
    } else {
      Press(8);
    }
    run.Driver().PumpUntilIdle();
    EXPECT_EQ(StandInSheet::deleted, 1);
    EXPECT_FALSE(g_pJobBar->Has(bars::kRPointSheet));
    EXPECT_TRUE(g_pJobBar->Has(bars::kDispBar));
    EXPECT_EQ(RPointList(), (std::vector<int>{1000, 3000, 5000}));
    EXPECT_EQ(g_pWaveGraph->kept.editKind, wv::kEditRPoints);
    EXPECT_EQ(SubMode(), wv::kSubNone);
    EXPECT_EQ(Captions(), std::vector<std::string>(8, ""));
    EXPECT_EQ(EnabledOps(), 0u);
    for (int id = 1113; id <= 1117; ++id) EXPECT_TRUE(EcgButtonOn(id)) << id;
  }
}

// Restore mode: the R points are kept aside while two cursors choose the section; ｷｬﾝｾﾙ puts
// them back, 復元 copies the section back from the untouched copy first, and 中止 in restore mode
// leaves the restore before it takes the R points.
TEST_F(RPointEdit, RestoreModeKeepsTheRPointsAsideAndPutsThemBack) {
  BeginWithRPoints({1000, 3000, 5000});
  run.Driver().ExpectMessageBox(bars::kNoTwoCursorsText, IDOK);
  SheetOp(6);  // 復元 outside restore mode: no two cursors
  run.Driver().MessageBoxes().VerifyAllShown();

  SheetOp(5);
  EXPECT_EQ(SubMode(), wv::kSubRestore);
  EXPECT_EQ(RPointList(), (std::vector<int>{1000, 3000, 5000}));
  ASSERT_EQ(g_pLineCursors->cursorCount, 2);
  EXPECT_EQ(g_pLineCursors->requestedCount, 2);
  SheetOp(7);  // ｷｬﾝｾﾙ
  EXPECT_EQ(Placed(), (std::vector<int>{1000, 3000, 5000}));
  EXPECT_EQ(SubMode(), wv::kSubMove);

  // A spoilt stretch of the channel comes back from the copy between the two cursors.
  SheetOp(5);
  const int a = g_pLineCursors->cursorPositions[0], b = g_pLineCursors->cursorPositions[1];
  ASSERT_LT(a + 10, b);
  const std::vector<std::int16_t> spoilt(b - a + 1, 7);
  g_pRecCondition->WriteChannelSection(0, a, b - a + 1, spoilt.data());
  SheetOp(6);
  for (int f : {a, (a + b) / 2, b}) EXPECT_EQ(Sample(f), f) << f;
  EXPECT_EQ(Placed(), (std::vector<int>{1000, 3000, 5000}));
  EXPECT_EQ(SubMode(), wv::kSubMove);

  SheetOp(5);
  g_pLineCursors->cursorPositions[0] = 100;  // the restore cursors, not R points
  Press(8);
  run.Driver().PumpUntilIdle();
  EXPECT_EQ(RPointList(), (std::vector<int>{1000, 3000, 5000}));
  EXPECT_FALSE(g_pJobBar->Has(bars::kRPointSheet));
}

// Replacement: a section between two cursors is stored as the replacement wave with its largest
// sample as R point; in replace mode a click pastes its shape, laid on the record's own trend, with
// its R point on the peak there.
TEST_F(RPointEdit, AStoredWaveIsPastedWithItsRPointOnThePeakClicked) {
  BeginWithRPoints({1000, 3000, 5000});
  SheetOp(4);  // 置換 without a stored wave does nothing
  EXPECT_EQ(SubMode(), wv::kSubMove);

  // A beat of height 1000 on the ramp, 2000..2100, its top at 2050.
  auto beat = [](int k) { return 1000 - 20 * std::abs(k - 50); };
  std::vector<std::int16_t> section;
  for (int k = 0; k <= 100; ++k) section.push_back(static_cast<std::int16_t>(2000 + k + beat(k)));
  g_pRecCondition->WriteChannelSection(0, 2000, 101, section.data());
  CWvEditOperationFunc* controller = bars::OperationController();
  ASSERT_NE(controller, nullptr);
  controller->SetRPointEditSubMode(wv::kSubStoreWave);
  CWvLineCursorSet& c = *g_pLineCursors;
  c.cursorCount = 2;
  c.cursorPositions[0] = 2100;
  c.cursorPositions[1] = 2000;
  controller->StoreReplacementWave();
  const CWvReplacementWave& wave = g_pRPointDetect->m_replacement;
  ASSERT_EQ(wave.flag, 1);
  EXPECT_EQ(wave.end - wave.start, 100);
  EXPECT_EQ(wave.rIndex - wave.start, 50);
  controller->SetRPointEditSubMode(wv::kSubMove);
  c.cursorCount = 3;
  c.cursorPositions[0] = 1000;
  c.cursorPositions[1] = 3000;
  c.cursorPositions[2] = 5000;

  SheetOp(4);
  EXPECT_EQ(SubMode(), wv::kSubReplace);
  EXPECT_EQ(c.drawStyle, 2);
  g_pRPointDetect->m_replaceType = 0;  // a single click pastes
  ClickAtSample(8000);
  // The beat now stands on the record near the click, its top on the R sample and its ends on
  // the record's baseline; the record outside the wave's 101 samples is untouched.
  int p = 7800;
  for (int f = 7800; f <= 8200; ++f)
    if (Sample(f) - f > Sample(p) - p) p = f;
  ASSERT_GT(Sample(p) - p, 0) << "nothing pasted";
  EXPECT_NEAR(Sample(p) - (Sample(p - 50) + Sample(p + 50)) / 2, 1000, 30);
  EXPECT_NEAR(Sample(p - 25) - (Sample(p - 50) + Sample(p)) / 2, 0, 30);  // a straight flank
  EXPECT_EQ(Sample(p + 51), p + 51);
  EXPECT_EQ(Sample(p - 51), p - 51);
  SheetOp(7);  // ｷｬﾝｾﾙ leaves replace mode
  EXPECT_EQ(SubMode(), wv::kSubMove);
  EXPECT_EQ(c.drawStyle, 0);
}

// Ending through the sub-mode (a page of the sheet that restores a sub-mode of 0) ends the edit
// like a reset: the edit kind goes, and the sheet closes once the caller has returned.
TEST_F(RPointEdit, ASubModeOfZeroEndsTheEditAfterTheCallerReturns) {
  BeginWithRPoints({1000, 3000});
  bars::OperationController()->SetRPointEditSubMode(wv::kSubNone);
  EXPECT_TRUE(g_pJobBar->Has(bars::kRPointSheet));
  EXPECT_EQ(g_pWaveGraph->kept.editKind, wv::kEditNone);
  EXPECT_EQ(EnabledOps(), 0u);
  run.Driver().PumpUntilIdle();
  EXPECT_FALSE(g_pJobBar->Has(bars::kRPointSheet));
  EXPECT_TRUE(g_pJobBar->Has(bars::kDispBar));
}

}  // namespace
