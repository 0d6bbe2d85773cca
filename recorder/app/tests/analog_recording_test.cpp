// An analog recording as a user makes it, through the running recorder, the analog I/O library,
// the driver and the demo board on the real-time clock: the menu command, the recording
// conditions, monitor, record, F1 to F8 for event marks, the stop, the save question, the .WAD
// written and read back.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/files.h"
#include "platform/base/registry.h"
#include "platform/base/systime.h"
#include "platform/commdlg/commdlg.h"
#include "platform/testing/child_program.h"
#include "platform/testing/test_steps.h"
#include "recorder/acquisition/ad_record_func.h"
#include "recorder/acquisition/analog_io.h"
#include "recorder/acquisition/testing/demo_waveform_check.h"
#include "recorder/app/tests/data_folder.h"
#include "recorder/app/tests/real_time_run.h"
#include "recorder/app/tests/recorder_run.h"
#include "recorder/app/tests/sheet_driving.h"
#include "recorder/app/tests/ui_helpers.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/bars/measure_bar.h"
#include "recorder/bars/pending_jobs.h"
#include "recorder/bars/readout_bar.h"
#include "recorder/bars/recording_bar_ids.h"
#include "recorder/bars/wave_job_bar.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/sample_memory.h"
#include "recorder/dialogs/display/calibration_page_ids.h"
#include "recorder/dialogs/display/comment_page_ids.h"
#include "recorder/dialogs/display/rec_item_ids.h"
#include "recorder/dialogs/display/rec_item_sheet.h"
#include "recorder/dialogs/display/record_scale_dlg.h"
#include "recorder/display/wave_graph.h"
#include "recorder/files/testing/wave_image.h"
#include "recorder/files/wave_file_io.h"

namespace {

namespace job = wv::job;
using wv::uitest::UiDriver;
constexpr int k10kHz = 22;
constexpr int k1kHz = 15;
constexpr int k100Hz = 8;
constexpr int k100kHz = 30;

// Whether a program has a connection to the kernel host open (its only socket): the analog I/O
// library makes it when the program first asks for the boards.
bool ConnectedToKernelHost(pid_t pid) {
  const std::filesystem::path fds = "/proc/" + std::to_string(pid) + "/fd";
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(fds, error)) {
    const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
    if (target.rfind("socket:", 0) == 0) return true;
  }
  return false;
}

