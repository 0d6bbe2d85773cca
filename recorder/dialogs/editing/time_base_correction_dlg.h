// The time-base correction panel of the waveform job: chosen channels shifted earlier ("遅れ")
// or later ("進み") by a time, the samples left behind set to 0. Its direction and time stay in
// the channel list object while it is closed; its ticks are cleared each time it is created.
#pragma once

#include "recorder/core/wave_header.h"
#include "recorder/dialogs/editing/channel_table.h"
#include "recorder/dialogs/editing/wave_job_panel.h"

class CWvTimeBaseCorrectionDlg : public CWvWaveJobPanel {
 public:
  explicit CWvTimeBaseCorrectionDlg(CWnd* parent);

  void LoadSettings();
  // The panel's values into the channel list object; false when a typed value is no number.
  bool StoreSettings();

  int ticks[wv::kChannelCount] = {};
  double seconds = 0.0;
  int direction = 0;  // 0 遅れ (moved earlier), 1 進み (moved later)
  wv::editing::ChannelTable table;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void DoDataExchange(CDataExchange* dx) override;
  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg void OnClearAllTicks();
  DECLARE_MESSAGE_MAP()
};

namespace wv::editing {
// Samples a correction time shifts by at a sampling period (truncated; a time that is a whole
// number of samples but comes out a hair below it in binary still counts as that number).
int CorrectionSamples(double seconds, double periodMs);
}  // namespace wv::editing
