// The job bar of the analog recording: monitor, start, stop, save, event comments, display and
// recording conditions, end. The recording engine records; the bar starts and stops it and
// keeps its buttons in step.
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
}  // namespace wv::bars

class CButton;
class CWnd;
// What the analog and the perspiration recording bars share: their twelve buttons, captions,
// enable patterns and placing, and the save of the live recording.
namespace wv::bars {
void BindMeasureButtons(CWnd* bar, CButton* buttons, CButton** pointers);
void PlaceButtonBar(CWnd* bar, CButton* const* buttons, int stackSlot);
// The twelve captions, then the idle pattern.
void WriteMeasureCaptions(CButton* const* buttons);
void ApplyMeasurePattern(CButton* const* buttons, int pattern);
// Empties the ten bar-stack rectangles and the right-edge bar rectangle.
void ClearBarStack();
// The live header's length fields from the end count, then file operation 1 (save as a waveform
// file); the operation's result, -1 cancelled or failed.
// Also marks the recording as saved when the file was written.
int SaveLiveRecording();
// The engine holds a finished analog recording of more than one second.
bool AnalogEngineHoldsRecording();
}  // namespace wv::bars

class CJobBarMeasureDlg : public CDialog {
 public:
  explicit CJobBarMeasureDlg(CWnd* parent);
  ~CJobBarMeasureDlg() override;

  void PlaceBar();
  void SetButtonCaptions();
  void ApplyPattern(int pattern);
  // Job code 203: asks whether to save a recording that the engine holds.
  void AskSaveRecording();
  void SaveRecording();

  CButton buttons[wv::bars::kMeasureButtonCount];
  int busyKind = wv::bars::kBusyNone;
  int eventKeys = 0;
  int stackSlot = 0;
  CButton* buttonPointers[wv::bars::kMeasureButtonCount] = {};

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg void OnMonitor();
  afx_msg void OnStart();
  afx_msg void OnStop();
  afx_msg void OnSave();
  afx_msg void OnEventRegistration();
  afx_msg void OnDisplayConditions();
  afx_msg void OnRecordingConditions();
  afx_msg void OnEnd();
  afx_msg void OnNothing() {}
  DECLARE_MESSAGE_MAP()
};

// The bar's window for the manager's slot: created on its resource over the view, shown.
CWnd* CreateMeasureBar(CWnd* view, int stackSlot);