class AnalogRecording : public ::testing::Test {
 protected:
  AnalogRecording() = default;
  explicit AnalogRecording(std::uint64_t availableMemory) : run(availableMemory) {}
  void SetUp() override {
    ResetSettingsStore();
    wv::commdlg::ResetScript();
    ASSERT_NO_FATAL_FAILURE(BeforeStart());
    ASSERT_TRUE(run.Start());
    if (boardExpected) {
      ASSERT_EQ(g_pADRecord->boardPresent, 1) << "the demo board is found";
    }
  }
  // What happens between the emptied settings store and the program's start.
  virtual void BeforeStart() {}
  CWnd* Bar(int slot) { return g_pJobBar ? g_pJobBar->Bar(slot) : nullptr; }
  HWND Button(int id) { return ::GetDlgItem(Bar(wv::bars::kMeasureBar)->m_hWnd, id); }
  bool Enabled(int id) { return ::IsWindowEnabled(Button(id)) != FALSE; }
  // The view's 1 ms timer on the program's clock while the board runs on real time: for a
  // while, or until an event (the bound only catches a hang).
  void RunFor(int ms) { wv::apptest::RunForRealTime(run.Driver(), ms); }
  bool RunUntil(const std::function<bool()>& done, long long boundMs = wv::apptest::kRealTimeEventBoundMs) {
    return wv::apptest::RunUntil(run.Driver(), done, boundMs);
  }
  static bool Stopped() { return g_pADRecord->state == wv::rec::kStateStopped; }
  // The tab of the sheet's page `index` (0 items, 1 calibration, 2 comment).
  void ShowPage(HWND sheet, int index) { wv::apptest::ClickSheetTab(run.Driver(), sheet, index); }
  void TypeOver(HWND field, const std::string& text) { wv::apptest::TypeOverField(run.Driver(), field, text); }
  // The recording-condition sheet as the user fills it: channels 1..4 ticked and the others not,
  // channel 1's name and unit, the rate and the record time typed into their fields; on the
  // calibration page 10 V standing for 5 on point 2 of channels 1..4; on the comment page the
  // experiment number, an old date, the experimenter and a comment; OK. The shortest monitor
  // width ("10秒"), when asked, is picked from the top of the list of monitor widths.
  void FillConditionSheet(const std::string& rateName, int channels, const std::string& recordSeconds,
                          bool shortestMonitorWidth = false) {
    bool done = false;
    run.Driver().WhenIdle([&] {
      HWND sheet = UiDriver::FindByCaption("収録条件");
      if (!sheet) return false;
      HWND page = ::GetParent(UiDriver::FindControl(sheet, IDC_ITEMS_MONITOR_WIDTH));
      for (int k = 0; k < wv::kChannelCount; ++k) {
        HWND box = ::GetDlgItem(page, CRItemPPageRecItemDlg::InputId(k));
        if ((::SendMessage(box, BM_GETCHECK, 0, 0) == BST_CHECKED) != (k < channels)) run.Driver().ClickControl(box);
      }
      const std::pair<int, std::string> fields[] = {{CRItemPPageRecItemDlg::NameId(0), "心電図"},
                                                    {CRItemPPageRecItemDlg::UnitId(0), "mV"},
                                                    {IDC_ITEMS_RATE, rateName},
                                                    {IDC_ITEMS_HOURS, "0"},
                                                    {IDC_ITEMS_MINUTES, "0"},
                                                    {IDC_ITEMS_SECONDS, recordSeconds}};
      for (const auto& [id, text] : fields) TypeOver(wv::apptest::Item(page, id), text);
      if (shortestMonitorWidth) {
        HWND widths = wv::apptest::Item(page, IDC_ITEMS_MONITOR_WIDTH);
        HWND list = wv::apptest::DropComboList(run.Driver(), widths);
        EXPECT_NE(list, nullptr);
        // The list opens on the choice: its scroll bar's up arrow brings the first widths into view.
        RECT box{};
        ::GetClientRect(list, &box);
        for (int k = 0; k < 60 && ::SendMessage(list, LB_GETTOPINDEX, 0, 0) > 0; ++k)
          run.Driver().Click(list, POINT{box.right + ::GetSystemMetrics(SM_CXVSCROLL) / 2, 4});
        const POINT first = wv::apptest::DroppedItemPoint(widths, list, "10秒");
        run.Driver().ButtonDown(list, first);
        run.Driver().ButtonUp(list, first);
        EXPECT_EQ(wv::apptest::Text(page, IDC_ITEMS_MONITOR_WIDTH), "10秒");
      }
      run.Driver().PumpUntilIdle();
      wv::apptest::Shot(run.Driver(), sheet, run.Shot("rec_sheet_items_filled"));

      ShowPage(sheet, 1);
      HWND cal = ::GetParent(UiDriver::FindControl(sheet, IDC_CAL_SET_VOLT));
      run.Driver().ClickControl(wv::apptest::Item(cal, IDC_CAL_TARGET_P2));
      TypeOver(wv::apptest::Item(cal, IDC_CAL_FROM), "1");
      TypeOver(wv::apptest::Item(cal, IDC_CAL_TO), std::to_string(channels));
      TypeOver(wv::apptest::Item(cal, IDC_CAL_VOLT_VALUE), "10");
      run.Driver().ClickControl(wv::apptest::Item(cal, IDC_CAL_SET_VOLT));
      TypeOver(wv::apptest::Item(cal, IDC_CAL_SCALE_VALUE), "5");
      run.Driver().ClickControl(wv::apptest::Item(cal, IDC_CAL_SET_SCALE));
      run.Driver().PumpUntilIdle();
      wv::apptest::Shot(run.Driver(), sheet, wv::uitest::ScreenshotPath("e2e_sheet_calibration"));

      ShowPage(sheet, 2);
      HWND comment = ::GetParent(UiDriver::FindControl(sheet, IDC_COMMENT_NUMBER));
      TypeOver(wv::apptest::Item(comment, IDC_COMMENT_NUMBER), "42");
      run.Driver().ClickControl(wv::apptest::Item(comment, IDC_COMMENT_DATE));
      run.Driver().PressKey(VK_LEFT);
      run.Driver().PressKey(VK_LEFT);
      run.Driver().TypeText("20240229");
      TypeOver(wv::apptest::Item(comment, IDC_COMMENT_EXPERIMENTER), "山田");
      TypeOver(wv::apptest::Item(comment, IDC_COMMENT_TEXT), "デモボード収録");
      run.Driver().PumpUntilIdle();
      wv::apptest::Shot(run.Driver(), sheet, wv::uitest::ScreenshotPath("e2e_sheet_comment"));
      run.Driver().ClickControl(UiDriver::FindControl(sheet, IDOK));
      done = true;
      return true;
    });
    run.Driver().ClickControl(Button(IDC_MEASURE_CONDITIONS));
    run.Driver().PumpUntilIdle();
    EXPECT_TRUE(done) << "the sheet was shown";
    EXPECT_EQ(UiDriver::FindByCaption("収録条件"), nullptr) << "the sheet closed";
  }
  // アナログ波形収録 chosen, four channels at the rate for the record time, モニター for a
  // moment, then 開始.
  void MonitorThenRecord(int rate, const std::string& recordSeconds) {
    ASSERT_TRUE(run.Driver().ChooseMenu(run.FrameHwnd(), {1, 0}));
    run.Driver().PumpUntilIdle();
    FillConditionSheet(g_pRecCondition->GetRateName(rate), 4, recordSeconds);
    run.Driver().ClickControl(Button(IDC_MEASURE_MONITOR));
    run.Driver().PumpUntilIdle();
    RunFor(300);
    run.Driver().ClickControl(Button(IDC_MEASURE_START));
    run.Driver().PumpUntilIdle();
    ASSERT_EQ(g_pADRecord->mode, wv::rec::kModeRecording);
  }
  // The record time's seconds typed on the items page, the other parts 0; OK.
  void SetRecordSeconds(const std::string& seconds) {
    run.Driver().WhenIdle([&] {
      HWND sheet = UiDriver::FindByCaption("収録条件");
      if (!sheet) return false;
      HWND page = ::GetParent(UiDriver::FindControl(sheet, IDC_ITEMS_MONITOR_WIDTH));
      for (const auto& [id, text] :
           {std::pair<int, std::string>{IDC_ITEMS_HOURS, "0"}, {IDC_ITEMS_MINUTES, "0"}, {IDC_ITEMS_SECONDS, seconds}})
        TypeOver(wv::apptest::Item(page, id), text);
      run.Driver().ClickControl(UiDriver::FindControl(sheet, IDOK));
      return true;
    });
    run.Driver().ClickControl(Button(IDC_MEASURE_CONDITIONS));
    run.Driver().PumpUntilIdle();
    EXPECT_EQ(UiDriver::FindByCaption("収録条件"), nullptr) << "the sheet closed";
  }
  // "モニター", `monitorMs` of monitoring, then "開始".
  void StartRecordingAfterMonitor(int monitorMs) {
    run.Driver().ClickControl(Button(IDC_MEASURE_MONITOR));
    run.Driver().PumpUntilIdle();
    ASSERT_EQ(g_pADRecord->mode, wv::rec::kModeMonitor);
    RunFor(monitorMs);
    run.Driver().ClickControl(Button(IDC_MEASURE_START));
    run.Driver().PumpUntilIdle();
    ASSERT_EQ(g_pADRecord->mode, wv::rec::kModeRecording);
  }
  // A recording after a short monitor, with the record time left to end it; the save question
  // answered with `answer`.
  void RecordToTheEnd(int answer) {
    ASSERT_NO_FATAL_FAILURE(StartRecordingAfterMonitor(200));
    run.Driver().ExpectMessageBox(wv::bars::kSaveQuestion, answer);
    const double seconds = g_pRecCondition->LiveHeader().recordLengthSec;
    RunUntil(Stopped, static_cast<long long>(seconds * 1000) + wv::apptest::kRealTimeEventBoundMs);
    run.Driver().PumpUntilIdle();
    run.Driver().MessageBoxes().VerifyAllShown();
    ASSERT_EQ(g_pADRecord->state, wv::rec::kStateStopped)
        << g_pADRecord->recordedCount << " frames of a record time of " << seconds << " s";
  }
  // The displayed channels whose pane shows any pixel of their trace colour inside its border.
  std::vector<int> TracedPanes() {
    std::vector<int> traced;
    HDC dc = ::GetDC(run.View()->m_hWnd);
    const CWvWaveGraphFunc& graph = *g_pWaveGraph;
    for (int k = 0; k < graph.displayOrder.count; ++k) {
      const int c = graph.displayOrder.order[k];
      const CWvDrawSlot& pane = graph.Slot(c);
      bool any = false;
      for (int y = pane.deviceTop + 1; y < pane.deviceBottom && !any; ++y)
        for (int x = pane.deviceLeft + 1; x < pane.deviceRight && !any; ++x)
          any = (::GetPixel(dc, x, y) & 0xFFFFFF) == pane.penColour;
      if (any) traced.push_back(c + 1);
    }
    ::ReleaseDC(run.View()->m_hWnd, dc);
    return traced;
  }
  // The columns of the live picture in which channel `c`'s trace does not show the stored frames
  // 0..frames-1 of the recording, frame f at sweep position f: every row between the lowest and
  // the highest of the column's frames in the trace's colour, and none beyond the column's and its
  // neighbours' frames (a pixel more for the lines between columns). Columns between frames are
  // left out.
  std::vector<std::string> ColumnsAwayFromTheFrames(int c, int frames) {
    const CWvWaveGraphFunc& graph = *g_pWaveGraph;
    const CWvDrawSlot& pane = graph.Slot(c);
    const int width = g_pRecCondition->LiveHeader().activeChannelCount;
    const int column = graph.displayOrder.position[c];
    // The rows the frames of each device column reach, from the stored samples.
    std::map<int, std::pair<int, int>> reach;
    for (int f = 0; f < frames; ++f) {
      const int y =
          std::clamp(pane.DeviceY(g_pSampleMem->buffer[f * width + column]), pane.deviceTop, pane.deviceBottom);
      const auto at = reach.try_emplace(pane.DeviceX(f), y, y).first;
      at->second = {std::min(at->second.first, y), std::max(at->second.second, y)};
    }
    std::vector<std::string> away;
    HDC dc = ::GetDC(run.View()->m_hWnd);
    // The first and last columns are left out: the trace begins and ends inside them.
    for (int x = pane.DeviceX(0) + 1; x < pane.DeviceX(frames - 1); ++x) {
      if (!reach.count(x)) continue;
      const auto [lo, hi] = reach[x];
      // The neighbours are the nearest columns with frames: where a frame takes more than a pixel,
      // the line to the next one crosses the columns between.
      int allowedLo = lo, allowedHi = hi;
      const auto at = reach.find(x);
      for (auto n : {at == reach.begin() ? reach.end() : std::prev(at), std::next(at)})
        if (n != reach.end() && std::abs(n->first - x) <= 3) {
          allowedLo = std::min(allowedLo, n->second.first);
          allowedHi = std::max(allowedHi, n->second.second);
        }
      std::string fault;
      for (int y = pane.deviceTop; y <= pane.deviceBottom; ++y) {
        const bool traced = (::GetPixel(dc, x, y) & 0xFFFFFF) == pane.penColour;
        if (traced && (y < allowedLo - 1 || y > allowedHi + 1)) fault += " stray row " + std::to_string(y);
        if (!traced && y >= lo && y <= hi) fault += " missing row " + std::to_string(y);
      }
      if (!fault.empty())
        away.push_back("x " + std::to_string(x) + " (frames reach rows " + std::to_string(lo) + ".." +
                       std::to_string(hi) + "):" + fault.substr(0, 60));
    }
    ::ReleaseDC(run.View()->m_hWnd, dc);
    return away;
  }
  // The first and last rows of channel `c`'s pane that show its trace colour.
  std::pair<int, int> TracedRows(int c) {
    const CWvDrawSlot& pane = g_pWaveGraph->Slot(c);
    int first = pane.deviceBottom + 1, last = pane.deviceTop - 1;
    HDC dc = ::GetDC(run.View()->m_hWnd);
    for (int y = pane.deviceTop; y <= pane.deviceBottom; ++y)
      for (int x = pane.deviceLeft + 1; x < pane.deviceRight; ++x)
        if ((::GetPixel(dc, x, y) & 0xFFFFFF) == pane.penColour) {
          first = std::min(first, y);
          last = std::max(last, y);
          break;
        }
    ::ReleaseDC(run.View()->m_hWnd, dc);
    return {first, last};
  }
  // The rows channel `c`'s stored frames 0..frames-1 reach in its pane, each count turned into
  // volts with `voltsPerCount`, then into the channel's value by its calibration, and placed by
  // the pane's value range (the range's minimum on the pane's bottom edge).
  std::pair<int, int> RowsOfTheFramesInBoardCounts(int c, int frames, double voltsPerCount) {
    const CWvDrawSlot& pane = g_pWaveGraph->Slot(c);
    const WvChannelRecord& channel = g_pRecCondition->LiveHeader().channels[c];
    const WvYRangeRecord& range = g_pWaveGraph->graphScale.ranges[c];
    const int width = g_pRecCondition->LiveHeader().activeChannelCount;
    const int column = g_pWaveGraph->displayOrder.position[c];
    int first = pane.deviceBottom, last = pane.deviceTop;
    for (int f = 0; f < frames; ++f) {
      const double value = g_pSampleMem->buffer[f * width + column] * voltsPerCount * channel.slope + channel.offset;
      const double share = (value - range.minimum) / (range.maximum - range.minimum);
      const int y = std::clamp(pane.deviceBottom - static_cast<int>(share * pane.deviceHeight), pane.deviceTop,
                               pane.deviceBottom);
      first = std::min(first, y);
      last = std::max(last, y);
    }
    return {first, last};
  }
  RecorderRun run;
  bool boardExpected = true;
};

