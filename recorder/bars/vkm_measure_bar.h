// The job bar of the perspiration recordings (through the meter's serial port, or through the
// board): the recording bar's twelve buttons, with the perspiration settings swapped into the
// live conditions while the bar exists and the acquisition run by the worker-thread pipeline.
#pragma once

#include "platform/dialog/afx_dialog.h"
#include "recorder/bars/measure_bar.h"

namespace wv::bars {
extern const char kVkmSaveQuestion[];  // "波形収録があります。\n\n保存しますか？"
extern const char kVkmJobTitle[];      // "発汗波形収録"
// A perspiration recording is offered for saving from this length on.
inline constexpr double kVkmMinimumSeconds = 10.0;
inline constexpr int kVkmConditionSet = 5;
inline constexpr int kAnalogKeepSet = 2;
// The view's caption calls the bar makes (registered by the program).
struct VkmBarCaption {
  void (*setCaption)(const char* jobText, const char* detailText, int takeFileName) = nullptr;
};
void SetVkmBarCaption(const VkmBarCaption& caption);
// The engine holds a finished perspiration recording of at least ten seconds.
bool VkmEngineHoldsRecording();
// Registers the perspiration job's two bars with the manager and the run's calls into them.
void RegisterPerspirationBars();
}  // namespace wv::bars

class CJobBarVKMMeasureDlg : public CDialog {
 public:
  explicit CJobBarVKMMeasureDlg(CWnd* parent);
  ~CJobBarVKMMeasureDlg() override;

  void PlaceBar();
  void SetButtonCaptions();
  void ApplyPattern(int pattern);
  // flag 1: the save button ("波形収録があります。..."), 0: the end of a recording (code 203).
  void AskSaveVKMRecording(int flag);
  // Overlay of up to eight channels in "mg/min", one-minute screens, a 24-hour record length.
  void InitVKMConditions();
  void SnapSingleAxisRange();
  void RelayoutLiveGraph();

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

 private:
  int JobKind() const;
};

CWnd* CreateVKMMeasureBar(CWnd* view, int stackSlot);
