/*
 * Implements the calibration property page: two calibration points per channel, each a voltage and
 * an engineering value. Every activation reloads the channel flags, names, units and points from
 * the live header, plus the graph's kept range settings; leaving the page or applying it writes
 * the points back and recalculates all calibrations. The set buttons copy one voltage or value
 * into a channel range, and the load and save buttons go through the temporary section or
 * calibration files and then redisplay. PreTranslateMessage moves the focus among the value fields
 * from the keyboard. LockIfEditProhibited disables editing for a display job whose header forbids
 * it.
 */
#include "recorder/dialogs/display/calibration_page.h"

#include <algorithm>

#include "recorder/bars/pending_jobs.h"
#include "recorder/core/job_state.h"
#include "recorder/core/message_helpers.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/settings_store.h"
#include "recorder/dialogs/display/calibration_page_ids.h"
#include "recorder/dialogs/display/rec_item_ids.h"
#include "recorder/dialogs/display/rec_item_sheet.h"
#include "recorder/display/wave_graph.h"
#include "recorder/files/data_file_func.h"

namespace wv::bars {
// Yes/no prompts shown before the temporary calibration section is read or written.
const char* const kLoadTemporaryCalibrationQuestion = "ｷｬﾘﾌﾞﾚｰｼｮﾝ値を読込設定しますか？";
const char* const kSaveTemporaryCalibrationQuestion = "ｷｬﾘﾌﾞﾚｰｼｮﾝ値を保存しますか？";
}  // namespace wv::bars

namespace {
using Page = CRItemPPageCALDlg;
// Disabled together by LockIfEditProhibited.
constexpr int kSetButtons[] = {IDC_CAL_SET_VOLT,       IDC_CAL_SET_SCALE, IDC_CAL_LOAD_TEMPORARY,
                               IDC_CAL_SAVE_TEMPORARY, IDC_CAL_LOAD_FILE, IDC_CAL_SAVE_FILE};
}  // namespace

BEGIN_MESSAGE_MAP(CRItemPPageCALDlg, CPropertyPage)
ON_BN_CLICKED(IDC_CAL_SET_VOLT, &CRItemPPageCALDlg::OnSetVoltage)
ON_BN_CLICKED(IDC_CAL_SET_SCALE, &CRItemPPageCALDlg::OnSetScale)
ON_BN_CLICKED(IDC_CAL_LOAD_TEMPORARY, &CRItemPPageCALDlg::OnLoadTemporary)
ON_BN_CLICKED(IDC_CAL_SAVE_TEMPORARY, &CRItemPPageCALDlg::OnSaveTemporary)
ON_BN_CLICKED(IDC_CAL_LOAD_FILE, &CRItemPPageCALDlg::OnLoadFile)
ON_BN_CLICKED(IDC_CAL_SAVE_FILE, &CRItemPPageCALDlg::OnSaveFile)
END_MESSAGE_MAP()

CRItemPPageCALDlg::CRItemPPageCALDlg() : CPropertyPage(IDD_REC_CALIBRATION) {}

// P2 columns step by 2 ids per row from their first id. P1 columns start with one or two rows of
// their own ids and then step by 2, so row 3 of kP1Volt is IDC_CAL_P1_VOLT_ROW3 + 2.
int CRItemPPageCALDlg::ValueId(int row, Column column) {
  switch (column) {
    case kP2Volt: return IDC_CAL_P2_VOLT_FIRST + 2 * row;
    case kP2Scale: return IDC_CAL_P2_SCALE_FIRST + 2 * row;
    case kP1Volt:
      return row == 0 ? IDC_CAL_P1_VOLT_ROW1 : row == 1 ? IDC_CAL_P1_VOLT_ROW2 : IDC_CAL_P1_VOLT_ROW3 + 2 * (row - 2);
    default: return row == 0 ? IDC_CAL_P1_SCALE_ROW1 : IDC_CAL_P1_SCALE_ROW2 + 2 * (row - 1);
  }
}

