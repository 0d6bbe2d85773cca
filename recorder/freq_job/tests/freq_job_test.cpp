// The frequency-analysis job as a user works it: a record is opened in the waveform display,
// 周波数解析 switches to the frequency job, the analysis dialog runs FFT and MEM analyses in
// the operation monitor, the graph operation bar runs one directly, a long run is stopped in
// the monitor, and the page is printed. The pictures are checked against the engine's numbers.
#include "platform/gdi/text_journal.h"
#include "recorder/app/tests/text_fit.h"
#include "recorder/bars/ch_select_bar.h"
#include "recorder/dialogs/monitor/operation_monitor_ids.h"
#include "recorder/freq_job/freq_graph_dialog_ids.h"
#include "recorder/freq_job/tests/freq_job_fixture.h"

namespace {

TEST_F(FreqJob, TheAnalysisEntryNeedsDataAndOpensTheFrequencyJobWithItsBars) {
  EXPECT_TRUE(wv::bars::IsWavePopupItemEnabled(wv::bars::kAnalysisPopup, 0, true));
  EXPECT_FALSE(wv::bars::IsWavePopupItemEnabled(wv::bars::kAnalysisPopup, 0, false));
  EnterFrequencyJob();
  // The bar's captions and states, the graph bar under it, the analysis channel of the record.
  char text[64];
  const char* captions[12] = {"ﾌｧｲﾙ", "", "ｶｰｿﾙ選択", "ｵﾌﾟｼｮﾝ",     "",           "",
                              "",     "", "ｵｰﾄｽｹｰﾙ",  "周波数表示", "周波数解析", "戻る"};
  for (int i = 0; i < 12; ++i) {
    HWND b = UiDriver::FindControl(FreqBar(), wv::freqjob::kFreqBarButtonIds[i]);
    ::GetWindowText(b, text, sizeof text);
    EXPECT_STREQ(text, captions[i]);
    EXPECT_EQ(::IsWindowEnabled(b) != FALSE, i != 1) << i;
  }
  RECT freq{}, graph{};
  ::GetWindowRect(FreqBar(), &freq);
  ::GetWindowRect(GraphBar(), &graph);
  EXPECT_EQ(graph.top, freq.bottom);
  EXPECT_FALSE(::IsWindowEnabled(UiDriver::FindControl(GraphBar(), IDC_FGRAPH_CHANNEL_FIRST + 1)));
  EXPECT_TRUE(::IsWindowEnabled(UiDriver::FindControl(GraphBar(), IDC_FGRAPH_CHANNEL_FIRST + 3)));
  run.Shot("freq-job-entered");
  // 戻る: back to the waveform job with its bars.
  run.Driver().ClickControl(UiDriver::FindControl(FreqBar(), wv::freqjob::kFreqBarButtonIds[11]));
  run.Driver().PumpUntilIdle();
  EXPECT_EQ(run.Doc()->jobState.jobKind, wv::kJobWaveDisplay);
  EXPECT_TRUE(g_pJobBar->Has(wv::bars::kWaveBar));
  EXPECT_FALSE(g_pJobBar->Has(wv::bars::kFrequencyBar));
}

TEST_F(FreqJob, AnFftOfKnownSinesPutsThePeakAtItsColumnAndTheReportShowsTheEnginesBandPowers) {
  EnterFrequencyJob();
  g_pAnalysis->m_band.bandDisplay = 1;
  g_pAnalysis->m_band.lfhfDisplay = 1;
  g_pAnalysis->m_band.lowStartHz = 0.0, g_pAnalysis->m_band.lowMidHz = 80.0;
  g_pAnalysis->m_band.midHighHz = 200.0, g_pAnalysis->m_band.highEndHz = 400.0;
  g_pAnalysis->m_band.lfStartHz = 20.0, g_pAnalysis->m_band.lfhfEdgeHz = 100.0, g_pAnalysis->m_band.hfEndHz = 200.0;
  AnalyseThroughTheDialog(0, "ＦＦＴ", "1024点", -1, true, "freq-dialog-fft");
  CWvAnalysisFunc& a = *g_pAnalysis;
  ASSERT_EQ(a.m_freq.resultFlag, 1);
  EXPECT_EQ(a.m_freq.intervalCount, 1);
  EXPECT_EQ(a.m_freq.fftPoints, 1024);
  EXPECT_GT(a.m_freq.averages, 50);
  AutoScaleTo120Percent();
  EXPECT_EQ(a.m_disp.percentStepIndex, 16);
  EXPECT_NEAR(a.m_disp.powerMax, 1.2 * a.m_disp.maxIntervalPower, 1e-9);
  // The engine's peak is the 50 Hz bin; the picture's highest point stands in that bin's column.
  const int bin = PeakBin(1, a.m_freq.binCount);
  EXPECT_NEAR(bin * a.m_freq.resolutionHz, 50.0, a.m_freq.resolutionHz);
  const int slot = a.m_disp.baseSlot;
  int top = 0;
  EXPECT_EQ(PeakColumn(slot, &top), g_pWaveGraph->Slot(slot).DeviceX(bin));
  // 1.2 x the largest power: the peak stands a sixth of the height below the top.
  const CWvDrawSlot& s = g_pWaveGraph->Slot(slot);
  EXPECT_NEAR(top, s.DeviceY(a.m_disp.maxIntervalPower), 1);
  // Band powers: the 50 Hz sine in the low band, the 120 Hz one in the middle band (power A^2/2).
  const double v50 = 8000 * 10.0 / 32768, v120 = 4000 * 10.0 / 32768;
  EXPECT_NEAR(a.m_band.lowPower, v50 * v50 / 2, 0.02 * v50 * v50);
  EXPECT_NEAR(a.m_band.midPower, v120 * v120 / 2, 0.02 * v120 * v120);
  EXPECT_NEAR(a.m_band.lfhfRatio, a.m_band.lfPower / a.m_band.hfPower, 1e-12);
  // The report beside the graph shows the engine's own values (rows of the report layout).
  char line[128];
  std::snprintf(line, sizeof line, "LF/HF       :%-7.4f", a.m_band.lfhfRatio);
  EXPECT_TRUE(ReportRowShows(slot, 28, line)) << line;
  std::snprintf(line, sizeof line, "Total Power :%-f", a.m_band.totalPower);
  EXPECT_TRUE(ReportRowShows(slot, 36, line)) << line;
  std::snprintf(line, sizeof line, "Low Power   :%-f(%-7.3f%-1s)", a.m_band.lowPower, a.m_band.lowPercent, "%");
  EXPECT_TRUE(ReportRowShows(slot, 37, line)) << line;
  EXPECT_TRUE(ReportRowShows(slot, 13, "<周波数解析条件>"));
  EXPECT_TRUE(ReportRowShows(slot, 14, "計算タイプ     :ＦＦＴ"));
  run.Shot("freq-fft-sines");

  // The printed page: the same values in the PDF's text.
  wv::print::PrinterSettings settings;
  settings.dpi = 600;  // the print dialog's highest quality, as the page is laid out for
  ExpectPrintToFolder(std::filesystem::path(wv::PlatformRoot()) / "freq-print-test", settings);
  ChooseFromPopup(FreqBar(), wv::freqjob::kFreqBarButtonIds[0], 4);  // ﾌｧｲﾙ > 印刷
  const std::string pdf = wv::print::LastSpooledFile();
  ASSERT_TRUE(std::filesystem::exists(pdf)) << pdf;
  const std::string words = CommandOutput("pdftotext -layout '" + pdf + "' - 2>/dev/null");
  if (!words.empty()) {
    char ratio[64], total[64];
    std::snprintf(ratio, sizeof ratio, "LF/HF       :%-7.4f", a.m_band.lfhfRatio);
    std::snprintf(total, sizeof total, "Total Power :%-f", a.m_band.totalPower);
    for (const std::string& expected : {std::string(ratio), std::string(total), std::string("Frequency(Hz)")})
      EXPECT_NE(Bare(words).find(Bare(expected)), std::string::npos) << expected << "\n" << words;
    const std::string picture = ShotPath("freq-printed-page");  // pdftoppm adds the ".png" itself
    CommandOutput("pdftoppm -r 50 -png -singlefile '" + pdf + "' '" + picture.substr(0, picture.size() - 4) + "'");
  }
}

TEST_F(FreqJob, MemFromTheGraphBarAndAnEcgLikeChannelThroughTheDialog) {
  EnterFrequencyJob();
  // MEM chosen in the dialog and 中止: nothing ran and the method stays FFT.
  ChooseMethodAndCancel("ＭＥＭ");
  CWvAnalysisFunc& a = *g_pAnalysis;
  EXPECT_EQ(a.m_freq.calcType, kWvCalcFft);
  EXPECT_EQ(a.m_freq.resultFlag, 0);
  // MEM run through the dialog on the ECG-like channel; the graph bar's 解析実行 then runs
  // MEM on channel 1.
  AnalyseThroughTheDialog(3, "ＭＥＭ", "1024点");
  ASSERT_EQ(a.m_freq.calcType, kWvCalcMem);
  run.Driver().ExpectMessageBoxContaining("解析を実行しますか", IDYES);
  run.Driver().ClickControl(UiDriver::FindControl(GraphBar(), IDC_FGRAPH_CHANNEL_FIRST));
  run.Driver().ClickControl(UiDriver::FindControl(GraphBar(), IDC_FGRAPH_RUN));
  run.Driver().PumpUntilIdle();
  ASSERT_EQ(a.m_freq.resultFlag, 1);
  AutoScaleTo120Percent();
  const int bin = PeakBin(1, a.m_freq.binCount);
  EXPECT_NEAR(bin * a.m_freq.resolutionHz, 50.0, 2 * a.m_freq.resolutionHz);
  EXPECT_TRUE(PeakDrawnAtBin(a.m_disp.baseSlot, bin));
  run.Shot("freq-mem-graph-bar");

  // The ECG-like channel (input 4) through the dialog, FFT: its energy lies below 40 Hz.
  AnalyseThroughTheDialog(3, "ＦＦＴ", "1024点");
  ASSERT_EQ(a.m_freq.resultFlag, 1);
  EXPECT_EQ(a.m_freq.channel, 3);
  const int ecgBin = PeakBin(1, a.m_freq.binCount);
  EXPECT_LT(ecgBin * a.m_freq.resolutionHz, 40.0);
  AutoScaleTo120Percent();
  EXPECT_TRUE(PeakDrawnAtBin(a.m_disp.baseSlot, ecgBin));
  run.Shot("freq-ecg-fft");
}

// FFT from the dialog and MEM from the graph bar are run above; here the other two pairs.
TEST_F(FreqJob, FftFromTheGraphBarAndMemFromTheDialogPutTheSinePeakInItsColumn) {
  EnterFrequencyJob();
  CWvAnalysisFunc& a = *g_pAnalysis;
  struct Case {
    const char* method;
    bool fromGraphBar;
  };
  for (const Case c : {Case{"ＦＦＴ", true}, Case{"ＭＥＭ", false}}) {
    SCOPED_TRACE(std::string(c.method) + (c.fromGraphBar ? " graph bar" : " dialog"));
    a.m_freq.resultFlag = 0;
    if (c.fromGraphBar) {
      // The dialog's 中止 keeps nothing: the engine's FFT of 1024 points stays, and 解析実行
      // on the graph bar runs it on channel 1.
      ChooseMethodAndCancel(c.method, "1024点");
      ASSERT_EQ(a.m_freq.resultFlag, 0);
      run.Driver().ExpectMessageBoxContaining("解析を実行しますか", IDYES);
      run.Driver().ClickControl(UiDriver::FindControl(GraphBar(), IDC_FGRAPH_CHANNEL_FIRST));
      run.Driver().ClickControl(UiDriver::FindControl(GraphBar(), IDC_FGRAPH_RUN));
      run.Driver().PumpUntilIdle();
    } else {
      AnalyseThroughTheDialog(0, c.method, "1024点");
    }
    ASSERT_EQ(a.m_freq.resultFlag, 1);
    EXPECT_EQ(a.m_freq.calcType, std::string(c.method) == "ＭＥＭ" ? kWvCalcMem : kWvCalcFft);
    EXPECT_EQ(a.m_freq.fftPoints, 1024);
    AutoScaleTo120Percent();
    const int bin = PeakBin(1, a.m_freq.binCount);
    EXPECT_NEAR(bin * a.m_freq.resolutionHz, 50.0, 2 * a.m_freq.resolutionHz);
    EXPECT_TRUE(PeakDrawnAtBin(a.m_disp.baseSlot, bin));
  }
}

TEST_F(FreqJob, ALongRunStoppedInTheMonitorStopsBeforeItsNextTickAndCancelKeepsThePreviousSettingsAndResult) {
  EnterFrequencyJob();
  AnalyseThroughTheDialog(0, "ＦＦＴ", "1024点");
  CWvAnalysisFunc& a = *g_pAnalysis;
  ASSERT_EQ(a.m_freq.resultFlag, 1);
  const std::vector<float> before(a.m_intervalSpectra[0], a.m_intervalSpectra[0] + kWvMaxBins);
  const int points = a.m_freq.fftPoints, intervals = a.m_freq.intervalCount;

  // 200 intervals of 512 points: the monitor shows the progress; at 30 % the user presses 中止.
  static std::vector<int> shown;
  static int afterStop;
  static bool stopPressed;
  shown.clear(), afterStop = 0, stopPressed = false;
  static RecorderRun* current;
  current = &run;
  wv::analysis::SetProgressSender([](HWND bar, UINT message, WPARAM percent, LPARAM) {
    ::SendMessage(bar, message, percent, 0);
    shown.push_back(static_cast<int>(percent));
    if (stopPressed) ++afterStop;
    if (!stopPressed && percent >= 30) {
      HWND monitor = ::GetParent(bar);
      wv::apptest::Shot(current->Driver(), monitor, ShotPath("freq-monitor-running"));
      InjectClick(UiDriver::FindControl(monitor, IDCANCEL));
      stopPressed = true;
    }
  });
  // The dialog stays open after the stop; 中止 then closes it.
  // Right after the stop, with the dialog still open, the previous result stands as it was.
  static bool keptAfterStop;
  keptAfterStop = false;
  static const std::vector<float>* previous;
  previous = &before;
  static int previousPoints, previousIntervals;
  previousPoints = points, previousIntervals = intervals;
  run.Driver().WhenIdle([] {
    if (!stopPressed) return false;
    HWND dialog = WindowWithControl(IDC_FREQ_N);
    if (!dialog || WindowWithControl(IDC_MONITOR_PROGRESS)) return false;
    const CWvAnalysisFunc& e = *g_pAnalysis;
    keptAfterStop = e.m_freq.resultFlag == 1 && e.m_freq.fftPoints == previousPoints &&
                    e.m_freq.intervalCount == previousIntervals &&
                    std::equal(previous->begin(), previous->end(), e.m_intervalSpectra[0]);
    InjectClick(UiDriver::FindControl(dialog, IDCANCEL));
    return true;
  });
  AnalyseThroughTheDialog(0, "ＦＦＴ", "512点", 8);
  wv::analysis::SetProgressSender(nullptr);
  ASSERT_TRUE(stopPressed);
  EXPECT_EQ(afterStop, 0);  // not one further step of progress after the stop
  ASSERT_FALSE(shown.empty());
  EXPECT_LT(shown.back(), 40);
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
  EXPECT_TRUE(keptAfterStop);
  // 中止 in the dialog stores nothing: the 1024 points of the shown result stay, with their
  // spectra, which a redraw draws again.
  EXPECT_EQ(a.m_freq.fftPoints, 1024);
  EXPECT_EQ(a.m_freq.resultFlag, 1);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), a.m_intervalSpectra[0]));
  run.View()->SendMessage(wv::job::kMsgJobInvalidate, wv::job::kRedrawAnalysis, wv::job::kRedrawFromStartSubCode);
  run.Driver().PumpUntilIdle();
  EXPECT_GE(PeakColumn(a.m_disp.baseSlot), 0);

  // Run to its end, the same 200 intervals give 200 rows of results.
  AnalyseThroughTheDialog(0, "ＦＦＴ", "512点", 8);
  EXPECT_EQ(a.m_freq.resultFlag, 1);
  EXPECT_EQ(a.m_freq.intervalCount, 200);
  EXPECT_EQ(a.m_freq.fftPoints, 512);
}

}  // namespace

