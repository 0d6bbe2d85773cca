// The bar of the filter-design job (job kind 20): twelve buttons at the top of the view, of
// which three work: the file popup (print, screen save), the filter-design parameter panel and
// the end of the job. The job needs no waveform: entering it empties the sample memory.
#pragma once

#include "recorder/bars/button_row_job_bar.h"

namespace wv::filterjob {
inline constexpr const auto& kFilterBarButtonIds = wv::bars::kJobBarButtonIds;
inline constexpr const char* kFilterBarCaptions[12] = {"ﾌｧｲﾙ", "ﾌｨﾙﾀ作成", "", "", "", "", "", "", "", "", "", "終了"};
enum FilterPopup : int { kNoPopup = 0, kFilePopup = 1 };

// Factories of the manager's two slots (the bar, the parameter panel) and their registration.
CWnd* MakeFilterDesignBar(CWnd* view, int stackSlot);
CWnd* MakeFilterParameterPanel(CWnd* view, int stackSlot);
void RegisterFilterDesignJob();
}  // namespace wv::filterjob

class CJobBarMakeFilterDlg : public CWvButtonRowJobBar {
 public:
  explicit CJobBarMakeFilterDlg(CWnd* parent);
  ~CJobBarMakeFilterDlg() override;

  BOOL OnInitDialog() override;
  void SetButtonCaptions() override;
  void OnPopupItem(int menuNumber, int n) override;

 private:
  void RunButton(int index) override;
};
