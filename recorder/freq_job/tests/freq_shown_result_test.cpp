// What the frequency job shows, and so exports and scales, when an analysis dialog is left with
// 中止 and when another record is read inside the job: the graph keeps the result it shows, the
// power text writes that result, and a record read drops the results and the channels of the
// previous one.
#include "recorder/app/tests/refused_field.h"
#include "recorder/freq_job/tests/freq_job_fixture.h"

namespace {

using wv::apptest::InjectTypeOver;
using wv::apptest::Text;
using wv::freqjob::kFreqBarButtonIds;

// The title line of an exported text.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\r')); }

class FreqShownResult : public FreqJob {
 protected:
  // Reads `image` as `name` through ﾌｧｲﾙ > 波形読み込み of the frequency bar.
  void ReadInTheJob(const std::string& name, const ByteImage& image) {
    WriteFile(name, image.Str());
    wv::commdlg::ExpectFile(WinPath(name));
    ChooseFromPopup(FreqBar(), kFreqBarButtonIds[wv::freqjob::kFileButton], wv::freqjob::kFreqReadWaveItem);
  }

  // Opens the dialog of bar button `button` (found by its control `dialogControl`) and leaves
  // it at once with 中止.
  void CancelDialogOf(int button, int dialogControl) {
    run.Driver().WhenIdle([dialogControl] {
      HWND d = WindowWithControl(dialogControl);
      if (!d) return false;
      InjectClick(UiDriver::FindControl(d, IDCANCEL));
      return true;
    });
    run.Driver().ClickControl(UiDriver::FindControl(FreqBar(), kFreqBarButtonIds[button]));
    run.Driver().PumpUntilIdle();
  }

  // The analysis graph drawn again from the engine, as after any uncovering of the view.
  void RedrawGraph() {
    run.View()->SendMessage(wv::job::kMsgJobInvalidate, wv::job::kRedrawAnalysis, wv::job::kRedrawFromStartSubCode);
    run.Driver().PumpUntilIdle();
  }

  // The pixels of the analysis area (every second one each way).
  std::vector<COLORREF> AreaPixels() {
    const CWvFreqDisplayPara& d = g_pAnalysis->m_disp;
    HDC dc = ::GetDC(run.View()->m_hWnd);
    std::vector<COLORREF> pixels;
    for (int y = d.areaTop; y < d.areaBottom; y += 2)
      for (int x = d.areaLeft; x < d.areaRight; x += 2) pixels.push_back(::GetPixel(dc, x, y) & 0xFFFFFF);
    ::ReleaseDC(run.View()->m_hWnd, dc);
    return pixels;
  }

  // Pixels of the curve colour in the analysis area.
  int CurvePixels() {
    const std::vector<COLORREF> pixels = AreaPixels();
    return static_cast<int>(std::count(pixels.begin(), pixels.end(), kCurveColour));
  }

  // Leaves the dialog of bar button `button` with 中止 over the result shown: the analysis type,
  // the picture after a redraw and the power text stay as they were. The power text.
  std::string ExpectCancelKeepsTheShownResult(int button, int dialogControl, const std::string& name) {
    const int type = run.Doc()->jobState.analysisGraphKind;
    RedrawGraph();
    const std::vector<COLORREF> shown = AreaPixels();
    EXPECT_GT(std::count(shown.begin(), shown.end(), kCurveColour), 0);
    const std::string text = SavePowerText(name + ".CSV");
    CancelDialogOf(button, dialogControl);
    RedrawGraph();
    EXPECT_EQ(run.Doc()->jobState.analysisGraphKind, type);
    EXPECT_TRUE(AreaPixels() == shown);
    const std::string again = SavePowerText(name + "-after-cancel.CSV");
    EXPECT_TRUE(again == text) << FirstLine(again);
    run.Shot("freq-" + name + "-kept-after-cancel");
    return again;
  }

