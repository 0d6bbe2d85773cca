/*
 * Runs the constant arithmetic panel: one channel, an operator and a constant, with the constant
 * typed or read from the line cursors, and the calculation started in the operation monitor. The
 * settings live in the graph engine's kept record. LoadSettings copies them into the controls on
 * init and after a channel choice. StoreSettings writes them back before the channel dialog opens,
 * on OK and on cancel. The job state's operation code is set to constant arithmetic just before
 * the monitor runs and reset to none when the panel is destroyed.
 */
#include "recorder/dialogs/editing/four_operations_dlg.h"

#include <algorithm>

#include "recorder/core/channel_number.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/job_state.h"
#include "recorder/core/line_cursor_set.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/wave_header.h"
#include "recorder/dialogs/editing/channel_select_dlg.h"
#include "recorder/dialogs/editing/channel_table.h"
#include "recorder/dialogs/editing/editing_ids.h"
#include "recorder/dialogs/monitor/operation_monitor_dlg.h"
#include "recorder/display/wave_graph.h"

namespace {
constexpr const char* kNotDisplayedText = "選択ＣＨの波形が表示されていません。\n表示してから演算を実行してください。";
constexpr const char* kNoTwoCursorsText = "区間指定の<2本カーソル>が表示されていません。";
}  // namespace

CWnd* wv::editing::MakeFourOperationsPanel(CWnd* view, int) {
  // The panel is modeless, so it is allocated here; if creation fails it is deleted at once, and
  // null tells the caller that no panel exists.
  auto* panel = new CWvFourOperationsOfConstDlg(view);
  if (!panel->CreatePanel(view)) {
    delete panel;
    return nullptr;
  }
  panel->ShowWindow(SW_SHOW);
  return panel;
}

BEGIN_MESSAGE_MAP(CWvFourOperationsOfConstDlg, CWvWaveJobPanel)
ON_WM_SHOWWINDOW()
ON_BN_CLICKED(IDC_ARITH_SELECT_CHANNEL, &CWvFourOperationsOfConstDlg::OnSelectChannel)
ON_BN_CLICKED(IDC_READ_ONE_POINT, &CWvFourOperationsOfConstDlg::OnTakeOnePoint)
ON_BN_CLICKED(IDC_READ_TWO_POINT_MEAN, &CWvFourOperationsOfConstDlg::OnTakeTwoPointMean)
ON_BN_CLICKED(IDC_READ_SECTION_MEAN, &CWvFourOperationsOfConstDlg::OnTakeSectionMean)
ON_BN_CLICKED(IDC_READ_SECTION_MIN, &CWvFourOperationsOfConstDlg::OnTakeIntervalMin)
ON_BN_CLICKED(IDC_READ_SECTION_MAX, &CWvFourOperationsOfConstDlg::OnTakeIntervalMax)
END_MESSAGE_MAP()

CWvFourOperationsOfConstDlg::CWvFourOperationsOfConstDlg(CWnd* parent)
    : CWvWaveJobPanel(IDD_FOUR_OPERATIONS, wv::job::kCloseFourOperations, parent) {}

CWvFourOperationsOfConstDlg::~CWvFourOperationsOfConstDlg() {
  // Resetting the code on destruction leaves the job state at none, whatever path closed the
  // panel.
  if (g_pJobState) g_pJobState->operationCode = wv::kOperationNone;
}

void CWvFourOperationsOfConstDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, IDC_ARITH_CHANNEL, channelNumber);
  DDX_Radio(dx, IDC_ARITH_ADD, operatorIndex);
  DDX_Text(dx, IDC_EDIT_VALUE, constant);
  DDX_Text(dx, IDC_ARITH_NAME, channelName);
  DDX_Text(dx, IDC_ARITH_UNIT, channelUnit);
}

BOOL CWvFourOperationsOfConstDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  LoadSettings();
  return TRUE;
}

void CWvFourOperationsOfConstDlg::LoadSettings() {
  if (g_pWaveGraph) {
    channelIndex = wv::ClampChannel(g_pWaveGraph->kept.editChannel);
    // The kept operator is clamped to the four radio buttons 0..3, so an out-of-range stored value
    // still selects a button.
    operatorIndex = std::clamp(g_pWaveGraph->kept.arithmeticOperation, 0, 3);
    constant = g_pWaveGraph->kept.arithmeticConstant;
  }
  channelNumber = channelIndex + 1;
  if (g_pRecCondition) {
    const WvChannelRecord& r = g_pRecCondition->LiveHeader().channels[channelIndex];
    channelName = wv::ReadTextField(r.name).c_str();
    channelUnit = wv::ReadTextField(r.unit).c_str();
  }
  UpdateData(FALSE);
}

