// The main dialog of the timer diagnostic program: the bound device, the live raw count of
// the time base, and the diagnosis report.
#pragma once

#include <string>

#include "platform/dialog/afx_dialog.h"
#include "timer/diag/resource.h"

class CTicoraDiagDlg : public CDialog {
 public:
  explicit CTicoraDiagDlg(CWnd* parent = nullptr);

  // The names TimInit gave at the dialog's start (CP932).
  const std::string& DeviceName() const { return deviceName_; }
  const std::string& ProductName() const { return productName_; }

 protected:
  BOOL OnInitDialog() override;
  afx_msg void OnPaint();
  afx_msg LRESULT OnQueryDragIcon(WPARAM, LPARAM);
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnReport();
  afx_msg void OnExit();
  DECLARE_MESSAGE_MAP()

 private:
  void WriteReport(const CString& path);

  HICON icon_ = nullptr;
  char deviceBuffer_[256] = {};
  char productBuffer_[256] = {};
  std::string deviceName_, productName_;
};