  // `text` typed at the focus as characters, through the input queue.
  static void InjectChars(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      if (wv::mbcs::IsLeadByte(c) && i + 1 < text.size())
        wv::win::InjectChar((c << 8) | static_cast<unsigned char>(text[++i]));
      else
        wv::win::InjectChar(c);
    }
  }

  // One step of typing into a dialog.
  struct Step {
    int field;  // enabled before the step types
    std::function<void(HWND)> type;
  };

  // Opens the dialog of bar button `button` (found by its control `dialogControl`), lets the
  // steps of `change` (if any) type into it, each in an idle turn of its own once the previous
  // one is done and the field it types into is enabled, and once the dialog shows what
  // `changed` looks for (its picture then into `shot`) leaves it with 中止. False when that
  // never showed.
  bool ChangeAndCancel(int button, int dialogControl, const std::vector<Step>& change,
                       std::function<bool(HWND)> changed, const std::string& shot) {
    static bool seen;
    static std::size_t done;
    seen = false, done = 0;
    const std::size_t steps = change.size();
    if (steps > 0)
      run.Driver().WhenIdle([dialogControl, change] {
        HWND d = WindowWithControl(dialogControl);
        if (!d || !::IsWindowEnabled(UiDriver::FindControl(d, change[done].field))) return false;
        change[done++].type(d);
        return done == change.size();
      });
    static int turns;
    turns = 0;
    run.Driver().WhenIdle([this, dialogControl, changed, shot, steps] {
      HWND d = WindowWithControl(dialogControl);
      if (!d || done < steps) return false;
      seen = changed(d);
      if (!seen && ++turns < 200) return false;
      wv::apptest::Shot(run.Driver(), d, ShotPath(shot));
      InjectClick(UiDriver::FindControl(d, IDCANCEL));
      return true;
    });
    run.Driver().ClickControl(UiDriver::FindControl(FreqBar(), kFreqBarButtonIds[button]));
    run.Driver().PumpUntilIdle();
    return seen;
  }

  // パワーテキスト保存(1グラフ表示) answered with the box that there is nothing to save.
  void ExpectNothingToSave() {
    const std::size_t boxes = run.Driver().MessageBoxesShown().size();
    const std::size_t files = wv::commdlg::FileDialogsShown().size();
    run.Driver().ExpectMessageBoxContaining("保存する解析データがありません", IDOK);
    ChooseFromPopup(FreqBar(), kFreqBarButtonIds[wv::freqjob::kFileButton], wv::freqjob::kFreqPowerTextItem);
    EXPECT_EQ(run.Driver().MessageBoxesShown().size(), boxes + 1);
    EXPECT_EQ(wv::commdlg::FileDialogsShown().size(), files);
  }
};

// A spectrum shown, then a transfer function shown; each analysis dialog left with 中止 over the
// other's result: the same graph stands after a redraw and the power text is the same file.
TEST_F(FreqShownResult, ADialogLeftWithCancelKeepsTheShownResultAndItsExport) {
  EnterFrequencyJob();
  AnalyseThroughTheDialog(0, "ＦＦＴ", "1024点");
  ASSERT_EQ(g_pAnalysis->m_freq.resultFlag, 1);
  RunTransferThroughTheDialog(3);
  ASSERT_EQ(run.Doc()->jobState.analysisGraphKind, wv::kAnalysisTransferFunction);
  const std::string transfer =
      ExpectCancelKeepsTheShownResult(wv::freqjob::kFreqAnalysisButton, IDC_FREQ_N, "transfer");
  EXPECT_EQ(FirstLine(transfer), "\"伝達関数データ\"");

  // The reverse: a spectrum shown, the transfer-function dialog left with 中止.
  AnalyseThroughTheDialog(0, "ＦＦＴ", "1024点");
  ASSERT_EQ(run.Doc()->jobState.analysisGraphKind, wv::kAnalysisPowerSpectrum);
  const std::string spectrum =
      ExpectCancelKeepsTheShownResult(wv::freqjob::kTransferFunctionButton, IDC_TF_OUTPUT_FIRST, "spectrum");
  EXPECT_EQ(FirstLine(spectrum), "\"パワースペクトルデータ\"");
}

