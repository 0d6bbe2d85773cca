/*
 * Edits and applies a time-base correction. DoDataExchange moves the ticks, time and direction
 * between the members and the controls. LoadSettings copies them in from the channel list object
 * and StoreSettings copies them back. OnOK checks the stored values against the live wave header,
 * then shifts each ticked, recorded channel by a whole number of samples. The channel list and
 * record condition are globals that may be null, so each step checks them first.
 */
#include "recorder/dialogs/editing/time_base_correction_dlg.h"

#include <algorithm>
#include <cmath>

#include "recorder/bars/job_bar_func.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/sample_memory.h"
#include "recorder/core/wave_header.h"
#include "recorder/dialogs/editing/waveform_dialog_ids.h"
#include "recorder/display/wave_graph.h"

namespace {
constexpr char kCorrectionQuestion[] = "時間軸補正を実行しますか？";
constexpr char kNoCorrectionChannelText[] = "<時間軸補正チャンネルエラー>\n補正CHが、指定されていません。";
constexpr char kNoTimeText[] = "<時間軸補正時間エラー>\n 補正時間が、設定されていません。";
constexpr char kTooLongText[] = "<時間軸補正時間エラー>\n 収録時間より大きな補正時間は、実行できません。";

// Tick controls sit three ids apart, so channel 2's tick has id 1108.
int TickId(int c) { return IDC_TIME_BASE_TICK_FIRST + 3 * c; }
}  // namespace

int wv::editing::CorrectionSamples(double seconds, double periodMs) {
  // A non-positive period, or a time that is zero, negative or NaN, gives no shift at all.
  if (periodMs <= 0.0 || !(seconds > 0.0)) return 0;
  // Example: 0.5 s at 0.1 ms is 5000 samples; the result is floored, then capped at the largest
  // int.
  const double samples = seconds * 1000.0 / periodMs;
  // 2.01 s at 1 ms is 2009.9999999999998 in binary: a relative hair keeps it 2010.
  return static_cast<int>(std::min(std::floor(samples * (1.0 + 1e-12)), 2147483647.0));
}

BEGIN_MESSAGE_MAP(CWvTimeBaseCorrectionDlg, CWvWaveJobPanel)
ON_WM_SHOWWINDOW()
ON_BN_CLICKED(IDC_TIME_BASE_CLEAR_TICKS, &CWvTimeBaseCorrectionDlg::OnClearAllTicks)
END_MESSAGE_MAP()

CWvTimeBaseCorrectionDlg::CWvTimeBaseCorrectionDlg(CWnd* parent)
    : CWvWaveJobPanel(IDD_TIME_BASE_CORRECTION, wv::job::kCloseTimeBaseCorrection, parent) {}

void CWvTimeBaseCorrectionDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  table.Exchange(dx);
  for (int c = 0; c < wv::kChannelCount; ++c) DDX_Check(dx, TickId(c), ticks[c]);
  DDX_Text(dx, IDC_TIME_BASE_SECONDS, seconds);
  DDX_Radio(dx, IDC_TIME_BASE_LATER, direction);
}

BOOL CWvTimeBaseCorrectionDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  table.Bind(this);
  if (g_pChannelList)
    std::fill(std::begin(g_pChannelList->correctionFlags), std::end(g_pChannelList->correctionFlags), 0);
  return TRUE;
}

void CWvTimeBaseCorrectionDlg::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  if (show) wv::editing::CenterWindowOnScreen(this);
  // Runs on hiding as well as on showing, so values typed but not yet stored are replaced by the
  // stored ones.
  LoadSettings();
}

void CWvTimeBaseCorrectionDlg::LoadSettings() {
  if (!g_pChannelList) return;
  direction = g_pChannelList->correctionSwitch != 0 ? 1 : 0;
  seconds = g_pChannelList->correctionValue;
  table.Bind(this);
  table.LoadTexts(true);
  for (int c = 0; c < wv::kChannelCount; ++c) {
    const bool recorded = wv::editing::IsRecorded(c);
    ticks[c] = g_pChannelList->correctionFlags[c] == 1 ? 1 : 0;
    // The table's check marks which channels have samples, and only those rows' controls are
    // enabled.
    table.checked[c] = recorded ? 1 : 0;
    for (CWnd* control : {GetDlgItem(TickId(c)), table.checks[c], table.names[c], table.units[c]})
      if (control) control->EnableWindow(recorded);
  }
  UpdateData(FALSE);
}