namespace {

// ---- The dialog's arithmetic, the bars' rules and the other page layouts ------------------------

TEST_F(FreqJob, TheDialogClampsTimesWidthsAndTheModelOrderAsTheUserTypesThem) {
  EnterFrequencyJob();
  CWvAnalysisFunc& a = *g_pAnalysis;
  a.SetFftPoints(3);  // 2048 points from an earlier setting: the dialog offers at most 1024
  CWvFreqOperationDlg dialog(run.View());
  ASSERT_TRUE(dialog.Create(IDD_FREQ_OPERATION, run.View()));
  EXPECT_EQ(a.m_freq.fftSizeIndex, 2);
  EXPECT_EQ(dialog.points, 1024);
  EXPECT_EQ(dialog.recordSec, 60.0);
  // With no recorded channel 1 selected; here channel 1 and 4 are recorded, 2 is not.
  EXPECT_TRUE(::IsWindowEnabled(UiDriver::FindControl(dialog.m_hWnd, IDC_FREQ_CHANNEL_FIRST)));
  EXPECT_FALSE(::IsWindowEnabled(UiDriver::FindControl(dialog.m_hWnd, IDC_FREQ_CHANNEL_FIRST + 1)));
  struct Case {
    double start, end, width;
    int order;
    double wantStart, wantEnd, wantWidth;
    int wantCount, wantOrder;
  };
  const Case cases[] = {
      {70, 80, 10, 64, 60, 60, 0, 0, 64},     // a start beyond the record becomes its length
      {30, 20, 10, 1, 30, 20, 0, 0, 3},       // an end before the start: span 0; order 1 becomes 3
      {0, 60, 100, 900, 0, 60, 60, 1, 512},   // a width over the span is the span; order at most 512
      {0, 60, 0.1, 64, 0, 60, 0.3, 200, 64},  // more than 200 intervals: span / 200
      {0, 60, 0, 64, 0, 60, 0, 0, 64},        // width 0: no intervals
  };
  for (const Case& c : cases) {
    dialog.startSec = c.start, dialog.endSec = c.end;
    auto split = [](double t, int& h, int& m, int& s, double& ms) {
      h = static_cast<int>(t) / 3600, m = static_cast<int>(t) % 3600 / 60, s = static_cast<int>(t) % 60;
      ms = (t - static_cast<int>(t)) * 1000.0;
    };
    split(c.start, dialog.startH, dialog.startM, dialog.startS, dialog.startMs);
    split(c.end, dialog.endH, dialog.endM, dialog.endS, dialog.endMs);
    dialog.widthSec = c.width;
    dialog.memOrder = c.order;
    dialog.ValidateRange();
    EXPECT_DOUBLE_EQ(dialog.startSec, c.wantStart) << c.start;
    EXPECT_DOUBLE_EQ(dialog.endSec, c.wantEnd) << c.start;
    EXPECT_NEAR(dialog.widthSec, c.wantWidth, 1e-12) << c.start;
    EXPECT_EQ(dialog.intervalCount, c.wantCount) << c.start;
    EXPECT_EQ(dialog.memOrder, c.wantOrder) << c.start;
    EXPECT_EQ(a.m_freq.memOrder, c.wantOrder);
  }
  // 256 points: the order is at most 128.
  ::SendMessage(UiDriver::FindControl(dialog.m_hWnd, IDC_FREQ_POINTS), CB_SELECTSTRING, static_cast<WPARAM>(-1),
                reinterpret_cast<LPARAM>("256点"));
  dialog.UpdateData(TRUE);
  dialog.StoreToEngine();
  dialog.memOrder = 500;
  dialog.ValidateRange();
  EXPECT_EQ(dialog.memOrder, 128);
  // 区間数選択 with 150区間: the count of the option, the width of one segment.
  ::SendMessage(UiDriver::FindControl(dialog.m_hWnd, IDC_FREQ_COUNT_LIST), CB_SELECTSTRING, static_cast<WPARAM>(-1),
                reinterpret_cast<LPARAM>("150区間"));
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FREQ_MODE_COUNT, BN_CLICKED),
                     reinterpret_cast<LPARAM>(UiDriver::FindControl(dialog.m_hWnd, IDC_FREQ_MODE_COUNT)));
  EXPECT_EQ(dialog.intervalCount, 150);
  EXPECT_NEAR(dialog.widthSec, 0.256, 1e-12);
  // Enter in an edit validates the fields and does not start the analysis.
  ::SetWindowText(UiDriver::FindControl(dialog.m_hWnd, IDC_FREQ_START_S), "99");
  MSG enter{UiDriver::FindControl(dialog.m_hWnd, IDC_FREQ_START_S), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
  EXPECT_TRUE(dialog.PreTranslateMessage(&enter));
  EXPECT_DOUBLE_EQ(dialog.startSec, 60.0);
  EXPECT_EQ(a.m_freq.resultFlag, 0);
  dialog.DestroyWindow();
}

