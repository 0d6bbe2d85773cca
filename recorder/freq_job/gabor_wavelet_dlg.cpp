/*
 * Runs the wavelet analysis of one channel. The conditions dialog copies the engine's m_gabor
 * settings into its fields when it opens and after each changed condition, and stores them back
 * clamped on OK, 中止 or a trend run. The work itself is handed to the operation monitor: the job
 * state's operation code is set only for the length of the monitor's modal run. A map run that
 * ends with IDOK closes the dialog with IDOK, and a trend run closes it with kTrendMade.
 * RunGaborWaveletAnalysis then either opens the map window, which paints m_gaborRows from the
 * engine, or redraws the waveform view so it shows the new channels.
 */
#include "recorder/freq_job/gabor_wavelet_dlg.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "recorder/analysis/analysis_func.h"
#include "recorder/bars/dialog_keys.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/core/channel_number.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/job_state.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/wave_header.h"
#include "recorder/dialogs/monitor/operation_monitor_dlg.h"
#include "recorder/display/wave_graph.h"
#include "recorder/freq_job/freq_dialog_support.h"
#include "recorder/freq_job/freq_job_ids.h"

namespace {
using wv::freqjob::Engine;
using wv::freqjob::Recorded;
// Time lines for each position of the lines list. Every read indexes it with a position already
// clamped to 0..3.
constexpr int kLineCounts[4] = {100, 200, 400, 500};
// Each of these lists holds "なし" and then channels 1..kChannelCount, so a list position is the
// channel index plus one.
constexpr int kTrendLists[3] = {IDC_GABOR_TREND_LF, IDC_GABOR_TREND_HF, IDC_GABOR_TREND_RATIO};
constexpr const char* kNoTrendChannel = "LF PowerまたはHF Powerのチャンネルを選択して下さい。";
constexpr const char* kNoTrendBand =
    "LF/HFの帯域が設定されていません。\n<周波数解析>のｵﾌﾟｼｮﾝ<帯域別周波数解析範囲設定>で設定して下さい。";
constexpr const char* kReplaceQuestion =
    "収録済みのCH%sの波形はトレンド波形に置き換えられます。\n\nトレンド波形を作成しますか ？";
constexpr int kMapMargin = 84;  // room for the frequency labels left of the map
// The sampling period in seconds, for example 1 ms gives 0.001. With no recording condition, or a
// period of 0 or less, it gives 1 s.
double PeriodSec() {
  const double ms = g_pRecCondition ? g_pRecCondition->LiveHeader().samplingPeriodMs : 1.0;
  return ms > 0.0 ? ms / 1000.0 : 1.0;
}
}  // namespace

BEGIN_MESSAGE_MAP(CWvGaborWaveletDlg, CDialog)
ON_CBN_SELCHANGE(IDC_GABOR_LINES, &CWvGaborWaveletDlg::OnConditionChanged)
ON_EN_KILLFOCUS(IDC_GABOR_PITCH, &CWvGaborWaveletDlg::OnConditionChanged)
ON_EN_KILLFOCUS(IDC_GABOR_OCTAVES, &CWvGaborWaveletDlg::OnConditionChanged)
ON_EN_KILLFOCUS(IDC_GABOR_SUBDIVISIONS, &CWvGaborWaveletDlg::OnConditionChanged)
ON_BN_CLICKED(IDC_GABOR_TREND_RUN, &CWvGaborWaveletDlg::OnMakeTrend)
END_MESSAGE_MAP()

CWvGaborWaveletDlg::CWvGaborWaveletDlg(CWnd* parent) : CDialog(IDD_GABOR_WAVELET, parent) {}

void CWvGaborWaveletDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Radio(dx, IDC_GABOR_CHANNEL_FIRST, channel);
  DDX_Text(dx, IDC_GABOR_START_H, startH);
  DDX_Text(dx, IDC_GABOR_START_M, startM);
  DDX_Text(dx, IDC_GABOR_START_S, startS);
  DDX_CBIndex(dx, IDC_GABOR_LINES, lineIndex);
  DDX_Text(dx, IDC_GABOR_PITCH, pitch);
  DDX_Text(dx, IDC_GABOR_SPAN, spanSec);
  DDX_Text(dx, IDC_GABOR_OCTAVES, octaves);
  DDX_Text(dx, IDC_GABOR_SUBDIVISIONS, subdivisions);
  DDX_Text(dx, IDC_GABOR_LOWEST, lowestHz);
  DDX_Text(dx, IDC_GABOR_HIGHEST, highestHz);
  DDX_CBIndex(dx, IDC_GABOR_TREND_LF, trendLf);
  DDX_CBIndex(dx, IDC_GABOR_TREND_HF, trendHf);
  DDX_CBIndex(dx, IDC_GABOR_TREND_RATIO, trendRatio);
  DDX_Text(dx, IDC_GABOR_TREND_LF_BAND, lfBand);
  DDX_Text(dx, IDC_GABOR_TREND_HF_BAND, hfBand);
}

BOOL CWvGaborWaveletDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (CWnd* box = GetDlgItem(IDC_GABOR_LINES))
    for (int i = 0; i < 4; ++i) {
      // The lines list is filled with one text per position 0..3, in the same order as
      // kLineCounts, so the index that DDX_CBIndex carries can index that table.
      const CString text = CWvAnalysisFunc::GetGaborLineText(i);
      box->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(text)));
    }
  for (int id : kTrendLists)
    if (CWnd* list = GetDlgItem(id))
      for (int i = 0; i <= wv::kChannelCount; ++i) {
        // Position 0 means no trend channel. StoreToEngine subtracts 1, so "なし" is stored as -1.
        const std::string text = i == 0 ? "なし" : std::to_string(i);
        list->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
      }
  // Only channels holding a recording can be chosen as the analysed channel.
  for (int i = 0; i < wv::kChannelCount; ++i)
    if (CWnd* radio = GetDlgItem(IDC_GABOR_CHANNEL_FIRST + i)) radio->EnableWindow(Recorded(i) ? TRUE : FALSE);
  // The lists are filled before the engine is loaded, so the positions that DDX_CBIndex selects
  // already exist.
  LoadFromEngine();
  UpdateData(FALSE);
  return TRUE;
}

void CWvGaborWaveletDlg::LoadFromEngine() {
  CWvAnalysisFunc& a = Engine();
  // The channel shown is the one ValidateGaborChannel returns, not m_gabor.channel read directly.
  channel = a.ValidateGaborChannel();
  // A negative start counts as 0 and fractions are dropped. For example, 3725.8 s shows as 1 h 2 m
  // 5 s.
  const int whole = a.m_gabor.startSec > 0.0 ? static_cast<int>(a.m_gabor.startSec) : 0;
  startH = whole / 3600, startM = whole % 3600 / 60, startS = whole % 60;
  lineIndex = std::clamp(a.m_gabor.timeLineIndex, 0, 3);
  pitch = a.m_gabor.timePitch;
  octaves = a.m_gabor.octaves;
  subdivisions = a.m_gabor.subdivisions;
  // The range is recomputed before it is read, so lowestHz and highestHz follow the octaves and
  // subdivisions now stored.
  a.UpdateGaborFreqRange();
  lowestHz = a.m_gabor.lowestHz, highestHz = a.m_gabor.highestHz;
  // Display only, since StoreToEngine never reads spanSec. For example, 500 lines at pitch 2 and 1
  // ms give 1.0 s.
  spanSec = kLineCounts[lineIndex] * pitch * PeriodSec();
  // The engine keeps -1 for none and 0..15 for a channel; adding 1 gives the list position 0..16.
  trendLf = std::clamp(a.m_gabor.lfChannel, -1, 15) + 1;
  trendHf = std::clamp(a.m_gabor.hfChannel, -1, 15) + 1;
  trendRatio = std::clamp(a.m_gabor.ratioChannel, -1, 15) + 1;
  // The band texts are display only and are never read back.
  lfBand.Format("%.3f～%.3f", a.m_band.lfStartHz, a.m_band.lfhfEdgeHz);
  hfBand.Format("%.3f～%.3f", a.m_band.lfhfEdgeHz, a.m_band.hfEndHz);
}

