/*
 * Builds the two bars of the frequency-analysis job and the axis helpers both of them use, all
 * working through the globals g_pAnalysis, g_pJobState and g_pWaveGraph, each checked for null
 * before use. The frequency bar's constructor clears the engine's results and analysis type,
 * switches the line cursors to frequency readouts and parks the waveform window span; its
 * destructor puts these back. Each button either opens a popup, whose chosen item comes back
 * through OnPopupItem, or runs a modal dialog, and the shown analysis graph is then redrawn by a
 * message to the view. The graph bar writes its channel, percent step and frequency-axis limits
 * into the engine and runs the analysis without a dialog.
 */
#include "recorder/freq_job/freq_job_bars.h"

#include <algorithm>
#include <cmath>

#include "platform/base/msgbox.h"
#include "recorder/acquisition/ad_record_func.h"
#include "recorder/analysis/analysis_func.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/bars/pending_jobs.h"
#include "recorder/bars/readout_bar.h"
#include "recorder/core/channel_number.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/job_state.h"
#include "recorder/core/line_cursor_set.h"
#include "recorder/core/message_helpers.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/wave_header.h"
#include "recorder/display/bmp_capture.h"
#include "recorder/display/wave_graph.h"
#include "recorder/files/data_file_func.h"
#include "recorder/freq_job/band_range_dlg.h"
#include "recorder/freq_job/fft_transfer_dlg.h"
#include "recorder/freq_job/freq_graph_scale_dlg.h"
#include "recorder/freq_job/freq_job_ids.h"
#include "recorder/freq_job/freq_operation_dlg.h"
#include "recorder/freq_job/gabor_wavelet_dlg.h"
#include "recorder/freq_job/power_line_save_dlg.h"
#include "recorder/freq_job/trans_graph_scale_dlg.h"

