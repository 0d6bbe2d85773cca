/*
 * Runs the modal dialog that builds a new waveform file from a chosen set of channels. Each of the
 * 16 rows has a create tick, the channel table's name and unit, and a two-point calibration x2,
 * y2, x1, y1 at the ids NewFileCalibrationIds gives. Showing the dialog loads the rows from the
 * live header. OK asks for confirmation, counts the ticked rows, checks memory, writes names,
 * units and calibrations back, and applies the selection. PreTranslateMessage turns Enter, Tab,
 * Page Down, Up and Down into moves between cells, clamping values on the way.
 */
#include "recorder/dialogs/editing/new_file_dlg.h"

#include <algorithm>

#include "recorder/core/channel_number.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/sample_memory.h"
#include "recorder/core/wave_header.h"
#include "recorder/dialogs/editing/waveform_dialog_ids.h"

namespace {
constexpr char kNewFileQuestion[] = "新規波形ﾌｧｲﾙを作成しますか？";
constexpr char kNoNewChannelText[] = "作成CHが未設定です。";
constexpr char kMemoryText[] = "新規作成データのメモリ容量オーバー\nチャンネル数を減らしてください。";
constexpr double kVoltLimit = 100.0;
constexpr double kValueLimit = 999999999.9;
// Columns the Up and Down keys move within: create tick, name, unit, x2, y2, x1, y1.
constexpr int kColumns = 7;

int CreateId(int c) { return IDC_NEW_FILE_CREATE_FIRST + c; }

// The control of a row and column of the table.
int CellId(int c, int column) {
  // Columns 0..2 are the create tick, name and unit; columns 3..6 map to ids[0..3], which
  // DoDataExchange binds to x2, y2, x1 and y1.
  if (column == 0) return CreateId(c);
  if (column == 1) return wv::editing::ChannelNameId(c);
  if (column == 2) return wv::editing::ChannelUnitId(c);
  int ids[4];
  wv::editing::NewFileCalibrationIds(c, ids);
  return ids[column - 3];
}
}  // namespace

void wv::editing::NewFileCalibrationIds(int c, int ids[4]) {
  c = wv::ClampChannel(c);
  int first = 0;
  if (c == 0) {
    // Rows 0 and 11 have ids outside the runs below; in row 0, y2 is 1135 and x1 is 1134, the
    // reverse of numeric order.
    ids[0] = 1133, ids[1] = 1135, ids[2] = 1134, ids[3] = 1136;
    return;
  }
  if (c == 11) {
    ids[0] = 1177, ids[1] = 1180, ids[2] = 1181, ids[3] = 1182;
    return;
  }
  // Rows 1..10 take four consecutive ids from 1137 (row 1: 1137..1140, row 10: 1173..1176), and
  // rows 12..15 from 1183 (row 12: 1183..1186, row 15: 1195..1198).
  first = c <= 10 ? 1137 + 4 * (c - 1) : 1183 + 4 * (c - 12);
  for (int k = 0; k < 4; ++k) ids[k] = first + k;
}

INT_PTR wv::editing::RunNewFileDialog(CWnd* parent) {
  CWvCreateNewFileDlg dialog(parent);
  return dialog.DoModal();
}

BEGIN_MESSAGE_MAP(CWvCreateNewFileDlg, CDialog)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CWvCreateNewFileDlg::CWvCreateNewFileDlg(CWnd* parent) : CDialog(IDD_NEW_FILE, parent) {}

void CWvCreateNewFileDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  table.Exchange(dx);
  for (int c = 0; c < wv::kChannelCount; ++c) {
    int ids[4];
    wv::editing::NewFileCalibrationIds(c, ids);
    DDX_Check(dx, CreateId(c), create[c]);
    DDX_Text(dx, ids[0], x2[c]);
    DDX_Text(dx, ids[1], y2[c]);
    DDX_Text(dx, ids[2], x1[c]);
    DDX_Text(dx, ids[3], y1[c]);
  }
}

BOOL CWvCreateNewFileDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  table.Bind(this);
  return TRUE;
}

void CWvCreateNewFileDlg::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  // The controls are bound again on every show, before the table is loaded.
  table.Bind(this);
  if (show) LoadTable();
}

void CWvCreateNewFileDlg::LoadTable() {
  if (!g_pRecCondition) return;
  CheckChannelCalibrations();
  table.LoadTexts(false);
  const WvWaveHeader& live = g_pRecCondition->LiveHeader();
  for (int c = 0; c < wv::kChannelCount; ++c) {
    const WvChannelRecord& r = live.channels[c];
    // A row starts ticked exactly when its channel is recorded in the live header, and the create
    // tick gets the same value.
    table.checked[c] = live.inputFlags[c] == 1 ? 1 : 0;
    create[c] = table.checked[c];
    x1[c] = r.x1, y1[c] = r.y1, x2[c] = r.x2, y2[c] = r.y2;
  }
  UpdateData(FALSE);
}