TEST_F(AnalogRecording, MonitorRecordMarkStopSaveAndReadBack) {
  ASSERT_TRUE(run.Driver().ChooseMenu(run.FrameHwnd(), {1, 0}));
  run.Driver().PumpUntilIdle();
  ASSERT_EQ(g_pJobState->jobKind, wv::kJobAnalogRecording);
  ASSERT_NE(Bar(wv::bars::kMeasureBar), nullptr);
  ASSERT_NE(Bar(wv::bars::kDispBar), nullptr);
  // Idle pattern: monitor, save, event, display, conditions and end.
  for (int id : {IDC_MEASURE_MONITOR, IDC_MEASURE_SAVE, IDC_MEASURE_END}) EXPECT_TRUE(Enabled(id)) << id;
  for (int id : {IDC_MEASURE_START, IDC_MEASURE_STOP, IDC_MEASURE_SPARE1}) EXPECT_FALSE(Enabled(id)) << id;
  run.Shot("recording_bar_idle");

  const std::vector<int> channels = {0, 1, 2, 3};
  FillConditionSheet(g_pRecCondition->GetRateName(k10kHz), 4, "2");
  const WvWaveHeader& set = g_pRecCondition->LiveHeader();
  EXPECT_EQ(set.activeChannelCount, 4);
  EXPECT_DOUBLE_EQ(set.samplingPeriodMs, wv::RatePeriodMs(k10kHz));
  EXPECT_DOUBLE_EQ(set.recordLengthSec, 2.0);
  EXPECT_EQ(set.experimentNumber, 42);
  EXPECT_DOUBLE_EQ(set.channels[3].slope, 0.5) << "10 V stand for 5";
  run.Driver().ClickControl(Button(IDC_MEASURE_MONITOR));
  run.Driver().PumpUntilIdle();
  ASSERT_EQ(g_pADRecord->state, wv::rec::kStateRunning);
  ASSERT_EQ(g_pADRecord->mode, wv::rec::kModeMonitor);
  EXPECT_TRUE(Enabled(IDC_MEASURE_START));
  EXPECT_TRUE(RunUntil([] { return g_pADRecord->sweepPosition > 0; })) << "the monitor draws";
  CString setTime;
  Bar(wv::bars::kDispBar)->GetDlgItemText(IDC_READOUT_HEAD1, setTime);
  EXPECT_STREQ(setTime, "設定:  0H: 0M: 2S");
  EXPECT_EQ(g_pADRecord->recordedCount, 0) << "the monitor stores nothing";

  const std::int64_t startClicked = wv::WallClockSeconds();
  run.Driver().ClickControl(Button(IDC_MEASURE_START));
  const std::int64_t startHandled = wv::WallClockSeconds();
  run.Driver().PumpUntilIdle();
  EXPECT_EQ(g_pADRecord->mode, wv::rec::kModeRecording);
  EXPECT_FALSE(Enabled(IDC_MEASURE_MONITOR));
  EXPECT_TRUE(Enabled(IDC_MEASURE_STOP));
  // F1 to F8 while the recording runs: each mark sits at the frames recorded when it was pressed.
  std::vector<int> pressedAt;
  for (int key = 0; key < 8; ++key) {
    RunFor(120);
    pressedAt.push_back(g_pADRecord->recordedCount);
    run.Driver().PressKey(VK_F1 + key);
    run.Driver().PumpUntilIdle();
  }
  run.Shot("recording_live");
  for (int slot : {wv::bars::kMeasureBar, wv::bars::kDispBar})
    EXPECT_EQ(wv::apptest::ClippedCaptions(Bar(slot)->m_hWnd), std::vector<int>{}) << slot;
  // The record time ends the recording; the bar asks whether to save it: yes, into a .WAD.
  const std::string wad = "C:\\data\\demo.WAD";
  std::filesystem::create_directories(*wv::ToLinuxPath("C:\\data"));
  std::filesystem::remove(*wv::ToLinuxPath(wad));
  run.Driver().ExpectMessageBox(wv::bars::kSaveQuestion, IDYES);
  wv::commdlg::ExpectFile(wad);
  RunUntil(Stopped);
  ASSERT_EQ(g_pADRecord->state, wv::rec::kStateStopped);
  run.Driver().PumpUntilIdle();
  run.Driver().MessageBoxes().VerifyAllShown();
  const int length = 2 * 10000 + 1;
  EXPECT_EQ(g_pADRecord->endCount, length);
  EXPECT_TRUE(Enabled(IDC_MEASURE_MONITOR)) << "idle pattern after the end";
  ASSERT_TRUE(std::filesystem::exists(*wv::ToLinuxPath(wad)));

  // Read it back into an emptied memory.
  g_pADRecord->ClearRecordBuffers();
  g_pRecCondition->LiveHeader().eventMarkCount = 0;
  wv::commdlg::ExpectFile(wad);
  run.View()->SendMessage(job::kMsgJobOperation, job::kOpFile, 0);
  run.Driver().PumpUntilIdle();
  const WvWaveHeader& h = g_pRecCondition->LiveHeader();
  EXPECT_EQ(h.samplesPerChannel, length);
  EXPECT_EQ(h.activeChannelCount, 4);
  EXPECT_DOUBLE_EQ(h.samplingPeriodMs, 0.1);
  EXPECT_TRUE(wv::rec_test::IsDemoWaveform(g_pSampleMem->buffer, length, channels));
  // The file carries the conditions of the sheet's pages and the moment the recording began as
  // its record start (not the date typed on the comment page before).
  EXPECT_EQ(wv::ReadTextField(h.channels[0].name), "心電図");
  EXPECT_EQ(wv::ReadTextField(h.channels[0].unit), "mV");
  for (int c : channels) {
    EXPECT_EQ(h.channels[c].x2, 10.0) << c;
    EXPECT_EQ(h.channels[c].y2, 5.0) << c;
    EXPECT_DOUBLE_EQ(h.channels[c].slope, 0.5) << c;
  }
  EXPECT_EQ(h.channels[4].x2, 1.0) << "channel 5 was not in the range";
  EXPECT_EQ(h.experimentNumber, 42);
  EXPECT_EQ(g_pRecCondition->GetExperimenter(), "山田");
  EXPECT_EQ(g_pRecCondition->GetComment(), "デモボード収録");
  EXPECT_GE(static_cast<std::uint32_t>(h.recordStart), static_cast<std::uint32_t>(startClicked));
  EXPECT_LE(static_cast<std::uint32_t>(h.recordStart), static_cast<std::uint32_t>(startHandled));
  EXPECT_EQ(h.startDate, h.recordStart);
  ASSERT_EQ(h.eventMarkCount, 8);
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(h.eventMarks[k].type, k + 1);
    EXPECT_EQ(h.eventMarks[k].position, pressedAt[k]) << k;
  }

  // A second recording of the read-back conditions with a longer record time, ended by "中止"
  // once more than a second is recorded: whole seconds plus one frame are kept and saved.
  SetRecordSeconds("5");
  EXPECT_DOUBLE_EQ(g_pRecCondition->LiveHeader().recordLengthSec, 5.0);
  ASSERT_NO_FATAL_FAILURE(StartRecordingAfterMonitor(100));
  ASSERT_TRUE(RunUntil([] { return g_pADRecord->recordedCount > 10000; }));
  const std::string stopped = "C:\\data\\stopped.WAD";
  std::filesystem::remove(*wv::ToLinuxPath(stopped));
  run.Driver().ExpectMessageBox(wv::bars::kSaveQuestion, IDYES);
  wv::commdlg::ExpectFile(stopped);
  run.Driver().ClickControl(Button(IDC_MEASURE_STOP));
  RunUntil(Stopped);
  run.Driver().PumpUntilIdle();
  run.Driver().MessageBoxes().VerifyAllShown();
  ASSERT_EQ(g_pADRecord->state, wv::rec::kStateStopped);
  // A loaded machine may hand over more than a second of frames at once: the count at the stop
  // is whatever had come by then, short of the record time's 5 seconds.
  const int recordedToStop = g_pADRecord->recordedCount;
  ASSERT_LT(recordedToStop, 5 * 10000) << "中止 ended the recording";
  const int kept = wv::apptest::KeptAtStop(recordedToStop, 10000);
  EXPECT_EQ(g_pADRecord->endCount, kept);
  ASSERT_TRUE(std::filesystem::exists(*wv::ToLinuxPath(stopped)));
  g_pADRecord->ClearRecordBuffers();
  wv::commdlg::ExpectFile(stopped);
  run.View()->SendMessage(job::kMsgJobOperation, job::kOpFile, 0);
  run.Driver().PumpUntilIdle();
  EXPECT_EQ(g_pRecCondition->LiveHeader().samplesPerChannel, kept);
  EXPECT_TRUE(wv::rec_test::IsDemoWaveform(g_pSampleMem->buffer, kept, channels));
}

