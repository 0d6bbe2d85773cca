// The R-point editing sheet: a modeless sheet without caption under the ECG job's bars, from
// the beginning of the R-point edit (job code 405) to its end (406), with its four pages.
#pragma once

#include "platform/dialog/afx_propsheet.h"
#include "recorder/ecg_job/replace_dialogs.h"
#include "recorder/ecg_job/rpoint_pages.h"

class CWvECGRpEditPropertySheet : public CPropertySheet {
 public:
  CWvECGRpEditPropertySheet(int stackSlot, CWnd* parent);
  ~CWvECGRpEditPropertySheet() override;

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  // The sheet never ends itself: the job-bar manager destroys it.
  void OnOK() override {}
  void OnCancel() override {}
  // Under the bar above its stack slot, from the operation bar's top, ending where it begins.
  void PlaceSheet();

  int stackSlot = 2;
  CWvECGRpEditPPageRpSearch searchPage;
  CWvECGRpEditPPageRRIStatistic statisticPage;
  CWvECGRpEditPPageECGWaveReplace replacePage;
  CWvECGRpEditPPageRRIDescription descriptionPage;

 protected:
  void OnShowWindow(BOOL show, UINT status);
  void OnMove(int x, int y);
  LRESULT OnRefreshButtons(WPARAM, LPARAM);
  LRESULT OnPlaceBar(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  bool placing_ = false;
};

namespace wv::ecgjob {
// Factory of the manager's R-point sheet slot.
CWnd* MakeRPointEditSheet(CWnd* view, int stackSlot);
}  // namespace wv::ecgjob
