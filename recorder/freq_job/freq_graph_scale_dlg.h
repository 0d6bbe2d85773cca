// The frequency graph scale dialog "周波数グラフスケール設定": spectrum pages or bird's-eye
// view, graphs per page and bird's-eye lines, the first interval shown, both axes with their
// presets, the slope fit and its range, the two drawing colours and the auto-scale percentage.
// It works on a copy of the analysis engine's display settings and writes them back on 実行.
#pragma once

#include "platform/dialog/afx_dialog.h"
#include "recorder/analysis/analysis_func.h"
#include "recorder/dialogs/display/colour_boxes.h"

class CWvFreqGraphScaleDlg : public CDialog {
 public:
  explicit CWvFreqGraphScaleDlg(CWnd* parent);

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void DoDataExchange(CDataExchange* dx) override;

  void LoadSettings();
  bool RefreshAxes(int read);
  void NormalizePowerAxisFields();
  // Both false when a field is refused: it then has the focus, and nothing is stored.
  bool StoreSettings();

  int displayType = kWvDisplaySpectrumGraphs;  // kWvDisplay...: none when neither option is set
  COLORREF graphColour = 0, regLineColour = 0;
  CString graphCountText, lineCountText;
  int firstInterval = 1, intervalCount = 0;
  double freqMin = 0.0, freqMax = 0.0, freqStep = 0.0;
  CString freqUnit, freqScaleText;
  int freqGrid = 0;
  double powerMin = 0.0, powerMax = 0.0, powerStep = 0.0;
  CString powerUnit, powerScaleText;
  int powerGrid = 0;
  double nyquistHz = 0.0, maxPower = 0.0;
  int slopeCompute = 0, slopeShow = 0;
  double slopeLowHz = 0.0, slopeHighHz = 0.0;
  CString percentText;

 protected:
  void OnShowWindow(BOOL show, UINT status);
  HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);
  void OnTypeClicked();
  void OnScaleChanged();
  void OnFreqPreset(UINT id);
  void OnPowerPreset(UINT id);
  void OnGraphColour();
  void OnRegLineColour();
  DECLARE_MESSAGE_MAP()

 private:
  void ReadDisplayType();
  void WriteDisplayType();
  void FillAutoScaleCombo();
  void ShowColours();

  CWvColourBoxes boxes_;
};
