// The recorder's application object and its about box.
#pragma once

#include "platform/afx/afxwin.h"
#include "platform/dialog/afx_dialog.h"

class CSigmontProApp : public CWinApp {
 public:
  CSigmontProApp();
  BOOL InitInstance() override;
  int ExitInstance() override;

  afx_msg void OnAppAbout();
  DECLARE_MESSAGE_MAP()
};

class CAboutDlg : public CDialogEx {
 public:
  CAboutDlg();
};
