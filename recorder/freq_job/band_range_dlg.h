// The band range dialog "帯域別周波数解析範囲設定": the low, medium and high bands whose powers
// the one-graph spectrum page sums, the LF and HF bands of an RR-interval spectrum, and whether
// the band powers, the LF/HF values and the mean and median power frequencies are shown.
#pragma once

#include "platform/dialog/afx_dialog.h"

class CWvFreqAnalysisHzParaSetDlg : public CDialog {
 public:
  explicit CWvFreqAnalysisHzParaSetDlg(CWnd* parent);

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void DoDataExchange(CDataExchange* dx) override;

  // The field rules the keys apply; false when a field is refused (it then has the focus).
  bool ClampRule();
  bool PushUpRule();
  bool PushDownRule();

  int bandDisplay = 0;
  double lowFrom = 0.0, lowTo = 0.0, mediumFrom = 0.0, mediumTo = 0.0, highFrom = 0.0, highTo = 0.0;
  int lfhfDisplay = 0;
  double lfFrom = 0.0, lfTo = 0.0, hfFrom = 0.0, hfTo = 0.0;
  int mpfDisplay = 0;
  double maxFreqHz = 0.0;

 private:
  void SetDerived();
};
