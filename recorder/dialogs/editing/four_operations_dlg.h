// The constant arithmetic panel " 指定CH波形に定数値の四則演算を実行": adds a constant to one
// channel, subtracts it, multiplies or divides by it. The constant is typed in engineering units
// or read from the waveform at the line cursors; the arithmetic runs in the operation monitor.
// A modeless panel of the waveform job: the job-bar manager makes it (code 177) and ends it
// (code 176), which the panel asks for after a calculation and on 終了.
#pragma once

#include "recorder/dialogs/editing/wave_job_panel.h"

class CWvFourOperationsOfConstDlg : public CWvWaveJobPanel {
 public:
  explicit CWvFourOperationsOfConstDlg(CWnd* parent);
  ~CWvFourOperationsOfConstDlg() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnCancel() override;
  // Enter and Escape are dropped.
  BOOL PreTranslateMessage(MSG* msg) override;

  // The graph engine's channel, operator and constant into the controls, and back; false (and
  // nothing stored) when a field is refused.
  void LoadSettings();
  bool StoreSettings();

  int channelNumber = 1;  // shown, 1-based
  int channelIndex = 0;
  int operatorIndex = 0;  // 0 +, 1 -, 2 x, 3 /
  double constant = 0.0;
  CString channelName, channelUnit;

 protected:
  void OnShowWindow(BOOL show, UINT status);
  void OnSelectChannel();
  void OnTakeOnePoint();
  void OnTakeTwoPointMean();
  void OnTakeSectionMean();
  void OnTakeIntervalMin();
  void OnTakeIntervalMax();
  DECLARE_MESSAGE_MAP()

 private:
  void TakeCursorValue(int type);
  void TakeIntervalExtreme(bool largest);
};

namespace wv::editing {
// The job-bar manager's factory of the panel slot.
CWnd* MakeFourOperationsPanel(CWnd* view, int stackSlot);
}  // namespace wv::editing
