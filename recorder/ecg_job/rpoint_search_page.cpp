/*
 * Runs the sheet page that moves among the R points, which are the graph's placed cursors,
 * searches and counts abnormal RR intervals, and passes the seven edit sub-mode buttons to the
 * operation bar's controller. LoadValues reads the detector's RR statistics and search position
 * and the edit channel into the members. Each action writes to the detector or the graph first and
 * then reloads and shows the values. The lamps and the enabled buttons follow the graph's edit
 * mouse sub-mode. OnOK asks the controller to end the edit; the sheet is closed by the job code
 * that follows.
 */
#include <algorithm>

#include "platform/base/msgbox.h"
#include "recorder/analysis/rpoint_detect_func.h"
#include "recorder/bars/bitmap_button_func.h"
#include "recorder/bars/edit_operation_func.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/bars/operation_bar.h"
#include "recorder/bars/pending_jobs.h"
#include "recorder/core/channel_number.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/wave_header.h"
#include "recorder/display/wave_graph.h"
#include "recorder/ecg_job/ecg_job_bar.h"
#include "recorder/ecg_job/ecg_job_ids.h"
#include "recorder/ecg_job/rpoint_pages.h"

using namespace wv::bars;

namespace {

// The last index of the R-point list; the search position stays between 0 and this value.
constexpr int kLastSearchPosition = wv::analysis::kMaxRPoints - 1;
constexpr const char* kStoreRestoreWaveQuestion =
    "波形を記憶保存しますか？\n\n ※記憶保存波形は、復元用波形として使用されます。";
// The lamps follow the sub-mode order: create, move and delete take lamps 0 to 2 as offsets from
// kSubCreate, while replace and restore take lamps 3 and 4.
constexpr int kLampIds[5] = {IDC_RS_CREATE_LAMP, IDC_RS_MOVE_LAMP, IDC_RS_DELETE_LAMP, IDC_RS_REPLACE_LAMP,
                             IDC_RS_RESTORE_LAMP};
// The sub-mode buttons in operation order 1 to 7 (create, move, delete, replace, restore,
// restore run, cancel).
constexpr int kOperationIds[7] = {IDC_RS_CREATE,  IDC_RS_MOVE,        IDC_RS_DELETE, IDC_RS_REPLACE,
                                  IDC_RS_RESTORE, IDC_RS_RESTORE_RUN, IDC_RS_CANCEL};

// With no graph the sub-mode counts as none, which leaves only Replace to be set.
int SubMode() { return g_pWaveGraph ? g_pWaveGraph->kept.editMouseMode : wv::kSubNone; }
bool ReplacementHeld() { return g_pRPointDetect && g_pRPointDetect->m_replacement.flag == 1; }

int PlacedCount() {
  return g_pWaveGraph ? std::clamp(g_pWaveGraph->cursors->cursorCount, 0, wv::analysis::kMaxRPoints) : 0;
}

// After every sub-mode operation the ECG bar takes its normal enable table again.
void EnableEcgBar() {
  // The bar's table is set only when the slot holds the ECG bar and its window still exists.
  if (auto* bar = g_pJobBar ? dynamic_cast<CJobBarECGRRDlg*>(g_pJobBar->Bar(kEcgBar)) : nullptr;
      bar && ::IsWindow(bar->m_hWnd))
    bar->EnableButtons(wv::ecgjob::kNormalEnabled);
}

}  // namespace

// Null when the slot is empty or holds another kind of bar.
CWvEditOperationFunc* wv::ecgjob::OperationController() {
  auto* bar = g_pJobBar ? dynamic_cast<CJobBarOperationDlg*>(g_pJobBar->Bar(kOperationBar)) : nullptr;
  return bar ? &bar->controller : nullptr;
}

BEGIN_MESSAGE_MAP(CWvECGRpEditPPageRpSearch, CPropertyPage)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CWvECGRpEditPPageRpSearch::CWvECGRpEditPPageRpSearch() : CPropertyPage(IDD_RP_SEARCH_PAGE) {}

