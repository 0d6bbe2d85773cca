// The channel operation runner "実行": shows which operation the job state asks for, and on its
// start button runs it over every channel that is both recorded and flagged in the analysis
// engine, in channel order, with a progress line and a pause of 100 ms after each channel.
#pragma once

#include "platform/dialog/afx_dialog.h"

class CWvCalcuExecuteDlg : public CDialog {
 public:
  explicit CWvCalcuExecuteDlg(CWnd* parent);
  ~CWvCalcuExecuteDlg() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  // The runner's own keys (Enter starts, Escape stops) come before the key filter of the
  // dialog that called it.
  BOOL PreTranslateMessage(MSG* msg) override;

  // The window text for the job state's operation code (the template's for an unknown code).
  void SetOperationCaption();
  // Runs the operation (the buttons are disabled for good).
  void RunOperation();

  CWnd startButton;
  CWnd stopButton;

 protected:
  void OnShowWindow(BOOL show, UINT status);
  DECLARE_MESSAGE_MAP()

 private:
  void ProcessChannel(int code, int channel);
};

namespace wv::editing {
// Caption of an operation code, or nullptr for a code the runner does not know.
const char* OperationCaption(int code);
// The calling protocol of every dialog that runs a channel operation: the operation code is put
// into the job state, the runner is shown modally with `parent` as its parent, and the code is
// set back to 0. Returns the runner's result (IDCANCEL: nothing was run).
INT_PTR RunChannelOperation(CWnd* parent, int operationCode);
}  // namespace wv::editing