void CWvGaborWaveletDlg::StoreToEngine() {
  CWvAnalysisFunc& a = Engine();
  // The channel goes through the same validation as on loading.
  a.m_gabor.channel = wv::ClampChannel(channel);
  a.ValidateGaborChannel();
  const double record = a.Host() ? a.Host()->RecordSeconds() : 0.0;
  // Minutes and seconds above 59 still add up; for example 0 h 90 m 0 s is 5400 s. A record length
  // below 0 limits the start to 0.
  a.m_gabor.startSec = std::clamp(startH * 3600.0 + startM * 60.0 + startS, 0.0, std::max(record, 0.0));
  a.m_gabor.timeLineIndex = std::clamp(lineIndex, 0, 3);
  // timeLines is derived from the stored index, so the two cannot disagree.
  a.m_gabor.timeLines = kLineCounts[a.m_gabor.timeLineIndex];
  a.m_gabor.timePitch = std::clamp(pitch, 1, 110);
  a.m_gabor.octaves = std::clamp(octaves, 1, 7);
  a.m_gabor.subdivisions = std::clamp(subdivisions, 1, 42);
  // This must follow the stores of octaves and subdivisions, because the range is computed from
  // them.
  a.UpdateGaborFreqRange();
  // Turns a list position back into -1 (none) or a channel index.
  a.m_gabor.lfChannel = std::clamp(trendLf, 0, wv::kChannelCount) - 1;
  a.m_gabor.hfChannel = std::clamp(trendHf, 0, wv::kChannelCount) - 1;
  a.m_gabor.ratioChannel = std::clamp(trendRatio, 0, wv::kChannelCount) - 1;
}

// A field the data exchange refuses stops the step before anything is stored. Otherwise the round
// trip shows the clamped values with their new span and frequency range.
void CWvGaborWaveletDlg::OnConditionChanged() {
  if (!UpdateData(TRUE)) return;
  StoreToEngine();
  LoadFromEngine();
  UpdateData(FALSE);
}

void CWvGaborWaveletDlg::OnOK() {
  if (!UpdateData(TRUE)) return;  // the refused field has the focus; nothing runs
  StoreToEngine();
  // The monitor runs the map as operation 10 of the waveform job.
  if (g_pJobState) g_pJobState->operationCode = wv::kOperationWaveletMap;
  CWvOperationMonitorDlg monitor(this);
  const INT_PTR result = monitor.DoModal();
  // The code is reset whatever the monitor returned, so a later monitor is not left running the
  // map.
  if (g_pJobState) g_pJobState->operationCode = wv::kOperationNone;
  if (result == IDOK) EndDialog(IDOK);  // a stopped run keeps the dialog open
}