namespace wv::freqjob {
namespace {
// Filled by SetFreqBarCaption; each callback is called only when it is set, so with nothing
// registered the window caption is left alone.
wv::bars::WaveBarCaption caption;

// One caption per button position, indexed like FreqBarButton: 0 file, 2 cursor, 3 option, 8
// auto-scale, 9 frequency display, 10 frequency analysis, 11 return.
constexpr const char* kCaptions[12] = {"ﾌｧｲﾙ", "", "ｶｰｿﾙ選択", "ｵﾌﾟｼｮﾝ",     "",           "",
                                       "",     "", "ｵｰﾄｽｹｰﾙ",  "周波数表示", "周波数解析", "戻る"};
// Only position 1 is disabled here; RunButton's default case ignores positions 1, 4 and 5.
constexpr bool kEnabled[12] = {true, false, true, true, true, true, true, true, true, true, true, true};
// Ordered like FreqFileItem, because OnPopupItem receives the chosen item's position as n.
constexpr const char* kFileTexts[] = {"波形読み込み", "パワーテキスト保存(1グラフ表示)", "時系列解析パワーテキスト保存",
                                      "画面保存", "印刷"};
// Item n asks for n cursors and item 0 clears them; ShowPopup offers all nine only for a power
// spectrum and the first five otherwise.
constexpr const char* kCursorTexts[] = {"ｶｰｿﾙ消去", "1本ｶｰｿﾙ", "2本ｶｰｿﾙ", "3本ｶｰｿﾙ", "4本ｶｰｿﾙ",
                                        "5本ｶｰｿﾙ",  "6本ｶｰｿﾙ", "7本ｶｰｿﾙ", "8本ｶｰｿﾙ"};
// Ordered like FreqOptionItem.
constexpr const char* kOptionTexts[] = {"クリップボード保存 (貼り付け用)", "帯域別周波数解析範囲設定"};
// Shown when ShownResultExport finds nothing to export.
constexpr const char* kNoResultToSave =
    "保存する解析データがありません。\n周波数解析または伝達関数解析を実行して下さい。";
// Asked by the graph bar's run button before it analyses.
constexpr const char* kRunQuestion =
    "<周波数表示>・<周波数解析>の設定条件に従い\n周波数解析・グラフ表示を行います。\n\n解析を実行しますか ？";

CWnd* View() { return g_pViewWnd; }
// Data counts as loaded only when fileLoaded is exactly 1.
bool WithData() { return g_pADRecord && g_pADRecord->fileLoaded == 1; }
bool HasResult() { return g_pAnalysis && g_pAnalysis->m_freq.resultFlag != 0; }
// Without job state the type reads as kAnalysisNone.
int AnalysisType() { return g_pJobState ? g_pJobState->analysisGraphKind : wv::kAnalysisNone; }
// Sets the analysis type and returns the one it replaces. The graph, its export and its
// auto-scale follow the type: a dialog left with 中止 puts the replaced one back, so that they
// go on with the result that is shown (the monitor runs by the new type, and a stopped run puts
// the previous result back).
int SetAnalysisType(int type) {
  const int previous = AnalysisType();
  // Without job state nothing is stored, and the replaced type reported is kAnalysisNone.
  if (g_pJobState) g_pJobState->analysisGraphKind = type;
  return previous;
}

// Does nothing unless the display bar exists and really is a CWvDispBarDlg.
void ClearReadouts() {
  if (!g_pJobBar) return;
  if (auto* bar = dynamic_cast<CWvDispBarDlg*>(g_pJobBar->Bar(wv::bars::kDispBar))) bar->ClearReadouts();
}

// The text export of what the analysis graph shows: the spectrum after a frequency analysis, the
// gain, phase and coherence after a transfer function; 0 when it shows no result.
std::int64_t ShownResultExport() {
  // A zero result flag means no export, even when a type is set.
  if (!HasResult()) return 0;
  switch (AnalysisType()) {
    case wv::kAnalysisPowerSpectrum: return wv::files::kOpPowerSpectrumText;
    case wv::kAnalysisTransferFunction: return wv::files::kOpTransferFunctionText;
    default: return 0;
  }
}

// Job code 208 with sub-code 2 at the next paint: the analysis graph drawn again.
void PostGraphRedraw() {
  // Queued: the redraw happens after the caller returns, unlike SendGraphRedraw below, which
  // returns only once the view has handled it.
  if (View())
    View()->PostMessage(wv::job::kMsgJobInvalidate, wv::job::kRedrawAnalysis, wv::job::kRedrawFromStartSubCode);
}
void SendGraphRedraw() {
  if (View())
    View()->SendMessage(wv::job::kMsgJobInvalidate, wv::job::kRedrawAnalysis, wv::job::kRedrawFromStartSubCode);
}

// The line-cursor words at the start (frequency readouts) and the end (waveform readouts) of the job.
void SetCursorWords(int readoutCode, int drawStyle) {
  // Every cursor input is turned off and both counts are zeroed, so the job starts with no
  // cursors; only the readout code and draw style differ between the constructor (259, 1) and the
  // destructor (256, 0).
  if (!g_pWaveGraph || !g_pWaveGraph->cursors) return;
  CWvLineCursorSet& c = *g_pWaveGraph->cursors;
  g_pWaveGraph->ResetMouseState();
  c.currentCursor = 0;
  g_pWaveGraph->ClearCursorReadouts();
  c.readoutCode = readoutCode;
  c.mouseInputOn = 0;
  c.doubleClickEnable = 0;
  c.rightButtonEnable = 0;
  c.cursorsOn = 0;
  c.drawStyle = drawStyle;
  c.readoutNotify = 1;
  c.requestedCount = 0;
  c.cursorCount = 0;
}
}  // namespace

// Keeps a copy of the callbacks.
void SetFreqBarCaption(const wv::bars::WaveBarCaption& c) { caption = c; }

CWnd* MakeFrequencyBar(CWnd* view, int stackSlot) {
  return wv::bars::MakeShownBar<CJobBarFrequencyDlg>(view, IDD_FREQ_JOB_BAR, stackSlot);
}

CWnd* MakeFrequGraphOperationBar(CWnd* view, int stackSlot) {
  return wv::bars::MakeShownBar<CJobBarFrequGraphOperationDlg>(view, IDD_FREQ_GRAPH_BAR, stackSlot);
}

// Hooks both bar slots and the wavelet dialog entry into wv::bars' tables under their ids.
void RegisterFrequencyJob() {
  wv::bars::SetBarFactory(wv::bars::kFrequencyBar, MakeFrequencyBar);
  wv::bars::SetBarFactory(wv::bars::kFrequencyGraphBar, MakeFrequGraphOperationBar);
  wv::bars::SetDialogRunner(wv::bars::kGaborWaveletDialog, RunGaborWaveletAnalysis);
}

INT_PTR RunFreqOperationDialog(CWnd* parent) {
  CWvFreqOperationDlg dialog(parent);
  return dialog.DoModal();
}

// Puts the power axis into a drawable form: type 0 forces the minimum to 0, type 1 rounds both
// ends to decades; the bird's-eye display cannot use type 1 and falls back to 0.
void NormalizePowerAxisRange() {
  if (!g_pAnalysis) return;
  CWvFreqDisplayPara& d = g_pAnalysis->m_disp;
  double m = d.powerMin, M = d.powerMax, s = d.powerStep;
  int t = d.powerScaleType;
  if (d.displayType == kWvDisplayBirdsEye && t == 1) t = 0;
  t = std::clamp(t, 0, 1);
  d.powerScaleType = t;
  if (t == 0) {
    m = 0.0;
  } else {
    M = CWvAnalysisFunc::RoundToDecade(M, 0);
    // A non-positive minimum cannot be rounded to a decade, so it becomes 0.1.
    m = m <= 0.0 ? 0.1 : CWvAnalysisFunc::RoundToDecade(m, 1);
  }
  // Degenerate ranges: both ends 0 become 0..1, equal ends such as 5 and 5 become -5..5, and a
  // minimum above the maximum is lowered to it.
  if (m == 0.0 && M == 0.0) {
    m = 0.0, M = 1.0;
  } else if (m == M) {
    m = -std::fabs(m), M = std::fabs(M);
  } else if (m > M) {
    m = M;
  }
  s = std::fabs(s);
  // The step never makes more than 40 ticks: for 0..50, step 0 or 1 becomes 50 / 40 = 1.25, while
  // step 10 stays.
  const double least = std::fabs(M - m) / 40.0;
  if (s == 0.0) s = least;
  s = std::max(s, least);
  d.powerMin = m, d.powerMax = M, d.powerStep = s;
  d.powerTickStyle = 1;
  d.powerDecimals = 0;
}

// The maximum is the chosen percentage of the largest interval power: step value 50 with
// maxIntervalPower 8 gives 4, step 1; with percentStepCount 0 the index clamps to 0.
void AutoScalePowerAxis() {
  if (!HasResult()) return;
  CWvFreqDisplayPara& d = g_pAnalysis->m_disp;
  const int index = std::max(0, std::min(d.percentStepIndex, d.percentStepCount - 1));
  d.powerMax = CWvAnalysisFunc::GetPercentStepValue(index) * d.maxIntervalPower / 100.0;
  d.powerStep = d.powerMax * 0.25;
  d.powerTickStyle = 1;
  d.powerDecimals = 0;
  NormalizePowerAxisRange();
  PostGraphRedraw();
}

// Fixed ranges, not derived from the result: gain -60 to 10 in steps of 10, phase -180 to 180 in
// steps of 45.
void ResetTransferFunctionAxes() {
  if (!HasResult()) return;
  CWvTransGraphPara& t = g_pAnalysis->m_transGraph;
  t.gain.min = -60.0, t.gain.max = 10.0, t.gain.step = 10.0, t.gain.tickStyle = 1, t.gain.decimals = 0;
  t.phase.min = -180.0, t.phase.max = 180.0, t.phase.step = 45.0, t.phase.tickStyle = 1, t.phase.decimals = 0;
  PostGraphRedraw();
}

// The wait cursor lasts for the whole call; with no analysis type neither branch runs.
void AutoScaleAnalysisGraph() {
  CWaitCursor wait;
  if (AnalysisType() == wv::kAnalysisPowerSpectrum) AutoScalePowerAxis();
  if (AnalysisType() == wv::kAnalysisTransferFunction) ResetTransferFunctionAxes();
}

}  // namespace wv::freqjob

