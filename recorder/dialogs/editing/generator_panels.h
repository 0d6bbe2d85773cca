// The two generator panels of the waveform job: one recorded channel overwritten with a sine of
// given frequency, phase and amplitude, or with a sine sweep between two frequencies. Both give
// the channel the calibration 0 V = 0 and 9 V = amplitude, so the wave reads in engineering
// units up to the amplitude. Their settings stay in the graph engine while they are closed.
#pragma once

#include "recorder/core/wave_header.h"
#include "recorder/dialogs/editing/wave_job_panel.h"

// What the two panels share: the channel stepping, the key filter, the placement and the close.
class CWvGeneratorPanel : public CWvWaveJobPanel {
 public:
  using CWvWaveJobPanel::CWvWaveJobPanel;

  // Rebuilds the list of recorded channels and brings every value into its range: the position
  // to 1..count, the channel, its name and unit, then the panel's own values.
  void Normalize();

  int position = 1;
  int channel = 0;  // 1-based; 0 while no channel is recorded
  CString name;
  CString unit;
  int recorded[wv::kChannelCount] = {};
  int recordedCount = 0;
  double upperLimit = 0.0;  // a tenth of the sampling rate
  double amplitude = 1.0;

 protected:
  BOOL OnInitDialog() override;
  void OnCancel() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void DoDataExchange(CDataExchange* dx) override;
  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg void OnPositionDelta(NMHDR* header, LRESULT* result);
  DECLARE_MESSAGE_MAP()

  virtual void LoadSettings();
  virtual void StoreSettings();
  virtual void NormalizeValues() = 0;
  // The three value edits the Up and Down keys step through, in order.
  virtual const int* ValueEdits() const = 0;
  // The channel the wave goes to (0-based), after the box that says there is none.
  bool TargetChannel(int& c) const;
  // The view redrawn with its window kept, the traces read again.
  static void RedrawAfterChange();

 private:
  void StepFocus(bool down);
};

class CWvMakeSinWaveDlg : public CWvGeneratorPanel {
 public:
  explicit CWvMakeSinWaveDlg(CWnd* parent);
  double frequency = 1.0;
  double phase = 0.0;

 protected:
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;
  afx_msg void OnOverlay();
  afx_msg void OnRestore();
  DECLARE_MESSAGE_MAP()
  void LoadSettings() override;
  void StoreSettings() override;
  void NormalizeValues() override;
  const int* ValueEdits() const override;
};

class CWvCreateSweepSinWaveDlg : public CWvGeneratorPanel {
 public:
  explicit CWvCreateSweepSinWaveDlg(CWnd* parent);
  double start = 0.0;
  double end = 1.0;

 protected:
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;
  void LoadSettings() override;
  void StoreSettings() override;
  void NormalizeValues() override;
  const int* ValueEdits() const override;
};
