/*
 * Provides one dialog class that serves smoothing, differentiation and integration, each described
 * by a constant ChannelOperationKind. The kind selects the option buttons, fills the combo box and
 * decides how the channel table is prepared. Through pointers to members it reads and writes the
 * analysis engine's own fields. Load copies the engine's settings into the controls, and Store
 * writes them back with every index clamped, before CWvChannelRunDlg runs the operation.
 */
#include "recorder/dialogs/editing/channel_operation_dlgs.h"

#include <algorithm>

#include "recorder/analysis/analysis_func.h"
#include "recorder/core/job_state.h"
#include "recorder/core/published.h"
#include "recorder/dialogs/editing/calc_execute_dlg.h"
#include "recorder/dialogs/editing/editing_ids.h"

using wv::editing::IsRecorded;
using wv::editing::kTableRows;

// What one operation adds to the shared sequence: its option list in the combo box (the texts,
// the engine's index of the choice), its option buttons if any, and how it prepares the table.
struct wv::editing::ChannelOperationKind {
  int operationCode = wv::kOperationNone;
  bool clearsFlagsOnOpen = false;  // the engine's channel ticks cleared when the dialog opens
  bool onlyDisablesRows = false;   // unrecorded rows disabled (else hidden)
  // The option buttons from this control on (0: none) and the engine's choice among them.
  int optionButtonFirst = 0;
  // This is the highest option index Store accepts, not a control id: 0..1 for smoothing and 0..3
  // for integration.
  int optionButtonLast = 0;
  // When this is null, Load and Store leave optionIndex and the engine alone.
  int CWvAnalysisFunc::*optionButton = nullptr;
  // The combo's list: its length, what fills it first, its texts and the engine's index.
  int listLength = 0;
  // When set, this runs before the list texts are read, so the engine has its constants loaded.
  void (*prepareList)(CWvAnalysisFunc& engine) = nullptr;
  CString (*listText)(CWvAnalysisFunc& engine, int index) = nullptr;
  int (*parseListText)(CWvAnalysisFunc& engine, const CString& text) = nullptr;
  // Load and Store use this and listText without checking them, so every kind must set both.
  int CWvAnalysisFunc::*listIndex = nullptr;
  // The job's operation code is cleared when the dialog goes.
  bool clearsOperationOnClose = false;
};

namespace {

using wv::editing::ChannelOperationKind;

// This dereferences g_pAnalysis, so each caller checks that pointer first.
CWvAnalysisFunc& Engine() { return *g_pAnalysis; }

// The smoothing texts come from static engine functions, so no prepareList is needed. Its channel
// ticks survive from one opening to the next.
const ChannelOperationKind kSmoothing = {
    .operationCode = wv::kOperationSmoothing,
    .onlyDisablesRows = true,
    .optionButtonFirst = IDC_SMOOTH_QUADRATIC,
    .optionButtonLast = 1,
    .optionButton = &CWvAnalysisFunc::m_smoothingType,
    .listLength = 19,
    .listText = [](CWvAnalysisFunc&, int i) { return CWvAnalysisFunc::GetSmoothingPointsText(i); },
    .parseListText = [](CWvAnalysisFunc&,
                        const CString& text) { return CWvAnalysisFunc::ParseSmoothingPointsText(text); },
    .listIndex = &CWvAnalysisFunc::m_smoothingIndex,
    .clearsOperationOnClose = true,
};

// Differentiation has no option buttons (optionButtonFirst 0), hides the rows of unrecorded
// channels and clears the ticks on every opening.
const ChannelOperationKind kDifferentiation = {
    .operationCode = wv::kOperationDifferentiation,
    .clearsFlagsOnOpen = true,
    .listLength = 13,
    .prepareList = [](CWvAnalysisFunc& a) { a.LoadDiffTimeConstants(); },
    .listText = [](CWvAnalysisFunc& a, int i) { return a.GetDiffTimeText(i); },
    .parseListText = [](CWvAnalysisFunc& a, const CString& text) { return a.ParseDiffTimeText(text); },
    .listIndex = &CWvAnalysisFunc::m_diffSpanIndex,
};

const ChannelOperationKind kIntegration = {
    .operationCode = wv::kOperationIntegration,
    .clearsFlagsOnOpen = true,
    .onlyDisablesRows = true,
    .optionButtonFirst = IDC_INTEGRAL_PLAIN,
    .optionButtonLast = 3,
    .optionButton = &CWvAnalysisFunc::m_integrationType,
    .listLength = 5,
    .prepareList = [](CWvAnalysisFunc& a) { a.LoadIntegralTimeConstants(); },
    .listText = [](CWvAnalysisFunc& a, int i) { return a.GetIntegralTimeConstText(i); },
    .parseListText = [](CWvAnalysisFunc& a, const CString& text) { return a.ParseIntegralTimeConstText(text); },
    .listIndex = &CWvAnalysisFunc::m_integTimeConstIndex,
    .clearsOperationOnClose = true,
};

}  // namespace

