// The pages of the R-point editing sheet: R-point navigation and edit modes, the RR statistics
// with their search limits, and the explanation. The replacement-wave page is in
// replace_dialogs.h. The R points being edited are the graph engine's placed line cursors.
#pragma once

#include "platform/dialog/afx_propsheet.h"

class CWvEditOperationFunc;

namespace wv::ecgjob {
// The operation bar's controller, or null when the bar is not open.
CWvEditOperationFunc* OperationController();
}  // namespace wv::ecgjob

class CWvECGRpEditPPageRpSearch : public CPropertyPage {
 public:
  CWvECGRpEditPPageRpSearch();

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  // "終了": the edited R points become the list and the edit ends.
  void OnOK() override;
  // Enter in the number box shows that R point; true when the key was taken.
  bool HandleEnter(const MSG* msg);

  void RefreshRPointSearchPage();
  // Shows R point `index` (0-based; beyond the count the last) in the middle of the window.
  void GoToRPoint(int index);
  // The number typed as the search's starting point; false when the field is refused.
  bool StoreSearchPosition();
  void RefreshRPointSearchButtons();

  int currentNumber = 1;
  int lowCount = 0, highCount = 0;
  int rPointCount = 0;
  double lowerMs = 0.0, upperMs = 0.0;
  CString channelLabel, channelName;
  bool lampsBound = false;
  CWvEditOperationFunc* controller = nullptr;

 protected:
  void OnShowWindow(BOOL show, UINT status);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  DECLARE_MESSAGE_MAP()

 private:
  void LoadValues();
  void Search(bool next);
  void Recount();
  void RunOperation(int operation);
  void Detect();
  void StoreRestoreCopy();
  void SetLamp(int index, bool lit);
};

class CWvECGRpEditPPageRRIStatistic : public CPropertyPage {
 public:
  CWvECGRpEditPPageRRIStatistic();

  void DoDataExchange(CDataExchange* dx) override;
  void RefreshRriStatisticPage();

  double meanMs = 0.0, sdMs = 0.0;
  double meanBpm = 0.0, sdBpm = 0.0;
  double lowerMs = 0.0, upperMs = 0.0;
  double lowerGain = 3.0, upperGain = 3.0;
  CString lowerFormula, upperFormula;

 protected:
  void OnShowWindow(BOOL show, UINT status);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  DECLARE_MESSAGE_MAP()

 private:
  void Compute();
  void SetLowerGain(double gain);
  void SetUpperGain(double gain);
};

class CWvECGRpEditPPageRRIDescription : public CPropertyPage {
 public:
  CWvECGRpEditPPageRRIDescription();
};

namespace wv::ecgjob {
// Heart rate of a mean RR interval and of its SD, as the statistics page shows them.
double MeanBpm(double meanMs);
double SdBpm(double meanMs, double sdMs);
}  // namespace wv::ecgjob
