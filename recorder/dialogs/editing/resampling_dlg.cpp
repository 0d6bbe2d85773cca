/*
 * Resamples the whole recording to a rate picked by name. OnInitDialog builds the rate-ratio table
 * for the current clock. Each show refills the combo with the rates whose ratio entry is nonzero.
 * OnOK asks for confirmation, rejects names that match no rate, and then calls ResampleRecording
 * under a wait cursor.
 */
#include "recorder/dialogs/editing/resampling_dlg.h"

#include <algorithm>
#include <cstring>

#include "platform/controls/afx_controls.h"
#include "recorder/core/published.h"
#include "recorder/core/rate_tables.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/sample_memory.h"
#include "recorder/dialogs/editing/channel_table.h"
#include "recorder/dialogs/editing/waveform_dialog_ids.h"

namespace {
constexpr char kResamplingQuestion[] = "波形作成を行いますか？";
constexpr char kUnknownRate[] = "リサンプリング周波数が正しくありません。\n一覧の周波数を選択してください。";

// Clock index derived from the live header's period; 0 without a recording condition.
int CurrentClock() {
  return g_pRecCondition ? wv::FindClockOfPeriod(g_pRecCondition->LiveHeader().samplingPeriodMs) : 0;
}

// The rate index of a name, or -1 when no rate has it.
int RateOfName(const char* name) {
  // Linear search; the first rate with an equal name wins. The caller must have checked
  // g_pRecCondition, which is dereferenced here.
  for (int i = 0; i < wv::kRateCount; ++i)
    if (g_pRecCondition->GetRateName(i) == name) return i;
  return -1;
}
}  // namespace

const char* wv::editing::UnknownRateText() { return kUnknownRate; }

bool wv::editing::ResampleRecording(const char* rateName) {
  if (!g_pRecCondition || !g_pChannelList) return false;
  const int rate = RateOfName(rateName);
  if (rate < 0) return false;
  // Built for the clock the samples are in before the conversion runs.
  BuildRateRatioTable(*g_pChannelList, CurrentClock());
  WvWaveHeader& header = g_pRecCondition->LiveHeader();
  // The marks move to the new period first; a conversion that is refused puts them back, so
  // that they keep matching the samples.
  WvEventMark marks[wv::kEventMarkSlots];
  // Snapshot of the marks and their count, restored only if the conversion reports no change.
  std::memcpy(marks, header.eventMarks, sizeof marks);
  const int markCount = header.eventMarkCount;
  const double newPeriod = wv::RatePeriodMs(std::clamp(rate, 0, wv::kRateCount - 1));
  g_pRecCondition->RescaleEventMarks(newPeriod);
  // A zero return from ChangeSamplingRate counts as refused.
  const bool changed = ChangeSamplingRate(*g_pChannelList, newPeriod) != 0;
  if (!changed) {
    std::memcpy(header.eventMarks, marks, sizeof marks);
    header.eventMarkCount = markCount;
  }
  // Rebuilt from the header's period after the call, whether or not anything changed.
  BuildRateRatioTable(*g_pChannelList, CurrentClock());
  return changed;
}

INT_PTR wv::editing::RunResamplingDialog(CWnd* parent) {
  CWvCreateReSamplingWaveDlg dialog(parent);
  return dialog.DoModal();
}

BEGIN_MESSAGE_MAP(CWvCreateReSamplingWaveDlg, CDialog)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CWvCreateReSamplingWaveDlg::CWvCreateReSamplingWaveDlg(CWnd* parent) : CDialog(IDD_RESAMPLING, parent) {}

void CWvCreateReSamplingWaveDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, IDC_RESAMPLE_CURRENT_RATE, currentRate);
  DDX_Control(dx, IDC_RESAMPLE_RATE_COMBO, rateBox_);
  DDX_CBString(dx, IDC_RESAMPLE_RATE_COMBO, chosenRate);
}

BOOL CWvCreateReSamplingWaveDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Built here so FillRateList, called on show, finds the ratios ready.
  if (g_pChannelList) BuildRateRatioTable(*g_pChannelList, CurrentClock());
  return TRUE;
}

void CWvCreateReSamplingWaveDlg::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  if (show) wv::editing::CenterWindowOnScreen(this);
  // Runs on hide notifications too, refilling the list and resetting the preselection.
  FillRateList();
}

void CWvCreateReSamplingWaveDlg::FillRateList() {
  if (!g_pRecCondition || !g_pChannelList) return;
  const int k = CurrentClock();
  currentRate = g_pRecCondition->GetRateName(k).c_str();
  // Guards against the combo not yet being attached to its window.
  if (rateBox_.m_hWnd) rateBox_.ResetContent();
  int preselected = 0;
  for (int j = 0; j < wv::kRateCount; ++j) {
    if (g_pChannelList->rateRatio[j] == 0) continue;
    if (rateBox_.m_hWnd) rateBox_.AddString(g_pRecCondition->GetRateName(j).c_str());
    // Remembers the last listed index below k: with k = 5 and ratios nonzero at 2, 3 and 7, rate 3
    // is preselected; with none below k it stays 0.
    if (j < k) preselected = j;
  }
  chosenRate = g_pRecCondition->GetRateName(preselected).c_str();
  UpdateData(FALSE);
}

BOOL CWvCreateReSamplingWaveDlg::PreTranslateMessage(MSG* msg) {
  // Arrow and Page Down keys are dropped so they cannot change the combo's selection; Enter and
  // Escape are dropped so only the buttons close the dialog.
  if (wv::editing::IsKeyDownOf(msg, {VK_TAB, VK_RETURN, VK_ESCAPE, VK_NEXT, VK_UP, VK_DOWN})) return TRUE;
  return CDialog::PreTranslateMessage(msg);
}

void CWvCreateReSamplingWaveDlg::OnOK() {
  // Asked before the text is read; No leaves the dialog open and the recording untouched.
  if (AfxMessageBox(kResamplingQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  if (!UpdateData(TRUE) || !g_pRecCondition) return;
  // A typed text that names no rate is refused before anything changes.
  if (RateOfName(chosenRate) < 0) {
    AfxMessageBox(kUnknownRate, MB_OK | MB_ICONERROR);
    return;
  }
  {
    // The wait cursor lasts only for the conversion. The dialog ends with IDOK even when
    // ResampleRecording returns false.
    CWaitCursor wait;
    wv::editing::ResampleRecording(chosenRate);
  }
  EndDialog(IDOK);
}
