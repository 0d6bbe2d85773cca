// The transfer-function analysis dialog "伝達関数解析": input and output channel, the analysed
// time range and the FFT settings. Like the frequency analysis dialog it loads the analysis
// engine's settings, stores them back whenever it closes and runs the analysis in the
// operation monitor; the transfer function is taken over one interval covering the range.
#pragma once

#include "platform/controls/afx_controls.h"
#include "platform/dialog/afx_dialog.h"
#include "recorder/freq_job/analysis_time_fields.h"

class CWvFFTTransferFunctionDlg : public CDialog, public wv::freqjob::AnalysisTimeRange {
 public:
  explicit CWvFFTTransferFunctionDlg(CWnd* parent);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void DoDataExchange(CDataExchange* dx) override;

  void LoadFromEngine();
  void Validate();
  void StoreToEngine();

  int input = 0, output = 0;
  CString names[16], units[16];
  int recHours = 0, recMinutes = 0, recSeconds = 0;
  CString overlapText, windowText, pointsText;
  int points = 0;
  double periodMs = 0.0, segmentSec = 0.0, maxFreqHz = 0.0, resolutionHz = 0.0;
  double recordSec = 0.0, widthSec = 0.0;

 protected:
  void OnShowWindow(BOOL show, UINT status);
  void OnWholeRecord();
  void OnPointsChanged();
  void OnResetField(UINT id);
  void OnSpin(UINT id, NMHDR* header, LRESULT* result);
  LRESULT OnDeferredRefresh(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void ClampWidth();
};