// A record read in the waveform display that was saved with the 16-bit conversion (20/65536 V a
// count, as the perspiration recordings and the meter imports are), the job ended, then an
// analog recording of four channels from the demo board (12 bits, 20/4096 V a count). Before,
// the panes kept the read record's conversion until the recording ended: while it ran, the
// board's full-scale signals were drawn at a sixteenth of their swing. Now they are drawn in the
// board's counts from the first frame, and the saved file carries the board's conversion.
TEST_F(AnalogRecording, TheFirstRecordingAfterAReadRecordIsDrawnInTheBoardsCounts) {
  ASSERT_TRUE(run.Driver().ChooseMenu(run.FrameHwnd(), {2, 0}));  // 表示 > 波形表示
  run.Driver().PumpUntilIdle();
  ASSERT_EQ(g_pJobState->jobKind, wv::kJobWaveDisplay);
  HWND waveBar = Bar(wv::bars::kWaveBar)->m_hWnd;
  wv::apptest::WriteDataFile("sixteen_bit.WAD", MakeWaveImage(3000).Str());
  wv::commdlg::ExpectFile(wv::apptest::DataPath("sixteen_bit.WAD"));
  ChooseFromBarPopup(run.Driver(), waveBar, wv::bars::kWaveBarButtonIds[wv::bars::kFileButton],
                     wv::bars::kReadWaveItem);
  ASSERT_EQ(g_pADRecord->fileLoaded, 1) << "the record was read";
  ASSERT_DOUBLE_EQ(g_pRecCondition->LiveHeader().channels[1].voltsPerCount, 20.0 / 65536);
  run.Driver().ClickControl(UiDriver::FindControl(waveBar, wv::bars::kWaveBarButtonIds[wv::bars::kEndButton]));
  run.Driver().PumpUntilIdle();
  ASSERT_EQ(Bar(wv::bars::kWaveBar), nullptr) << "the waveform display ended";

  ASSERT_EQ(g_pADRecord->fullScale, 4096) << "the demo board converts with 12 bits";
  const double boardVoltsPerCount = g_pADRecord->spanVolts / g_pADRecord->fullScale;
  ASSERT_NO_FATAL_FAILURE(MonitorThenRecord(k1kHz, "10"));
  ASSERT_TRUE(RunUntil([] { return g_pADRecord->recordedCount >= 2000; }));
  const int frames = g_pADRecord->recordedCount;
  ASSERT_GT(frames, 1000);
  ASSERT_LT(frames, g_pWaveGraph->samplesPerScreen) << "one sweep";
  run.Shot("recording_live_after_a_sixteen_bit_read");
  ASSERT_TRUE(wv::rec_test::IsDemoWaveform(g_pSampleMem->buffer, frames, {0, 1, 2, 3}));
  for (int c = 0; c < 4; ++c) {
    const auto [drawnTop, drawnBottom] = TracedRows(c);
    const auto [top, bottom] = RowsOfTheFramesInBoardCounts(c, frames, boardVoltsPerCount);
    // The board's ±10 V swing over most of each pane (channel 1's sine a little less).
    EXPECT_GT(bottom - top, g_pWaveGraph->Slot(c).deviceHeight / 4) << "channel " << c + 1;
    EXPECT_NEAR(drawnTop, top, 2) << "channel " << c + 1 << " drawn over rows " << drawnTop << ".." << drawnBottom
                                  << ", its frames reach rows " << top << ".." << bottom;
    EXPECT_NEAR(drawnBottom, bottom, 2) << "channel " << c + 1;
  }

  // The record time ends the recording; the file saved holds the board's counts and conversion.
  const std::string wad = "C:\\data\\after_read.WAD";
  std::filesystem::create_directories(*wv::ToLinuxPath("C:\\data"));
  std::filesystem::remove(*wv::ToLinuxPath(wad));
  run.Driver().ExpectMessageBox(wv::bars::kSaveQuestion, IDYES);
  wv::commdlg::ExpectFile(wad);
  RunUntil(Stopped);
  ASSERT_EQ(g_pADRecord->state, wv::rec::kStateStopped);
  run.Driver().PumpUntilIdle();
  run.Driver().MessageBoxes().VerifyAllShown();
  const int length = 10 * 1000 + 1;
  ASSERT_EQ(g_pADRecord->endCount, length);
  g_pADRecord->ClearRecordBuffers();
  wv::commdlg::ExpectFile(wad);
  run.View()->SendMessage(job::kMsgJobOperation, job::kOpFile, 0);
  run.Driver().PumpUntilIdle();
  const WvWaveHeader& h = g_pRecCondition->LiveHeader();
  EXPECT_EQ(h.samplesPerChannel, length);
  EXPECT_TRUE(wv::rec_test::IsDemoWaveform(g_pSampleMem->buffer, length, {0, 1, 2, 3}));
  for (int c = 0; c < 4; ++c) {
    EXPECT_DOUBLE_EQ(h.channels[c].voltsPerCount, boardVoltsPerCount) << c;
    EXPECT_DOUBLE_EQ(h.channels[c].countsPerVolt, 1.0 / boardVoltsPerCount) << c;
  }
}

