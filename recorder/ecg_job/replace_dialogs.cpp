/*
 * Runs the page of the R-point editing sheet that captures a wave between two cursors as the ECG
 * replacement wave, and the dialog that picks the replace type. On activation the page saves the
 * graph's edit mouse sub-mode and cursor draw style and switches to the store-wave sub-mode.
 * Capture keeps the R points being edited, which are the placed cursors, in the detector's list
 * and puts up two capture cursors; Store checks them and asks the operation controller to store
 * the wave, and ReturnToRPoints publishes the kept R points again. captureFlag and rPointsSaved
 * tell OnKillActive what it still has to undo.
 */
#include "recorder/ecg_job/replace_dialogs.h"

#include <algorithm>

#include "platform/base/msgbox.h"
#include "recorder/analysis/rpoint_detect_func.h"
#include "recorder/bars/edit_operation_func.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/display/wave_graph.h"
#include "recorder/ecg_job/ecg_job_ids.h"
#include "recorder/ecg_job/rpoint_pages.h"

namespace {
constexpr const char* kStoreReplacementQuestion = "カーソル表示区間の波形を\n 心電図置換波形として記憶しますか？";
constexpr const char* kEraseQuestion = "記憶心電図置換波形を\n消去しますか？";

// Only a flag of exactly 1 counts as a held wave.
bool Held() { return g_pRPointDetect && g_pRPointDetect->m_replacement.flag == 1; }

// Only styles 1 and 2 are put back; a saved 3 becomes 0.
int RestorableDrawStyle(int style) { return style == 1 || style == 2 ? style : 0; }
}  // namespace

BEGIN_MESSAGE_MAP(CWvECGRpEditPPageECGWaveReplace, CPropertyPage)
END_MESSAGE_MAP()

CWvECGRpEditPPageECGWaveReplace::CWvECGRpEditPPageECGWaveReplace() : CPropertyPage(IDD_RP_REPLACE_PAGE) {}

void CWvECGRpEditPPageECGWaveReplace::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Radio(dx, IDC_RW_NONE, heldRadio);
}

// In the idle state only Capture can start; Store and Cancel need the capture cursors, and Erase
// needs a held wave.
void CWvECGRpEditPPageECGWaveReplace::EnableIdle() {
  auto enable = [this](int id, bool on) {
    if (CWnd* b = GetDlgItem(id)) b->EnableWindow(on ? TRUE : FALSE);
  };
  enable(IDC_RW_CAPTURE, true);
  enable(IDC_RW_STORE, false);
  enable(IDC_RW_CANCEL, false);
  enable(IDC_RW_ERASE, Held());
}

BOOL CWvECGRpEditPPageECGWaveReplace::OnInitDialog() {
  // Set before CPropertyPage::OnInitDialog, whose UpdateData(FALSE) shows it.
  heldRadio = Held() ? 1 : 0;
  CPropertyPage::OnInitDialog();
  controller = wv::ecgjob::OperationController();
  EnableIdle();
  return TRUE;
}

BOOL CWvECGRpEditPPageECGWaveReplace::OnSetActive() {
  CWvWaveGraphFunc* graph = g_pWaveGraph;
  if (graph) {
    // Saved before the sub-mode is switched, so that OnKillActive can hand the old sub-mode back
    // to the controller.
    savedSubMode = graph->kept.editMouseMode;
    savedDrawStyle = graph->cursors->drawStyle;
    graph->kept.editMouseMode = wv::kSubStoreWave;
  }
  captureFlag = rPointsSaved = 0;
  // The controller is fetched again on each activation and is null while the operation bar is
  // closed.
  controller = wv::ecgjob::OperationController();
  if (controller) {
    controller->BindButtons();
    controller->EnableForRPointEdit();
  }
  heldRadio = Held() ? 1 : 0;
  CPropertyPage::OnSetActive();
  EnableIdle();
  return TRUE;
}

BOOL CWvECGRpEditPPageECGWaveReplace::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) != BN_CLICKED) return CPropertyPage::OnCommand(wParam, lParam);
  switch (LOWORD(wParam)) {
    case IDC_RW_CAPTURE: Capture(); return TRUE;
    case IDC_RW_STORE: Store(); return TRUE;
    case IDC_RW_CANCEL: ReturnToRPoints(); return TRUE;
    case IDC_RW_ERASE: Erase(); return TRUE;
    case IDC_RW_NONE:
    case IDC_RW_HELD:
      // Writing heldRadio back undoes the click, so the radio cannot be changed by hand.
      UpdateData(FALSE);  // the radio only shows whether a wave is held
      return TRUE;
    default: return CPropertyPage::OnCommand(wParam, lParam);
  }
}

