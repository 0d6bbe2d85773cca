/*
 * Shared base of the frequency and transfer-function analysis dialogs. On opening it keeps the
 * engine's frequency result aside, then lets the derived class fill its lists and load its fields
 * from the engine. Field edits reach the members through UpdateData. The reset buttons and spins
 * change the range, refit the interval width through FitWidth and redisplay it. The posted refresh
 * message stores the fields and reloads them, 中止 restores the kept result, and Tab or Return
 * checks the typed range without running the analysis.
 */
#include "recorder/freq_job/analysis_range_dlg.h"

#include <algorithm>
#include <utility>

#include "platform/controls/commctrl.h"
#include "recorder/analysis/analysis_func.h"
#include "recorder/bars/dialog_keys.h"
#include "recorder/core/channel_number.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/wave_header.h"
#include "recorder/dialogs/display/dialog_placement.h"
#include "recorder/dialogs/monitor/operation_monitor_dlg.h"
#include "recorder/freq_job/freq_dialog_support.h"
#include "recorder/freq_job/freq_job_ids.h"

namespace {
using wv::freqjob::Engine;
using wv::freqjob::Recorded;
}  // namespace

// Both id ranges of reset buttons reach one handler with the clicked id, so ResetField can tell
// them apart; the spins work the same way.
BEGIN_MESSAGE_MAP(CWvAnalysisRangeDlg, CDialog)
ON_WM_SHOWWINDOW()
ON_COMMAND_RANGE(1369, 1372, &CWvAnalysisRangeDlg::OnResetField)
ON_COMMAND_RANGE(1383, 1386, &CWvAnalysisRangeDlg::OnResetField)
ON_NOTIFY_RANGE(UDN_DELTAPOS, 1373, 1378, &CWvAnalysisRangeDlg::OnSpin)
ON_MESSAGE(wv::freqjob::kMsgDeferredRefresh, &CWvAnalysisRangeDlg::OnDeferredRefresh)
END_MESSAGE_MAP()

CWvAnalysisRangeDlg::CWvAnalysisRangeDlg(UINT templateId, int startMsId, CWnd* parent)
    : CDialog(templateId, parent), startMsId_(startMsId) {}

BOOL CWvAnalysisRangeDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The snapshot is taken before LoadFromEngine, because loading can itself write to the engine (a
  // negative interval width becomes 10 s). 中止 then restores even that change.
  beforeOpening_ = Engine().SaveFreqResult();
  FillLists();
  LoadFromEngine();
  SetSpins(this);
  return TRUE;
}

int CWvAnalysisRangeDlg::FirstRecorded() {
  for (int i = 0; i < wv::kChannelCount; ++i)
    if (Recorded(i)) return i;
  // Also returned when no channel holds a recording, so callers get channel 0 even though it is
  // empty.
  return 0;
}

int CWvAnalysisRangeDlg::RecordedOrFirst(int channel) {
  // Clamped first, so an out-of-range index never reaches Recorded.
  channel = wv::ClampChannel(channel);
  return Recorded(channel) ? channel : FirstRecorded();
}

void CWvAnalysisRangeDlg::EnableRecordedRadios(int firstRadioId) {
  for (int i = 0; i < wv::kChannelCount; ++i)
    if (CWnd* radio = GetDlgItem(firstRadioId + i)) radio->EnableWindow(Recorded(i) ? TRUE : FALSE);
}

void CWvAnalysisRangeDlg::LoadChannelTexts(bool onlyRecorded) {
  for (int i = 0; i < wv::kChannelCount; ++i) {
    // Without live conditions, every channel's name and unit is shown empty.
    const bool shown = g_pRecCondition && (!onlyRecorded || Recorded(i));
    names[i] = shown ? CString(g_pRecCondition->LiveHeader().channels[i].name) : CString();
    units[i] = shown ? CString(g_pRecCondition->LiveHeader().channels[i].unit) : CString();
  }
}

void CWvAnalysisRangeDlg::LoadRangeFromEngine() {
  CWvAnalysisFunc& a = Engine();
  // Without a host, the period and the record length are both 0, and ClampRangeToRecord then pins
  // the range to 0..0.
  periodMs = a.Host() ? a.Host()->PeriodMs() : 0.0;
  recordSec = static_cast<float>(a.Host() ? a.Host()->RecordSeconds() : 0.0);
  double ms = 0.0;
  wv::freqjob::SplitTime(recordSec, recHours, recMinutes, recSeconds, ms);
  startSec = a.m_freq.startSec;
  endSec = a.m_freq.endSec;
  SplitTimes();
  if (a.m_freq.intervalSec < 0.0) a.m_freq.intervalSec = 10.0;
  widthSec = a.m_freq.intervalSec;
}

void CWvAnalysisRangeDlg::ClampRangeToRecord() {
  // JoinTimes turns the typed time fields into seconds before the clamp, and SplitTimes writes the
  // clamped values back. A start typed as 1 min on a 30 s record becomes 30 s. The end is not
  // forced to lie after the start.
  JoinTimes();
  startSec = std::min(std::max(startSec, 0.0), recordSec);
  endSec = std::min(std::max(endSec, 0.0), recordSec);
  SplitTimes();
}

