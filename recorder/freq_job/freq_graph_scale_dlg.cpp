/*
 * Edits the display settings of the analysis engine's frequency graphs. LoadSettings fills the
 * lists, recomputes the FFT figures from the point count and sampling period, copies the settings
 * into the fields and normalizes the axes. RefreshAxes reruns the axis and slope rules whenever
 * the type, a scale or a checked key changes them. StoreSettings applies the same rules once more
 * before writing every field back, and OnOK closes only after it succeeds.
 */
#include "recorder/freq_job/freq_graph_scale_dlg.h"

#include <algorithm>

#include "platform/commdlg/afx_dialogs.h"
#include "platform/controls/afx_controls.h"
#include "recorder/analysis/analysis_func.h"
#include "recorder/bars/dialog_keys.h"
#include "recorder/core/published.h"
#include "recorder/dialogs/display/dialog_placement.h"
#include "recorder/freq_job/analysis_time_fields.h"
#include "recorder/freq_job/freq_dialog_support.h"
#include "recorder/freq_job/freq_graph_dialog_ids.h"

namespace {
using wv::freqjob::Engine;
using wv::freqjob::kFreqPresets;
// These are fractions of the largest interval power, one for each of the ten power preset buttons.
constexpr double kPowerPresets[10] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.75, 1.0, 1.2, 1.5, 2.0};
using wv::freqjob::FillComboList;
}  // namespace

BEGIN_MESSAGE_MAP(CWvFreqGraphScaleDlg, CDialog)
ON_WM_SHOWWINDOW()
ON_WM_CTLCOLOR()
ON_BN_CLICKED(IDC_FGS_TYPE_SPECTRUM, &CWvFreqGraphScaleDlg::OnTypeClicked)
ON_BN_CLICKED(IDC_FGS_TYPE_BIRDS_EYE, &CWvFreqGraphScaleDlg::OnTypeClicked)
ON_CBN_SELCHANGE(IDC_FGS_FREQ_SCALE, &CWvFreqGraphScaleDlg::OnScaleChanged)
ON_CBN_SELCHANGE(IDC_FGS_POWER_SCALE, &CWvFreqGraphScaleDlg::OnScaleChanged)
ON_COMMAND_RANGE(IDC_FGS_FREQ_PRESET_FIRST, IDC_FGS_FREQ_PRESET_FIRST + 8, &CWvFreqGraphScaleDlg::OnFreqPreset)
ON_COMMAND_RANGE(IDC_FGS_POWER_PRESET_FIRST, IDC_FGS_POWER_PRESET_FIRST + 9, &CWvFreqGraphScaleDlg::OnPowerPreset)
ON_BN_CLICKED(IDC_FGS_GRAPH_COLOUR_BUTTON, &CWvFreqGraphScaleDlg::OnGraphColour)
ON_BN_CLICKED(IDC_FGS_REG_COLOUR_BUTTON, &CWvFreqGraphScaleDlg::OnRegLineColour)
END_MESSAGE_MAP()

CWvFreqGraphScaleDlg::CWvFreqGraphScaleDlg(CWnd* parent) : CDialog(IDD_FREQ_GRAPH_SCALE, parent) {}

void CWvFreqGraphScaleDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_CBString(dx, IDC_FGS_GRAPH_COUNT, graphCountText);
  DDX_CBString(dx, IDC_FGS_LINE_COUNT, lineCountText);
  DDX_Text(dx, IDC_FGS_FIRST_INTERVAL, firstInterval);
  DDX_Text(dx, IDC_FGS_INTERVALS, intervalCount);
  DDX_Text(dx, IDC_FGS_FREQ_MIN, freqMin);
  DDX_Text(dx, IDC_FGS_FREQ_MAX, freqMax);
  DDX_Text(dx, IDC_FGS_FREQ_STEP, freqStep);
  DDX_Text(dx, IDC_FGS_FREQ_UNIT, freqUnit);
  DDX_CBString(dx, IDC_FGS_FREQ_SCALE, freqScaleText);
  DDX_Check(dx, IDC_FGS_FREQ_GRID, freqGrid);
  DDX_Text(dx, IDC_FGS_POWER_MIN, powerMin);
  DDX_Text(dx, IDC_FGS_POWER_MAX, powerMax);
  DDX_Text(dx, IDC_FGS_POWER_STEP, powerStep);
  DDX_Text(dx, IDC_FGS_POWER_UNIT, powerUnit);
  DDX_CBString(dx, IDC_FGS_POWER_SCALE, powerScaleText);
  DDX_Check(dx, IDC_FGS_POWER_GRID, powerGrid);
  DDX_Text(dx, IDC_FGS_NYQUIST, nyquistHz);
  DDX_Text(dx, IDC_FGS_MAX_POWER, maxPower);
  DDX_Check(dx, IDC_FGS_SLOPE_COMPUTE, slopeCompute);
  DDX_Check(dx, IDC_FGS_SLOPE_SHOW, slopeShow);
  DDX_Text(dx, IDC_FGS_SLOPE_LOW, slopeLowHz);
  DDX_Text(dx, IDC_FGS_SLOPE_HIGH, slopeHighHz);
  DDX_CBString(dx, IDC_FGS_PERCENT, percentText);
  // The two display-type buttons are read or written by hand, in the direction of this exchange.
  if (dx->m_bSaveAndValidate)
    ReadDisplayType();
  else
    WriteDisplayType();
}

BOOL CWvFreqGraphScaleDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  LoadSettings();
  return TRUE;
}

void CWvFreqGraphScaleDlg::ReadDisplayType() {
  // Leaving both buttons unchecked gives the none type, which LoadSettings turns back into
  // spectrum pages the next time.
  if (IsDlgButtonChecked(IDC_FGS_TYPE_SPECTRUM) == BST_CHECKED)
    displayType = kWvDisplaySpectrumGraphs;
  else if (IsDlgButtonChecked(IDC_FGS_TYPE_BIRDS_EYE) == BST_CHECKED)
    displayType = kWvDisplayBirdsEye;
  else
    displayType = kWvDisplayNone;
}

void CWvFreqGraphScaleDlg::WriteDisplayType() {
  CheckDlgButton(IDC_FGS_TYPE_SPECTRUM, displayType == kWvDisplaySpectrumGraphs ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_FGS_TYPE_BIRDS_EYE, displayType == kWvDisplayBirdsEye ? BST_CHECKED : BST_UNCHECKED);
}

void CWvFreqGraphScaleDlg::LoadSettings() {
  CWvAnalysisFunc& a = Engine();
  CWvFreqDisplayPara& d = a.m_disp;
  if (d.displayType == kWvDisplayNone) d.displayType = kWvDisplaySpectrumGraphs;
  displayType = d.displayType;
  graphColour = d.graphColour;
  regLineColour = d.regLineColour;
  FillComboList(this, IDC_FGS_GRAPH_COUNT, 6, [&a](int i) { return a.GetGraphCountText(i); });
  FillComboList(this, IDC_FGS_LINE_COUNT, 9, [](int i) { return CWvAnalysisFunc::GetLineCountText(i); });
  FillComboList(this, IDC_FGS_FREQ_SCALE, 2, [&a](int i) { return a.GetXScaleTypeText(i); });
  FillComboList(this, IDC_FGS_POWER_SCALE, 2, [&a](int i) { return a.GetYScaleTypeText(i); });
  graphCountText = a.GetGraphCountText(d.graphCountIndex);
  lineCountText = CWvAnalysisFunc::GetLineCountText(d.lineCountIndex);
  freqScaleText = a.GetXScaleTypeText(d.freqScaleType);
  powerScaleText = a.GetYScaleTypeText(d.powerScaleType);
  freqUnit = a.GetFreqUnitLabel();
  powerUnit = a.GetPowerUnitLabel();
  // The FFT figures of the current point count and sampling period (the tables stay as built).
  const int n = std::max(a.m_freq.fftPoints, 2);
  const double dt = a.Host() && a.Host()->PeriodMs() > 0.0 ? a.Host()->PeriodMs() : 1000.0;
  a.m_freq.binCount = n / 2 + 1;
  a.m_freq.nyquistHz = 1.0 / (2.0 * dt / 1000.0);
  a.m_freq.resolutionHz = a.m_freq.nyquistHz / (n / 2);
  a.m_freq.segmentSec = n * dt / 1000.0;
  nyquistHz = a.m_freq.nyquistHz;
  freqMax = d.freqMax, freqStep = d.freqStep;
  // A log frequency axis starts at the resolution rounded by RoundToDecade, a linear axis at 0.
  freqMin = d.freqScaleType == kWvScaleLog ? CWvAnalysisFunc::RoundToDecade(a.m_freq.resolutionHz, 0) : 0.0;
  powerMin = d.powerMin, powerMax = d.powerMax, powerStep = d.powerStep;
  freqGrid = d.freqGrid ? 1 : 0, powerGrid = d.powerGrid ? 1 : 0;
  slopeCompute = d.slopeCompute ? 1 : 0, slopeShow = d.slopeShow ? 1 : 0;
  slopeLowHz = d.slopeLowHz, slopeHighHz = d.slopeHighHz;
  intervalCount = a.CountIntervals();
  // firstShown is zero-based and the field one-based, so firstShown 3 shows 4; the field is held
  // between 1 and the interval count, or 1 when there are no intervals.
  firstInterval = std::min(std::max(d.firstShown + 1, 1), std::max(intervalCount, 1));
  maxPower = d.maxIntervalPower;
  UpdateData(FALSE);
  RefreshAxes(0);
  FillAutoScaleCombo();
  ShowColours();
  // This second exchange shows the percentage text chosen by FillAutoScaleCombo.
  UpdateData(FALSE);
}

