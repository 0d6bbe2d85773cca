/*
 * Edits the transfer-function graph's scale: the frequency axis range, scale type and grid, the
 * gain, phase and coherence ranges with their grids, and the curve colour. LoadSettings copies the
 * engine's values into the member fields, normalises the three value axes and shows the result.
 * StoreSettings reads the controls back, returns false when a field is refused, normalises again
 * and writes into the engine's m_disp and m_transGraph. The gain and phase presets store first,
 * overwrite one engine range and then reload, so edits to the other fields survive a preset.
 * Frequency presets change only the dialog's fields until OK.
 */
#include "recorder/freq_job/trans_graph_scale_dlg.h"

#include <algorithm>

#include "platform/commdlg/afx_dialogs.h"
#include "platform/controls/afx_controls.h"
#include "recorder/bars/dialog_keys.h"
#include "recorder/core/published.h"
#include "recorder/dialogs/display/dialog_placement.h"
#include "recorder/freq_job/freq_dialog_support.h"
#include "recorder/freq_job/freq_graph_dialog_ids.h"

namespace {
using wv::freqjob::Engine;
using wv::freqjob::kFreqPresets;
// Controls of the gain, phase and coherence rows: min, max, step, unit, grid.
constexpr int kRows[3][5] = {
    {IDC_TGS_GAIN_MIN, IDC_TGS_GAIN_MAX, IDC_TGS_GAIN_STEP, IDC_TGS_GAIN_UNIT, IDC_TGS_GAIN_GRID},
    {IDC_TGS_PHASE_MIN, IDC_TGS_PHASE_MAX, IDC_TGS_PHASE_STEP, IDC_TGS_PHASE_UNIT, IDC_TGS_PHASE_GRID},
    {IDC_TGS_COHERENCE_MIN, IDC_TGS_COHERENCE_MAX, IDC_TGS_COHERENCE_STEP, IDC_TGS_COHERENCE_UNIT,
     IDC_TGS_COHERENCE_GRID}};
// Unit text shown in the unit field of each row, in kRows order; coherence has none.
constexpr const char* kUnits[3] = {"dB", "deg", ""};
// Row index k (0 gain, 1 phase, 2 coherence) to the engine's matching range, in the same order as
// kRows and kUnits; k must be 0 to 2.
CWvAxisRange* EngineAxes(CWvAnalysisFunc& a, int k) {
  CWvAxisRange* axes[3] = {&a.m_transGraph.gain, &a.m_transGraph.phase, &a.m_transGraph.coherence};
  return axes[k];
}
}  // namespace

// The nine frequency preset buttons, FIRST to FIRST + 8, all reach OnFreqPreset with their own id.
BEGIN_MESSAGE_MAP(CWvTransFuncGraphScaleDlg, CDialog)
ON_WM_SHOWWINDOW()
ON_WM_CTLCOLOR()
ON_BN_CLICKED(IDC_TGS_GAIN_PRESET, &CWvTransFuncGraphScaleDlg::OnGainPreset)
ON_BN_CLICKED(IDC_TGS_PHASE_PRESET, &CWvTransFuncGraphScaleDlg::OnPhasePreset)
ON_COMMAND_RANGE(IDC_TGS_FREQ_PRESET_FIRST, IDC_TGS_FREQ_PRESET_FIRST + 8, &CWvTransFuncGraphScaleDlg::OnFreqPreset)
ON_CBN_SELENDOK(IDC_TGS_FREQ_SCALE, &CWvTransFuncGraphScaleDlg::OnXScaleTypeSelEndOk)
ON_BN_CLICKED(IDC_TGS_COLOUR_BUTTON, &CWvTransFuncGraphScaleDlg::OnGraphColour)
END_MESSAGE_MAP()

CWvTransFuncGraphScaleDlg::CWvTransFuncGraphScaleDlg(CWnd* parent) : CDialog(IDD_TRANS_GRAPH_SCALE, parent) {}

void CWvTransFuncGraphScaleDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, IDC_TGS_FREQ_MIN, freqMin);
  DDX_Text(dx, IDC_TGS_FREQ_MAX, freqMax);
  DDX_Text(dx, IDC_TGS_FREQ_STEP, freqStep);
  DDX_Text(dx, IDC_TGS_FREQ_UNIT, freqUnit);
  DDX_Check(dx, IDC_TGS_FREQ_GRID, freqGrid);
  DDX_Control(dx, IDC_TGS_FREQ_SCALE, freqScaleBox_);
  DDX_CBString(dx, IDC_TGS_FREQ_SCALE, freqScaleText);
  DDX_Text(dx, IDC_TGS_NYQUIST, nyquistHz);
  // Binds each value row to axes[k], using the control ids from kRows.
  for (int k = 0; k < 3; ++k) {
    DDX_Text(dx, kRows[k][0], axes[k].min);
    DDX_Text(dx, kRows[k][1], axes[k].max);
    DDX_Text(dx, kRows[k][2], axes[k].step);
    // The unit is a local copy, so kUnits[k] is always what is shown, and any text read back from
    // the field is thrown away.
    CString unit = kUnits[k];
    DDX_Text(dx, kRows[k][3], unit);
    DDX_Check(dx, kRows[k][4], axes[k].grid);
  }
}

// The scale-type strings must be in the combo before LoadSettings, so that the DDX_CBString in its
// UpdateData(FALSE) can select the matching entry. freqScaleBox_ is attached during the base
// OnInitDialog's data exchange, which is why m_hWnd is checked afterwards.
BOOL CWvTransFuncGraphScaleDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (freqScaleBox_.m_hWnd) {
    freqScaleBox_.ResetContent();
    for (int i = 0; i < 2; ++i) freqScaleBox_.AddString(Engine().GetXScaleTypeText(i));
  }
  LoadSettings();
  return TRUE;
}

void CWvTransFuncGraphScaleDlg::LoadSettings() {
  CWvAnalysisFunc& a = Engine();
  colour = a.m_disp.graphColour;
  freqUnit = a.GetFreqUnitLabel();
  freqScaleText = a.GetXScaleTypeText(a.m_disp.freqScaleType);
  freqMax = a.m_disp.freqMax, freqStep = a.m_disp.freqStep;
  // freqMin is not read back from m_disp.freqMin. On a log scale it is derived from the frequency
  // resolution through RoundToDecade; on a linear scale it is 0.
  freqMin = a.m_disp.freqScaleType == kWvScaleLog ? CWvAnalysisFunc::RoundToDecade(a.m_freq.resolutionHz, 0) : 0.0;
  nyquistHz = a.m_freq.nyquistHz;
  freqGrid = a.m_disp.freqGrid ? 1 : 0;
  // The dialog works on copies of the three engine ranges; the engine keeps its own until
  // StoreSettings.
  for (int k = 0; k < 3; ++k) axes[k] = *EngineAxes(a, k);
  a.ApplyFreqAxisRange(a.ParseXScaleTypeText(freqScaleText), freqMin, freqMax, freqStep);
  NormalizeValueAxes();
  boxes_.Set(this, IDC_TGS_COLOUR, colour);
  // Runs last, so the controls show the normalised values.
  UpdateData(FALSE);
}

void CWvTransFuncGraphScaleDlg::NormalizeValueAxes() {
  for (CWvAxisRange& r : axes) Engine().NormalizeValueAxis(1, r.min, r.max, r.step, r.decimals);
}

// A nonzero read re-reads the controls first and gives up on a refused field. Zero skips that
// read, for callers that have already set the fields themselves. Nothing is written into m_disp
// here.
bool CWvTransFuncGraphScaleDlg::RefreshAxes(int read) {
  CWvAnalysisFunc& a = Engine();
  if (read && !UpdateData(TRUE)) return false;
  a.ApplyFreqAxisRange(a.ParseXScaleTypeText(freqScaleText), freqMin, freqMax, freqStep);
  NormalizeValueAxes();
  UpdateData(FALSE);
  return true;
}

