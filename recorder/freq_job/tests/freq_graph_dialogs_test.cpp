// The frequency job's graph dialogs as a user works them: the transfer function of a known
// input-output pair from its dialog, drawn and scaled; the graph-scale dialog turning the page
// into the bird's-eye view, drawn and printed; the band ranges and the spectrum line export.
#include <random>

#include "recorder/app/tests/refused_field.h"
#include "recorder/app/tests/text_fit.h"
#include "recorder/app/tests/ui_helpers.h"
#include "recorder/dialogs/monitor/operation_monitor_ids.h"
#include "recorder/freq_job/band_range_dlg.h"
#include "recorder/freq_job/fft_transfer_dlg.h"
#include "recorder/freq_job/freq_graph_dialog_ids.h"
#include "recorder/freq_job/freq_graph_scale_dlg.h"
#include "recorder/freq_job/power_line_save_dlg.h"
#include "recorder/freq_job/tests/freq_job_fixture.h"
#include "recorder/freq_job/trans_graph_scale_dlg.h"

namespace {

using wv::apptest::Text;

// Channel 1 broadband noise, channel 4 half of it 2 ms later: a gain of -6.02 dB, a phase of
// 360 f 0.002 degrees and a coherence near 1 at every frequency.
ByteImage NoiseAndDelayedHalfRecord() {
  ByteImage image = MakeWaveImage(kFrames, 2);
  std::mt19937 random(11);
  std::normal_distribution<double> normal(0.0, 5000.0);
  std::vector<double> x(kFrames);
  for (double& v : x) v = std::clamp(normal(random), -30000.0, 30000.0);
  for (int f = 0; f < kFrames; ++f) {
    image.I16(11456 + 4 * f, static_cast<std::int16_t>(std::lround(x[f])));
    image.I16(11456 + 4 * f + 2, static_cast<std::int16_t>(std::lround(f >= 2 ? 0.5 * x[f - 2] : 0.0)));
  }
  return image;
}

// A key as the dialog's own message loop would hand it over: to the focused control first.
BOOL KeyToDialog(CDialog& dialog, int id, UINT key) {
  HWND control = UiDriver::FindControl(dialog.m_hWnd, id);
  ::SetFocus(control);
  MSG m{control, WM_KEYDOWN, key, 0, 0, {0, 0}};
  return dialog.PreTranslateMessage(&m);
}

class FreqGraphDialogs : public FreqJob {
 protected:
  // True when a pixel of the curve colour stands at the world point of slot `slot`.
  bool CurveAt(int slot, double x, double y) {
    const CWvDrawSlot& s = g_pWaveGraph->Slot(slot);
    HDC dc = ::GetDC(run.View()->m_hWnd);
    bool found = false;
    const int px = s.DeviceX(x), py = std::clamp(s.DeviceY(y), s.deviceTop, s.deviceBottom);
    for (int dy = -1; dy <= 1 && !found; ++dy) found = (::GetPixel(dc, px, py + dy) & 0xFFFFFF) == kCurveColour;
    ::ReleaseDC(run.View()->m_hWnd, dc);
    return found;
  }

