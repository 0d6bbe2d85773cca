/*
 * A modal drop-down dialog that sets the time span of the wave view's time axis. RunTimeSpanPicker
 * shows it. OnShowWindow places it under its owner button and keeps that button drawn pressed
 * until a span click or a cancel releases it. OnInitDialog loads the page-start/page-centre radio
 * from the line cursors. A click on a span button or on the whole-record button goes through
 * OnCommand to SelectSpan, which stores the cursor place and the live time-axis index before the
 * dialog ends with IDOK. ChooseTimeSpan then redraws the view, either centred on the search cursor
 * or from a new start.
 */
#include "recorder/bars/time_span_picker.h"

#include <algorithm>

#include "recorder/bars/job_bar_func.h"
#include "recorder/bars/time_span_ids.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/job_state.h"
#include "recorder/core/line_cursor_set.h"
#include "recorder/core/published.h"
#include "recorder/core/rate_tables.h"
#include "recorder/core/rec_condition.h"
#include "recorder/display/wave_graph.h"

// The position of an id in this table, not the id itself, gives the span index through
// IndexOfButton.
const int CWvDispWaveAxisTimeDlg::kSpanButtonIds[kSpanButtons] = {
    1252, 1254, 1253, 1255, 1256, 1257, 1258, 1259, 1260, 1261, 1262, 1263, 1264, 1265, 1266, 1267,
    1268, 1269, 1270, 1271, 1272, 1273, 1274, 1335, 1278, 1279, 1280, 1281, 1282, 1283, 1284, 1285,
    1286, 1336, 1288, 1289, 1290, 1291, 1292, 1293, 1294, 1295, 1296, 1297, 1298, 1337, 1300, 1301,
    1302, 1303, 1304, 1305, 1306, 1307, 1308, 1309, 1310, 1311, 1312, 1338, 1315, 1316, 1317, 1318,
    1319, 1320, 1339, 1322, 1323, 1324, 1325, 1326, 1327, 1328, 1329, 1330, 1331, 1332, 1333, 1334};

INT_PTR wv::bars::RunTimeSpanPicker(CWnd* view, CWnd* ownerButton) {
  CWvDispWaveAxisTimeDlg picker(view, ownerButton);
  return picker.DoModal();
}

void wv::bars::ChooseTimeSpan(CWnd* view, CWnd* ownerButton) {
  // A cancelled picker, or no published graph, leaves the cursors and the view as they were.
  if (RunTimeSpanPicker(view, ownerButton) == IDCANCEL || !g_pWaveGraph) return;
  CWvLineCursorSet& cursors = *g_pWaveGraph->cursors;
  // Exactly one requested cursor counts as the search cursor; any other count resets the centre
  // sample to 0.
  const bool searchCursor = cursors.requestedCount == 1;
  // A negative first-cursor position is taken as sample 0, so the centre is never before the
  // record's start.
  cursors.centreSample = searchCursor ? std::max(cursors.cursorPositions[0], 0) : 0;
  RedrawView(wv::job::kRedraw, searchCursor ? wv::job::kCentredSubCode : wv::job::kNewSpanSubCode);
}

BEGIN_MESSAGE_MAP(CWvDispWaveAxisTimeDlg, CDialog)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CWvDispWaveAxisTimeDlg::CWvDispWaveAxisTimeDlg(CWnd* view, CWnd* owner)
    : CDialog(IDD_TIME_SPAN_PICKER, view), ownerButton(owner) {}

void CWvDispWaveAxisTimeDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Radio(dx, IDC_SPAN_PAGE_START, placeChoice);
}

BOOL CWvDispWaveAxisTimeDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (g_pWaveGraph) {
    placeChoice = g_pWaveGraph->cursors->searchCursorPlace;
    // The ECG job keeps its R-point cursors whatever the new window shows.
    const int job = g_pJobState ? g_pJobState->jobKind : wv::kJobNone;
    // ECG editing clears the flag, job kinds 1 to 5 set it, and any other kind (including no job)
    // clears it.
    g_pWaveGraph->cursors->windowChanged = job == wv::kJobEcgEditing ? 0 : (job >= 1 && job <= 5 ? 1 : 0);
  }
  UpdateData(FALSE);
  return TRUE;
}

void CWvDispWaveAxisTimeDlg::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  if (!show || !ownerButton) return;
  // The button stays drawn pressed while the picker is open; ReleaseOwner draws it up again when a
  // span is chosen or the picker is cancelled.
  ownerButton->SendMessage(BM_SETSTATE, 1, 0);
  CRect button;
  ownerButton->GetWindowRect(&button);
  // The picker's top-left goes to the button's bottom-left in screen coordinates, keeping its own
  // size and z order.
  SetWindowPos(nullptr, button.left, button.bottom, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWvDispWaveAxisTimeDlg::ReleaseOwner() {
  if (ownerButton) ownerButton->SendMessage(BM_SETSTATE, 0, 0);
}

void CWvDispWaveAxisTimeDlg::SelectSpan(int index) {
  UpdateData(TRUE);
  // Radio index 1 (page centre) is stored as 1, and any other value as 0.
  if (g_pWaveGraph) g_pWaveGraph->cursors->searchCursorPlace = placeChoice == 1 ? 1 : 0;
  // The conditions' own clamp runs first, and the result is then kept within 0 and the
  // whole-record index.
  index = g_pRecCondition->ClampTimeAxisIndex(index);
  g_pRecCondition->Live().timeAxisIndex = std::clamp(index, 0, wv::kWholeRecordAxis);
  UpdateWholeRecordTimeAxis();
  ReleaseOwner();
}

void CWvDispWaveAxisTimeDlg::OnCancel() {
  ReleaseOwner();
  CDialog::OnCancel();
}

BOOL CWvDispWaveAxisTimeDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    const int id = LOWORD(wParam);
    if (id == IDC_SPAN_WHOLE_RECORD) {
      SelectSpan(wv::kWholeRecordAxis);
      EndDialog(IDOK);
      return TRUE;
    }
    // For example, table position 58 gives index 58, while position 59 gives index 60.
    const int* found = std::find(std::begin(kSpanButtonIds), std::end(kSpanButtonIds), id);
    if (found != std::end(kSpanButtonIds)) {
      SelectSpan(IndexOfButton(static_cast<int>(found - kSpanButtonIds)));
      EndDialog(IDOK);
      return TRUE;
    }
  }
  // Commands that are not span clicks, such as the radio buttons, OK and cancel, go to the base
  // class.
  return CDialog::OnCommand(wParam, lParam);
}
