// The readout and control bar of the perspiration recordings, under their job bar: the set and
// elapsed record times, the latest values of up to eight channels, the single Y axis range,
// event comments and marks, the event draw type and which channels are drawn.
#pragma once

#include "platform/controls/afx_controls.h"
#include "platform/dialog/afx_dialog.h"

namespace wv::bars {
inline constexpr int kVkmValueBoxes = 8;
inline constexpr int kVkmEventSetCode = 14;    // wParam of message 1228: mark an event
extern const char kDeleteLastEventQuestion[];  // "最後のイベントを\n削除しますか？"
}  // namespace wv::bars

class CWvDispVKMBarDlg : public CDialog {
 public:
  explicit CWvDispVKMBarDlg(CWnd* parent);
  ~CWvDispVKMBarDlg() override;

  void BindValueBoxes();
  void BindControls();
  void PlaceBar();
  void LayoutBar(const CRect& bar);
  void ClearRecordTime();
  void ShowRecordTime();
  void ShowSetTime();
  void ClearVKMReadouts();
  void DisableVKMEventButtons();
  void EnableVKMEventButtons(int enable);
  void SyncChannelChecks();
  void EnableChannelChecks();
  void ShowVKMEventComment();
  void ShowEventDrawType();
  void DeleteLastEventMark();
  void RedrawEvents();
  void RedrawLiveAfterChange();
  BOOL PreTranslateMessage(MSG* msg) override;

  int commentNumber = 0;  // 0..19
  int drawType = 3;       // 1..4
  int redrawBusy = 0;
  int stackSlot = 1;
  CWnd* valueBoxes[wv::bars::kVkmValueBoxes + 2] = {};  // channels 1..8, then 1811 and 1812
  CButton* channelChecks[wv::bars::kVkmValueBoxes] = {};

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg LRESULT OnFirstLiveData(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnEventMessage(WPARAM wParam, LPARAM lParam);
  afx_msg void OnYMaxUp();
  afx_msg void OnYMaxDown();
  afx_msg void OnYMinUp();
  afx_msg void OnYMinDown();
  afx_msg void OnCommentUp();
  afx_msg void OnCommentDown();
  afx_msg void OnEventSet();
  afx_msg void OnEventDelete();
  afx_msg void OnDrawTypeUp();
  afx_msg void OnDrawTypeDown();
  afx_msg void OnEventRedraw();
  afx_msg void OnAllChannels();
  afx_msg void OnNoChannels();
  afx_msg void OnChannelCheck(UINT id);
  DECLARE_MESSAGE_MAP()

 private:
  void SetBox(int index, const CString& text);
  void AfterRangeChange();
  CButton checks_[wv::bars::kVkmValueBoxes];
};

// The perspiration channel count of the live set (1..8).
int VkmChannelCount();
// Channel i (0..7) drawn in the live view or not: its selection and live-trace flags.
void SetVkmChannelShown(int channel, bool shown);
CWnd* CreateVKMReadoutBar(CWnd* view, int stackSlot);
