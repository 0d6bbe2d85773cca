// A perspiration recording through the board (job kind 3) with the real analog I/O library,
// the driver and the demo board on the real-time clock: the board samples at 10 Hz, the worker
// fetches its frames, and what is recorded is the demo board's waveforms frame by frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <time.h>
#include <functional>

#include "recorder/acquisition/ad_record_func.h"
#include "recorder/acquisition/testing/demo_waveform_check.h"
#include "recorder/acquisition/thread_func.h"
#include "recorder/app/tests/recorder_run.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/bars/recording_bar_ids.h"
#include "recorder/bars/vkm_bar_ids.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/sample_memory.h"

namespace {

long long RealMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

TEST(PerspirationDemoBoard, MonitorAndRecordTheDemoWaveformsAtTenHertz) {
  ResetSettingsStore();
  RecorderRun run;
  ASSERT_TRUE(run.Start());
  ASSERT_EQ(g_pADRecord->boardPresent, 1) << "the demo board is found";
  g_pRecCondition->Live().vkmChannelCount = 2;
  g_pRecCondition->Live().vkmSamplingChoice = 3;  // 10 Hz: one board frame a value
  ASSERT_TRUE(run.Driver().ChooseMenu(run.FrameHwnd(), {1, 1}));
  run.Driver().PumpUntilIdle();
  ASSERT_EQ(g_pJobState->jobKind, wv::kJobBoardPerspiration);
  HWND bar = g_pJobBar->Bar(wv::bars::kVkmMeasureBar)->m_hWnd;
  HWND readout = g_pJobBar->Bar(wv::bars::kVkmDispBar)->m_hWnd;
  auto runFor = [&](int ms, const std::function<bool()>& done) {
    const long long end = RealMilliseconds() + ms;
    while (RealMilliseconds() < end && !done()) {
      run.Driver().AdvanceClock(1, 1);
      ::usleep(500);
    }
    return done();
  };
  run.Driver().ClickControl(::GetDlgItem(bar, IDC_MEASURE_MONITOR));
  run.Driver().PumpUntilIdle();
  ASSERT_EQ(g_pADRecord->mode, wv::rec::kModeMonitor);
  // The first live values reach the readout bar.
  ASSERT_TRUE(runFor(3000, [&] {
    char text[32] = {};
    ::GetDlgItemText(readout, IDC_VKM_VALUE1, text, sizeof text);
    return text[0] == '1';
  }));
  run.Driver().ClickControl(::GetDlgItem(bar, IDC_MEASURE_START));
  run.Driver().PumpUntilIdle();
  ASSERT_EQ(g_pADRecord->mode, wv::rec::kModeRecording);
  ASSERT_TRUE(runFor(4000, [] { return g_pThread->serialPort.recorded >= 15; }));
  run.Driver().ClickControl(::GetDlgItem(bar, IDC_MEASURE_STOP));
  ASSERT_TRUE(runFor(2000, [] { return g_pADRecord->mode == wv::rec::kModeNone; }));
  run.Driver().PumpUntilIdle();
  EXPECT_FALSE(g_pThread->HasWorker());
  EXPECT_EQ(g_pADRecord->endCount, 0) << "under ten seconds nothing is kept for saving";
  const int recorded = g_pADRecord->recordedCount;
  ASSERT_GE(recorded, 15);
  EXPECT_TRUE(wv::rec_test::IsDemoWaveform(g_pSampleMem->buffer, recorded, {0, 1}));
  run.CloseWithAltF4();
}

}  // namespace