// While the program is held up (here for two seconds without taking a message, as under a
// screenshot or a slow dialog) the board keeps sampling; the tick after it brings the frames of
// the whole hold-up at once. The live picture draws every one of them where it belongs, so the
// traces run on across the hold-up as the recorded data does, with no step or straight cut.
TEST_F(AnalogRecording, TheLiveTracesShowEveryFrameAcrossAHoldUp) {
  // 100 Hz: the board's waveforms (200 frames each) are 2 s long, some 60 pixels on the screen.
  ASSERT_NO_FATAL_FAILURE(MonitorThenRecord(k100Hz, "30"));
  RunFor(1500);
  const int beforeHoldUp = g_pADRecord->recordedCount;
  ::usleep(2'000'000);
  RunUntil([&] { return g_pADRecord->recordedCount > beforeHoldUp + 300; });
  RunFor(200);
  const int frames = g_pADRecord->recordedCount;
  ASSERT_GT(frames, beforeHoldUp + 300) << "the frames of the hold-up came in";
  ASSERT_LT(frames, g_pWaveGraph->samplesPerScreen) << "one sweep";
  run.Shot("recording_live_after_hold_up");
  ASSERT_TRUE(wv::rec_test::IsDemoWaveform(g_pSampleMem->buffer, frames, {0, 1, 2, 3}));
  for (int c = 0; c < 4; ++c) {
    const std::vector<std::string> away = ColumnsAwayFromTheFrames(c, frames);
    EXPECT_EQ(away.size(), 0u) << "channel " << c + 1 << ", first: " << (away.empty() ? "" : away.front());
  }
  run.Driver().ExpectMessageBox(wv::bars::kSaveQuestion, IDNO);
  run.Driver().ClickControl(Button(IDC_MEASURE_STOP));
  RunUntil(Stopped);
  run.Driver().PumpUntilIdle();
  run.Driver().MessageBoxes().VerifyAllShown();
}

