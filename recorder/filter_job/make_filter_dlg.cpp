/*
 * Runs the filter-design parameter panel. Its fields pass through DDX into members, then into the
 * analysis object's filter parameters and the live header's sampling period. Apply reads and
 * stores the fields. Refresh rebuilds the rate list and shows the stored hum-filter values again.
 * The radio, rate and keyboard handlers each run Apply first, so typed edits survive the
 * redisplay. OK stores the design choices and asks the view to draw; Cancel asks the manager to
 * close the panel.
 */
#include "recorder/filter_job/make_filter_dlg.h"

#include <algorithm>

#include "recorder/analysis/analysis_func.h"
#include "recorder/bars/dialog_keys.h"
#include "recorder/bars/view_state.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/published.h"
#include "recorder/core/rate_tables.h"
#include "recorder/core/rec_condition.h"
#include "recorder/filter_job/filter_job_ids.h"

using namespace wv::filterjob;

namespace {
void SetLivePeriod(int rateIndex) {
  // The rate index is clamped to 0..30 before lookup. The chosen rate then becomes the live
  // header's sampling period.
  if (g_pRecCondition) g_pRecCondition->LiveHeader().samplingPeriodMs = wv::RatePeriodMs(std::clamp(rateIndex, 0, 30));
}
}  // namespace

// The three notch-base radios map to bases 0, 1 and 2 through ChooseBase.
BEGIN_MESSAGE_MAP(CWvMakeFilterInputParaDlg, CDialog)
ON_WM_SHOWWINDOW()
ON_BN_CLICKED(IDC_MF_BASE_QUARTER, &CWvMakeFilterInputParaDlg::OnBaseQuarter)
ON_BN_CLICKED(IDC_MF_BASE_50, &CWvMakeFilterInputParaDlg::OnBase50)
ON_BN_CLICKED(IDC_MF_BASE_60, &CWvMakeFilterInputParaDlg::OnBase60)
ON_BN_CLICKED(IDC_MF_PRINT, &CWvMakeFilterInputParaDlg::OnPrint)
ON_CBN_SELENDOK(IDC_MF_RATE, &CWvMakeFilterInputParaDlg::OnRateChosen)
END_MESSAGE_MAP()

CWvMakeFilterInputParaDlg::CWvMakeFilterInputParaDlg(CWnd* parent) : CDialog(IDD_MAKE_FILTER_PARA, parent) {}

void CWvMakeFilterInputParaDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  // Radio groups give the zero-based index of the checked button, counted from IDC_MF_LOW_PASS and
  // IDC_MF_BASE_QUARTER.
  DDX_Radio(dx, IDC_MF_LOW_PASS, filterType);
  DDX_Control(dx, IDC_MF_RATE, rateBox);
  DDX_CBString(dx, IDC_MF_RATE, rateText);
  DDX_Text(dx, IDC_MF_CUTOFF, cutoffHz);
  DDX_Radio(dx, IDC_MF_BASE_QUARTER, notchBase);
  DDX_Text(dx, IDC_MF_P, periodPoints);
  DDX_Text(dx, IDC_MF_Q, periods);
  DDX_Text(dx, IDC_MF_N, window);
  DDX_Text(dx, IDC_MF_COUNT, designCount);
}

BOOL CWvMakeFilterInputParaDlg::OnInitDialog() {
  // The members are set before CDialog::OnInitDialog, whose UpdateData(FALSE) copies them into the
  // controls. The live period follows the default rate from the moment the panel opens.
  filterType = 0;
  rateIndex = kDefaultRateIndex;
  SetLivePeriod(rateIndex);
  cutoffHz = kDefaultCutoffHz;
  if (g_pRecCondition) rateText = g_pRecCondition->GetRateName(rateIndex).c_str();
  CDialog::OnInitDialog();
  return TRUE;
}

void CWvMakeFilterInputParaDlg::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  if (!show) return;
  CRect own;
  GetWindowRect(&own);
  // Centres the panel on the primary screen: a 1920-pixel screen and a 400-pixel panel give x =
  // 760.
  const int x = ::GetSystemMetrics(SM_CXSCREEN) / 2 - own.Width() / 2;
  const int y = ::GetSystemMetrics(SM_CYSCREEN) / 2 - own.Height() / 2;
  MoveWindow(x, y, own.Width(), own.Height());
  Refresh();
}

void CWvMakeFilterInputParaDlg::Refresh() {
  if (!g_pRecCondition || !g_pAnalysis) return;
  // The combo is refilled only once its window exists.
  if (::IsWindow(rateBox.m_hWnd)) {
    rateBox.ResetContent();
    for (int i = 0; i < wv::kRateCount; ++i) rateBox.AddString(g_pRecCondition->GetRateName(i).c_str());
  }
  rateText = g_pRecCondition->GetRateName(std::clamp(rateIndex, 0, 30)).c_str();
  const CWvAnalysisFunc::CWvFilterPara& f = g_pAnalysis->m_filter;
  // The base is clamped to 0..2, and the period points are held at 1 or more for display.
  notchBase = std::clamp(f.humBaseType, 0, 2);
  periodPoints = std::max(1, g_pAnalysis->GetHumPeriodPoints(rateIndex, notchBase));
  window = f.humWindow;
  periods = f.humPeriods;
  designCount = f.humDesignCount;
  UpdateData(FALSE);
}

