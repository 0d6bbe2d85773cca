/*
 * Runs the perspiration recording-condition sheet and implements its pages over the live condition
 * set. The items page reads names, units and three combo texts from the conditions on init and on
 * every activation. It writes them back, together with the channel count, sampling choice, monitor
 * width, record time and active channel map, when it loses activation, on apply, and before
 * actions that need the current conditions. Combo choices are held as text and parsed back to
 * indexes when stored. The calibration page only shows each channel's two calibration points and
 * refreshes them on every activation.
 */
#include "recorder/dialogs/display/vkm_rec_item_sheet.h"

#include <algorithm>
#include <cmath>

#include "platform/base/msgbox.h"
#include "recorder/bars/pending_jobs.h"
#include "recorder/bars/vkm_readout_bar.h"
#include "recorder/core/message_helpers.h"
#include "recorder/core/published.h"
#include "recorder/core/rate_tables.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/sample_memory.h"
#include "recorder/dialogs/display/rec_item_sheet.h"
#include "recorder/dialogs/display/vkm_rec_item_ids.h"
#include "recorder/display/wave_graph.h"
#include "recorder/files/data_file_func.h"

namespace wv::bars {
const char* const kVkmClearNamesQuestion = "全CHのチャンネル名を消去しますか？";
const char* const kVkmPerspirationQuestion = "発汗量(mg/min)測定条件を設定しますか？";
const char* const kVkmVoltageQuestion = "電圧(V)測定条件を設定しますか？";

INT_PTR RunVKMRecConditionSheet(CWnd* parent) {
  CRItemPropertyVKMSheet sheet(parent);
  // The display order is rebuilt for any result, cancel included; a display mode other than the
  // two leaves the order as it is.
  const INT_PTR result = sheet.DoModal();
  if (g_pWaveGraph) {
    if (g_pWaveGraph->DisplayMode() == wv::graph::kSeparatePanes) {
      g_pWaveGraph->BuildOrderAllChannels();
    } else if (g_pWaveGraph->DisplayMode() == wv::graph::kOverlay) {
      g_pWaveGraph->LoadChannelSelection();
      g_pWaveGraph->BuildOrderSelectedChannels();
    }
  }
  return result;
}
}  // namespace wv::bars

namespace {
// Time-axis indexes 38 through 80 inclusive fill the monitor-width combo, 43 entries.
constexpr int kFirstMonitorWidth = 38;  // "60秒"
constexpr int kLastMonitorWidth = 80;
constexpr char kPerspirationUnit[] = "mg/min";
constexpr char kVoltUnit[] = "V";

// The display order by the graph engine's display mode (0 all channels, 1 the selected ones).
void RebuildDisplayOrder() {
  if (!g_pWaveGraph) return;
  if (g_pWaveGraph->DisplayMode() == wv::graph::kSeparatePanes) {
    g_pWaveGraph->BuildOrderAllChannels();
  } else if (g_pWaveGraph->DisplayMode() == wv::graph::kOverlay) {
    g_pWaveGraph->LoadChannelSelection();
    g_pWaveGraph->BuildOrderSelectedChannels();
  }
}

// Gives empty text when the combo has no window yet or no selection (GetCurSel returns -1).
CString SelectedText(CComboBox& combo) {
  CString text;
  const int selected = combo.m_hWnd ? combo.GetCurSel() : -1;
  if (selected >= 0) combo.GetLBText(selected, text);
  return text;
}
}  // namespace

// ---- The sheet ------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CRItemPropertyVKMSheet, CPropertySheet)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CRItemPropertyVKMSheet::CRItemPropertyVKMSheet(CWnd* parent) : CPropertySheet("発汗収録条件", parent) {
  // Pages are added in tab order: items, calibration, comment.
  AddPage(&itemsPage);
  AddPage(&calibrationPage);
  AddPage(&commentPage);
}

void CRItemPropertyVKMSheet::OnShowWindow(BOOL show, UINT status) {
  CPropertySheet::OnShowWindow(show, status);
  if (show) wv::bars::CenterSheetOnScreen(this);
}

// ---- The recording-items page ---------------------------------------------------------------

CRItemPPageVKMRecItemDlg::CRItemPPageVKMRecItemDlg()
    : CRecordItemsPage(IDD_VKM_REC_ITEMS, kChannels, TabWrap::kFromLastRow) {}