using namespace wv::freqjob;

// ---- frequency job bar ----

CJobBarFrequencyDlg::CJobBarFrequencyDlg(CWnd* parent) : CWvButtonRowJobBar(IDD_FREQ_JOB_BAR, parent) {
  // The job opens with no result, so HasResult stays false and every result-dependent button and
  // menu stays inert until an analysis runs.
  if (g_pAnalysis) {
    g_pAnalysis->m_gabor.resultFlag = 0;
    g_pAnalysis->m_freq.resultFlag = 0;
    g_pAnalysis->m_gabor.xDirection = 0;
  }
  SetAnalysisType(wv::kAnalysisNone);
  // Frequency readouts, no cursors; the destructor switches back to the waveform words.
  SetCursorWords(259, 1);
  if (g_pWaveGraph) {
    // The waveform window span is kept in freqWindowStart/End and zeroed for the job; the
    // destructor copies it back.
    g_pWaveGraph->freqWindowStart = g_pWaveGraph->windowStart;
    g_pWaveGraph->freqWindowEnd = g_pWaveGraph->windowEnd;
    g_pWaveGraph->windowStart = g_pWaveGraph->windowEnd = 0;
  }
  if (caption.setCaption) caption.setCaption("波形表示", "周波数解析", 1);
}

// Undoes the constructor in reverse: analysis type none, cursors reset to the waveform words, then
// the saved window span restored and the caption's job name cleared.
CJobBarFrequencyDlg::~CJobBarFrequencyDlg() {
  SetAnalysisType(wv::kAnalysisNone);
  if (g_pWaveGraph) g_pWaveGraph->ResetCursorState();
  SetCursorWords(256, 0);
  if (g_pWaveGraph) {
    g_pWaveGraph->windowStart = g_pWaveGraph->freqWindowStart;
    g_pWaveGraph->windowEnd = g_pWaveGraph->freqWindowEnd;
  }
  if (caption.setCaption) caption.setCaption("波形表示", "", 0);
}