void CWvECGRpEditPPageRpSearch::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Text(dx, IDC_RS_NUMBER, currentNumber);
  DDX_Text(dx, IDC_RS_L_COUNT, lowCount);
  DDX_Text(dx, IDC_RS_G_COUNT, highCount);
  DDX_Text(dx, IDC_RS_COUNT, rPointCount);
  DDX_Text(dx, IDC_RS_L, lowerMs);
  DDX_Text(dx, IDC_RS_G, upperMs);
  DDX_Text(dx, IDC_RS_CHANNEL, channelLabel);
  DDX_Text(dx, IDC_RS_CHANNEL_NAME, channelName);
}

BOOL CWvECGRpEditPPageRpSearch::OnInitDialog() {
  // Loaded before CPropertyPage::OnInitDialog, whose UpdateData(FALSE) shows the members.
  LoadValues();
  CPropertyPage::OnInitDialog();
  controller = wv::ecgjob::OperationController();
  // lampsBound keeps the lamps from being attached a second time if OnInitDialog runs again on the
  // same page object.
  if (!lampsBound && g_pBitmapButton) {
    CWnd* lamps[5];
    for (int i = 0; i < 5; ++i) lamps[i] = GetDlgItem(kLampIds[i]);
    g_pBitmapButton->AttachRPointButtons(lamps);
    lampsBound = true;
  }
  return TRUE;
}

void CWvECGRpEditPPageRpSearch::OnShowWindow(BOOL show, UINT status) {
  CPropertyPage::OnShowWindow(show, status);
  if (show) RefreshRPointSearchPage();
}

BOOL CWvECGRpEditPPageRpSearch::OnSetActive() {
  CPropertyPage::OnSetActive();
  RefreshRPointSearchButtons();
  return TRUE;
}

BOOL CWvECGRpEditPPageRpSearch::OnKillActive() {
  // Leaving the page ends a replace or restore mode in the move sub-mode.
  if (CWvEditOperationFunc* c = wv::ecgjob::OperationController();
      c && (SubMode() == wv::kSubReplace || SubMode() == wv::kSubRestore)) {
    // The controller's remembered sub-mode and draw style are set before the cancel, so the
    // sub-mode it returns to is the move sub-mode.
    c->rememberedSubMode = wv::kSubMove;
    c->rememberedDrawStyle = 0;
    c->CancelReplaceRestore();
  }
  return TRUE;
}

void CWvECGRpEditPPageRpSearch::LoadValues() {
  const CWvRRStatistics* rr = g_pRPointDetect ? &g_pRPointDetect->m_rr : nullptr;
  // The search position is 0-based and shown 1-based.
  currentNumber = rr ? rr->searchPos + 1 : 1;
  rPointCount = PlacedCount();
  lowerMs = rr ? rr->lowerLimitMs : 0.0;
  upperMs = rr ? rr->upperLimitMs : 0.0;
  lowCount = rr ? rr->lowCount : 0;
  highCount = rr ? rr->highCount : 0;
  const int channel = g_pWaveGraph ? wv::ClampChannel(g_pWaveGraph->kept.editChannel) : 0;
  // Channel 3 shows as "CH= 3"; the name is left-justified to 10 columns.
  channelLabel.Format("CH=%2d", channel + 1);
  const std::string name =
      g_pRecCondition ? wv::ReadTextField(g_pRecCondition->LiveHeader().channels[channel].name) : std::string();
  channelName.Format(" %-10s", name.c_str());
}

void CWvECGRpEditPPageRpSearch::RefreshRPointSearchPage() {
  LoadValues();
  // Values can be loaded before the page window exists; they are shown only once it does.
  if (m_hWnd) UpdateData(FALSE);
  RefreshRPointSearchButtons();
}