void CWvFreqGraphScaleDlg::FillAutoScaleCombo() {
  CWvAnalysisFunc& a = Engine();
  FillComboList(this, IDC_FGS_PERCENT, a.m_disp.percentStepCount, [&a](int i) { return a.GetPercentStepText(i); });
  percentText = a.GetPercentStepText(std::clamp(a.m_disp.percentStepIndex, 0, a.m_disp.percentStepCount - 1));
}

// With read nonzero the fields are first taken from the controls, and a refused field stops the
// refresh; with 0 the current fields are used as they stand.
bool CWvFreqGraphScaleDlg::RefreshAxes(int read) {
  CWvAnalysisFunc& a = Engine();
  if (read && !UpdateData(TRUE)) return false;
  firstInterval = std::min(std::max(firstInterval, 1), std::max(intervalCount, 1));
  a.ApplyFreqAxisRange(a.ParseXScaleTypeText(freqScaleText), freqMin, freqMax, freqStep);
  NormalizePowerAxisFields();
  const double f = nyquistHz;
  slopeLowHz = std::clamp(slopeLowHz, 0.0, f);
  slopeHighHz = std::clamp(slopeHighHz, 0.0, f);
  // The slope range is kept at least a twentieth of Nyquist wide. With 500 Hz, low 100 and high
  // 110 give high 125; low 490 gives high 500, which is narrower but capped.
  if (slopeHighHz - slopeLowHz < f / 20.0) slopeHighHz = std::min(slopeLowHz + f / 20.0, f);
  UpdateData(FALSE);
  return true;
}

void CWvFreqGraphScaleDlg::NormalizePowerAxisFields() {
  CWvAnalysisFunc& a = Engine();
  int type = a.ParseYScaleTypeText(powerScaleText);
  if (type == 1 && displayType == kWvDisplayBirdsEye) {
    // The bird's-eye view has only a linear power axis.
    type = 0;
    powerScaleText = a.GetYScaleTypeText(0);
  } else if (type == 1) {
    powerMax = CWvAnalysisFunc::RoundToDecade(powerMax, 0);
  }
  // Type 0 always starts at 0. Type 1 starts at a positive value: 0.1 when the field is 0 or
  // below, else the field rounded by RoundToDecade.
  if (type == 0)
    powerMin = 0.0;
  else
    powerMin = powerMin <= 0.0 ? 0.1 : CWvAnalysisFunc::RoundToDecade(powerMin, 1);
  int decimals = 0;
  a.NormalizeValueAxis(1, powerMin, powerMax, powerStep, decimals);
  powerUnit = a.GetPowerUnitLabel();
  // The minimum edit is editable only for type 1, since type 0 fixes it at 0.
  SendDlgItemMessage(IDC_FGS_POWER_MIN, EM_SETREADONLY, type != 1);
}