BOOL CJobBarFrequencyDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Each time the bar is initialised the display returns to spectrum graphs, one of the conditions
  // GetCursorMenuMode needs for mode 1.
  if (g_pAnalysis) g_pAnalysis->m_disp.displayType = kWvDisplaySpectrumGraphs;
  return TRUE;
}

void CJobBarFrequencyDlg::ClearGraphBarRects() {
  CWvButtonRowJobBar::ClearGraphBarRects();
  // The side panel rect is cleared along with the base class's rects.
  if (g_pWaveGraph) g_pWaveGraph->sidePanelRect = RECT{};
}

void CJobBarFrequencyDlg::PlaceBar(int redraw) {
  PlaceBar();
  if (redraw == 1) PostGraphRedraw();
}

void CJobBarFrequencyDlg::SetButtonCaptions() { SetButtonTexts(kCaptions, kEnabled); }

// 0 means the cursor menu is unusable, 3 a transfer-function result, 1 a power spectrum shown as a
// single linear-by-linear graph; callers treat any non-zero value alike.
int CJobBarFrequencyDlg::GetCursorMenuMode() const {
  if (!WithData() || !HasResult()) return 0;
  const CWvFreqDisplayPara& d = g_pAnalysis->m_disp;
  switch (AnalysisType()) {
    case wv::kAnalysisTransferFunction: return 3;
    case wv::kAnalysisPowerSpectrum:
      return d.displayType == kWvDisplaySpectrumGraphs && d.graphCountIndex == 0 && d.freqScaleType == kWvScaleLinear &&
                     d.powerScaleType == kWvScaleLinear
                 ? 1
                 : 0;
    default: return 0;
  }
}

