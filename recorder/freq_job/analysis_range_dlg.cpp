#include "recorder/freq_job/analysis_range_dlg.h"

#include "platform/controls/commctrl.h"
#include "recorder/bars/dialog_keys.h"
#include "recorder/core/wave_header.h"
#include "recorder/dialogs/display/dialog_placement.h"
#include "recorder/freq_job/freq_job_ids.h"

BEGIN_MESSAGE_MAP(CWvAnalysisRangeDlg, CDialog)
ON_WM_SHOWWINDOW()
ON_COMMAND_RANGE(1369, 1372, &CWvAnalysisRangeDlg::OnResetField)
ON_COMMAND_RANGE(1383, 1386, &CWvAnalysisRangeDlg::OnResetField)
ON_NOTIFY_RANGE(UDN_DELTAPOS, 1373, 1378, &CWvAnalysisRangeDlg::OnSpin)
ON_MESSAGE(wv::freqjob::kMsgDeferredRefresh, &CWvAnalysisRangeDlg::OnDeferredRefresh)
END_MESSAGE_MAP()

CWvAnalysisRangeDlg::CWvAnalysisRangeDlg(UINT templateId, int startMsId, CWnd* parent)
    : CDialog(templateId, parent), startMsId_(startMsId) {}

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
  UpdateData(TRUE);
  ResetField(id);
  FitWidth();
  UpdateData(FALSE);
}

void CWvAnalysisRangeDlg::OnSpin(UINT id, NMHDR* header, LRESULT* result) {
  UpdateData(TRUE);
  if (!StepSpin(id, *reinterpret_cast<const NMUPDOWN*>(header), recordSec)) {
    *result = 1;  // refused: the time would pass the end of the recording
    return;
  }
  FitWidth();
  UpdateData(FALSE);
  *result = 0;
}

LRESULT CWvAnalysisRangeDlg::OnDeferredRefresh(WPARAM, LPARAM) {
  UpdateData(TRUE);
  StoreToEngine();
  LoadFromEngine();
  return 0;
}

void CWvAnalysisRangeDlg::OnCancel() {
  UpdateData(TRUE);
  StoreToEngine();
  EndDialog(IDCANCEL);
}

BOOL CWvAnalysisRangeDlg::PreTranslateMessage(MSG* msg) {
  // Return checks the range but never starts the analysis.
  const auto check = [this] {
    UpdateData(TRUE);
    CheckTypedRange();
    UpdateData(FALSE);
  };
  if (wv::bars::SwallowEscapeCheckFields(msg, wv::bars::CheckKeys::kTabAndReturn, check)) return TRUE;
  return CDialog::PreTranslateMessage(msg);
}
