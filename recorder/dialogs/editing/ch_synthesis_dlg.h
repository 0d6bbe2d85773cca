// The channel synthesis panel of the waveform job: the header of a second waveform file is read,
// the user ticks which of its channels to add, and the synthesis appends them, with their names,
// units, calibrations and samples, after the channels of the recording in memory.
#pragma once

#include <string>

#include "recorder/core/wave_header.h"
#include "recorder/dialogs/editing/channel_table.h"
#include "recorder/dialogs/editing/wave_job_panel.h"

class CWvFileCHSynthesisDlg : public CWvWaveJobPanel {
 public:
  explicit CWvFileCHSynthesisDlg(CWnd* parent);

  // Forgets the second file: not loaded, no name, no ticks, its header set cleared.
  void ResetSynthesis();
  void LoadLeftTable();
  void LoadRightTable();

  CString fileName;
  wv::editing::ChannelTable left;
  // The second file's channels, row c: tick, whether it recorded c, name and unit.
  int ticks[wv::kChannelCount] = {};
  int secondInput[wv::kChannelCount] = {};
  CString secondName[wv::kChannelCount];
  CString secondUnit[wv::kChannelCount];

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void DoDataExchange(CDataExchange* dx) override;
  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg void OnReadSynthesisFile();
  DECLARE_MESSAGE_MAP()

 private:
  void EnableRightRow(int c, bool on);
};

namespace wv::editing {
// Control ids of row c of the second file's table: tick, input check, name, unit (k = 0..3).
int SynthesisRowId(int c, int k);
// A time in seconds as the length question shows it: hours, minutes, seconds, milliseconds.
std::string SynthesisTimeText(const char* format, double seconds);
}  // namespace wv::editing
