/*
 * Holds the frequency-analysis conditions in a modal dialog. LoadFromEngine copies the engine's
 * m_freq settings into the dialog's fields, and StoreToEngine validates them and writes them back.
 * A change in the points or count list posts a deferred refresh, which stores and reloads once
 * this notification has returned. The interval mode (range, width or count) decides which controls
 * are enabled and how the interval width is derived. OK runs the analysis through the base class's
 * monitor and resets the band range after a completed run.
 */
#include "recorder/freq_job/freq_operation_dlg.h"

#include <algorithm>
#include <cmath>

#include "recorder/analysis/analysis_func.h"
#include "recorder/core/channel_number.h"
#include "recorder/core/published.h"
#include "recorder/freq_job/analysis_time_fields.h"
#include "recorder/freq_job/freq_dialog_support.h"
#include "recorder/freq_job/freq_job_ids.h"

namespace {
using wv::freqjob::Engine;

// The deferred refresh's parameters: this dialog's lists, the points list or the count list.
constexpr WPARAM kFromFreqDialog = 1;
// lParam of the deferred refresh: which list changed.
constexpr LPARAM kPointsList = 1;
constexpr LPARAM kCountList = 2;
}  // namespace

BEGIN_MESSAGE_MAP(CWvFreqOperationDlg, CWvAnalysisRangeDlg)
ON_BN_CLICKED(IDC_FREQ_WHOLE_RECORD, &CWvFreqOperationDlg::OnWholeRecord)
ON_BN_CLICKED(IDC_FREQ_WIDTH_RANGE, &CWvFreqOperationDlg::OnWidthFromRange)
ON_BN_CLICKED(IDC_FREQ_WIDTH_POINTS, &CWvFreqOperationDlg::OnWidthFromPoints)
ON_CBN_SELCHANGE(IDC_FREQ_POINTS, &CWvFreqOperationDlg::OnPointsChanged)
ON_CBN_SELCHANGE(IDC_FREQ_COUNT_LIST, &CWvFreqOperationDlg::OnCountChanged)
ON_BN_CLICKED(IDC_FREQ_MODE_RANGE, &CWvFreqOperationDlg::OnModeRange)
ON_BN_CLICKED(IDC_FREQ_MODE_WIDTH, &CWvFreqOperationDlg::OnModeWidth)
ON_BN_CLICKED(IDC_FREQ_MODE_COUNT, &CWvFreqOperationDlg::OnModeCount)
END_MESSAGE_MAP()

CWvFreqOperationDlg::CWvFreqOperationDlg(CWnd* parent)
    : CWvAnalysisRangeDlg(IDD_FREQ_OPERATION, IDC_FREQ_START_MS, parent) {}

void CWvFreqOperationDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Radio(dx, IDC_FREQ_CHANNEL_FIRST, channel);
  ExchangeChannelsAndRange(dx);
  DDX_CBString(dx, IDC_FREQ_CALC_TYPE, calcText);
  DDX_CBString(dx, IDC_FREQ_OVERLAP, overlapText);
  DDX_CBString(dx, IDC_FREQ_WINDOW, windowText);
  DDX_Text(dx, IDC_FREQ_MEM_ORDER, memOrder);
  DDX_Text(dx, IDC_FREQ_RECOMMENDED, recommendedText);
  DDX_CBString(dx, IDC_FREQ_POINTS, pointsText);
  DDX_Radio(dx, IDC_FREQ_MODE_RANGE, intervalMode);
  DDX_CBString(dx, IDC_FREQ_COUNT_LIST, countText);
  ExchangeFftFigures(dx);
  DDX_Text(dx, IDC_FREQ_WIDTH, widthSec);
  DDX_Text(dx, IDC_FREQ_COUNT, intervalCount);
}

void CWvFreqOperationDlg::FillLists() {
  // The lists hold 2, 2, 4, 3 and 9 entries.
  wv::freqjob::FillComboList(this, IDC_FREQ_CALC_TYPE, 2, [](int i) { return CWvAnalysisFunc::GetCalcTypeText(i); });
  wv::freqjob::FillComboList(this, IDC_FREQ_OVERLAP, 2, [](int i) { return CWvAnalysisFunc::GetOverlapText(i); });
  wv::freqjob::FillComboList(this, IDC_FREQ_WINDOW, 4, [](int i) { return CWvAnalysisFunc::GetWindowText(i); });
  wv::freqjob::FillComboList(this, IDC_FREQ_POINTS, 3, [](int i) { return CWvAnalysisFunc::GetFftPointsText(i); });
  wv::freqjob::FillComboList(this, IDC_FREQ_COUNT_LIST, 9,
                             [](int i) { return CWvAnalysisFunc::GetIntervalCountText(i); });
}