void CJobBarFrequencyDlg::ShowPopup(int menuNumber, int buttonIndex) {
  CacheButtons();
  const char* const* texts = kFileTexts;
  int count = 5;
  // Nine slots, the longest list (the cursor popup for a power spectrum).
  int enabled[9] = {};
  if (menuNumber == kFilePopup) {
    // Reading a waveform is always allowed; the other file items need loaded data.
    for (int i = 0; i < 5; ++i) enabled[i] = i == 0 || WithData();
  } else if (menuNumber == kCursorPopup) {
    texts = kCursorTexts;
    count = AnalysisType() == wv::kAnalysisPowerSpectrum ? 9 : 5;
    const bool usable = GetCursorMenuMode() != 0;
    // Cursor items are enabled or disabled all together.
    for (int i = 0; i < count; ++i) enabled[i] = usable;
  } else {
    texts = kOptionTexts;
    count = 2;
    enabled[0] = enabled[1] = WithData();
  }
  // The popup is rebuilt each time: count reset, the first text set, then the rest appended.
  popup.count = 0;
  popup.SetFirst(texts[0]);
  for (int i = 1; i < count; ++i) popup.Add(texts[i]);
  popup.ShowUnderButtonEnabled(menuNumber, buttons[buttonIndex], this, enabled, count);
}

void CJobBarFrequencyDlg::RunButton(int index) {
  CacheButtons();
  switch (index) {
    case kFileButton: ShowPopup(kFilePopup, index); return;
    case kCursorButton: ShowPopup(kCursorPopup, index); return;
    case kOptionButton: ShowPopup(kOptionPopup, index); return;
    case kTransferScaleButton:  // the transfer-function graph scales, as the right-arrow key
      // Acts only while a transfer-function result is shown; the graph is redrawn unless the scale
      // dialog is cancelled.
      if (!HasResult() || AnalysisType() != wv::kAnalysisTransferFunction) return;
      ClearReadouts();
      if (buttons[index]) buttons[index]->SetFocus();
      if (CWvTransFuncGraphScaleDlg(View()).DoModal() != IDCANCEL) PostGraphRedraw();
      return;
    case kTransferFunctionButton: {
      ClearReadouts();
      const int shown = SetAnalysisType(wv::kAnalysisTransferFunction);
      if (buttons[index]) buttons[index]->SetFocus();
      // On cancel the replaced type is put back, so the graph keeps drawing the result it showed.
      if (CWvFFTTransferFunctionDlg(View()).DoModal() != IDCANCEL)
        PostGraphRedraw();
      else
        SetAnalysisType(shown);
      return;
    }
    case kAutoScaleButton: AutoScaleAnalysisGraph(); return;
    case kFreqScaleButton:
      // Acts only while a power-spectrum result is shown.
      if (!HasResult() || AnalysisType() != wv::kAnalysisPowerSpectrum) return;
      ClearReadouts();
      if (buttons[index]) buttons[index]->SetFocus();
      if (CWvFreqGraphScaleDlg(View()).DoModal() != IDCANCEL) PostGraphRedraw();
      return;
    case kFreqAnalysisButton: {
      ClearReadouts();
      const int shown = SetAnalysisType(wv::kAnalysisPowerSpectrum);
      if (buttons[index]) buttons[index]->SetFocus();
      // Sent rather than posted: the graph is redrawn from the new result before this handler
      // returns.
      if (RunFreqOperationDialog(View()) != IDCANCEL)
        SendGraphRedraw();
      else
        SetAnalysisType(shown);
      return;
    }
    case kReturnButton:
      // The return flag is set before the close request is queued, so it is already set when the
      // switch is handled.
      if (g_pJobState) g_pJobState->jobReturnFlag = 1;
      // Posted: closing the job destroys this bar, which must not happen inside its own handler.
      if (View()) View()->PostMessage(wv::job::kMsgJobSwitch, wv::job::kSwitchToFrequency, wv::job::kCloseJob);
      return;
    default: return;  // 1114 disabled, 1117 and 1118 without action
  }
}

