/*
 * A dialog chooses the RRI output rate as a radio index, starting from the detector's stored
 * choice. On OK it stores that rate, then refuses with a message box and stays open if there are
 * 10 or fewer R points or the record spans 20 s or less. Otherwise, under a wait cursor, it builds
 * the RRI channel, the RRI wave and the heart-rate channel, turns off the cursors, clears the
 * trace cache, redraws and closes. Enter and Escape are swallowed, so only the buttons end it.
 */
#include "recorder/ecg_job/rri_spline_dlg.h"

#include "platform/base/msgbox.h"
#include "recorder/analysis/analysis_func.h"
#include "recorder/analysis/rpoint_detect_func.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/dialogs/display/dialog_placement.h"
#include "recorder/display/wave_graph.h"
#include "recorder/ecg_job/ecg_job_bar.h"
#include "recorder/ecg_job/ecg_job_ids.h"

BEGIN_MESSAGE_MAP(CWvRRIMakeSplineWaveDlg, CDialog)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CWvRRIMakeSplineWaveDlg::CWvRRIMakeSplineWaveDlg(CWnd* parent) : CDialog(IDD_RRI_SPLINE_WAVE, parent) {}

void CWvRRIMakeSplineWaveDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  // The radio group starting at IDC_RRI_RATE_FIRST maps to a 0-based index: the first button is 0,
  // the fifth is 4.
  DDX_Radio(dx, IDC_RRI_RATE_FIRST, rateIndex);
}

BOOL CWvRRIMakeSplineWaveDlg::OnInitDialog() {
  // This is set before the base OnInitDialog, whose data exchange then checks the matching radio
  // button.
  if (g_pRPointDetect) rateIndex = g_pRPointDetect->m_rri.rateIndex;
  CDialog::OnInitDialog();
  return TRUE;
}

void CWvRRIMakeSplineWaveDlg::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  if (show) wv::bars::PlaceDialogUnderGraph(this, 1, 10);
}

BOOL CWvRRIMakeSplineWaveDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) return TRUE;
  return CDialog::PreTranslateMessage(msg);
}

void CWvRRIMakeSplineWaveDlg::OnOK() {
  UpdateData(TRUE);
  CWvRPointDetectFunc* detector = g_pRPointDetect;
  // Without any of the three globals, nothing is stored and the dialog stays open.
  if (!detector || !g_pRecCondition || !g_pAnalysis) return;
  detector->SelectRriOutputRate(rateIndex);  // kept even when refused below
  // Exactly 10 points is refused and 11 is accepted; both refusals leave the dialog open for
  // another choice or Cancel.
  if (detector->m_list.count <= 10) {
    AfxMessageBox(wv::ecgjob::kTooFewRPointsText, MB_OK | MB_ICONERROR);
    return;
  }
  if (detector->GetRecordSpanSec() <= 20.0) {
    AfxMessageBox(wv::ecgjob::kTooShortText, MB_OK | MB_ICONERROR);
    return;
  }
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(FALSE);
  if (CWnd* cancel = GetDlgItem(IDCANCEL)) cancel->EnableWindow(FALSE);
  {
    // The wait cursor lasts only until the closing brace, before the redraw.
    CWaitCursor wait;
    g_pRecCondition->MakeRRIChannel();
    detector->BuildRriWave();
    g_pAnalysis->MakeHeartRateChannel();
    if (g_pWaveGraph) g_pWaveGraph->CursorsOff();
    wv::ecgjob::ResetEcgCursorBlock();
  }
  // The cache is cleared only after the new channels exist, so the redraw reads the new record.
  if (g_pWaveGraph) g_pWaveGraph->ClearTraceCache();
  wv::bars::RedrawView(wv::job::kRedraw, wv::job::kOperationSubCode);
  EndDialog(IDOK);
}