void CWvFreqOperationDlg::LoadFromEngine() {
  CWvAnalysisFunc& a = Engine();
  EnableRecordedRadios(IDC_FREQ_CHANNEL_FIRST);
  channel = RecordedOrFirst(a.m_freq.channel);
  LoadChannelTexts(true);
  points = a.UpdateFreqResolution();
  // The recommended order range is 2 to 3 times the square root of the points: 1024 points give k
  // = 32, so 64 to 96.
  const int k = static_cast<int>(std::sqrt(static_cast<float>(points)));
  recommendedText.Format("推奨次数範囲  : %4d～%4d", 2 * k, 3 * k);
  segmentSec = a.m_freq.segmentSec;
  maxFreqHz = a.m_freq.nyquistHz;
  resolutionHz = a.m_freq.resolutionHz;
  calcText = CWvAnalysisFunc::GetCalcTypeText(a.m_freq.calcType);
  windowText = CWvAnalysisFunc::GetWindowText(a.m_freq.windowIndex);
  overlapText = CWvAnalysisFunc::GetOverlapText(a.m_freq.overlapMode);
  memOrder = a.m_freq.memOrder;
  // The points list has three entries, so a larger size index is set back to 2 and the figures
  // that follow from it are recomputed.
  if (a.m_freq.fftSizeIndex > 2) {
    a.SetFftPoints(2);
    points = a.UpdateFreqResolution();
    segmentSec = a.m_freq.segmentSec, maxFreqHz = a.m_freq.nyquistHz, resolutionHz = a.m_freq.resolutionHz;
  }
  pointsText = CWvAnalysisFunc::GetFftPointsText(a.m_freq.fftSizeIndex);
  countText = CWvAnalysisFunc::GetIntervalCountText(a.m_freq.intervalCountIndex);
  intervalMode =
      std::clamp(a.m_freq.intervalMode, static_cast<int>(kWvIntervalsOfRange), static_cast<int>(kWvIntervalsByCount));
  LoadRangeFromEngine();
  intervalCount = a.CountIntervals();
  // The controls are written only once the window exists, so this can run before the dialog is
  // created.
  if (m_hWnd) {
    WriteBack();
    EnableByMode();
  }
}

// Caps the width at the record length and counts the intervals that fit the range, at most 200:
// for a 100 s range, width 0.25 gives 400, so the width becomes 0.5 and the count 200. A zero
// width or empty range gives count 0.
double CWvFreqOperationDlg::ClampIntervalWidth(double x) {
  x = std::clamp(x, 0.0, std::max(recordSec, 0.0));
  const double span = endSec - startSec;
  const int count = span <= 0.0 || x == 0.0 ? 0 : static_cast<int>(span / x);
  intervalCount = count;
  if (count > 200) {
    intervalCount = 200;
    return span / 200.0;
  }
  return x;
}

void CWvFreqOperationDlg::ValidateRange() {
  ClampRangeToRecord();
  const double span = std::max(endSec - startSec, 0.0);
  widthSec = ClampIntervalWidth(widthSec);
  if (span < widthSec) widthSec = span;
  const int n = Engine().m_freq.fftPoints;
  const int root = static_cast<int>(std::sqrt(static_cast<double>(n)));
  // The order stays between 3 and the smaller of n/2 and 16·√n: with 1024 points the upper bound
  // is 512, so 600 becomes 512 and 1 becomes 3.
  memOrder = std::min(n / 2, std::min(16 * root, std::max(3, memOrder)));
  Engine().m_freq.memOrder = memOrder;
}