// The order is read, apply the frequency range, normalise, then write to the engine, so the engine
// only gets values that have been through the same adjustment the dialog shows.
bool CWvTransFuncGraphScaleDlg::StoreSettings() {
  CWvAnalysisFunc& a = Engine();
  if (!UpdateData(TRUE)) return false;
  const int type = a.ParseXScaleTypeText(freqScaleText);
  a.ApplyFreqAxisRange(type, freqMin, freqMax, freqStep);
  NormalizeValueAxes();
  a.m_disp.graphColour = colour;
  // An out-of-range parse result is stored as 0 or 1.
  a.m_disp.freqScaleType = std::clamp(type, 0, 1);
  a.m_disp.freqMin = freqMin, a.m_disp.freqMax = freqMax, a.m_disp.freqStep = freqStep;
  a.m_disp.freqTickStyle = 1;
  a.m_disp.freqGrid = freqGrid ? 1 : 0;
  for (int k = 0; k < 3; ++k) {
    CWvAxisRange& r = *EngineAxes(a, k);
    // Tick style is forced to 1 on every axis. The decimals filled by normalisation stay in the
    // dialog.
    r.min = axes[k].min, r.max = axes[k].max, r.step = axes[k].step, r.tickStyle = 1;
    r.grid = axes[k].grid ? 1 : 0;
  }
  return true;
}

void CWvTransFuncGraphScaleDlg::OnOK() {
  // The base OnOK is not called, so the UpdateData inside StoreSettings is the only read of the
  // controls.
  if (StoreSettings()) EndDialog(IDOK);  // else the refused field has the focus
}

// Storing first keeps edits made elsewhere in the dialog. The reload then shows -60 to 10 dB in
// steps of 10, normalised.
void CWvTransFuncGraphScaleDlg::OnGainPreset() {
  if (!StoreSettings()) return;
  Engine().m_transGraph.gain.min = -60.0, Engine().m_transGraph.gain.max = 10.0;
  Engine().m_transGraph.gain.step = 10.0, Engine().m_transGraph.gain.tickStyle = 1;
  LoadSettings();
}

void CWvTransFuncGraphScaleDlg::OnPhasePreset() {
  if (!StoreSettings()) return;
  Engine().m_transGraph.phase.min = -180.0, Engine().m_transGraph.phase.max = 180.0;
  Engine().m_transGraph.phase.step = 45.0, Engine().m_transGraph.phase.tickStyle = 1;
  LoadSettings();
}

// The preset index is id - FIRST, from 0 to 8, so kFreqPresets needs nine entries. For example,
// with nyquistHz 500 and an entry of 0.5, freqMax becomes 250 and freqStep 50.
void CWvTransFuncGraphScaleDlg::OnFreqPreset(UINT id) {
  if (!UpdateData(TRUE)) return;
  freqMax = nyquistHz * kFreqPresets[id - IDC_TGS_FREQ_PRESET_FIRST];
  freqStep = freqMax / 5.0;
  UpdateData(FALSE);
}

// During CBN_SELENDOK the combo's edit text still holds the old choice, so the new text is taken
// from the list entry. RefreshAxes(0) then skips a second read that would bring the stale text
// back.
void CWvTransFuncGraphScaleDlg::OnXScaleTypeSelEndOk() {
  if (!UpdateData(TRUE)) return;
  if (freqScaleBox_.m_hWnd && freqScaleBox_.GetCurSel() >= 0)
    freqScaleBox_.GetLBText(freqScaleBox_.GetCurSel(), freqScaleText);
  RefreshAxes(0);
}

// If the chooser is cancelled the colour stays as it was, but the swatch is repainted either way.
// The colour reaches the engine only through StoreSettings.
void CWvTransFuncGraphScaleDlg::OnGraphColour() {
  CColorDialog chooser(colour, 0, this);
  if (chooser.DoModal() == IDOK) colour = chooser.GetColor();
  boxes_.Set(this, IDC_TGS_COLOUR, colour);
}

void CWvTransFuncGraphScaleDlg::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  // Placed under the graph each time the dialog is shown.
  if (show) wv::bars::PlaceDialogUnderGraph(this, 0, 10);
}

HBRUSH CWvTransFuncGraphScaleDlg::OnCtlColor(CDC* dc, CWnd* control, UINT kind) {
  if (HBRUSH brush = boxes_.BrushFor(control)) return brush;
  return CDialog::OnCtlColor(dc, control, kind);
}

// For Tab and Return the helper runs RefreshAxes(1), so typed values are read, normalised and
// shown again; when the helper reports the message handled, the dialog does not process it.
BOOL CWvTransFuncGraphScaleDlg::PreTranslateMessage(MSG* msg) {
  // Return validates and never closes the dialog.
  if (wv::bars::SwallowEscapeCheckFields(msg, wv::bars::CheckKeys::kTabAndReturn, [this] { return RefreshAxes(1); }))
    return TRUE;
  return CDialog::PreTranslateMessage(msg);
}
