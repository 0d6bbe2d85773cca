// The frequency analysis dialog "周波数解析": channel, analysed time range, FFT or MEM with its
// parameters and the cut of the range into intervals. It keeps nothing of its own: it loads
// the analysis engine's settings when it opens, stores them back whenever it closes, and runs
// the analysis in the operation monitor.
#pragma once

#include "platform/controls/afx_controls.h"
#include "platform/dialog/afx_dialog.h"
#include "recorder/freq_job/analysis_time_fields.h"

namespace wv::freqjob {
// Message the two list boxes post to the dialog for a refresh after their change.
inline constexpr UINT kMsgDeferredRefresh = WM_USER + 220;  // 1244
}  // namespace wv::freqjob

class CWvFreqOperationDlg : public CDialog, public wv::freqjob::AnalysisTimeRange {
 public:
  explicit CWvFreqOperationDlg(CWnd* parent);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void DoDataExchange(CDataExchange* dx) override;

  // Steps of the dialog, public for the tests that check their arithmetic.
  void LoadFromEngine();
  void ValidateRange();
  double ClampIntervalWidth(double width);
  void StoreToEngine();

  int channel = 0;
  CString names[16], units[16];
  int recHours = 0, recMinutes = 0, recSeconds = 0;
  CString calcText, overlapText, windowText;
  int memOrder = 0;
  CString recommendedText;
  CString pointsText;
  int intervalMode = 0;
  CString countText;
  int points = 0;
  double periodMs = 0.0, segmentSec = 0.0, maxFreqHz = 0.0, resolutionHz = 0.0;
  double widthSec = 0.0;
  int intervalCount = 0;
  double recordSec = 0.0;

 protected:
  void OnShowWindow(BOOL show, UINT status);
  void OnWholeRecord();
  void OnWidthFromRange();
  void OnWidthFromPoints();
  void OnPointsChanged();
  void OnCountChanged();
  void OnModeRange();
  void OnModeWidth();
  void OnModeCount();
  void OnResetField(UINT id);
  void OnSpin(UINT id, NMHDR* header, LRESULT* result);
  LRESULT OnDeferredRefresh(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void Read() { UpdateData(TRUE); }
  void WriteBack() { UpdateData(FALSE); }
  void EnableByMode();
  void FillLists();
};
