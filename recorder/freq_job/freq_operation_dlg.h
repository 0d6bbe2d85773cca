// The frequency analysis dialog "周波数解析": channel, analysed time range, FFT or MEM with its
// parameters and the cut of the range into intervals. It keeps nothing of its own: it loads
// the analysis engine's settings when it opens, stores them back when it runs the analysis in
// the operation monitor, and leaves them as they were when it is left with 中止.
#pragma once

#include "recorder/analysis/analysis_func.h"
#include "recorder/freq_job/analysis_range_dlg.h"

class CWvFreqOperationDlg : public CWvAnalysisRangeDlg {
 public:
  explicit CWvFreqOperationDlg(CWnd* parent);

  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;

  // Steps of the dialog, public for the tests that check their arithmetic.
  void LoadFromEngine() override;
  void ValidateRange();
  double ClampIntervalWidth(double width);
  void StoreToEngine() override;

  int channel = 0;
  CString calcText;
  int memOrder = 0;
  CString recommendedText;
  int intervalMode = kWvIntervalsOfRange;
  CString countText;
  int intervalCount = 0;

 protected:
  void FillLists() override;
  void CheckTypedRange() override { ValidateRange(); }
  void FitWidth() override { widthSec = ClampIntervalWidth(widthSec); }
  void OnWholeRecord();
  void OnWidthFromRange();
  void OnWidthFromPoints();
  void OnPointsChanged();
  void OnCountChanged();
  void OnModeRange();
  void OnModeWidth();
  void OnModeCount();
  LRESULT OnDeferredRefresh(WPARAM wParam, LPARAM lParam) override;
  DECLARE_MESSAGE_MAP()

 private:
  // False when a field is refused: it then has the focus, and the step does nothing more.
  bool Read() { return UpdateData(TRUE) != FALSE; }
  void WriteBack() { UpdateData(FALSE); }
  void EnableByMode();
};
