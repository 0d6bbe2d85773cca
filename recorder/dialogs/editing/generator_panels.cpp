/*
 * Runs the two generator panels, which overwrite one recorded channel with a sine or a sine sweep.
 * The base class keeps a 1-based position into the list of recorded channels; Normalize rebuilds
 * that list from the live header's input flags and then calls each panel's NormalizeValues to
 * bound its own values. Showing a panel places it below the generator bar slot and loads the kept
 * settings. OK stores them back, sets the channel's calibration, asks the analysis engine for the
 * wave, then clears the trace cache and redraws. Up and Down cycle the focus through the three
 * value edits each panel names.
 */
#include "recorder/dialogs/editing/generator_panels.h"

#include <algorithm>
#include <cstring>

#include "platform/controls/afx_controls.h"
#include "recorder/analysis/analysis_func.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/wave_header.h"
#include "recorder/dialogs/editing/channel_table.h"
#include "recorder/dialogs/editing/waveform_dialog_ids.h"
#include "recorder/display/wave_graph.h"

namespace {
constexpr char kNoWaveDataText[] = "波形データがありません。";
constexpr char kSweepRangeText[] = "スイープ周波数作成範囲エラー";
// The calibration the generated waves get: 0 V reads 0, 9 V reads the amplitude.
constexpr double kFullScaleVolts = 9.0;
constexpr int kSineEdits[3] = {IDC_SINE_FREQUENCY, IDC_SINE_PHASE, IDC_GEN_AMPLITUDE};
constexpr int kSweepEdits[3] = {IDC_SWEEP_START, IDC_SWEEP_END, IDC_GEN_AMPLITUDE};

// Null while there is no graph engine; every load and store checks for it and then leaves its
// values as they are.
WvGraphKeptSettings* Kept() { return g_pWaveGraph ? &g_pWaveGraph->kept : nullptr; }

// A tenth of the sampling rate: 1 / (period in s x 10).
double UpperLimitOfPeriod(double periodMs) { return periodMs > 0.0 ? 1.0 / (periodMs / 1000.0 * 10.0) : 0.0; }

}  // namespace

// ---- What both panels share ----

BEGIN_MESSAGE_MAP(CWvGeneratorPanel, CWvWaveJobPanel)
ON_WM_SHOWWINDOW()
ON_NOTIFY(UDN_DELTAPOS, IDC_GEN_POSITION_SPIN, &CWvGeneratorPanel::OnPositionDelta)
END_MESSAGE_MAP()

BOOL CWvGeneratorPanel::OnInitDialog() {
  CDialog::OnInitDialog();
  // The spin starts at 1..16 and is narrowed to the recorded channel count each time the settings
  // are loaded.
  SendDlgItemMessage(IDC_GEN_POSITION_SPIN, UDM_SETRANGE32, 1, 16);
  return TRUE;
}

void CWvGeneratorPanel::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, IDC_GEN_POSITION, position);
  DDX_Text(dx, IDC_GEN_CHANNEL, channel);
  DDX_Text(dx, IDC_GEN_CHANNEL_NAME, name);
  DDX_Text(dx, IDC_GEN_CHANNEL_UNIT, unit);
  DDX_Text(dx, IDC_GEN_UPPER_LIMIT, upperLimit);
  DDX_Text(dx, IDC_GEN_AMPLITUDE, amplitude);
}

void CWvGeneratorPanel::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  if (!show) return;
  wv::editing::PlaceDialogBelowBarRect(this, wv::editing::kGeneratorBarRect);
  LoadSettings();
  UpdateData(FALSE);
}

void CWvGeneratorPanel::LoadSettings() {
  if (const WvGraphKeptSettings* kept = Kept()) {
    position = kept->generatorPosition;
    amplitude = kept->generatorAmplitude;
  }
  // The limit is recomputed from the live period on every load, replacing any typed value.
  upperLimit = g_pRecCondition ? UpperLimitOfPeriod(g_pRecCondition->LiveHeader().samplingPeriodMs) : 0.0;
  Normalize();
  // The spin range follows the recorded count, kept at 1 or more so that the range is never empty.
  SendDlgItemMessage(IDC_GEN_POSITION_SPIN, UDM_SETRANGE32, 1, std::max(1, recordedCount));
}

void CWvGeneratorPanel::StoreSettings() {
  Normalize();
  if (WvGraphKeptSettings* kept = Kept()) {
    kept->generatorPosition = std::clamp(position, 1, 16);
    kept->generatorAmplitude = amplitude;
  }
}

