/*
 * Implements the FIR filter dialog and its helpers. On init, Load copies the analysis engine's
 * filter settings into the controls, and a one-time notch setup picks a base the current clock
 * allows. The user then picks channels, filter kind, cut-offs and notch base, and Store writes
 * them back into the engine. NotchDesign reports a base's notch width and whether the clock
 * permits that base; it drives the width display, the base buttons' enabled state on show and the
 * base-click handler. RunFirFilterDialog shows the dialog modally only when the engine exists, and
 * the destructor resets the shared job state's operation code.
 */
#include "recorder/dialogs/analysis/fir_filter_dlg.h"

#include <algorithm>

#include "recorder/analysis/analysis_func.h"
#include "recorder/bars/pending_jobs.h"
#include "recorder/core/job_state.h"
#include "recorder/core/published.h"
#include "recorder/dialogs/analysis/analysis_dialog_ids.h"
#include "recorder/dialogs/display/dialog_placement.h"
#include "recorder/dialogs/editing/calc_execute_dlg.h"

using wv::editing::IsRecorded;
using wv::editing::kTableRows;

namespace {
// Gap passed to PlaceDialogUnderGraph each time the dialog is shown.
constexpr int kBelowBarGap = 10;
// Indexed by base 0..2, the same order as NotchDesign's switch and the notch base radio group.
constexpr int kBaseIds[3] = {IDC_FIR_BASE_QUARTER, IDC_FIR_BASE_50, IDC_FIR_BASE_60};
// Precondition: g_pAnalysis is set; RunFirFilterDialog returns IDCANCEL before any dialog exists
// when it is not.
CWvAnalysisFunc& Engine() { return *g_pAnalysis; }
}  // namespace

// Width is zeroed first, so a refused base reports 0. Bases out of range are clamped, so -1 acts
// as the quarter base and 5 as 60 Hz. The window and period the engine returns are dropped.
bool wv::analysisdlg::NotchDesign(int base, double& width) {
  int window = 0, period = 0;
  width = 0.0;
  CWvAnalysisFunc& a = Engine();
  switch (std::clamp(base, 0, 2)) {
    case 0: return a.GetHumDesignQuarterFs(window, period, width) != 0;
    case 1: return a.GetHumDesign50Hz(window, period, width) != 0;
    default: return a.GetHumDesign60Hz(window, period, width) != 0;
  }
}

// Without an engine the dialog is never created and the caller gets IDCANCEL.
INT_PTR wv::analysisdlg::RunFirFilterDialog(CWnd* parent) {
  if (!g_pAnalysis) return IDCANCEL;
  CWvFIRDigitalFilterDlg dialog(parent);
  return dialog.DoModal();
}

void wv::analysisdlg::RegisterAnalysisDialogs() {
  wv::bars::SetDialogRunner(wv::bars::kFirFilterDialog, RunFirFilterDialog);
}

// The quarter button (1594) and the 50/60 pair (2076-2077) are not contiguous, so two ranges are
// mapped; one range from 1594 to 2077 would also route every id in between.
BEGIN_MESSAGE_MAP(CWvFIRDigitalFilterDlg, CWvChannelRunDlg)
ON_WM_SHOWWINDOW()
ON_CONTROL_RANGE(BN_CLICKED, IDC_FIR_BASE_QUARTER, IDC_FIR_BASE_QUARTER, &CWvFIRDigitalFilterDlg::OnBaseClicked)
ON_CONTROL_RANGE(BN_CLICKED, IDC_FIR_BASE_50, IDC_FIR_BASE_60, &CWvFIRDigitalFilterDlg::OnBaseClicked)
END_MESSAGE_MAP()

CWvFIRDigitalFilterDlg::CWvFIRDigitalFilterDlg(CWnd* parent) : CWvChannelRunDlg(IDD_FIR_FILTER, parent) {}

// Runs on OK and on cancel alike, so the job state never keeps a filter operation after the dialog
// closes.
CWvFIRDigitalFilterDlg::~CWvFIRDigitalFilterDlg() {
  if (g_pJobState) g_pJobState->operationCode = wv::kOperationNone;
}

void CWvFIRDigitalFilterDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  table.Exchange(dx);
  DDX_CBString(dx, IDC_FIR_LOW_CUTOFF, lowCutoffText);
  DDX_CBString(dx, IDC_FIR_HIGH_CUTOFF, highCutoffText);
  DDX_Radio(dx, IDC_FIR_LOW_PASS, filterType);
  DDX_Radio(dx, IDC_FIR_BASE_QUARTER, notchBase);
  DDX_Text(dx, IDC_FIR_WIDTH, notchWidth);
  DDX_Text(dx, IDC_FIR_HALF_WIDTH, notchHalfWidth);
}

// The table is bound before Load because Load writes table.checked. Load also fills the combo
// lists directly, and UpdateData(FALSE) then puts the chosen cut-off texts into them.
BOOL CWvFIRDigitalFilterDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  table.Bind(this);
  table.EnableRecordedRows(true);
  Load();
  UpdateData(FALSE);
  return TRUE;
}

