// The all-controls dialog of the kit's sample resources, as a program shows it: its data
// exchange fields, the results as text lines, and the screen rectangles of the controls a
// person (or a script acting as one) clicks.
#pragma once

#include <string>
#include <vector>

#include "platform/dialog/afx_dialog.h"

class CAllControlsDialog : public CDialog {
 public:
  CAllControlsDialog();

  CString m_name = "abc";
  int m_count = 3;
  double m_factor = 1.5;
  int m_enable = 1;
  int m_direction = 1;
  int m_kind = 0;
  int m_listIndex = 1;
  CString m_memo;
  SYSTEMTIME m_date{2024, 2, 0, 29, 0, 0, 0, 0};
  CSpinButtonCtrl m_spin;

  // Where the control rectangles go once the dialog is on the screen (a Linux path in
  // UTF-8; empty: nowhere).
  std::string layoutPath;
  // The PNG file of the screen taken as the user ends the dialog (empty: none).
  std::string screenshotPath;

  // "key=value" lines (UTF-8) of the dialog's result and every exchanged field.
  std::vector<std::string> ResultLines(INT_PTR result) const;
  // "key left top right bottom" lines, screen coordinates of the dialog and its controls.
  std::vector<std::string> LayoutLines() const;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnCancel() override;

 protected:
  afx_msg LRESULT OnShown(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()
};