void CWvGeneratorPanel::Normalize() {
  recordedCount = 0;
  if (g_pRecCondition)
    for (int c = 0; c < wv::kChannelCount; ++c)
      if (g_pRecCondition->LiveHeader().inputFlags[c] == 1) recorded[recordedCount++] = c + 1;
  // With channels 2, 5 and 9 recorded, the list is {2, 5, 9} and the position is bounded to 1..3;
  // position 3 gives channel 9, and position 7 is pulled back to 3.
  position = std::clamp(position, 1, std::max(1, recordedCount));
  // Without a recorded channel there is nothing to point at (and no list entry to read).
  channel = recordedCount > 0 ? recorded[position - 1] : 0;
  name.Empty();
  unit.Empty();
  // channel is positive only when recordedCount is, and that needs g_pRecCondition, so the header
  // read below always has the conditions.
  if (channel > 0) {
    const WvChannelRecord& r = g_pRecCondition->LiveHeader().channels[channel - 1];
    name = wv::ReadTextField(r.name).c_str();
    unit = wv::ReadTextField(r.unit).c_str();
  }
  // A negative amplitude is raised to 0 before the panel's own values are bounded.
  amplitude = std::max(amplitude, 0.0);
  NormalizeValues();
}

bool CWvGeneratorPanel::TargetChannel(int& c) const {
  if (channel < 1) {
    AfxMessageBox(kNoWaveDataText, MB_OK | MB_ICONERROR);
    return false;
  }
  c = channel - 1;
  return true;
}

void CWvGeneratorPanel::RedrawAfterChange() {
  if (g_pWaveGraph) g_pWaveGraph->ClearTraceCache();
  wv::bars::RedrawView(wv::job::kRedrawAfterChange, wv::job::kRereadSubCode);
}

void CWvGeneratorPanel::OnPositionDelta(NMHDR* header, LRESULT* result) {
  *result = 1;  // the panel keeps the position itself; the control's own does not move
  if (!UpdateData(TRUE)) return;
  // The delta is added to the panel's own position, and Normalize pulls it back into 1..count, so
  // stepping past the last recorded channel stays on it.
  position += reinterpret_cast<const NMUPDOWN*>(header)->iDelta;
  Normalize();
  UpdateData(FALSE);
}

void CWvGeneratorPanel::OnCancel() { AskViewToClose(); }

void CWvGeneratorPanel::StepFocus(bool down) {
  const int* edits = ValueEdits();
  const HWND focus = ::GetFocus();
  int at = 0;
  for (int i = 0; i < 3; ++i)
    if (GetDlgItem(edits[i]) && GetDlgItem(edits[i])->m_hWnd == focus) at = down ? (i + 1) % 3 : (i + 2) % 3;
  if (CWnd* next = GetDlgItem(edits[at])) GotoDlgCtrl(next);
}

BOOL CWvGeneratorPanel::PreTranslateMessage(MSG* msg) {
  // Escape is swallowed. Tab, Enter, Up and Down first re-read and normalize every field, which is
  // skipped if a field is refused. Tab then goes on to the dialog's own handling, Enter stops
  // there, and Up and Down step the focus.
  if (msg->message != WM_KEYDOWN) return CDialog::PreTranslateMessage(msg);
  switch (msg->wParam) {
    case VK_ESCAPE: return TRUE;
    case VK_TAB:
    case VK_RETURN:
    case VK_UP:
    case VK_DOWN:
      if (UpdateData(TRUE)) {
        Normalize();
        UpdateData(FALSE);
      }
      if (msg->wParam == VK_TAB) return CDialog::PreTranslateMessage(msg);
      if (msg->wParam != VK_RETURN) StepFocus(msg->wParam == VK_DOWN);
      return TRUE;
    default: return CDialog::PreTranslateMessage(msg);
  }
}

// ---- Sine ----

BEGIN_MESSAGE_MAP(CWvMakeSinWaveDlg, CWvGeneratorPanel)
ON_BN_CLICKED(IDC_SINE_OVERLAY, &CWvMakeSinWaveDlg::OnOverlay)
ON_BN_CLICKED(IDC_SINE_RESTORE, &CWvMakeSinWaveDlg::OnRestore)
END_MESSAGE_MAP()

CWvMakeSinWaveDlg::CWvMakeSinWaveDlg(CWnd* parent)
    : CWvGeneratorPanel(IDD_SINE_WAVE, static_cast<int>(wv::job::kCloseSine), parent) {}

void CWvMakeSinWaveDlg::DoDataExchange(CDataExchange* dx) {
  CWvGeneratorPanel::DoDataExchange(dx);
  DDX_Text(dx, IDC_SINE_FREQUENCY, frequency);
  DDX_Text(dx, IDC_SINE_PHASE, phase);
}

const int* CWvMakeSinWaveDlg::ValueEdits() const { return kSineEdits; }

void CWvMakeSinWaveDlg::LoadSettings() {
  if (const WvGraphKeptSettings* kept = Kept()) {
    frequency = kept->sineFrequency;
    phase = kept->sinePhase;
  }
  CWvGeneratorPanel::LoadSettings();
}