// A second recorder started while the first records finds the board, resets it and reads what
// it offers, as every recorder does at its start; then it ends. Before, its reset rebuilt the
// board under the first recorder: the first one's record-time counter stopped where the second
// started, with no message, and the file saved after 中止 held only the seconds before it. Now
// the recording runs on, and the file holds every frame up to 中止 (the second recorder shows
// at its start that another program uses the board).
TEST_F(AnalogRecording, ASecondRecorderStartingAndEndingLeavesTheRecordingWhole) {
  ASSERT_NO_FATAL_FAILURE(MonitorThenRecord(k1kHz, "60"));
  const long long started = wv::apptest::RealMilliseconds();
  RunFor(1000);

  // The second recorder: the same program, settings store and board, untouched by the user.
  setenv("WV_PLATFORM_ROOT", wv::PlatformRoot().c_str(), 1);
  setenv("WV_HEADLESS", "1", 1);
  wv::testing::ChildProgram second = wv::testing::ChildProgram::Start({WV_RECORDER_PROGRAM_FILE});
  ASSERT_GT(second.pid, 0);
  const wv::testing::ChildProgramGuard endsWithTheTest{second};
  // A loaded machine may take a while to start a program.
  RunUntil([&] { return ConnectedToKernelHost(second.pid); });
  ASSERT_TRUE(ConnectedToKernelHost(second.pid)) << "the second recorder reached the board";
  RunFor(1500);  // its start-up goes on past the board's detection
  const int withSecond = g_pADRecord->recordedCount;
  kill(second.pid, SIGTERM);  // its connection closes and the host closes its board, as at its end
  second.Wait();
  ASSERT_TRUE(RunUntil([&] { return g_pADRecord->recordedCount > withSecond + 1000; }))
      << "the recording goes on after the second recorder ended";
  // Every frame the board sampled since 開始 comes in, one a millisecond: the count catches up
  // with the clock (a board held while the second recorder ran would stay behind it for good).
  // A loaded machine hands the frames over in bursts, so this is a moment to wait for.
  const auto frameLag = [&] { return wv::apptest::RealMilliseconds() - started - g_pADRecord->recordedCount; };
  EXPECT_TRUE(RunUntil([&] { return frameLag() < 1000 || Stopped(); }) && !Stopped())
      << "frames for " << wv::apptest::RealMilliseconds() - started << " ms: " << g_pADRecord->recordedCount;
  CString counter, expected;
  Bar(wv::bars::kDispBar)->GetDlgItemText(IDC_READOUT_HEAD2, counter);
  expected.Format("収録:%3dH:%2dM:%2dS", 0, 0, g_pADRecord->recordedCount / 1000);
  EXPECT_STREQ(counter, expected) << "the counter runs on";
  run.Shot("recording_after_a_second_recorder");

  const std::string wad = "C:\\data\\whole.WAD";
  std::filesystem::create_directories(*wv::ToLinuxPath("C:\\data"));
  std::filesystem::remove(*wv::ToLinuxPath(wad));
  run.Driver().ExpectMessageBox(wv::bars::kSaveQuestion, IDYES);
  wv::commdlg::ExpectFile(wad);
  run.Driver().ClickControl(Button(IDC_MEASURE_STOP));
  RunUntil(Stopped);
  run.Driver().PumpUntilIdle();
  run.Driver().MessageBoxes().VerifyAllShown();
  ASSERT_EQ(g_pADRecord->state, wv::rec::kStateStopped);
  // Whole seconds plus one frame are kept and saved.
  const int length = wv::apptest::KeptAtStop(g_pADRecord->recordedCount, 1000);
  EXPECT_EQ(g_pADRecord->endCount, length);
  g_pADRecord->ClearRecordBuffers();
  wv::commdlg::ExpectFile(wad);
  run.View()->SendMessage(job::kMsgJobOperation, job::kOpFile, 0);
  run.Driver().PumpUntilIdle();
  EXPECT_EQ(g_pRecCondition->LiveHeader().samplesPerChannel, length);
  EXPECT_TRUE(wv::rec_test::IsDemoWaveform(g_pSampleMem->buffer, length, {0, 1, 2, 3}));
}