BEGIN_MESSAGE_MAP(CWvChannelOperationDlg, CWvChannelRunDlg)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CWvChannelOperationDlg::CWvChannelOperationDlg(UINT templateId, const ChannelOperationKind& kind, CWnd* parent)
    : CWvChannelRunDlg(templateId, parent), kind_(kind) {}

// Only some kinds clear the job's operation code here. Differentiation leaves it as it is.
CWvChannelOperationDlg::~CWvChannelOperationDlg() {
  if (kind_.clearsOperationOnClose && g_pJobState) g_pJobState->operationCode = wv::kOperationNone;
}

int CWvChannelOperationDlg::OperationCode() const { return kind_.operationCode; }

void CWvChannelOperationDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  table.Exchange(dx);
  // Without option buttons there is no radio group to exchange.
  if (kind_.optionButtonFirst != 0) DDX_Radio(dx, kind_.optionButtonFirst, optionIndex);
  DDX_CBString(dx, IDC_EDIT_COMBO, optionText);
}

BOOL CWvChannelOperationDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  table.Bind(this);
  // Clearing the ticks before Load is what makes Load show every row unticked.
  if (g_pAnalysis && kind_.clearsFlagsOnOpen)
    std::fill(std::begin(Engine().m_opChannelFlags), std::end(Engine().m_opChannelFlags), 0);
  table.EnableRecordedRows(kind_.onlyDisablesRows);
  if (CWnd* box = GetDlgItem(IDC_EDIT_COMBO)) {
    box->SendMessage(CB_RESETCONTENT);
    if (g_pAnalysis) {
      if (kind_.prepareList) kind_.prepareList(Engine());
      // The list is filled before Load and UpdateData(FALSE), so the engine's current choice can
      // be shown in the combo's edit field.
      for (int i = 0; i < kind_.listLength; ++i) {
        const CString text = kind_.listText(Engine(), i);
        box->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(text)));
      }
    }
  }
  Load();
  UpdateData(FALSE);
  return TRUE;
}

void CWvChannelOperationDlg::Load() {
  table.LoadTexts();
  if (!g_pAnalysis) return;
  // A row is ticked only when the engine's flag is exactly 1 and the channel is recorded.
  for (int c = 0; c < kTableRows; ++c) table.checked[c] = Engine().m_opChannelFlags[c] == 1 && IsRecorded(c) ? 1 : 0;
  if (kind_.optionButton) optionIndex = Engine().*kind_.optionButton;
  optionText = kind_.listText(Engine(), Engine().*kind_.listIndex);
}

bool CWvChannelOperationDlg::Store() {
  if (!UpdateData(TRUE)) return false;
  // Without an engine nothing is stored, yet true is returned, so OnOK goes on to the runner.
  if (!g_pAnalysis) return true;
  for (int c = 0; c < kTableRows; ++c) Engine().m_opChannelFlags[c] = table.checked[c] != 0 ? 1 : 0;
  if (kind_.optionButton) Engine().*kind_.optionButton = std::clamp(optionIndex, 0, kind_.optionButtonLast);
  // A text that parses to an index outside the list is pulled back to the nearest valid one. For
  // example, -1 becomes 0.
  Engine().*kind_.listIndex = std::clamp(kind_.parseListText(Engine(), optionText), 0, kind_.listLength - 1);
  return true;
}

void CWvChannelOperationDlg::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  if (show) wv::editing::PlaceDialogBelowBarRect(this, wv::editing::kOperationDialogBarRect);
}

// ---- The three operations ----

CWvSmoothingDlg::CWvSmoothingDlg(CWnd* parent) : CWvChannelOperationDlg(IDD_SMOOTHING, kSmoothing, parent) {}

CWvDifferrentDlg::CWvDifferrentDlg(CWnd* parent)
    : CWvChannelOperationDlg(IDD_DIFFERENTIATION, kDifferentiation, parent) {}

CWvIntegralDlg::CWvIntegralDlg(CWnd* parent) : CWvChannelOperationDlg(IDD_INTEGRAL, kIntegration, parent) {}

// ---- Runners ----

INT_PTR wv::editing::RunSmoothingDialog(CWnd* parent) {
  // Without an engine the dialog is not opened, and the runner reports IDCANCEL.
  if (!g_pAnalysis) return IDCANCEL;
  CWvSmoothingDlg dialog(parent);
  return dialog.DoModal();
}
INT_PTR wv::editing::RunDifferentiationDialog(CWnd* parent) {
  if (!g_pAnalysis) return IDCANCEL;
  CWvDifferrentDlg dialog(parent);
  return dialog.DoModal();
}
INT_PTR wv::editing::RunIntegralDialog(CWnd* parent) {
  if (!g_pAnalysis) return IDCANCEL;
  CWvIntegralDlg dialog(parent);
  return dialog.DoModal();
}