TEST_F(FreqJob, TheMonitorTakesNoKeysAndItsProgressNeverGoesBack) {
  EnterFrequencyJob();
  std::vector<int> sent;
  static std::vector<int>* record;
  record = &sent;
  wv::analysis::SetProgressSender(
      [](HWND, UINT, WPARAM percent, LPARAM) { record->push_back(static_cast<int>(percent)); });
  CWvOperationMonitorDlg monitor(run.View());
  ASSERT_TRUE(monitor.Create(IDD_OPERATION_MONITOR, run.View()));
  for (UINT key : {VK_RETURN, VK_ESCAPE, VK_SPACE}) {
    MSG m{monitor.m_hWnd, WM_KEYDOWN, key, 0, 0, {}};
    EXPECT_TRUE(monitor.PreTranslateMessage(&m));
  }
  monitor.SetCounters(3, 4, 0);  // no steps: every percentage is 0 and nothing is sent
  monitor.SetProgress(5);
  EXPECT_TRUE(sent.empty());
  monitor.SetCounters(3, 4, 10);
  for (int done : {1, 3, 2, 3, 10}) monitor.SetProgress(done);
  // 20 is not above 30 and is not sent; it becomes the last shown, so the next 30 is sent.
  EXPECT_EQ(sent, (std::vector<int>{10, 30, 30, 100}));
  EXPECT_EQ(monitor.firstValue, "3");
  EXPECT_EQ(monitor.secondValue, "4");
  monitor.DestroyWindow();
}

