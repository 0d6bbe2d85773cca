// The filter-design parameter panel "フィルタ作成パラメータ入力" (modeless, owned by the job-bar
// manager): sampling rate, filter type, the FIR cut-off and the notch filter's base frequency,
// window and printed design count. ﾌｨﾙﾀ作成 hands the design to the analysis engine and has
// the view draw its characteristic; 印刷 prints it. The chosen rate becomes the live
// conditions' sampling period, which the designs read.
#pragma once

#include "platform/controls/afx_controls.h"
#include "platform/dialog/afx_dialog.h"

namespace wv::filterjob {
inline constexpr int kDefaultRateIndex = 15;  // "1KHz"
inline constexpr double kDefaultCutoffHz = 100.0;
inline constexpr double kLowestCutoffHz = 0.001;
inline constexpr int kMaxDesignCount = 10;
}  // namespace wv::filterjob

class CWvMakeFilterInputParaDlg : public CDialog {
 public:
  explicit CWvMakeFilterInputParaDlg(CWnd* parent);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void DoDataExchange(CDataExchange* dx) override;

  // The panel's steps: the controls from the engine and the rate, and the controls into the
  // engine and the live period; Apply is false (nothing applied) when a field is refused.
  void Refresh();
  bool Apply();

  int filterType = 0;  // 0 low-pass, 1 high-pass, 2 notch
  CComboBox rateBox;
  CString rateText;
  double cutoffHz = wv::filterjob::kDefaultCutoffHz;
  int notchBase = 0;  // 0 a quarter of fs, 1 50 Hz, 2 60 Hz
  int periodPoints = 0;
  int periods = 0;
  int window = 0;
  int designCount = 1;
  int rateIndex = wv::filterjob::kDefaultRateIndex;

 protected:
  void OnShowWindow(BOOL show, UINT status);
  void OnBaseQuarter();
  void OnBase50();
  void OnBase60();
  void OnPrint();
  void OnRateChosen();
  DECLARE_MESSAGE_MAP()

 private:
  void ChooseBase(int base);
  // Tab and Enter: apply, then the fields as the engine keeps them.
  bool ApplyAndShow();
};
