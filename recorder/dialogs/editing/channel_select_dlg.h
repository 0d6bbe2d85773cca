// The channel choice "CH選択": picks the processing channel, the one channel an editing function
// works on, among the recorded channels; in display mode 1 the chosen channel becomes the only
// one on the screen.
#pragma once

#include "platform/dialog/afx_dialog.h"
#include "recorder/dialogs/editing/channel_table.h"

class CWvChannelSelectDlg : public CDialog {
 public:
  explicit CWvChannelSelectDlg(CWnd* parent);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnCancel() override;
  // Tab and Enter move the focus on; Escape is dropped.
  BOOL PreTranslateMessage(MSG* msg) override;

  void LoadSettings();
  // Only channel s stays switched on for display; the display order is built again.
  static void ShowOnlyChannel(int s);

  int selected = 0;
  wv::editing::ChannelTable table;
  CString caption = "CH選択";
  CString confirmText;        // empty: the template's
  int displayOnlyChosen = 1;  // 1: on OK the chosen channel becomes the only displayed one

 protected:
  void OnShowWindow(BOOL show, UINT status);
  DECLARE_MESSAGE_MAP()
};

namespace wv::editing {
// c when it is recorded, else the lowest recorded channel, else c (c clamped to 0..15).
int FirstUsableChannel(int c);
// The dialog in display mode 1 with the caption and button text the caller asked for.
INT_PTR RunChannelSelectDialog(CWnd* parent);
}  // namespace wv::editing
