// The frequency job's test fixture: the program started with a record of known sines and an
// ECG-like channel read in the waveform display, and the helpers that drive the bars and
// dialogs and read the pictures back.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/base/files.h"
#include "platform/commdlg/commdlg.h"
#include "platform/controls/commctrl.h"
#include "platform/print/winspool.h"
#include "platform/testing/file_bytes.h"
#include "recorder/acquisition/ad_record_func.h"
#include "recorder/analysis/analysis_func.h"
#include "recorder/analysis/analysis_monitor.h"
#include "recorder/app/tests/recorder_run.h"
#include "recorder/app/tests/ui_helpers.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/bars/pending_jobs.h"
#include "recorder/bars/wave_job_bar.h"
#include "recorder/bars/wave_side_bar_ids.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/job_state.h"
#include "recorder/core/line_cursor_set.h"
#include "recorder/core/published.h"
#include "recorder/dialogs/monitor/operation_monitor_dlg.h"
#include "recorder/dialogs/monitor/operation_monitor_ids.h"
#include "recorder/display/wave_graph.h"
#include "recorder/files/testing/wave_image.h"
#include "recorder/freq_job/freq_graph_dialog_ids.h"
#include "recorder/freq_job/freq_job_bars.h"
#include "recorder/freq_job/freq_job_ids.h"
#include "recorder/freq_job/freq_operation_dlg.h"
#include "recorder/freq_job/gabor_wavelet_dlg.h"

