// The filter-design job as a user works it: 解析 > フィルタ設計 on the wave bar opens the job,
// ﾌｨﾙﾀ作成 opens the parameter panel, the panel's fields are typed and its ﾌｨﾙﾀ作成 draws the
// characteristic; the curves on the screen are compared with the response computed here from
// the designed taps and the notch formula, and the printed pages are read back from the PDF.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/files.h"
#include "platform/commdlg/commdlg.h"
#include "platform/print/winspool.h"
#include "platform/testing/test_steps.h"
#include "recorder/acquisition/ad_record_func.h"
#include "recorder/analysis/analysis_func.h"
#include "recorder/app/tests/recorder_run.h"
#include "recorder/app/tests/refused_field.h"
#include "recorder/app/tests/ui_helpers.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/bars/wave_job_bar.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/job_state.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/display/wave_graph.h"
#include "recorder/files/testing/wave_image.h"
#include "recorder/filter_job/filter_job_bar.h"
#include "recorder/filter_job/filter_job_ids.h"

namespace {

using wv::apptest::Text;

using wv::uitest::UiDriver;
namespace bars = wv::bars;
constexpr double kPi = 3.141592653589793;
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kBlue = 0xFF0000;

std::string Shots() { return wv::uitest::ScreenshotFolder("filt"); }
// The bar's "ﾌｨﾙﾀ作成" and "終了" buttons.
constexpr int kMakeFilterButton = wv::filterjob::kFilterBarButtonIds[1];
constexpr int kEndButton = wv::filterjob::kFilterBarButtonIds[11];

std::string Bare(std::string t) {
  t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
  return t;
}

// Zero-phase amplitude A(f) of the symmetric design from its half taps h_0..h_M (centre first);
// the filter's response is e^(-i M theta) A.
double ZeroPhaseAmplitude(const CWvAnalysisFunc& a, double hz, double fs) {
  const double theta = 2.0 * kPi * hz / fs;
  double sum = a.m_filter.coeffs[0];
  for (int k = 1; k <= a.m_filter.halfLength; ++k) sum += 2.0 * a.m_filter.coeffs[k] * std::cos(k * theta);
  return sum;
}

// The phase in degrees the plot shows for the delay of M samples, counted as the taps run
// forwards: M theta, half a turn more where A is negative, folded into -180..180.
double PlottedPhase(const CWvAnalysisFunc& a, double hz, double fs) {
  const double theta = 2.0 * kPi * hz / fs;
  const double turn = a.m_filter.halfLength * theta + (ZeroPhaseAmplitude(a, hz, fs) < 0.0 ? kPi : 0.0);
  return std::arg(std::polar(1.0, turn)) * 180.0 / kPi;
}

// The text of a PDF in the program's own code page (empty where poppler-utils is missing).
std::string PdfText(const std::string& pdf) {
  return CommandOutput("pdftotext -layout '" + pdf + "' - 2>/dev/null | iconv -f UTF-8 -t CP932 2>/dev/null");
}

int PdfPages(const std::string& pdf) {
  const std::string info = Bare(CommandOutput("pdfinfo '" + pdf + "' 2>/dev/null"));
  const std::size_t at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

double NotchAmplitude(double f, double fs, int n, int p, int q) {
  const double below = std::sin(kPi * p * f / fs);
  if (std::fabs(below) < 1e-12) return 0.0;
  const double ratio = std::sin(kPi * n * f / fs) / below;
  return 1.0 - ratio * ratio / (double(q) * q);
}

class FilterJob : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartInWaveDisplay(run));
    ASSERT_EQ(run.Doc()->jobState.jobKind, wv::kJobWaveDisplay);
  }

  HWND WaveBar() const { return g_pJobBar->Bar(bars::kWaveBar)->m_hWnd; }
  HWND FilterBar() const {
    CWnd* bar = g_pJobBar->Bar(bars::kFilterDesignBar);
    return bar ? bar->m_hWnd : nullptr;
  }
  HWND Panel() const {
    CWnd* panel = g_pJobBar->Bar(bars::kFilterParameterDialog);
    return panel ? panel->m_hWnd : nullptr;
  }
  HWND Field(int id) const { return UiDriver::FindControl(Panel(), id); }

  void EnterJob() {
    ChooseFromBarPopup(run.Driver(), WaveBar(), bars::kWaveBarButtonIds[bars::kAnalysisButton],
                       bars::kFilterDesignItem);
    run.Driver().PumpUntilIdle();
    ASSERT_EQ(run.Doc()->jobState.jobKind, wv::kJobFilterDesign);
    ASSERT_NE(FilterBar(), nullptr);
  }

  void OpenPanel() {
    run.Driver().ClickControl(UiDriver::FindControl(FilterBar(), kMakeFilterButton));
    run.Driver().PumpUntilIdle();
    ASSERT_NE(Panel(), nullptr);
  }

  // Types a field's new text and leaves it with Tab, as the panel applies it then.
  void Type(int id, const std::string& text) {
    HWND edit = Field(id);
    run.Driver().ClickControl(edit);
    ::SetWindowText(edit, "");
    run.Driver().TypeText(text);
    run.Driver().PressKey(VK_TAB);
    run.Driver().PumpUntilIdle();
  }

  void Click(int id) { wv::apptest::Click(run.Driver(), Field(id)); }

  // Picks a rate in the combo as with the keys: F4 drops the list, Down moves, F4 takes it.
  void ChooseRate(int steps) {
    HWND combo = Field(IDC_MF_RATE);
    run.Driver().ClickControl(Field(IDC_MF_CUTOFF));
    ::SetFocus(combo);
    run.Driver().PressKey(VK_F4);
    for (int i = 0; i < steps; ++i) run.Driver().PressKey(VK_DOWN);
    run.Driver().PressKey(VK_F4);
    run.Driver().PumpUntilIdle();
  }

  // Rows of the view's column x inside the slot that have the colour.
  std::vector<int> RowsOfColour(int slot, double worldX, COLORREF colour) {
    const CWvDrawSlot& s = g_pWaveGraph->Slot(slot);
    const int x = s.DeviceX(worldX);
    std::vector<int> rows;
    HDC dc = ::GetDC(run.View()->m_hWnd);
    for (int y = s.deviceTop; y <= s.deviceBottom; ++y)
      if ((::GetPixel(dc, x, y) & 0xFFFFFF) == colour) rows.push_back(y);
    ::ReleaseDC(run.View()->m_hWnd, dc);
    return rows;
  }

  // Whether the curve of that colour passes within `tolerance` pixels of the world point.
  ::testing::AssertionResult CurvePasses(int slot, double worldX, double worldY, COLORREF colour, int tolerance = 3) {
    const CWvDrawSlot& s = g_pWaveGraph->Slot(slot);
    const int want = std::clamp(s.DeviceY(worldY), s.deviceTop, s.deviceBottom);
    const std::vector<int> rows = RowsOfColour(slot, worldX, colour);
    for (int y : rows)
      if (std::abs(y - want) <= tolerance) return ::testing::AssertionSuccess();
    std::string seen;
    for (int y : rows) seen += std::to_string(y) + " ";
    return ::testing::AssertionFailure() << "no curve pixel near row " << want << " (x " << s.DeviceX(worldX)
                                         << "), rows seen: " << seen;
  }

  std::string PrintToPdf(const std::string& folder, HWND bar) {
    wv::print::PrinterSettings settings;
    settings.dpi = 600;
    ExpectPrintToFolder(std::filesystem::path(wv::PlatformRoot()) / folder, settings);
    ChooseFromBarPopup(run.Driver(), bar, 1113, 0);  // ﾌｧｲﾙ > 印刷
    run.Driver().PumpUntilIdle();
    return wv::print::LastSpooledFile();
  }

  RecorderRun run;
};

