// What the analog and the perspiration recording bars share: their twelve buttons with captions,
// enable patterns and placing in the bar stack, the buttons' dispatch to each bar's handlers, the
// event-comment and display-condition dialogs run the same way, and the save of the live recording.
#pragma once

#include "platform/dialog/afx_dialog.h"

namespace wv::bars {
inline constexpr int kMeasureButtonCount = 12;
// Button enable patterns.
enum MeasurePattern : int { kPatternIdle = 0, kPatternMonitor = 1, kPatternRecording = 2 };
// Busy kinds while a modal dialog of the bar runs.
enum MeasureBusy : int { kBusyNone = 0, kBusyEvent = 9, kBusyDisplay = 10, kBusyConditions = 11 };
extern const char kSaveQuestion[];  // "波形収録が完了しました。\n\n収録波形を保存しますか？"
extern const char kNoWaveData[];    // "波形データがありません。"

// Empties the ten bar-stack rectangles and the right-edge bar rectangle.
void ClearBarStack();
// The live header's length fields from the end count, then file operation 1 (save as a waveform
// file); the operation's result, -1 cancelled or failed.
// Also marks the recording as saved when the file was written.
int SaveLiveRecording();
}  // namespace wv::bars

// The handlers of the eight working buttons, which each recording bar gives its own way; a bar
// writes this in its protected part.
#define WV_RECORDING_BAR_HANDLERS        \
  void OnMonitor() override;             \
  void OnStart() override;               \
  void OnStop() override;                \
  void OnSave() override;                \
  void OnEventRegistration() override;   \
  void OnDisplayConditions() override;   \
  void OnRecordingConditions() override; \
  void OnEnd() override;

class CRecordingButtonBar : public CDialog {
 public:
  CRecordingButtonBar(UINT dialogId, CWnd* parent) : CDialog(dialogId, parent) {}

  void PlaceBar();
  // The twelve captions, then the idle pattern.
  void SetButtonCaptions();
  void ApplyPattern(int pattern);

  CButton buttons[wv::bars::kMeasureButtonCount];
  int busyKind = wv::bars::kBusyNone;
  int eventKeys = 0;
  int stackSlot = 0;
  CButton* buttonPointers[wv::bars::kMeasureButtonCount] = {};

 protected:
  // Binds the twelve buttons.
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg virtual void OnMonitor() = 0;
  afx_msg virtual void OnStart() = 0;
  afx_msg virtual void OnStop() = 0;
  afx_msg virtual void OnSave() = 0;
  afx_msg virtual void OnEventRegistration() = 0;
  afx_msg virtual void OnDisplayConditions() = 0;
  afx_msg virtual void OnRecordingConditions() = 0;
  afx_msg virtual void OnEnd() = 0;
  afx_msg void OnNothing() {}

  // The event-comment dialog with the event keys off and the idle buttons; the next redraw
  // starts at the record start.
  void RunEventCommentDialog();
  // The display-condition dialog with monitor, display, conditions and end locked; redrawn
  // from the record start afterwards (with `onlyWhenNothingRecorded`, only when the engine holds
  // no samples).
  void RunDisplayConditionDialog(bool onlyWhenNothingRecorded);

  DECLARE_MESSAGE_MAP()
};
