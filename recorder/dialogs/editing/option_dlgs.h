// Four small dialogs that set one option each for another part of the recorder: the offset the
// detrend edits leave, whether the waveform may be edited, the range and type of a text export,
// and the target rate of a thinned waveform file.
#pragma once

#include "platform/dialog/afx_dialog.h"

// "トレンド除去基準選択": no buttons; the close box stores the choice.
class CWvSelectDeTrendingTypeDlg : public CDialogEx {
 public:
  explicit CWvSelectDeTrendingTypeDlg(CWnd* parent);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  // Escape is dropped.
  BOOL PreTranslateMessage(MSG* msg) override;

  int reference = 0;  // 0 zero, 1 start point, 2 end point

 protected:
  void OnShowWindow(BOOL show, UINT status);
  void OnSysCommand(UINT id, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};

// "波形編集<許可>or<禁止>設定": the prohibit flag of the record in memory.
class CWvWaveEditProhibitFlagSetDlg : public CDialog {
 public:
  explicit CWvWaveEditProhibitFlagSetDlg(CWnd* parent);
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

  int choice = 0;  // 0 permitted, 1 prohibited

 protected:
  void OnShowWindow(BOOL show, UINT status);
  DECLARE_MESSAGE_MAP()
};

// "テキスト書き込みタイプ選択": shown before a text export of the waveform.
class CWvWaveTextSaveTypeDlg : public CDialog {
 public:
  explicit CWvWaveTextSaveTypeDlg(CWnd* parent);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  // Tab, Enter and Escape are dropped.
  BOOL PreTranslateMessage(MSG* msg) override;
  void LoadSettings();

  int wholePage = 1;
  int cursorRange = 0;
  int dataCount = 0;
  CString rateName;
  int type = 0;  // 0 raw, 1 compressed, 2 thinned
  int thinningCount = 0;
};

// "間引き書き込み": the target rate of a thinned waveform file, among the slower rates whose
// frequency divides the current clock's evenly.
class CWvWaveThinningSaveDlg : public CDialog {
 public:
  explicit CWvWaveThinningSaveDlg(CWnd* parent);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  // A rate that is not one of the listed targets is refused and the dialog stays open.
  void OnOK() override;
  // Every key but Tab and Enter is dropped.
  BOOL PreTranslateMessage(MSG* msg) override;
  void LoadSettings();

  double recordSeconds = 0.0;
  CString rateName;
  CString targetText;
};

namespace wv::editing {
INT_PTR RunDetrendReferenceDialog(CWnd* parent);
INT_PTR RunEditPermissionDialog(CWnd* parent);
INT_PTR RunTextSaveTypeDialog(CWnd* parent);
INT_PTR RunThinningSaveDialog(CWnd* parent);
}  // namespace wv::editing
