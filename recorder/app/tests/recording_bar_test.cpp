// The recording job bar in the running recorder on a scripted board: the buttons that stay
// disabled, a start that the board refuses, a finished recording that the monitor would discard,
// and the save rules around one second of data.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/commdlg/commdlg.h"
#include "recorder/acquisition/ad_record_func.h"
#include "recorder/acquisition/analog_io.h"
#include "recorder/analysis/analysis_func.h"
#include "recorder/analysis/rpoint_detect_func.h"
#include "recorder/app/tests/quiet_board.h"
#include "recorder/app/tests/recorder_run.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/bars/measure_bar.h"
#include "recorder/bars/readout_bar.h"
#include "recorder/bars/recording_bar_ids.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/job_state.h"
#include "recorder/core/line_cursor_set.h"
#include "recorder/core/message_helpers.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/sample_memory.h"
#include "recorder/display/graph_text.h"
#include "recorder/display/wave_graph.h"

namespace {

namespace job = wv::job;
using wv::apptest::QuietBoard;
using wv::apptest::startResult;

class RecordingBar : public ::testing::Test {
 protected:
  void SetUp() override {
    wv::apptest::ResetScriptedBoards();
    io = QuietBoard();
    SetAnalogIoLibrary(&io);
    ResetSettingsStore();
    wv::commdlg::ResetScript();
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.Driver().ChooseMenu(run.FrameHwnd(), {1, 0}));
    run.Driver().PumpUntilIdle();
    bar = static_cast<CJobBarMeasureDlg*>(g_pJobBar->Bar(wv::bars::kMeasureBar));
    ASSERT_NE(bar, nullptr);
  }
  void TearDown() override {
    run.Finish();
    SetAnalogIoLibrary(nullptr);
  }
  HWND Button(int id) { return ::GetDlgItem(bar->m_hWnd, id); }
  bool Enabled(int id) { return ::IsWindowEnabled(Button(id)) != FALSE; }
  void Click(int id) {
    // Sent as the button would, whether or not it is enabled: the handler guards itself.
    bar->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Button(id)));
    run.Driver().PumpUntilIdle();
  }
  // A finished recording of `frames` frames at 1 kHz in the engine.
  void HoldRecording(int frames) {
    g_pRecCondition->LiveHeader().samplingPeriodMs = 1.0;
    g_pADRecord->state = wv::rec::kStateStopped;
    g_pADRecord->endCount = frames;
    g_pADRecord->recordedCount = frames;
  }
  WvAnalogIoLibrary io{};
  RecorderRun run;
  CJobBarMeasureDlg* bar = nullptr;
};

TEST_F(RecordingBar, SpareButtonsStayDisabledAndStopActsOnlyWhileTheBoardRuns) {
  const int spare[] = {IDC_MEASURE_SPARE1, IDC_MEASURE_SPARE2, IDC_MEASURE_SPARE3, IDC_MEASURE_SPARE4};
  for (int pattern : {wv::bars::kPatternIdle, wv::bars::kPatternMonitor, wv::bars::kPatternRecording}) {
    bar->ApplyPattern(pattern);
    for (int id : spare) EXPECT_FALSE(Enabled(id)) << pattern << " " << id;
  }
  bar->ApplyPattern(wv::bars::kPatternIdle);
  Click(IDC_MEASURE_STOP);
  EXPECT_EQ(g_pADRecord->stopRequest, 0);
  Click(IDC_MEASURE_MONITOR);
  ASSERT_EQ(g_pADRecord->state, wv::rec::kStateRunning);
  // While it runs, the modal buttons and the end do nothing.
  Click(IDC_MEASURE_END);
  EXPECT_EQ(g_pJobState->jobKind, wv::kJobAnalogRecording);
  EXPECT_NE(g_pJobBar->Bar(wv::bars::kMeasureBar), nullptr);
  Click(IDC_MEASURE_STOP);
  EXPECT_EQ(g_pADRecord->stopRequest, 1);
  EXPECT_TRUE(Enabled(IDC_MEASURE_MONITOR));
  // The next tick (the timer's shortest interval is 10 ms) stops the board; a monitor keeps no
  // data, so nothing is offered for saving.
  run.Driver().AdvanceClock(20, 1);
  EXPECT_EQ(g_pADRecord->state, wv::rec::kStateStopped);
  EXPECT_EQ(g_pADRecord->endCount, 0);
}