void CJobBarFrequencyDlg::OnPopupItem(int menuNumber, int n) {
  if (menuNumber == kFilePopup) {
    // Only reading a waveform works without loaded data.
    if (n != kFreqReadWaveItem && !WithData()) return;
    switch (n) {
      case kFreqReadWaveItem: ReadWaveFile(); return;
      case kFreqPowerTextItem: {
        // For example, with a transfer-function result shown, kOpTransferFunctionText goes to the
        // view as a kOpFile operation.
        const std::int64_t operation = ShownResultExport();
        if (operation == 0) {
          AfxMessageBox(kNoResultToSave, MB_OK | MB_ICONERROR);
          return;
        }
        if (View()) View()->SendMessage(wv::job::kMsgJobOperation, wv::job::kOpFile, operation);
        return;
      }
      case kFreqPowerLineTextItem:
        if (View()) View()->SetFocus();
        ClearReadouts();
        // The job kind falls back to kJobFrequencyDisplay; fileOperationResult is cleared whatever
        // the dialog returned.
        CWvPowerLineTextSaveDlg(View(), g_pJobState ? g_pJobState->jobKind : wv::kJobFrequencyDisplay).DoModal();
        if (g_pJobState) g_pJobState->fileOperationResult = 0;
        return;
      case kFreqSaveScreenItem:
        if (View()) View()->SendMessage(wv::job::kMsgJobOperation, wv::job::kOpBitmapSave, 0);
        return;
      case kFreqPrintItem: wv::bars::RedrawView(wv::job::kPrint, 40); return;
      default: return;
    }
  }
  if (menuNumber == kCursorPopup) {
    // Item 0 turns cursors off and item n toggles n cursors, up to 8 for a power spectrum and 4
    // otherwise; larger numbers are ignored.
    if (GetCursorMenuMode() == 0 || !g_pWaveGraph) return;
    if (n == 0)
      g_pWaveGraph->CursorsOff();
    else if (n <= (AnalysisType() == wv::kAnalysisPowerSpectrum ? 8 : 4))
      g_pWaveGraph->ToggleCursors(n);
    return;
  }
  // Option items need loaded data; the clipboard copy also needs g_pClipboardBitmap.
  if (menuNumber == kOptionPopup && WithData()) {
    if (n == kFreqClipboardItem && g_pClipboardBitmap) g_pClipboardBitmap->CopyGraphToClipboard();
    if (n == kFreqBandRangeItem) {
      if (View()) View()->SetFocus();
      CWvFreqAnalysisHzParaSetDlg(View()).DoModal();
    }
  }
}

void CJobBarFrequencyDlg::ReadWaveFile() {
  ClearReadouts();
  // -1 means failure, also when there is no data-file object; readouts are cleared and the caption
  // updated even then.
  const int result = g_pDataFile ? g_pDataFile->ReadWaveFile() : -1;
  if (caption.updateWithFile) caption.updateWithFile();
  if (result == -1) return;
  // After a successful read: the conditions are saved to set 2, the graph bar's channels
  // refreshed, the time-axis samples fetched and the view redrawn from the start.
  if (g_pRecCondition) g_pRecCondition->SaveToSet(2);
  // The record read has its own channels: the 解析CH bar offers those.
  if (auto* graphBar = g_pJobBar
                           ? dynamic_cast<CJobBarFrequGraphOperationDlg*>(g_pJobBar->Bar(wv::bars::kFrequencyGraphBar))
                           : nullptr)
    graphBar->ShowRecordedChannels();
  GetTimeAxisSamples();
  wv::bars::RedrawView(wv::job::kRedrawAfterChange, wv::job::kRedrawFromStartSubCode);
}

