// The readout bar under the job bar: eighteen read-only boxes for the recording times during an
// analog recording (and the cursor readouts of the other jobs).
#pragma once

#include "platform/controls/afx_controls.h"
#include "platform/dialog/afx_dialog.h"

namespace wv::bars {
inline constexpr int kReadoutChannelBoxes = 16;
// The two heading boxes behind the channel boxes.
inline constexpr int kReadoutHeading1 = kReadoutChannelBoxes;
inline constexpr int kReadoutHeading2 = kReadoutChannelBoxes + 1;
inline constexpr int kReadoutMinHeight = 48;
inline constexpr int kReadoutMaxHeight = 50;
// Readout codes of CWvJobBarFunc::UpdateDispBar.
enum ReadoutCode : std::int64_t {
  kReadoutRecordTime = 236,
  kReadoutSetTime = 237,
  kReadoutClear = 238,
  kReadoutClearHeadings = 250,
  kReadoutClearChannels = 251,
  kReadoutCursorValues = 256,
  kReadoutCursorTime = 257,
  kReadoutClearHeadings2 = 258,
  kReadoutAnalysis = 259,
  kReadoutCalVoltages = 270,
  kReadoutEditLabels = 280,
  kReadoutEditKind = 281,
  kReadoutEditMode = 282,
  kReadoutRPointCount = 283,
  kReadoutDetectedRCount = 284,
};
// The record-time texts of both readout bars: "収録:  0H: 0M: 0S"; the elapsed time (false
// unless the engine reports a new whole second); the set record time (split first).
CString ZeroRecordTimeText();
bool ElapsedRecordTimeText(CString& text);
CString SetRecordTimeText();
}  // namespace wv::bars

class CWvDispBarDlg : public CDialog {
 public:
  CWvDispBarDlg(int stackSlot, CWnd* parent);

  void BindEdits();
  void PlaceBar();
  void LayoutReadoutBoxes(const CRect& barRect);
  void ClearRecordTime();
  void ShowRecordTime();
  void ShowSetTime();
  void ClearReadouts();
  void ClearHeadings();
  void ClearChannelBoxes();
  // Cursor readouts of a loaded waveform: the time of the cursor (or of the earlier of two and
  // their difference) and the values of the shown channels (or their differences).
  void ShowCursorValues();
  void ShowTwoCursorValues();
  void ShowCursorTime();
  void ShowTwoCursorTime();
  // Labels of an edit in progress, painted onto the boxes (the next repaint of a box removes them).
  void ShowEditKind();
  void ShowEditMode();
  void ShowEditReference();
  void ShowRPointCount();
  void ShowDetectedRCount();
  // The point-2 calibration voltages of the shown channels.
  void ShowCalVoltages();
  // The frequency and power (or gain, phase and coherence) at the current frequency cursor, in
  // that cursor's column.
  void ShowSpectrumReadout();
  void ShowTransferReadout();
  void PaintBoxText(const char* text, int boxId, COLORREF background);
  BOOL PreTranslateMessage(MSG* msg) override;

  CString headText1, headText2;
  CString channelTexts[wv::bars::kReadoutChannelBoxes];
  CEdit head1, head2;
  CEdit channelEdits[wv::bars::kReadoutChannelBoxes];
  // The sixteen channel boxes, then the two headings.
  CWnd* boxes[wv::bars::kReadoutChannelBoxes + 2] = {};
  int stackSlot = 0;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnRButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnRButtonDblClk(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  void SetBox(int index, const CString& text);
  void ShowChannelValues(const double* values);
  void ShowRCount(int count);
};

CWnd* CreateReadoutBar(CWnd* view, int stackSlot);