bool CWvMakeFilterInputParaDlg::Apply() {
  // A field that fails validation makes UpdateData(TRUE) return false, and nothing is stored.
  // Without the globals, the fields are read but go nowhere.
  if (!UpdateData(TRUE)) return false;
  if (!g_pRecCondition || !g_pAnalysis) return true;
  rateIndex = g_pRecCondition->FindRateIndex(static_cast<const char*>(rateText));
  SetLivePeriod(rateIndex);
  CWvAnalysisFunc::CWvFilterPara& f = g_pAnalysis->m_filter;
  f.humBaseType = std::clamp(notchBase, 0, 2);
  // A count of 0 or less becomes 1, and anything above kMaxDesignCount is capped.
  f.humDesignCount = designCount <= 0 ? 1 : std::min(designCount, kMaxDesignCount);
  periodPoints = g_pAnalysis->GetHumPeriodPoints(rateIndex, f.humBaseType);
  // The filter may adjust the size, so the window and period count are read back from it
  // afterwards.
  g_pAnalysis->SetHumFilterSize(window, periodPoints);
  window = f.humWindow;
  periods = f.humPeriods;
  return true;
}

bool CWvMakeFilterInputParaDlg::ApplyAndShow() {
  if (!Apply()) return false;
  // The cutoff is raised to kLowestCutoffHz at least. The other fields show the filter's stored
  // values, including humPeriod for the period points.
  cutoffHz = std::max(cutoffHz, kLowestCutoffHz);
  if (g_pAnalysis) {
    const CWvAnalysisFunc::CWvFilterPara& f = g_pAnalysis->m_filter;
    notchBase = f.humBaseType;
    window = f.humWindow;
    periodPoints = f.humPeriod;
    periods = f.humPeriods;
    designCount = f.humDesignCount;
  }
  UpdateData(FALSE);
  return true;
}

void CWvMakeFilterInputParaDlg::ChooseBase(int base) {
  // Apply runs first so that Refresh's UpdateData(FALSE) does not overwrite unsaved edits. Refresh
  // then recomputes the period points for the new base.
  if (!Apply()) return;
  if (g_pAnalysis) g_pAnalysis->m_filter.humBaseType = base;
  Refresh();
}

void CWvMakeFilterInputParaDlg::OnBaseQuarter() { ChooseBase(0); }
void CWvMakeFilterInputParaDlg::OnBase50() { ChooseBase(1); }
void CWvMakeFilterInputParaDlg::OnBase60() { ChooseBase(2); }

void CWvMakeFilterInputParaDlg::OnRateChosen() {
  // The chosen entry is read from the list by index. It then replaces the rate that Apply took
  // from the field text.
  const int selected = rateBox.GetCurSel();
  CString chosen;
  if (selected >= 0) rateBox.GetLBText(selected, chosen);
  if (!Apply()) return;
  if (selected < 0 || !g_pRecCondition) return;
  rateText = chosen;
  rateIndex = g_pRecCondition->FindRateIndex(static_cast<const char*>(chosen));
  SetLivePeriod(rateIndex);
  Refresh();
}

void CWvMakeFilterInputParaDlg::OnOK() {
  if (!Apply()) return;  // the refused field has the focus; nothing is drawn
  Refresh();
  if (g_pAnalysis) {
    CWvAnalysisFunc::CWvFilterPara& f = g_pAnalysis->m_filter;
    // Design kind is clamped to 0..3, rate index to 0..30, and cutoff to kLowestCutoffHz at least.
    f.designKind = std::clamp(filterType, 0, 3);
    f.designRateIndex = std::clamp(rateIndex, 0, 30);
    f.designCutoffHz = std::max(cutoffHz, kLowestCutoffHz);
  }
  // The panel stays open; the view draws the characteristic (job code 500).
  wv::bars::SendToView(wv::job::kMsgJobInvalidate, wv::job::kFilterResponse, wv::job::kRedrawFromStartSubCode);
}

void CWvMakeFilterInputParaDlg::OnPrint() {
  // Asks the manager to print at once, then invalidates and erases the whole view.
  wv::bars::SendToView(wv::job::kMsgJobDrawNow, wv::job::kPrint, wv::job::kNoSubCode);
  if (g_pViewWnd) g_pViewWnd->Invalidate(TRUE);
}

void CWvMakeFilterInputParaDlg::OnCancel() {
  if (!Apply()) return;  // the panel stays until the refused field is corrected
  // The job-bar manager destroys the panel on code 149.
  wv::bars::SendToView(wv::job::kMsgJobInvalidate, wv::job::kCloseFilterParameters, wv::job::kNoSubCode);
  CDialog::OnCancel();
}

BOOL CWvMakeFilterInputParaDlg::PreTranslateMessage(MSG* msg) {
  // A message the helper reports as handled goes no further. For Tab and Return, the check it runs
  // is ApplyAndShow, whose false result means a field was refused.
  if (wv::bars::SwallowEscapeCheckFields(msg, wv::bars::CheckKeys::kTabAndReturn, [this] { return ApplyAndShow(); }))
    return TRUE;
  return CDialog::PreTranslateMessage(msg);
}