// Reverse of ValueId by searching every row and column; the first match wins, and any other id,
// including 0 when nothing has the focus, gives false.
bool CRItemPPageCALDlg::ValueFieldOf(int id, int& row, Column& column) {
  for (int r = 0; r < kChannels; ++r)
    for (int c = 0; c < kColumns; ++c)
      if (ValueId(r, static_cast<Column>(c)) == id) {
        row = r;
        column = static_cast<Column>(c);
        return true;
      }
  return false;
}

// Input checks, names and units use the items page's control ids, which this page shares.
void CRItemPPageCALDlg::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Control(dx, IDC_CAL_PICTURE, picture_);
  for (int k = 0; k < kChannels; ++k) {
    DDX_Check(dx, CRItemPPageRecItemDlg::InputId(k), inputCheck[k]);
    DDX_Text(dx, CRItemPPageRecItemDlg::NameId(k), name[k]);
    DDX_Text(dx, CRItemPPageRecItemDlg::UnitId(k), unit[k]);
    DDX_Text(dx, ValueId(k, kP2Volt), p2Volt[k]);
    DDX_Text(dx, ValueId(k, kP2Scale), p2Scale[k]);
    DDX_Text(dx, ValueId(k, kP1Volt), p1Volt[k]);
    DDX_Text(dx, ValueId(k, kP1Scale), p1Scale[k]);
  }
  DDX_Radio(dx, IDC_CAL_TARGET_P1, targetPoint);
  DDX_Text(dx, IDC_CAL_FROM, fromChannel);
  DDX_Text(dx, IDC_CAL_TO, toChannel);
  DDX_Text(dx, IDC_CAL_VOLT_VALUE, voltValue);
  DDX_Text(dx, IDC_CAL_SCALE_VALUE, scaleValue);
}

// CheckChannelCalibrations runs before the points are read, so the fields show the points as that
// check leaves them. Without a graph, the range and value fields keep their previous contents.
void CRItemPPageCALDlg::LoadFromConditions() {
  const WvWaveHeader& h = g_pRecCondition->LiveHeader();
  for (int k = 0; k < kChannels; ++k) {
    inputCheck[k] = h.inputFlags[k] ? 1 : 0;
    name[k] = h.channels[k].name;
    unit[k] = h.channels[k].unit;
  }
  CheckChannelCalibrations();
  for (int k = 0; k < kChannels; ++k) {
    const WvChannelRecord& r = h.channels[k];
    p1Volt[k] = r.x1;
    p1Scale[k] = r.y1;
    p2Volt[k] = r.x2;
    p2Scale[k] = r.y2;
  }
  if (g_pWaveGraph) {
    const WvGraphKeptSettings& kept = g_pWaveGraph->kept;
    // Any nonzero kept value selects point 2.
    targetPoint = kept.calibTargetPoint ? kPoint2 : kPoint1;
    fromChannel = kept.calibFromChannel;
    toChannel = kept.calibToChannel;
    voltValue = kept.calibVoltValue;
    scaleValue = kept.calibScaleValue;
  }
}

// Only the points go back into the header; input checks, names and units shown here are not
// stored. The range is clamped to 1..kChannels and to no less than from, so from 5, to 3 is stored
// as 5 to 5.
bool CRItemPPageCALDlg::StoreToConditions() {
  if (!UpdateData(TRUE)) return false;
  WvWaveHeader& h = g_pRecCondition->LiveHeader();
  for (int k = 0; k < kChannels; ++k) {
    WvChannelRecord& r = h.channels[k];
    r.x1 = p1Volt[k];
    r.y1 = p1Scale[k];
    r.x2 = p2Volt[k];
    r.y2 = p2Scale[k];
  }
  CheckChannelCalibrations();
  g_pRecCondition->RecalcAllCalibrations(0);
  if (g_pWaveGraph) {
    WvGraphKeptSettings& kept = g_pWaveGraph->kept;
    kept.calibTargetPoint = targetPoint ? kPoint2 : kPoint1;
    kept.calibFromChannel = std::clamp(fromChannel, 1, kChannels);
    kept.calibToChannel = std::max(std::clamp(toChannel, 1, kChannels), kept.calibFromChannel);
    kept.calibVoltValue = voltValue;
    kept.calibScaleValue = scaleValue;
  }
  return true;
}

