// The wave job bar: the row of twelve buttons at the top of the waveform-display job, with its
// five popup menus (file, analysis, calculation, wave edit, options).
#pragma once

#include "platform/dialog/afx_dialog.h"
#include "recorder/bars/popup_menu_list.h"

namespace wv::bars {
// Dialog resource of the bar and its buttons in bar order.
inline constexpr UINT kWaveBarDialog = 363;
inline constexpr int kWaveBarButtonIds[12] = {1113, 1114, 1115, 1116, 1117, 1118, 1120, 1121, 1122, 1123, 1124, 1125};

enum WavePopup : int { kNoPopup = 0, kFilePopup, kAnalysisPopup, kCalculationPopup, kWaveEditPopup, kOptionsPopup };
// The file popup's items that read a file: the waveform file, the meter's text file, and the
// DATASET and big-endian binary imports (operations 18 and 21).
enum WaveFileReader : int { kReadWaveItem = 0, kReadMeterTextItem = 1, kReadDatasetItem = 8, kReadBinaryItem = 9 };
// The options popup's items that open an editing dialog or a generator panel.
enum WaveOptionsItem : int {
  kEditPermissionItem = 2,
  kChannelAddDeleteItem = 4,
  kChannelSortItem = 5,
  kTimeBaseCorrectionItem = 6,
  kResamplingItem = 7,
  kSineItem = 8,
  kSweepSineItem = 9,
};
// The calculation popup's item that only reads the record.
inline constexpr int kIndexComputationItem = 5;
// The analysis popup's item that enters the filter-design job (job kind 20), which needs no record.
inline constexpr int kFilterDesignItem = 3;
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
  void ChooseTimeSpan();
  void AutoScale();
  void ReadWaveFile(int item);
  void SaveThinned();
  void SaveText();
};