void CWvFreqOperationDlg::StoreToEngine() {
  CWvAnalysisFunc& a = Engine();
  // Validation runs first, so only clamped values reach the engine.
  ValidateRange();
  a.m_freq.channel = wv::ClampChannel(channel);
  a.UpdateUnitLabel();
  StoreRangeToEngine();
  // MEM only when the text matches its list text exactly; anything else counts as FFT.
  a.m_freq.calcType = calcText == CWvAnalysisFunc::GetCalcTypeText(kWvCalcMem) ? kWvCalcMem : kWvCalcFft;
  a.m_freq.intervalMode = intervalMode;
  a.SetIntervalCountIndex(CWvAnalysisFunc::ParseIntervalCountText(countText));
  SetupFftFromLists(memOrder);
}

void CWvFreqOperationDlg::EnableByMode() {
  // Width mode enables the whole-record button, the width-from-points button and the width field;
  // count mode enables the count list.
  const bool width = intervalMode == kWvIntervalsByWidth, count = intervalMode == kWvIntervalsByCount;
  for (int id : {IDC_FREQ_WHOLE_RECORD, IDC_FREQ_WIDTH_POINTS, IDC_FREQ_WIDTH})
    if (CWnd* c = GetDlgItem(id)) c->EnableWindow(width ? TRUE : FALSE);
  if (CWnd* c = GetDlgItem(IDC_FREQ_COUNT_LIST)) c->EnableWindow(count ? TRUE : FALSE);
}

void CWvFreqOperationDlg::OnWholeRecord() {
  // Read refusing a field leaves everything unchanged.
  if (!Read()) return;
  SelectWholeRecord();
  widthSec = ClampIntervalWidth(widthSec);
  WriteBack();
}

void CWvFreqOperationDlg::OnWidthFromRange() {
  if (!Read()) return;
  JoinTimes();
  widthSec = ClampIntervalWidth(endSec - startSec);
  WriteBack();
}

void CWvFreqOperationDlg::OnWidthFromPoints() {
  if (!Read()) return;
  // One FFT segment: 1024 points at 1 ms give 1.024 s; storing and reloading then updates the
  // derived figures.
  widthSec = Engine().m_freq.fftPoints * periodMs / 1000.0;
  StoreToEngine();
  LoadFromEngine();
}

void CWvFreqOperationDlg::OnPointsChanged() {
  // Posted, so the refresh runs from the queue after this notification returns.
  PostMessage(wv::freqjob::kMsgDeferredRefresh, kFromFreqDialog, kPointsList);
}
void CWvFreqOperationDlg::OnCountChanged() {
  PostMessage(wv::freqjob::kMsgDeferredRefresh, kFromFreqDialog, kCountList);
}

void CWvFreqOperationDlg::OnModeRange() {
  if (!Read()) return;
  JoinTimes();
  widthSec = ClampIntervalWidth(endSec - startSec);
  WriteBack();
  EnableByMode();
}

void CWvFreqOperationDlg::OnModeWidth() {
  if (!Read()) return;
  EnableByMode();
}

void CWvFreqOperationDlg::OnModeCount() {
  if (!Read()) return;
  intervalCount = CWvAnalysisFunc::ParseIntervalCountValue(countText);
  // In count mode each interval is one FFT segment long.
  widthSec = Engine().m_freq.fftPoints * periodMs / 1000.0;
  WriteBack();
  EnableByMode();
}

LRESULT CWvFreqOperationDlg::OnDeferredRefresh(WPARAM wParam, LPARAM lParam) {
  // After a list change in count mode, the width follows the new number of FFT points.
  if (!StoreAndReload()) return 0;
  if (wParam == kFromFreqDialog && (lParam == kPointsList || lParam == kCountList) &&
      intervalMode == kWvIntervalsByCount) {
    widthSec = Engine().m_freq.fftPoints * periodMs / 1000.0;
    WriteBack();
  }
  return 0;
}

void CWvFreqOperationDlg::OnOK() {
  if (!Read()) return;  // the refused field has the focus; nothing runs
  // What the screen shows now: a stopped run puts it back.
  const INT_PTR result = RunAnalysisInMonitor();
  // Any result other than IDOK or IDCANCEL closes the dialog without resetting the band range.
  if (result == IDCANCEL) return;  // stopped: the dialog stays open
  if (result == IDOK) {
    Engine().m_band.mpfLowHz = 0.0;
    Engine().m_band.mpfHighHz = std::max(maxFreqHz, 0.0);
    Engine().ResetIntervalPage();
  }
  EndDialog(IDOK);
}