TEST_F(FreqJob, CursorsArrowsAndAutoScaleFollowTheBarsRules) {
  EnterFrequencyJob();
  auto* bar = dynamic_cast<CJobBarFrequencyDlg*>(g_pJobBar->Bar(wv::bars::kFrequencyBar));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetCursorMenuMode(), 0);  // no result yet: the cursor popup is greyed
  ChooseFromPopup(FreqBar(), wv::freqjob::kFreqBarButtonIds[2], 2);
  EXPECT_EQ(g_pLineCursors->cursorCount, 0);
  AnalyseThroughTheDialog(0, "ＦＦＴ", "1024点");
  CWvAnalysisFunc& a = *g_pAnalysis;
  EXPECT_EQ(bar->GetCursorMenuMode(), 1);
  ChooseFromPopup(FreqBar(), wv::freqjob::kFreqBarButtonIds[2], 2);
  EXPECT_EQ(g_pLineCursors->cursorCount, 2);
  EXPECT_EQ(g_pLineCursors->cursorsOn, 1);
  ChooseFromPopup(FreqBar(), wv::freqjob::kFreqBarButtonIds[2], 0);  // ｶｰｿﾙ消去
  EXPECT_EQ(g_pLineCursors->cursorsOn, 0);
  a.m_disp.freqScaleType = 1;  // a logarithmic axis: no cursors
  EXPECT_EQ(bar->GetCursorMenuMode(), 0);
  a.m_disp.freqScaleType = 0;
  // ▲ from 0.95 F reaches F and then does nothing; ▼ never goes under F / 10.
  const double f = a.m_freq.nyquistHz;
  a.m_disp.freqMax = 0.95 * f;
  HWND up = UiDriver::FindControl(GraphBar(), IDC_FGRAPH_WIDER),
       down = UiDriver::FindControl(GraphBar(), IDC_FGRAPH_NARROWER);
  run.Driver().ClickControl(up);
  run.Driver().PumpUntilIdle();
  EXPECT_DOUBLE_EQ(a.m_disp.freqMax, f);
  EXPECT_DOUBLE_EQ(a.m_disp.freqStep, f / 10);
  run.Driver().ClickControl(up);
  run.Driver().PumpUntilIdle();
  EXPECT_DOUBLE_EQ(a.m_disp.freqMax, f);
  for (int i = 0; i < 12; ++i) run.Driver().ClickControl(down);
  run.Driver().PumpUntilIdle();
  EXPECT_DOUBLE_EQ(a.m_disp.freqMax, f / 10);
  // An auto-scale index beyond the list takes its last entry (200 %).
  a.m_disp.percentStepIndex = 40;
  run.Driver().ClickControl(UiDriver::FindControl(FreqBar(), wv::freqjob::kFreqBarButtonIds[8]));
  run.Driver().PumpUntilIdle();
  EXPECT_DOUBLE_EQ(a.m_disp.powerMax, 2.0 * a.m_disp.maxIntervalPower);
  EXPECT_EQ(a.m_disp.powerMin, 0.0);
  // On a bird's-eye view a logarithmic power axis becomes linear.
  a.m_disp.displayType = kWvDisplayBirdsEye;
  a.m_disp.powerScaleType = 1;
  wv::freqjob::NormalizePowerAxisRange();
  EXPECT_EQ(a.m_disp.powerScaleType, 0);
  a.m_disp.displayType = kWvDisplaySpectrumGraphs;
  // Keys on the bar: anything but Tab, Enter and the right arrow is swallowed.
  MSG key{FreqBar(), WM_KEYDOWN, 'A', 0, 0, {}};
  EXPECT_TRUE(bar->PreTranslateMessage(&key));
}

