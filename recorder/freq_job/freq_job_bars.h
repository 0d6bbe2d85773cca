// The two bars of the frequency-analysis job (job kind 5): the frequency job bar with its file,
// cursor and option popups and the entries to the analysis dialogs, and the frequency-graph
// operation bar with the analysis channel, a quick run, the frequency-axis arrows and the
// auto-scale percentage. Neither draws: they set the analysis engine and ask the view to
// redraw the analysis graph (job code 208).
#pragma once

#include "platform/controls/afx_controls.h"
#include "platform/dialog/afx_dialog.h"
#include "recorder/bars/button_row_job_bar.h"
#include "recorder/bars/popup_menu_list.h"
#include "recorder/bars/wave_job_bar.h"

namespace wv::freqjob {
inline constexpr const auto& kFreqBarButtonIds = wv::bars::kJobBarButtonIds;
enum FreqPopup : int { kNoPopup = 0, kFilePopup = 1, kCursorPopup = 3, kOptionPopup = 4 };
// The file popup's items: the waveform read, the two power texts, the screen save and the print.
enum FreqFileItem : int {
  kFreqReadWaveItem = 0,
  kFreqPowerTextItem = 1,
  kFreqPowerLineTextItem = 2,
  kFreqSaveScreenItem = 3,
  kFreqPrintItem = 4,
};
// The option popup's items.
enum FreqOptionItem : int { kFreqClipboardItem = 0, kFreqBandRangeItem = 1 };
// The frequency bar's buttons by their place in the row (kFreqBarButtonIds); 1, 4 and 5 do nothing.
enum FreqBarButton : int {
  kFileButton = 0,
  kCursorButton = 2,
  kOptionButton = 3,
  kTransferScaleButton = 6,
  kTransferFunctionButton = 7,
  kAutoScaleButton = 8,
  kFreqScaleButton = 9,
  kFreqAnalysisButton = 10,
  kReturnButton = 11,
};

// The window-caption calls of the view (registered by the program).
void SetFreqBarCaption(const wv::bars::WaveBarCaption& caption);
// Factories of the manager's two slots, and their registration with the manager.
CWnd* MakeFrequencyBar(CWnd* view, int stackSlot);
CWnd* MakeFrequGraphOperationBar(CWnd* view, int stackSlot);
void RegisterFrequencyJob();

// Shared by both bars.
void AutoScaleAnalysisGraph();
void AutoScalePowerAxis();
void ResetTransferFunctionAxes();
void NormalizePowerAxisRange();
// The frequency analysis dialog run modally with the view as parent; its result.
INT_PTR RunFreqOperationDialog(CWnd* parent);
}  // namespace wv::freqjob

class CJobBarFrequencyDlg : public CWvButtonRowJobBar {
 public:
  explicit CJobBarFrequencyDlg(CWnd* parent);
  ~CJobBarFrequencyDlg() override;

  BOOL OnInitDialog() override;
  using CWvButtonRowJobBar::PlaceBar;
  // Places the bar; redraw 1 also asks for the analysis graph again.
  void PlaceBar(int redraw);
  void SetButtonCaptions() override;
  int GetCursorMenuMode() const;
  void OnPopupItem(int menuNumber, int n) override;

 protected:
  void ClearGraphBarRects() override;
  void OnArrowKey(WPARAM key) override;

 private:
  void RunButton(int index) override;
  void ShowPopup(int menuNumber, int buttonIndex);
  void ReadWaveFile();
};

class CJobBarFrequGraphOperationDlg : public CDialog {
 public:
  explicit CJobBarFrequGraphOperationDlg(CWnd* parent);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void PlaceBar();
  // Offers the channels of the record that is loaded: a radio for each recorded channel, the
  // analysis channel moved to the first of them when its own is not recorded.
  void ShowRecordedChannels();

  int channelIndex = 1;
  int positionIndex = 1;
  CComboBox percentBox;
  CString percentText;
  int stackSlot = 1;

 protected:
  void OnShowWindow(BOOL show, UINT status);
  void OnRun();
  void OnWider();
  void OnNarrower();
  void OnAutoScale();
  void OnPercentKillFocus();
  DECLARE_MESSAGE_MAP()
};