bool CWvTimeBaseCorrectionDlg::StoreSettings() {
  if (!UpdateData(TRUE)) return false;
  // With no channel list the values stay in the members only, yet the call still counts as stored.
  if (!g_pChannelList) return true;
  g_pChannelList->correctionSwitch = direction != 0 ? 1 : 0;
  // A negative time is stored as 0, so OnOK then answers it with the no-time message.
  g_pChannelList->correctionValue = seconds < 0.0 ? 0.0 : seconds;
  for (int c = 0; c < wv::kChannelCount; ++c) g_pChannelList->correctionFlags[c] = ticks[c] == 1 ? 1 : 0;
  return true;
}

void CWvTimeBaseCorrectionDlg::OnClearAllTicks() {
  // Stores first so that a typed time and direction survive the reload that follows the clearing.
  if (!StoreSettings()) return;
  if (g_pChannelList)
    std::fill(std::begin(g_pChannelList->correctionFlags), std::end(g_pChannelList->correctionFlags), 0);
  LoadSettings();
}

BOOL CWvTimeBaseCorrectionDlg::PreTranslateMessage(MSG* msg) {
  // These key presses stop here, so Enter and Escape never run OnOK or OnCancel from the keyboard.
  if (wv::editing::IsKeyDownOf(msg, {VK_TAB, VK_RETURN, VK_ESCAPE, VK_NEXT, VK_UP, VK_DOWN})) return TRUE;
  return CDialog::PreTranslateMessage(msg);
}

void CWvTimeBaseCorrectionDlg::OnOK() {
  if (AfxMessageBox(kCorrectionQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  if (!StoreSettings() || !g_pRecCondition || !g_pChannelList) return;
  const WvWaveHeader& header = g_pRecCondition->LiveHeader();
  // Only recorded channels are shifted: a tick kept from an earlier record on a channel that is
  // no longer recorded has no samples of its own.
  int flagged = 0;
  for (int c = 0; c < wv::kChannelCount; ++c)
    flagged += g_pChannelList->correctionFlags[c] == 1 && header.inputFlags[c] == 1;
  const double time = g_pChannelList->correctionValue;
  if (flagged == 0) {
    AfxMessageBox(kNoCorrectionChannelText, MB_OK | MB_ICONERROR);
    return;
  }
  if (time == 0.0) {
    AfxMessageBox(kNoTimeText, MB_OK | MB_ICONERROR);
    return;
  }
  // The check is strict: a 10 s correction of a 10 s record is accepted, while 10.5 s is refused.
  if (time > header.recordLengthSec) {
    AfxMessageBox(kTooLongText, MB_OK | MB_ICONERROR);
    return;
  }
  const int n = wv::editing::CorrectionSamples(time, header.samplingPeriodMs);
  for (int c = 0; c < wv::kChannelCount; ++c)
    if (g_pChannelList->correctionFlags[c] == 1 && header.inputFlags[c] == 1)
      g_pRecCondition->ShiftChannel(c, g_pChannelList->correctionSwitch, n);
  // The cached traces still show the unshifted samples, so they are dropped before the view
  // redraws; the panel itself stays open.
  if (g_pWaveGraph) g_pWaveGraph->ClearTraceCache();
  wv::bars::RedrawView(wv::job::kRedrawAfterChange, wv::job::kIdleSubCode);
}

void CWvTimeBaseCorrectionDlg::OnCancel() {
  if (!StoreSettings()) return;  // the panel stays until the refused field is corrected
  // Posted before the base class cancels, so the view's manager destroys the panel only after this
  // handler has returned.
  AskViewToClose();
  CDialog::OnCancel();
}
