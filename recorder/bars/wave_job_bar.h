// The wave job bar: the row of twelve buttons at the top of the waveform-display job, with its
// five popup menus (file, analysis, calculation, wave edit, options).
#pragma once

#include "platform/dialog/afx_dialog.h"
#include "recorder/bars/popup_menu_list.h"

namespace wv::bars {
// Dialog resource of the bar and its buttons in bar order.
inline constexpr UINT kWaveBarDialog = 363;
inline constexpr int kWaveBarButtonIds[12] = {1113, 1114, 1115, 1116, 1117, 1118, 1120, 1121, 1122, 1123, 1124, 1125};

// The buttons by their place in the row (kWaveBarButtonIds); the first five open the popups.
enum WaveBarButton : int {
  kFileButton = 0,
  kAnalysisButton = 1,
  kCalculationButton = 2,
  kWaveEditButton = 3,
  kOptionsButton = 4,
  kTimeSpanButton = 5,
  kAutoScaleButton = 6,
  kSearchCursorButton = 7,
  kTwoCursorsButton = 8,
  kDisplayConditionsButton = 9,
  kRecordConditionsButton = 10,
  kEndButton = 11,
};

enum WavePopup : int { kNoPopup = 0, kFilePopup, kAnalysisPopup, kCalculationPopup, kWaveEditPopup, kOptionsPopup };
// The file popup's items: the readers (the waveform file, the meter's text file, and the
// DATASET and big-endian binary imports, operations 18 and 21), the channel synthesis and the saves.
enum WaveFileItem : int {
  kReadWaveItem = 0,
  kReadMeterTextItem = 1,
  kChannelSynthesisItem = 2,
  kSaveWaveItem = 3,
  kSaveThinnedItem = 4,
  kSaveTextItem = 5,
  kSaveScreenItem = 6,
  kPrintItem = 7,
  kReadDatasetItem = 8,
  kReadBinaryItem = 9,
};
// The analysis popup's items.
enum WaveAnalysisItem : int { kFrequencyItem = 0, kWaveletItem = 1, kEcgItem = 2, kFilterDesignItem = 3 };
// The calculation popup's items: four dialogs of the view, then the job's two panels.
enum WaveCalculationItem : int {
  kSmoothingItem = 0,
  kFilterItem = 1,
  kDifferentiationItem = 2,
  kIntegralItem = 3,
  kFourOperationsItem = 4,
  kIndexComputationItem = 5,  // only reads the record
};
// The wave-edit popup's items: the edits at the cursors, then the interactive edits.
enum WaveEditItem : int {
  kDeleteLeftItem = 0,
  kDeleteRightItem = 1,
  kDeleteSectionItem = 2,
  kCutSectionItem = 3,
  kZeroSectionItem = 4,
  kZeroNegativeItem = 5,
  kSplineEditItem = 6,
  kCurveDetrendItem = 7,
  kMultiPointDetrendItem = 8,
  kLinearDetrendItem = 9,
};
// The options popup's items.
enum WaveOptionsItem : int {
  kEventCommentItem = 0,
  kSingleAxisUnitItem = 1,
  kEditPermissionItem = 2,
  kClipboardItem = 3,
  kChannelAddDeleteItem = 4,
  kChannelSortItem = 5,
  kTimeBaseCorrectionItem = 6,
  kResamplingItem = 7,
  kSineItem = 8,
  kSweepSineItem = 9,
};
inline bool IsWaveFileReader(int n) {
  return n == kReadWaveItem || n == kReadMeterTextItem || n == kReadDatasetItem || n == kReadBinaryItem;
}

// The window caption calls of the view the bar makes (registered by the program).
struct WaveBarCaption {
  void (*setCaption)(const char* jobText, const char* detailText, int takeFileName) = nullptr;
  void (*updateWithFile)() = nullptr;
};
void SetWaveBarCaption(const WaveBarCaption& caption);
const WaveBarCaption& WaveBarCaptionCalls();

// The Left and Right keys while cursors are shown in the waveform display: the cursor last taken
// with the mouse moves by one screen column. False when the key is not such a step.
bool StepCursorByKey(WPARAM key);

// Factory of the manager's wave-bar slot.
CWnd* MakeWaveJobBar(CWnd* view, int stackSlot);
// Whether item n of a popup is enabled, with or without data (and, for the items that rewrite the
// samples, the record's wave-edit prohibit flag).
bool IsWavePopupItemEnabled(int popup, int n, bool withData);
}  // namespace wv::bars

class CJobBarWaveDlg : public CDialogEx {
 public:
  explicit CJobBarWaveDlg(CWnd* parent);
  ~CJobBarWaveDlg() override;

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void PlaceBar();
  void EnableBarButtons(int flag);

  int stackSlot = 0;
  CWnd* buttons[12] = {};
  CWvPopupMenuList popup;

 protected:
  void OnShowWindow(BOOL show, UINT status);
  DECLARE_MESSAGE_MAP()

 private:
  void BindButtons();
  void ShowPopup(int kind, int buttonIndex);
  void RunPopupItem(int kind, int n);
  void RunFileItem(int n);
  void RunOptionsEditingItem(int n);
  void RunButton(int index);
  void AutoScale();
  void ReadWaveFile(int item);
  void SaveThinned();
  void SaveText();
};
