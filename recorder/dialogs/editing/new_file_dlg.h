// The new-waveform dialog: the recording in memory rebuilt with another set of channels. Ticks of
// "作成CH" keep, drop or add (as silent channels) channels, and every channel's name, unit and
// two calibration points can be edited in the same table. The result is not saved.
#pragma once

#include "platform/dialog/afx_dialog.h"
#include "recorder/core/wave_header.h"
#include "recorder/dialogs/editing/channel_table.h"

class CWvCreateNewFileDlg : public CDialog {
 public:
  explicit CWvCreateNewFileDlg(CWnd* parent = nullptr);

  void LoadTable();
  // Names, units and calibration points of all 16 channels into the live conditions.
  void StoreTable();

  // The columns of the table, one entry per channel.
  wv::editing::ChannelTable table;  // "入力CH" (a snapshot of the input flags), name, unit
  int create[wv::kChannelCount] = {};
  double x2[wv::kChannelCount] = {}, y2[wv::kChannelCount] = {}, x1[wv::kChannelCount] = {}, y1[wv::kChannelCount] = {};

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void DoDataExchange(CDataExchange* dx) override;
  afx_msg void OnShowWindow(BOOL show, UINT status);
  DECLARE_MESSAGE_MAP()

 private:
  // The row rule on row c: voltages to -100..100, values to +-999999999.9, a Point2 of 0 is 1.
  void ApplyRowRule(int c);
  // Row and column of the focused control of the table, or false.
  bool FocusedCell(int& row, int& column) const;
  void MoveFocus(int row, int column);
};

namespace wv::editing {
INT_PTR RunNewFileDialog(CWnd* parent);
// The calibration edits of row c in the order x2, y2, x1, y1.
void NewFileCalibrationIds(int c, int ids[4]);
}  // namespace wv::editing
