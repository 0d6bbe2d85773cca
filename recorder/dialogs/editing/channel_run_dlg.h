// A modal dialog that chooses channels in the channel table and the settings of one channel
// operation: 実行 stores the choice and runs the operation in the channel operation runner, 中止
// stores it too and closes, so that the next opening shows the last choice. Return and Escape
// are dropped: the dialog closes only through its buttons.
#pragma once

#include "platform/dialog/afx_dialog.h"
#include "recorder/dialogs/editing/channel_table.h"

class CWvChannelRunDlg : public CDialog {
 public:
  using CDialog::CDialog;

  // The dialog's values into the analysis engine; false (nothing stored) when a field is
  // refused, which then has the focus.
  virtual bool Store() = 0;

  // Store, then the runner; its 中止 keeps this dialog open, as does a refused field.
  void OnOK() override;
  // Store as well, then close: the choice is kept, nothing runs. A refused field keeps the
  // dialog open.
  void OnCancel() override;
  BOOL PreTranslateMessage(MSG* msg) override;

  wv::editing::ChannelTable table;

 protected:
  // The operation the runner carries out with the stored settings.
  virtual int OperationCode() const = 0;
};