void CWvECGRpEditPPageRpSearch::GoToRPoint(int index) {
  const int count = PlacedCount();
  // Without a placed R point there is nothing to show: the display stays where it is.
  if (count == 0 || !g_pWaveGraph || !g_pRPointDetect) {
    LoadValues();
    UpdateData(FALSE);
    return;
  }
  // With 50 points, an index of 80 goes to 49; the Last button passes the count and so lands on
  // the last point.
  index = std::clamp(index, 0, count - 1);
  {
    CWaitCursor wait;
    // The search position is clamped as well, to the list's capacity.
    g_pRPointDetect->m_rr.searchPos = std::clamp(index, 0, kLastSearchPosition);
    g_pWaveGraph->CenterWindowAt(g_pWaveGraph->cursors->cursorPositions[index]);
    LoadValues();
    UpdateData(FALSE);
  }
  RedrawView(wv::job::kRedraw, wv::job::kOperationSubCode);
}

bool CWvECGRpEditPPageRpSearch::StoreSearchPosition() {
  if (!UpdateData(TRUE)) return false;
  // A typed 0 gives -1 and is stored as 0.
  if (g_pRPointDetect) g_pRPointDetect->m_rr.searchPos = std::clamp(currentNumber - 1, 0, kLastSearchPosition);
  return true;
}

bool CWvECGRpEditPPageRpSearch::HandleEnter(const MSG* msg) {
  if (msg->message != WM_KEYDOWN || msg->wParam != VK_RETURN) return false;
  // Enter moves the display only while the number box has the focus and its value passes
  // validation; in every case the key is consumed.
  if (::GetFocus() == ::GetDlgItem(m_hWnd, IDC_RS_NUMBER) && UpdateData(TRUE))
    GoToRPoint(std::max(currentNumber - 1, 0));
  return true;  // Enter is never passed on
}

void CWvECGRpEditPPageRpSearch::SetLamp(int index, bool lit) {
  CWnd* lamp = GetDlgItem(kLampIds[index]);
  // A lamp is left as it is when there is no bitmap source or no bitmap.
  CBitmap* bitmap = g_pBitmapButton ? g_pBitmapButton->Bitmap(lit ? kLampGreen : kLampGrey) : nullptr;
  if (lamp && bitmap) lamp->SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(HBITMAP(*bitmap)));
}

void CWvECGRpEditPPageRpSearch::RefreshRPointSearchButtons() {
  if (!m_hWnd) return;
  // All lamps go grey first, so that at most one is lit afterwards.
  for (int i = 0; i < 5; ++i) SetLamp(i, false);
  const int mode = SubMode();
  auto enable = [this](int id, bool on) {
    if (CWnd* b = GetDlgItem(id)) b->EnableWindow(on ? TRUE : FALSE);
  };
  const bool held = ReplacementHeld();
  // Replace needs a held replacement wave in the create, move, delete and replace sub-modes;
  // Restore Run and Cancel are enabled only in the replace and restore sub-modes.
  switch (mode) {
    case wv::kSubCreate:
    case wv::kSubMove:
    case wv::kSubDelete:
      SetLamp(mode - wv::kSubCreate, true);
      for (int id : {IDC_RS_CREATE, IDC_RS_MOVE, IDC_RS_DELETE, IDC_RS_RESTORE, IDC_RS_DETECT, IDC_RS_STORE_WAVE})
        enable(id, true);
      enable(IDC_RS_RESTORE_RUN, false);
      enable(IDC_RS_CANCEL, false);
      enable(IDC_RS_REPLACE, held);
      break;
    case wv::kSubReplace:
      SetLamp(3, true);
      for (int id : {IDC_RS_CREATE, IDC_RS_MOVE, IDC_RS_DELETE, IDC_RS_RESTORE_RUN}) enable(id, false);
      for (int id : {IDC_RS_RESTORE, IDC_RS_CANCEL, IDC_RS_DETECT, IDC_RS_STORE_WAVE}) enable(id, true);
      enable(IDC_RS_REPLACE, held);
      break;
    case wv::kSubRestore:
      SetLamp(4, true);
      for (int id : {IDC_RS_CREATE, IDC_RS_MOVE, IDC_RS_DELETE, IDC_RS_DETECT, IDC_RS_STORE_WAVE, IDC_RS_REPLACE})
        enable(id, false);
      for (int id : {IDC_RS_RESTORE, IDC_RS_RESTORE_RUN, IDC_RS_CANCEL}) enable(id, true);
      break;
    default: enable(IDC_RS_REPLACE, held); break;
  }
}

