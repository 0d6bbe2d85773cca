// The two dialogs of the ECG replacement wave: the sheet's page that captures a clean beat
// between two cursors as the replacement wave (or erases it), and the dialog that chooses
// whether a click or a double-click pastes it in the replace sub-mode.
#pragma once

#include "platform/dialog/afx_propsheet.h"

class CWvEditOperationFunc;

class CWvECGRpEditPPageECGWaveReplace : public CPropertyPage {
 public:
  CWvECGRpEditPPageECGWaveReplace();

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  void ReturnToRPoints();

  int heldRadio = 0;  // 0 無し, 1 有り
  CWvEditOperationFunc* controller = nullptr;
  int captureFlag = 0;
  int rPointsSaved = 0;
  int savedSubMode = 0;
  int savedDrawStyle = 0;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  DECLARE_MESSAGE_MAP()

 private:
  void EnableIdle();
  void Capture();
  void Store();
  void Erase();
};

class CWvECGReplaceTypeSelectDlg : public CDialog {
 public:
  explicit CWvECGReplaceTypeSelectDlg(CWnd* parent);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnOK() override;

  int replaceType = 0;  // 0 click, 1 double-click
};

namespace wv::ecgjob {
inline constexpr const char* kBadCaptureCursorsText = "カーソル表示が不適切です。";
}