TEST_F(FilterJob, TheAnalysisPopupEntersTheJobWithoutARecordAndTheBarEndsIt) {
  // Only the filter design is offered without a record.
  for (int n = 0; n <= bars::kFilterDesignItem; ++n)
    EXPECT_EQ(bars::IsWavePopupItemEnabled(bars::kAnalysisPopup, n, false), n == bars::kFilterDesignItem) << n;
  EnterJob();
  for (int slot :
       {bars::kWaveBar, bars::kDispPositionBar, bars::kChannelSelectBar, bars::kOperationBar, bars::kDispBar})
    EXPECT_FALSE(g_pJobBar->Has(slot)) << slot;
  for (int i = 0; i < 12; ++i) {
    HWND button = UiDriver::FindControl(FilterBar(), wv::filterjob::kFilterBarButtonIds[i]);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(Text(button), wv::filterjob::kFilterBarCaptions[i]) << i;
    EXPECT_EQ(::IsWindowEnabled(button) != 0, i == 0 || i == 1 || i == 11) << i;
  }
  RECT bar{}, view{};
  ::GetWindowRect(FilterBar(), &bar);
  ::GetWindowRect(run.View()->m_hWnd, &view);
  EXPECT_EQ(bar.top, view.top + 2);  // stack slot 0 at the top of the view
  wv::apptest::Shot(run.Driver(), FilterBar(), Shots() + "/filter-job-bar.png");

  // Keys other than Tab and Enter do nothing on the bar.
  ::SetFocus(FilterBar());
  for (int key : {int(VK_ESCAPE), int(VK_LEFT), int('Q'), int(VK_F4)}) run.Driver().PressKey(key);
  run.Driver().PumpUntilIdle();
  EXPECT_NE(FilterBar(), nullptr);
  EXPECT_EQ(run.Doc()->jobState.jobKind, wv::kJobFilterDesign);

  // 終了 ends the job; the main menu leads to the waveform display again.
  run.Driver().ClickControl(UiDriver::FindControl(FilterBar(), kEndButton));
  run.Driver().PumpUntilIdle();
  EXPECT_EQ(FilterBar(), nullptr);
  ASSERT_TRUE(run.Driver().ChooseMenu(run.FrameHwnd(), {2, 0}));
  run.Driver().PumpUntilIdle();
  EXPECT_EQ(run.Doc()->jobState.jobKind, wv::kJobWaveDisplay);
  EXPECT_TRUE(g_pJobBar->Has(bars::kWaveBar));
}