TEST_F(RecordingBar, ABoardThatRefusesToStartShowsItsErrorAndTheIdleButtonsComeBack) {
  startResult = 20001;
  run.Driver().ExpectMessageBox("code=00020001 (refused)", IDOK);
  Click(IDC_MEASURE_MONITOR);
  run.Driver().MessageBoxes().VerifyAllShown();
  EXPECT_EQ(g_pADRecord->state, wv::rec::kStateIdle);
  EXPECT_EQ(g_pADRecord->mode, wv::rec::kModeMonitor);
  EXPECT_TRUE(Enabled(IDC_MEASURE_MONITOR));
  EXPECT_FALSE(Enabled(IDC_MEASURE_START));
  // No timer was set: there is none to kill.
  EXPECT_FALSE(::KillTimer(run.View()->m_hWnd, wv::rec::kRecordTimerId));
}

TEST_F(RecordingBar, MonitorAsksBeforeDiscardingARecordingAndNoKeepsIt) {
  HoldRecording(2001);
  run.Driver().ExpectMessageBoxContaining("モニターを実行しますか。", IDNO);
  Click(IDC_MEASURE_MONITOR);
  run.Driver().MessageBoxes().VerifyAllShown();
  EXPECT_EQ(g_pADRecord->state, wv::rec::kStateStopped);
  EXPECT_EQ(g_pADRecord->endCount, 2001);
  EXPECT_TRUE(Enabled(IDC_MEASURE_MONITOR));
  EXPECT_FALSE(Enabled(IDC_MEASURE_STOP));
}

TEST_F(RecordingBar, OneSecondIsNotOfferedAtTheEndButTheSaveButtonSavesIt) {
  // Under a second: nothing to save.
  HoldRecording(999);
  run.Driver().ExpectMessageBox(wv::bars::kNoWaveData, IDOK);
  Click(IDC_MEASURE_SAVE);
  // Exactly one second: the end of the recording asks nothing.
  HoldRecording(1000);
  run.View()->SendMessage(job::kMsgJobOperation, job::kOpMeasureJob, job::kRecordingEnded);
  run.Driver().PumpUntilIdle();
  run.Driver().MessageBoxes().VerifyAllShown();
  // The save button writes it: the file dialog comes (cancelled here, so no redraw follows).
  wv::commdlg::ExpectFile(std::nullopt);
  Click(IDC_MEASURE_SAVE);
  ASSERT_EQ(wv::commdlg::FileDialogsShown().size(), 1u);
  EXPECT_EQ(g_pRecCondition->LiveHeader().samplesPerChannel, 1000);
  EXPECT_DOUBLE_EQ(g_pRecCondition->LiveHeader().recordLengthSec, 1.0);
}

TEST_F(RecordingBar, TheReadoutBarShowsTheCursorsOfALoadedWaveformInDisplayOrder) {
  // A loaded record of channels 1 to 3 at 1 kHz, channel 2 switched off for display.
  WvWaveHeader& h = g_pRecCondition->LiveHeader();
  for (int c = 0; c < wv::kChannelCount; ++c) h.inputFlags[c] = c < 3 ? 1 : 0;
  h.samplingPeriodMs = 1.0;
  h.samplesPerChannel = 4000;
  g_pRecCondition->ApplyAfterChange();
  for (int f = 0; f < 4000; ++f)
    for (int j = 0; j < 3; ++j) g_pSampleMem->buffer[f * 3 + j] = static_cast<std::int16_t>(f * (j + 1));
  g_pDisplayOrder->LoadDisplayFlags(h.inputFlags);
  g_pDisplayOrder->displayOn[1] = 0;
  g_pDisplayOrder->BuildOrderAllChannels(h.inputFlags);
  g_pADRecord->fileLoaded = 1;
  auto* readout = g_pJobBar->Bar(wv::bars::kDispBar);
  auto box = [&](int id) {
    CString text;
    readout->GetDlgItemText(id, text);
    return std::string(text.GetString());
  };
  double volts[16], first[16], second[16];
  g_pRecCondition->ReadFrameValues(1000, volts, first);
  g_pRecCondition->ReadFrameValues(3000, volts, second);

  // One cursor at frame 1000: its time and the values of channels 1 and 3.
  CWvLineCursorSet& cursors = *g_pLineCursors;
  cursors.cursorCount = 1;
  cursors.currentCursor = 0;
  cursors.cursorPositions[0] = 1000;
  g_pJobBar->UpdateDispBar(wv::bars::kReadoutCursorValues);
  EXPECT_EQ(box(IDC_READOUT_HEAD1), FormatElapsedTime(0, 0, 1.0));
  EXPECT_EQ(box(IDC_READOUT_CH1), wv::graph::FormatReadout(0, first[0]));
  EXPECT_EQ(box(IDC_READOUT_CH1 + 1), "");
  EXPECT_EQ(box(IDC_READOUT_CH1 + 2), wv::graph::FormatReadout(2, first[1]));

  // Two cursors, the second before the first: the earlier time, the difference, |v1 - v2|.
  cursors.cursorCount = 2;
  cursors.cursorPositions[0] = 3000;
  cursors.cursorPositions[1] = 1000;
  g_pJobBar->UpdateDispBar(wv::bars::kReadoutCursorValues);
  EXPECT_EQ(box(IDC_READOUT_HEAD1), FormatElapsedTime(0, 0, 1.0));
  EXPECT_EQ(box(IDC_READOUT_HEAD2), FormatDeltaTime(2.0));
  EXPECT_EQ(box(IDC_READOUT_CH1), wv::graph::FormatReadout(0, std::abs(second[0] - first[0])));
  EXPECT_EQ(box(IDC_READOUT_CH1 + 2), wv::graph::FormatReadout(2, std::abs(second[1] - first[1])));
  run.Driver().PumpUntilIdle();
  run.Shot("readout_bar_two_cursors");

  // Without a loaded waveform the cursor readouts write nothing.
  g_pJobBar->UpdateDispBar(wv::bars::kReadoutClear);
  g_pADRecord->fileLoaded = 0;
  g_pJobBar->UpdateDispBar(wv::bars::kReadoutCursorValues);
  EXPECT_EQ(box(IDC_READOUT_HEAD1), "");
  EXPECT_EQ(box(IDC_READOUT_CH1), "");
}

