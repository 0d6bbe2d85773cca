// The three dialogs that run one channel operation each over the ticked channels: smoothing
// (operation 4), differentiation (5) and integration (6). They share the channel table, one
// option list and the store-and-run sequence; their settings live in the analysis engine, so
// the next opening shows the last choice.
#pragma once

#include "recorder/dialogs/editing/channel_run_dlg.h"

namespace wv::editing {
struct ChannelOperationKind;
}

class CWvChannelOperationDlg : public CWvChannelRunDlg {
 public:
  CWvChannelOperationDlg(UINT templateId, const wv::editing::ChannelOperationKind& kind, CWnd* parent);
  ~CWvChannelOperationDlg() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

  // The engine's settings into the members, and back.
  void Load();
  bool Store() override;

  CString optionText;   // the combo's edit field
  int optionIndex = 0;  // the selected option button (smoothing and integration types)

 protected:
  int OperationCode() const override;
  void OnShowWindow(BOOL show, UINT status);
  DECLARE_MESSAGE_MAP()

 private:
  const wv::editing::ChannelOperationKind& kind_;
};

class CWvSmoothingDlg : public CWvChannelOperationDlg {
 public:
  explicit CWvSmoothingDlg(CWnd* parent);
};

class CWvDifferrentDlg : public CWvChannelOperationDlg {
 public:
  explicit CWvDifferrentDlg(CWnd* parent);
};

class CWvIntegralDlg : public CWvChannelOperationDlg {
 public:
  explicit CWvIntegralDlg(CWnd* parent);
};

namespace wv::editing {
// The view's runners of the three dialogs (modal, parent the view); their results.
INT_PTR RunSmoothingDialog(CWnd* parent);
INT_PTR RunDifferentiationDialog(CWnd* parent);
INT_PTR RunIntegralDialog(CWnd* parent);
}  // namespace wv::editing
