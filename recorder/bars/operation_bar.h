// The vertical operation bar at the right edge of the view in the waveform, frequency and ECG
// jobs: two small scroll bars that page the display and the eight buttons of the edit in progress,
// run by the bar's operation controller.
#pragma once

#include "platform/dialog/afx_dialog.h"
#include "recorder/bars/edit_operation_func.h"

namespace wv::bars {
CWnd* MakeOperationBar(CWnd* view, int stackSlot);
}  // namespace wv::bars

class CWvEditOperationFunc;
namespace wv::bars {
// The controller of the open operation bar, or null while the job has none: the R-point editing
// sheet and the view's mouse handling reach the edit steps through it.
CWvEditOperationFunc* OperationController();
// Operation 1 to 8 of the open operation bar, as its own buttons run it; the R-point editing
// sheet's buttons run operations 1 to 7 this way while the bar shows only "中止".
void RunOperation(int operation);
}  // namespace wv::bars

class CJobBarOperationDlg : public CDialog {
 public:
  explicit CJobBarOperationDlg(CWnd* parent);

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // At the right edge of the view, from the bottom of its bar-stack slot to 36 pixels above the
  // view's bottom, keeping its own width.
  void PlaceBar();
  void OnOperationButton(int operation);

  // Under the readout bar; beside the R-point editing sheet, which takes the readout bar's place,
  // while R points are edited.
  static constexpr int kUnderReadoutSlot = 2;
  static constexpr int kBesideSheetSlot = 1;

  CWvEditOperationFunc controller{this};
  int stackSlot = kUnderReadoutSlot;

 protected:
  void OnOK() override {}
  void OnCancel() override {}
  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg void OnHScroll(UINT code, UINT position, CScrollBar* bar);
  DECLARE_MESSAGE_MAP()
};

// Paging of the waveform (kinds 4 and 11) and of the frequency graphs (kind 5) by the bar's
// scroll bars: scroll code SB_LINELEFT or SB_LINERIGHT.
void ScrollWaveByPage(int code);
void ScrollWaveByQuarterPage(int code);
void ScrollFrequencyGraph(int code);