// Guarded so a later Load cannot reset the base. A nonnegative result from SelectHumFilterDesign
// is taken as the base, capped at 2. A negative result turns a stored notch choice into low-pass,
// in the dialog and in the engine.
void CWvFIRDigitalFilterDlg::SetUpNotchOnce() {
  if (notchSetUp_) return;
  notchSetUp_ = true;
  CWvAnalysisFunc& a = Engine();
  notchBase = std::clamp(a.m_filter.humBaseType, 0, 2);
  const int usable = a.SelectHumFilterDesign(notchBase);
  if (usable >= 0) {
    a.m_filter.humBaseType = std::min(usable, 2);
    notchBase = a.m_filter.humBaseType;
  } else if (filterType == kWvNotch) {
    filterType = kWvLowPass;  // no notch at this clock
    a.m_filter.kind = kWvLowPass;
  }
  // The result is ignored; a refused base leaves the width at 0, and the half width is always half
  // of it.
  wv::analysisdlg::NotchDesign(a.m_filter.humBaseType, notchWidth);
  notchHalfWidth = notchWidth * 0.5;
}

void CWvFIRDigitalFilterDlg::Load() {
  CWvAnalysisFunc& a = Engine();
  table.LoadTexts(true);
  // A row is ticked only when its channel is recorded and its engine flag is exactly 1, so a stale
  // flag on an unrecorded channel shows unticked and Store later writes 0.
  for (int c = 0; c < kTableRows; ++c) table.checked[c] = IsRecorded(c) && a.m_opChannelFlags[c] == 1 ? 1 : 0;
  // Clamped to the three radio indices 0..2 that DDX_Radio can show.
  filterType = std::clamp(a.m_filter.kind, 0, 2);
  SetUpNotchOnce();
  // The stored cut-offs are brought into the current clock's lists.
  const struct {
    int id;
    int index;
    CString& text;
    bool low;
  } lists[2] = {{IDC_FIR_LOW_CUTOFF, a.ClampLowPassCutoffIndex(), lowCutoffText, true},
                {IDC_FIR_HIGH_CUTOFF, a.ClampHighPassCutoffIndex(), highCutoffText, false}};
  for (const auto& list : lists) {
    list.text = list.low ? a.GetLowPassCutoffText(list.index) : a.GetHighPassCutoffText(list.index);
    CWnd* box = GetDlgItem(list.id);
    // The text was already set, so a missing combo still gets its text exchanged.
    if (!box) continue;
    box->SendMessage(CB_RESETCONTENT);
    // A negative clock is clamped to 0 before it indexes the per-clock counts.
    const int clock = std::max(0, wv::editing::CurrentClock());
    const int count = list.low ? a.m_filter.lowCount[clock] : a.m_filter.highCount[clock];
    for (int i = 0; i < count; ++i) {
      const CString text = list.low ? a.GetLowPassCutoffText(i) : a.GetHighPassCutoffText(i);
      box->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(text)));
    }
  }
}

// If the exchange fails, nothing reaches the engine. The table is rebound before its checks are
// read, and cut-off texts are turned back into indices by the engine's parsers.
bool CWvFIRDigitalFilterDlg::Store() {
  if (!UpdateData(TRUE)) return false;
  table.Bind(this);
  CWvAnalysisFunc& a = Engine();
  a.m_filter.kind = std::clamp(filterType, 0, 3);
  a.m_filter.humBaseType = std::clamp(notchBase, 0, 2);
  a.ParseLowPassCutoffText(lowCutoffText);
  a.ParseHighPassCutoffText(highCutoffText);
  for (int c = 0; c < kTableRows; ++c) a.m_opChannelFlags[c] = table.checked[c] != 0 ? 1 : 0;
  return true;
}

// On each show, every base button is enabled only if NotchDesign allows it. When no base is
// allowed, the notch option, base group and width controls are disabled as well.
void CWvFIRDigitalFilterDlg::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  if (!show) return;
  wv::bars::PlaceDialogUnderGraph(this, 1, kBelowBarGap);
  bool any = false;
  for (int base = 0; base < 3; ++base) {
    double width = 0.0;
    const bool allowed = wv::analysisdlg::NotchDesign(base, width);
    any |= allowed;
    if (CWnd* radio = GetDlgItem(kBaseIds[base])) radio->EnableWindow(allowed ? TRUE : FALSE);
  }
  if (any) return;
  for (int id : {IDC_FIR_NOTCH, IDC_FIR_BASE_GROUP, IDC_FIR_WIDTH_LABEL, IDC_FIR_WIDTH})
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(FALSE);
}

// The controls are read first so other edits survive the UpdateData(FALSE) below. The width is
// recomputed for the clicked base, and the half width is replaced by half of it. The engine itself
// changes only in Store.
void CWvFIRDigitalFilterDlg::OnBaseClicked(UINT id) {
  if (!UpdateData(TRUE)) return;
  const int base = id == IDC_FIR_BASE_QUARTER ? 0 : id == IDC_FIR_BASE_50 ? 1 : 2;
  wv::analysisdlg::NotchDesign(base, notchWidth);
  notchHalfWidth = notchWidth * 0.5;
  UpdateData(FALSE);
}

// Chooses the runner: the hum filter operation for the notch, the FIR operation for low-pass and
// high-pass.
int CWvFIRDigitalFilterDlg::OperationCode() const {
  return filterType == kWvNotch ? wv::kOperationHumFilter : wv::kOperationFirFilter;
}
