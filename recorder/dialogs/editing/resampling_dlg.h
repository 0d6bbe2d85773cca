// The resampling dialog: the whole recording converted to another rate of the rate table, one
// that divides the current rate evenly (frames thinned out) or is a whole multiple of it
// (frames filled in by straight-line interpolation).
#pragma once

#include "platform/controls/afx_controls.h"
#include "platform/dialog/afx_dialog.h"

class CWvCreateReSamplingWaveDlg : public CDialog {
 public:
  explicit CWvCreateReSamplingWaveDlg(CWnd* parent = nullptr);

  // The current rate's name, the rates it can be converted to, and the preselected one: the
  // fastest of those below the current rate, else the first rate.
  void FillRateList();

  CString currentRate;
  CString chosenRate;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void DoDataExchange(CDataExchange* dx) override;
  afx_msg void OnShowWindow(BOOL show, UINT status);
  DECLARE_MESSAGE_MAP()

 private:
  CComboBox rateBox_;  // the rates to convert to, attached by the data exchange
};

namespace wv::editing {
INT_PTR RunResamplingDialog(CWnd* parent);
// Converts the recording to the rate named `rateName`; the event marks follow the new period
// only when the samples did. False (nothing changed) when the conversion was not possible.
bool ResampleRecording(const char* rateName);
// The text of the box for a rate name that is not in the rate table.
const char* UnknownRateText();
}  // namespace wv::editing