// Combos are exchanged through their text fields. Saving reads the selected strings. Loading
// selects the first entry that starts with the stored text, and leaves the selection unchanged
// when none does.
void CRItemPPageVKMRecItemDlg::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Control(dx, IDC_VKM_ITEMS_COUNT, countCombo_);
  DDX_Control(dx, IDC_VKM_ITEMS_SAMPLING, samplingCombo_);
  DDX_Control(dx, IDC_VKM_ITEMS_MONITOR_WIDTH, widthCombo_);
  for (int i = 0; i < kChannels; ++i) {
    DDX_Check(dx, CheckId(i), check[i]);
    DDX_Text(dx, NameId(i), name[i]);
    DDX_Text(dx, UnitId(i), unit[i]);
  }
  if (dx->m_bSaveAndValidate) {
    countText = SelectedText(countCombo_);
    samplingText = SelectedText(samplingCombo_);
    monitorWidthText = SelectedText(widthCombo_);
  } else {
    countCombo_.SelectString(-1, countText);
    samplingCombo_.SelectString(-1, samplingText);
    widthCombo_.SelectString(-1, monitorWidthText);
  }
  ExchangeRecordTime(dx);
}

// An empty paint: the page draws nothing of its own; beginning the paint erases its background.
void CRItemPPageVKMRecItemDlg::SetMaximum(int clock, int channels) {
  // At most 24:00:00 (the recordable time says so itself beyond a day).
  GetRecordableTime(clock, std::max(channels, 1), &maxHours, &maxMinutes, &maxSeconds);
}

// The conditions are loaded before the record-time spins are set up, so the spins start from the
// stored time.
BOOL CRItemPPageVKMRecItemDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  LoadFromConditions();
  InitRecordTimeSpins();
  LimitChannelTexts();
  for (int i = 0; i < kChannels; ++i) {
    // Channel checks follow the channel count combo, so the checks and unit edits are not edited
    // directly here.
    GetDlgItem(CheckId(i))->EnableWindow(FALSE);
    GetDlgItem(UnitId(i))->EnableWindow(FALSE);
  }
  return TRUE;
}

// Reloading on each activation picks up changes made by the other pages or by reading a file.
BOOL CRItemPPageVKMRecItemDlg::OnSetActive() {
  LoadFromConditions();
  return CPropertyPage::OnSetActive();
}

BOOL CRItemPPageVKMRecItemDlg::OnKillActive() {
  // A refused field keeps the page, with the focus on it.
  return ReadRecordTimeToTake() && StoreToConditions() ? CPropertyPage::OnKillActive() : FALSE;
}

// The time is stored even when it is under the minimum. The maximum is then recomputed from the
// combo texts and the fields are shown again.
BOOL CRItemPPageVKMRecItemDlg::OnApply() {
  if (!ReadRecordTimeToTake()) return FALSE;
  const int passed = CheckRecordTime();
  StoreToConditions();
  ComputeMaxRecordTime();
  ShowMembers();
  SetModified(FALSE);
  // A record time under ten seconds keeps the sheet open (what was entered is stored).
  return passed ? CPropertyPage::OnApply() : FALSE;
}

// The channel count is filled first because it rewrites the input flags and the active map, and
// the record-time fields come after the combos.
void CRItemPPageVKMRecItemDlg::LoadFromConditions() {
  const WvWaveHeader& h = g_pRecCondition->LiveHeader();
  for (int i = 0; i < kChannels; ++i) {
    name[i] = wv::ReadTextField(h.channels[i].name).c_str();
    unit[i] = wv::ReadTextField(h.channels[i].unit).c_str();
  }
  FillChannelCountCombo();
  FillMonitorWidthCombo(FillSamplingCombo());
  ComputeRecordTimeFields();
  ShowMembers();
}

