// The bars of the waveform job in the running recorder: placed again when the main window changes
// size, and the wave bar's buttons enabled again by the job codes that end a panel or an edit.
#include <gtest/gtest.h>

#include "recorder/app/tests/recorder_run.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/bars/wave_job_bar.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/published.h"

namespace {

namespace job = wv::job;

class WaveJobLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSettingsStore();
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.Driver().ChooseMenu(run.FrameHwnd(), {2, 0}));  // 表示 > 波形表示
    run.Driver().PumpUntilIdle();
    ASSERT_TRUE(g_pJobBar->Has(wv::bars::kWaveBar));
    bar = g_pJobBar->Bar(wv::bars::kWaveBar)->m_hWnd;
  }
  int EnabledButtons() const {
    int n = 0;
    for (int id : wv::bars::kWaveBarButtonIds) n += ::IsWindowEnabled(::GetDlgItem(bar, id)) ? 1 : 0;
    return n;
  }
  void DisableAll() {
    for (int id : wv::bars::kWaveBarButtonIds) ::EnableWindow(::GetDlgItem(bar, id), FALSE);
  }

  RecorderRun run;
  HWND bar = nullptr;
};

TEST_F(WaveJobLayout, ClosingAGenerationPanelEnablesAllTwelveButtonsAndTheEditsEndEnablesTheBarsOwn) {
  CWnd* view = run.View();
  struct Case {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    int enabled;
  };
  const Case cases[] = {
      {job::kMsgJobOperation, job::kOpWaveJob, job::kCloseSine, 12},
      {job::kMsgJobOperation, job::kOpWaveJob, job::kCloseSweepSine, 12},
      {job::kMsgJobDrawNow, job::kEndEdit, 0, 8},  // the wave bar's own enabling
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lParam + c.wParam);
    DisableAll();
    view->SendMessage(c.message, c.wParam, c.lParam);
    run.Driver().PumpUntilIdle();
    EXPECT_EQ(EnabledButtons(), c.enabled);
  }
}

TEST_F(WaveJobLayout, TheBarsFollowTheMainWindowsNewSize) {
  HWND position = g_pJobBar->Bar(wv::bars::kDispPositionBar)->m_hWnd;
  for (SIZE size : {SIZE{1300, 900}, SIZE{1500, 800}}) {
    ::ShowWindow(run.FrameHwnd(), SW_RESTORE);
    ::MoveWindow(run.FrameHwnd(), 10, 10, size.cx, size.cy, TRUE);
    run.Driver().PumpUntilIdle();
    RECT viewRect{};
    ::GetWindowRect(run.View()->m_hWnd, &viewRect);
    RECT barRect{};
    ::GetWindowRect(bar, &barRect);
    // The wave bar spans the view less two pixels each side, at its top.
    EXPECT_EQ(barRect.left, viewRect.left + 2);
    EXPECT_EQ(barRect.right, viewRect.right - 2);
    // The display-position bar ends two pixels short of the operation bar at the view's right side.
    RECT positionRect{}, operationRect{};
    ::GetWindowRect(position, &positionRect);
    ::GetWindowRect(g_pJobBar->Bar(wv::bars::kOperationBar)->m_hWnd, &operationRect);
    EXPECT_EQ(positionRect.right, operationRect.left - 2);
    EXPECT_GT(operationRect.right, viewRect.right - 4);
    // The pending pair is a plain redraw.
    EXPECT_EQ(run.Doc()->jobState.jobCode, job::kRedraw);
  }
  run.Shot("wave_job_restored");
}

}  // namespace
