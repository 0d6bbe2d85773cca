// The single-axis unit registration dialog: edits the twenty units the overlay display offers
// (units 1 to 4 fixed, 5 to 20 the user's), stores them on "登録\n終了" and can put the default
// list back.
#pragma once

#include "platform/dialog/afx_dialog.h"
#include "recorder/core/rec_condition_set.h"

class CWvRegisterSingleAxisUnitDlg : public CDialog {
 public:
  explicit CWvRegisterSingleAxisUnitDlg(CWnd* parent = nullptr);

  // The twenty fields from the unit list of the live conditions.
  void LoadUnits();
  // The twenty fields into the unit list, then the channel-select bar's unit list refilled.
  void StoreUnits();

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL PreTranslateMessage(MSG* msg) override;

  CString units[wv::kUnitCount];

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg void OnDefaults();
  DECLARE_MESSAGE_MAP()
};

namespace wv::bars {
// The edit control of unit i (0..19).
int UnitEditId(int i);
// Runs the dialog modally with `parent`.
INT_PTR RunSingleAxisUnitDialog(CWnd* parent);
}  // namespace wv::bars