// Validates the channels already stored by OnMakeTrend and refreshes the dialog, then checks three
// things in order. At least one power channel must be chosen, and each chosen band must be
// non-empty; either failure shows an error. Recorded channels that would be overwritten need
// confirmation.
bool CWvGaborWaveletDlg::TrendChannelsAccepted() {
  CWvAnalysisFunc& a = Engine();
  // The run drops a trend channel that is the analysed channel or another trend channel's, and
  // the ratio without both powers: the dialog shows what remains.
  a.ValidateGaborChannels();
  // Reloaded and written back so the fields show the channels the validation kept.
  LoadFromEngine();
  UpdateData(FALSE);
  // A ratio channel alone is refused, because the ratio needs an LF or HF power.
  if (a.m_gabor.lfChannel < 0 && a.m_gabor.hfChannel < 0) {
    AfxMessageBox(kNoTrendChannel, MB_OK | MB_ICONERROR);
    return false;
  }
  // An empty band would sum no level, or the lowest alone, and make a trend of nothing.
  const CWvFreqBandPara& b = a.m_band;
  if ((a.m_gabor.lfChannel >= 0 && b.lfStartHz >= b.lfhfEdgeHz) ||
      (a.m_gabor.hfChannel >= 0 && b.lfhfEdgeHz >= b.hfEndHz)) {
    AfxMessageBox(kNoTrendBand, MB_OK | MB_ICONERROR);
    return false;
  }
  // Lists the recorded channels about to be overwritten as 1-based numbers, for example "3, 5".
  // With none the run goes on without a question.
  std::string replaced;
  for (int c : {a.m_gabor.lfChannel, a.m_gabor.hfChannel, a.m_gabor.ratioChannel})
    if (c >= 0 && Recorded(c)) replaced += (replaced.empty() ? "" : ", ") + std::to_string(c + 1);
  if (replaced.empty()) return true;
  char question[256];
  std::snprintf(question, sizeof question, kReplaceQuestion, replaced.c_str());
  // Only Yes lets the run go on.
  return AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CWvGaborWaveletDlg::OnMakeTrend() {
  UpdateData(TRUE);
  StoreToEngine();
  // Storing comes first, because the acceptance check validates the engine's stored channels.
  if (!TrendChannelsAccepted()) return;
  // The LF and HF trends carry the power unit of the analysed channel.
  CWvAnalysisFunc& a = Engine();
  a.SetPowerUnitLabel(a.GetChannelPowerUnit(a.m_gabor.channel));
  // The monitor makes them as operation 9 of the waveform job.
  if (g_pJobState) g_pJobState->operationCode = wv::kOperationWaveletPowerSums;
  CWvOperationMonitorDlg monitor(this);
  const INT_PTR result = monitor.DoModal();
  if (g_pJobState) g_pJobState->operationCode = wv::kOperationNone;
  if (result == IDOK) EndDialog(kTrendMade);  // a stopped run keeps the dialog open
}

void CWvGaborWaveletDlg::OnCancel() {
  if (!UpdateData(TRUE)) return;  // the dialog stays until the refused field is corrected
  // 中止 still stores the fields, so the conditions last typed are the ones loaded at the next
  // opening.
  StoreToEngine();
  EndDialog(IDCANCEL);
}

BOOL CWvGaborWaveletDlg::PreTranslateMessage(MSG* msg) {
  // Enter applies the fields the same way leaving a field does.
  if (wv::bars::SwallowEscapeCheckFields(msg, wv::bars::CheckKeys::kReturn, [this] { OnConditionChanged(); }))
    return TRUE;
  return CDialog::PreTranslateMessage(msg);
}

// ---- the map ----

BEGIN_MESSAGE_MAP(CWvGaborMapDlg, CDialog)
ON_WM_PAINT()
END_MESSAGE_MAP()

CWvGaborMapDlg::CWvGaborMapDlg(CWnd* parent) : CDialog(IDD_GABOR_MAP, parent) {}

BOOL CWvGaborMapDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The pens are created before the first paint.
  Engine().CreateColorPens();
  return TRUE;
}

// For example, a client area of 600×400 gives a map from (84,12) to (588,344).
RECT CWvGaborMapDlg::MapRect() const {
  RECT r{};
  ::GetClientRect(m_hWnd, &r);
  // Frequency labels on the left, time labels and the close button below.
  r.left += kMapMargin;
  r.top += 12;
  r.right -= 12;
  r.bottom -= 56;
  return r;
}

int CWvGaborMapDlg::LineColumn(const RECT& map, int lines, int t) {
  // The product is taken in 64 bits so it cannot overflow. t equal to lines gives map.right, so
  // neighbouring cells share edges. For example, with a width of 504, 500 lines and t=250, the
  // column is left+252.
  return map.left + static_cast<int>(static_cast<long long>(t) * (map.right - map.left) / std::max(lines, 1));
}

// Uses the same proportion for rows: l equal to levels gives map.bottom, and levels below 1 count
// as 1.
int CWvGaborMapDlg::LevelRow(const RECT& map, int levels, int l) {
  // Level 0 has the shortest kernel, the highest frequency: it stands at the top.
  return map.top + static_cast<int>(static_cast<long long>(l) * (map.bottom - map.top) / std::max(levels, 1));
}

