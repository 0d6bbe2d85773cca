// The channel sort "チャンネル並び替え": every recorded channel is given the number of the
// channel whose samples, name, unit and calibration it is to hold, and the interleaved frames
// are rebuilt in that order.
#pragma once

#include "platform/dialog/afx_dialog.h"
#include "recorder/core/wave_header.h"
#include "recorder/dialogs/editing/channel_table.h"

class CWvChannelSortDlg : public CDialog {
 public:
  explicit CWvChannelSortDlg(CWnd* parent);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  // Refuses, on its field, a number outside 0..16 or one of a channel that is not recorded;
  // then asks, rearranges the channels and closes.
  void OnOK() override;
  // Enter moves on and clamps the numbers to 0..16; Up and Down move between the number
  // fields; Escape is dropped.
  BOOL PreTranslateMessage(MSG* msg) override;

  void LoadTable();
  // Clamps every sort number to 0..16 and shows the result; false when a field holds no whole
  // number (its box has been shown and it has the focus).
  bool ClampSortNumbers();

  int sortNumbers[wv::kChannelCount] = {};
  int recordedSnapshot[wv::kChannelCount] = {};
  wv::editing::ChannelTable table;
  CWnd* sortEdits[wv::kChannelCount] = {};

 protected:
  void OnShowWindow(BOOL show, UINT status);
  DECLARE_MESSAGE_MAP()

 private:
  void BindSortEdits();
  void MoveSortFocus(int step);

  // While Enter clamps the numbers, a number outside 0..16 is taken as it is; otherwise it is
  // refused on its field.
  bool clamping_ = false;
};

namespace wv::editing {
// Control id of the sort number field of channel c (c clamped to 0..15).
int SortEditId(int c);

// The rows whose number names no channel to take: a number above 16 or one of a channel that
// is not recorded. Number 0 names none on purpose (the row keeps what it has). Empty when the
// numbers can be applied.
std::vector<int> RowsWithoutSource(const int sortNumbers[wv::kChannelCount], const int recorded[wv::kChannelCount]);

// Rearranges the recorded channels: row c takes samples, name, unit and calibration of channel
// sortNumbers[c] - 1; a row numbered 0 keeps its own. The numbers must have passed
// RowsWithoutSource. Returns false when the frames could not be moved (nothing changed).
bool PermuteRecordedChannels(const int sortNumbers[wv::kChannelCount], const int recorded[wv::kChannelCount]);

INT_PTR RunChannelSortDialog(CWnd* parent);
}  // namespace wv::editing
