// The transfer-function analysis dialog "伝達関数解析": input and output channel, the analysed
// time range and the FFT settings. Like the frequency analysis dialog it loads the analysis
// engine's settings, stores them back when it runs the analysis in the operation monitor and
// leaves them as they were on 中止; the transfer function is taken over one interval covering
// the range.
#pragma once

#include "recorder/freq_job/analysis_range_dlg.h"

class CWvFFTTransferFunctionDlg : public CWvAnalysisRangeDlg {
 public:
  explicit CWvFFTTransferFunctionDlg(CWnd* parent);

  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;

  void LoadFromEngine() override;
  void Validate();
  void StoreToEngine() override;

  int input = 0, output = 0;

 protected:
  void FillLists() override;
  void CheckTypedRange() override { Validate(); }
  void FitWidth() override { ClampWidth(); }
  void OnWholeRecord();
  void OnPointsChanged();
  DECLARE_MESSAGE_MAP()

 private:
  void ClampWidth();
};
