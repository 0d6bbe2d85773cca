#include "recorder/dialogs/editing/channel_operation_dlgs.h"

#include <algorithm>

#include "recorder/analysis/analysis_func.h"
#include "recorder/core/job_state.h"
#include "recorder/core/published.h"
#include "recorder/dialogs/editing/calc_execute_dlg.h"
#include "recorder/dialogs/editing/editing_ids.h"

using wv::editing::IsRecorded;
using wv::editing::kTableRows;

namespace {
constexpr int kSmoothingPointOptions = 19;
constexpr int kDiffSpanOptions = 13;
constexpr int kIntegralTimeOptions = 5;
CWvAnalysisFunc& Engine() { return *g_pAnalysis; }
}  // namespace

BEGIN_MESSAGE_MAP(CWvChannelOperationDlg, CWvChannelRunDlg)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CWvChannelOperationDlg::CWvChannelOperationDlg(UINT templateId, int operationCode, CWnd* parent)
    : CWvChannelRunDlg(templateId, parent), operationCode_(operationCode) {}

void CWvChannelOperationDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  table.Exchange(dx);
  if (HasOptionButtons()) DDX_Radio(dx, OptionButtonFirst(), optionIndex);
  DDX_CBString(dx, IDC_EDIT_COMBO, optionText);
}

BOOL CWvChannelOperationDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  table.Bind(this);
  if (g_pAnalysis && ClearsFlagsOnOpen())
    std::fill(std::begin(Engine().m_opChannelFlags), std::end(Engine().m_opChannelFlags), 0);
  table.EnableRecordedRows(OnlyDisablesRows());
  if (CWnd* box = GetDlgItem(IDC_EDIT_COMBO)) {
    box->SendMessage(CB_RESETCONTENT);
    if (g_pAnalysis)
      for (const CString& text : OptionTexts())
        box->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(text)));
  }
  Load();
  UpdateData(FALSE);
  return TRUE;
}

void CWvChannelOperationDlg::Load() {
  table.LoadTexts();
  if (!g_pAnalysis) return;
  for (int c = 0; c < kTableRows; ++c) table.checked[c] = Engine().m_opChannelFlags[c] == 1 && IsRecorded(c) ? 1 : 0;
  if (HasOptionButtons()) optionIndex = LoadOptionIndex();
  optionText = StoredOptionText();
}

void CWvChannelOperationDlg::Store() {
  UpdateData(TRUE);
  if (!g_pAnalysis) return;
  for (int c = 0; c < kTableRows; ++c) Engine().m_opChannelFlags[c] = table.checked[c] != 0 ? 1 : 0;
  StoreOptions(optionText, optionIndex);
}

void CWvChannelOperationDlg::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  if (show) wv::editing::PlaceDialogBelowBarRect(this, wv::editing::kOperationDialogBarRect);
}

// ---- Smoothing ----

CWvSmoothingDlg::CWvSmoothingDlg(CWnd* parent)
    : CWvChannelOperationDlg(IDD_SMOOTHING, wv::kOperationSmoothing, parent) {}
CWvSmoothingDlg::~CWvSmoothingDlg() {
  if (g_pJobState) g_pJobState->operationCode = wv::kOperationNone;
}
int CWvSmoothingDlg::OptionButtonFirst() const { return IDC_SMOOTH_QUADRATIC; }
int CWvSmoothingDlg::LoadOptionIndex() const { return Engine().m_smoothingType; }
std::vector<CString> CWvSmoothingDlg::OptionTexts() {
  std::vector<CString> texts;
  for (int i = 0; i < kSmoothingPointOptions; ++i) texts.push_back(CWvAnalysisFunc::GetSmoothingPointsText(i));
  return texts;
}
CString CWvSmoothingDlg::StoredOptionText() {
  return CWvAnalysisFunc::GetSmoothingPointsText(Engine().m_smoothingIndex);
}
void CWvSmoothingDlg::StoreOptions(const CString& text, int option) {
  Engine().m_smoothingType = std::clamp(option, 0, 1);
  Engine().m_smoothingIndex =
      std::clamp(CWvAnalysisFunc::ParseSmoothingPointsText(text), 0, kSmoothingPointOptions - 1);
}

// ---- Differentiation ----

CWvDifferrentDlg::CWvDifferrentDlg(CWnd* parent)
    : CWvChannelOperationDlg(IDD_DIFFERENTIATION, wv::kOperationDifferentiation, parent) {}
std::vector<CString> CWvDifferrentDlg::OptionTexts() {
  Engine().LoadDiffTimeConstants();
  std::vector<CString> texts;
  for (int i = 0; i < kDiffSpanOptions; ++i) texts.push_back(Engine().GetDiffTimeText(i));
  return texts;
}
CString CWvDifferrentDlg::StoredOptionText() { return Engine().GetDiffTimeText(Engine().m_diffSpanIndex); }
void CWvDifferrentDlg::StoreOptions(const CString& text, int) {
  Engine().m_diffSpanIndex = std::clamp(Engine().ParseDiffTimeText(text), 0, kDiffSpanOptions - 1);
}

// ---- Integration ----

CWvIntegralDlg::CWvIntegralDlg(CWnd* parent)
    : CWvChannelOperationDlg(IDD_INTEGRAL, wv::kOperationIntegration, parent) {}
CWvIntegralDlg::~CWvIntegralDlg() {
  if (g_pJobState) g_pJobState->operationCode = wv::kOperationNone;
}
int CWvIntegralDlg::OptionButtonFirst() const { return IDC_INTEGRAL_PLAIN; }
int CWvIntegralDlg::LoadOptionIndex() const { return Engine().m_integrationType; }
std::vector<CString> CWvIntegralDlg::OptionTexts() {
  Engine().LoadIntegralTimeConstants();
  std::vector<CString> texts;
  for (int i = 0; i < kIntegralTimeOptions; ++i) texts.push_back(Engine().GetIntegralTimeConstText(i));
  return texts;
}
CString CWvIntegralDlg::StoredOptionText() { return Engine().GetIntegralTimeConstText(Engine().m_integTimeConstIndex); }
void CWvIntegralDlg::StoreOptions(const CString& text, int option) {
  Engine().m_integrationType = std::clamp(option, 0, 3);
  Engine().m_integTimeConstIndex = std::clamp(Engine().ParseIntegralTimeConstText(text), 0, kIntegralTimeOptions - 1);
}

// ---- Runners ----

INT_PTR wv::editing::RunSmoothingDialog(CWnd* parent) {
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
