// The job bar of the perspiration recordings (through the meter's serial port, or through the
// board): the recording bar's twelve buttons, with the perspiration settings swapped into the
// live conditions while the bar exists and the acquisition run by the worker-thread pipeline.
#pragma once

#include "recorder/bars/recording_button_bar.h"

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

class CJobBarVKMMeasureDlg : public CRecordingButtonBar {
 public:
  explicit CJobBarVKMMeasureDlg(CWnd* parent);
  ~CJobBarVKMMeasureDlg() override;

  // flag 1: the save button ("波形収録があります。..."), 0: the end of a recording (code 203).
  void AskSaveVKMRecording(int flag);
  // Overlay of up to eight channels in "mg/min", one-minute screens, a 24-hour record length.
  void InitVKMConditions();
  void SnapSingleAxisRange();
  void RelayoutLiveGraph();

 protected:
  BOOL OnInitDialog() override;
  WV_RECORDING_BAR_HANDLERS

 private:
  int JobKind() const;
};

CWnd* CreateVKMMeasureBar(CWnd* view, int stackSlot);