void CJobBarFrequencyDlg::OnArrowKey(WPARAM key) {
  // Only the right arrow has a meaning here: it opens the transfer-function scale dialog.
  if (key == VK_RIGHT) RunButton(kTransferScaleButton);
}

// ---- frequency-graph operation bar ----

BEGIN_MESSAGE_MAP(CJobBarFrequGraphOperationDlg, CDialog)
ON_WM_SHOWWINDOW()
ON_BN_CLICKED(IDC_FGRAPH_RUN, &CJobBarFrequGraphOperationDlg::OnRun)
ON_BN_CLICKED(IDC_FGRAPH_WIDER, &CJobBarFrequGraphOperationDlg::OnWider)
ON_BN_CLICKED(IDC_FGRAPH_NARROWER, &CJobBarFrequGraphOperationDlg::OnNarrower)
ON_BN_CLICKED(IDC_FGRAPH_AUTO_SCALE, &CJobBarFrequGraphOperationDlg::OnAutoScale)
ON_CBN_KILLFOCUS(IDC_FGRAPH_PERCENT, &CJobBarFrequGraphOperationDlg::OnPercentKillFocus)
END_MESSAGE_MAP()

CJobBarFrequGraphOperationDlg::CJobBarFrequGraphOperationDlg(CWnd* parent) : CDialog(IDD_FREQ_GRAPH_BAR, parent) {}

void CJobBarFrequGraphOperationDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  // channelIndex is the position within the radio group that starts at IDC_FGRAPH_CHANNEL_FIRST.
  DDX_Radio(dx, IDC_FGRAPH_CHANNEL_FIRST, channelIndex);
  DDX_Control(dx, IDC_FGRAPH_PERCENT, percentBox);
  DDX_CBString(dx, IDC_FGRAPH_PERCENT, percentText);
}

void CJobBarFrequGraphOperationDlg::ShowRecordedChannels() {
  // Without recording conditions no channel counts as recorded, so every radio is disabled and
  // channel 0 is chosen.
  auto recorded = [](int ch) { return g_pRecCondition && g_pRecCondition->LiveHeader().inputFlags[ch] != 0; };
  int first = -1;
  for (int i = 0; i < wv::kChannelCount; ++i) {
    if (CWnd* radio = GetDlgItem(IDC_FGRAPH_CHANNEL_FIRST + i)) radio->EnableWindow(recorded(i) ? TRUE : FALSE);
    if (recorded(i) && first < 0) first = i;
  }
  // If channels 2 and 5 are recorded and the engine holds 3, the choice becomes 2; the chosen
  // channel is then written back to the engine.
  const int engineChannel = g_pAnalysis ? wv::ClampChannel(g_pAnalysis->m_freq.channel) : 0;
  channelIndex = recorded(engineChannel) ? engineChannel : (first >= 0 ? first : 0);
  if (g_pAnalysis) g_pAnalysis->m_freq.channel = wv::ClampChannel(channelIndex);
  CheckRadioButton(IDC_FGRAPH_CHANNEL_FIRST, IDC_FGRAPH_CHANNEL_FIRST + wv::kChannelCount - 1,
                   IDC_FGRAPH_CHANNEL_FIRST + channelIndex);
}

BOOL CJobBarFrequGraphOperationDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  ShowRecordedChannels();
  // The combo lists percentStepCount texts and shows the engine's current step.
  HWND box = ::GetDlgItem(m_hWnd, IDC_FGRAPH_PERCENT);
  ::SendMessage(box, CB_RESETCONTENT, 0, 0);
  if (g_pAnalysis) {
    for (int i = 0; i < g_pAnalysis->m_disp.percentStepCount; ++i) {
      const CString text = g_pAnalysis->GetPercentStepText(i);
      ::SendMessage(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(text)));
    }
    percentText = g_pAnalysis->GetPercentStepText(g_pAnalysis->m_disp.percentStepIndex);
  }
  // Pushes channelIndex and percentText into the controls.
  UpdateData(FALSE);
  return TRUE;
}