void CWvMakeSinWaveDlg::NormalizeValues() {
  // The limit typed on this panel bounds the frequency until the panel is shown again.
  frequency = std::clamp(frequency, 0.0, std::max(upperLimit, 0.0));
  phase = std::clamp(phase, -360.0, 360.0);
}

void CWvMakeSinWaveDlg::StoreSettings() {
  CWvGeneratorPanel::StoreSettings();
  if (WvGraphKeptSettings* kept = Kept()) {
    // The kept frequency is only floored at 0 here; NormalizeValues has already bounded it from
    // above.
    kept->sineFrequency = std::max(frequency, 0.0);
    kept->sinePhase = phase;
  }
}

void CWvMakeSinWaveDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  StoreSettings();
  UpdateData(FALSE);
  int c = 0;
  // Nothing is generated without a recorded channel (TargetChannel shows its box) or without the
  // conditions and the analysis engine.
  if (!TargetChannel(c) || !g_pRecCondition || !g_pAnalysis) return;
  {
    CWaitCursor wait;
    // The calibration is set before the wave: with amplitude 5, a 9 V sample reads 5 and a 4.5 V
    // sample reads 2.5.
    g_pRecCondition->SetChannelCalibration(c, 0.0, 0.0, kFullScaleVolts, amplitude);
    g_pAnalysis->GenerateSine(c, frequency, phase, amplitude);
  }
  RedrawAfterChange();
}

// The generated wave over the others at their automatic ranges; the ranges shown before stay
// the ones "波形元表示" brings back.
void CWvMakeSinWaveDlg::OnOverlay() {
  if (g_pWaveGraph) {
    WvYRangeRecord shown[wv::kChannelCount];
    // The shown ranges are copied before auto-scaling and written into savedRanges after it, so
    // savedRanges ends up holding the ranges shown before the overlay.
    std::memcpy(shown, g_pWaveGraph->graphScale.ranges, sizeof shown);
    g_pWaveGraph->AutoScaleChannels2();
    std::memcpy(g_pWaveGraph->savedRanges, shown, sizeof shown);
  }
  RedrawAfterChange();
}

void CWvMakeSinWaveDlg::OnRestore() {
  if (g_pWaveGraph) g_pWaveGraph->RestoreDisplayState();
  RedrawAfterChange();
}

// ---- Sweep ----

CWvCreateSweepSinWaveDlg::CWvCreateSweepSinWaveDlg(CWnd* parent)
    : CWvGeneratorPanel(IDD_SWEEP_SINE, static_cast<int>(wv::job::kCloseSweepSine), parent) {}

void CWvCreateSweepSinWaveDlg::DoDataExchange(CDataExchange* dx) {
  CWvGeneratorPanel::DoDataExchange(dx);
  DDX_Text(dx, IDC_SWEEP_START, start);
  DDX_Text(dx, IDC_SWEEP_END, end);
}

const int* CWvCreateSweepSinWaveDlg::ValueEdits() const { return kSweepEdits; }

void CWvCreateSweepSinWaveDlg::LoadSettings() {
  if (const WvGraphKeptSettings* kept = Kept()) {
    start = kept->sweepStart;
    end = kept->sweepEnd;
  }
  CWvGeneratorPanel::LoadSettings();
}

void CWvCreateSweepSinWaveDlg::NormalizeValues() {
  // The limit is the sampling rate's: this panel shows it but does not take it typed.
  if (g_pRecCondition) upperLimit = UpperLimitOfPeriod(g_pRecCondition->LiveHeader().samplingPeriodMs);
  // Both frequencies are bounded to 0..limit; with a 1 ms period, a start of 150 becomes 100.
  start = std::clamp(start, 0.0, std::max(upperLimit, 0.0));
  end = std::clamp(end, 0.0, std::max(upperLimit, 0.0));
}

void CWvCreateSweepSinWaveDlg::StoreSettings() {
  CWvGeneratorPanel::StoreSettings();
  if (WvGraphKeptSettings* kept = Kept()) {
    kept->sweepStart = std::max(start, 0.0);
    kept->sweepEnd = std::max(end, 0.0);
  }
}

void CWvCreateSweepSinWaveDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  StoreSettings();
  UpdateData(FALSE);
  int c = 0;
  if (!TargetChannel(c) || !g_pRecCondition || !g_pAnalysis) return;
  // The calibration is applied before Normalize and the range check, so it stays in place even
  // when the sweep range is refused below.
  g_pRecCondition->SetChannelCalibration(c, 0.0, 0.0, kFullScaleVolts, amplitude);
  Normalize();
  // Start must stay strictly below end after clamping: start 20 with end 20 is refused, as are 120
  // and 150 under a limit of 100, since both become 100.
  if (start >= end) {
    AfxMessageBox(kSweepRangeText, MB_OK | MB_ICONERROR);
    return;
  }
  {
    CWaitCursor wait;
    g_pAnalysis->GenerateSweepSine(c, start, end, amplitude);
  }
  RedrawAfterChange();
}
