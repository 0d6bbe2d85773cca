// The FIR filter dialog "ＦＩＲデジタルフィルタ": which channels to filter and how, a low-pass or
// high-pass FIR filter with a cut-off from the current clock's list, or a notch (hum) filter on
// a quarter of the sampling frequency, 50 Hz or 60 Hz. The choice is stored in the analysis
// engine and the filtering runs in the channel operation runner.
#pragma once

#include "recorder/analysis/analysis_func.h"
#include "recorder/dialogs/editing/channel_run_dlg.h"

class CWvFIRDigitalFilterDlg : public CWvChannelRunDlg {
 public:
  explicit CWvFIRDigitalFilterDlg(CWnd* parent);
  ~CWvFIRDigitalFilterDlg() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

  void Load();
  bool Store() override;

  CString lowCutoffText, highCutoffText;
  int filterType = kWvLowPass;      // a WvFilterKind
  int notchBase = kWvHumQuarterFs;  // a WvHumBase
  double notchWidth = 0.0;
  double notchHalfWidth = 0.0;

 protected:
  // Operation 8 for the notch, else 7.
  int OperationCode() const override;
  void OnShowWindow(BOOL show, UINT status);
  void OnBaseClicked(UINT id);
  DECLARE_MESSAGE_MAP()

 private:
  void SetUpNotchOnce();
  bool notchSetUp_ = false;
};

namespace wv::analysisdlg {
// The notch width of a base for the current clock; false when the clock does not allow it.
bool NotchDesign(int base, double& width);
INT_PTR RunFirFilterDialog(CWnd* parent);
void RegisterAnalysisDialogs();
}  // namespace wv::analysisdlg