TEST_F(FreqJob, PagesOfManyGraphsLogarithmicAxesWithTheSlopeLineAndTheTextExport) {
  EnterFrequencyJob();
  AnalyseThroughTheDialog(0, "ＦＦＴ", "512点", 8);  // 200 intervals
  CWvAnalysisFunc& a = *g_pAnalysis;
  ASSERT_EQ(a.m_freq.intervalCount, 200);
  // 24 graphs a page: the table's cells, a curve in every one.
  a.SetGraphCount(5);
  a.ResetIntervalPage();
  AutoScaleTo120Percent();
  const RECT area{a.m_disp.areaLeft, a.m_disp.areaTop, a.m_disp.areaRight, a.m_disp.areaBottom};
  const int W = area.right - area.left, H = area.bottom - area.top, C = (W + 30) / 4, R = (H + 15) / 6;
  for (int k = 0; k < 24; ++k) {
    const CWvDrawSlot& s = g_pWaveGraph->Slot(a.m_disp.baseSlot + k);
    const int c = k % 4, r = k / 4;
    EXPECT_EQ(s.deviceLeft, area.left + c * C) << k;
    EXPECT_EQ(s.deviceTop, area.top + r * R) << k;
    EXPECT_EQ(s.deviceRight, area.left + c * C + C - 30) << k;
    EXPECT_EQ(s.deviceBottom, area.top + r * R + R - 15) << k;
    EXPECT_GE(PeakColumn(a.m_disp.baseSlot + k), 0) << k;
  }
  run.Shot("freq-24-graphs");
  // One graph, both axes logarithmic, the slope computed and shown: the red line, and the
  // report's blocks move down (slope from row 25, the band block from 30, MPF from 39).
  a.SetGraphCount(0);
  a.ResetIntervalPage();
  a.m_disp.freqScaleType = 1, a.m_disp.freqMin = 1.0, a.m_disp.freqMax = 500.0;
  a.m_disp.powerScaleType = 1, a.m_disp.powerMin = 1e-6, a.m_disp.powerMax = 10.0;
  a.m_disp.slopeCompute = 1, a.m_disp.slopeShow = 1;
  a.m_band.bandDisplay = 1, a.m_band.lfhfDisplay = 0, a.m_band.mpfDisplay = 1;
  run.View()->SendMessage(wv::job::kMsgJobInvalidate, wv::job::kRedrawAnalysis, wv::job::kRedrawFromStartSubCode);
  run.Driver().PumpUntilIdle();
  const int slot = a.m_disp.baseSlot;
  const CWvDrawSlot& s = g_pWaveGraph->Slot(slot);
  HDC dc = ::GetDC(run.View()->m_hWnd);
  int red = 0;
  for (int x = s.deviceLeft; x <= s.deviceRight; ++x)
    for (int y = s.deviceTop; y <= s.deviceBottom; ++y) red += (::GetPixel(dc, x, y) & 0xFFFFFF) == 0x0000FF;
  // The view's two left columns away from this page's own power caption (centred on the graph).
  int leftovers = 0;
  const int middle = (s.deviceTop + s.deviceBottom) / 2;
  for (int y = s.deviceTop; y <= s.deviceBottom; ++y)
    for (int x = 0; x < 2 && std::abs(y - middle) > 60; ++x) leftovers += (::GetPixel(dc, x, y) & 0xFFFFFF) != 0xFFFFFF;
  ::ReleaseDC(run.View()->m_hWnd, dc);
  EXPECT_GT(red, (s.deviceRight - s.deviceLeft) / 4);  // a line across the graph, cut at the power range
  EXPECT_EQ(leftovers, 0);  // nothing of the 24 graphs' power captions stays at the view's edge
  EXPECT_TRUE(ReportRowShows(slot, 25, "<Slope算出>"));
  EXPECT_TRUE(ReportRowShows(slot, 30, "<帯域別周波数データ>"));
  char mpf[64];
  std::snprintf(mpf, sizeof mpf, "MPF         :%8.3f(Hz)", a.m_band.mpfHz);
  EXPECT_TRUE(ReportRowShows(slot, 39, mpf)) << mpf;
  run.Shot("freq-log-slope");

  // ﾌｧｲﾙ > パワーテキスト保存(1グラフ表示): the shown spectrum as a text file.
  wv::commdlg::ExpectFile(WinPath("power.CSV"));
  ChooseFromPopup(FreqBar(), wv::freqjob::kFreqBarButtonIds[0], 1);
  std::ifstream in(*wv::ToLinuxPath(WinPath("power.CSV")), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("MPF"), std::string::npos) << text.str().substr(0, 400);
}

}  // namespace

