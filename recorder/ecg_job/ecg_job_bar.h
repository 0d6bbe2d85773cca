// The bar of the ECG R-point and RR job (job kind 11): twelve buttons at the top of the view
// that read and save the ECG record, run the R-wave detection, begin the R-point editing, make
// the RRI spline wave and hold the job's options. The job-bar manager shows it with the
// display-position, channel-select, readout and operation bars.
#pragma once

#include <string>

#include "recorder/bars/button_row_job_bar.h"

namespace wv::ecgjob {
inline constexpr const auto& kEcgBarButtonIds = wv::bars::kJobBarButtonIds;
enum EcgPopup : int { kNoPopup = 0, kFilePopup = 1, kOptionPopup = 5 };
// The file popup's items and the option popup's.
enum EcgFileItem : int { kEcgReadWaveItem = 0, kEcgSaveWaveItem = 1, kEcgRRTextItem = 2 };
enum EcgOptionItem : int { kEcgClipboardItem = 0, kEcgHeartRateItem = 1, kEcgReplaceTypeItem = 2 };
// The bar's buttons by their place in the row (kEcgBarButtonIds); 7 and 8 do nothing.
enum EcgBarButton : int {
  kFileButton = 0,
  kRDetectButton = 1,
  kRPointEditButton = 2,
  kRRWaveButton = 3,
  kOptionButton = 4,
  kTimeSpanButton = 5,
  kAutoScaleButton = 6,
  kDisplayConditionsButton = 9,
  kRecordConditionsButton = 10,
  kReturnButton = 11,
};
// The bar's enable tables: after it is shown (and after every edit operation) and while the R
// points are being edited.
inline constexpr bool kNormalEnabled[12] = {true, true, true, true, true, true, true, true, true, false, true, true};
inline constexpr bool kEditEnabled[12] = {false, true,  false, false, false, true,
                                          true,  false, false, true,  true,  false};

// The text shown when the detection stopped because the R-point list is full: how many points
// were kept and up to which time of the record (seconds from its start) they reach.
std::string ListFullText(int count, double lastSeconds);

// The line-cursor block as the job sets it when it opens, after its R points were discarded and
// after the RRI wave replaced the record: line cursors, mouse editing, none placed.
void ResetEcgCursorBlock();

// Factories of the manager's slots (ECG bar, R-point editing sheet) and their registration.
CWnd* MakeEcgBar(CWnd* view, int stackSlot);
void RegisterEcgJob();
}  // namespace wv::ecgjob

class CJobBarECGRRDlg : public CWvButtonRowJobBar {
 public:
  explicit CJobBarECGRRDlg(CWnd* parent);
  ~CJobBarECGRRDlg() override;

  BOOL OnInitDialog() override;
  void SetButtonCaptions() override;
  void ApplyEcgPreset();
  // The R-wave detection dialog, then the RR statistics of what it left; its result.
  INT_PTR RunRDetectDialog();
  void OnPopupItem(int menuNumber, int n) override;

 protected:
  void OnBarShown() override;
  void OnArrowKey(WPARAM key) override;

 private:
  void RunButton(int index) override;
  void ShowPopup(int menuNumber, int buttonIndex);
  void ReadWaveFile();
  void BeginRPointEdit();
};