void CWvCreateNewFileDlg::StoreTable() {
  if (!g_pRecCondition) return;
  WvWaveHeader& live = g_pRecCondition->LiveHeader();
  for (int c = 0; c < wv::kChannelCount; ++c) {
    // Names and units go through the conditions' setters, while the calibration points are written
    // straight into the live header; only after that are the calibrations checked and every
    // channel's calibration recalculated.
    g_pRecCondition->SetChannelName(c, table.name[c].GetString());
    g_pRecCondition->SetChannelUnit(c, table.unit[c].GetString());
    WvChannelRecord& r = live.channels[c];
    r.x1 = x1[c], r.y1 = y1[c], r.x2 = x2[c], r.y2 = y2[c];
  }
  CheckChannelCalibrations();
  g_pRecCondition->RecalcAllCalibrations();
}

void CWvCreateNewFileDlg::ApplyRowRule(int c) {
  // Volts are bounded to ±100 and values to ±999999999.9; a zero x2 or y2 then becomes 1.
  x1[c] = std::clamp(x1[c], -kVoltLimit, kVoltLimit);
  x2[c] = std::clamp(x2[c], -kVoltLimit, kVoltLimit);
  y1[c] = std::clamp(y1[c], -kValueLimit, kValueLimit);
  y2[c] = std::clamp(y2[c], -kValueLimit, kValueLimit);
  if (x2[c] == 0.0) x2[c] = 1.0;
  if (y2[c] == 0.0) y2[c] = 1.0;
}

bool CWvCreateNewFileDlg::FocusedCell(int& row, int& column) const {
  const HWND focus = ::GetFocus();
  // Only a direct child of this dialog can be a cell; for any other focus the callers fall back to
  // the default handling.
  if (!focus || ::GetParent(focus) != m_hWnd) return false;
  const int id = ::GetDlgCtrlID(focus);
  for (row = 0; row < wv::kChannelCount; ++row)
    for (column = 0; column < kColumns; ++column)
      if (CellId(row, column) == id) return true;
  return false;
}

void CWvCreateNewFileDlg::MoveFocus(int row, int column) {
  if (CWnd* cell = GetDlgItem(CellId(wv::ClampChannel(row), column))) GotoDlgCtrl(cell);
}

BOOL CWvCreateNewFileDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message != WM_KEYDOWN) return CDialog::PreTranslateMessage(msg);
  int row = 0;
  int column = 0;
  switch (msg->wParam) {
    case VK_ESCAPE: return TRUE;
    case VK_RETURN:
      // Enter checks every row and then moves on as Tab does.
      if (!UpdateData(TRUE)) return TRUE;
      for (int c = 0; c < wv::kChannelCount; ++c) ApplyRowRule(c);
      UpdateData(FALSE);
      msg->wParam = VK_TAB;
      [[fallthrough]];
    case VK_TAB:
    case VK_NEXT:
      if (!FocusedCell(row, column)) return CDialog::PreTranslateMessage(msg);
      // From the last row's unit the next stop is the first row's name.
      if (row == wv::kChannelCount - 1 && column == 2) {
        MoveFocus(0, 1);
        return TRUE;
      }
      // Page Down is also rewritten as Tab, so the dialog's own tab order picks the next cell.
      msg->wParam = VK_TAB;
      return CDialog::PreTranslateMessage(msg);
    case VK_UP:
    case VK_DOWN:
      if (!FocusedCell(row, column)) return CDialog::PreTranslateMessage(msg);
      // A refused field keeps the focus for the correction.
      if (!UpdateData(TRUE)) return TRUE;
      ApplyRowRule(row);
      UpdateData(FALSE);
      // MoveFocus clamps the row, so Up on row 0 or Down on row 15 leaves the focus in the same
      // cell.
      MoveFocus(msg->wParam == VK_UP ? row - 1 : row + 1, column);
      return TRUE;
    default: return CDialog::PreTranslateMessage(msg);
  }
}

void CWvCreateNewFileDlg::OnOK() {
  if (g_pViewWnd) g_pViewWnd->SetFocus();
  if (AfxMessageBox(kNewFileQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  if (!UpdateData(TRUE) || !g_pRecCondition) return;
  // Counts the rows whose tick is exactly 1; with three ticked, n is 3, and that count goes to the
  // memory check.
  const int n = static_cast<int>(std::count(std::begin(create), std::end(create), 1));
  if (n == 0) {
    AfxMessageBox(kNoNewChannelText, MB_OK | MB_ICONERROR);
    return;
  }
  if (!HasMemoryForSamples(n)) {
    AfxMessageBox(kMemoryText, MB_OK | MB_ICONERROR);
    return;
  }
  // The table is written back only after both checks pass, so a refused count or a failed memory
  // check leaves the live header untouched.
  StoreTable();
  int selection[wv::kChannelCount];
  // The selection is reduced to 0 or 1, with any tick value other than 1 counting as not selected.
  for (int c = 0; c < wv::kChannelCount; ++c) selection[c] = create[c] == 1 ? 1 : 0;
  {
    CWaitCursor wait;
    g_pRecCondition->ApplyChannelSelection(selection);
  }
  EndDialog(IDOK);
}