namespace {

TEST_F(FreqJob, TheWaveletAnalysisRunsInTheMonitorAndShowsItsMapInTheRampColours) {
  // 解析 > ガボールウェーブレット周波数解析 on the wave bar: channel 1 (50 Hz and 120 Hz), 100 lines
  // 10 points apart, 4 levels of 8 points.
  static HWND mapWindow;
  static bool mapChecked;
  mapWindow = nullptr, mapChecked = false;
  ChooseFromPopup(WaveBar(), wv::bars::kWaveBarButtonIds[wv::bars::kAnalysisButton], wv::bars::kWaveletItem, [this] {
    run.Driver().WhenIdle([this] {
      HWND dialog = WindowWithControl(IDC_GABOR_OCTAVES);
      if (!dialog) return false;
      wv::apptest::Shot(run.Driver(), dialog, ShotPath("freq-wavelet-conditions"));
      ::SendMessage(UiDriver::FindControl(dialog, IDC_GABOR_LINES), CB_SETCURSEL, 0, 0);
      ::SetWindowText(UiDriver::FindControl(dialog, IDC_GABOR_PITCH), "10");
      ::SetWindowText(UiDriver::FindControl(dialog, IDC_GABOR_OCTAVES), "4");
      ::SetWindowText(UiDriver::FindControl(dialog, IDC_GABOR_SUBDIVISIONS), "8");
      ::SetWindowText(UiDriver::FindControl(dialog, IDC_GABOR_START_S), "5");
      InjectClick(UiDriver::FindControl(dialog, IDC_GABOR_CHANNEL_FIRST));
      InjectClick(UiDriver::FindControl(dialog, IDOK));
      return true;
    });
    StartTheMonitorWhenItOpens();
    run.Driver().WhenIdle([this] {
      HWND map = UiDriver::FindByCaption("ガボールウェーブレット解析結果");
      if (!map || !::IsWindowVisible(map)) return false;
      mapWindow = map;
      wv::apptest::Shot(run.Driver(), map, ShotPath("freq-wavelet-map"));
      // The level of the strongest power over the map's time lines is the 50 Hz level, and its
      // cells are painted in the ramp colour of their power.
      CWvAnalysisFunc& a = *g_pAnalysis;
      const int levels = a.GetGaborLevelCount(), lines = a.m_gabor.timeLines;
      int best = 0;
      double bestSum = -1.0;
      for (int l = 0; l < levels; ++l) {
        double sum = 0.0;
        for (int t = 0; t < lines; ++t) sum += a.m_gaborRows[l][t];
        if (sum > bestSum) bestSum = sum, best = l;
      }
      EXPECT_NEAR(best, a.GetGaborLevelForFreq(50.0), 1);
      auto* dlg = static_cast<CWvGaborMapDlg*>(CWnd::FromHandle(map));
      const RECT r = dlg->MapRect();
      const int t = lines / 2;
      const int x = (CWvGaborMapDlg::LineColumn(r, lines, t) + CWvGaborMapDlg::LineColumn(r, lines, t + 1)) / 2;
      const int y = (CWvGaborMapDlg::LevelRow(r, levels, best) + CWvGaborMapDlg::LevelRow(r, levels, best + 1)) / 2;
      const int ramp = static_cast<int>(a.m_gaborRows[best][t] / a.m_gabor.maxWaveletValue * (kWvRampColours - 1));
      HDC dc = ::GetDC(map);
      EXPECT_EQ(::GetPixel(dc, x, y) & 0xFFFFFF, CWvAnalysisFunc::GetRampColor(ramp));
      ::ReleaseDC(map, dc);
      mapChecked = true;
      InjectClick(UiDriver::FindControl(map, IDOK));
      return true;
    });
  });
  CWvAnalysisFunc& a = *g_pAnalysis;
  EXPECT_TRUE(mapChecked);
  EXPECT_EQ(a.m_gabor.resultFlag, 1);
  EXPECT_EQ(a.m_gabor.timeLines, 100);
  EXPECT_EQ(a.m_gabor.timePitch, 10);
  EXPECT_EQ(a.GetGaborLevelCount(), 4 * 8 + 1);
  EXPECT_DOUBLE_EQ(a.m_gabor.startSec, 5.0);
  EXPECT_EQ(run.Doc()->jobState.operationCode, wv::kOperationNone);
  EXPECT_FALSE(::IsWindow(mapWindow));
}

}  // namespace