// Reruns the axis rules on the read fields so the stored values match what RefreshAxes would show,
// then copies everything into the engine's display settings.
bool CWvFreqGraphScaleDlg::StoreSettings() {
  CWvAnalysisFunc& a = Engine();
  CWvFreqDisplayPara& d = a.m_disp;
  if (!UpdateData(TRUE)) return false;
  const int freqType = a.ParseXScaleTypeText(freqScaleText);
  a.ApplyFreqAxisRange(freqType, freqMin, freqMax, freqStep);
  NormalizePowerAxisFields();
  d.displayType = displayType;
  d.graphColour = graphColour;
  a.SetGraphCount(a.ParseGraphCountText(graphCountText));
  a.SetLineCountIndex(a.ParseLineCountText(lineCountText));
  d.freqScaleType = std::clamp(freqType, 0, 1);
  d.powerScaleType = std::clamp(a.ParseYScaleTypeText(powerScaleText), 0, 1);
  d.freqMin = freqMin, d.freqMax = freqMax, d.freqStep = freqStep, d.freqTickStyle = 1;
  d.powerMin = powerMin, d.powerMax = powerMax, d.powerStep = powerStep, d.powerTickStyle = 1;
  d.powerGrid = powerGrid ? 1 : 0;
  d.freqGrid = freqGrid ? 1 : 0;
  a.UpdateUnitLabel();
  d.slopeCompute = slopeCompute ? 1 : 0;
  d.slopeShow = slopeShow ? 1 : 0;
  d.regLineColour = regLineColour;
  d.slopeLowHz = slopeLowHz;
  d.slopeHighHz = std::max(slopeHighHz, 0.0);
  const int count = a.CountIntervals();
  // The one-based field becomes the zero-based firstShown and is never below 0.
  int first = std::max(firstInterval - 1, 0);
  if (first > count) first = count - 1;
  d.firstShown = std::max(first, 0);
  d.percentStepIndex = std::clamp(a.ParsePercentStepText(percentText), 0, d.percentStepCount - 1);
  return true;
}

void CWvFreqGraphScaleDlg::OnOK() {
  if (StoreSettings()) EndDialog(IDOK);  // else the refused field has the focus
}

void CWvFreqGraphScaleDlg::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  // Each time the dialog is shown, it is moved by PlaceDialogUnderGraph.
  if (show) wv::bars::PlaceDialogUnderGraph(this, 0, 10);
}

HBRUSH CWvFreqGraphScaleDlg::OnCtlColor(CDC* dc, CWnd* control, UINT kind) {
  // Controls for which boxes_ gives a brush are painted with it, the two colour samples among
  // them; any other control gets the default colouring.
  if (HBRUSH brush = boxes_.BrushFor(control)) return brush;
  return CDialog::OnCtlColor(dc, control, kind);
}

void CWvFreqGraphScaleDlg::ShowColours() {
  boxes_.Set(this, IDC_FGS_GRAPH_COLOUR, graphColour);
  boxes_.Set(this, IDC_FGS_REG_COLOUR, regLineColour);
}

void CWvFreqGraphScaleDlg::OnTypeClicked() { RefreshAxes(1); }
void CWvFreqGraphScaleDlg::OnScaleChanged() { RefreshAxes(1); }

void CWvFreqGraphScaleDlg::OnFreqPreset(UINT id) {
  if (!UpdateData(TRUE)) return;
  // The button's offset picks the fraction: the fourth preset with a Nyquist of 500 Hz gives a
  // maximum of 250 Hz and a step of 50 Hz.
  freqMax = nyquistHz * kFreqPresets[id - IDC_FGS_FREQ_PRESET_FIRST];
  freqStep = freqMax / 5.0;
  UpdateData(FALSE);
}

void CWvFreqGraphScaleDlg::OnPowerPreset(UINT id) {
  if (!UpdateData(TRUE)) return;
  // The maximum is a preset share of the largest interval power, with a quarter of it as the step;
  // for example, maxPower 8 and the first preset give 0.8 and 0.2.
  powerMax = maxPower * kPowerPresets[id - IDC_FGS_POWER_PRESET_FIRST];
  powerStep = powerMax * 0.25;
  UpdateData(FALSE);
}

void CWvFreqGraphScaleDlg::OnGraphColour() {
  CColorDialog chooser(graphColour, 0, this);
  // A cancelled chooser keeps the old colour, and the sample is refreshed either way.
  if (chooser.DoModal() == IDOK) graphColour = chooser.GetColor();
  ShowColours();
}

void CWvFreqGraphScaleDlg::OnRegLineColour() {
  CColorDialog chooser(regLineColour, 0, this);
  if (chooser.DoModal() == IDOK) regLineColour = chooser.GetColor();
  ShowColours();
}

BOOL CWvFreqGraphScaleDlg::PreTranslateMessage(MSG* msg) {
  // Return validates and never closes the dialog.
  if (wv::bars::SwallowEscapeCheckFields(msg, wv::bars::CheckKeys::kTabAndReturn, [this] { return RefreshAxes(1); }))
    return TRUE;
  return CDialog::PreTranslateMessage(msg);
}