  // Prints the page through ﾌｧｲﾙ > 印刷 at 600 dpi; the PDF's text (empty without the tool).
  std::string PrintPage(const std::string& name) {
    wv::print::PrinterSettings settings;
    settings.dpi = 600;
    ExpectPrintToFolder(std::filesystem::path(wv::PlatformRoot()) / ("freq-print-" + name), settings);
    ChooseFromPopup(FreqBar(), wv::freqjob::kFreqBarButtonIds[0], 4);
    const std::string pdf = wv::print::LastSpooledFile();
    EXPECT_TRUE(std::filesystem::exists(pdf)) << pdf;
    const std::string words = CommandOutput("pdftotext -layout '" + pdf + "' - 2>/dev/null");
    if (!words.empty()) {
      const std::string png = ShotPath(name);
      CommandOutput("pdftoppm -r 50 -png -singlefile '" + pdf + "' '" + png.substr(0, png.size() - 4) + "'");
    }
    return words;
  }
};

TEST_F(FreqGraphDialogs, TheTransferFunctionOfAKnownPairIsDrawnAtItsGainPhaseAndCoherence) {
  EnterFrequencyJob();
  WriteFile("pair.WAD", NoiseAndDelayedHalfRecord().Str());
  wv::commdlg::ExpectFile(WinPath("pair.WAD"));
  ChooseFromPopup(FreqBar(), wv::freqjob::kFreqBarButtonIds[0], 0);  // ﾌｧｲﾙ > 波形読み込み
  // The dialog from the bar's transfer-function button: input 1, output 4 (channel 2 holds no
  // recording: neither of its radios can be chosen), the whole record, 1024 points.
  static bool unrecordedOffered;
  unrecordedOffered = true;
  run.Driver().WhenIdle([] {
    HWND d = WindowWithControl(IDC_TF_OUTPUT_FIRST);
    if (!d) return false;
    unrecordedOffered = ::IsWindowEnabled(UiDriver::FindControl(d, IDC_TF_OUTPUT_FIRST + 1)) ||
                        ::IsWindowEnabled(UiDriver::FindControl(d, IDC_TF_INPUT_FIRST + 1));
    return true;
  });
  RunTransferThroughTheDialog(3, "freq-transfer-dialog");
  EXPECT_FALSE(unrecordedOffered);
  CWvAnalysisFunc& a = *g_pAnalysis;
  ASSERT_EQ(run.Doc()->jobState.analysisGraphKind, wv::kAnalysisTransferFunction);
  ASSERT_EQ(a.m_freq.resultFlag, 1);
  EXPECT_EQ(a.m_freq.transferInput, 0);
  EXPECT_EQ(a.m_freq.transferOutput, 3);
  EXPECT_EQ(a.m_freq.fftPoints, 1024);
  // The engine's figures at 50, 100 and 200 Hz.
  const double res = a.m_freq.resolutionHz;
  std::vector<int> bins;
  for (double hz : {50.0, 100.0, 200.0}) bins.push_back(static_cast<int>(std::lround(hz / res)));
  for (int k : bins) {
    EXPECT_NEAR(a.m_transResult.gainDb[k], -6.02, 0.3) << k;
    EXPECT_NEAR(a.m_transResult.phaseDeg[k], 360.0 * k * res * 0.002, 3.0) << k;
    EXPECT_GT(a.m_transResult.coherence[k], 0.95) << k;
  }
  // ｵｰﾄｽｹｰﾙ sets the standard gain and phase ranges; each curve passes through its values.
  run.Driver().ClickControl(UiDriver::FindControl(FreqBar(), wv::freqjob::kFreqBarButtonIds[8]));
  run.Driver().PumpUntilIdle();
  EXPECT_EQ(a.m_transGraph.gain.min, -60.0);
  EXPECT_EQ(a.m_transGraph.phase.max, 180.0);
  const int base = a.m_disp.baseSlot;
  for (int k : bins) {
    EXPECT_TRUE(CurveAt(base, k, a.m_transResult.gainDb[k])) << k;
    EXPECT_TRUE(CurveAt(base + 1, k, a.m_transResult.phaseDeg[k])) << k;
    EXPECT_TRUE(CurveAt(base + 2, k, a.m_transResult.coherence[k])) << k;
  }
  // Three graphs stacked in the area, the report beside them from row 2 of column 2.
  const CWvDrawSlot &gain = g_pWaveGraph->Slot(base), &phase = g_pWaveGraph->Slot(base + 1),
                    &coherence = g_pWaveGraph->Slot(base + 2);
  const int f = (a.m_disp.areaBottom - a.m_disp.areaTop - 60) / 2;
  EXPECT_EQ(gain.deviceBottom - gain.deviceTop, f);
  EXPECT_EQ(phase.deviceTop, gain.deviceBottom + 30);
  EXPECT_EQ(phase.deviceBottom - phase.deviceTop, 2 * f / 3);
  EXPECT_EQ(coherence.deviceTop, phase.deviceBottom + 30);
  EXPECT_EQ(gain.deviceRight, a.m_disp.areaRight - 252);
  EXPECT_TRUE(ReportRowShows(base, 2, "入力ﾁｬﾝﾈﾙ名    :CH1", 2));
  EXPECT_TRUE(ReportRowShows(base, 3, "出力ﾁｬﾝﾈﾙ名    :CH4", 2));
  EXPECT_TRUE(ReportRowShows(base, 10, "<周波数解析条件>", 2));
  run.Shot("freq-transfer-graphs");

  // The scale dialog from the bar (button 1120): the phase range typed, then the gain preset,
  // then 中止: the preset has stored both already.
  run.Driver().WhenIdle([this] {
    HWND d = WindowWithControl(IDC_TGS_GAIN_PRESET);
    if (!d) return false;
    wv::apptest::Shot(run.Driver(), d, ShotPath("freq-transfer-scale-dialog"));
    ::SetWindowText(UiDriver::FindControl(d, IDC_TGS_PHASE_MIN), "-90");
    ::SetWindowText(UiDriver::FindControl(d, IDC_TGS_PHASE_MAX), "90");
    ::SetWindowText(UiDriver::FindControl(d, IDC_TGS_GAIN_MIN), "-20");
    InjectClick(UiDriver::FindControl(d, IDC_TGS_GAIN_PRESET));
    InjectClick(UiDriver::FindControl(d, IDCANCEL));
    return true;
  });
  run.Driver().ClickControl(UiDriver::FindControl(FreqBar(), wv::freqjob::kFreqBarButtonIds[6]));
  run.Driver().PumpUntilIdle();
  EXPECT_EQ(a.m_transGraph.phase.min, -90.0);
  EXPECT_EQ(a.m_transGraph.phase.max, 90.0);
  EXPECT_EQ(a.m_transGraph.gain.min, -60.0);
  EXPECT_EQ(a.m_transGraph.gain.step, 10.0);
  // Then a logarithmic frequency axis up to 0.4 of the Nyquist frequency, confirmed with 実行:
  // the minimum becomes the resolution cut to one digit, and the curves follow the new axis.
  run.Driver().WhenIdle([] {
    HWND d = WindowWithControl(IDC_TGS_GAIN_PRESET);
    if (!d) return false;
    ::SendMessage(UiDriver::FindControl(d, IDC_TGS_FREQ_SCALE), CB_SELECTSTRING, static_cast<WPARAM>(-1),
                  reinterpret_cast<LPARAM>("対数ｽｹｰﾙ"));
    InjectClick(UiDriver::FindControl(d, IDC_TGS_FREQ_PRESET_FIRST + 2));  // ×0.4
    InjectClick(UiDriver::FindControl(d, IDOK));
    return true;
  });
  run.Driver().ClickControl(UiDriver::FindControl(FreqBar(), wv::freqjob::kFreqBarButtonIds[6]));
  run.Driver().PumpUntilIdle();
  EXPECT_EQ(a.m_disp.freqScaleType, 1);
  EXPECT_NEAR(a.m_disp.freqMin, 0.9, 1e-12);  // resolution 0.977 Hz
  EXPECT_NEAR(a.m_disp.freqMax, 0.4 * a.m_freq.nyquistHz, 1e-9);
  EXPECT_NEAR(g_pWaveGraph->Slot(base).worldXMin, std::log10(0.9), 1e-12);
  for (int k : bins)
    if (k * res <= a.m_disp.freqMax) {
      EXPECT_TRUE(CurveAt(base, std::log10(k * res), a.m_transResult.gainDb[k])) << k;
    }
  run.Shot("freq-transfer-log");

  // The printed page carries the three graphs and the report.
  const std::string words = PrintPage("freq-transfer-printed");
  if (!words.empty()) {
    for (const char* expected : {"coherence", "Frequency(Hz)"})
      EXPECT_NE(words.find(expected), std::string::npos) << expected << "\n" << words;
  }
}

// ﾌｧｲﾙ > パワーテキスト保存(1グラフ表示) writes what the graph shows: the spectrum after
// 周波数解析, the gain, phase and coherence after 伝達関数; where the graph shows no result (none
// run yet, or a transfer run over an empty range) a message says so and no file is offered.
TEST_F(FreqGraphDialogs, ThePowerTextSavesTheShownResultOrSaysThereIsNone) {
  EnterFrequencyJob();
  WriteFile("pair.WAD", NoiseAndDelayedHalfRecord().Str());
  wv::commdlg::ExpectFile(WinPath("pair.WAD"));
  ChooseFromPopup(FreqBar(), wv::freqjob::kFreqBarButtonIds[0], 0);
  CWvAnalysisFunc& a = *g_pAnalysis;
  // The file's lines (ended by CR, CR CR LF or CR CR CR LF) without the empty ones.
  const auto saved = [this](const std::string& name) {
    std::vector<std::string> lines;
    std::stringstream text(SavePowerText(name));
    for (std::string line; std::getline(text, line, '\r');)
      if (!line.empty() && line != "\n") lines.push_back(line[0] == '\n' ? line.substr(1) : line);
    return lines;
  };
  const auto refused = [this] {
    const std::size_t boxes = run.Driver().MessageBoxesShown().size();
    const std::size_t files = wv::commdlg::FileDialogsShown().size();
    run.Driver().ExpectMessageBox("保存する解析データがありません。\n周波数解析または伝達関数解析を実行して下さい。",
                                  IDOK);
    ChooseFromPopup(FreqBar(), wv::freqjob::kFreqBarButtonIds[0], 1);
    EXPECT_EQ(run.Driver().MessageBoxesShown().size(), boxes + 1);
    EXPECT_EQ(wv::commdlg::FileDialogsShown().size(), files);
  };
  refused();

  AnalyseThroughTheDialog(0, "ＦＦＴ", "1024点");
  ASSERT_EQ(run.Doc()->jobState.analysisGraphKind, wv::kAnalysisPowerSpectrum);
  const std::vector<std::string> spectrum = saved("spectrum.CSV");
  ASSERT_FALSE(spectrum.empty());
  EXPECT_EQ(spectrum.front(), "\"パワースペクトルデータ\"");
  const auto columns = std::find(spectrum.begin(), spectrum.end(), "\"No\",\"(Hz)\",\"Power\"");
  ASSERT_NE(columns, spectrum.end());
  EXPECT_EQ(spectrum.end() - columns - 1, a.m_freq.binCount);

  // The transfer function of channel 4 (half of channel 1, 2 ms later): its own table, a row
  // per bin numbered from 1, with the gain, phase and coherence of the pair.
  RunTransferThroughTheDialog(3);
  ASSERT_EQ(run.Doc()->jobState.analysisGraphKind, wv::kAnalysisTransferFunction);
  const std::vector<std::string> transfer = saved("transfer.CSV");
  ASSERT_FALSE(transfer.empty());
  EXPECT_EQ(transfer.front(), "\"伝達関数データ\"");
  EXPECT_NE(std::find(transfer.begin(), transfer.end(), "\"入力CH名:\",\"CH1\""), transfer.end());
  const auto titles =
      std::find(transfer.begin(), transfer.end(), "\"No\",\"(Hz)\",\"振幅(dB)\",\"位相(deg)\",\"Coherence\",\" \"");
  ASSERT_NE(titles, transfer.end());
  ASSERT_EQ(transfer.end() - titles - 1, a.m_freq.binCount);
  const double res = a.m_freq.resolutionHz;
  for (double hz : {50.0, 100.0, 200.0}) {
    const int k = static_cast<int>(std::lround(hz / res));
    int number = 0;
    double at = 0, gain = 0, phase = 0, coherence = 0;
    ASSERT_EQ(std::sscanf(titles[k + 1].c_str(), "\"%d\",\"%lf\",\"%lf\",\"%lf\",\"%lf\"", &number, &at, &gain, &phase,
                          &coherence),
              5)
        << titles[k + 1];
    EXPECT_EQ(number, k + 1);
    EXPECT_NEAR(at, k * res, 1e-4);
    EXPECT_NEAR(gain, -6.02, 0.3) << hz;
    EXPECT_NEAR(phase, 360.0 * k * res * 0.002, 3.0) << hz;
    EXPECT_GT(coherence, 0.95) << hz;
  }

  // A transfer run over a range of no length finds nothing to run: no result is shown.
  run.Driver().WhenIdle([] {
    HWND d = WindowWithControl(IDC_TF_OUTPUT_FIRST);
    if (!d) return false;
    for (int id : {IDC_TF_START_M, IDC_TF_START_S, IDC_TF_END_M, IDC_TF_END_S})
      ::SetWindowText(UiDriver::FindControl(d, id), "0");
    InjectClick(UiDriver::FindControl(d, IDOK));
    return true;
  });
  StartTheMonitorWhenItOpens();
  run.Driver().ClickControl(UiDriver::FindControl(FreqBar(), wv::freqjob::kFreqBarButtonIds[7]));
  run.Driver().PumpUntilIdle();
  ASSERT_EQ(a.m_freq.resultFlag, 0);
  refused();
}

TEST_F(FreqGraphDialogs, TheTransferDialogRefusesAnOutputChannelWithoutARecording) {
  EnterFrequencyJob();
  CWvAnalysisFunc& a = *g_pAnalysis;
  a.m_freq.transferInput = 1, a.m_freq.transferOutput = 1;  // channel 2: not recorded
  a.SetFftPoints(3);                                        // 2048 points from an earlier setting
  CWvFFTTransferFunctionDlg dialog(run.View());
  ASSERT_TRUE(dialog.Create(IDD_FFT_TRANSFER, run.View()));
  // Both are moved to the first recorded channel, the size to 1024 points.
  EXPECT_EQ(dialog.input, 0);
  EXPECT_EQ(dialog.output, 0);
  EXPECT_EQ(a.m_freq.transferOutput, 0);
  EXPECT_EQ(a.m_freq.fftSizeIndex, 2);
  EXPECT_EQ(dialog.points, 1024);
  for (int ch = 0; ch < wv::kChannelCount; ++ch)
    EXPECT_EQ(::IsWindowEnabled(UiDriver::FindControl(dialog.m_hWnd, IDC_TF_OUTPUT_FIRST + ch)) != FALSE,
              ch == 0 || ch == 3)
        << ch;
  // An unrecorded output that reaches 解析実行 all the same is refused with a message; the
  // dialog stays open and nothing runs.
  dialog.output = 1;
  dialog.UpdateData(FALSE);
  run.Driver().ExpectMessageBoxContaining("使用出来ません", IDOK);
  dialog.SendMessage(WM_COMMAND, IDOK, 0);
  EXPECT_EQ(run.Driver().MessageBoxesShown().size(), 1u);
  EXPECT_TRUE(::IsWindow(dialog.m_hWnd));
  EXPECT_EQ(a.m_freq.transferOutput, 0);
  EXPECT_EQ(a.m_freq.resultFlag, 0);
  // Another number of points stores and reloads at once: N, its time length and resolution.
  HWND points = UiDriver::FindControl(dialog.m_hWnd, IDC_TF_POINTS);
  ::SendMessage(points, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("256点"));
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TF_POINTS, CBN_SELCHANGE), reinterpret_cast<LPARAM>(points));
  run.Driver().PumpUntilIdle();
  EXPECT_EQ(dialog.points, 256);
  EXPECT_EQ(a.m_freq.fftPoints, 256);
  EXPECT_DOUBLE_EQ(dialog.segmentSec, 0.256);
  EXPECT_DOUBLE_EQ(dialog.resolutionHz, 500.0 / 128);
  EXPECT_EQ(Text(UiDriver::FindControl(dialog.m_hWnd, IDC_TF_N)), "256");
  // An end before the start gives width 0; Enter only validates.
  ::SetWindowText(UiDriver::FindControl(dialog.m_hWnd, IDC_TF_START_S), "30");
  ::SetWindowText(UiDriver::FindControl(dialog.m_hWnd, IDC_TF_END_M), "0");
  ::SetWindowText(UiDriver::FindControl(dialog.m_hWnd, IDC_TF_END_S), "20");
  EXPECT_TRUE(KeyToDialog(dialog, IDC_TF_END_S, VK_RETURN));
  EXPECT_EQ(dialog.widthSec, 0.0);
  EXPECT_TRUE(::IsWindow(dialog.m_hWnd));
  dialog.DestroyWindow();
}

