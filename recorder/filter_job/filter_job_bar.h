// The bar of the filter-design job (job kind 20): twelve buttons at the top of the view, of
// which three work: the file popup (print, screen save), the filter-design parameter panel and
// the end of the job. The job needs no waveform: entering it empties the sample memory.
#pragma once

#include "platform/dialog/afx_dialog.h"
#include "recorder/bars/popup_menu_list.h"

namespace wv::filterjob {
inline constexpr int kFilterBarButtonIds[12] = {1113, 1114, 1115, 1116, 1117, 1118, 1120, 1121, 1122, 1123, 1124, 1125};
inline constexpr const char* kFilterBarCaptions[12] = {"ﾌｧｲﾙ", "ﾌｨﾙﾀ作成", "", "", "", "", "", "", "", "", "", "終了"};
enum FilterPopup : int { kNoPopup = 0, kFilePopup = 1 };

// Factories of the manager's two slots (the bar, the parameter panel) and their registration.
CWnd* MakeFilterDesignBar(CWnd* view, int stackSlot);
CWnd* MakeFilterParameterPanel(CWnd* view, int stackSlot);
void RegisterFilterDesignJob();
}  // namespace wv::filterjob

class CJobBarMakeFilterDlg : public CDialog {
 public:
  explicit CJobBarMakeFilterDlg(CWnd* parent);
  ~CJobBarMakeFilterDlg() override;

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void PlaceBar();
  void SetButtonCaptions();
  void OnPopupCommand(int menuNumber, UINT command);

  CWvPopupMenuList popup;
  int stackSlot = 0;
  CWnd* buttons[12] = {};

 protected:
  void OnShowWindow(BOOL show, UINT status);
  LRESULT OnPlaceBar(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  void CacheButtons();
};