void CWvAnalysisRangeDlg::StoreRangeToEngine() {
  CWvAnalysisFunc& a = Engine();
  a.m_freq.startSec = startSec;
  a.m_freq.endSec = endSec;
  a.m_freq.spanSec = endSec - startSec;
  // A negative width is stored as 0.
  a.m_freq.intervalSec = std::max(widthSec, 0.0);
  // A zero period is counted as 1 s, which keeps the division finite. A 10 s interval at 1 ms
  // gives 10 / 0.001 = 10000 samples; fractions are truncated.
  const double period = periodMs != 0.0 ? periodMs / 1000.0 : 1.0;
  a.m_freq.intervalSamples = static_cast<int>(a.m_freq.intervalSec / period);
}

void CWvAnalysisRangeDlg::SetupFftFromLists(int memOrder) {
  const int window = CWvAnalysisFunc::ParseWindowText(windowText);
  const int overlap = CWvAnalysisFunc::ParseOverlapText(overlapText);
  const int size = CWvAnalysisFunc::ParseFftPointsText(pointsText);
  Engine().SetupFft(size, window, overlap, memOrder);
}

void CWvAnalysisRangeDlg::SelectWholeRecord() {
  startSec = 0.0;
  endSec = recordSec;
  SplitTimes();
}

INT_PTR CWvAnalysisRangeDlg::RunAnalysisInMonitor() {
  // Kept before StoreToEngine changes the engine, so the monitor can put the screen back if the
  // run is stopped.
  auto shown = Engine().SaveFreqResult();
  StoreToEngine();
  CWvOperationMonitorDlg monitor(this);
  monitor.KeepResultToRestore(std::move(shown));
  return monitor.DoModal();
}

// Both dialog templates give these fields the same ids.
void CWvAnalysisRangeDlg::ExchangeChannelsAndRange(CDataExchange* dx) {
  for (int i = 0; i < wv::kChannelCount; ++i) {
    DDX_Text(dx, IDC_FREQ_NAME_FIRST + 3 * i, names[i]);
    DDX_Text(dx, IDC_FREQ_NAME_FIRST + 3 * i + 1, units[i]);
  }
  DDX_Text(dx, IDC_FREQ_REC_HOURS, recHours);
  DDX_Text(dx, IDC_FREQ_REC_MINUTES, recMinutes);
  DDX_Text(dx, IDC_FREQ_REC_SECONDS, recSeconds);
  ExchangeTimes(dx, startMsId_);
}

void CWvAnalysisRangeDlg::ExchangeFftFigures(CDataExchange* dx) {
  DDX_Text(dx, IDC_FREQ_N, points);
  DDX_Text(dx, IDC_FREQ_PERIOD, periodMs);
  DDX_Text(dx, IDC_FREQ_SEGMENT, segmentSec);
  DDX_Text(dx, IDC_FREQ_MAX_FREQ, maxFreqHz);
  DDX_Text(dx, IDC_FREQ_RESOLUTION, resolutionHz);
}

void CWvAnalysisRangeDlg::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  if (show) wv::bars::PlaceDialogUnderGraph(this, 0, 10);
}

void CWvAnalysisRangeDlg::OnResetField(UINT id) {
  // A refused field leaves the range and the width unchanged.
  if (!UpdateData(TRUE)) return;
  ResetField(id);
  FitWidth();
  UpdateData(FALSE);
}

void CWvAnalysisRangeDlg::OnSpin(UINT id, NMHDR* header, LRESULT* result) {
  if (!UpdateData(TRUE)) {
    *result = 1;  // a refused field: the spin waits until it is corrected
    return;
  }
  // recordSec is the upper limit the step must not pass.
  if (!StepSpin(id, *reinterpret_cast<const NMUPDOWN*>(header), recordSec)) {
    *result = 1;  // refused: the time would pass the end of the recording
    return;
  }
  FitWidth();
  UpdateData(FALSE);
  *result = 0;
}

bool CWvAnalysisRangeDlg::StoreAndReload() {
  if (!UpdateData(TRUE)) return false;
  StoreToEngine();
  LoadFromEngine();
  return true;
}

LRESULT CWvAnalysisRangeDlg::OnDeferredRefresh(WPARAM, LPARAM) {
  StoreAndReload();
  return 0;
}

void CWvAnalysisRangeDlg::OnCancel() {
  if (!UpdateData(TRUE)) return;  // the dialog stays until the refused field is corrected
  // When nothing was saved on opening, the dialog closes without restoring anything.
  if (beforeOpening_) Engine().RestoreFreqResult(*beforeOpening_);
  EndDialog(IDCANCEL);
}

BOOL CWvAnalysisRangeDlg::PreTranslateMessage(MSG* msg) {
  // Return checks the range but never starts the analysis.
  const auto check = [this] {
    if (!UpdateData(TRUE)) return false;
    CheckTypedRange();
    UpdateData(FALSE);
    return true;
  };
  // When the helper handles the key, CDialog never sees the message, so Return cannot trigger the
  // default button.
  if (wv::bars::SwallowEscapeCheckFields(msg, wv::bars::CheckKeys::kTabAndReturn, check)) return TRUE;
  return CDialog::PreTranslateMessage(msg);
}