TEST_F(FreqGraphDialogs, AStoppedTransferRunLeavesThePreviousFunction) {
  EnterFrequencyJob();
  WriteFile("pair.WAD", NoiseAndDelayedHalfRecord().Str());
  wv::commdlg::ExpectFile(WinPath("pair.WAD"));
  ChooseFromPopup(FreqBar(), wv::freqjob::kFreqBarButtonIds[0], 0);
  RunTransferThroughTheDialog(3);
  CWvAnalysisFunc& a = *g_pAnalysis;
  ASSERT_EQ(a.m_freq.resultFlag, 1);
  const std::vector<double> before(a.m_transResult.gainDb, a.m_transResult.gainDb + a.m_freq.binCount);
  // Channel 1 against itself (0 dB everywhere), stopped at 30 %: the dialog stays open and the
  // function of channel 4 stands as it was; 中止 then closes the dialog.
  static int afterStop;
  static bool stopPressed;
  afterStop = 0, stopPressed = false;
  wv::analysis::SetProgressSender([](HWND bar, UINT message, WPARAM percent, LPARAM) {
    ::SendMessage(bar, message, percent, 0);
    if (stopPressed) ++afterStop;
    if (!stopPressed && percent >= 30) {
      InjectClick(UiDriver::FindControl(::GetParent(bar), IDCANCEL));
      stopPressed = true;
    }
  });
  static bool dialogStayed;
  dialogStayed = false;
  run.Driver().WhenIdle([] {
    if (!stopPressed || WindowWithControl(IDC_MONITOR_PROGRESS)) return false;
    HWND d = WindowWithControl(IDC_TF_OUTPUT_FIRST);
    dialogStayed = d != nullptr;
    if (d) InjectClick(UiDriver::FindControl(d, IDCANCEL));
    return true;
  });
  RunTransferThroughTheDialog(0);
  wv::analysis::SetProgressSender(nullptr);
  ASSERT_TRUE(stopPressed);
  EXPECT_LE(afterStop, 1);  // at most the closing step of the segments already summed
  EXPECT_TRUE(dialogStayed);
  EXPECT_EQ(a.m_freq.resultFlag, 1);
  for (int k = 1; k < a.m_freq.binCount; ++k) ASSERT_EQ(a.m_transResult.gainDb[k], before[k]) << k;
  EXPECT_NEAR(a.m_transResult.gainDb[50], -6.02, 0.3);
}

