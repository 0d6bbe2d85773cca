// The three dialogs that run one channel operation each over the ticked channels: smoothing
// (operation 4), differentiation (5) and integration (6). They share the channel table, one
// option list and the store-and-run sequence; their settings live in the analysis engine, so
// the next opening shows the last choice.
#pragma once

#include <vector>

#include "recorder/dialogs/editing/channel_run_dlg.h"

class CWvChannelOperationDlg : public CWvChannelRunDlg {
 public:
  CWvChannelOperationDlg(UINT templateId, int operationCode, CWnd* parent);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

  // The engine's settings into the members, and back.
  void Load();
  void Store() override;

  CString optionText;   // the combo's edit field
  int optionIndex = 0;  // the selected option button (smoothing and integration types)

 protected:
  // The operation's own part of the preparation and of the store.
  virtual bool ClearsFlagsOnOpen() const { return true; }
  virtual bool OnlyDisablesRows() const { return true; }
  virtual bool HasOptionButtons() const { return false; }
  virtual int OptionButtonFirst() const { return 0; }
  virtual int LoadOptionIndex() const { return 0; }
  virtual std::vector<CString> OptionTexts() = 0;
  virtual CString StoredOptionText() = 0;
  virtual void StoreOptions(const CString& text, int option) = 0;
  int OperationCode() const override { return operationCode_; }

  void OnShowWindow(BOOL show, UINT status);
  DECLARE_MESSAGE_MAP()

 private:
  int operationCode_;
};

class CWvSmoothingDlg : public CWvChannelOperationDlg {
 public:
  explicit CWvSmoothingDlg(CWnd* parent);
  ~CWvSmoothingDlg() override;

 protected:
  bool ClearsFlagsOnOpen() const override { return false; }
  bool HasOptionButtons() const override { return true; }
  int OptionButtonFirst() const override;
  int LoadOptionIndex() const override;
  std::vector<CString> OptionTexts() override;
  CString StoredOptionText() override;
  void StoreOptions(const CString& text, int option) override;
};

class CWvDifferrentDlg : public CWvChannelOperationDlg {
 public:
  explicit CWvDifferrentDlg(CWnd* parent);

 protected:
  bool OnlyDisablesRows() const override { return false; }
  std::vector<CString> OptionTexts() override;
  CString StoredOptionText() override;
  void StoreOptions(const CString& text, int option) override;
};

class CWvIntegralDlg : public CWvChannelOperationDlg {
 public:
  explicit CWvIntegralDlg(CWnd* parent);
  ~CWvIntegralDlg() override;

 protected:
  bool HasOptionButtons() const override { return true; }
  int OptionButtonFirst() const override;
  int LoadOptionIndex() const override;
  std::vector<CString> OptionTexts() override;
  CString StoredOptionText() override;
  void StoreOptions(const CString& text, int option) override;
};

namespace wv::editing {
// The view's runners of the three dialogs (modal, parent the view); their results.
INT_PTR RunSmoothingDialog(CWnd* parent);
INT_PTR RunDifferentiationDialog(CWnd* parent);
INT_PTR RunIntegralDialog(CWnd* parent);
}  // namespace wv::editing