BOOL CWvECGRpEditPPageRpSearch::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) != BN_CLICKED) return CPropertyPage::OnCommand(wParam, lParam);
  const int id = LOWORD(wParam);
  // Button i runs operation i + 1: Delete, at index 2, runs operation 3.
  for (int i = 0; i < 7; ++i) {
    if (id != kOperationIds[i]) continue;
    RunOperation(i + 1);
    return TRUE;
  }
  switch (id) {
    case IDC_RS_SHOW:
      // A typed 0 or a negative number shows the first R point.
      if (UpdateData(TRUE)) GoToRPoint(std::max(currentNumber - 1, 0));
      return TRUE;
    case IDC_RS_FIRST: GoToRPoint(0); return TRUE;
    case IDC_RS_LAST: GoToRPoint(PlacedCount()); return TRUE;
    case IDC_RS_NEXT: Search(true); return TRUE;
    case IDC_RS_PREV: Search(false); return TRUE;
    case IDC_RS_RECOUNT: Recount(); return TRUE;
    case IDC_RS_DETECT: Detect(); return TRUE;
    case IDC_RS_STORE_WAVE: StoreRestoreCopy(); return TRUE;
    default: return CPropertyPage::OnCommand(wParam, lParam);
  }
}

void CWvECGRpEditPPageRpSearch::Search(bool next) {
  int found = 0;
  // The search starts from the typed number; a refused field stops it.
  if (!StoreSearchPosition()) return;
  {
    CWaitCursor wait;
    if (g_pRPointDetect) found = next ? g_pRPointDetect->FindNextAbnormalRr() : g_pRPointDetect->FindPrevAbnormalRr();
    RefreshRPointSearchPage();
  }
  // The page is refreshed in every case, but the view is redrawn only when the search found an
  // interval.
  if (found == 1) RedrawView(wv::job::kRedraw, wv::job::kOperationSubCode);
}

void CWvECGRpEditPPageRpSearch::Recount() {
  if (!StoreSearchPosition()) return;
  {
    CWaitCursor wait;
    if (g_pRPointDetect) g_pRPointDetect->CountAbnormalRr();
  }
  RefreshRPointSearchPage();
}

void CWvECGRpEditPPageRpSearch::RunOperation(int operation) {
  if (CWvEditOperationFunc* c = wv::ecgjob::OperationController()) {
    c->BindButtons();
    // The controller binds the buttons before each operation, and the ECG bar gets its normal
    // table back afterwards.
    c->RunRPointEditOp(operation);
    EnableEcgBar();
  }
}

void CWvECGRpEditPPageRpSearch::Detect() {
  // Detection runs only while R points are being edited; the search position restarts at the first
  // point, and the refresh shows the new count.
  if (!g_pWaveGraph || g_pWaveGraph->kept.editKind != wv::kEditRPoints) return;
  if (g_pRPointDetect) g_pRPointDetect->m_rr.searchPos = 0;
  if (auto* bar = g_pJobBar ? dynamic_cast<CJobBarECGRRDlg*>(g_pJobBar->Bar(kEcgBar)) : nullptr)
    bar->RunRDetectDialog();
  RefreshRPointSearchPage();
}

void CWvECGRpEditPPageRpSearch::StoreRestoreCopy() {
  if (AfxMessageBox(kStoreRestoreWaveQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  // Only the graph's edit channel is copied to the work area.
  if (g_pRecCondition && g_pWaveGraph) g_pRecCondition->CopyChannelToWorkArea(g_pWaveGraph->kept.editChannel);
}

void CWvECGRpEditPPageRpSearch::OnOK() {
  // The edit ends with job code 406, which closes this sheet: the controller only asks for it,
  // so the sheet is destroyed after this handler has returned.
  if (CWvEditOperationFunc* c = wv::ecgjob::OperationController()) {
    c->BindButtons();
    c->StopRPointEdit();
  }
  // The ECG bar's normal table is set even when there is no controller.
  EnableEcgBar();
}