TEST_F(RecordingBar, TheReadoutBarShowsCalVoltagesRCountsAndTheValuesAtTheFrequencyCursors) {
  auto* readout = g_pJobBar->Bar(wv::bars::kDispBar);
  auto box = [&](int id) {
    CString text;
    readout->GetDlgItemText(id, text);
    return std::string(text.GetString());
  };
  // Calibration voltages of the shown channels: 1 and 3 of 1..3, channel 2 not displayed.
  WvWaveHeader& h = g_pRecCondition->LiveHeader();
  for (int c = 0; c < wv::kChannelCount; ++c) h.inputFlags[c] = c < 3 ? 1 : 0;
  h.channels[0].x2 = 2.5;
  h.channels[2].x2 = -10.0;
  g_pRecCondition->ApplyAfterChange();
  g_pDisplayOrder->LoadDisplayFlags(h.inputFlags);
  g_pDisplayOrder->displayOn[1] = 0;
  g_pJobBar->UpdateDispBar(wv::bars::kReadoutCalVoltages);
  EXPECT_EQ(box(IDC_READOUT_HEAD1), "CAL電圧");
  EXPECT_EQ(box(IDC_READOUT_HEAD2), "");
  EXPECT_EQ(box(IDC_READOUT_CH1), " 1CH:   2.500(V)");
  EXPECT_EQ(box(IDC_READOUT_CH1 + 1), "");
  EXPECT_EQ(box(IDC_READOUT_CH1 + 2), " 3CH: -10.000(V)");
  EXPECT_EQ(box(IDC_READOUT_CH1 + 3), "");

  // The R points the detector found, and those being edited as cursors.
  g_pRPointDetect->m_list.count = 321;
  g_pJobBar->UpdateDispBar(wv::bars::kReadoutDetectedRCount);
  EXPECT_EQ(box(IDC_READOUT_HEAD1), "心電図Ｒ点検出");
  EXPECT_EQ(box(IDC_READOUT_HEAD2), "検出数=  321");
  g_pLineCursors->cursorCount = 7;
  g_pJobBar->UpdateDispBar(wv::bars::kReadoutRPointCount);
  EXPECT_EQ(box(IDC_READOUT_HEAD2), "検出数=    7");
  g_pRPointDetect->m_list.count = 0;

  // A power spectrum of 5 intervals, 0.5 Hz a bin, the page showing intervals 2 on.
  CWvAnalysisFunc& a = *g_pAnalysis;
  a.m_freq.resultFlag = 1;
  a.m_freq.binCount = 513;
  a.m_freq.resolutionHz = 0.5;
  a.m_disp.firstShown = 2;
  a.m_intervalSpectra[2][40] = 12.5f;
  a.m_intervalSpectra[2][512] = 3.0e-7f;
  g_pJobState->analysisGraphKind = wv::kAnalysisPowerSpectrum;
  CWvLineCursorSet& cursors = *g_pLineCursors;
  struct Case {
    int displayType, graphCountIndex, freqScale, powerScale, cursor, bin;
    const char* top;  // nullptr: nothing is written
    double power;
  };
  const Case cases[] = {
      {kWvDisplaySpectrumGraphs, 0, 0, 0, 0, 40, "1:   20.0000Hz", 12.5},
      // beyond the last bin: the last bin's power
      {kWvDisplaySpectrumGraphs, 0, 0, 0, 7, 900, "8:  450.0000Hz", 3.0e-7f},
      {kWvDisplaySpectrumGraphs, 0, 0, 0, 8, 40, nullptr, 0},  // a ninth cursor has no column
      {kWvDisplayBirdsEye, 0, 0, 0, 0, 40, nullptr, 0},        // bird's-eye view
      {kWvDisplaySpectrumGraphs, 1, 0, 0, 0, 40, nullptr, 0},  // two graphs a page
      {kWvDisplaySpectrumGraphs, 0, 1, 0, 0, 40, nullptr, 0},  // logarithmic frequencies
      {kWvDisplaySpectrumGraphs, 0, 0, 1, 0, 40, nullptr, 0},  // logarithmic power
  };
  for (const Case& c : cases) {
    g_pJobBar->UpdateDispBar(wv::bars::kReadoutClear);
    a.m_disp.displayType = c.displayType;
    a.m_disp.graphCountIndex = c.graphCountIndex;
    a.m_disp.freqScaleType = c.freqScale;
    a.m_disp.powerScaleType = c.powerScale;
    cursors.currentCursor = c.cursor;
    cursors.cursorPositions[c.cursor] = c.bin;
    g_pJobBar->UpdateDispBar(wv::bars::kReadoutAnalysis);
    const int column = std::min(c.cursor, 7);
    if (!c.top) {
      EXPECT_EQ(box(IDC_READOUT_HEAD1), "") << c.cursor << " " << c.displayType;
      EXPECT_EQ(box(IDC_READOUT_CH1 + column), "") << c.cursor;
      continue;
    }
    EXPECT_EQ(box(IDC_READOUT_HEAD1), "周波数(Hz)");
    EXPECT_EQ(box(IDC_READOUT_HEAD2), "Power値");
    EXPECT_EQ(box(IDC_READOUT_CH1 + column), c.top);
    EXPECT_EQ(box(IDC_READOUT_CH1 + 8 + column), wv::graph::FormatReadout(-1, static_cast<float>(c.power)));
  }
  a.m_disp.displayType = kWvDisplaySpectrumGraphs;
  a.m_disp.graphCountIndex = a.m_disp.freqScaleType = a.m_disp.powerScaleType = 0;
  cursors.currentCursor = 0;
  a.m_freq.resultFlag = 0;
  g_pJobBar->UpdateDispBar(wv::bars::kReadoutClear);
  g_pJobBar->UpdateDispBar(wv::bars::kReadoutAnalysis);
  EXPECT_EQ(box(IDC_READOUT_HEAD1), "") << "no result, no readout";

  // A transfer function: cursor 2 fills boxes 1817 to 1820; a fifth cursor writes nothing.
  a.m_freq.resultFlag = 1;
  g_pJobState->analysisGraphKind = wv::kAnalysisTransferFunction;
  a.m_transResult.gainDb[10] = -6.0206;
  a.m_transResult.phaseDeg[10] = 45.5;
  a.m_transResult.coherence[10] = 0.98765;
  cursors.currentCursor = 1;
  cursors.cursorPositions[1] = 10;
  g_pJobBar->UpdateDispBar(wv::bars::kReadoutAnalysis);
  EXPECT_EQ(box(IDC_READOUT_HEAD1), "周波数・利得");
  EXPECT_EQ(box(IDC_READOUT_HEAD2), "位相・coherence");
  EXPECT_EQ(box(IDC_READOUT_CH1 + 4), "2:    5.0000Hz");
  EXPECT_EQ(box(IDC_READOUT_CH1 + 5), "Gain= -6.021dB");
  EXPECT_EQ(box(IDC_READOUT_CH1 + 6), "Phase= 45.50deg");
  EXPECT_EQ(box(IDC_READOUT_CH1 + 7), "Coh=0.9877");
  run.Driver().PumpUntilIdle();
  run.Shot("readout_bar_transfer_cursor");
  g_pJobBar->UpdateDispBar(wv::bars::kReadoutClear);
  cursors.currentCursor = 4;
  cursors.cursorPositions[4] = 10;
  g_pJobBar->UpdateDispBar(wv::bars::kReadoutAnalysis);
  EXPECT_EQ(box(IDC_READOUT_HEAD1), "");
  a.m_freq.resultFlag = 0;
  g_pJobState->analysisGraphKind = wv::kAnalysisNone;

  // A double click on the bar hands the keyboard back to the view.
  readout->SetFocus();
  readout->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(2, 2));
  EXPECT_EQ(::GetFocus(), run.View()->m_hWnd);
  readout->SetFocus();
  readout->SendMessage(WM_RBUTTONDBLCLK, 0, MAKELPARAM(2, 2));
  EXPECT_EQ(::GetFocus(), run.View()->m_hWnd);
}

}  // namespace
