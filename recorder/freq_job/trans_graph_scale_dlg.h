// The transfer-function graph scale dialog "伝達関数グラフスケール設定": the frequency axis
// with its scale type, grid and presets, the gain, phase and coherence ranges with their grids
// and the standard gain and phase ranges, and the curve colour.
#pragma once

#include "platform/controls/afx_controls.h"
#include "platform/dialog/afx_dialog.h"
#include "recorder/analysis/analysis_func.h"
#include "recorder/dialogs/display/colour_boxes.h"

class CWvTransFuncGraphScaleDlg : public CDialog {
 public:
  explicit CWvTransFuncGraphScaleDlg(CWnd* parent);

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void DoDataExchange(CDataExchange* dx) override;

  void LoadSettings();
  void NormalizeValueAxes();
  bool RefreshAxes(int read);
  // Both false when a field is refused: it then has the focus, and nothing is stored.
  bool StoreSettings();

  COLORREF colour = 0;
  CString freqUnit, freqScaleText;
  double freqMin = 0.0, freqMax = 0.0, freqStep = 0.0, nyquistHz = 0.0;
  int freqGrid = 0;
  // Gain, phase and coherence: min, max, step, grid.
  CWvAxisRange axes[3];

 protected:
  void OnShowWindow(BOOL show, UINT status);
  HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);
  void OnGainPreset();
  void OnPhasePreset();
  void OnFreqPreset(UINT id);
  void OnXScaleTypeSelEndOk();
  void OnGraphColour();
  DECLARE_MESSAGE_MAP()

 private:
  CWvColourBoxes boxes_;
  CComboBox freqScaleBox_;  // the frequency scale types, attached by the data exchange
};