TEST_F(FreqGraphDialogs, TheTransferScaleDialogMakesEachValueAxisConsistentOnTab) {
  EnterFrequencyJob();
  CWvTransFuncGraphScaleDlg dialog(run.View());
  ASSERT_TRUE(dialog.Create(IDD_TRANS_GRAPH_SCALE, run.View()));
  EXPECT_EQ(Text(UiDriver::FindControl(dialog.m_hWnd, IDC_TGS_COHERENCE_MAX)), "1.2");
  struct Case {
    int minId, maxId, stepId;
    const char *min, *max, *step;
    double wantMin, wantMax, wantStep;
  };
  const Case cases[] = {
      {IDC_TGS_GAIN_MIN, IDC_TGS_GAIN_MAX, IDC_TGS_GAIN_STEP, "-60", "10", "0", -60, 10, 1.75},   // a 40th
      {IDC_TGS_PHASE_MIN, IDC_TGS_PHASE_MAX, IDC_TGS_PHASE_STEP, "90", "90", "45", -90, 90, 45},  // equal ends
      {IDC_TGS_GAIN_MIN, IDC_TGS_GAIN_MAX, IDC_TGS_GAIN_STEP, "0", "0", "1", 0, 1, 1},            // both 0
      {IDC_TGS_PHASE_MIN, IDC_TGS_PHASE_MAX, IDC_TGS_PHASE_STEP, "50", "10", "-5", 10, 10, 5},    // min > max
  };
  for (const Case& c : cases) {
    ::SetWindowText(UiDriver::FindControl(dialog.m_hWnd, c.minId), c.min);
    ::SetWindowText(UiDriver::FindControl(dialog.m_hWnd, c.maxId), c.max);
    ::SetWindowText(UiDriver::FindControl(dialog.m_hWnd, c.stepId), c.step);
    KeyToDialog(dialog, c.stepId, VK_TAB);
    const CWvAxisRange& r = dialog.axes[c.minId == IDC_TGS_GAIN_MIN ? 0 : 1];
    EXPECT_EQ(r.min, c.wantMin) << c.min << " " << c.max;
    EXPECT_EQ(r.max, c.wantMax) << c.min << " " << c.max;
    EXPECT_DOUBLE_EQ(r.step, c.wantStep) << c.min << " " << c.max;
  }
  // Escape and Enter leave it open; 中止 stores none of it.
  EXPECT_TRUE(KeyToDialog(dialog, IDC_TGS_GAIN_STEP, VK_ESCAPE));
  EXPECT_TRUE(KeyToDialog(dialog, IDC_TGS_GAIN_STEP, VK_RETURN));
  dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(g_pAnalysis->m_transGraph.phase.min, -180.0);
}

TEST_F(FreqGraphDialogs, BirdsEyeTimeLabelsShowHoursOnlyForAnHourOrMore) {
  EnterFrequencyJob();
  CWvAnalysisFunc& a = *g_pAnalysis;
  a.m_freq.intervalMode = kWvIntervalsOfRange;
  a.m_freq.firstSample = 7200 * 1000;  // 2 h at 1 kHz
  a.m_freq.intervalStep = 600 * 1000;  // 10 min
  struct Case {
    double rangeSec;
    int interval;
    const char* want;
  };
  const Case cases[] = {
      {3000, 1, " 10m  0s  0.000ms"},
      {3600, 1, "  2h 10m 0.000s"},
      {-5, 0, "  0m  0s  0.000ms"},  // a negative range counts as 0
  };
  for (const Case& c : cases) {
    a.m_freq.startSec = 7200, a.m_freq.endSec = 7200 + c.rangeSec;
    EXPECT_STREQ(static_cast<const char*>(a.FormatBirdsEyeTimeLabel(c.interval)), c.want) << c.rangeSec;
  }
}

TEST_F(FreqGraphDialogs, TheScaleDialogTurnsThePageIntoTheBirdsEyeViewWhichIsDrawnAndPrinted) {
  EnterFrequencyJob();
  AnalyseThroughTheDialog(0, "ＦＦＴ", "512点", 8);  // 200 intervals
  CWvAnalysisFunc& a = *g_pAnalysis;
  ASSERT_EQ(a.m_freq.intervalCount, 200);
  // 周波数表示: the power axis asked logarithmic, then 鳥瞰図 (which has only a linear power
  // axis), the first interval 0, the slope range 120 .. 121 Hz, then ×0.4 of the frequency.
  static std::string powerScale, freqMax;
  run.Driver().WhenIdle([] {
    HWND d = WindowWithControl(IDC_FGS_MAX_POWER);
    if (!d) return false;
    ::SendMessage(UiDriver::FindControl(d, IDC_FGS_POWER_SCALE), CB_SELECTSTRING, static_cast<WPARAM>(-1),
                  reinterpret_cast<LPARAM>("対数ｽｹｰﾙ"));
    ::SetWindowText(UiDriver::FindControl(d, IDC_FGS_FIRST_INTERVAL), "0");
    ::SetWindowText(UiDriver::FindControl(d, IDC_FGS_SLOPE_LOW), "120");
    ::SetWindowText(UiDriver::FindControl(d, IDC_FGS_SLOPE_HIGH), "121");
    InjectClick(UiDriver::FindControl(d, IDC_FGS_TYPE_BIRDS_EYE));
    InjectClick(UiDriver::FindControl(d, IDC_FGS_FREQ_PRESET_FIRST + 2));
    return true;
  });
  run.Driver().WhenIdle([this] {
    HWND d = WindowWithControl(IDC_FGS_MAX_POWER);
    if (!d || ::IsDlgButtonChecked(d, IDC_FGS_TYPE_BIRDS_EYE) != BST_CHECKED) return false;
    powerScale = Text(UiDriver::FindControl(d, IDC_FGS_POWER_SCALE));
    freqMax = Text(UiDriver::FindControl(d, IDC_FGS_FREQ_MAX));
    wv::apptest::Shot(run.Driver(), d, ShotPath("freq-graph-scale-dialog"));
    InjectClick(UiDriver::FindControl(d, IDOK));
    return true;
  });
  run.Driver().ClickControl(UiDriver::FindControl(FreqBar(), wv::freqjob::kFreqBarButtonIds[9]));
  run.Driver().PumpUntilIdle();
  EXPECT_EQ(powerScale, "ﾊﾟﾜｰｽｹｰﾙ");
  EXPECT_EQ(freqMax, "200");
  EXPECT_EQ(a.m_disp.displayType, kWvDisplayBirdsEye);
  EXPECT_EQ(a.m_disp.powerScaleType, 0);
  EXPECT_EQ(a.m_disp.freqMax, 200.0);
  EXPECT_EQ(a.m_disp.freqStep, 40.0);
  EXPECT_EQ(a.m_disp.firstShown, 0);
  EXPECT_EQ(a.m_disp.slopeLowHz, 120.0);
  EXPECT_EQ(a.m_disp.slopeHighHz, 145.0);
  AutoScaleTo120Percent();
  // 60 curves of 513 points, 2 pixels apart and 7 + the screen's factor (2 for 1080 lines) up.
  EXPECT_EQ(a.m_birdsEye.lines, 60);
  EXPECT_EQ(a.m_birdsEye.yStep, 9);
  const RECT base = a.m_birdsEye.base;
  EXPECT_EQ(base.right - base.left, 513);
  EXPECT_EQ(base.bottom - base.top, 170);
  EXPECT_EQ(base.bottom, a.m_disp.areaBottom);
  // The last curve's 50 Hz peak is the top of the horizon, in the column its resampled point
  // falls in: bins 0 .. 102 (200 Hz) spread over 513 points.
  const int lastCurve = 59, c0 = base.left + 2 * lastCurve;
  const int peak = static_cast<int>(std::min_element(a.m_horizon.begin() + c0, a.m_horizon.begin() + c0 + 513) -
                                    a.m_horizon.begin()) -
                   c0;
  const double bin50 = 50.0 / a.m_freq.resolutionHz;
  EXPECT_NEAR(peak, bin50 * 512 / 102, 3.0);
  HDC dc = ::GetDC(run.View()->m_hWnd);
  EXPECT_EQ(::GetPixel(dc, c0 + peak, a.m_horizon[c0 + peak]) & 0xFFFFFF, kCurveColour);
  ::ReleaseDC(run.View()->m_hWnd, dc);
  run.Shot("freq-birds-eye");

  // On a printer page the view covers several thousand device columns: the horizon follows
  // them, and the curves reach beyond column 2048.
  {
    HDC screen = ::GetDC(run.View()->m_hWnd);
    HDC page = ::CreateCompatibleDC(screen);
    const RECT plot = g_pWaveGraph->GetPlotRect();
    // As wide as a page printed at 600 dpi (four device columns a screen column), as high as the view.
    const int width = plot.right * 4 + 10, height = plot.bottom + 10;
    HBITMAP bits = ::CreateCompatibleBitmap(screen, width, height);
    ::SelectObject(page, bits);
    g_pWaveGraph->SetPrintRatios(4.0, 1.0, 0, 0);
    a.DrawAnalysis(page, 0);
    g_pWaveGraph->SetPrintRatios(1.0, 1.0, 0, 0);
    ASSERT_GT(a.m_horizon.size(), 2048u);
    int farColumns = 0;
    for (int x = 2049; x < std::min(width, static_cast<int>(a.m_horizon.size())); ++x)
      for (int y = 0; y < height && !farColumns; ++y) farColumns += (::GetPixel(page, x, y) & 0xFFFFFF) == kCurveColour;
    EXPECT_GT(farColumns, 0);
    ::DeleteDC(page);
    ::DeleteObject(bits);
    ::ReleaseDC(run.View()->m_hWnd, screen);
    run.View()->SendMessage(wv::job::kMsgJobInvalidate, wv::job::kRedrawAnalysis, wv::job::kRedrawFromStartSubCode);
    run.Driver().PumpUntilIdle();
  }
  const std::string words = PrintPage("freq-birds-eye-printed");
  if (!words.empty()) {
    for (const char* expected : {"Frequency(Hz)", "Power"})
      EXPECT_NE(words.find(expected), std::string::npos) << expected << "\n" << words;
  }
}