void CWvGaborMapDlg::OnPaint() {
  CPaintDC paint(this);
  HDC dc = paint.GetSafeHdc();
  const CWvAnalysisFunc& a = Engine();
  const RECT map = MapRect();
  const int levels = a.GetGaborLevelCount();
  // Keeps the reads of m_gaborRows inside kWvGaborLines columns.
  const int lines = std::clamp(a.m_gabor.timeLines, 1, kWvGaborLines);
  // A largest value of 0 or less counts as 1, which avoids a division by zero.
  const double largest = a.m_gabor.maxWaveletValue > 0.0 ? a.m_gabor.maxWaveletValue : 1.0;
  // Without a result only the frame and the labels are drawn.
  if (a.m_gabor.resultFlag) {
    for (int l = 0; l < levels; ++l)
      for (int t = 0; t < lines; ++t) {
        // The ramp index is the fraction of the largest value, truncated and clamped. For example,
        // with a 64-colour ramp, half the largest value gives 31.
        const int level = static_cast<int>(a.m_gaborRows[l][t] / largest * (kWvRampColours - 1));
        // A brush is made for each cell and deleted right after its fill, so none is kept.
        const HBRUSH brush =
            ::CreateSolidBrush(CWvAnalysisFunc::GetRampColor(std::clamp(level, 0, kWvRampColours - 1)));
        const RECT cell{LineColumn(map, lines, t), LevelRow(map, levels, l), LineColumn(map, lines, t + 1),
                        LevelRow(map, levels, l + 1)};
        ::FillRect(dc, &cell, brush);
        ::DeleteObject(brush);
      }
  }
  ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
  ::Rectangle(dc, map.left - 1, map.top - 1, map.right + 1, map.bottom + 1);
  ::SetBkMode(dc, TRANSPARENT);
  ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
  // Each label is formatted into this shared buffer before put draws it.
  char text[64];
  auto put = [&](int x, int y, UINT align) {
    ::SetTextAlign(dc, align);
    ::TextOut(dc, x, y, text, static_cast<int>(std::char_traits<char>::length(text)));
  };
  std::snprintf(text, sizeof text, "%.3fHz", a.m_gabor.highestHz);
  put(map.left - 4, map.top, TA_RIGHT | TA_TOP);
  std::snprintf(text, sizeof text, "%.3fHz", a.m_gabor.lowestHz);
  // The top of the lowest label is placed 14 pixels above the map's bottom edge.
  put(map.left - 4, map.bottom - 14, TA_RIGHT | TA_TOP);
  // The start time goes under the map's left edge and start plus span under its right edge.
  std::snprintf(text, sizeof text, "%.3fs", a.m_gabor.startSec);
  put(map.left, map.bottom + 3, TA_LEFT | TA_TOP);
  std::snprintf(text, sizeof text, "%.3fs", a.m_gabor.startSec + a.m_gabor.timeSpanSec);
  put(map.right, map.bottom + 3, TA_RIGHT | TA_TOP);
  ::SetTextAlign(dc, TA_LEFT | TA_TOP);
}

INT_PTR wv::freqjob::RunGaborWaveletAnalysis(CWnd* parent) {
  // Without an analysis engine no dialog opens.
  if (!g_pAnalysis) return IDCANCEL;
  CWvGaborWaveletDlg conditions(parent);
  const INT_PTR result = conditions.DoModal();
  if (result == CWvGaborWaveletDlg::kTrendMade) {
    // New channels, names and samples: the channel-select bar and the waveform display follow.
    wv::bars::RedrawView(wv::job::kRefreshChannelSelect, wv::job::kIdleSubCode);
    // The trace cache is cleared before the rereading redraw.
    if (g_pWaveGraph) g_pWaveGraph->ClearTraceCache();
    wv::bars::RedrawView(wv::job::kRedrawAfterChange, wv::job::kRereadSubCode);
    return IDOK;
  }
  // Any result other than the map run or the trend, such as 中止, opens no map.
  if (result != IDOK) return IDCANCEL;
  CWvGaborMapDlg map(parent);
  map.DoModal();
  return IDOK;
}
