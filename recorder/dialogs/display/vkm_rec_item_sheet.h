// The perspiration recording-condition sheet "発汗収録条件": the recording-items page (channels
// 1 to 8 with names and units, channel count, sampling choice, monitor width, record time), a
// read-only calibration page and the experiment-comment page shared with the analog sheet. The
// pages edit the live condition set.
#pragma once

#include "platform/controls/afx_controls.h"
#include "platform/dialog/afx_propsheet.h"
#include "recorder/dialogs/display/comment_page.h"
#include "recorder/dialogs/display/record_items_page.h"

class CRItemPPageVKMRecItemDlg : public CRecordItemsPage {
 public:
  static constexpr int kChannels = 8;
  static constexpr int kMinimumSeconds = 10;
  CRItemPPageVKMRecItemDlg();

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  BOOL OnApply() override;

  void LoadFromConditions();
  // False (nothing stored) when a field is refused; it then has the focus.
  bool StoreToConditions();
  void FillChannelCountCombo();
  int FillSamplingCombo();
  void FillMonitorWidthCombo(int choice);
  void ComputeRecordTimeFields();
  void ComputeMaxRecordTime();
  void RefillMonitorWidth();
  int CheckRecordTime();

  // Control ids of row i (0..7).
  static int CheckId(int i) { return i == 0 ? 1051 : 1057 + 3 * (i - 1); }

  CString name[kChannels];
  CString unit[kChannels];
  int check[kChannels] = {};
  CString countText;
  CString samplingText;
  CString monitorWidthText;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void SetMaximum(int clock, int channels);
  void ShowMembers() { UpdateData(FALSE); }
  void OnSelchangeChannelCount();
  void OnSelchangeSampling();
  void SetUnitsFor(int unitIndex, const char* unitText, const char* question);
  void ClearNames();

  CComboBox countCombo_;
  CComboBox samplingCombo_;
  CComboBox widthCombo_;
};

class CRItemPPageVKMCALDlg : public CPropertyPage {
 public:
  static constexpr int kChannels = 8;
  CRItemPPageVKMCALDlg();

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnApply() override;
  void LoadFromConditions();

  // Control ids of row i (0..7).
  static int P1VoltId(int i);
  static int P1ScaleId(int i);
  static int P2VoltId(int i) { return 1182 + 2 * i; }
  static int P2ScaleId(int i) { return 1183 + 2 * i; }

  int check[kChannels] = {};
  CString name[kChannels];
  CString unit[kChannels];
  double p1Volt[kChannels] = {}, p1Scale[kChannels] = {}, p2Volt[kChannels] = {}, p2Scale[kChannels] = {};

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

class CRItemPropertyVKMSheet : public CPropertySheet {
 public:
  explicit CRItemPropertyVKMSheet(CWnd* parent);
  CRItemPPageVKMRecItemDlg itemsPage;
  CRItemPPageVKMCALDlg calibrationPage;
  CRItemPPageCommentDlg commentPage;

 protected:
  afx_msg void OnShowWindow(BOOL show, UINT status);
  DECLARE_MESSAGE_MAP()
};

namespace wv::bars {
// Runs the sheet modally, then orders the displayed channels again by the display mode.
INT_PTR RunVKMRecConditionSheet(CWnd* parent);
extern const char* const kVkmClearNamesQuestion;    // "全CHのチャンネル名を消去しますか？"
extern const char* const kVkmPerspirationQuestion;  // "発汗量(mg/min)測定条件を設定しますか？"
extern const char* const kVkmVoltageQuestion;       // "電圧(V)測定条件を設定しますか？"
}  // namespace wv::bars
