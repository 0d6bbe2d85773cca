// The time-span picker: one click on a span (or on the whole record) sets the live time-axis
// index and closes it; it also keeps where the search cursor sits in a centred page.
#pragma once

#include "platform/dialog/afx_dialog.h"

class CWvDispWaveAxisTimeDlg : public CDialog {
 public:
  static constexpr int kSpanButtons = 80;
  // The span buttons' ids in list order: button n selects index n up to "50分" and n + 1 from
  // "60分" on (the table's "55分" is not offered).
  static const int kSpanButtonIds[kSpanButtons];
  static int IndexOfButton(int n) { return n < 59 ? n : n + 1; }

  CWvDispWaveAxisTimeDlg(CWnd* view, CWnd* ownerButton);
  BOOL OnInitDialog() override;
  void OnCancel() override;
  void SelectSpan(int index);

  CWnd* ownerButton = nullptr;
  int placeChoice = 0;  // 0 page start, 1 page centre

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  afx_msg void OnShowWindow(BOOL show, UINT status);
  DECLARE_MESSAGE_MAP()

 private:
  void ReleaseOwner();
};

namespace wv::bars {
// Runs the picker under `ownerButton` (may be null); IDOK when a span was chosen.
INT_PTR RunTimeSpanPicker(CWnd* view, CWnd* ownerButton);
// The picker, then the view redrawn with the chosen span: with the search cursor alone the window
// is centred on it, otherwise it keeps its start.
void ChooseTimeSpan(CWnd* view, CWnd* ownerButton);
}  // namespace wv::bars
