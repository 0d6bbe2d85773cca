// The display-position bar: one scroll bar that shows and moves the display window's place in
// the whole record; above the view where the main window leaves room for it, else in the lowest
// row of the bar stack over the plot.
#pragma once

#include "platform/controls/afx_controls.h"
#include "platform/dialog/afx_dialog.h"

namespace wv::bars {
inline constexpr UINT kDispPositionDialog = 368;
inline constexpr int kDispPositionLabel = 1128;
inline constexpr int kDispPositionScroll = 1772;
inline constexpr int kDispPositionRange = 10000;
inline constexpr int kDispPositionStackSlot = 9;  // the lowest row of the bar stack
CWnd* MakeDispPositionBar(CWnd* view, int stackSlot);
}  // namespace wv::bars

class CJobBarDispPositionDlg : public CDialogEx {
 public:
  explicit CJobBarDispPositionDlg(CWnd* parent);

  BOOL OnInitDialog() override;
  void PlaceBar();
  void SyncThumb();
  void SyncThumbAndControls();

  int position = 0;  // 0..10000

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnShowWindow(BOOL show, UINT status);
  void OnHScroll(UINT code, UINT thumb, CScrollBar* bar);
  LRESULT OnSyncDisplayPosition(WPARAM afterChange, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  // The bar's scroll-bar control, once DoDataExchange has attached it.
  CScrollBar* ScrollBar() { return scroll_.m_hWnd ? &scroll_ : nullptr; }
  // Window start for a position, and the position that start really gives.
  int Convert(int wanted);
  CScrollBar scroll_;
};