void CJobBarFrequGraphOperationDlg::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  // The bar is repositioned each time it is shown.
  if (show) PlaceBar();
}

void CJobBarFrequGraphOperationDlg::PlaceBar() {
  if (!g_pWaveGraph) return;
  CRect own;
  GetWindowRect(&own);
  // The rect comes from the wave graph's bar stack at this bar's slot, using the bar's current
  // window size.
  const RECT r = g_pWaveGraph->StackBarRect(stackSlot, own, 0);
  MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void CJobBarFrequGraphOperationDlg::OnPercentKillFocus() {
  UpdateData(TRUE);
  if (!g_pAnalysis) return;
  CWvFreqDisplayPara& d = g_pAnalysis->m_disp;
  // The parsed step is clamped into the list: with 5 steps, 9 becomes 4 and -1 becomes 0.
  d.percentStepIndex = std::max(0, std::min(g_pAnalysis->ParsePercentStepText(percentText), d.percentStepCount - 1));
}

void CJobBarFrequGraphOperationDlg::OnRun() {
  const int answer = AfxMessageBox(kRunQuestion, MB_YESNO | MB_ICONQUESTION);
  // The answer is published before it is checked, so it is stored even for 'no'.
  if (g_pAnswerWord) *g_pAnswerWord = answer;
  if (answer == IDNO || !g_pAnalysis) return;
  // There is no cancel path after the confirmation, so the previous type is not kept.
  SetAnalysisType(wv::kAnalysisPowerSpectrum);
  // Reads the chosen channel radio.
  UpdateData(TRUE);
  g_pAnalysis->m_freq.channel = wv::ClampChannel(channelIndex);
  g_pAnalysis->UpdateUnitLabel();
  {
    // The wait cursor is scoped to the run itself.
    CWaitCursor wait;
    g_pAnalysis->RunFreqAnalysisQuiet();
  }
  // The band range is reset to cover 0 up to the Nyquist frequency, with a negative value taken as
  // 0.
  g_pAnalysis->m_band.mpfLowHz = 0.0;
  g_pAnalysis->m_band.mpfHighHz = std::max(g_pAnalysis->m_freq.nyquistHz, 0.0);
  g_pAnalysis->ResetIntervalPage();
  SendGraphRedraw();
}

void CJobBarFrequGraphOperationDlg::OnWider() {
  if (!g_pAnalysis) return;
  g_pAnalysis->NormalizeFreqAxis();
  CWvFreqDisplayPara& d = g_pAnalysis->m_disp;
  const double f = g_pAnalysis->m_freq.nyquistHz;
  if (d.freqMax == f) return;
  // Widens by a tenth of Nyquist, capped at Nyquist: with Nyquist 500 and maximum 300 the axis
  // becomes 0..350, step 35.
  const double max = std::min(d.freqMax + f / 10.0, f);
  if (max == 0.0) return;
  d.freqMin = 0.0, d.freqMax = max, d.freqStep = max / 10.0, d.freqTickStyle = 1, d.freqDecimals = 0;
  SendGraphRedraw();
}

void CJobBarFrequGraphOperationDlg::OnNarrower() {
  if (!g_pAnalysis) return;
  g_pAnalysis->NormalizeFreqAxis();
  CWvFreqDisplayPara& d = g_pAnalysis->m_disp;
  const double f = g_pAnalysis->m_freq.nyquistHz;
  if (d.freqMax == f / 10.0) return;
  // Narrows by a tenth of Nyquist, never below that tenth: with Nyquist 500 a maximum of 100
  // becomes 50, and at 50 the early return leaves the axis unchanged.
  const double max = std::max(d.freqMax - f / 10.0, f / 10.0);
  if (max == 0.0) return;
  d.freqMin = 0.0, d.freqMax = max, d.freqStep = max / 10.0, d.freqTickStyle = 1, d.freqDecimals = 0;
  SendGraphRedraw();
}

void CJobBarFrequGraphOperationDlg::OnAutoScale() { AutoScaleAnalysisGraph(); }
