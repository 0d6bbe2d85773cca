// The channel-select and auto-scale bar under the wave job bar: pane or overlay display, which of
// the sixteen channels are shown, the unit the overlay shows, the widening of the overlay's common
// auto-scale, the per-pane auto-scale channels, the common axis arrows and the whole-record span.
// The settings live in the graph engine and the recording conditions; the bar writes them there
// and asks the view for a redraw.
#pragma once

#include "platform/controls/afx_controls.h"
#include "platform/dialog/afx_dialog.h"
#include "recorder/core/graph_view_settings.h"
#include "recorder/core/wave_header.h"

namespace wv::bars {
inline constexpr int kChannelBoxIds[wv::kChannelCount] = {1776, 1792, 1793, 1794, 1795, 1796, 1797, 1798,
                                                          1799, 1800, 1801, 1802, 1803, 1804, 1805, 1806};
inline constexpr int kSpinCentre = 1000;
inline constexpr int kWholeRecordTimeAxis = 81;
CWnd* MakeChannelSelectBar(CWnd* view, int stackSlot);
// The open channel-select bar follows the graph engine again (nothing when it is not open).
void RefreshChannelSelectFromGraph();
// The same after a record was read: the boxes take the new record's channels first.
void RefreshChannelSelectForNewRecord();
}  // namespace wv::bars

class CJobBarCHSelectAutoScaleDlg : public CDialog {
 public:
  explicit CJobBarCHSelectAutoScaleDlg(CWnd* parent);
  ~CJobBarCHSelectAutoScaleDlg() override;

  BOOL OnInitDialog() override;
  void PlaceBar();
  // After a file read, a dialog or a channel change elsewhere: the bar follows the graph engine.
  void RefreshFromGraph();
  // A record just read: every channel it displays is checked, also as the boxes an overlay
  // without a channel of its unit falls back to; then as RefreshFromGraph.
  void TakeRecordChannels();
  // Job code 404: the boxes follow the display flags of the graph engine's mode.
  void RefreshChannelBoxes();
  // The boxes into the graph engine's display flags; the number of channels displayed.
  int ApplyChannelChecks();
  void SetDisplayMode(int mode);
  void EnterOverlayMode();
  void LeaveOverlayMode();

  int displayMode = wv::graph::kSeparatePanes;
  CString widenText;
  CString unitText;
  int checks[wv::kChannelCount] = {};
  int savedChecks[wv::kChannelCount] = {};
  int stackSlot = 1;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override {}
  void OnCancel() override {}
  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg void OnMulti();
  afx_msg void OnSingle();
  afx_msg void OnChannelBox(UINT id);
  afx_msg void OnAll();
  afx_msg void OnReset();
  afx_msg void OnUnitChosen();
  afx_msg void OnWideningDone();
  afx_msg void OnAutoScaleChannels();
  afx_msg void OnMaxArrows(NMHDR* header, LRESULT* result);
  afx_msg void OnMinArrows(NMHDR* header, LRESULT* result);
  afx_msg void OnWholeRecord();
  LRESULT OnRefillUnits(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  void RebuildOrderForMode();
  // Box i enabled by the mode's rule (input-enabled or selected); a disabled box's channel is
  // taken off the display; every check follows its display flag.
  void RefreshBoxes();
  void SaveChecks();
  // Without data, or in the mode already, a radio click changes nothing: true then.
  bool ModeSwitchRefused(int wanted);
  void FillUnitList();
  void EnableArrows(bool on);

  CComboBox widenBox_;  // the widening list, attached to its control by the data exchange
  CComboBox unitBox_;   // the unit list, likewise
};