bool CWvFourOperationsOfConstDlg::StoreSettings() {
  if (!UpdateData(TRUE)) return false;
  // The 1-based number becomes an index, with 0 or below becoming 0; the kept copy is further
  // capped at 15, so a typed 20 is kept as channel 16 while channelIndex holds 19 until
  // LoadSettings reads it back.
  channelIndex = std::max(channelNumber - 1, 0);
  // Without the graph engine the fields still count as accepted, and nothing is stored.
  if (!g_pWaveGraph) return true;
  g_pWaveGraph->kept.editChannel = std::min(channelIndex, 15);
  g_pWaveGraph->kept.arithmeticOperation = std::clamp(operatorIndex, 0, 3);
  g_pWaveGraph->kept.arithmeticConstant = constant;
  return true;
}

void CWvFourOperationsOfConstDlg::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  if (show) wv::editing::PlaceDialogBelowBarRect(this, wv::editing::kFourOperationsBarRect);
}

BOOL CWvFourOperationsOfConstDlg::PreTranslateMessage(MSG* msg) {
  if (wv::editing::IsKeyDownOf(msg, {VK_RETURN, VK_ESCAPE})) return TRUE;
  return CDialog::PreTranslateMessage(msg);
}

void CWvFourOperationsOfConstDlg::OnSelectChannel() {
  if (!StoreSettings()) return;
  CWvChannelSelectDlg choice(this);
  choice.displayOnlyChosen = 0;  // the display stays as it is
  // The chosen channel is read back from the kept edit channel only after OK. A channel that is
  // not displayed brings only the error box, and LoadSettings below refreshes the panel on every
  // outcome.
  if (choice.DoModal() == IDOK && g_pWaveGraph) {
    const int c = wv::ClampChannel(g_pWaveGraph->kept.editChannel);
    if (g_pWaveGraph->displayOrder.displayOn[c] != 1) AfxMessageBox(kNotDisplayedText, MB_OK | MB_ICONERROR);
  }
  LoadSettings();
}

void CWvFourOperationsOfConstDlg::TakeCursorValue(int type) {
  if (!UpdateData(TRUE)) return;
  // Types 0, 1 and 2 are the one-point, two-point mean and section mean readouts of the handlers
  // below, taken on the current channelIndex.
  if (g_pRecCondition) constant = g_pRecCondition->GetCursorReadout(type, channelIndex);
  UpdateData(FALSE);
  ::MessageBeep(MB_OK);
}

void CWvFourOperationsOfConstDlg::TakeIntervalExtreme(bool largest) {
  if (!UpdateData(TRUE)) return;
  const CWvLineCursorSet* cursors = g_pWaveGraph ? g_pWaveGraph->cursors.get() : nullptr;
  // Minimum and maximum need the line cursors on with exactly two requested; otherwise the box
  // appears and the constant becomes 0.
  if (!cursors || cursors->cursorsOn != 1 || cursors->requestedCount != 2) {
    AfxMessageBox(kNoTwoCursorsText, MB_OK | MB_ICONERROR);
    constant = 0.0;
  } else if (g_pRecCondition) {
    constant = largest ? g_pRecCondition->GetMaxBetweenCursors(channelIndex)
                       : g_pRecCondition->GetMinBetweenCursors(channelIndex);
  }
  UpdateData(FALSE);
  ::MessageBeep(MB_OK);
}

void CWvFourOperationsOfConstDlg::OnTakeOnePoint() { TakeCursorValue(0); }
void CWvFourOperationsOfConstDlg::OnTakeTwoPointMean() { TakeCursorValue(1); }
void CWvFourOperationsOfConstDlg::OnTakeSectionMean() { TakeCursorValue(2); }
void CWvFourOperationsOfConstDlg::OnTakeIntervalMin() { TakeIntervalExtreme(false); }
void CWvFourOperationsOfConstDlg::OnTakeIntervalMax() { TakeIntervalExtreme(true); }

void CWvFourOperationsOfConstDlg::OnOK() {
  if (!StoreSettings()) return;  // the refused field has the focus; nothing runs
  if (g_pJobState) g_pJobState->operationCode = wv::kOperationConstantArithmetic;
  // result starts as cancel so that the panel stays open unless the monitor reports otherwise; the
  // monitor's own scope destroys it before the close request.
  INT_PTR result = IDCANCEL;
  {
    CWvOperationMonitorDlg monitor(this);
    result = monitor.DoModal();
  }
  // Only a monitor result other than cancel closes the panel; a cancelled run leaves the panel
  // open for another try.
  if (result != IDCANCEL) AskViewToClose();
}

void CWvFourOperationsOfConstDlg::OnCancel() {
  if (!StoreSettings()) return;  // the panel stays until the field is corrected
  AskViewToClose();
}