// Settings changed in an analysis dialog and then left with 中止 are not kept: the power text
// (whose condition lines name the channel, the method and the interval width) is the same file
// as before, the graph the same picture, and the dialog opened again shows the settings the
// shown result was run with.
TEST_F(FreqShownResult, SettingsChangedInADialogLeftWithCancelAreNotKept) {
  EnterFrequencyJob();
  struct Case {
    const char* name;
    std::function<void()> showResult;
    int button, dialogControl;
    std::vector<Step> change;
    std::function<bool(HWND)> changed, showsOld;
  };
  const Case cases[] = {
      // 60 intervals of 1.024 s of channel 1 by FFT; in the dialog channel 4, MEM, the width set
      // to the analysis-point length (which stores them at once), then a width of 5 s typed.
      {"analysis",
       [this] {
         AnalyseThroughTheDialog(0, "ＦＦＴ", "1024点", 0);
         ASSERT_EQ(g_pAnalysis->m_freq.intervalCount, 60);
       },
       wv::freqjob::kFreqAnalysisButton,
       IDC_FREQ_N,
       {{IDC_FREQ_CALC_TYPE,
         [](HWND d) {
           InjectClick(UiDriver::FindControl(d, IDC_FREQ_CHANNEL_FIRST + 3));
           InjectTypeOver(UiDriver::FindControl(d, IDC_FREQ_CALC_TYPE), "");
           InjectChars("ＭＥＭ");
           InjectClick(UiDriver::FindControl(d, IDC_FREQ_MODE_WIDTH));
         }},
        {IDC_FREQ_WIDTH_POINTS,
         [](HWND d) {
           InjectClick(UiDriver::FindControl(d, IDC_FREQ_WIDTH_POINTS));  // stores while the dialog is open
           InjectTypeOver(UiDriver::FindControl(d, IDC_FREQ_WIDTH), "5");
         }}},
       [](HWND d) {
         return ::IsDlgButtonChecked(d, IDC_FREQ_CHANNEL_FIRST + 3) == BST_CHECKED &&
                Text(d, IDC_FREQ_CALC_TYPE) == "ＭＥＭ" && Text(d, IDC_FREQ_WIDTH) == "5";
       },
       [](HWND d) {
         return ::IsDlgButtonChecked(d, IDC_FREQ_CHANNEL_FIRST) == BST_CHECKED &&
                Text(d, IDC_FREQ_CALC_TYPE) == "ＦＦＴ" &&
                ::IsDlgButtonChecked(d, IDC_FREQ_MODE_COUNT) == BST_CHECKED && Text(d, IDC_FREQ_WIDTH) == "1.024";
       }},
      // The transfer function from input 1 to output 4, 1024 points; in its dialog input 4,
      // output 1, 512 points and a start at 10 s.
      {"transfer",
       [this] {
         RunTransferThroughTheDialog(3);
         ASSERT_EQ(run.Doc()->jobState.analysisGraphKind, wv::kAnalysisTransferFunction);
       },
       wv::freqjob::kTransferFunctionButton,
       IDC_TF_OUTPUT_FIRST,
       {{IDC_TF_POINTS,
         [](HWND d) {
           InjectClick(UiDriver::FindControl(d, IDC_TF_INPUT_FIRST + 3));
           InjectClick(UiDriver::FindControl(d, IDC_TF_OUTPUT_FIRST));
           InjectTypeOver(UiDriver::FindControl(d, IDC_TF_START_S), "10");
           InjectTypeOver(UiDriver::FindControl(d, IDC_TF_POINTS), "");
           InjectChars("512点");
         }}},
       [](HWND d) {
         return ::IsDlgButtonChecked(d, IDC_TF_INPUT_FIRST + 3) == BST_CHECKED &&
                ::IsDlgButtonChecked(d, IDC_TF_OUTPUT_FIRST) == BST_CHECKED && Text(d, IDC_TF_POINTS) == "512点" &&
                Text(d, IDC_TF_START_S) == "10";
       },
       [](HWND d) {
         return ::IsDlgButtonChecked(d, IDC_TF_INPUT_FIRST) == BST_CHECKED &&
                ::IsDlgButtonChecked(d, IDC_TF_OUTPUT_FIRST + 3) == BST_CHECKED && Text(d, IDC_TF_POINTS) == "1024点" &&
                Text(d, IDC_FREQ_N) == "1024" && Text(d, IDC_TF_START_S) == "0";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(c.showResult());
    RedrawGraph();
    const std::vector<COLORREF> shown = AreaPixels();
    const std::string text = SavePowerText(std::string("kept-") + c.name + ".CSV");
    EXPECT_TRUE(ChangeAndCancel(c.button, c.dialogControl, c.change, c.changed,
                                std::string("freq-") + c.name + "-dialog-changed"));
    RedrawGraph();
    EXPECT_TRUE(AreaPixels() == shown);
    const std::string again = SavePowerText(std::string("kept-") + c.name + "-after-cancel.CSV");
    EXPECT_TRUE(again == text) << again.substr(0, 300);
    // Opened again, the dialog shows the settings of the result on the screen.
    EXPECT_TRUE(
        ChangeAndCancel(c.button, c.dialogControl, {}, c.showsOld, std::string("freq-") + c.name + "-dialog-reopened"));
  }
}

// A transfer function of the first record, then a short one-channel record read in the job:
// nothing of the first record is shown, exported or scaled; its spectrum, with the
// transfer-function dialog left with 中止, is what the graph shows and the power text writes.
TEST_F(FreqShownResult, ARecordReadInTheJobDropsThePreviousResults) {
  EnterFrequencyJob();
  RunTransferThroughTheDialog(3);
  ASSERT_EQ(g_pAnalysis->m_freq.resultFlag, 1);
  ReadInTheJob("short.WAD", MakeWaveImage(200, 1));  // 0.2 s, input 1 only
  ASSERT_EQ(g_pADRecord->fileLoaded, 1);
  CWvAnalysisFunc& a = *g_pAnalysis;
  RedrawGraph();
  EXPECT_EQ(CurvePixels(), 0);
  ExpectNothingToSave();
  a.m_transGraph.gain.min = -20.0;
  run.Driver().ClickControl(UiDriver::FindControl(FreqBar(), kFreqBarButtonIds[wv::freqjob::kAutoScaleButton]));
  run.Driver().PumpUntilIdle();
  EXPECT_EQ(a.m_transGraph.gain.min, -20.0);

  AnalyseThroughTheDialog(0, "ＦＦＴ", "256点");
  ASSERT_EQ(a.m_freq.resultFlag, 1);
  AutoScaleTo120Percent();
  const std::string spectrum =
      ExpectCancelKeepsTheShownResult(wv::freqjob::kTransferFunctionButton, IDC_TF_OUTPUT_FIRST, "short-spectrum");
  EXPECT_EQ(FirstLine(spectrum), "\"パワースペクトルデータ\"");
  EXPECT_EQ(spectrum.find("伝達関数"), std::string::npos);
}

// The 解析CH bar follows the record read in the job: a one-channel record leaves only its
// channel to choose, and 解析実行 analyses that channel with its name and unit.
TEST_F(FreqShownResult, TheAnalysisChannelBarShowsTheChannelsOfTheRecordRead) {
  EnterFrequencyJob();
  HWND radio4 = UiDriver::FindControl(GraphBar(), IDC_FGRAPH_CHANNEL_FIRST + 3);
  ASSERT_TRUE(::IsWindowEnabled(radio4));
  run.Driver().ClickControl(radio4);
  ASSERT_EQ(::IsDlgButtonChecked(GraphBar(), IDC_FGRAPH_CHANNEL_FIRST + 3), BST_CHECKED);

  ReadInTheJob("one.WAD", MakeWaveImage(2000, 1));
  ASSERT_EQ(g_pADRecord->fileLoaded, 1);
  for (int ch = 0; ch < wv::kChannelCount; ++ch) {
    HWND radio = UiDriver::FindControl(GraphBar(), IDC_FGRAPH_CHANNEL_FIRST + ch);
    EXPECT_EQ(::IsWindowEnabled(radio) != FALSE, ch == 0) << ch;
    EXPECT_EQ(::IsDlgButtonChecked(GraphBar(), IDC_FGRAPH_CHANNEL_FIRST + ch) == BST_CHECKED, ch == 0) << ch;
  }
  run.Driver().ClickControl(radio4);  // greyed: stays unchosen
  run.Driver().ExpectMessageBoxContaining("解析を実行しますか", IDYES);
  run.Driver().ClickControl(UiDriver::FindControl(GraphBar(), IDC_FGRAPH_RUN));
  run.Driver().PumpUntilIdle();
  CWvAnalysisFunc& a = *g_pAnalysis;
  ASSERT_EQ(a.m_freq.resultFlag, 1);
  EXPECT_EQ(a.m_freq.channel, 0);
  EXPECT_EQ(std::string(a.GetPowerUnitLabel().GetString()), "mV^2");
  EXPECT_TRUE(ReportRowShows(a.m_disp.baseSlot, 1, "ﾁｬﾝﾈﾙ名        :CH1"));
  AutoScaleTo120Percent();
  EXPECT_GE(PeakColumn(a.m_disp.baseSlot), 0);
  run.Shot("freq-channel-bar-of-the-record-read");
}

// A record read in the job and analysed in 58 intervals of the analysis-point length: the
// finished analysis is drawn at once, a curve in its graph.
TEST_F(FreqShownResult, AManyIntervalAnalysisRightAfterAReadIsDrawn) {
  EnterFrequencyJob();
  ReadInTheJob("again.WAD", SineAndEcgRecord());
  ASSERT_EQ(g_pADRecord->fileLoaded, 1);
  static std::string countShown;
  countShown.clear();
  run.Driver().WhenIdle([] {
    HWND d = WindowWithControl(IDC_FREQ_N);
    if (!d) return false;
    InjectClick(UiDriver::FindControl(d, IDC_FREQ_MODE_WIDTH));
    return true;
  });
  run.Driver().WhenIdle([] {  // the button is usable in this mode only
    HWND d = WindowWithControl(IDC_FREQ_N);
    if (!d || !::IsWindowEnabled(UiDriver::FindControl(d, IDC_FREQ_WIDTH_POINTS))) return false;
    InjectClick(UiDriver::FindControl(d, IDC_FREQ_WIDTH_POINTS));
    return true;
  });
  // 解析実行 once the width shows the analysis-point length (or after a good many idle turns).
  static int turns;
  turns = 0;
  run.Driver().WhenIdle([] {
    HWND d = WindowWithControl(IDC_FREQ_N);
    if (!d) return false;
    if (std::atof(Text(UiDriver::FindControl(d, IDC_FREQ_WIDTH)).c_str()) != 1.024 && ++turns < 500) return false;
    countShown = Text(UiDriver::FindControl(d, IDC_FREQ_COUNT));
    InjectClick(UiDriver::FindControl(d, IDOK));
    return true;
  });
  StartTheMonitorWhenItOpens();
  run.Driver().ClickControl(UiDriver::FindControl(FreqBar(), kFreqBarButtonIds[wv::freqjob::kFreqAnalysisButton]));
  run.Driver().PumpUntilIdle();
  CWvAnalysisFunc& a = *g_pAnalysis;
  EXPECT_EQ(countShown, "58");
  ASSERT_EQ(a.m_freq.resultFlag, 1);
  EXPECT_EQ(a.m_freq.intervalCount, 58);
  EXPECT_GE(PeakColumn(a.m_disp.baseSlot), 0);
  run.Shot("freq-58-intervals-after-read");
}

}  // namespace
