// The recording-condition sheet "収録条件" and its recording-items page: input channels with their
// names and units, sampling rate, monitor width and record time of the live condition set. The
// calibration page and the experiment-comment page follow it.
#pragma once

#include "platform/controls/afx_controls.h"
#include "platform/dialog/afx_propsheet.h"
#include "recorder/core/wave_header.h"
#include "recorder/dialogs/display/calibration_page.h"
#include "recorder/dialogs/display/comment_page.h"
#include "recorder/dialogs/display/record_items_page.h"

// Which conditions the sheet may change, from the job kind.
enum class RecSheetKind : int { kAnalog = 1, kSerialPerspiration = 2, kBoardPerspiration = 3, kDisplay = 4 };
RecSheetKind SheetKindOfJob(int jobKind);

class CRItemPPageRecItemDlg : public CRecordItemsPage {
 public:
  static constexpr int kChannels = wv::kChannelCount;
  CRItemPPageRecItemDlg();

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  BOOL OnApply() override;

  // The members from and into the live condition set.
  void LoadFromConditions();
  void StoreToConditions();
  void FillMonitorWidthList();
  int CountCheckedChannels();
  void CheckRateForChannels();
  void CheckRecordTime();
  void UpdateMaximumRecordTime();
  void ConfirmRecordingChanges();

  // Control ids of channel k (0..15).
  static int InputId(int k) { return k == 0 ? 1051 : 1054 + 3 * k; }

  RecSheetKind sheetKind = RecSheetKind::kAnalog;
  int inputCheck[kChannels] = {};
  CString name[kChannels];
  CString unit[kChannels];
  CString rateText;
  CString rateLabel;
  CString monitorWidthText;
  int channelCount = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void BeforeRecordTimeSpin() override { CountCheckedChannels(); }
  // A display job shows the record's time without taking it.
  bool RecordTimeBounded() const override { return AnalogKind(); }

 private:
  bool AnalogKind() const { return sheetKind != RecSheetKind::kDisplay; }
  int RateIndexOfText() const;
  void FillRateList();
  void LimitRowsToBoard();
  void LockForDisplayJob();
  void OnChannelCheck();
  void SetAllChannels(int state);
  void ClearTexts(CString (&texts)[kChannels], const char* question);
  void OnSelchangeSamplingFrequency();
  void ShowMembers();

  CComboBox rateCombo_;
  CComboBox widthCombo_;
  int loadedChecks_[kChannels] = {};
  int loadedRate_ = 0;
  double loadedSeconds_ = 0.0;
  int loadedTimeAxis_ = 0;
};

class CRItemPropertySheet : public CPropertySheet {
 public:
  CRItemPropertySheet(int jobKind, CWnd* parent);
  void InitPages();
  void CenterOnScreen();
  CRItemPPageRecItemDlg itemsPage;
  CRItemPPageCALDlg calibrationPage;
  CRItemPPageCommentDlg commentPage;

 protected:
  afx_msg void OnShowWindow(BOOL show, UINT status);
  DECLARE_MESSAGE_MAP()

 private:
  int jobKind_;
};

namespace wv::bars {
INT_PTR RunRecConditionSheet(CWnd* parent);
// Both recording-condition sheets: centred on the screen, the top at least 2 pixels down.
void CenterSheetOnScreen(CWnd* sheet);
// Question and warnings of the recording-items page (CP932).
extern const char* const kTooManyChannelsWarning;
extern const char* const kRecordTimeError;
extern const char* const kClearNamesQuestion;
extern const char* const kClearUnitsQuestion;
extern const char* const kDiscardRecordingQuestion;
}  // namespace wv::bars