void CWvECGRpEditPPageECGWaveReplace::Capture() {
  CWvWaveGraphFunc* graph = g_pWaveGraph;
  if (!graph) return;
  CWvLineCursorSet& c = *graph->cursors;
  // Only the first Capture keeps the R points: after it, the cursors are the two capture cursors,
  // and copying them would overwrite the list.
  if (rPointsSaved == 0 && g_pRPointDetect) {
    // The R points being edited are kept by the detector while the two capture cursors are up.
    CWvRPointList& list = g_pRPointDetect->m_list;
    // At most kMaxRPoints cursors are kept, sorted into ascending order.
    list.count = std::clamp(c.cursorCount, 0, wv::analysis::kMaxRPoints);
    std::copy(c.cursorPositions, c.cursorPositions + list.count, list.points);
    std::sort(list.points, list.points + list.count);
    rPointsSaved = 1;
  }
  for (int id : {IDC_RW_CAPTURE, IDC_RW_STORE, IDC_RW_CANCEL})
    if (CWnd* b = GetDlgItem(id)) b->EnableWindow(TRUE);
  if (CWnd* b = GetDlgItem(IDC_RW_ERASE)) b->EnableWindow(Held() ? TRUE : FALSE);
  // The old cursors are erased before the count changes to two, with mouse input turned on.
  graph->EraseCursors();
  c.drawStyle = 0;
  c.mouseInputOn = 1;
  c.requestedCount = c.cursorCount = 2;
  c.cursorsOn = 1;
  {
    // A device context is taken only when the graph has a view, and it is released right after the
    // cursors are placed.
    HDC dc = graph->view ? ::GetDC(graph->view) : nullptr;
    graph->PlaceSpreadCursors(dc);
    if (dc) ::ReleaseDC(graph->view, dc);
  }
  captureFlag = 1;
}

void CWvECGRpEditPPageECGWaveReplace::Store() {
  CWvWaveGraphFunc* graph = g_pWaveGraph;
  if (!graph) return;
  const CWvLineCursorSet& c = *graph->cursors;
  // The capture fits only while the store-wave sub-mode is still active, exactly two cursors are
  // placed and both lie in the window: cursors at 900 and 400 in a window of 300 to 1000 fit.
  bool fits = graph->kept.editMouseMode == wv::kSubStoreWave && c.cursorCount == 2;
  if (fits) {
    const int lo = std::min(c.cursorPositions[0], c.cursorPositions[1]);
    const int hi = std::max(c.cursorPositions[0], c.cursorPositions[1]);
    fits = graph->windowStart <= lo && hi <= graph->windowEnd;
  }
  if (!fits) {
    AfxMessageBox(wv::ecgjob::kBadCaptureCursorsText, MB_OK | MB_ICONERROR);
    return;
  }
  if (AfxMessageBox(kStoreReplacementQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  // Without a controller nothing is stored, but the page still returns to the R points.
  if (controller) controller->StoreReplacementWave();
  ReturnToRPoints();
}

void CWvECGRpEditPPageECGWaveReplace::ReturnToRPoints() {
  CWvWaveGraphFunc* graph = g_pWaveGraph;
  if (graph) graph->EraseCursors();
  if (g_pRPointDetect) g_pRPointDetect->PublishRPoints();
  // The R points kept at Capture are published before the saved draw style is restored and the
  // view redrawn.
  if (graph) graph->cursors->drawStyle = RestorableDrawStyle(savedDrawStyle);
  wv::bars::RedrawView(wv::job::kRedraw, wv::job::kIdleSubCode);
  heldRadio = Held() ? 1 : 0;
  UpdateData(FALSE);
  EnableIdle();
  // Cleared so that OnKillActive does not undo the capture a second time.
  captureFlag = 0;
}

void CWvECGRpEditPPageECGWaveReplace::Erase() {
  if (AfxMessageBox(kEraseQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  if (g_pRPointDetect) g_pRPointDetect->m_replacement.flag = 0;
  // The work area is cleared over one channel's sample count.
  if (g_pRecCondition) wv::bars::ClearWorkArea(4, g_pRecCondition->LiveHeader().samplesPerChannel);
  heldRadio = 0;
  UpdateData(FALSE);
  EnableIdle();
}

BOOL CWvECGRpEditPPageECGWaveReplace::OnKillActive() {
  // The sub-mode saved in OnSetActive goes back through the controller whether or not a capture
  // was begun.
  if (controller) controller->SetRPointEditSubMode(savedSubMode);
  if (captureFlag == 1 && g_pWaveGraph) {
    g_pWaveGraph->EraseCursors();
    // The R points are published only if Capture kept them.
    if (rPointsSaved == 1 && g_pRPointDetect) g_pRPointDetect->PublishRPoints();
    g_pWaveGraph->cursors->drawStyle = RestorableDrawStyle(savedDrawStyle);
    wv::bars::RedrawView(wv::job::kRedraw, wv::job::kIdleSubCode);
    captureFlag = 0;
  }
  if (controller) {
    controller->BindButtons();
    controller->EnableForRPointEdit();
  }
  // The saved values are reset so that the next activation starts clean.
  rPointsSaved = savedSubMode = savedDrawStyle = 0;
  return TRUE;
}

// ---- replace type ----

CWvECGReplaceTypeSelectDlg::CWvECGReplaceTypeSelectDlg(CWnd* parent) : CDialog(IDD_ECG_REPLACE_TYPE, parent) {}

void CWvECGReplaceTypeSelectDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Radio(dx, IDC_RT_CLICK, replaceType);
}

BOOL CWvECGReplaceTypeSelectDlg::OnInitDialog() {
  // Any stored value other than 1 is shown as a click.
  replaceType = g_pRPointDetect && g_pRPointDetect->m_replaceType == 1 ? 1 : 0;
  CDialog::OnInitDialog();
  return TRUE;
}

BOOL CWvECGReplaceTypeSelectDlg::PreTranslateMessage(MSG* msg) {
  // Only 終了 and the close box end the dialog.
  if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) return TRUE;
  return CDialog::PreTranslateMessage(msg);
}

void CWvECGReplaceTypeSelectDlg::OnOK() {
  UpdateData(TRUE);
  // Only 0 or 1 is written to the detector.
  if (g_pRPointDetect) g_pRPointDetect->m_replaceType = replaceType == 1 ? 1 : 0;
  CDialog::OnOK();
}
