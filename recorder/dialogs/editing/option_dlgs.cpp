/*
 * Four modal option dialogs, each loading one setting from a global (g_pWaveGraph, g_pRecCondition
 * or g_pDataFile) into its controls and writing it back on its closing path. Every global is
 * checked for null first, so without it a dialog shows defaults and stores nothing. The closing
 * path differs per dialog: the close box, OK, or OK only after the typed rate passes a check. Each
 * runner builds its dialog on the stack and returns DoModal's result.
 */
#include "recorder/dialogs/editing/option_dlgs.h"

#include <algorithm>
#include <string>

#include "recorder/core/line_cursor_set.h"
#include "recorder/core/published.h"
#include "recorder/core/rate_tables.h"
#include "recorder/core/rec_condition.h"
#include "recorder/dialogs/editing/channel_table.h"
#include "recorder/dialogs/editing/editing_ids.h"
#include "recorder/display/wave_graph.h"
#include "recorder/files/data_file_func.h"

namespace {
// Upper bound for the stored thinning count; OnOK clamps 123456 to 99999 and -5 to 0.
constexpr int kHighestThinningCount = 99999;
constexpr const char* kNotATargetText = "間引き書き込み用のｻﾝﾌﾟﾘﾝｸﾞ周期は、一覧から選択してください。";

// The rate names a clock may be thinned to, in list order.
std::vector<std::string> ThinningTargets(int clock) {
  // Empty without a recording condition, which OnOK then treats as "no valid target". `clock` must
  // be a valid index into the thinning tables.
  std::vector<std::string> names;
  if (!g_pRecCondition) return names;
  const WvThinningTables& t = g_pRecCondition->Live().thinning;
  for (int i = 0; i < t.targetCount[clock]; ++i) names.push_back(g_pRecCondition->GetRateName(t.targets[clock][i]));
  return names;
}
}  // namespace

// ---- Detrend reference ----

BEGIN_MESSAGE_MAP(CWvSelectDeTrendingTypeDlg, CDialogEx)
ON_WM_SHOWWINDOW()
ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

CWvSelectDeTrendingTypeDlg::CWvSelectDeTrendingTypeDlg(CWnd* parent) : CDialogEx(IDD_DETREND_REFERENCE, parent) {}

// DDX_Radio yields -1 when no button of the group is checked; OnSysCommand maps that to 0.
void CWvSelectDeTrendingTypeDlg::DoDataExchange(CDataExchange* dx) {
  CDialogEx::DoDataExchange(dx);
  DDX_Radio(dx, IDC_OPTION_FIRST, reference);
}

BOOL CWvSelectDeTrendingTypeDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  // Overwrites the 0 the runner set, so the dialog opens on the graph's kept reference whenever a
  // graph exists.
  if (g_pWaveGraph) reference = g_pWaveGraph->kept.detrendReference;
  UpdateData(FALSE);
  return TRUE;
}

void CWvSelectDeTrendingTypeDlg::OnShowWindow(BOOL show, UINT status) {
  CDialogEx::OnShowWindow(show, status);
  if (show) wv::editing::CenterWindowOnScreen(this);
}

void CWvSelectDeTrendingTypeDlg::OnSysCommand(UINT id, LPARAM lParam) {
  // The low four bits of a WM_SYSCOMMAND id are used by the system, so they are masked off before
  // comparing with SC_CLOSE.
  if ((id & 0xFFF0) != SC_CLOSE) {
    CDialogEx::OnSysCommand(id, lParam);
    return;
  }
  // The close box is the dialog's only way out: it stores the choice.
  UpdateData(TRUE);
  // Anything outside 0..2, such as -1 from an unchecked group, is stored as 0.
  if (g_pWaveGraph) g_pWaveGraph->kept.detrendReference = reference >= 0 && reference <= 2 ? reference : 0;
  EndDialog(IDOK);
}

BOOL CWvSelectDeTrendingTypeDlg::PreTranslateMessage(MSG* msg) {
  // Escape would end the dialog through OnCancel without storing the choice, so it is swallowed.
  if (wv::editing::IsKeyDownOf(msg, {VK_ESCAPE})) return TRUE;
  return CDialogEx::PreTranslateMessage(msg);
}

// ---- Edit permission ----

BEGIN_MESSAGE_MAP(CWvWaveEditProhibitFlagSetDlg, CDialog)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CWvWaveEditProhibitFlagSetDlg::CWvWaveEditProhibitFlagSetDlg(CWnd* parent) : CDialog(IDD_EDIT_PERMISSION, parent) {}

void CWvWaveEditProhibitFlagSetDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Radio(dx, IDC_OPTION_FIRST, choice);
}

void CWvWaveEditProhibitFlagSetDlg::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  // Reloaded on every show notification, so the radio always reflects the header rather than an
  // earlier, unsaved pick.
  if (g_pRecCondition) choice = g_pRecCondition->LiveHeader().waveEditProhibit;
  UpdateData(FALSE);
}

void CWvWaveEditProhibitFlagSetDlg::OnOK() {
  UpdateData(TRUE);
  // Only 1 means prohibited; 0, -1 or any other value is stored as 0.
  if (g_pRecCondition) g_pRecCondition->LiveHeader().waveEditProhibit = choice == 1 ? 1 : 0;
  EndDialog(IDOK);
}

// ---- Text export type ----

CWvWaveTextSaveTypeDlg::CWvWaveTextSaveTypeDlg(CWnd* parent) : CDialog(IDD_TEXT_SAVE_TYPE, parent) {}

void CWvWaveTextSaveTypeDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Check(dx, IDC_TEXT_WHOLE_PAGE, wholePage);
  DDX_Check(dx, IDC_TEXT_CURSOR_RANGE, cursorRange);
  DDX_Text(dx, IDC_TEXT_COUNT, dataCount);
  DDX_Text(dx, IDC_EDIT_RATE_NAME, rateName);
  DDX_Radio(dx, IDC_TEXT_RAW, type);
  DDX_Text(dx, IDC_EDIT_VALUE, thinningCount);
}

BOOL CWvWaveTextSaveTypeDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  LoadSettings();
  return TRUE;
}

void CWvWaveTextSaveTypeDlg::LoadSettings() {
  if (g_pDataFile) {
    // Clamped so the radio index is valid; an exportMode of 5 shows the third button.
    type = std::clamp(g_pDataFile->exportMode, 0, 2);
    thinningCount = g_pDataFile->thinningNumber;
  }
  if (g_pRecCondition) rateName = g_pRecCondition->GetRateName(wv::editing::CurrentClock()).c_str();
  const CWvLineCursorSet* cursors = g_pWaveGraph ? g_pWaveGraph->cursors.get() : nullptr;
  // The cursor range is preselected only when cursors are on and exactly two are requested;
  // otherwise the whole page is.
  const bool twoCursors = cursors && cursors->cursorsOn == 1 && cursors->requestedCount == 2;
  cursorRange = twoCursors ? 1 : 0;
  wholePage = twoCursors ? 0 : 1;
  dataCount = g_pWaveGraph ? g_pWaveGraph->GetSelectionLength() : 0;
  UpdateData(FALSE);
}

BOOL CWvWaveTextSaveTypeDlg::PreTranslateMessage(MSG* msg) {
  // With Enter and Escape swallowed, only the buttons can close the dialog.
  if (wv::editing::IsKeyDownOf(msg, {VK_TAB, VK_RETURN, VK_ESCAPE})) return TRUE;
  return CDialog::PreTranslateMessage(msg);
}

void CWvWaveTextSaveTypeDlg::OnOK() {
  // UpdateData fails on non-numeric text in an int field and keeps the dialog open with nothing
  // stored.
  if (!UpdateData(TRUE)) return;
  if (g_pDataFile) {
    g_pDataFile->exportMode = std::clamp(type, 0, 2);
    g_pDataFile->thinningNumber = std::clamp(thinningCount, 0, kHighestThinningCount);
  }
  EndDialog(IDOK);
}

// ---- Thinned save ----

CWvWaveThinningSaveDlg::CWvWaveThinningSaveDlg(CWnd* parent) : CDialog(IDD_THINNING_SAVE, parent) {}

void CWvWaveThinningSaveDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, IDC_THIN_RECORD_TIME, recordSeconds);
  DDX_Text(dx, IDC_EDIT_RATE_NAME, rateName);
  DDX_CBString(dx, IDC_EDIT_COMBO, targetText);
}

BOOL CWvWaveThinningSaveDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  LoadSettings();
  return TRUE;
}

void CWvWaveThinningSaveDlg::LoadSettings() {
  // Clock index of the current sampling period, used for the rate name, the saved target and the
  // list.
  const int k = wv::editing::CurrentClock();
  if (g_pRecCondition) {
    rateName = g_pRecCondition->GetRateName(k).c_str();
    recordSeconds = g_pRecCondition->LiveHeader().recordLengthSec;
    targetText = g_pRecCondition->GetThinningTargetName(k).c_str();
  }
  if (CWnd* box = GetDlgItem(IDC_EDIT_COMBO)) {
    // Cleared first so a repeated LoadSettings does not duplicate the entries; the list is filled
    // before UpdateData(FALSE) puts targetText into the box.
    box->SendMessage(CB_RESETCONTENT);
    for (const std::string& name : ThinningTargets(k))
      box->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  }
  UpdateData(FALSE);
}

BOOL CWvWaveThinningSaveDlg::PreTranslateMessage(MSG* msg) {
  // Every keydown except Tab and Enter is swallowed before the dialog or its controls see it,
  // Escape included.
  if (msg->message == WM_KEYDOWN && msg->wParam != VK_TAB && msg->wParam != VK_RETURN) return TRUE;
  return CDialog::PreTranslateMessage(msg);
}

void CWvWaveThinningSaveDlg::OnOK() {
  if (!UpdateData(TRUE) || !g_pRecCondition) return;
  const int k = wv::editing::CurrentClock();
  // Any other rate would be thinned by the ratio of the list's first entry.
  const std::vector<std::string> targets = ThinningTargets(k);
  // Exact text comparison against the list rebuilt now; an empty or hand-edited name is refused.
  if (std::find(targets.begin(), targets.end(), std::string(targetText)) == targets.end()) {
    AfxMessageBox(kNotATargetText, MB_OK | MB_ICONERROR);
    return;
  }
  // Stored by name only after the check above succeeded.
  g_pRecCondition->SetThinningTarget(k, static_cast<const char*>(targetText));
  EndDialog(IDOK);
}

// ---- Runners ----

INT_PTR wv::editing::RunDetrendReferenceDialog(CWnd* parent) {
  CWvSelectDeTrendingTypeDlg dialog(parent);
  // Default only; OnInitDialog replaces it when a wave graph exists.
  dialog.reference = 0;
  return dialog.DoModal();
}
INT_PTR wv::editing::RunEditPermissionDialog(CWnd* parent) {
  CWvWaveEditProhibitFlagSetDlg dialog(parent);
  return dialog.DoModal();
}
INT_PTR wv::editing::RunTextSaveTypeDialog(CWnd* parent) {
  CWvWaveTextSaveTypeDlg dialog(parent);
  return dialog.DoModal();
}
INT_PTR wv::editing::RunThinningSaveDialog(CWnd* parent) {
  CWvWaveThinningSaveDlg dialog(parent);
  return dialog.DoModal();
}
