// Perspiration recordings as a user makes them in the running recorder: the menu command, the
// job bar and the readout bar, monitor, record, stop, the save question, the .WAD written and
// read back; the meter played on a pseudo-terminal (job kind 2) and a scripted board at 10 Hz
// (job kind 3). Also the main window closed while the worker runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/base/files.h"
#include "platform/commdlg/commdlg.h"
#include "platform/serial/serial.h"
#include "platform/serial/testing/pseudo_terminal.h"
#include "platform/testing/test_steps.h"
#include "recorder/acquisition/ad_record_func.h"
#include "recorder/acquisition/analog_io.h"
#include "recorder/acquisition/testing/meter_frames.h"
#include "recorder/acquisition/thread_func.h"
#include "recorder/app/tests/quiet_board.h"
#include "recorder/app/tests/real_time_run.h"
#include "recorder/app/tests/recorder_run.h"
#include "recorder/app/tests/ui_helpers.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/bars/measure_bar.h"
#include "recorder/bars/recording_bar_ids.h"
#include "recorder/bars/vkm_bar_ids.h"
#include "recorder/bars/vkm_measure_bar.h"
#include "recorder/bars/vkm_readout_bar.h"
#include "recorder/bars/wave_job_bar.h"
#include "recorder/core/analog_input_range.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/sample_memory.h"
#include "recorder/dialogs/display/vkm_rec_item_ids.h"
#include "recorder/display/wave_graph.h"
#include "recorder/files/testing/wave_image.h"

