/*
 * Defines the two buttons shared by the channel operation dialogs: both store the settings first,
 * and only OK runs the operation.
 */
#include "recorder/dialogs/editing/channel_run_dlg.h"

#include "recorder/dialogs/editing/calc_execute_dlg.h"

void CWvChannelRunDlg::OnOK() {
  if (!Store()) return;
  // If the runner reports IDCANCEL, the dialog stays open.
  if (wv::editing::RunChannelOperation(this, OperationCode()) == IDCANCEL) return;
  EndDialog(IDOK);
}

void CWvChannelRunDlg::OnCancel() {
  if (!Store()) return;
  EndDialog(IDCANCEL);
}

BOOL CWvChannelRunDlg::PreTranslateMessage(MSG* msg) {
  if (wv::editing::IsKeyDownOf(msg, {VK_RETURN, VK_ESCAPE})) return TRUE;
  return CDialog::PreTranslateMessage(msg);
}
