// The modal dialog of the channel-select bar's "CH設定": which channels the per-pane auto-scale
// fits to their own data. It opens under its owner button, which stays pressed while it is open.
#pragma once

#include "platform/dialog/afx_dialog.h"
#include "recorder/core/wave_header.h"

namespace wv::bars {
inline constexpr int kAutoScaleBoxIds[wv::kChannelCount] = {1807, 1810, 1811, 1812, 1813, 1814, 1815, 1816,
                                                            1817, 1818, 1819, 1820, 1821, 1822, 1823, 1824};
}  // namespace wv::bars

class CJobBarSetAutoScaleDlg : public CDialog {
 public:
  CJobBarSetAutoScaleDlg(CWnd* parent, CWnd* ownerButton);

  BOOL OnInitDialog() override;

  int checks[wv::kChannelCount] = {};
  CWnd* ownerButton = nullptr;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg void OnBox(UINT id);
  afx_msg void OnAll();
  afx_msg void OnReset();
  DECLARE_MESSAGE_MAP()

 private:
  // The boxes as the graph engine's per-pane auto-scale flags.
  void StoreFlags();
};