namespace {

// An RR-interval wave of 10 minutes at 100 ms (channel 1; channel 4 a slow ramp): its interval
// swings at 0.1 Hz (the LF band) for the first five minutes and at 0.25 Hz (the HF band) for the
// last five.
ByteImage RrIntervalRecord() {
  constexpr int kRrFrames = 6000;
  ByteImage image = MakeWaveImage(kRrFrames, 2);
  image.F64(1416, 100.0).F64(1424, kRrFrames * 0.1);
  for (int f = 0; f < kRrFrames; ++f) {
    const double t = f * 0.1, hz = t < 300.0 ? 0.1 : 0.25;
    image.I16(11456 + 4 * f, static_cast<std::int16_t>(std::lround(9000.0 + 3000.0 * std::sin(2 * kPi * hz * t))));
    image.I16(11456 + 4 * f + 2, static_cast<std::int16_t>(f));
  }
  return image;
}

// Beside the map in the wavelet dialog, ﾄﾚﾝﾄﾞ作成 makes the LF power, HF power and LF/HF trends of
// the analysed channel into the channels chosen for them: they become recorded channels with
// their names, carry the powers of their bands as they change over the record, and are shown.
// It asks for a power channel and for bands (set in the frequency job), and asks before it
// writes over a recorded channel.
TEST_F(FreqJob, TheWaveletDialogMakesTheLfHfTrendChannels) {
  WriteFile("rri.WAD", RrIntervalRecord().Str());
  wv::commdlg::ExpectFile(WinPath("rri.WAD"));
  ChooseFromPopup(WaveBar(), wv::bars::kWaveBarButtonIds[wv::bars::kFileButton], wv::bars::kReadWaveItem);
  const WvWaveHeader& h = g_pRecCondition->LiveHeader();
  ASSERT_DOUBLE_EQ(h.samplingPeriodMs, 100.0);
  struct Choice {
    const char *lf, *hf, *ratio;
    const char* box;  // what the program says or asks, and the answer; none: the trends are made
    int answer;
  };
  // Each choice in the dialog once the program has answered the one before with its box: the
  // choice made, then at the next pause (once it is shown) ﾄﾚﾝﾄﾞ作成. When every choice was
  // answered so, 中止. The dialog's picture into `shot` before the trends are made.
  static bool monitorShown;
  const auto answer = [this](const std::vector<Choice>& choices, std::size_t before, const char* shot) {
    run.Driver().WhenIdle([] {
      HWND d = WindowWithControl(IDC_GABOR_OCTAVES);
      if (!d) return false;
      if (!UiDriver::FindControl(d, IDC_GABOR_TREND_RUN)) {
        ADD_FAILURE() << "the wavelet dialog offers no trend";
        InjectClick(UiDriver::FindControl(d, IDCANCEL));
      }
      return true;
    });
    for (std::size_t i = 0; i <= choices.size(); ++i) {
      auto chosen = std::make_shared<bool>(false);
      run.Driver().WhenIdle([=, this] {
        HWND d = WindowWithControl(IDC_GABOR_TREND_RUN);
        if (!d || run.Driver().MessageBoxesShown().size() != before + i) return false;
        EXPECT_FALSE(monitorShown) << i;
        if (i == choices.size()) {  // every choice refused
          InjectClick(UiDriver::FindControl(d, IDCANCEL));
          return true;
        }
        if (*chosen) {
          if (!choices[i].box) wv::apptest::Shot(run.Driver(), d, ShotPath(shot));
          InjectClick(UiDriver::FindControl(d, IDC_GABOR_TREND_RUN));
          return true;
        }
        InjectClick(UiDriver::FindControl(d, IDC_GABOR_CHANNEL_FIRST));
        const char* texts[3] = {choices[i].lf, choices[i].hf, choices[i].ratio};
        for (int k = 0; k < 3; ++k)
          ::SendMessage(UiDriver::FindControl(d, IDC_GABOR_TREND_LF + k), CB_SELECTSTRING, static_cast<WPARAM>(-1),
                        reinterpret_cast<LPARAM>(texts[k]));
        *chosen = true;
        return false;
      });
    }
    run.Driver().WhenIdle([] {
      HWND monitor = WindowWithControl(IDC_MONITOR_PROGRESS);
      if (!monitor) return false;
      monitorShown = true;
      InjectClick(UiDriver::FindControl(monitor, IDOK));
      return true;
    });
  };
  const auto choose = [&, this](const std::vector<Choice>& choices, const char* shot) {
    const std::size_t before = run.Driver().MessageBoxesShown().size();
    for (const Choice& c : choices)
      if (c.box) run.Driver().ExpectMessageBox(c.box, c.answer);
    monitorShown = false;
    ChooseFromPopup(WaveBar(), wv::bars::kWaveBarButtonIds[wv::bars::kAnalysisButton], wv::bars::kWaveletItem,
                    [&] { answer(choices, before, shot); });
    EXPECT_FALSE(WindowWithControl(IDC_GABOR_OCTAVES));
  };
  // The settings of a first start hold no LF/HF bands: nothing is made.
  choose(
      {{"なし", "なし", "5", "LF PowerまたはHF Powerのチャンネルを選択して下さい。", IDOK},
       {"2", "3", "5",
        "LF/HFの帯域が設定されていません。\n<周波数解析>のｵﾌﾟｼｮﾝ<帯域別周波数解析範囲設定>で設定して下さい。", IDOK}},
      nullptr);
  EXPECT_FALSE(monitorShown);
  EXPECT_EQ(h.activeChannelCount, 2);

  // The bands set in the frequency job (ｵﾌﾟｼｮﾝ > 帯域別周波数解析範囲設定), then back.
  EnterFrequencyJob();
  run.Driver().WhenIdle([] {
    HWND d = WindowWithControl(IDC_BAND_LF_FROM);
    if (!d) return false;
    ::SendMessage(UiDriver::FindControl(d, IDC_BAND_LFHF_SHOW), BM_SETCHECK, BST_CHECKED, 0);
    ::SetWindowText(UiDriver::FindControl(d, IDC_BAND_LF_FROM), "0.04");
    ::SetWindowText(UiDriver::FindControl(d, IDC_BAND_LF_TO), "0.15");
    ::SetWindowText(UiDriver::FindControl(d, IDC_BAND_HF_TO), "1.0");
    InjectClick(UiDriver::FindControl(d, IDOK));
    return true;
  });
  ChooseFromPopup(FreqBar(), wv::freqjob::kFreqBarButtonIds[wv::freqjob::kOptionButton],
                  wv::freqjob::kFreqBandRangeItem);
  run.Driver().ClickControl(
      UiDriver::FindControl(FreqBar(), wv::freqjob::kFreqBarButtonIds[wv::freqjob::kReturnButton]));
  run.Driver().PumpUntilIdle();
  ASSERT_EQ(run.Doc()->jobState.jobKind, wv::kJobWaveDisplay);
  CWvAnalysisFunc& a = *g_pAnalysis;
  ASSERT_DOUBLE_EQ(a.m_band.hfEndHz, 1.0);

  // Channel 4 holds a recording: not written over. Then channels 2, 3 and 5.
  choose(
      {{"4", "3", "5", "収録済みのCH4の波形はトレンド波形に置き換えられます。\n\nトレンド波形を作成しますか ？", IDNO},
       {"2", "3", "5", nullptr, 0}},
      "freq-wavelet-trend-dialog");
  EXPECT_TRUE(monitorShown);
  EXPECT_EQ(run.Doc()->jobState.operationCode, wv::kOperationNone);
  EXPECT_EQ(a.m_gabor.lfChannel, 1);
  EXPECT_EQ(a.m_gabor.hfChannel, 2);
  EXPECT_EQ(a.m_gabor.ratioChannel, 4);
  // Channels 1 and 4 as they were, 2, 3 and 5 the trends.
  struct Expected {
    int channel;
    const char *name, *unit;
  };
  const Expected expected[] = {{1, "LF Power", "mV^2"}, {2, "HF Power", "mV^2"}, {4, "LF/HF", ""}};
  for (const Expected& e : expected) {
    EXPECT_EQ(h.inputFlags[e.channel], 1) << e.name;
    EXPECT_STREQ(h.channels[e.channel].name, e.name);
    EXPECT_STREQ(h.channels[e.channel].unit, e.unit) << e.name;
  }
  EXPECT_EQ(h.activeChannelCount, 5);
  std::vector<double> values(6000);
  ASSERT_EQ(g_pRecCondition->ReadChannelValues(3, 0, 6000, 6000, values.data()), 6000);
  EXPECT_NEAR(values[1234] / (10.0 / 32768), 1234.0, 0.5);
  // Each trend's mean over minutes 1 to 4 against minutes 6 to 9: the LF power lies in the
  // first half, the HF power in the second, and their ratio follows.
  const auto halves = [&values](int channel) {
    g_pRecCondition->ReadChannelValues(channel, 0, 6000, 6000, values.data());
    double first = 0.0, second = 0.0;
    for (int f = 600; f < 2400; ++f) first += values[f], second += values[f + 3000];
    return std::pair{first / 1800, second / 1800};
  };
  const auto [lfFirst, lfSecond] = halves(1);
  const auto [hfFirst, hfSecond] = halves(2);
  const auto [ratioFirst, ratioSecond] = halves(4);
  EXPECT_GT(lfFirst, 5 * lfSecond);
  EXPECT_GT(hfSecond, 5 * hfFirst);
  EXPECT_GT(ratioFirst, 1.0);
  EXPECT_LT(ratioSecond, 1.0);
  // The display shows the five channels, the trends with their names, and the channel-select
  // bar offers each.
  EXPECT_EQ(g_pWaveGraph->displayOrder.count, 5);
  HWND select = g_pJobBar->Bar(wv::bars::kChannelSelectBar)->m_hWnd;
  for (int c = 0; c < wv::kChannelCount; ++c)
    EXPECT_EQ(::IsWindowEnabled(UiDriver::FindControl(select, wv::bars::kChannelBoxIds[c])) != FALSE, c < 5) << c;
  run.Shot("freq-wavelet-trend-channels");
}

// The operation bar's two small scroll bars page the intervals of a power spectrum, one graph
// position per arrow click; with another analysis or
// without data they do nothing.
TEST_F(FreqJob, TheOperationBarsArrowsPageThePowerSpectrumIntervalsOnly) {
  EnterFrequencyJob();
  AnalyseThroughTheDialog(0, "ＦＦＴ", "512点", 8);  // 200 intervals
  CWvAnalysisFunc& a = *g_pAnalysis;
  ASSERT_EQ(a.m_freq.intervalCount, 200);
  a.SetGraphCount(0);
  a.ResetIntervalPage();
  const int first = a.m_disp.firstShown, last = a.m_disp.lastShown;
  HWND operations = g_pJobBar->Bar(wv::bars::kOperationBar)->m_hWnd;
  auto arrow = [&](int id, bool right) {
    HWND bar = ::GetDlgItem(operations, id);
    RECT r{};
    ::GetClientRect(bar, &r);
    run.Driver().Click(bar, POINT{right ? r.right - 2 : 1, r.bottom / 2});
    run.Driver().PumpUntilIdle();
  };
  for (int id : {IDC_OPERATION_PAGE_SCROLL, IDC_OPERATION_QUARTER_SCROLL}) {
    SCOPED_TRACE(id);
    arrow(id, true);
    EXPECT_EQ(a.m_disp.lastShown, last + 1);
    arrow(id, false);
    EXPECT_EQ(a.m_disp.firstShown, first);
    EXPECT_EQ(a.m_disp.lastShown, last);
  }
  // Another analysis's graph, or no data: the arrows leave the page.
  run.Doc()->jobState.analysisGraphKind = wv::kAnalysisWavelet;
  arrow(IDC_OPERATION_PAGE_SCROLL, true);
  EXPECT_EQ(a.m_disp.lastShown, last);
  run.Doc()->jobState.analysisGraphKind = wv::kAnalysisPowerSpectrum;
  g_pADRecord->fileLoaded = 0;
  arrow(IDC_OPERATION_PAGE_SCROLL, true);
  EXPECT_EQ(a.m_disp.lastShown, last);
  g_pADRecord->fileLoaded = 1;
  arrow(IDC_OPERATION_PAGE_SCROLL, true);
  EXPECT_EQ(a.m_disp.lastShown, last + 1);
}

}  // namespace