namespace {

using wv::uitest::UiDriver;
constexpr double kPi = 3.141592653589793;
constexpr COLORREF kCurveColour = 0xFF0000;
constexpr int kFrames = 60000;  // 60 s at 1 kHz

std::string WinPath(const std::string& name) { return "C:\\data\\" + name; }

void WriteFile(const std::string& name, const std::string& bytes) {
  std::filesystem::create_directories(*wv::ToLinuxPath("C:\\data"));
  std::ofstream(*wv::ToLinuxPath(WinPath(name)), std::ios::binary) << bytes;
}

// The text without blanks: the PDF text tool joins runs of blanks and drops trailing ones.
inline std::string Bare(std::string t) {
  t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
  return t;
}

// Two channels at 1 kHz: the first the sum of a 50 Hz and a 120 Hz sine (2.44 V and 1.22 V),
// the second an ECG-like train of R waves whose RR interval swings slowly (0.1 Hz) and
// faster (0.25 Hz) around 0.9 s.
ByteImage SineAndEcgRecord() {
  ByteImage image = MakeWaveImage(kFrames, 2);
  std::vector<double> ecg(kFrames, 0.0);
  for (double t = 0.3; t < kFrames / 1000.0;) {
    for (int i = -40; i <= 40; ++i) {
      const int f = static_cast<int>(t * 1000) + i;
      if (f >= 0 && f < kFrames)
        ecg[f] += 12000.0 * std::exp(-(i * i) / 30.0) - 1500.0 * std::exp(-((i - 25) * (i - 25)) / 60.0);
    }
    t += 0.9 + 0.05 * std::sin(2 * kPi * 0.1 * t) + 0.03 * std::sin(2 * kPi * 0.25 * t);
  }
  for (int f = 0; f < kFrames; ++f) {
    const double t = f / 1000.0;
    const double sines = 8000.0 * std::sin(2 * kPi * 50.0 * t) + 4000.0 * std::sin(2 * kPi * 120.0 * t);
    image.I16(11456 + 4 * f, static_cast<std::int16_t>(std::lround(sines)));
    image.I16(11456 + 4 * f + 2, static_cast<std::int16_t>(std::lround(ecg[f])));
  }
  return image;
}

class FreqJob : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartInWaveDisplay(run));
    ASSERT_EQ(run.Doc()->jobState.jobKind, wv::kJobWaveDisplay);
    WriteFile("sines.WAD", SineAndEcgRecord().Str());
    wv::commdlg::ExpectFile(WinPath("sines.WAD"));
    ChooseFromPopup(WaveBar(), wv::bars::kWaveBarButtonIds[wv::bars::kFileButton], wv::bars::kReadWaveItem);
    ASSERT_EQ(g_pADRecord ? 1 : 0, 1);
  }
  void TearDown() override { wv::analysis::SetProgressSender(nullptr); }

  HWND WaveBar() const { return g_pJobBar->Bar(wv::bars::kWaveBar)->m_hWnd; }
  HWND FreqBar() const { return g_pJobBar->Bar(wv::bars::kFrequencyBar)->m_hWnd; }
  HWND GraphBar() const { return g_pJobBar->Bar(wv::bars::kFrequencyGraphBar)->m_hWnd; }

  void ChooseFromPopup(HWND bar, int buttonId, int n, const std::function<void()>& thenWhenIdle = {}) {
    ChooseFromBarPopup(run.Driver(), bar, buttonId, n, thenWhenIdle);
  }

  void EnterFrequencyJob() {
    ChooseFromPopup(WaveBar(), wv::bars::kWaveBarButtonIds[wv::bars::kAnalysisButton], wv::bars::kFrequencyItem);
    ASSERT_EQ(run.Doc()->jobState.jobKind, wv::kJobFrequencyDisplay);
    ASSERT_TRUE(g_pJobBar->Has(wv::bars::kFrequencyBar));
    ASSERT_TRUE(g_pJobBar->Has(wv::bars::kFrequencyGraphBar));
    ASSERT_FALSE(g_pJobBar->Has(wv::bars::kWaveBar));
  }

  // Opens 周波数解析 on the frequency bar, chooses `method` (and `points` when given) and the
  // whole record as the interval width, and leaves it by 中止: nothing runs and nothing is kept.
  void ChooseMethodAndCancel(const char* method, const char* points = nullptr) {
    run.Driver().WhenIdle([=] {
      HWND dialog = WindowWithControl(IDC_FREQ_N);
      if (!dialog) return false;
      ::SendMessage(UiDriver::FindControl(dialog, IDC_FREQ_CALC_TYPE), CB_SELECTSTRING, static_cast<WPARAM>(-1),
                    reinterpret_cast<LPARAM>(method));
      if (points)
        ::SendMessage(UiDriver::FindControl(dialog, IDC_FREQ_POINTS), CB_SELECTSTRING, static_cast<WPARAM>(-1),
                      reinterpret_cast<LPARAM>(points));
      InjectClick(UiDriver::FindControl(dialog, IDC_FREQ_MODE_WIDTH));
      InjectClick(UiDriver::FindControl(dialog, IDC_FREQ_WHOLE_RECORD));
      InjectClick(UiDriver::FindControl(dialog, IDC_FREQ_WIDTH_RANGE));
      InjectClick(UiDriver::FindControl(dialog, IDCANCEL));
      return true;
    });
    run.Driver().ClickControl(UiDriver::FindControl(FreqBar(), wv::freqjob::kFreqBarButtonIds[10]));
    run.Driver().PumpUntilIdle();
  }

  // Runs 周波数解析 on the frequency bar: in the dialog the channel radio, the method, the
  // whole record as one interval (or `count` intervals), then 解析実行 and 開始 in the monitor.
  void AnalyseThroughTheDialog(int channel, const char* method, const char* points, int countIndex = -1,
                               bool start = true, const char* shot = nullptr) {
    run.Driver().WhenIdle([=] {
      HWND dialog = WindowWithControl(IDC_FREQ_N);
      if (!dialog) return false;
      ::SendMessage(UiDriver::FindControl(dialog, IDC_FREQ_CALC_TYPE), CB_SELECTSTRING, static_cast<WPARAM>(-1),
                    reinterpret_cast<LPARAM>(method));
      ::SendMessage(UiDriver::FindControl(dialog, IDC_FREQ_POINTS), CB_SELECTSTRING, static_cast<WPARAM>(-1),
                    reinterpret_cast<LPARAM>(points));
      InjectClick(UiDriver::FindControl(dialog, IDC_FREQ_CHANNEL_FIRST + channel));
      InjectClick(UiDriver::FindControl(dialog, IDC_FREQ_MODE_WIDTH));
      InjectClick(UiDriver::FindControl(dialog, IDC_FREQ_WHOLE_RECORD));
      if (countIndex < 0) {
        InjectClick(UiDriver::FindControl(dialog, IDC_FREQ_WIDTH_RANGE));
      } else {
        HWND list = UiDriver::FindControl(dialog, IDC_FREQ_COUNT_LIST);
        ::SendMessage(list, CB_SETCURSEL, countIndex, 0);
        InjectClick(UiDriver::FindControl(dialog, IDC_FREQ_MODE_COUNT));
      }
      return true;
    });
    run.Driver().WhenIdle([=, this] {
      HWND dialog = WindowWithControl(IDC_FREQ_N);
      if (!dialog || ::IsDlgButtonChecked(dialog, IDC_FREQ_CHANNEL_FIRST + channel) != BST_CHECKED) return false;
      if (shot) wv::apptest::Shot(run.Driver(), dialog, ShotPath(shot));
      InjectClick(UiDriver::FindControl(dialog, IDOK));
      return true;
    });
    if (start) StartTheMonitorWhenItOpens();
    run.Driver().ClickControl(UiDriver::FindControl(FreqBar(), wv::freqjob::kFreqBarButtonIds[10]));
    run.Driver().PumpUntilIdle();
  }

  // 1121 on the bar: in the dialog input 1, the given output, the whole record, 1024 points,
  // then 解析実行 and 開始 in the monitor.
  void RunTransferThroughTheDialog(int output, const char* shot = nullptr) {
    static int chosen;
    chosen = output;
    run.Driver().WhenIdle([] {
      HWND d = WindowWithControl(IDC_TF_OUTPUT_FIRST);
      if (!d) return false;
      ::SendMessage(UiDriver::FindControl(d, IDC_TF_POINTS), CB_SELECTSTRING, static_cast<WPARAM>(-1),
                    reinterpret_cast<LPARAM>("1024点"));
      InjectClick(UiDriver::FindControl(d, IDC_TF_INPUT_FIRST));
      InjectClick(UiDriver::FindControl(d, IDC_TF_OUTPUT_FIRST + chosen));
      InjectClick(UiDriver::FindControl(d, IDC_TF_WHOLE_RECORD));
      return true;
    });
    run.Driver().WhenIdle([this, shot] {
      HWND d = WindowWithControl(IDC_TF_OUTPUT_FIRST);
      if (!d || ::IsDlgButtonChecked(d, IDC_TF_OUTPUT_FIRST + chosen) != BST_CHECKED) return false;
      if (shot) wv::apptest::Shot(run.Driver(), d, ShotPath(shot));
      InjectClick(UiDriver::FindControl(d, IDOK));
      return true;
    });
    StartTheMonitorWhenItOpens();
    run.Driver().ClickControl(UiDriver::FindControl(FreqBar(), wv::freqjob::kFreqBarButtonIds[7]));
    run.Driver().PumpUntilIdle();
  }

  // ﾌｧｲﾙ > パワーテキスト保存(1グラフ表示) into `name`: the bytes of the file written.
  std::string SavePowerText(const std::string& name) {
    wv::commdlg::ExpectFile(WinPath(name));
    ChooseFromPopup(FreqBar(), wv::freqjob::kFreqBarButtonIds[0], 1);
    return wv::testing::ReadFileBytes(*wv::ToLinuxPath(WinPath(name)));
  }

  // 開始 in the operation monitor as soon as it is shown.
  void StartTheMonitorWhenItOpens() {
    run.Driver().WhenIdle([] {
      HWND monitor = WindowWithControl(IDC_MONITOR_PROGRESS);
      if (!monitor) return false;
      InjectClick(UiDriver::FindControl(monitor, IDOK));
      return true;
    });
  }

  // The graph operation bar's auto-scale at 120 % of the largest interval power.
  void AutoScaleTo120Percent() {
    HWND box = UiDriver::FindControl(GraphBar(), IDC_FGRAPH_PERCENT);
    ::SendMessage(box, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("120%"));
    run.Driver().ClickControl(box);
    run.Driver().PressKey(VK_ESCAPE);
    run.Driver().ClickControl(UiDriver::FindControl(GraphBar(), IDC_FGRAPH_AUTO_SCALE));  // the box loses the focus
    run.Driver().PumpUntilIdle();
  }

  // Column of the highest curve pixel inside graph slot `slot` of the view.
  int PeakColumn(int slot, int* topY = nullptr) {
    const CWvDrawSlot& s = g_pWaveGraph->Slot(slot);
    HWND view = run.View()->m_hWnd;
    HDC dc = ::GetDC(view);
    int best = -1, bestY = 1 << 30;
    for (int x = s.deviceLeft + 1; x < s.deviceRight; ++x)
      for (int y = s.deviceTop; y <= s.deviceBottom && y < bestY; ++y)
        if ((::GetPixel(dc, x, y) & 0xFFFFFF) == kCurveColour) {
          bestY = y, best = x;
          break;
        }
    ::ReleaseDC(view, dc);
    if (topY) *topY = bestY;
    return best;
  }

  // True when the curve's highest point is drawn in the column of `bin` (neighbouring columns
  // may reach the same row when the bins beside the peak are nearly as high).
  bool PeakDrawnAtBin(int slot, int bin) {
    int top = 0;
    if (PeakColumn(slot, &top) < 0) return false;
    const int x = g_pWaveGraph->Slot(slot).DeviceX(bin);
    HWND view = run.View()->m_hWnd;
    HDC dc = ::GetDC(view);
    const bool drawn = (::GetPixel(dc, x, top) & 0xFFFFFF) == kCurveColour;
    ::ReleaseDC(view, dc);
    return drawn;
  }

  static int PeakBin(int from, int to) {
    const double* row = g_pAnalysis->GetIntervalSpectrum(g_pAnalysis->m_disp.firstShown);
    return static_cast<int>(std::max_element(row + from, row + to) - row);
  }

  // True when `text` stands at report row `row` (and column) beside graph slot `slot` as the
  // screen shows it.
  bool ReportRowShows(int slot, int row, const std::string& text, int column = 1) {
    CWvWaveGraphFunc& g = *g_pWaveGraph;
    HWND view = run.View()->m_hWnd;
    HDC dc = ::GetDC(view);
    HDC scratch = ::CreateCompatibleDC(dc);
    RECT client{};
    ::GetClientRect(view, &client);
    HBITMAP bits = ::CreateCompatibleBitmap(dc, client.right, client.bottom);
    HGDIOBJ old = ::SelectObject(scratch, bits);
    ::FillRect(scratch, &client, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ::SelectObject(scratch, g.textFont);
    SIZE size{};
    ::GetTextExtentPoint32(scratch, text.c_str(), static_cast<int>(text.size()), &size);
    const CWvDrawSlot& s = g.Slot(slot);
    const int x = s.deviceRight + g.tickLength + 6 * column;
    const int y = s.deviceTop - size.cy / 2 + 14 * row;
    ::SetBkMode(scratch, TRANSPARENT);
    ::SetTextColor(scratch, 0);
    ::TextOut(scratch, x, y, text.c_str(), static_cast<int>(text.size()));
    int inked = 0;
    bool same = true;
    for (int yy = y; yy < y + size.cy && same; ++yy)
      for (int xx = x; xx < x + size.cx; ++xx) {
        const COLORREF want = ::GetPixel(scratch, xx, yy) & 0xFFFFFF;
        if (want == 0xFFFFFF) continue;
        ++inked;
        if ((::GetPixel(dc, xx, yy) & 0xFFFFFF) != want) {
          same = false;
          break;
        }
      }
    ::SelectObject(scratch, old);
    ::DeleteObject(bits);
    ::DeleteDC(scratch);
    ::ReleaseDC(view, dc);
    return same && inked > 0;
  }

  // Where the pictures of a run go: the folder WV_SHOT_DIR names, else the build's.
  static std::string ShotPath(const std::string& name) {
    const char* chosen = std::getenv("WV_SHOT_DIR");
    const std::string folder = chosen && *chosen ? chosen : WV_RECORDER_SHOTS;
    std::filesystem::create_directories(folder);
    return folder + "/" + name + ".png";
  }

  RecorderRun run;
};
}  // namespace
