// The R-wave detection dialog "心電図R点検出条件・検出実行": the detection conditions of the
// R-point detector and the ECG channel, the detection run in the operation monitor, and the
// discarding of the detected R points. IDOK means that a detection ran.
#pragma once

#include "platform/controls/afx_controls.h"
#include "platform/dialog/afx_dialog.h"

class CWvRDetectDlg : public CDialog {
 public:
  explicit CWvRDetectDlg(CWnd* parent);
  ~CWvRDetectDlg() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnOK() override;
  // From the engines into the members and back (the values clamped on the way in); Store is
  // false, and stores nothing, when a field is refused.
  void Load();
  bool Store();

  CString channelName;
  int channelNumber = 1;  // 1-based
  int levelNumber = 4;
  int rPointCount = 0;
  int rrMinMs = 100;
  int widthMinMs = 2;
  int widthMaxMs = 50;
  CSpinButtonCtrl levelSpin;

 protected:
  void OnShowWindow(BOOL show, UINT status);
  void OnDiscard();
  void OnChannelSelect();
  DECLARE_MESSAGE_MAP()
};
