// The setup program's dialog: the installation notes and the buttons that install the
// recorder and end the program.
#pragma once

#include <string>

#include "platform/dialog/afx_dialog.h"
#include "tools/setup/resource.h"

// What the installation copies and where.
constexpr const char* kInstallFolder = "C:\\Program Files\\VoDozedu";
constexpr const char* kProgramFile = "SigmontPro.exe";
constexpr const char* kLibraryFile = "kvsa.dll";
constexpr const char* kLinkName = "Sigmont Pro.lnk";

class CSetUpDlg : public CDialog {
 public:
  // The files are taken from `packageFolder` (a Windows path); without one, from the folder
  // of this program's file, wherever it was started from.
  explicit CSetUpDlg(CWnd* parent = nullptr, LPCSTR packageFolder = nullptr);

  // Copies the program and the library from the package folder into the install folder and
  // makes the desktop and Programs-menu links. Every step that fails says so and ends it: what
  // this run made (the folder, files and links that were not there before) is taken away again
  // and the files of an earlier installation, kept aside until the new one is complete (also
  // those that a run cut short left aside), are put back. TRUE when everything was installed.
  BOOL InstallProgram(LPCSTR linkName, LPCSTR programFile, LPCSTR libraryFile);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnSysCommand(UINT id, LPARAM lParam);
  afx_msg void OnPaint();
  afx_msg LRESULT OnQueryDragIcon(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  HICON icon_ = nullptr;
  std::string packageFolder_;  // empty: the current folder
};

class CAboutDlg : public CDialog {
 public:
  CAboutDlg() : CDialog(IDD_ABOUTBOX) {}
};
