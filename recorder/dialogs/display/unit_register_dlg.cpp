/*
 * Edits the unit list of the live recording conditions in a modal dialog. Each show or hide
 * reloads the fields from the conditions, OK writes them back, and a defaults button resets the
 * list after a yes/no question. When a waveform file is loaded, a store also asks the
 * channel-select bar to refill its units. Escape is swallowed, so the dialog does not close on
 * that key.
 */
#include "recorder/dialogs/display/unit_register_dlg.h"

#include "recorder/acquisition/ad_record_func.h"
#include "recorder/bars/bar_messages.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/dialogs/display/dialog_placement.h"
#include "recorder/dialogs/display/display_dialog_ids.h"

namespace {
constexpr char kDefaultsQuestion[] = "シングル座標登録単位を初期設定しますか？";
}  // namespace

// Indices 0..9 count from IDC_UNIT_FIRST and later ones from IDC_UNIT_ELEVENTH, so the ids need
// not form one block; i = 12 gives IDC_UNIT_ELEVENTH + 2.
int wv::bars::UnitEditId(int i) { return i < 10 ? IDC_UNIT_FIRST + i : IDC_UNIT_ELEVENTH + (i - 10); }

INT_PTR wv::bars::RunSingleAxisUnitDialog(CWnd* parent) {
  CWvRegisterSingleAxisUnitDlg dialog(parent);
  return dialog.DoModal();
}

BEGIN_MESSAGE_MAP(CWvRegisterSingleAxisUnitDlg, CDialog)
ON_WM_SHOWWINDOW()
ON_BN_CLICKED(IDC_UNIT_DEFAULTS, &CWvRegisterSingleAxisUnitDlg::OnDefaults)
END_MESSAGE_MAP()

CWvRegisterSingleAxisUnitDlg::CWvRegisterSingleAxisUnitDlg(CWnd* parent) : CDialog(IDD_SINGLE_AXIS_UNITS, parent) {}

void CWvRegisterSingleAxisUnitDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  for (int i = 0; i < wv::kUnitCount; ++i) DDX_Text(dx, wv::bars::UnitEditId(i), units[i]);
}

BOOL CWvRegisterSingleAxisUnitDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  return TRUE;
}

void CWvRegisterSingleAxisUnitDlg::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  // Only the placement depends on `show`; the fields are reloaded on hiding as well.
  if (show) wv::bars::PlaceDialogUnderGraph(this, 0);
  LoadUnits();
}

void CWvRegisterSingleAxisUnitDlg::LoadUnits() {
  // Without a condition object every field becomes empty.
  for (int i = 0; i < wv::kUnitCount; ++i) units[i] = g_pRecCondition ? g_pRecCondition->GetUnitText(i).c_str() : "";
  UpdateData(FALSE);
}

void CWvRegisterSingleAxisUnitDlg::StoreUnits() {
  // A failed validation or a missing condition object writes nothing and sends no refill.
  if (!UpdateData(TRUE) || !g_pRecCondition) return;
  WvRecConditionSet& live = g_pRecCondition->Live();
  for (int i = 0; i < wv::kUnitCount; ++i) live.units[i] = static_cast<const char*>(units[i]);
  // The channel-select bar offers the units in its list: it takes the new list when a waveform is shown.
  if (g_pADRecord && g_pADRecord->fileLoaded && g_pJobBar)
    if (CWnd* bar = g_pJobBar->Bar(wv::bars::kChannelSelectBar)) bar->SendMessage(wv::bars::kMsgRefillUnits, 0, 0);
}

void CWvRegisterSingleAxisUnitDlg::OnOK() {
  StoreUnits();
  // CDialog::OnOK validates the fields again and ends the dialog only if they pass.
  CDialog::OnOK();
}

void CWvRegisterSingleAxisUnitDlg::OnDefaults() {
  // Any answer but Yes leaves the conditions and the fields as they are.
  if (AfxMessageBox(kDefaultsQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  if (g_pRecCondition) g_pRecCondition->InitDefaultUnits();
  // The defaults written to the conditions replace whatever was typed in the fields and not yet
  // stored.
  LoadUnits();
}

BOOL CWvRegisterSingleAxisUnitDlg::PreTranslateMessage(MSG* msg) {
  // The dialog closes only through "登録\n終了".
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) return TRUE;
  return CDialog::PreTranslateMessage(msg);
}