TEST_F(FilterJob, EnteringTheJobDiscardsTheRecordInMemoryAndItsIndexList) {
  std::filesystem::create_directories(*wv::ToLinuxPath("C:\\data"));
  ByteImage image = MakeWaveImage(2000, 2);
  for (int f = 0; f < 2000; ++f) image.I16(11456 + 4 * f, 1234);
  std::ofstream(*wv::ToLinuxPath("C:\\data\\rec.WAD"), std::ios::binary) << image.Str();
  wv::commdlg::ExpectFile("C:\\data\\rec.WAD");
  ChooseFromBarPopup(run.Driver(), WaveBar(), bars::kWaveBarButtonIds[bars::kFileButton], bars::kReadWaveItem);
  ASSERT_EQ(g_pADRecord->fileLoaded, 1);
  ASSERT_EQ(g_pSampleMem->buffer[0], 1234);
  // The record's index-data list closes with the waveform display.
  run.View()->SendMessage(wv::job::kMsgJobOperation, wv::job::kOpWaveJob, wv::job::kOpenIndexList);
  run.Driver().PumpUntilIdle();
  ASSERT_TRUE(g_pJobBar->Has(bars::kIndexList));
  EnterJob();
  EXPECT_FALSE(g_pJobBar->Has(bars::kIndexList));
  EXPECT_EQ(g_pADRecord->fileLoaded, 0);
  EXPECT_EQ(g_pSampleMem->buffer[0], 0);
}

