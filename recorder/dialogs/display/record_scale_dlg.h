// The display conditions dialog: per channel the vertical scale, grid and trace colour, a
// palette of eight colours, the graph frame, the time grid and the clipping of traces; one set
// of scales kept in the settings store or in a graph-scale file.
#pragma once

#include "platform/dialog/afx_dialog.h"
#include "recorder/core/wave_header.h"
#include "recorder/dialogs/display/colour_boxes.h"

class CWvRecordScaleDlg : public CDialog {
 public:
  static constexpr int kChannels = wv::kChannelCount;
  static constexpr int kPaletteSize = 8;

  explicit CWvRecordScaleDlg(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL PreTranslateMessage(MSG* msg) override;

  // The members from the graph engine and the channel records.
  void LoadFromGraph();
  // The members (read from the controls first) into the graph engine; false when a field was refused.
  bool ApplyToGraph();
  // The scale checks of every row and of one row (0..15), on the members.
  void CheckAllRows();
  void CheckRow(int channel);

  // Control ids of channel i (0..15).
  static int InputId(int i);
  static int GridId(int i);
  static int NameId(int i);
  static int UnitId(int i);
  static int MinId(int i);
  static int MaxId(int i);
  static int StepId(int i);
  static int ColourId(int i);

  int inputCheck[kChannels] = {};
  int gridCheck[kChannels] = {};
  CString name[kChannels];
  CString unit[kChannels];
  double minimum[kChannels] = {};
  double maximum[kChannels] = {};
  double step[kChannels] = {};
  COLORREF channelColour[kChannels] = {};
  COLORREF palette[kPaletteSize] = {};
  int paletteSelection = 0;
  int paletteToggle = -1;
  int customColourMode = 0;
  int frameCheck = 0;
  int timeGridCheck = 0;
  int rangeLimitCheck = 0;
  int setFrom = 0;
  int setTo = 0;
  double setMinimum = 0.0;
  double setMaximum = 0.0;
  double setStep = 0.0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);
  DECLARE_MESSAGE_MAP()

 private:
  void DisableForSingleAxis();
  void ShowColours();
  void OnGridAll();
  void OnGridNone();
  void OnSet();
  void OnChannelColour(int channel);
  void OnPaletteColour(int k);
  void OnPick(int k);
  void OnAllSameColour();
  void OnDefaultColours();
  void OnRegistryRead();
  void OnRegistrySave();
  void OnFileRead();
  void OnFileSave();
  void AfterScaleRead();
  // The row (0..15) and column (0 minimum, 1 maximum, 2 step) of a scale field, or false.
  static bool ScaleField(int id, int& row, int& column);
  static int ScaleFieldId(int row, int column);
  // Checks all rows on the members read from the controls, then shows them.
  bool CheckAllRowsInControls();
  CWvColourBoxes boxes_;
};

namespace wv::bars {
// Runs the dialog modally with `parent`.
INT_PTR RunRecordScaleDialog(CWnd* parent);
}  // namespace wv::bars