// The other way round: another program samples from the board before the recorder starts.
class AnalogRecordingBesideAnotherProgram : public AnalogRecording {
 protected:
  AnalogRecordingBesideAnotherProgram() { boardExpected = false; }
  void BeforeStart() override {
    setenv("WV_PLATFORM_ROOT", wv::PlatformRoot().c_str(), 1);
    other = wv::testing::ChildProgram::Start({WV_KVSA_TEST_CLIENT, "acquire"});
    ASSERT_EQ(other.ReadLine(), "open 0") << "the other program samples";
    // The recorder starts after it, reading the settings store as the other program's host
    // left it (with the boards listed), as a program started later does.
    wv::Registry::Instance().Reload();
    // Its start-up tells that another program has the board (the library's text after the code).
    char text[wv::aio::kErrorTextField] = {};
    AnalogIo().GetErrorString(kUsedByAnotherProgram, text);
    inUse = "code=00020003 (" + std::string(text) + ")";
    run.Driver().ExpectMessageBoxOnScreen(inUse);
    run.Driver().WhenIdle([this] {
      HWND box = UiDriver::FindByCaption("SigmontPro");
      if (!box || !::IsWindowVisible(box)) return false;
      run.Shot("start_up_board_used_by_another_program");
      run.Driver().ClickControl(UiDriver::FindControl(box, IDOK));
      return true;
    });
  }
  void TearDown() override {
    kill(other.pid, SIGTERM);
    other.Wait();
  }
  static constexpr LONG kUsedByAnotherProgram = 20003;
  wv::testing::ChildProgram other;
  std::string inUse;
};

// A recorder started while another program samples from the board leaves that sampling alone
// (before, its reset rebuilt the board under it) and says so with a message box at its start;
// its モニター then finds no board of its own to record from.
TEST_F(AnalogRecordingBesideAnotherProgram, TheRecorderSaysTheBoardIsUsedByAnotherProgram) {
  run.Driver().MessageBoxes().VerifyAllShown();
  EXPECT_STREQ(g_pADRecord->errorText, inUse.c_str());
  EXPECT_EQ(g_pADRecord->boardPresent, 0);
  ASSERT_TRUE(run.Driver().ChooseMenu(run.FrameHwnd(), {1, 0}));
  run.Driver().PumpUntilIdle();
  run.Driver().ExpectMessageBox("ＡＤボードが実装されていません。", IDOK);
  run.Driver().ClickControl(Button(IDC_MEASURE_MONITOR));
  run.Driver().PumpUntilIdle();
  run.Driver().MessageBoxes().VerifyAllShown();
  EXPECT_EQ(g_pADRecord->state, wv::rec::kStateIdle);
}

// A finished recording of four channels, longer than the screen, then 収録条件 > 全CHｾｯﾄ > OK and
// はい to the question: the recording is discarded, so the sixteen panes stand empty, as 波形保存
// finds nothing to save. The next recording of the sixteen channels ends with what it stored in
// every pane, and a new 1CH 最大値 from 表示条件 > 実行 redraws that record at once, across the
// whole screen.
TEST_F(AnalogRecording, ThePanesShowTheRecordThereIsWhenTheChannelsChange) {
  ASSERT_TRUE(run.Driver().ChooseMenu(run.FrameHwnd(), {1, 0}));
  run.Driver().PumpUntilIdle();
  FillConditionSheet(g_pRecCondition->GetRateName(k100Hz), 4, "11", true);
  ASSERT_NO_FATAL_FAILURE(RecordToTheEnd(IDNO));
  ASSERT_EQ(g_pADRecord->endCount, 1101);
  const int shown = g_pWaveGraph->samplesPerScreen + 1;
  ASSERT_EQ(shown, 1001) << "ten seconds a screen";
  ASSERT_EQ(TracedPanes(), (std::vector<int>{1, 2, 3, 4})) << "the recording is shown";

  run.Driver().ExpectMessageBox(wv::bars::kDiscardRecordingQuestion, IDYES);
  run.Driver().WhenIdle([&] {
    HWND sheet = UiDriver::FindByCaption("収録条件");
    if (!sheet) return false;
    HWND page = ::GetParent(UiDriver::FindControl(sheet, IDC_ITEMS_MONITOR_WIDTH));
    run.Driver().ClickControl(wv::apptest::Item(page, IDC_ITEMS_SET_ALL));
    run.Driver().ClickControl(UiDriver::FindControl(sheet, IDOK));
    return true;
  });
  run.Driver().ClickControl(Button(IDC_MEASURE_CONDITIONS));
  run.Driver().PumpUntilIdle();
  run.Driver().MessageBoxes().VerifyAllShown();
  ASSERT_EQ(g_pRecCondition->LiveHeader().activeChannelCount, 16);
  ASSERT_EQ(g_pWaveGraph->displayOrder.count, 16);
  run.Shot("recording_all_channels_set");
  EXPECT_EQ(TracedPanes(), std::vector<int>{}) << "nothing is recorded";
  run.Driver().ExpectMessageBox(wv::bars::kNoWaveData, IDOK);
  run.Driver().ClickControl(Button(IDC_MEASURE_SAVE));
  run.Driver().PumpUntilIdle();
  run.Driver().MessageBoxes().VerifyAllShown();

  ASSERT_NO_FATAL_FAILURE(RecordToTheEnd(IDNO));
  ASSERT_EQ(g_pADRecord->endCount, 1101);
  run.Shot("recording_all_channels_recorded");
  for (int c = 0; c < 16; ++c) {
    const std::vector<std::string> away = ColumnsAwayFromTheFrames(c, shown);
    EXPECT_EQ(away.size(), 0u) << "channel " << c + 1 << ", first: " << (away.empty() ? "" : away.front());
  }

  // 表示条件: channel 1's maximum a quarter of its span lower, 実行.
  const WvYRangeRecord before = g_pWaveGraph->graphScale.ranges[0];
  const double maximum = before.maximum - (before.maximum - before.minimum) / 4;
  char typed[32];
  std::snprintf(typed, sizeof typed, "%g", maximum);
  run.Driver().WhenIdle([&] {
    HWND dialog = UiDriver::FindByCaption("表示条件");
    if (!dialog) return false;
    TypeOver(wv::apptest::Item(dialog, CWvRecordScaleDlg::MaxId(0)), typed);
    run.Driver().ClickControl(UiDriver::FindControl(dialog, IDOK));
    return true;
  });
  run.Driver().ClickControl(Button(IDC_MEASURE_DISPLAY));
  run.Driver().PumpUntilIdle();
  ASSERT_EQ(UiDriver::FindByCaption("表示条件"), nullptr);
  ASSERT_DOUBLE_EQ(g_pWaveGraph->graphScale.ranges[0].maximum, maximum);
  run.Shot("recording_channel_1_rescaled");
  const std::vector<std::string> away = ColumnsAwayFromTheFrames(0, shown);
  EXPECT_EQ(away.size(), 0u) << "first: " << (away.empty() ? "" : away.front());
}