namespace {

// Every text of a page of spectrum graphs stands whole: none under the operation bar at the
// view's right edge (the last graph's frequency labels), none on another, and each power label
// beside the graph it labels (a logarithmic axis's ends too, which would otherwise stand in the
// gap against the next graph's).
TEST_F(FreqJob, EveryTextOfAPageOfGraphsStandsWholeBesideItsGraph) {
  EnterFrequencyJob();
  AnalyseThroughTheDialog(0, "ＦＦＴ", "512点", 8);  // 200 intervals
  CWvAnalysisFunc& a = *g_pAnalysis;
  struct Page {
    const char* shot;
    int graphCountIndex;
    bool logPower;
  };
  const Page pages[] = {
      {"freq-texts-24-graphs", 5, false},         {"freq-texts-8-graphs", 3, false},
      {"freq-texts-2-graphs", 1, false},          {"freq-texts-24-graphs-log-power", 5, true},
      {"freq-texts-4-graphs-log-power", 2, true},
  };
  HDC picture = run.View()->MemDC().m_hDC;
  for (const Page& p : pages) {
    SCOPED_TRACE(p.shot);
    a.SetGraphCount(p.graphCountIndex);
    a.ResetIntervalPage();
    a.m_disp.powerScaleType = p.logPower ? 1 : 0;
    a.m_disp.powerMin = p.logPower ? 0.1 : 0.0, a.m_disp.powerMax = p.logPower ? 0.2 : 2.0;
    wv::gdi::TextJournal journal;
    run.View()->SendMessage(wv::job::kMsgJobInvalidate, wv::job::kRedrawAnalysis, wv::job::kRedrawFromStartSubCode);
    run.Driver().PumpUntilIdle();
    const std::vector<wv::gdi::DrawnText> texts = journal.Texts();
    std::vector<RECT> graphs;
    for (int k = 0; k < a.m_disp.graphsPerPage; ++k) {
      const CWvDrawSlot& s = g_pWaveGraph->Slot(a.m_disp.baseSlot + k);
      graphs.push_back(RECT{s.deviceLeft, s.deviceTop, s.deviceRight, s.deviceBottom});
    }
    // The last graph's labels are there to be looked at: its axis ends at the Nyquist frequency.
    const auto nyquist = std::count_if(texts.begin(), texts.end(), [&](const wv::gdi::DrawnText& t) {
      return t.dc == picture && t.text == "500" && t.cell.left > graphs.back().right - 30 &&
             t.cell.top >= graphs.back().bottom;
    });
    EXPECT_EQ(nyquist, 1);
    EXPECT_EQ(wv::apptest::UnreadableTexts(run.View()->m_hWnd, picture, texts), std::vector<std::string>{});
    EXPECT_EQ(wv::apptest::LabelsPastTheirGraphs(picture, texts, graphs), std::vector<std::string>{});
    run.Shot(p.shot);
  }
}

}  // namespace
