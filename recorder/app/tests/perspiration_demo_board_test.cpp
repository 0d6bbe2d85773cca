// A perspiration recording through the board (job kind 3) with the real analog I/O library,
// the driver and the demo board on the real-time clock: the board samples at 10 Hz, the worker
// fetches its frames, and what is recorded, saved and read back is the demo board's waveforms
// frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/files.h"
#include "platform/commdlg/commdlg.h"
#include "recorder/acquisition/ad_record_func.h"
#include "recorder/acquisition/testing/demo_waveform_check.h"
#include "recorder/acquisition/thread_func.h"
#include "recorder/app/tests/real_time_run.h"
#include "recorder/app/tests/recorder_run.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/bars/measure_bar.h"
#include "recorder/bars/recording_bar_ids.h"
#include "recorder/bars/vkm_bar_ids.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/sample_memory.h"

namespace {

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
  run.Driver().ClickControl(::GetDlgItem(bar, IDC_MEASURE_MONITOR));
  run.Driver().PumpUntilIdle();
  ASSERT_EQ(g_pADRecord->mode, wv::rec::kModeMonitor);
  // The first live values reach the readout bar.
  ASSERT_TRUE(wv::apptest::RunUntil(run.Driver(), [&] {
    char text[32] = {};
    ::GetDlgItemText(readout, IDC_VKM_VALUE1, text, sizeof text);
    return text[0] == '1';
  }));
  run.Driver().ClickControl(::GetDlgItem(bar, IDC_MEASURE_START));
  run.Driver().PumpUntilIdle();
  ASSERT_EQ(g_pADRecord->mode, wv::rec::kModeRecording);
  // Ten and a half seconds of values at least: the stop keeps the whole seconds plus one value
  // for the file. A loaded machine may hand over a second or more of frames at once, so the
  // count at the stop is whatever had come by then.
  ASSERT_TRUE(wv::apptest::RunUntil(run.Driver(), [] { return g_pThread->serialPort.recorded >= 105; }));
  const std::string wad = "C:\\data\\demo_sweat.WAD";
  std::filesystem::create_directories(*wv::ToLinuxPath("C:\\data"));
  std::filesystem::remove(*wv::ToLinuxPath(wad));
  run.Driver().ExpectMessageBox(wv::bars::kSaveQuestion, IDYES);
  wv::commdlg::ExpectFile(wad);
  run.Driver().ClickControl(::GetDlgItem(bar, IDC_MEASURE_STOP));
  ASSERT_TRUE(wv::apptest::RunUntil(run.Driver(), [] { return g_pADRecord->mode == wv::rec::kModeNone; }));
  run.Driver().PumpUntilIdle();
  run.Driver().MessageBoxes().VerifyAllShown();
  EXPECT_FALSE(g_pThread->HasWorker());
  const int recorded = g_pADRecord->recordedCount;
  ASSERT_GE(recorded, 105);
  EXPECT_TRUE(wv::rec_test::IsDemoWaveform(g_pSampleMem->buffer, recorded, {0, 1}));
  // Whole seconds (ten values each) plus one value: no whole second left out, none made up.
  ASSERT_EQ(g_pADRecord->endCount, wv::apptest::KeptAtStop(recorded, 10)) << recorded << " values recorded";
  const int frames = g_pADRecord->endCount;
  const std::vector<std::int16_t> saved(g_pSampleMem->buffer, g_pSampleMem->buffer + 2 * frames);
  ASSERT_TRUE(std::filesystem::exists(*wv::ToLinuxPath(wad)));

  // Read back through the data-file object: the same frames of both channels at 10 Hz.
  g_pADRecord->ClearRecordBuffers();
  wv::commdlg::ExpectFile(wad);
  run.View()->SendMessage(wv::job::kMsgJobOperation, wv::job::kOpFile, 0);
  run.Driver().PumpUntilIdle();
  const WvWaveHeader& h = g_pRecCondition->LiveHeader();
  ASSERT_EQ(h.samplesPerChannel, frames);
  EXPECT_DOUBLE_EQ(h.samplingPeriodMs, 100.0);
  EXPECT_TRUE(std::equal(saved.begin(), saved.end(), g_pSampleMem->buffer));
  EXPECT_TRUE(wv::rec_test::IsDemoWaveform(g_pSampleMem->buffer, frames, {0, 1}));
  run.CloseWithAltF4();
}

}  // namespace