// A waveform shown for display whose header forbids editing: nothing on the page can be changed
// but the choice of point.
void CRItemPPageCALDlg::LockIfEditProhibited() {
  // Applies only to the wave display job, and only while the header's prohibit flag is nonzero.
  if (!g_pJobState || g_pJobState->jobKind != wv::kJobWaveDisplay) return;
  if (!g_pRecCondition->LiveHeader().waveEditProhibit) return;
  const auto disable = [this](int id) {
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(FALSE);
  };
  for (int k = 0; k < kChannels; ++k) {
    disable(CRItemPPageRecItemDlg::NameId(k));
    disable(CRItemPPageRecItemDlg::UnitId(k));
    // All four value columns of every row; the point choice stays enabled.
    for (int c = 0; c < kColumns; ++c) disable(ValueId(k, static_cast<Column>(c)));
  }
  for (int id : {IDC_CAL_FROM, IDC_CAL_TO, IDC_CAL_VOLT_VALUE, IDC_CAL_SCALE_VALUE}) disable(id);
  for (int id : kSetButtons) disable(id);
}

BOOL CRItemPPageCALDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  // The bitmap is set only when it loads and the picture control is attached.
  if (pointsBitmap_.LoadBitmap(IDB_CAL_POINTS) && picture_.m_hWnd)
    picture_.SetBitmap(static_cast<HBITMAP>(pointsBitmap_.GetSafeHandle()));
  return TRUE;
}

// Reloading on every activation shows edits made on other pages; the lock comes after the exchange
// so it acts on the controls as just filled.
BOOL CRItemPPageCALDlg::OnSetActive() {
  LoadFromConditions();
  UpdateData(FALSE);
  LockIfEditProhibited();
  return CPropertyPage::OnSetActive();
}

// The page cannot be left while its data fails to exchange.
BOOL CRItemPPageCALDlg::OnKillActive() { return StoreToConditions() ? TRUE : FALSE; }

BOOL CRItemPPageCALDlg::OnApply() {
  if (!StoreToConditions()) return FALSE;
  SetModified(FALSE);
  return TRUE;
}

// Both points of the row go through CheckScaleInput.
void CRItemPPageCALDlg::ValidateRow(int row) {
  CheckScaleInput(kPoint1, p1Volt[row], p1Scale[row]);
  CheckScaleInput(kPoint2, p2Volt[row], p2Scale[row]);
}

// False when the exchange fails. Otherwise the checked values are written back to the controls.
bool CRItemPPageCALDlg::ValidateAllRows() {
  if (!UpdateData(TRUE)) return false;
  for (int k = 0; k < kChannels; ++k) ValidateRow(k);
  UpdateData(FALSE);
  return true;
}

// The range is clamped first: from 3, to 1 becomes 3 to 3. The chosen point's voltage or value
// column is then filled for channels from..to, which are 1-based, so 2 to 4 fills indices 1 to 3.
void CRItemPPageCALDlg::SetValueIntoRange(bool voltage) {
  if (!UpdateData(TRUE)) return;
  fromChannel = std::clamp(fromChannel, 1, kChannels);
  toChannel = std::max(std::clamp(toChannel, 1, kChannels), fromChannel);
  CheckScaleInput(targetPoint, voltValue, scaleValue);
  double* target = targetPoint == kPoint2 ? (voltage ? p2Volt : p2Scale) : (voltage ? p1Volt : p1Scale);
  for (int channel = fromChannel; channel <= toChannel; ++channel)
    target[channel - 1] = voltage ? voltValue : scaleValue;
  UpdateData(FALSE);
}

void CRItemPPageCALDlg::OnSetVoltage() { SetValueIntoRange(true); }

