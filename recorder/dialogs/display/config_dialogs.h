// The "Config" menu's dialogs: the perspiration meter's serial port (choose and test it) and
// what the recorder knows of the analog-input board.
#pragma once

#include "platform/controls/afx_controls.h"
#include "platform/dialog/afx_dialog.h"

class CWvSerialPortFunc;

class CWvSerialPortConditionSetDlg : public CDialogEx {
 public:
  explicit CWvSerialPortConditionSetDlg(CWnd* parent = nullptr);
  ~CWvSerialPortConditionSetDlg() override;

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  // Opens and closes the chosen port without boxes: 1 usable, 0 not.
  int TestOpenPort();
  // Opens the port and waits for the meter's frames (the check button).
  void RunConnectionCheck();
  // 1 "(使用可)", 2 "(データ受信不可)", else "(使用不可)", with its lamp.
  void ShowPortStatus(int kind);

  CString portText;
  CString statusText = "(使用出来ません )";
  int checking = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg void OnSelchangePort();
  afx_msg void OnCheckConnection();
  DECLARE_MESSAGE_MAP()

 private:
  void FillPortCombo();
  void TakeSelectedName();
  void ShowLamp(int slot);
  CWvSerialPortFunc* port_ = nullptr;
  CComboBox portCombo_;
  CStatic lampPicture_;
  CStatic devicesPicture_;
  CBitmap devicesBitmap_;
};

class CWvRegistryDlg : public CDialog {
 public:
  explicit CWvRegistryDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void ShowBoardInfo();

  CString rangeText, channelText, deviceName, deviceKind;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  afx_msg void OnShowWindow(BOOL show, UINT status);
  DECLARE_MESSAGE_MAP()

 private:
  // The pictures of the diagnosis steps: the device list, the properties, the monitor.
  CStatic pictures_[3];
  CBitmap bitmaps_[3];
};

namespace wv::bars {
INT_PTR RunSerialPortDialog(CWnd* parent);
INT_PTR RunBoardInfoDialog(CWnd* parent);
// Registers both with the job-bar manager's dialog table.
void RegisterConfigDialogs();
}  // namespace wv::bars