TEST_F(FreqGraphDialogs, ColoursChosenInTheScaleDialogFillTheirBoxesAndDrawTheCurve) {
  EnterFrequencyJob();
  AnalyseThroughTheDialog(0, "ＦＦＴ", "1024点");
  CWvAnalysisFunc& a = *g_pAnalysis;
  const COLORREF green = RGB(0, 160, 0), red = a.m_disp.regLineColour;
  CWvFreqGraphScaleDlg dialog(run.View());
  ASSERT_TRUE(dialog.Create(IDD_FREQ_GRAPH_SCALE, run.View()));
  dialog.ShowWindow(SW_SHOW);
  run.Driver().PumpUntilIdle();
  wv::commdlg::ExpectColor(green);
  wv::commdlg::ExpectColor(std::nullopt);  // the line colour's pick is cancelled
  run.Driver().ClickControl(UiDriver::FindControl(dialog.m_hWnd, IDC_FGS_GRAPH_COLOUR_BUTTON));
  run.Driver().ClickControl(UiDriver::FindControl(dialog.m_hWnd, IDC_FGS_REG_COLOUR_BUTTON));
  run.Driver().PumpUntilIdle();
  EXPECT_EQ(dialog.graphColour, green);
  EXPECT_EQ(dialog.regLineColour, red);
  auto boxColour = [](HWND box) {
    RECT r{};
    ::GetClientRect(box, &r);
    HDC dc = ::GetDC(box);
    const COLORREF c = ::GetPixel(dc, r.right / 2, r.bottom / 2) & 0xFFFFFF;
    ::ReleaseDC(box, dc);
    return c;
  };
  EXPECT_EQ(boxColour(UiDriver::FindControl(dialog.m_hWnd, IDC_FGS_GRAPH_COLOUR)), green);
  EXPECT_EQ(boxColour(UiDriver::FindControl(dialog.m_hWnd, IDC_FGS_REG_COLOUR)), red);
  dialog.SendMessage(WM_COMMAND, IDOK, 0);
  EXPECT_EQ(a.m_disp.graphColour, green);
  run.View()->SendMessage(wv::job::kMsgJobInvalidate, wv::job::kRedrawAnalysis, wv::job::kRedrawFromStartSubCode);
  run.Driver().PumpUntilIdle();
  const CWvDrawSlot& s = g_pWaveGraph->Slot(a.m_disp.baseSlot);
  HDC dc = ::GetDC(run.View()->m_hWnd);
  int greenPixels = 0;
  for (int x = s.deviceLeft + 1; x < s.deviceRight; x += 2)
    greenPixels += (::GetPixel(dc, x, s.deviceBottom) & 0xFFFFFF) == green;
  ::ReleaseDC(run.View()->m_hWnd, dc);
  EXPECT_GT(greenPixels, (s.deviceRight - s.deviceLeft) / 4);  // the curve along the floor is green
}

TEST_F(FreqGraphDialogs, TheScaleDialogCorrectsFieldsOnTheKeysAndItsCancelStoresNone) {
  EnterFrequencyJob();
  AnalyseThroughTheDialog(0, "ＦＦＴ", "512点", 8);  // 200 intervals, Nyquist 500 Hz
  CWvAnalysisFunc& a = *g_pAnalysis;
  const double slopeLow = a.m_disp.slopeLowHz, slopeHigh = a.m_disp.slopeHighHz;
  CWvFreqGraphScaleDlg dialog(run.View());
  ASSERT_TRUE(dialog.Create(IDD_FREQ_GRAPH_SCALE, run.View()));
  struct Case {
    int id;
    const char* typed;
    UINT key;
    int wantFirst;
    double wantLow, wantHigh;
  };
  const Case cases[] = {
      {IDC_FGS_FIRST_INTERVAL, "999", VK_TAB, 200, slopeLow, slopeHigh},  // at most the count
      {IDC_FGS_FIRST_INTERVAL, "0", VK_RETURN, 1, slopeLow, slopeHigh},   // at least 1
      {IDC_FGS_SLOPE_HIGH, "121", VK_RETURN, 1, slopeLow, 121},           // wide enough already
      {IDC_FGS_SLOPE_LOW, "120", VK_TAB, 1, 120, 145},                    // widened to Nyquist / 20
      {IDC_FGS_SLOPE_LOW, "490", VK_TAB, 1, 490, 500},                    // but not past Nyquist
  };
  for (const Case& c : cases) {
    ::SetWindowText(UiDriver::FindControl(dialog.m_hWnd, c.id), c.typed);
    const BOOL handled = KeyToDialog(dialog, c.id, c.key);
    if (c.key == VK_RETURN) {
      EXPECT_TRUE(handled) << c.typed;
    }  // Enter never closes the dialog
    EXPECT_EQ(dialog.firstInterval, c.wantFirst) << c.typed;
    EXPECT_DOUBLE_EQ(dialog.slopeLowHz, c.wantLow) << c.typed;
    EXPECT_DOUBLE_EQ(dialog.slopeHighHz, c.wantHigh) << c.typed;
  }
  // The linear power scale keeps its minimum at 0 and read-only.
  EXPECT_EQ(Text(UiDriver::FindControl(dialog.m_hWnd, IDC_FGS_POWER_MIN)), "0");
  EXPECT_TRUE(::GetWindowLong(UiDriver::FindControl(dialog.m_hWnd, IDC_FGS_POWER_MIN), GWL_STYLE) & ES_READONLY);
  EXPECT_TRUE(KeyToDialog(dialog, IDC_FGS_SLOPE_LOW, VK_ESCAPE));
  EXPECT_TRUE(::IsWindow(dialog.m_hWnd));
  dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(a.m_disp.slopeLowHz, slopeLow);
  EXPECT_EQ(a.m_disp.slopeHighHz, slopeHigh);
  EXPECT_EQ(a.m_disp.firstShown, 0);
}

