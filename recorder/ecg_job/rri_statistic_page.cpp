/*
 * A property page shows the detector's RR statistics, with mean and SD converted to beats per
 * minute and the two limit formulas as text. Every action ends in RefreshRriStatisticPage, which
 * copies m_rr into the fields and pushes them to the controls. Compute asks first and then runs
 * the detector's statistic steps. The gain buttons write a gain and a new limit straight into
 * m_rr.
 */
#include <cmath>

#include "platform/base/msgbox.h"
#include "recorder/analysis/ecg/rr_statistics.h"
#include "recorder/analysis/rpoint_detect_func.h"
#include "recorder/core/published.h"
#include "recorder/ecg_job/ecg_job_ids.h"
#include "recorder/ecg_job/rpoint_pages.h"

namespace {
constexpr const char* kComputeQuestion = "統計値を\n算出しますか？";

// The gain buttons of L and G in the order of their captions "2", "2.5", "3", "3.5", "4".
constexpr int kLowerGainIds[5] = {IDC_ST_L_GAIN_2, IDC_ST_L_GAIN_25, IDC_ST_L_GAIN_3, IDC_ST_L_GAIN_35,
                                  IDC_ST_L_GAIN_4};
// Index i of both ID tables matches kGains[i], so the third button of either row gives gain 3.0.
constexpr int kUpperGainIds[5] = {IDC_ST_G_GAIN_2, IDC_ST_G_GAIN_25, IDC_ST_G_GAIN_3, IDC_ST_G_GAIN_35,
                                  IDC_ST_G_GAIN_4};
constexpr double kGains[5] = {2.0, 2.5, 3.0, 3.5, 4.0};
}  // namespace

double wv::ecgjob::MeanBpm(double meanMs) {
  // The result is 60000 / meanMs truncated to 0.01: 800 gives 75.0, and 850 gives 70.588…, shown
  // as 70.58. A mean of zero or below gives 0.
  return meanMs > 0.0 ? std::trunc(1000.0 / meanMs * 60.0 * 100.0) / 100.0 : 0.0;
}

double wv::ecgjob::SdBpm(double meanMs, double sdMs) {
  // This scales the mean rate by SD / mean and truncates to 0.001: a mean of 800 and SD of 40 give
  // 75 × 0.05 = 3.75.
  return meanMs > 0.0 ? std::trunc(MeanBpm(meanMs) * (sdMs / meanMs) * 1000.0) / 1000.0 : 0.0;
}

BEGIN_MESSAGE_MAP(CWvECGRpEditPPageRRIStatistic, CPropertyPage)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CWvECGRpEditPPageRRIStatistic::CWvECGRpEditPPageRRIStatistic() : CPropertyPage(IDD_RP_STATISTIC_PAGE) {}

void CWvECGRpEditPPageRRIStatistic::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Text(dx, IDC_ST_MEAN, meanMs);
  DDX_Text(dx, IDC_ST_SD, sdMs);
  DDX_Text(dx, IDC_ST_MEAN_BPM, meanBpm);
  DDX_Text(dx, IDC_ST_SD_BPM, sdBpm);
  DDX_Text(dx, IDC_ST_L, lowerMs);
  DDX_Text(dx, IDC_ST_G, upperMs);
  DDX_Text(dx, IDC_ST_L_FORMULA, lowerFormula);
  DDX_Text(dx, IDC_ST_G_FORMULA, upperFormula);
}

void CWvECGRpEditPPageRRIStatistic::OnShowWindow(BOOL show, UINT status) {
  CPropertyPage::OnShowWindow(show, status);
  // The page refreshes on each show, so changes made on other pages appear here.
  if (show) RefreshRriStatisticPage();
}

void CWvECGRpEditPPageRRIStatistic::RefreshRriStatisticPage() {
  // Without a detector the fields keep their last values, but the rates and formulas are still
  // recomputed from them.
  if (g_pRPointDetect) {
    const CWvRRStatistics& rr = g_pRPointDetect->m_rr;
    meanMs = rr.meanMs;
    sdMs = rr.sdMs;
    lowerMs = rr.lowerLimitMs;
    upperMs = rr.upperLimitMs;
    lowerGain = rr.lowerGain;
    upperGain = rr.upperGain;
  }
  meanBpm = wv::ecgjob::MeanBpm(meanMs);
  sdBpm = wv::ecgjob::SdBpm(meanMs, sdMs);
  // %3.1f shows a gain of 3 as "L=M-SD×3.0=".
  lowerFormula.Format("L=M-SD×%3.1f=", lowerGain);
  upperFormula.Format("G=M+SD×%3.1f=", upperGain);
  // This can be called before the page window exists; then only the member fields change.
  if (m_hWnd) UpdateData(FALSE);
}

BOOL CWvECGRpEditPPageRRIStatistic::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Only button clicks are handled here; other notifications go to the base class.
  if (HIWORD(wParam) != BN_CLICKED) return CPropertyPage::OnCommand(wParam, lParam);
  const int id = LOWORD(wParam);
  if (id == IDC_ST_COMPUTE) {
    Compute();
    return TRUE;
  }
  // An ID that matches no gain button falls through to the base class.
  for (int i = 0; i < 5; ++i) {
    if (id == kLowerGainIds[i]) {
      SetLowerGain(kGains[i]);
      return TRUE;
    }
    if (id == kUpperGainIds[i]) {
      SetUpperGain(kGains[i]);
      return TRUE;
    }
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

void CWvECGRpEditPPageRRIStatistic::Compute() {
  // A No answer or a missing detector leaves the statistics as they were.
  if (AfxMessageBox(kComputeQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES || !g_pRPointDetect) return;
  {
    CWaitCursor wait;
    double sd = 0.0;
    g_pRPointDetect->ComputeRrStatistics(sd);
    // The limits are computed after the statistics they use, and the abnormal count comes last.
    g_pRPointDetect->ComputeRrLimits();
    g_pRPointDetect->FillMissingRrLimits();
    g_pRPointDetect->CountAbnormalRr();
  }
  RefreshRriStatisticPage();
}

// A new gain gives a new limit at once; the abnormal counts wait for the search page's recount.
void CWvECGRpEditPPageRRIStatistic::SetLowerGain(double gain) {
  if (!g_pRPointDetect) return;
  CWvRRStatistics& rr = g_pRPointDetect->m_rr;
  rr.lowerGain = gain;
  // The limit is computed from m_rr's mean and SD, not from the values shown in the edit boxes.
  rr.lowerLimitMs = wv::analysis::DeriveLowerRrLimit(rr.meanMs, rr.sdMs, gain);
  RefreshRriStatisticPage();
}

void CWvECGRpEditPPageRRIStatistic::SetUpperGain(double gain) {
  if (!g_pRPointDetect) return;
  CWvRRStatistics& rr = g_pRPointDetect->m_rr;
  rr.upperGain = gain;
  rr.upperLimitMs = wv::analysis::DeriveUpperRrLimit(rr.meanMs, rr.sdMs, gain);
  RefreshRriStatisticPage();
}

// This page has only its dialog template and no handlers of its own.
CWvECGRpEditPPageRRIDescription::CWvECGRpEditPPageRRIDescription() : CPropertyPage(IDD_RP_DESCRIPTION_PAGE) {}
