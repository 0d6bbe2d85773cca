// The job bar of the analog recording: monitor, start, stop, save, event comments, display and
// recording conditions, end. The recording engine records; the bar starts and stops it and
// keeps its buttons in step.
#pragma once

#include "recorder/bars/recording_button_bar.h"

namespace wv::bars {
// The engine holds a finished analog recording of more than one second.
bool AnalogEngineHoldsRecording();
}  // namespace wv::bars

class CJobBarMeasureDlg : public CRecordingButtonBar {
 public:
  explicit CJobBarMeasureDlg(CWnd* parent);
  ~CJobBarMeasureDlg() override;

  // Job code 203: asks whether to save a recording that the engine holds.
  void AskSaveRecording();
  void SaveRecording();

 protected:
  BOOL OnInitDialog() override;
  WV_RECORDING_BAR_HANDLERS
};

// The bar's window for the manager's slot: created on its resource over the view, shown.
CWnd* CreateMeasureBar(CWnd* view, int stackSlot);