// The smallest sample memory the recorder starts with (20 MB): four channels at 100 kHz fill the
// part a recording may take, 869,717 frames, in under nine seconds.
class AnalogRecordingInSmallMemory : public AnalogRecording {
 protected:
  AnalogRecordingInSmallMemory() : AnalogRecording(70ull << 20) {}
  // The header's samples-per-channel field of a .WAD file.
  static std::int32_t FramesClaimed(const std::string& file) {
    std::ifstream in(*wv::ToLinuxPath(file), std::ios::binary);
    in.seekg(kSamplesPerChannelOffset);
    std::int32_t frames = 0;
    in.read(reinterpret_cast<char*>(&frames), sizeof frames);
    return frames;
  }
  static constexpr std::streamoff kSamplesPerChannelOffset = 1432;
};

// A record time longer than the memory holds (conditions kept from a run with more free memory:
// the settings store brings them back as they were) records up to the memory's end and stops
// there with a word, whole seconds kept; the save question follows, the file's header tells the
// frames it holds and it opens again. The file an earlier run left with a header claiming the
// whole minute over the same frames opens as far as it goes, with a message about the file.
TEST_F(AnalogRecordingInSmallMemory, ARecordingLongerThanTheMemoryStopsAtItsEndSaysSoAndItsFileOpens) {
  ASSERT_TRUE(run.Driver().ChooseMenu(run.FrameHwnd(), {1, 0}));
  run.Driver().PumpUntilIdle();
  WvWaveHeader& set = g_pRecCondition->LiveHeader();
  for (int c = 0; c < wv::kChannelCount; ++c) set.inputFlags[c] = c < 4 ? 1 : 0;
  set.samplingPeriodMs = wv::RatePeriodMs(k100kHz);
  set.recordLengthSec = 60.0;
  g_pRecCondition->ApplyAfterChange();
  ASSERT_EQ(GetSamplesPerChannel(k100kHz, 4, nullptr), 869717);
  const int kept = 8 * 100000 + 1;  // whole seconds plus one frame

  ASSERT_NO_FATAL_FAILURE(StartRecordingAfterMonitor(100));
  ASSERT_EQ(g_pADRecord->mode, wv::rec::kModeRecording);
  const std::string wad = "C:\\data\\memory_end.WAD";
  std::filesystem::create_directories(*wv::ToLinuxPath("C:\\data"));
  std::filesystem::remove(*wv::ToLinuxPath(wad));
  // The warning comes up on the screen and is answered with its OK button.
  run.Driver().ExpectMessageBoxOnScreen(wv::rec::kMemoryFullText);
  run.Driver().WhenIdle([&] {
    return wv::apptest::ShootAndConfirmMessageBox(run.Driver(),
                                                  wv::uitest::ScreenshotPath("recording_memory_full_box"));
  });
  run.Driver().ExpectMessageBox(wv::bars::kSaveQuestion, IDYES);
  wv::commdlg::ExpectFile(wad);
  RunUntil(Stopped);
  ASSERT_EQ(g_pADRecord->state, wv::rec::kStateStopped)
      << "stopped at the memory's end, " << g_pADRecord->recordedCount;
  run.Shot("recording_stopped_at_memory_end");
  run.Driver().PumpUntilIdle();
  run.Driver().MessageBoxes().VerifyAllShown();
  EXPECT_EQ(g_pADRecord->endCount, kept);
  ASSERT_TRUE(std::filesystem::exists(*wv::ToLinuxPath(wad)));
  EXPECT_EQ(std::filesystem::file_size(*wv::ToLinuxPath(wad)), sizeof(WvWaveHeader) + kept * 4 * 2u);
  EXPECT_EQ(FramesClaimed(wad), kept);

  g_pADRecord->ClearRecordBuffers();
  wv::commdlg::ExpectFile(wad);
  run.View()->SendMessage(job::kMsgJobOperation, job::kOpFile, 0);
  run.Driver().PumpUntilIdle();
  run.Driver().MessageBoxes().VerifyAllShown();
  EXPECT_EQ(g_pRecCondition->LiveHeader().samplesPerChannel, kept);
  EXPECT_TRUE(wv::rec_test::IsDemoWaveform(g_pSampleMem->buffer, kept, {0, 1, 2, 3}));

  // The same frames under a header claiming the minute: more than the memory holds.
  const std::string cut = "C:\\data\\memory_cut.WAD";
  std::filesystem::copy_file(*wv::ToLinuxPath(wad), *wv::ToLinuxPath(cut),
                             std::filesystem::copy_options::overwrite_existing);
  {
    std::fstream out(*wv::ToLinuxPath(cut), std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(kSamplesPerChannelOffset);
    const std::int32_t minute = 60 * 100000 + 1;
    out.write(reinterpret_cast<const char*>(&minute), sizeof minute);
  }
  g_pADRecord->ClearRecordBuffers();
  run.Driver().ExpectMessageBox(wv::files::WaveCutDataText(kept, 60 * 100000 + 1), IDOK);
  wv::commdlg::ExpectFile(cut);
  run.View()->SendMessage(job::kMsgJobOperation, job::kOpFile, 0);
  run.Driver().PumpUntilIdle();
  run.Driver().MessageBoxes().VerifyAllShown();
  EXPECT_EQ(g_pRecCondition->LiveHeader().samplesPerChannel, kept);
  EXPECT_NEAR(g_pRecCondition->LiveHeader().recordLengthSec, 8.00001, 1e-9);
  EXPECT_TRUE(wv::rec_test::IsDemoWaveform(g_pSampleMem->buffer, kept, {0, 1, 2, 3}));
  run.Shot("cut_file_read_as_far_as_it_goes");
}

}  // namespace