namespace {

namespace job = wv::job;
using wv::rec_test::MeterFrame;
using wv::rec_test::Scaled;
using wv::testing::PseudoTerminal;

// The threads of this process, by id.
std::set<std::string> Threads() {
  std::set<std::string> ids;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ids.insert(task.path().filename());
  return ids;
}
// The threads of `now` that `before` did not have.
std::set<std::string> Started(const std::set<std::string>& before, const std::set<std::string>& now) {
  std::set<std::string> started;
  std::set_difference(now.begin(), now.end(), before.begin(), before.end(), std::inserter(started, started.end()));
  return started;
}

class PerspirationRecording : public ::testing::Test {
 protected:
  void SetUp() override {
    wv::apptest::ResetScriptedBoards();
    ResetSettingsStore();
    wv::commdlg::ResetScript();
    ASSERT_TRUE(run.Start());
  }
  void TearDown() override {
    run.Finish();
    SetAnalogIoLibrary(nullptr);
  }
  CWnd* Bar(int slot) { return g_pJobBar ? g_pJobBar->Bar(slot) : nullptr; }
  HWND Button(int id) { return ::GetDlgItem(Bar(wv::bars::kVkmMeasureBar)->m_hWnd, id); }
  HWND ReadoutControl(int id) { return ::GetDlgItem(Bar(wv::bars::kVkmDispBar)->m_hWnd, id); }
  bool Enabled(int id) { return ::IsWindowEnabled(Button(id)) != FALSE; }
  std::string ReadoutText(int id) {
    char text[128] = {};
    ::GetWindowText(ReadoutControl(id), text, sizeof text);
    return text;
  }
  void Click(int id) { wv::apptest::Click(run.Driver(), Button(id)); }
  // The view's timer runs on the program's clock; the worker and the meter on real time.
  bool RunUntil(const std::function<bool()>& done) {
    return wv::apptest::RunUntil(run.Driver(), done, wv::apptest::kRealTimeEventBoundMs, 5);
  }
  // A picture of the screen; no caption of the two bars is cut off.
  void Shot(const char* name) { wv::apptest::ScreenShot(run.Driver(), wv::uitest::ScreenshotPath(name)); }
  // The perspiration job through the menu ("収録" popup, item n).
  void OpenJob(int item, int kind) {
    ASSERT_TRUE(run.Driver().ChooseMenu(run.FrameHwnd(), {1, item}));
    run.Driver().PumpUntilIdle();
    ASSERT_EQ(g_pJobState->jobKind, kind);
    ASSERT_NE(Bar(wv::bars::kVkmMeasureBar), nullptr);
    ASSERT_NE(Bar(wv::bars::kVkmDispBar), nullptr);
  }
  // The recording conditions as a user sets them: the job bar's "収録条件", the channel count and
  // the sampling choice picked in their lists by their first character, OK.
  void ChooseConditions(const std::string& count, const std::string& sampling) {
    bool shown = false;
    run.Driver().WhenIdle([&] {
      HWND sheet = wv::uitest::UiDriver::FindByCaption("発汗収録条件");
      if (!sheet) return false;
      for (const auto& [id, text] :
           {std::pair<int, std::string>{IDC_VKM_ITEMS_COUNT, count}, {IDC_VKM_ITEMS_SAMPLING, sampling}}) {
        ::SetFocus(wv::uitest::UiDriver::FindControl(sheet, id));
        run.Driver().TypeText(text);
      }
      run.Driver().PumpUntilIdle();
      wv::apptest::Shot(run.Driver(), sheet, wv::uitest::ScreenshotPath("vkm_sheet_chosen"));
      run.Driver().ClickControl(wv::uitest::UiDriver::FindControl(sheet, IDOK));
      shown = true;
      return true;
    });
    Click(IDC_MEASURE_CONDITIONS);
    EXPECT_TRUE(shown) << "the sheet was shown";
    EXPECT_EQ(wv::uitest::UiDriver::FindByCaption("発汗収録条件"), nullptr) << "the sheet closed";
  }
  // 中止 with the save question answered 保存 and the file dialog `wad`, until the worker has
  // ended.
  void StopAndSave(const std::string& wad) {
    std::filesystem::create_directories(*wv::ToLinuxPath("C:\\data"));
    std::filesystem::remove(*wv::ToLinuxPath(wad));
    run.Driver().ExpectMessageBox(wv::bars::kSaveQuestion, IDYES);
    wv::commdlg::ExpectFile(wad);
    Click(IDC_MEASURE_STOP);
    ASSERT_TRUE(RunUntil([&] { return g_pADRecord->mode == wv::rec::kModeNone; }));
    run.Driver().PumpUntilIdle();
    run.Driver().MessageBoxes().VerifyAllShown();
  }
  // モニター and 開始 with the meter sending `values` frames of two channels (one frame a value at
  // 10 Hz), until all are recorded.
  void MonitorAndRecord(PseudoTerminal& meter, int values) {
    Click(IDC_MEASURE_MONITOR);
    // The link check takes the first frame; the monitor shows the second.
    meter.Send(MeterFrame(0, 0) + MeterFrame(0, 0));
    ASSERT_TRUE(RunUntil([&] { return g_pThread->serialPort.HasData() == 1; }));
    Click(IDC_MEASURE_START);
    std::string burst;
    for (int v = 0; v < values; ++v) burst += MeterFrame(v, v);
    meter.Send(burst);
    ASSERT_TRUE(RunUntil([&] { return g_pThread->serialPort.recorded == values; }));
  }
  // Reads `wad` back through the view's file operation.
  void ReadBack(const std::string& wad) {
    wv::commdlg::ExpectFile(wad);
    run.View()->SendMessage(job::kMsgJobOperation, job::kOpFile, 0);
    run.Driver().PumpUntilIdle();
  }
  RecorderRun run;
};

TEST_F(PerspirationRecording, MeterMonitorRecordStopSaveAndReadBack) {
  PseudoTerminal meter;
  ASSERT_TRUE(meter.ok());
  meter.LinkAsComPort(3);  // the default port
  // The analog settings the job must leave as they were.
  const WvWaveHeader analogBefore = g_pRecCondition->LiveHeader();
  OpenJob(2, wv::kJobSerialPerspiration);
  // Two channels at 5 Hz: each recorded value is the mean of two meter frames.
  ChooseConditions("2", "5");
  const WvWaveHeader& live = g_pRecCondition->LiveHeader();
  EXPECT_EQ(live.activeChannelCount, 2);
  EXPECT_DOUBLE_EQ(live.samplingPeriodMs, 200.0);
  EXPECT_EQ(g_pWaveGraph->DisplayMode(), wv::graph::kOverlay);
  EXPECT_EQ(g_pRecCondition->GetCurrentUnitText(), "mg/min");
  for (int id : {IDC_MEASURE_MONITOR, IDC_MEASURE_SAVE, IDC_MEASURE_END}) EXPECT_TRUE(Enabled(id)) << id;
  for (int id : {IDC_MEASURE_START, IDC_MEASURE_STOP}) EXPECT_FALSE(Enabled(id)) << id;
  EXPECT_EQ(ReadoutText(IDC_VKM_SET_TIME), "設定: 24H: 0M: 0S");
  // Channel checks: 1 and 2 usable and set, 3..8 disabled.
  EXPECT_TRUE(::IsWindowEnabled(ReadoutControl(IDC_VKM_CHANNEL2)));
  EXPECT_FALSE(::IsWindowEnabled(ReadoutControl(1793)));
  EXPECT_EQ(::SendMessage(ReadoutControl(IDC_VKM_CHANNEL2), BM_GETCHECK, 0, 0), BST_CHECKED);

  Click(IDC_MEASURE_MONITOR);
  ASSERT_EQ(g_pADRecord->mode, wv::rec::kModeMonitor);
  EXPECT_TRUE(g_pThread->HasWorker());
  EXPECT_TRUE(Enabled(IDC_MEASURE_START));
  EXPECT_FALSE(::IsWindowEnabled(ReadoutControl(IDC_VKM_EVENT_SET))) << "no events while monitoring";
  // Line noise first; the live values come with the first whole frames.
  meter.Send("\r\n\x01zz" + MeterFrame(0x100, 0x200) + MeterFrame(0x100, 0x200));
  ASSERT_TRUE(RunUntil([&] { return ReadoutText(IDC_VKM_VALUE1).rfind("1:", 0) == 0; }));
  const double expected = g_pRecCondition->RawCountToValue(0, 1677);  // reading 100 (hex): 1677.81
  char text[32];
  snprintf(text, sizeof text, "%01d: %8.3f", 1, expected);
  EXPECT_EQ(ReadoutText(IDC_VKM_VALUE1), text);
  EXPECT_EQ(g_pADRecord->recordedCount, 0) << "the monitor stores nothing";
  Shot("perspiration_monitor");

  Click(IDC_MEASURE_START);
  EXPECT_EQ(g_pADRecord->mode, wv::rec::kModeRecording);
  EXPECT_TRUE(Enabled(IDC_MEASURE_STOP));
  EXPECT_FALSE(Enabled(IDC_MEASURE_MONITOR));
  EXPECT_TRUE(::IsWindowEnabled(ReadoutControl(IDC_VKM_EVENT_SET)));
  // 55 values of two frames each (11 s at 5 Hz), in bursts, with a frame that lost a byte.
  std::string burst;
  for (int v = 0; v < 55; ++v) {
    burst += MeterFrame(v, 0xFFF - v) + MeterFrame(v + 2, 0xFFF - v);
    if (v == 20) burst += MeterFrame(0x7FF, 0x7FF).substr(0, 20);  // cut short: dropped
  }
  meter.Send(burst.substr(0, burst.size() / 2));
  ASSERT_TRUE(RunUntil([&] { return g_pThread->serialPort.recorded >= 10; }));
  // An event mark with the selected comment (F3 picks comment 3).
  run.Driver().PressKey(VK_F3);
  run.Driver().PumpUntilIdle();
  meter.Send(burst.substr(burst.size() / 2));
  ASSERT_TRUE(RunUntil([&] { return g_pThread->serialPort.recorded == 55; }));
  Shot("perspiration_recording");

  const std::string wad = "C:\\data\\sweat.WAD";
  std::filesystem::create_directories(*wv::ToLinuxPath("C:\\data"));
  std::filesystem::remove(*wv::ToLinuxPath(wad));
  run.Driver().ExpectMessageBox(wv::bars::kSaveQuestion, IDYES);
  wv::commdlg::ExpectFile(wad);
  Click(IDC_MEASURE_STOP);
  Click(IDC_MEASURE_STOP);  // a second press requests nothing more
  ASSERT_TRUE(RunUntil([&] { return g_pADRecord->mode == wv::rec::kModeNone; }));
  run.Driver().PumpUntilIdle();
  run.Driver().MessageBoxes().VerifyAllShown();
  EXPECT_FALSE(g_pThread->HasWorker());
  EXPECT_EQ(g_pSerialPort->portHandle, nullptr);
  EXPECT_EQ(g_pADRecord->endCount, 5 * 11 + 1 > 55 ? 55 : 56) << "whole seconds, never past what was recorded";
  EXPECT_TRUE(Enabled(IDC_MEASURE_MONITOR)) << "idle pattern after the stop";
  EXPECT_FALSE(::IsWindowEnabled(ReadoutControl(IDC_VKM_EVENT_SET)));
  ASSERT_TRUE(std::filesystem::exists(*wv::ToLinuxPath(wad)));
  ASSERT_EQ(live.eventMarkCount, 1);
  EXPECT_EQ(live.eventMarks[0].type, 3);

  // The job ends: the analog settings are live again.
  Click(IDC_MEASURE_END);
  EXPECT_EQ(Bar(wv::bars::kVkmMeasureBar), nullptr);
  EXPECT_EQ(Bar(wv::bars::kVkmDispBar), nullptr);
  EXPECT_EQ(g_pRecCondition->LiveHeader().activeChannelCount, analogBefore.activeChannelCount);
  EXPECT_DOUBLE_EQ(g_pRecCondition->LiveHeader().samplingPeriodMs, analogBefore.samplingPeriodMs);
  EXPECT_EQ(g_pRecCondition->Live().vkmChannelCount, 2) << "the perspiration choices stay for the next job";
  EXPECT_EQ(g_pRecCondition->Live().vkmSamplingChoice, 2);

  // Read it back into an emptied memory: the meter's values averaged over two frames.
  g_pADRecord->ClearRecordBuffers();
  wv::commdlg::ExpectFile(wad);
  run.View()->SendMessage(job::kMsgJobOperation, job::kOpFile, 0);
  run.Driver().PumpUntilIdle();
  const WvWaveHeader& h = g_pRecCondition->LiveHeader();
  ASSERT_EQ(h.samplesPerChannel, 55);
  EXPECT_EQ(h.activeChannelCount, 2);
  EXPECT_DOUBLE_EQ(h.samplingPeriodMs, 200.0);
  EXPECT_EQ(h.eventMarkCount, 1);
  for (int v = 0; v < 55; ++v) {
    ASSERT_EQ(g_pSampleMem->buffer[2 * v], (Scaled(v) + Scaled(v + 2)) / 2) << v;
    ASSERT_EQ(g_pSampleMem->buffer[2 * v + 1], Scaled(0xFFF - v)) << v;
  }
}

// The frame that shows the meter is there is used up by that check: the first monitor value is
// the mean of the frames after it.
TEST_F(PerspirationRecording, TheLinkCheckFrameIsNotAveragedIntoTheMonitor) {
  PseudoTerminal meter;
  ASSERT_TRUE(meter.ok());
  meter.LinkAsComPort(3);
  g_pRecCondition->Live().vkmSamplingChoice = 2;  // 5 Hz: each value is the mean of two frames
  OpenJob(2, wv::kJobSerialPerspiration);
  Click(IDC_MEASURE_MONITOR);
  ASSERT_EQ(g_pADRecord->mode, wv::rec::kModeMonitor);
  meter.Send(MeterFrame(0x700, 0x700) + MeterFrame(0x100, 0x200) + MeterFrame(0x100, 0x200));
  ASSERT_TRUE(RunUntil([&] { return ReadoutText(IDC_VKM_VALUE1).rfind("1:", 0) == 0; }));
  run.Driver().AdvanceClock(200, 5);  // a few more timer ticks: nothing else is to come
  char text[32];
  // Reading 100 (hex) again: 256 x 6.55395302 = 1677.81.
  snprintf(text, sizeof text, "%01d: %8.3f", 1, g_pRecCondition->RawCountToValue(0, 1677));
  EXPECT_EQ(ReadoutText(IDC_VKM_VALUE1), text);
}

// The meter's readings are 16-bit counts (20 V / 65536 a count) whatever converter the installed
// board has (the demo board's is a 12-bit one): its largest reading, 7FF (hex), reads 4.094 and
// its smallest, 800, -4.096, on the readout bar and in the saved record.
TEST_F(PerspirationRecording, MeterReadingsKeepTheSixteenBitConversionWhateverTheBoard) {
  ASSERT_EQ(g_pADRecord->boardPresent, 1) << "the demo board is found";
  ASSERT_EQ(g_pAnalogRange->countRange, 4096.0) << "the demo board's converter is a 12-bit one";
  PseudoTerminal meter;
  ASSERT_TRUE(meter.ok());
  meter.LinkAsComPort(3);
  g_pRecCondition->Live().vkmChannelCount = 2;
  g_pRecCondition->Live().vkmSamplingChoice = 3;  // 10 Hz: one frame a value
  OpenJob(2, wv::kJobSerialPerspiration);
  Click(IDC_MEASURE_MONITOR);
  ASSERT_EQ(g_pADRecord->mode, wv::rec::kModeMonitor);
  meter.Send(MeterFrame(0x7FF, 0x800) + MeterFrame(0x7FF, 0x800));
  ASSERT_TRUE(RunUntil([&] { return ReadoutText(IDC_VKM_VALUE1).rfind("1:", 0) == 0; }));
  EXPECT_EQ(ReadoutText(IDC_VKM_VALUE1), "1:    4.094");
  EXPECT_EQ(ReadoutText(IDC_VKM_VALUE1 + 1), "2:   -4.096");
  Shot("perspiration_meter_largest_readings");

  Click(IDC_MEASURE_START);
  std::string burst;
  for (int v = 0; v < 105; ++v) burst += MeterFrame(0x7FF, 0x800);
  meter.Send(burst);
  ASSERT_TRUE(RunUntil([&] { return g_pThread->serialPort.recorded == 105; }));
  const std::string wad = "C:\\data\\largest.WAD";
  ASSERT_NO_FATAL_FAILURE(StopAndSave(wad));
  Click(IDC_MEASURE_END);

  // Read back: every value of the record, and the conversion the file keeps.
  ReadBack(wad);
  const WvWaveHeader& h = g_pRecCondition->LiveHeader();
  ASSERT_EQ(h.samplesPerChannel, 101);
  for (int c = 0; c < 2; ++c) {
    EXPECT_DOUBLE_EQ(h.channels[c].voltsPerCount, 20.0 / 65536.0) << c;
    for (int f = 0; f < h.samplesPerChannel; ++f)
      ASSERT_NEAR(g_pRecCondition->SampleToValue(c, f), c == 0 ? 4.094 : -4.096, 0.0005) << c << " " << f;
  }
}

// ---- Through the board ----

using wv::apptest::boardFrame;
using wv::apptest::boardPending;

TEST_F(PerspirationRecording, BoardMonitorRecordStopSaveAndReadBack) {
  static WvAnalogIoLibrary io = wv::apptest::FeedingBoard();
  SetAnalogIoLibrary(&io);
  g_pADRecord->CheckBoard();
  ASSERT_EQ(g_pADRecord->boardPresent, 1);
  g_pRecCondition->Live().vkmChannelCount = 2;
  g_pRecCondition->Live().vkmSamplingChoice = 3;  // 10 Hz
  OpenJob(1, wv::kJobBoardPerspiration);
  Click(IDC_MEASURE_MONITOR);
  ASSERT_EQ(g_pADRecord->mode, wv::rec::kModeMonitor);
  boardPending = 3;
  ASSERT_TRUE(RunUntil([&] { return g_pThread->serialPort.HasData() == 1 && boardPending == 0; }));
  Click(IDC_MEASURE_START);
  const long first = boardFrame;
  boardPending = 105;  // 10.5 s at 10 Hz
  ASSERT_TRUE(RunUntil([&] { return g_pThread->serialPort.recorded == 105; }));
  const std::string wad = "C:\\data\\board_sweat.WAD";
  ASSERT_NO_FATAL_FAILURE(StopAndSave(wad));
  EXPECT_EQ(g_pADRecord->endCount, 101);
  Click(IDC_MEASURE_END);

  g_pADRecord->ClearRecordBuffers();
  ReadBack(wad);
  const WvWaveHeader& h = g_pRecCondition->LiveHeader();
  ASSERT_EQ(h.samplesPerChannel, 101);
  EXPECT_DOUBLE_EQ(h.samplingPeriodMs, 100.0);
  for (int v = 0; v < 101; ++v) {
    ASSERT_EQ(g_pSampleMem->buffer[2 * v], (first + v) * 4) << v;
    ASSERT_EQ(g_pSampleMem->buffer[2 * v + 1], -(first + v) * 4) << v;
  }
}

TEST_F(PerspirationRecording, ARefusedBoardStartShowsTheErrorAndLeavesNothingRunning) {
  static WvAnalogIoLibrary io = wv::apptest::FeedingBoard();
  SetAnalogIoLibrary(&io);
  g_pADRecord->CheckBoard();
  OpenJob(1, wv::kJobBoardPerspiration);
  wv::apptest::startResult = 12345;
  run.Driver().ExpectMessageBox("code=00012345 (refused)", IDOK);
  Click(IDC_MEASURE_MONITOR);
  wv::apptest::startResult = 0;
  run.Driver().MessageBoxes().VerifyAllShown();
  EXPECT_FALSE(g_pThread->HasWorker()) << "the worker is not left polling a board that did not start";
  EXPECT_EQ(g_pADRecord->mode, wv::rec::kModeNone);
  EXPECT_TRUE(Enabled(IDC_MEASURE_MONITOR));
  EXPECT_FALSE(Enabled(IDC_MEASURE_START));
  // Without a board the kind-3 job refuses with the no-board error.
  g_pADRecord->boardPresent = 0;
  run.Driver().ExpectMessageBox("ＡＤボードが実装されていません。", IDOK);
  Click(IDC_MEASURE_MONITOR);
  run.Driver().MessageBoxes().VerifyAllShown();
  EXPECT_FALSE(g_pThread->HasWorker());
}

TEST_F(PerspirationRecording, SavingAShortRecordingOffersNothing) {
  PseudoTerminal meter;
  meter.LinkAsComPort(3);
  g_pRecCondition->Live().vkmSamplingChoice = 3;  // 10 Hz, one frame a value
  OpenJob(2, wv::kJobSerialPerspiration);
  ASSERT_NO_FATAL_FAILURE(MonitorAndRecord(meter, 99));
  Click(IDC_MEASURE_STOP);  // 9.9 s: no question
  ASSERT_TRUE(RunUntil([&] { return g_pADRecord->mode == wv::rec::kModeNone; }));
  run.Driver().PumpUntilIdle();
  EXPECT_EQ(g_pADRecord->endCount, 0);
  Click(IDC_MEASURE_SAVE);  // shows nothing, saves nothing
  EXPECT_TRUE(run.Driver().MessageBoxesShown().empty());
}

// 中止 ends a recording long before the set time: the file holds what was recorded, and the time
// the user set stays in the readout bar, in the condition sheet and for the next recording.
TEST_F(PerspirationRecording, AStoppedRecordingKeepsTheRecordTimeTheUserSet) {
  PseudoTerminal meter;
  meter.LinkAsComPort(3);
  g_pRecCondition->Live().vkmSamplingChoice = 3;  // 10 Hz, one frame a value
  OpenJob(2, wv::kJobSerialPerspiration);
  // The record time as the condition sheet shows it (hours, minutes, seconds); the sheet is left
  // with キャンセル.
  const auto sheetTime = [this] {
    std::vector<std::string> shown;
    run.Driver().WhenIdle([&] {
      HWND sheet = wv::uitest::UiDriver::FindByCaption("発汗収録条件");
      if (!sheet) return false;
      for (int id : {IDC_VKM_ITEMS_HOURS, IDC_VKM_ITEMS_MINUTES, IDC_VKM_ITEMS_SECONDS})
        shown.push_back(wv::apptest::Text(wv::uitest::UiDriver::FindControl(sheet, id)));
      run.Driver().ClickControl(wv::uitest::UiDriver::FindControl(sheet, IDCANCEL));
      return true;
    });
    Click(IDC_MEASURE_CONDITIONS);
    return shown;
  };
  const std::vector<std::string> setInSheet = sheetTime();
  ASSERT_EQ(setInSheet.size(), 3u);
  EXPECT_EQ(ReadoutText(IDC_VKM_SET_TIME), "設定: 24H: 0M: 0S");

  ASSERT_NO_FATAL_FAILURE(MonitorAndRecord(meter, 125));
  const std::string wad = "C:\\data\\stopped.WAD";
  ASSERT_NO_FATAL_FAILURE(StopAndSave(wad));
  Shot("perspiration_stopped_keeps_its_time");

  EXPECT_EQ(sheetTime(), setInSheet);
  run.Driver().ExpectMessageBoxContaining("モニターを実行しますか", IDYES);  // the saved record goes
  Click(IDC_MEASURE_MONITOR);
  EXPECT_EQ(ReadoutText(IDC_VKM_SET_TIME), "設定: 24H: 0M: 0S");
  Click(IDC_MEASURE_START);
  EXPECT_EQ(g_pRecCondition->LiveHeader().samplesPerChannel, 24 * 3600 * 10 + 1) << "the next recording runs a day";
  Click(IDC_MEASURE_STOP);  // nothing recorded: no question
  ASSERT_TRUE(RunUntil([&] { return g_pADRecord->mode == wv::rec::kModeNone; }));
  run.Driver().PumpUntilIdle();

  // The file holds the 12 s that were recorded, with their length.
  Click(IDC_MEASURE_END);
  ReadBack(wad);
  const WvWaveHeader& h = g_pRecCondition->LiveHeader();
  EXPECT_EQ(h.samplesPerChannel, 121);
  EXPECT_DOUBLE_EQ(h.recordLengthSec, 12.1);
}

// 収録 > 発汗波形収録(USBシリアル) and 終了, then 表示 > 波形表示: the first record read shows
// the trace of every one of its channels in its pane.
TEST_F(PerspirationRecording, TheFirstRecordReadAfterTheJobShowsEveryChannel) {
  OpenJob(2, wv::kJobSerialPerspiration);
  Click(IDC_MEASURE_END);
  run.Driver().PumpUntilIdle();
  ASSERT_TRUE(run.Driver().ChooseMenu(run.FrameHwnd(), {2, 0}));
  run.Driver().PumpUntilIdle();
  ASSERT_NE(Bar(wv::bars::kWaveBar), nullptr);

  constexpr int kFrames = 20000;
  ByteImage image = MakeWaveImage(kFrames, 4);
  image.I32(1436, 0);  // no event marks: their lines may share a channel's colour
  for (int f = 0; f < kFrames; ++f)
    for (int c = 0; c < 4; ++c)  // 0.2 V to 1.8 V: inside a pane of -5..5 V as of 0..2 V
      image.I16(11456 + 2 * (4 * f + c),
                static_cast<std::int16_t>(std::lround(3276.8 * (1.0 + 0.8 * std::sin(f / (40.0 + 10 * c))))));
  std::filesystem::create_directories(*wv::ToLinuxPath("C:\\data"));
  std::ofstream(*wv::ToLinuxPath("C:\\data\\four.WAD"), std::ios::binary) << image.Str();
  wv::commdlg::ExpectFile(std::string("C:\\data\\four.WAD"));
  ChooseFromBarPopup(run.Driver(), Bar(wv::bars::kWaveBar)->m_hWnd, wv::bars::kWaveBarButtonIds[wv::bars::kFileButton],
                     wv::bars::kReadWaveItem);
  ASSERT_EQ(g_pADRecord->fileLoaded, 1);
  run.Driver().PumpUntilIdle();
  Shot("wave_display_after_the_perspiration_job");
  ASSERT_EQ(g_pWaveGraph->displayOrder.count, 4);
  for (int k = 0; k < 4; ++k) {
    const int channel = g_pWaveGraph->displayOrder.order[k];
    const CWvDrawSlot& pane = g_pWaveGraph->Slot(channel);
    SCOPED_TRACE(channel);
    EXPECT_GT(wv::apptest::PixelsOf(run.View()->m_hWnd, pane.penColour & 0xFFFFFF,
                                    RECT{pane.deviceLeft, pane.deviceTop, pane.deviceRight, pane.deviceBottom + 1}),
              100);
  }
}

TEST_F(PerspirationRecording, AStopWhileMonitoringEndsTheWorkerClosesThePortAndGivesTheButtonsBack) {
  PseudoTerminal meter;
  meter.LinkAsComPort(3);
  OpenJob(2, wv::kJobSerialPerspiration);
  Click(IDC_MEASURE_MONITOR);
  ASSERT_TRUE(g_pThread->HasWorker());
  EXPECT_FALSE(Enabled(IDC_MEASURE_MONITOR));
  Click(IDC_MEASURE_STOP);
  ASSERT_TRUE(RunUntil([&] { return g_pADRecord->mode == wv::rec::kModeNone; }));
  run.Driver().PumpUntilIdle();
  EXPECT_FALSE(g_pThread->HasWorker());
  EXPECT_EQ(g_pSerialPort->portHandle, nullptr);
  EXPECT_EQ(g_pThread->serialPort.readoutHandshake.load(), wv::persp::kReadoutOff);
  for (int id : {IDC_MEASURE_MONITOR, IDC_MEASURE_SAVE, IDC_MEASURE_END}) EXPECT_TRUE(Enabled(id)) << id;
  EXPECT_FALSE(Enabled(IDC_MEASURE_STOP));
  EXPECT_TRUE(run.Driver().MessageBoxesShown().empty()) << "no save question after a monitor";
  // A missing meter: the start is refused with the box and the buttons come back.
  meter.Unplug();
  wv::SetSerialAdapterPatterns({"/nonexistent/ttyUSB*"});
  std::filesystem::remove(std::filesystem::path(wv::PlatformRoot()) / "ports" / "COM3");
  run.Driver().ExpectMessageBoxContaining("<<データ受信エラー>>", IDOK);
  Click(IDC_MEASURE_MONITOR);
  run.Driver().MessageBoxes().VerifyAllShown();
  EXPECT_FALSE(g_pThread->HasWorker());
  EXPECT_EQ(g_pADRecord->mode, wv::rec::kModeNone) << "a refused start is not left as a monitor";
  EXPECT_TRUE(Enabled(IDC_MEASURE_MONITOR));
  EXPECT_FALSE(Enabled(IDC_MEASURE_START));
  wv::SetSerialAdapterPatterns({});
}

TEST_F(PerspirationRecording, TheReadoutBarsCommentsDrawTypesAndEventKeys) {
  PseudoTerminal meter;
  meter.LinkAsComPort(3);
  OpenJob(2, wv::kJobSerialPerspiration);
  auto clickReadout = [&](int id) {
    run.Driver().ClickControl(ReadoutControl(id));
    run.Driver().PumpUntilIdle();
  };
  // Comment numbers go round: 1 down is 20 (T), 20 up is 1 (A).
  EXPECT_EQ(ReadoutText(IDC_VKM_COMMENT_LABEL), "イベントコメント: 1 (A)");
  clickReadout(IDC_VKM_COMMENT_DOWN);
  EXPECT_EQ(ReadoutText(IDC_VKM_COMMENT_LABEL), "イベントコメント:20 (T)");
  clickReadout(IDC_VKM_COMMENT_UP);
  EXPECT_EQ(ReadoutText(IDC_VKM_COMMENT_LABEL), "イベントコメント: 1 (A)");
  // Draw types go round too; the graph takes one only on "ｲﾍﾞﾝﾄ再描画" during a recording.
  ASSERT_EQ(g_pWaveGraph->viewSettings.eventDrawType, 2);  // the store's default
  EXPECT_EQ(ReadoutText(IDC_VKM_DRAW_TYPE_TEXT), "記号・ﾗｲﾝ");
  clickReadout(IDC_VKM_DRAW_TYPE_UP);
  clickReadout(IDC_VKM_DRAW_TYPE_UP);
  EXPECT_EQ(ReadoutText(IDC_VKM_DRAW_TYPE_TEXT), "ｺﾒﾝﾄ・目盛線");
  clickReadout(IDC_VKM_DRAW_TYPE_UP);
  EXPECT_EQ(ReadoutText(IDC_VKM_DRAW_TYPE_TEXT), "記号(A,B,.,T)");
  EXPECT_EQ(g_pWaveGraph->viewSettings.eventDrawType, 2);
  // On a very wide bar the value boxes stop at 90 pixels.
  auto* readout = static_cast<CWvDispVKMBarDlg*>(Bar(wv::bars::kVkmDispBar));
  readout->LayoutBar(CRect(0, 0, 4000, 60));
  CRect box;
  ::GetWindowRect(ReadoutControl(IDC_VKM_VALUE1), &box);
  EXPECT_EQ(box.Width(), 90);
  readout->PlaceBar();
  // Placed under the job bar, every control lies inside the bar and no caption covers a border
  // of its text box.
  CRect bar;
  readout->GetClientRect(&bar);
  auto placeOf = [&](HWND control) {
    CRect r;
    ::GetWindowRect(control, &r);
    readout->ScreenToClient(&r);
    return r;
  };
  for (HWND child = ::GetWindow(readout->m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    const CRect r = placeOf(child);
    EXPECT_GE(r.top, 0) << ::GetDlgCtrlID(child);
    EXPECT_LE(r.bottom, bar.bottom) << ::GetDlgCtrlID(child);
  }
  EXPECT_LE(placeOf(ReadoutControl(IDC_VKM_COMMENT_LABEL)).bottom, placeOf(ReadoutControl(IDC_VKM_COMMENT_TEXT)).top);
  EXPECT_LE(placeOf(ReadoutControl(IDC_VKM_DRAW_TYPE_LABEL)).bottom,
            placeOf(ReadoutControl(IDC_VKM_DRAW_TYPE_TEXT)).top);

  Click(IDC_MEASURE_MONITOR);
  meter.Send(MeterFrame(1, 1));
  Click(IDC_MEASURE_START);
  std::string burst;
  for (int v = 0; v < 30; ++v) burst += MeterFrame(v, v);
  meter.Send(burst);
  ASSERT_TRUE(RunUntil([&] { return g_pThread->serialPort.recorded >= 20; }));
  WvWaveHeader& h = g_pRecCondition->LiveHeader();
  // Enter marks with the selected comment, Up and Down step it, the button marks too.
  run.Driver().PressKey(VK_UP);
  run.Driver().PressKey(VK_RETURN);
  run.Driver().PumpUntilIdle();
  clickReadout(IDC_VKM_EVENT_SET);
  ASSERT_EQ(h.eventMarkCount, 2);
  EXPECT_EQ(h.eventMarks[0].type, 2);
  EXPECT_EQ(h.eventMarks[1].type, 2);
  EXPECT_GT(h.eventMarks[0].position, 0);
  // Delete asks; No keeps the list, Yes removes the last mark.
  run.Driver().ExpectMessageBox(wv::bars::kDeleteLastEventQuestion, IDNO);
  run.View()->SetFocus();
  run.Driver().PressKey(VK_DELETE);
  run.Driver().PumpUntilIdle();
  EXPECT_EQ(h.eventMarkCount, 2);
  run.Driver().ExpectMessageBox(wv::bars::kDeleteLastEventQuestion, IDYES);
  clickReadout(IDC_VKM_EVENT_DELETE);
  run.Driver().MessageBoxes().VerifyAllShown();
  EXPECT_EQ(h.eventMarkCount, 1);
  EXPECT_EQ(h.eventMarks[1].type, 0);
  clickReadout(IDC_VKM_EVENT_REDRAW);
  EXPECT_EQ(g_pWaveGraph->viewSettings.eventDrawType, 1) << "taken on the redraw";
  Shot("perspiration_readout_bar_events");
  Click(IDC_MEASURE_STOP);
  ASSERT_TRUE(RunUntil([&] { return g_pADRecord->mode == wv::rec::kModeNone; }));
  run.Driver().PumpUntilIdle();
  EXPECT_FALSE(::IsWindowEnabled(ReadoutControl(IDC_VKM_EVENT_SET)));
}

TEST_F(PerspirationRecording, ClosingTheMainWindowDuringTheJobStopsTheWorkerAndKeepsTheAnalogSettings) {
  PseudoTerminal meter;
  meter.LinkAsComPort(3);
  OpenJob(2, wv::kJobSerialPerspiration);
  // The worker is known by its thread id: threads the program started earlier (some only in the
  // first test of a process) may end with the program as well.
  const auto threadsBefore = Threads();
  Click(IDC_MEASURE_MONITOR);
  meter.Send(MeterFrame(1, 2) + MeterFrame(1, 2));
  ASSERT_TRUE(RunUntil([&] { return g_pThread->serialPort.HasData() == 1; }));
  ASSERT_TRUE(g_pThread->HasWorker());
  const auto worker = Started(threadsBefore, Threads());
  EXPECT_EQ(worker.size(), 1u) << "the monitor starts one worker";
  run.CloseWithAltF4();
  EXPECT_EQ(Started(Threads(), worker), worker) << "the worker has ended";
  // What the store wrote for the live set is the analog settings: 16 inputs, the analog axis.
  EXPECT_EQ(StoredDword("CollectSection", "CH02 Input Flag"), std::optional<DWORD>(1));
  EXPECT_EQ(StoredDword("CollectSection", "Axis Time No"), std::optional<DWORD>(32));
  EXPECT_EQ(StoredDword("CollectSection5", "CH02 Input Flag"), std::optional<DWORD>(0));
}

}  // namespace