TEST_F(FreqGraphDialogs, TheHorizonHidesACurveWhereAnEarlierOneStandsHigher) {
  EnterFrequencyJob();
  CWvAnalysisFunc& a = *g_pAnalysis;
  HWND view = run.View()->m_hWnd;
  HDC screen = ::GetDC(view);
  HDC dc = ::CreateCompatibleDC(screen);
  HBITMAP bits = ::CreateCompatibleBitmap(screen, 1200, 600);
  ::SelectObject(dc, bits);
  RECT all{0, 0, 1200, 600};
  ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  // Two curves of 10 points: the front one peaked in its middle, the one behind flat.
  a.m_disp.lineCountIndex = 0;
  a.SetBirdsEyeLayout();
  a.m_birdsEye.lineWidth = 10;
  a.m_disp.areaLeft = 100, a.m_disp.areaRight = 1100, a.m_disp.areaBottom = 500;
  a.m_worldYMin = 0.0, a.m_worldYMax = 10.0;
  const int slot = a.m_disp.baseSlot;
  a.PlaceBirdsEyeBase(slot, 2);
  const double front[10] = {1, 1, 1, 9, 9, 9, 9, 1, 1, 1};
  const double flat[10] = {3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
  a.DrawBirdsEyeLine(dc, slot, 0, 10, front);
  const std::vector<int> afterFront = a.m_horizon;
  a.DrawBirdsEyeLine(dc, slot, 1, 10, flat);
  const CWvDrawSlot& s = g_pWaveGraph->Slot(slot);
  const int c1 = s.deviceLeft, flatY = s.DeviceY(3.0);
  for (int j = 0; j < 10; ++j) {
    // The second curve, 2 columns right and 9 pixels up, shows where it stands higher than the
    // horizon the first left, and follows that horizon where the peak is higher.
    const int column = c1 + j;
    EXPECT_EQ(a.m_horizon[column], std::min(afterFront[column], flatY)) << j;
  }
  EXPECT_LT(afterFront[c1 + 3], flatY);  // behind the peak: hidden
  EXPECT_GT(afterFront[c1 + 8], flatY);  // beside it: shown
  ::DeleteObject(bits);
  ::DeleteDC(dc);
  ::ReleaseDC(view, screen);
}

TEST_F(FreqGraphDialogs, BandRangeRulesOnTheKeysAndTheBandsInTheReport) {
  EnterFrequencyJob();
  AnalyseThroughTheDialog(0, "ＦＦＴ", "1024点");
  CWvAnalysisFunc& a = *g_pAnalysis;
  a.m_band.lowStartHz = 0, a.m_band.lowMidHz = 45, a.m_band.midHighHz = 80, a.m_band.highEndHz = 250;
  a.m_band.bandDisplay = 1;
  CWvFreqAnalysisHzParaSetDlg dialog(run.View());
  ASSERT_TRUE(dialog.Create(IDD_BAND_RANGE, run.View()));
  EXPECT_EQ(dialog.maxFreqHz, 500.0);
  struct Case {
    int field;
    const char* typed;
    UINT key;
    double wantLowFrom, wantLowTo, wantMediumTo, wantHighTo;
  };
  const Case cases[] = {
      {IDC_BAND_LOW_TO, "50", VK_TAB, 0, 50, 80, 250},     // medium from follows
      {IDC_BAND_LOW_TO, "45", VK_RETURN, 0, 45, 80, 250},  //
      {IDC_BAND_HIGH_TO, "700", VK_TAB, 0, 45, 80, 500},   // the box ticked: at most Nyquist
      {IDC_BAND_LOW_FROM, "60", VK_TAB, 60, 60, 80, 500},  // push up: low to follows
      {IDC_BAND_LOW_FROM, "90", VK_TAB, 90, 90, 90, 500},  // and the medium band
      {IDC_BAND_LOW_FROM, "0", VK_TAB, 0, 90, 90, 500},    //
      {IDC_BAND_LOW_TO, "45", VK_TAB, 0, 45, 90, 500},     //
      {IDC_BAND_MEDIUM_TO, "80", VK_TAB, 0, 45, 80, 500},  //
      {IDC_BAND_HIGH_TO, "30", VK_TAB, 0, 45, 30, 30},     // push down: medium to only
  };
  for (const Case& c : cases) {
    ::SetWindowText(UiDriver::FindControl(dialog.m_hWnd, c.field), c.typed);
    const BOOL handled = KeyToDialog(dialog, c.field, c.key);
    if (c.key == VK_RETURN) {
      EXPECT_TRUE(handled);
    }  // swallowed: Enter never closes the dialog
    EXPECT_EQ(dialog.lowFrom, c.wantLowFrom) << c.field << " " << c.typed;
    EXPECT_EQ(dialog.lowTo, c.wantLowTo) << c.field << " " << c.typed;
    EXPECT_EQ(dialog.mediumTo, c.wantMediumTo) << c.field << " " << c.typed;
    EXPECT_EQ(dialog.highTo, c.wantHighTo) << c.field << " " << c.typed;
    EXPECT_EQ(dialog.mediumFrom, dialog.lowTo);
    EXPECT_EQ(dialog.highFrom, dialog.mediumTo);
  }
  // With its box unticked the LF band is not clamped; Escape leaves the dialog open; Down from
  // the HF edit stays there.
  ::SetWindowText(UiDriver::FindControl(dialog.m_hWnd, IDC_BAND_HF_TO), "900");
  KeyToDialog(dialog, IDC_BAND_LF_TO, VK_TAB);
  EXPECT_EQ(dialog.hfTo, 900.0);
  EXPECT_TRUE(KeyToDialog(dialog, IDC_BAND_LOW_TO, VK_ESCAPE));
  KeyToDialog(dialog, IDC_BAND_HF_TO, VK_DOWN);
  EXPECT_EQ(::GetFocus(), UiDriver::FindControl(dialog.m_hWnd, IDC_BAND_HF_TO));
  dialog.DestroyWindow();

  // As the user opens it: ｵﾌﾟｼｮﾝ > 帯域別周波数解析範囲設定, bands 0-80, 80-200, 200-400 Hz, 設定.
  run.Driver().WhenIdle([this] {
    HWND d = WindowWithControl(IDC_BAND_MAX_FREQ);
    if (!d) return false;
    ::SetWindowText(UiDriver::FindControl(d, IDC_BAND_LOW_FROM), "0");
    ::SetWindowText(UiDriver::FindControl(d, IDC_BAND_LOW_TO), "80");
    ::SetWindowText(UiDriver::FindControl(d, IDC_BAND_MEDIUM_TO), "200");
    ::SetWindowText(UiDriver::FindControl(d, IDC_BAND_HIGH_TO), "400");
    ::CheckDlgButton(d, IDC_BAND_MPF_SHOW, BST_CHECKED);
    wv::apptest::Shot(run.Driver(), d, ShotPath("freq-band-range-dialog"));
    InjectClick(UiDriver::FindControl(d, IDOK));
    return true;
  });
  ChooseFromPopup(FreqBar(), wv::freqjob::kFreqBarButtonIds[3], 1);
  run.Driver().PumpUntilIdle();
  EXPECT_EQ(a.m_band.lowMidHz, 80.0);
  EXPECT_EQ(a.m_band.midHighHz, 200.0);
  EXPECT_EQ(a.m_band.highEndHz, 400.0);
  EXPECT_EQ(a.m_band.mpfDisplay, 1);
  // The redraw that 設定 asked for shows the engine's band powers of the new bands: the 50 Hz
  // sine low, the 120 Hz one medium.
  const double v50 = 8000 * 10.0 / 32768, v120 = 4000 * 10.0 / 32768;
  EXPECT_NEAR(a.m_band.lowPower, v50 * v50 / 2, 0.02 * v50 * v50);
  EXPECT_NEAR(a.m_band.midPower, v120 * v120 / 2, 0.02 * v120 * v120);
  const int slot = a.m_disp.baseSlot;
  char line[128];
  std::snprintf(line, sizeof line, "Medium band :%-9.3f～%-9.3f(Hz)", 80.0, 200.0);
  EXPECT_TRUE(ReportRowShows(slot, 27, line)) << line;
  std::snprintf(line, sizeof line, "Medium Power:%-f(%-7.3f%-1s)", a.m_band.midPower, a.m_band.midPercent, "%");
  EXPECT_TRUE(ReportRowShows(slot, 31, line)) << line;
  std::snprintf(line, sizeof line, "MdPF        :%8.3f(Hz)", a.m_band.mdpfHz);
  EXPECT_TRUE(ReportRowShows(slot, 35, line)) << line;
  run.Shot("freq-band-report");
}

TEST_F(FreqGraphDialogs, TheLineExportTakesTheChosenLinesWithinTheAnalysis) {
  EnterFrequencyJob();
  CWvAnalysisFunc& a = *g_pAnalysis;
  // Without a result every field shows 0.
  {
    CWvPowerLineTextSaveDlg dialog(run.View(), wv::kJobFrequencyDisplay);
    run.Doc()->jobState.analysisGraphKind = wv::kAnalysisPowerSpectrum;
    ASSERT_TRUE(dialog.Create(IDD_POWER_LINE_SAVE, run.View()));
    EXPECT_EQ(dialog.lineCount, 0);
    EXPECT_EQ(dialog.firstLine, 0);
    EXPECT_EQ(dialog.lastLine, 0);
    EXPECT_TRUE(KeyToDialog(dialog, IDC_LINES_FIRST, VK_ESCAPE));
    dialog.DestroyWindow();
  }
  AnalyseThroughTheDialog(0, "ＦＦＴ", "512点", 8);  // 200 lines
  ASSERT_EQ(a.m_freq.intervalCount, 200);
  // ﾌｧｲﾙ > 時系列解析パワーテキスト保存: lines 0 .. 275 every 150th asked; 1 .. 200 every
  // 101st written (the thinning at most 100).
  wv::commdlg::ExpectFile(WinPath("lines.CSV"));
  static std::string count;
  run.Driver().WhenIdle([this] {
    HWND d = WindowWithControl(IDC_LINES_COUNT);
    if (!d) return false;
    count = Text(UiDriver::FindControl(d, IDC_LINES_COUNT));
    ::SetWindowText(UiDriver::FindControl(d, IDC_LINES_FIRST), "0");
    ::SetWindowText(UiDriver::FindControl(d, IDC_LINES_LAST), "275");
    ::SetWindowText(UiDriver::FindControl(d, IDC_LINES_THINNING), "150");
    wv::apptest::Shot(run.Driver(), d, ShotPath("freq-line-export-dialog"));
    InjectClick(UiDriver::FindControl(d, IDOK));
    return true;
  });
  ChooseFromPopup(FreqBar(), wv::freqjob::kFreqBarButtonIds[0], 2);
  run.Driver().PumpUntilIdle();
  EXPECT_EQ(count, "200");
  EXPECT_EQ(a.m_disp.exportFirst, 1);
  EXPECT_EQ(a.m_disp.exportLast, 200);
  EXPECT_EQ(a.m_disp.exportThinning, 100);
  EXPECT_EQ(run.Doc()->jobState.fileOperationResult, 0);
  std::ifstream in(*wv::ToLinuxPath(WinPath("lines.CSV")), std::ios::binary);
  ASSERT_TRUE(in.good());
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_GT(text.str().size(), 1000u);
}

// Letters typed for a number stop the command of every dialog of the job: the box asks for a
// number, the dialog stays with the focus on the field, and nothing is stored, analysed or
// written. The wavelet dialog of the wave bar first, then the spectrum's dialogs, then the
// transfer function's.
TEST_F(FreqGraphDialogs, LettersForANumberStopTheCommandAndKeepTheDialogOnTheField) {
  using wv::apptest::BytesOf;
  using wv::apptest::RefusedField;
  using namespace wv::freqjob;
  const auto state = [] {
    const CWvAnalysisFunc& a = *g_pAnalysis;
    return BytesOf(a.m_freq) + BytesOf(a.m_disp) + BytesOf(a.m_band) + BytesOf(a.m_transGraph) + BytesOf(a.m_gabor) +
           BytesOf(g_pJobState->analysisGraphKind) + std::to_string(wv::commdlg::FileDialogsShown().size());
  };
  // The monitor of a run, or the wavelet map it ends with.
  const auto commandWindow = [] {
    HWND monitor = WindowWithControl(IDC_MONITOR_PROGRESS);
    return monitor ? monitor : UiDriver::FindByCaption("ガボールウェーブレット解析結果");
  };
  // The box of a field that takes a whole number, and of one that takes any number.
  constexpr char kWhole[] = "整数を入力してください。", kReal[] = "数値を入力してください。";
  struct Case {
    const char* name;
    RefusedField dialog;
    const char* box;
    std::function<void()> open;
  };
  const auto fromBar = [this](int button) {
    return [this, button] { run.Driver().ClickControl(UiDriver::FindControl(FreqBar(), kFreqBarButtonIds[button])); };
  };
  const auto fromPopup = [this](int button, int item) {
    return [this, button, item] { ChooseFromPopup(FreqBar(), kFreqBarButtonIds[button], item); };
  };
  const auto refuse = [&](const Case& c) {
    SCOPED_TRACE(c.name);
    run.Driver().ExpectMessageBox(c.box, IDOK);
    const auto seen = wv::apptest::RefuseWhenUp(run.Driver(), c.dialog, "abc", state, commandWindow, IDOK,
                                                ShotPath(std::string("freq-refused-") + c.name));
    c.open();
    run.Driver().PumpUntilIdle();
    run.Driver().MessageBoxes().VerifyAllShown();
    ASSERT_TRUE(seen->opened);
    wv::apptest::ExpectRefused(*seen, "abc");
    EXPECT_FALSE(wv::apptest::VisibleDialog(c.dialog.caption, c.dialog.marker));
  };

  refuse({"wavelet", {"ガボールウェーブレット周波数解析", IDC_GABOR_OCTAVES, IDC_GABOR_START_S, IDOK}, kWhole, [this] {
            ChooseFromPopup(WaveBar(), wv::bars::kWaveBarButtonIds[wv::bars::kAnalysisButton], wv::bars::kWaveletItem);
          }});

  EnterFrequencyJob();
  AnalyseThroughTheDialog(0, "ＦＦＴ", "512点", 8);
  constexpr char kAnalysis[] = "周波数解析", kScales[] = "周波数グラフスケール設定";
  constexpr char kBands[] = "帯域別周波数解析範囲設定", kLines[] = "パワースペクトル時系列テキスト保存";
  const Case spectrumCases[] = {
      {"analysis", {kAnalysis, IDC_FREQ_N, IDC_FREQ_START_S, IDOK}, kWhole, fromBar(kFreqAnalysisButton)},
      {"analysis-stop", {kAnalysis, IDC_FREQ_N, IDC_FREQ_START_S, IDCANCEL}, kWhole, fromBar(kFreqAnalysisButton)},
      {"analysis-tab", {kAnalysis, IDC_FREQ_N, IDC_FREQ_START_S, 0, VK_TAB}, kWhole, fromBar(kFreqAnalysisButton)},
      {"scales", {kScales, IDC_FGS_MAX_POWER, IDC_FGS_POWER_MAX, IDOK}, kReal, fromBar(kFreqScaleButton)},
      {"scales-preset",
       {kScales, IDC_FGS_MAX_POWER, IDC_FGS_POWER_MAX, IDC_FGS_FREQ_PRESET_FIRST},
       kReal,
       fromBar(kFreqScaleButton)},
      {"bands",
       {kBands, IDC_BAND_MAX_FREQ, IDC_BAND_MEDIUM_TO, IDOK, 0, true},
       kReal,
       fromPopup(kOptionButton, kFreqBandRangeItem)},
      {"bands-tab",
       {kBands, IDC_BAND_MAX_FREQ, IDC_BAND_LOW_TO, 0, VK_TAB, true},
       kReal,
       fromPopup(kOptionButton, kFreqBandRangeItem)},
      {"lines",
       {kLines, IDC_LINES_COUNT, IDC_LINES_LAST, IDOK},
       kWhole,
       fromPopup(kFileButton, kFreqPowerLineTextItem)},
  };
  for (const Case& c : spectrumCases) refuse(c);

  RunTransferThroughTheDialog(3);
  ASSERT_EQ(run.Doc()->jobState.analysisGraphKind, wv::kAnalysisTransferFunction);
  constexpr char kTransfer[] = "伝達関数解析", kTransferScales[] = "伝達関数グラフスケール設定";
  const Case transferCases[] = {
      {"transfer", {kTransfer, IDC_TF_OUTPUT_FIRST, IDC_TF_START_S, IDOK}, kWhole, fromBar(kTransferFunctionButton)},
      {"transfer-scales",
       {kTransferScales, IDC_TGS_GAIN_PRESET, IDC_TGS_GAIN_MAX, IDOK},
       kReal,
       fromBar(kTransferScaleButton)},
      {"transfer-gain-preset",
       {kTransferScales, IDC_TGS_GAIN_PRESET, IDC_TGS_GAIN_MAX, IDC_TGS_GAIN_PRESET},
       kReal,
       fromBar(kTransferScaleButton)},
  };
  for (const Case& c : transferCases) refuse(c);
}

// Every caption of the job's bars and of each dialog and window it opens is shown whole.
TEST_F(FreqGraphDialogs, NoCaptionOfTheJobIsCutOff) {
  // The window with a caption bar, other than the main frame, that holds `controlId` (several
  // dialogs reuse ids the job's bars carry too), with this caption when one is given.
  const HWND frame = run.FrameHwnd();
  const auto dialogWith = [frame](int controlId, const char* caption = nullptr) -> HWND {
    for (HWND w : UiDriver::TopLevelWindows()) {
      char text[128] = {};
      ::GetWindowText(w, text, sizeof text);
      const bool captioned = (::GetWindowLong(w, GWL_STYLE) & WS_CAPTION) == WS_CAPTION;
      if (w != frame && captioned && UiDriver::FindControl(w, controlId) && (!caption || std::string(text) == caption))
        return w;
    }
    return nullptr;
  };
  // Once the window is up: its captions fit, its picture is taken, and `then` answers it.
  std::vector<std::string> looked;
  const auto fitsThen = [&, this](int controlId, const std::string& shot, const std::function<void(HWND)>& then,
                                  const char* caption = nullptr) {
    run.Driver().WhenIdle([=, &looked, this] {
      HWND dialog = dialogWith(controlId, caption);
      if (!dialog) return false;
      looked.push_back(shot);
      EXPECT_EQ(wv::apptest::ClippedCaptions(dialog), std::vector<int>{}) << shot;
      wv::apptest::Shot(run.Driver(), dialog, ShotPath(shot));
      if (then) then(dialog);
      return true;
    });
  };
  const auto click = [](int id) { return [id](HWND dialog) { InjectClick(UiDriver::FindControl(dialog, id)); }; };
  const auto barsFit = [this](const std::string& shot) {
    for (HWND bar : {FreqBar(), GraphBar()}) EXPECT_EQ(wv::apptest::ClippedCaptions(bar), std::vector<int>{}) << shot;
    wv::apptest::ScreenShot(run.Driver(), ShotPath(shot));
  };

  // 解析 > ガボールウェーブレット周波数解析 on the wave bar: the conditions, the monitor, the map.
  ChooseFromPopup(WaveBar(), wv::bars::kWaveBarButtonIds[wv::bars::kAnalysisButton], wv::bars::kWaveletItem, [&] {
    fitsThen(IDC_GABOR_OCTAVES, "fit-wavelet-dialog", [](HWND d) {
      ::SendMessage(UiDriver::FindControl(d, IDC_GABOR_LINES), CB_SETCURSEL, 0, 0);
      InjectClick(UiDriver::FindControl(d, IDC_GABOR_CHANNEL_FIRST));
      InjectClick(UiDriver::FindControl(d, IDOK));
    });
    fitsThen(IDC_MONITOR_PROGRESS, "fit-wavelet-monitor", click(IDOK));
    fitsThen(IDOK, "fit-wavelet-map", click(IDOK), "ガボールウェーブレット解析結果");
  });
  EXPECT_EQ(g_pAnalysis->m_gabor.resultFlag, 1);

  EnterFrequencyJob();
  // 周波数解析 and its monitor, run to a spectrum of 200 intervals.
  fitsThen(IDC_FREQ_N, "fit-analysis-dialog", nullptr);
  fitsThen(IDC_MONITOR_PROGRESS, "fit-analysis-monitor", nullptr);
  AnalyseThroughTheDialog(0, "ＦＦＴ", "512点", 8);
  ASSERT_EQ(g_pAnalysis->m_freq.resultFlag, 1);
  barsFit("fit-frequency-job");

  // The dialogs each closed again as they opened, the band ranges (no 中止) by their close box.
  struct Opening {
    int controlId;
    const char* shot;
    std::function<void()> open;
    bool closeBox = false;
  };
  const Opening openings[] = {
      {IDC_FREQ_N, "fit-analysis-dialog-again",
       [&] { run.Driver().ClickControl(UiDriver::FindControl(FreqBar(), wv::freqjob::kFreqBarButtonIds[10])); }},
      {IDC_FGS_MAX_POWER, "fit-graph-scale-dialog",
       [&] { run.Driver().ClickControl(UiDriver::FindControl(FreqBar(), wv::freqjob::kFreqBarButtonIds[9])); }},
      {IDC_BAND_MAX_FREQ, "fit-band-range-dialog",
       [&] { ChooseFromPopup(FreqBar(), wv::freqjob::kFreqBarButtonIds[3], 1); }, true},
      {IDC_LINES_COUNT, "fit-line-export-dialog",
       [&] { ChooseFromPopup(FreqBar(), wv::freqjob::kFreqBarButtonIds[0], 2); }},
  };
  for (const Opening& o : openings) {
    fitsThen(o.controlId, o.shot,
             o.closeBox
                 ? std::function<void(HWND)>([this](HWND d) { EXPECT_TRUE(run.Driver().ClickCaptionPart(d, HTCLOSE)); })
                 : click(IDCANCEL));
    o.open();
    run.Driver().PumpUntilIdle();
    EXPECT_FALSE(dialogWith(o.controlId)) << o.shot;
  }

  // 伝達関数 and its monitor, run from input 1 to output 4; the bars of the transfer page; its
  // graph scales.
  fitsThen(IDC_TF_OUTPUT_FIRST, "fit-transfer-dialog", nullptr);
  fitsThen(IDC_MONITOR_PROGRESS, "fit-transfer-monitor", nullptr);
  RunTransferThroughTheDialog(3);
  ASSERT_EQ(run.Doc()->jobState.analysisGraphKind, wv::kAnalysisTransferFunction);
  barsFit("fit-transfer-job");
  fitsThen(IDC_TGS_GAIN_PRESET, "fit-transfer-scale-dialog", click(IDCANCEL));
  run.Driver().ClickControl(UiDriver::FindControl(FreqBar(), wv::freqjob::kFreqBarButtonIds[6]));
  run.Driver().PumpUntilIdle();
  EXPECT_FALSE(dialogWith(IDC_TGS_GAIN_PRESET));
  EXPECT_EQ(looked.size(), 12u);
}

}  // namespace