// Combo entry i stands for i + 1 channels, so a count n selects entry n - 1, or entry 0 for a
// count of 0. A count of 3 selects entry 2 and sets the input flags and checks of channels 0..2.
// It clears the input flags of every later channel up to wv::kChannelCount.
void CRItemPPageVKMRecItemDlg::FillChannelCountCombo() {
  WvRecConditionSet& live = g_pRecCondition->Live();
  if (countCombo_.m_hWnd) {
    countCombo_.ResetContent();
    for (int i = 0; i < kChannels; ++i) countCombo_.AddString(FormatVKMChannelCount(i).c_str());
  }
  const int n = std::clamp(live.vkmChannelCount, 0, kChannels);
  countText = FormatVKMChannelCount(std::max(n - 1, 0)).c_str();
  for (int c = 0; c < wv::kChannelCount; ++c) live.header.inputFlags[c] = c < n ? 1 : 0;
  for (int i = 0; i < kChannels; ++i) check[i] = i < n ? 1 : 0;
  // When the map build returns 0, channel 0 is flagged and the map is built again.
  if (g_pRecCondition->BuildActiveChannelMap() == 0) {
    live.header.inputFlags[0] = 1;
    g_pRecCondition->BuildActiveChannelMap();
  }
}

int CRItemPPageVKMRecItemDlg::FillSamplingCombo() {
  if (samplingCombo_.m_hWnd) {
    samplingCombo_.ResetContent();
    for (int choice = 0; choice < 4; ++choice) samplingCombo_.AddString(GetVKMSamplingText(choice).c_str());
  }
  // A stored choice outside 0..3 is shown as the nearest end.
  const int choice = std::clamp(g_pRecCondition->Live().vkmSamplingChoice, 0, 3);
  samplingText = GetVKMSamplingText(choice).c_str();
  return choice;
}

void CRItemPPageVKMRecItemDlg::FillMonitorWidthCombo(int) {
  if (widthCombo_.m_hWnd) {
    widthCombo_.ResetContent();
    for (int i = kFirstMonitorWidth; i <= kLastMonitorWidth; ++i) widthCombo_.AddString(GetTimeAxisName(i).c_str());
  }
  // A stored index outside 38..80 shows the nearest end; 10 shows the name of index 38.
  const int axis = std::clamp(g_pRecCondition->Live().timeAxisIndex, kFirstMonitorWidth, kLastMonitorWidth);
  monitorWidthText = GetTimeAxisName(axis).c_str();
}

void CRItemPPageVKMRecItemDlg::ComputeRecordTimeFields() {
  const WvRecConditionSet& live = g_pRecCondition->Live();
  // Negative lengths count as 0 and fractions are dropped: 12.7 s gives 12 s.
  SetRecordSeconds(static_cast<int>(std::floor(std::max(live.header.recordLengthSec, 0.0))));
  SetMaximum(VKMSamplingClock(live.vkmSamplingChoice), live.vkmChannelCount);
}

// Reads the combo texts rather than the conditions, so the maximum follows selections that are not
// yet stored.
void CRItemPPageVKMRecItemDlg::ComputeMaxRecordTime() {
  const std::string sampling = static_cast<const char*>(samplingText);
  const std::string count = static_cast<const char*>(countText);
  SetMaximum(VKMSamplingClock(ParseVKMSamplingText(sampling)), ParseVKMChannelCount(count));
}

bool CRItemPPageVKMRecItemDlg::StoreToConditions() {
  // A refused field returns before anything in the conditions is written.
  if (!UpdateData(TRUE)) return false;
  WvRecConditionSet& live = g_pRecCondition->Live();
  WvWaveHeader& h = live.header;
  for (int i = 0; i < kChannels; ++i) {
    // Only the first kChannels input flags are taken from the checks here.
    h.inputFlags[i] = check[i] ? 1 : 0;
    g_pRecCondition->SetChannelName(i, static_cast<const char*>(name[i]));
    g_pRecCondition->SetChannelUnit(i, static_cast<const char*>(unit[i]));
  }
  live.vkmChannelCount = std::clamp(ParseVKMChannelCount(static_cast<const char*>(countText)), 0, kChannels);
  for (int i = 0; i < kChannels; ++i) SetVkmChannelShown(i, i < live.vkmChannelCount);
  live.vkmSamplingChoice = std::clamp(ParseVKMSamplingText(static_cast<const char*>(samplingText)), 0, 3);
  // The sampling period is looked up in the live rate table by the clock of the chosen sampling.
  h.samplingPeriodMs = live.rateTable.periodMs[VKMSamplingClock(live.vkmSamplingChoice)];
  live.timeAxisIndex =
      std::clamp(FindTimeAxisIndexByName(static_cast<const char*>(monitorWidthText)), 0, wv::kWholeRecordAxis);
  const int total = RecordSeconds();
  // A total of 0 is stored as 10 seconds.
  h.recordLengthSec = total == 0 ? 10.0 : total;
  // The active map is rebuilt before the display order, which reads the channel selection.
  g_pRecCondition->BuildActiveChannelMap();
  RebuildDisplayOrder();
  return true;
}