void CRItemPPageCALDlg::OnSetScale() { SetValueIntoRange(false); }

// The items page is reloaded after a fresh channel snapshot only when the page belongs to a sheet,
// and it is redrawn only if its window exists.
void CRItemPPageCALDlg::ShowReloadedConditions() {
  LoadFromConditions();
  UpdateData(FALSE);
  if (!sheet) return;
  CRItemPPageRecItemDlg& items = sheet->itemsPage;
  g_pRecCondition->TakeChannelSnapshot();
  items.LoadFromConditions();
  if (items.m_hWnd) items.UpdateData(FALSE);
}

void CRItemPPageCALDlg::OnLoadTemporary() {
  // IDNO leaves everything as it is; any other answer reads the section and redisplays it.
  if (AskYesNoText(g_pAnswerWord, wv::bars::kLoadTemporaryCalibrationQuestion) == IDNO) return;
  ReadCalibrationSection();
  ShowReloadedConditions();
}

// What the store gets is the live set as it stands: values typed here reach it when the page is
// left or applied, or through the file save.
void CRItemPPageCALDlg::OnSaveTemporary() {
  if (AskYesNoText(g_pAnswerWord, wv::bars::kSaveTemporaryCalibrationQuestion) == IDNO) return;
  WriteCalibrationSection();
}

void CRItemPPageCALDlg::OnLoadFile() {
  // -1 means the operation did not run, so nothing is redisplayed.
  if (wv::bars::RunFileOperationOrExplain(wv::files::kOpReadCalibrations, g_pViewWnd) == -1) return;
  ShowReloadedConditions();
}

void CRItemPPageCALDlg::OnSaveFile() {
  // Stored first so values typed on the page reach the file; nothing is saved if the exchange
  // fails.
  if (!StoreToConditions()) return;
  wv::bars::RunFileOperationOrExplain(wv::files::kOpSaveCalibrations, g_pViewWnd);
}

BOOL CRItemPPageCALDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message != WM_KEYDOWN) return CPropertyPage::PreTranslateMessage(msg);
  HWND focus = ::GetFocus();
  const int id = focus ? ::GetDlgCtrlID(focus) : 0;
  int row = 0;
  Column column = kP2Volt;
  const bool valueField = ValueFieldOf(id, row, column);
  switch (msg->wParam) {
    case VK_ESCAPE: return TRUE;  // the sheet is not closed by it
    case VK_TAB:
    case VK_NEXT:
      if (!valueField) break;
      msg->wParam = VK_TAB;
      // From the last row's P2 value field, the focus is first put on the first row's name field.
      if (row == kChannels - 1 && column == kP2Scale) GetDlgItem(CRItemPPageRecItemDlg::NameId(0))->SetFocus();
      break;
    case VK_RETURN:
      // Enter marks the page modified and validates every row. If that succeeds, it acts as Tab.
      SetModified();
      if (!ValidateAllRows()) return TRUE;  // the refused field keeps the focus
      msg->wParam = VK_TAB;
      break;
    case VK_UP:
    case VK_DOWN: {
      if (!valueField) break;
      // The row left is validated and its points also go into the calibration block that the
      // calibration files hold.
      if (UpdateData(TRUE)) {
        ValidateRow(row);
        UpdateData(FALSE);
        // The snapshot entry is updated only when the exchange succeeded; the focus moves either
        // way.
        WvCalibrationEntry& entry = g_pRecCondition->Snapshot().calibration.entries[row];
        entry.x1 = p1Volt[row];
        entry.y1 = p1Scale[row];
        entry.x2 = p2Volt[row];
        entry.y2 = p2Scale[row];
      }
      // Same column, one row up or down, clamped so Up on the first row stays there. TRUE keeps
      // the key from further handling.
      const int next = std::clamp(row + (msg->wParam == VK_UP ? -1 : 1), 0, kChannels - 1);
      GetDlgItem(ValueId(next, column))->SetFocus();
      return TRUE;
    }
    default: break;
  }
  return CPropertyPage::PreTranslateMessage(msg);
}
