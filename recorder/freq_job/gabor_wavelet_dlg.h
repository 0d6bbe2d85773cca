// The wavelet analysis of one channel: the conditions dialog "ガボールウェーブレット周波数解析"
// (channel, start time, time lines and pitch, frequency levels and points within a level) that
// runs the map in the operation monitor, and beside them the LF/HF trend: the channels that
// receive the LF power, HF power and LF/HF ratio of the same channel over the whole record, made
// in the monitor too; and the window that shows the map in the colour ramp.
#pragma once

#include "platform/dialog/afx_dialog.h"

class CWvGaborWaveletDlg : public CDialog {
 public:
  explicit CWvGaborWaveletDlg(CWnd* parent);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnCancel() override;
  // As every analysis dialog: Escape is swallowed, Enter checks the fields and is swallowed.
  BOOL PreTranslateMessage(MSG* msg) override;

  // Loads the engine's settings, and stores them back clamped (channel to a recorded one,
  // start within the record, pitch 1..110, 1..7 frequency levels of 1..42 points; a trend
  // channel -1 for none or 0..15).
  void LoadFromEngine();
  void StoreToEngine();

  // What the dialog ends with when it made the trend channels (the record has changed).
  static constexpr INT_PTR kTrendMade = 100;

  int channel = 0;
  int startH = 0, startM = 0, startS = 0;
  int lineIndex = 3;
  int pitch = 1;
  double spanSec = 0.0;
  int octaves = 7, subdivisions = 42;
  double lowestHz = 0.0, highestHz = 0.0;
  // The trend channels as their lists' positions: 0 none, 1..16 the channels 1 to 16.
  int trendLf = 0, trendHf = 0, trendRatio = 0;
  // The LF and HF bands, "from～to" in Hz.
  CString lfBand, hfBand;

 protected:
  void OnConditionChanged();
  // ﾄﾚﾝﾄﾞ作成: the trend channels made in the operation monitor (its operation 9).
  void OnMakeTrend();
  // Whether the run may go on: a LF or HF channel chosen, its band not empty, and recorded
  // channels it would write over confirmed.
  bool TrendChannelsAccepted();
  DECLARE_MESSAGE_MAP()
};

// The map: time lines from left to right, frequency levels from the lowest at the bottom to the
// highest at the top, each cell in the ramp colour of its power relative to the largest.
class CWvGaborMapDlg : public CDialog {
 public:
  explicit CWvGaborMapDlg(CWnd* parent);
  BOOL OnInitDialog() override;
  // The map's cell rectangle in client coordinates of the dialog.
  RECT MapRect() const;
  // The device column of time line t and the device row of level l inside MapRect.
  static int LineColumn(const RECT& map, int lines, int t);
  static int LevelRow(const RECT& map, int levels, int l);

 protected:
  void OnPaint();
  DECLARE_MESSAGE_MAP()
};

namespace wv::freqjob {
// The conditions dialog, then, after a run of the map that ended well, the map window; after
// trend channels were made, the waveform display redrawn with them.
INT_PTR RunGaborWaveletAnalysis(CWnd* parent);
}  // namespace wv::freqjob