// Selecting entry 2 gives a count of 3 and checks channels 0..2. With no selection (-1), the count
// clamps to 0 and the text shows entry 0.
void CRItemPPageVKMRecItemDlg::OnSelchangeChannelCount() {
  if (!UpdateData(TRUE)) return;  // nothing changes while a field is refused
  const int selected = countCombo_.GetCurSel();
  g_pRecCondition->Live().vkmChannelCount = std::clamp(selected + 1, 0, kChannels);
  countText = FormatVKMChannelCount(std::max(selected, 0)).c_str();
  // The count's channels become the recorded ones before the page is stored and loaded again.
  for (int i = 0; i < kChannels; ++i) {
    check[i] = i <= selected ? 1 : 0;
    CheckDlgButton(CheckId(i), check[i] ? BST_CHECKED : BST_UNCHECKED);
  }
  // Storing and then loading lets FillChannelCountCombo rebuild the input flags and the active map
  // from the new count.
  StoreToConditions();
  LoadFromConditions();
  SetModified();
}

void CRItemPPageVKMRecItemDlg::RefillMonitorWidth() {
  WvRecConditionSet& live = g_pRecCondition->Live();
  live.vkmSamplingChoice = std::clamp(ParseVKMSamplingText(static_cast<const char*>(samplingText)), 0, 3);
  // The current width is kept across the refill and written into the live conditions together with
  // the sampling choice.
  const int kept = std::clamp(FindTimeAxisIndexByName(static_cast<const char*>(monitorWidthText)), kFirstMonitorWidth,
                              kLastMonitorWidth);
  FillMonitorWidthCombo(live.vkmSamplingChoice);
  monitorWidthText = GetTimeAxisName(kept).c_str();
  live.timeAxisIndex = kept;
}

void CRItemPPageVKMRecItemDlg::OnSelchangeSampling() {
  if (!UpdateData(TRUE)) return;
  RefillMonitorWidth();
  // The new maximum is computed before the record time is clamped to it.
  ComputeMaxRecordTime();
  ClampRecordTime();
  ShowMembers();
  SetModified();
}

// Returns 1 when the time reaches kMinimumSeconds, otherwise 0 after the warning.
int CRItemPPageVKMRecItemDlg::CheckRecordTime() {
  if (RecordSeconds() >= kMinimumSeconds) return 1;
  AfxMessageBox(wv::bars::kRecordTimeError, MB_OK | MB_ICONWARNING);
  return 0;
}

void CRItemPPageVKMRecItemDlg::ClearNames() {
  if (!UpdateData(TRUE)) return;
  if (AskYesNoText(g_pAnswerWord, wv::bars::kVkmClearNamesQuestion) == IDNO) return;
  // Only the fields are cleared; the conditions change at the next store.
  for (CString& text : name) text.Empty();
  ShowMembers();
}

void CRItemPPageVKMRecItemDlg::SetUnitsFor(int unitIndex, const char* unitText, const char* question) {
  // Any answer but No goes on. Storing first keeps the page's other edits before the default
  // channels are written with the chosen unit.
  if (AskYesNoText(g_pAnswerWord, question) == IDNO || !StoreToConditions()) return;
  g_pRecCondition->Live().unitIndex = unitIndex;
  g_pRecCondition->SetDefaultChannels(0, 0, unitText);
  LoadFromConditions();
}

BOOL CRItemPPageVKMRecItemDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  // A monitor-width change only marks the page modified; its text is read at the next store.
  if (code == CBN_SELCHANGE) {
    switch (id) {
      case IDC_VKM_ITEMS_COUNT: OnSelchangeChannelCount(); return TRUE;
      case IDC_VKM_ITEMS_SAMPLING: OnSelchangeSampling(); return TRUE;
      case IDC_VKM_ITEMS_MONITOR_WIDTH: SetModified(); return TRUE;
      default: break;
    }
  }
  if (code == BN_CLICKED) {
    switch (id) {
      case IDC_VKM_ITEMS_CLEAR_NAMES: ClearNames(); return TRUE;
      case IDC_VKM_ITEMS_PERSPIRATION:
        SetUnitsFor(0, kPerspirationUnit, wv::bars::kVkmPerspirationQuestion);
        return TRUE;
      case IDC_VKM_ITEMS_VOLTAGE: SetUnitsFor(1, kVoltUnit, wv::bars::kVkmVoltageQuestion); return TRUE;
      case IDC_VKM_ITEMS_SAVE_FILE:
        // Storing first makes the file operation work on the names now shown.
        if (!StoreToConditions()) return TRUE;
        wv::bars::RunFileOperationOrExplain(wv::files::kOpSaveChannelNames, g_pViewWnd);
        return TRUE;
      case IDC_VKM_ITEMS_LOAD_FILE:
        wv::bars::RunFileOperationOrExplain(wv::files::kOpReadChannelNames, g_pViewWnd);
        // The page reloads from the conditions whatever the file operation did.
        LoadFromConditions();
        return TRUE;
      default: break;
    }
  }
  return CRecordItemsPage::OnCommand(wParam, lParam);
}

// ---- The calibration page -------------------------------------------------------------------

namespace {
constexpr int kP1VoltIds[8] = {1133, 1134, 1137, 1139, 1141, 1143, 1145, 1147};
constexpr int kP1ScaleIds[8] = {1135, 1136, 1138, 1140, 1142, 1144, 1146, 1148};
}  // namespace

// A row outside 0..7 is clamped to the nearest end of the id table.
int CRItemPPageVKMCALDlg::P1VoltId(int i) { return kP1VoltIds[std::clamp(i, 0, 7)]; }
int CRItemPPageVKMCALDlg::P1ScaleId(int i) { return kP1ScaleIds[std::clamp(i, 0, 7)]; }

CRItemPPageVKMCALDlg::CRItemPPageVKMCALDlg() : CPropertyPage(IDD_VKM_CALIBRATION) {}

// The check, name and unit columns use the items page's row ids, so both templates share those
// ids.
void CRItemPPageVKMCALDlg::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  for (int i = 0; i < kChannels; ++i) {
    DDX_Check(dx, CRItemPPageVKMRecItemDlg::CheckId(i), check[i]);
    DDX_Text(dx, CRItemPPageVKMRecItemDlg::NameId(i), name[i]);
    DDX_Text(dx, CRItemPPageVKMRecItemDlg::UnitId(i), unit[i]);
    DDX_Text(dx, P1VoltId(i), p1Volt[i]);
    DDX_Text(dx, P1ScaleId(i), p1Scale[i]);
    DDX_Text(dx, P2VoltId(i), p2Volt[i]);
    DDX_Text(dx, P2ScaleId(i), p2Scale[i]);
  }
}

BOOL CRItemPPageVKMCALDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  // The page only shows: all 56 controls disabled.
  for (int i = 0; i < kChannels; ++i)
    for (int id : {CRItemPPageVKMRecItemDlg::CheckId(i), CRItemPPageVKMRecItemDlg::NameId(i),
                   CRItemPPageVKMRecItemDlg::UnitId(i), P1VoltId(i), P1ScaleId(i), P2VoltId(i), P2ScaleId(i)})
      if (CWnd* control = GetDlgItem(id)) control->EnableWindow(FALSE);
  return TRUE;
}

BOOL CRItemPPageVKMCALDlg::OnSetActive() {
  LoadFromConditions();
  UpdateData(FALSE);
  return CPropertyPage::OnSetActive();
}

// Nothing is written to the conditions; apply only clears the modified flag.
BOOL CRItemPPageVKMCALDlg::OnApply() {
  SetModified(FALSE);
  return TRUE;
}

void CRItemPPageVKMCALDlg::LoadFromConditions() {
  // Runs before the channel records are read from the header.
  CheckChannelCalibrations();
  const WvWaveHeader& h = g_pRecCondition->LiveHeader();
  for (int i = 0; i < kChannels; ++i) {
    const WvChannelRecord& r = h.channels[i];
    check[i] = h.inputFlags[i] ? 1 : 0;
    name[i] = wv::ReadTextField(r.name).c_str();
    unit[i] = wv::ReadTextField(r.unit).c_str();
    p1Volt[i] = r.x1;
    p1Scale[i] = r.y1;
    p2Volt[i] = r.x2;
    p2Scale[i] = r.y2;
  }
}
