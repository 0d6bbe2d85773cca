// The spectrum line export dialog "パワースペクトル時系列テキスト保存": which analysis lines of
// the last spectrum (or wavelet) analysis go to a text file, and how many are skipped between
// two written ones; then the data-file object's export runs.
#pragma once

#include "platform/dialog/afx_dialog.h"

class CWvPowerLineTextSaveDlg : public CDialog {
 public:
  // jobKind: the job the bar runs in (kept for the caller's record; the export follows the
  // analysis type).
  CWvPowerLineTextSaveDlg(CWnd* parent, int jobKind);

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void DoDataExchange(CDataExchange* dx) override;

  int LineCount() const;
  void Load();
  // False (nothing stored) when a field is refused; it then has the focus.
  bool Store();

  int lineCount = 0, firstLine = 0, lastLine = 0, thinning = 0;
  int jobKind = 0;
};