TEST_F(FilterJob, TheParameterPanelAppliesItsFieldsAsTheyAreLeft) {
  EnterJob();
  OpenPanel();
  HWND panel = Panel();
  EXPECT_EQ(Text(panel), "フィルタ作成パラメータ入力");
  EXPECT_EQ(Text(Field(IDC_MF_RATE)), "1KHz");
  EXPECT_EQ(::SendMessage(Field(IDC_MF_LOW_PASS), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_DOUBLE_EQ(std::stod(Text(Field(IDC_MF_CUTOFF))), 100.0);
  EXPECT_EQ(g_pRecCondition->LiveHeader().samplingPeriodMs, 1.0);
  wv::apptest::Shot(run.Driver(), panel, Shots() + "/filter-parameter-panel.png");

  // ﾌｨﾙﾀ作成 on the bar again keeps the one panel.
  run.Driver().ClickControl(UiDriver::FindControl(FilterBar(), kMakeFilterButton));
  run.Driver().PumpUntilIdle();
  EXPECT_EQ(Panel(), panel);
  int panels = 0;
  for (HWND w : UiDriver::TopLevelWindows()) panels += Text(w) == "フィルタ作成パラメータ入力";
  EXPECT_EQ(panels, 1);

  // The notch geometry: P from the base and the rate, N typed and rounded to whole periods.
  struct Case {
    int baseRadio;
    const char* window;
    const char* p;
    const char* q;
    const char* n;
  };
  const Case cases[] = {
      {IDC_MF_BASE_50, "50", "20", "2", "40"},            // Q at least 2
      {IDC_MF_BASE_50, "1000", "20", "50", "1000"},       //
      {IDC_MF_BASE_60, "1000", "16", "62", "992"},        // 1000 / 60 = 16 points
      {IDC_MF_BASE_QUARTER, "1001", "4", "250", "1000"},  // fs/4: 4 points at every rate
      {IDC_MF_BASE_QUARTER, "99999", "4", "8000", "32000"},
  };
  for (const Case& c : cases) {
    Click(c.baseRadio);
    Type(IDC_MF_N, c.window);
    EXPECT_EQ(Text(Field(IDC_MF_P)), c.p) << c.window;
    EXPECT_EQ(Text(Field(IDC_MF_Q)), c.q) << c.window;
    EXPECT_EQ(Text(Field(IDC_MF_N)), c.n) << c.window;
    EXPECT_EQ(g_pAnalysis->m_filter.humWindow, std::stoi(c.n));
  }
  // Another rate: the live period follows at once, P with it.
  Click(IDC_MF_BASE_50);
  ChooseRate(2);  // 2KHz, after 1.5KHz
  EXPECT_EQ(Text(Field(IDC_MF_RATE)), "2KHz");
  EXPECT_EQ(g_pRecCondition->LiveHeader().samplingPeriodMs, 0.5);
  EXPECT_EQ(Text(Field(IDC_MF_P)), "40");

  // The design count is held to 1..10; a cut-off below 0.001 Hz becomes 0.001 Hz.
  for (auto [typed, kept] : {std::pair{"0", 1}, {"25", 10}, {"7", 7}}) {
    Type(IDC_MF_COUNT, typed);
    EXPECT_EQ(g_pAnalysis->m_filter.humDesignCount, kept) << typed;
    EXPECT_EQ(Text(Field(IDC_MF_COUNT)), std::to_string(kept));
  }
  Type(IDC_MF_CUTOFF, "0.0000001");
  EXPECT_DOUBLE_EQ(std::stod(Text(Field(IDC_MF_CUTOFF))), 0.001);

  // Escape leaves the panel open; 中止 closes it.
  ::SetFocus(Field(IDC_MF_N));
  run.Driver().PressKey(VK_ESCAPE);
  run.Driver().PumpUntilIdle();
  EXPECT_EQ(Panel(), panel);
  EXPECT_TRUE(::IsWindowVisible(panel));
  Click(IDCANCEL);
  EXPECT_EQ(Panel(), nullptr);
  EXPECT_FALSE(::IsWindow(panel));
  EXPECT_NE(FilterBar(), nullptr);
}

// FIR designs drawn from the panel: the amplitude and phase curves pass through the response of
// the designed taps at chosen frequencies, and the frequency axis spans the design's range.
// Letters for the cut-off stop every command of the parameter panel: the box asks for a number,
// the panel stays with the focus on the field, and nothing is applied or drawn.
TEST_F(FilterJob, LettersForTheCutoffKeepThePanelOnTheFieldAndApplyNothing) {
  EnterJob();
  const auto state = [] {
    return wv::apptest::BytesOf(g_pAnalysis->m_filter) +
           std::to_string(g_pRecCondition->LiveHeader().samplingPeriodMs) + "/" +
           std::to_string(g_pJobState->analysisGraphKind);
  };
  constexpr char kPanel[] = "フィルタ作成パラメータ入力";
  const struct {
    const char* name;
    wv::apptest::RefusedField panel;
  } cases[] = {
      {"draw", {kPanel, IDC_MF_CUTOFF, IDC_MF_CUTOFF, IDOK}},
      {"tab", {kPanel, IDC_MF_CUTOFF, IDC_MF_CUTOFF, 0, VK_TAB}},
      {"end", {kPanel, IDC_MF_CUTOFF, IDC_MF_CUTOFF, IDCANCEL}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    run.Driver().ExpectMessageBox("数値を入力してください。", IDOK);
    const auto seen =
        wv::apptest::RefuseWhenUp(run.Driver(), c.panel, "abc", state, nullptr, 0,
                                  wv::uitest::ScreenshotPath(std::string("filter-panel-refused-") + c.name));
    run.Driver().ClickControl(UiDriver::FindControl(FilterBar(), kMakeFilterButton));
    run.Driver().PumpUntilIdle();
    run.Driver().MessageBoxes().VerifyAllShown();
    ASSERT_TRUE(seen->opened);
    wv::apptest::ExpectRefused(*seen, "abc");
    EXPECT_EQ(Panel(), nullptr);
  }
}

TEST_F(FilterJob, FirCharacteristicsFollowTheDesignedTaps) {
  EnterJob();
  OpenPanel();
  struct Case {
    int typeRadio;
    int rateSteps;  // from 1KHz
    const char* cutoff;
    double fs, fc, start, end;
    const char* shot;
  };
  const Case cases[] = {
      {IDC_MF_LOW_PASS, 0, "10", 1000.0, 10.0, 0.5, 100.0, "filter-low-pass-10hz"},
      {IDC_MF_HIGH_PASS, 0, "10", 1000.0, 10.0, 1.0, 200.0, "filter-high-pass-10hz"},
      // 7.5..1500 Hz: the log axis keeps 7..1000 Hz, and so do the graphs.
      {IDC_MF_LOW_PASS, 2, "150", 2000.0, 150.0, 7.0, 1000.0, "filter-low-pass-150hz"},
  };
  int rateSteps = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shot);
    if (c.rateSteps != rateSteps) {
      ChooseRate(c.rateSteps - rateSteps);
      rateSteps = c.rateSteps;
    }
    Click(c.typeRadio);
    Type(IDC_MF_CUTOFF, c.cutoff);
    Click(IDOK);  // ﾌｨﾙﾀ作成
    const CWvAnalysisFunc& a = *g_pAnalysis;
    ASSERT_EQ(a.m_filter.kind, c.typeRadio == IDC_MF_LOW_PASS ? 0 : 1);
    ASSERT_EQ(g_pRecCondition->LiveHeader().samplingPeriodMs, 1000.0 / c.fs);
    const int amplitude = a.m_disp.baseSlot, phase = a.m_disp.baseSlot + 1;
    const CWvDrawSlot& s = g_pWaveGraph->Slot(amplitude);
    EXPECT_NEAR(s.worldXMin, std::log10(c.start), 1e-9);
    EXPECT_NEAR(s.worldXMax, std::log10(c.end), 1e-9);
    EXPECT_DOUBLE_EQ(s.worldYMin, -70.0);
    EXPECT_DOUBLE_EQ(s.worldYMax, 10.0);
    // The design meets -3 dB at the cut-off (the search moved its own cut-off for that).
    const double atCutoff = 20.0 * std::log10(std::fabs(ZeroPhaseAmplitude(a, c.fc, c.fs)));
    EXPECT_NEAR(atCutoff, -3.0, 0.1);
    // (At the cut-off itself the dashed -3 dB line is drawn over the curve.)
    for (double ratio : {0.1, 0.5, 0.8, 1.3, 2.0, 5.0}) {
      const double f = c.fc * ratio;
      if (f < c.start || f > c.end) continue;
      const double gain = ZeroPhaseAmplitude(a, f, c.fs);
      const double db = gain == 0.0 ? -200.0 : 20.0 * std::log10(std::fabs(gain));
      EXPECT_TRUE(CurvePasses(amplitude, std::log10(f), db, kRed)) << f << " Hz, " << db << " dB";
      const double degrees = PlottedPhase(a, f, c.fs);
      if (std::fabs(degrees) < 150.0) {  // away from the folds, where the curve jumps across
        EXPECT_TRUE(CurvePasses(phase, std::log10(f), degrees, kBlue)) << f << " Hz, " << degrees << " deg";
      }
    }
    // Each decade's dotted grid line lies in the column of its frequency on the curve's scale.
    for (double decade = 0.1; decade <= c.end; decade *= 10.0) {
      if (decade <= c.start) continue;
      const std::vector<int> grid = RowsOfColour(amplitude, std::log10(decade), 0x000000);
      EXPECT_GT(static_cast<int>(grid.size()), (s.deviceBottom - s.deviceTop) / 4) << decade << " Hz grid line";
    }
    // The dashed -3 dB line crosses the amplitude graph.
    EXPECT_FALSE(RowsOfColour(amplitude, std::log10(c.start) + 0.01, kBlue).empty());
    wv::apptest::ScreenShot(run.Driver(), Shots() + "/" + c.shot + ".png");
  }
}

TEST_F(FilterJob, NotchCharacteristicFollowsTheCombResponse) {
  EnterJob();
  OpenPanel();
  Click(IDC_MF_NOTCH);
  Click(IDC_MF_BASE_50);
  Type(IDC_MF_N, "200");  // P = 20, Q = 10 at 1 kHz
  Click(IDOK);
  const CWvAnalysisFunc& a = *g_pAnalysis;
  ASSERT_EQ(a.m_filter.kind, 2);
  ASSERT_EQ(a.m_filter.humPeriod, 20);
  ASSERT_EQ(a.m_filter.humPeriods, 10);
  // Graph 0 spans 0..150 Hz with notches at 0, 50, 100 and 150 Hz; graph 1 the notch at 0 Hz
  // (0..2.5 Hz); graph 2 the notch at 50 Hz (45..55 Hz).
  const int base = a.m_disp.baseSlot;
  const double ends[3][2] = {{0.0, 150.0}, {0.0, 2.5}, {45.0, 55.0}};
  for (int graph = 0; graph < 3; ++graph) {
    const CWvDrawSlot& s = g_pWaveGraph->Slot(base + graph);
    EXPECT_DOUBLE_EQ(s.worldXMin, ends[graph][0]);
    EXPECT_DOUBLE_EQ(s.worldXMax, ends[graph][1]);
  }
  const struct {
    int graph;
    double hz;
  } points[] = {{0, 25.0}, {0, 50.0}, {0, 73.0}, {0, 100.0}, {1, 0.4}, {1, 1.3}, {2, 47.5}, {2, 50.0}, {2, 52.2}};
  for (const auto& p : points) {
    const double expected = NotchAmplitude(p.hz, 1000.0, 200, 20, 10);
    EXPECT_TRUE(CurvePasses(base + p.graph, p.hz, expected, kBlue)) << p.hz << " Hz: " << expected;
  }
  // The notch widths: the level is reached at half the width and not one scan step before it.
  const double w07 = a.m_filter.humWidth07, w09 = a.m_filter.humWidth09, step = 2.5 / 4000.0;
  ASSERT_GT(w07, 0.0);
  EXPECT_GE(w09, w07);
  EXPECT_GE(NotchAmplitude(w07 / 2, 1000.0, 200, 20, 10), 0.7);
  EXPECT_LT(NotchAmplitude(w07 / 2 - step, 1000.0, 200, 20, 10), 0.7);
  EXPECT_GE(NotchAmplitude(w09 / 2, 1000.0, 200, 20, 10), 0.9);
  EXPECT_DOUBLE_EQ(a.m_filter.humDelayMs, 180.0);  // N - P points of 1 ms
  wv::apptest::ScreenShot(run.Driver(), Shots() + "/filter-notch-50hz.png");
}

TEST_F(FilterJob, PrintedPagesCarryTheCharacteristics) {
  EnterJob();
  OpenPanel();
  Type(IDC_MF_CUTOFF, "10");
  Click(IDOK);
  const CWvAnalysisFunc& a = *g_pAnalysis;
  const std::string fir = PrintToPdf("filter-print-fir", FilterBar());
  ASSERT_TRUE(std::filesystem::exists(fir)) << fir;
  const std::string firText = PdfText(fir);
  if (!firText.empty()) {
    char fs[64];
    std::snprintf(fs, sizeof fs, "Fs(Hz)=%6.1f  ﾌｨﾙﾀ点数=%3d", 1000.0, 2 * a.m_filter.halfLength + 1);
    for (const std::string& expected : {std::string("Low Pass Filter"), std::string("Frequency(Hz)"), std::string(fs)})
      EXPECT_NE(Bare(firText).find(Bare(expected)), std::string::npos) << expected << "\n" << firText;
    EXPECT_EQ(PdfPages(fir), 1);
    CommandOutput("pdftoppm -r 50 -png -singlefile '" + fir + "' '" + Shots() + "/filter-printed-fir'");
  }

  // Three notch pages from N = 1000 (P = 20 at 50 Hz): N doubles from page to page and comes back.
  Click(IDC_MF_NOTCH);
  Click(IDC_MF_BASE_50);
  Type(IDC_MF_N, "1000");
  Type(IDC_MF_COUNT, "3");
  Click(IDOK);
  // The panel's 印刷 prints the same pages as the bar's.
  wv::print::PrinterSettings settings;
  settings.dpi = 600;
  ExpectPrintToFolder(std::filesystem::path(wv::PlatformRoot()) / "filter-print-notch", settings);
  Click(IDC_MF_PRINT);
  const std::string notch = wv::print::LastSpooledFile();
  ASSERT_TRUE(std::filesystem::exists(notch)) << notch;
  EXPECT_EQ(a.m_filter.humWindow, 1000);
  EXPECT_EQ(a.m_filter.humPeriods, 50);
  const std::string notchText = PdfText(notch);
  if (!notchText.empty()) {
    EXPECT_EQ(PdfPages(notch), 3);
    for (const char* n : {"Ｎ値=1000点", "Ｎ値=2000点", "Ｎ値=4000点", "ノッチフィルタ", "基本周波数=50.000Hz"})
      EXPECT_NE(Bare(notchText).find(n), std::string::npos) << n << "\n" << notchText;
    CommandOutput("pdftoppm -r 50 -png -f 3 -singlefile '" + notch + "' '" + Shots() + "/filter-printed-notch-page3'");
  }
}

TEST_F(FilterJob, ClosingTheMainWindowClosesThePanelAndTheBarFirst) {
  EnterJob();
  OpenPanel();
  HWND bar = FilterBar(), panel = Panel();
  // What the main window's close runs before the window goes.
  g_pJobBar->CloseCurrentJobBars();
  EXPECT_FALSE(g_pJobBar->Has(bars::kFilterDesignBar));
  EXPECT_FALSE(g_pJobBar->Has(bars::kFilterParameterDialog));
  EXPECT_FALSE(::IsWindow(bar));
  EXPECT_FALSE(::IsWindow(panel));
  const RECT cleared = g_pWaveGraph->barRects[0];
  EXPECT_EQ(cleared.bottom - cleared.top, 0);
}

TEST_F(FilterJob, EndingTheJobClosesThePanelSoThatItLeavesALaterRecordsPeriodAlone) {
  EnterJob();
  OpenPanel();
  ChooseRate(2);  // 2KHz: the live period 0.5 ms while the job runs
  ASSERT_EQ(g_pRecCondition->LiveHeader().samplingPeriodMs, 0.5);
  run.Driver().ClickControl(UiDriver::FindControl(FilterBar(), kEndButton));
  run.Driver().PumpUntilIdle();
  EXPECT_EQ(FilterBar(), nullptr);
  EXPECT_EQ(Panel(), nullptr);
  int panels = 0;
  for (HWND w : UiDriver::TopLevelWindows()) panels += Text(w) == "フィルタ作成パラメータ入力";
  EXPECT_EQ(panels, 0);
}

TEST_F(FilterJob, AltF4DuringTheJobWithThePanelOpenEndsTheProgram) {
  EnterJob();
  OpenPanel();
  run.CloseWithAltF4();
  EXPECT_TRUE(run.finished);
}

}  // namespace
