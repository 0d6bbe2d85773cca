// The operation monitor "演算実行": runs one long analysis on the user-interface thread inside
// its start handler and shows its progress. What it runs follows the job state (job kind,
// analysis type, operation code). The stop button stays usable during the run: the run asks
// the monitor between two segments, the monitor takes the input waiting for it, and a stop
// ends the run there and puts the previous frequency result or wavelet map back.
#pragma once

#include <memory>

#include "platform/dialog/afx_dialog.h"
#include "recorder/analysis/analysis_func.h"
#include "recorder/analysis/analysis_monitor.h"

class CWvOperationMonitorDlg : public CDialog, public wv::analysis::WvAnalysisMonitor {
 public:
  explicit CWvOperationMonitorDlg(CWnd* parent);
  ~CWvOperationMonitorDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL PreTranslateMessage(MSG* msg) override;

  // The result a stop puts back, when the caller saved it before storing new settings (by
  // default the engine's state when the monitor is made).
  void KeepResultToRestore(std::unique_ptr<CWvAnalysisFunc::FreqResultCopy> saved) { saved_ = std::move(saved); }

  void SetCounters(int first, int second, int total) override;
  void SetProgress(int done);

  // wv::analysis::WvAnalysisMonitor
  void SetTitle(const char* text) override;
  void SetCaptions(const char* first, const char* second) override;
  int Total() const override { return totalSteps; }
  int LastPercent() const override { return lastPercent; }
  void SetLastPercent(int percent) override { lastPercent = percent; }
  HWND ProgressBar() const override;
  bool StopRequested() override;

  CString firstValue, secondValue;
  CString caption = "演算実行", startText = "開始", stopText = "中止";
  CString firstLabel, secondLabel;
  int lastPercent = 0;
  int firstCounter = 0, secondCounter = 0;
  int totalSteps = 0;
  // True once the user stopped a running analysis.
  bool stopped = false;

 protected:
  void OnShowWindow(BOOL show, UINT status);
  DECLARE_MESSAGE_MAP()

 private:
  void Prepare();
  // Runs the operation of the job state; false when a run reports failure.
  bool Run();
  bool running_ = false;
  std::unique_ptr<CWvAnalysisFunc::FreqResultCopy> saved_;
  std::unique_ptr<CWvAnalysisFunc::GaborResultCopy> savedMap_;
  void PutBackResults();
};
