/*
 * Builds the recording-condition property sheet with its items, calibration and comment pages. The
 * items page copies channel inputs, names, units, sampling rate, monitor width and record time
 * between g_pRecCondition's live set and its controls. It loads on initialisation and on every
 * activation, after a channel snapshot, and writes back on leaving the page, on Apply and before
 * saving a file. Before each write, ConfirmRecordingChanges may ask whether to discard an existing
 * recording when inputs, rate or time changed. Analog sheets check the rate against the checked
 * channel count and the record time against the minimum, while display jobs get most controls
 * locked.
 */
#include "recorder/dialogs/display/rec_item_sheet.h"

#include <algorithm>
#include <cmath>

#include "recorder/acquisition/ad_record_func.h"
#include "recorder/bars/pending_jobs.h"
#include "recorder/core/job_state.h"
#include "recorder/core/message_helpers.h"
#include "recorder/core/published.h"
#include "recorder/core/rate_tables.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/sample_memory.h"
#include "recorder/dialogs/display/rec_item_ids.h"
#include "recorder/display/wave_graph.h"
#include "recorder/files/data_file_func.h"

namespace wv::bars {
const char* const kTooManyChannelsWarning = "現在のｻﾝﾌﾟﾘﾝｸﾞ周波数に対して\n収録ﾁｬﾝﾈﾙ数が多すぎます。";
const char* const kRecordTimeError = "収録時間エラー";
const char* const kClearNamesQuestion = "全CHのﾁｬﾝﾈﾙ名を消去しますか？";
const char* const kClearUnitsQuestion = "全CHの単位を消去しますか？";
const char* const kDiscardRecordingQuestion =
    "<入力CH><ｻﾝﾌﾟﾘﾝｸﾞ周期><収録時間>のいずれかが変更されました。\n\n[はい　]で収録済み波形を消去します。\n"
    "[いいえ]で元に戻します。";

INT_PTR RunRecConditionSheet(CWnd* parent) {
  // The snapshot is taken before the sheet is built because the calibration page loads during
  // construction. Without job state the job kind is kJobNone, which gives the display kind.
  g_pRecCondition->TakeChannelSnapshot();
  CRItemPropertySheet sheet(g_pJobState ? g_pJobState->jobKind : kJobNone, parent);
  return sheet.DoModal();
}
}  // namespace wv::bars

namespace {
// The graph engine's shortest record; 1 s when the engine is not there.
double MinimumRecordSeconds() { return g_pWaveGraph ? g_pWaveGraph->kept.recordItems[0] : 1.0; }
}  // namespace

// Any job kind other than the three recording kinds maps to the display sheet.
RecSheetKind SheetKindOfJob(int jobKind) {
  switch (jobKind) {
    case wv::kJobAnalogRecording: return RecSheetKind::kAnalog;
    case wv::kJobSerialPerspiration: return RecSheetKind::kSerialPerspiration;
    case wv::kJobBoardPerspiration: return RecSheetKind::kBoardPerspiration;
    default: return RecSheetKind::kDisplay;
  }
}

// ---- The sheet ------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CRItemPropertySheet, CPropertySheet)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CRItemPropertySheet::CRItemPropertySheet(int jobKind, CWnd* parent)
    : CPropertySheet("収録条件", parent), jobKind_(jobKind) {
  AddPage(&itemsPage);
  AddPage(&calibrationPage);
  AddPage(&commentPage);
  // Runs after the pages are added. The calibration page loads from the conditions here, before
  // any page window exists.
  InitPages();
}

void CRItemPropertySheet::InitPages() {
  itemsPage.sheetKind = SheetKindOfJob(jobKind_);
  calibrationPage.sheet = this;
  calibrationPage.LoadFromConditions();
}

void CRItemPropertySheet::OnShowWindow(BOOL show, UINT status) {
  CPropertySheet::OnShowWindow(show, status);
  if (show) CenterOnScreen();
}

void CRItemPropertySheet::CenterOnScreen() { wv::bars::CenterSheetOnScreen(this); }

void wv::bars::CenterSheetOnScreen(CWnd* sheet) {
  CRect r;
  sheet->GetWindowRect(&r);
  const int left = (::GetSystemMetrics(SM_CXSCREEN) - r.Width()) / 2;
  // The sheet is centred on the screen, but its top is kept at 2 pixels or more. For example, an
  // 800-pixel-high sheet on a 768-pixel screen gets (768-800)/2 = -16, which is raised to 2.
  const int top = std::max(2, (::GetSystemMetrics(SM_CYSCREEN) - r.Height()) / 2);
  sheet->SetWindowPos(nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- The recording-items page ---------------------------------------------------------------

CRItemPPageRecItemDlg::CRItemPPageRecItemDlg() : CRecordItemsPage(IDD_REC_ITEMS, kChannels, TabWrap::kFromLastUnit) {}

void CRItemPPageRecItemDlg::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  // The rate and monitor-width combos are bound as controls before their text is exchanged further
  // down.
  DDX_Control(dx, IDC_ITEMS_RATE, rateCombo_);
  DDX_Control(dx, IDC_ITEMS_MONITOR_WIDTH, widthCombo_);
  for (int k = 0; k < kChannels; ++k) {
    DDX_Check(dx, InputId(k), inputCheck[k]);
    DDX_Text(dx, NameId(k), name[k]);
    DDX_Text(dx, UnitId(k), unit[k]);
  }
  DDX_CBString(dx, IDC_ITEMS_RATE, rateText);
  DDX_Text(dx, IDC_ITEMS_RATE_LABEL, rateLabel);
  DDX_CBString(dx, IDC_ITEMS_MONITOR_WIDTH, monitorWidthText);
  DDX_Text(dx, IDC_ITEMS_CHANNEL_COUNT, channelCount);
  ExchangeRecordTime(dx);
}

void CRItemPPageRecItemDlg::ShowMembers() { UpdateData(FALSE); }

int CRItemPPageRecItemDlg::RateIndexOfText() const {
  // A lookup result outside the rate table is clamped into 0..kRateCount-1, so an unknown name
  // counts as entry 0.
  return std::clamp(g_pRecCondition->FindRateIndex(static_cast<const char*>(rateText)), 0, wv::kRateCount - 1);
}

void CRItemPPageRecItemDlg::FillRateList() {
  // Before the page window exists the list is left unfilled.
  if (!rateCombo_.m_hWnd) return;
  rateCombo_.ResetContent();
  const SamplingRateTable& rates = g_pRecCondition->Live().rateTable;
  // Only enabled rates are listed, so a combo position need not match a table index. The chosen
  // name is mapped back through RateIndexOfText.
  for (int i = 0; i < wv::kRateCount; ++i)
    if (rates.enabled[i]) rateCombo_.AddString(rates.names[i].c_str());
}

void CRItemPPageRecItemDlg::FillMonitorWidthList() {
  if (!widthCombo_.m_hWnd) return;
  widthCombo_.ResetContent();
  // Lists the time-axis entries 32 through 80.
  for (int i = 32; i <= 80; ++i) widthCombo_.AddString(GetTimeAxisName(i).c_str());
}

void CRItemPPageRecItemDlg::LoadFromConditions() {
  WvRecConditionSet& live = g_pRecCondition->Live();
  const WvWaveHeader& h = live.header;
  for (int k = 0; k < kChannels; ++k) {
    // loadedChecks_, loadedRate_ and loadedSeconds_ keep the loaded values so
    // ConfirmRecordingChanges can detect edits and restore them.
    inputCheck[k] = loadedChecks_[k] = h.inputFlags[k] ? 1 : 0;
    name[k] = h.channels[k].name;
    unit[k] = h.channels[k].unit;
  }
  FillRateList();
  loadedRate_ = wv::FindClockOfPeriod(h.samplingPeriodMs);
  rateText = live.rateTable.names[loadedRate_].c_str();
  // On an analog sheet with an analog kind the rate label is empty. In every other case it repeats
  // the rate name.
  rateLabel = AnalogKind() && sheetKind == RecSheetKind::kAnalog ? CString() : rateText;
  FillMonitorWidthList();
  loadedTimeAxis_ = std::clamp(live.timeAxisIndex, 0, wv::kWholeRecordAxis);
  monitorWidthText = GetTimeAxisName(loadedTimeAxis_).c_str();
  channelCount = h.activeChannelCount;
  loadedSeconds_ = h.recordLengthSec;
  // The record length is floored, with negatives treated as 0. For example, 90.7 s shows as 90 s.
  SetRecordSeconds(static_cast<int>(std::floor(std::max(h.recordLengthSec, 0.0))));
  UpdateMaximumRecordTime();
}

void CRItemPPageRecItemDlg::UpdateMaximumRecordTime() {
  // Uses at least one channel, so an empty selection still yields a maximum time.
  GetRecordableTime(RateIndexOfText(), std::max(channelCount, 1), &maxHours, &maxMinutes, &maxSeconds);
}

int CRItemPPageRecItemDlg::CountCheckedChannels() {
  channelCount = 0;
  for (int k = 0; k < kChannels; ++k)
    if (IsDlgButtonChecked(InputId(k)) == BST_CHECKED) ++channelCount;
  return channelCount;
}

void CRItemPPageRecItemDlg::CheckRateForChannels() {
  if (!AnalogKind()) return;
  int checked = 0;
  for (int k = 0; k < kChannels; ++k) checked += inputCheck[k] ? 1 : 0;
  const SamplingRateTable& rates = g_pRecCondition->Live().rateTable;
  int fallback = 0;
  // Finds the highest enabled rate whose channel limit covers the checked count, or entry 0 if
  // none does.
  for (int i = wv::kRateCount - 1; i >= 0; --i)
    if (rates.enabled[i] && rates.maxChannels[i] >= checked) {
      fallback = i;
      break;
    }
  // The rate is switched to that fallback, with a warning, only when the current rate cannot carry
  // the checked channels.
  if (rates.maxChannels[RateIndexOfText()] < checked) {
    rateText = rates.names[fallback].c_str();
    AfxMessageBox(wv::bars::kTooManyChannelsWarning, MB_OK | MB_ICONWARNING);
  }
}

void CRItemPPageRecItemDlg::CheckRecordTime() {
  if (!AnalogKind()) return;
  // A time below the graph engine's shortest record is replaced by 10 s after the warning.
  if (RecordSeconds() < MinimumRecordSeconds()) {
    AfxMessageBox(wv::bars::kRecordTimeError, MB_OK | MB_ICONWARNING);
    SetRecordSeconds(10);
  }
}

void CRItemPPageRecItemDlg::ConfirmRecordingChanges() {
  if (!AnalogKind()) return;
  bool checksChanged = false;
  for (int k = 0; k < kChannels; ++k) checksChanged |= (inputCheck[k] ? 1 : 0) != loadedChecks_[k];
  const bool rateChanged = RateIndexOfText() != loadedRate_;
  const bool timeChanged = RecordSeconds() != loadedSeconds_;
  if (!checksChanged && !rateChanged && !timeChanged) return;
  // Nothing is asked without a recorder or while it is running. The recorded span is the period
  // times endCount: 10 ms × 3000 samples gives 30 s, and the question comes only when that exceeds
  // the minimum record time.
  if (!g_pADRecord || g_pADRecord->state == wv::rec::kStateRunning) return;
  const double recorded = g_pRecCondition->LiveHeader().samplingPeriodMs * g_pADRecord->endCount / 1000.0;
  if (recorded <= MinimumRecordSeconds()) return;
  // No restores only the items that changed and shows them. Yes resets the recorder's status
  // instead.
  if (AskYesNoText(g_pAnswerWord, wv::bars::kDiscardRecordingQuestion) == IDNO) {
    if (checksChanged) std::copy(std::begin(loadedChecks_), std::end(loadedChecks_), inputCheck);
    if (rateChanged) rateText = g_pRecCondition->Live().rateTable.names[loadedRate_].c_str();
    if (timeChanged) SetRecordSeconds(static_cast<int>(std::floor(std::max(loadedSeconds_, 0.0))));
    ShowMembers();
  } else {
    g_pADRecord->ResetStatus();
  }
}

void CRItemPPageRecItemDlg::StoreToConditions() {
  WvRecConditionSet& live = g_pRecCondition->Live();
  WvWaveHeader& h = live.header;
  for (int k = 0; k < kChannels; ++k) {
    h.inputFlags[k] = inputCheck[k] ? 1 : 0;
    g_pRecCondition->SetChannelName(k, static_cast<const char*>(name[k]));
    g_pRecCondition->SetChannelUnit(k, static_cast<const char*>(unit[k]));
  }
  if (AnalogKind()) {
    // Sampling period, monitor width and record length are written only for analog kinds.
    h.samplingPeriodMs = live.rateTable.periodMs[RateIndexOfText()];
    // The whole-record span is not in the list but may be the live one: keep it while the
    // field still shows its name (a name lookup would turn it into entry 0).
    const std::string width = static_cast<const char*>(monitorWidthText);
    const int axis =
        width == GetTimeAxisName(wv::kWholeRecordAxis) ? wv::kWholeRecordAxis : FindTimeAxisIndexByName(width);
    live.timeAxisIndex = std::clamp(axis, 0, wv::kWholeRecordAxis);
    const int total = RecordSeconds();
    // A total of 0 s is stored as 10 s.
    h.recordLengthSec = total == 0 ? 10.0 : total;
  }
  // If no channel is active, channel 1 is switched on and the map is rebuilt, so at least one
  // channel stays active.
  if (g_pRecCondition->BuildActiveChannelMap() <= 0) {
    h.inputFlags[0] = 1;
    g_pRecCondition->BuildActiveChannelMap();
  }
  channelCount = h.activeChannelCount;
}

void CRItemPPageRecItemDlg::LimitRowsToBoard() {
  // Rows past the board's channel count are cleared in the live header and their three controls
  // disabled. Without a recorder all kChannels rows stay usable.
  const int n = g_pADRecord ? std::clamp(g_pADRecord->maxChannels, 0, kChannels) : kChannels;
  for (int k = n; k < kChannels; ++k) {
    g_pRecCondition->LiveHeader().inputFlags[k] = 0;
    g_pRecCondition->SetChannelName(k, "");
    g_pRecCondition->SetChannelUnit(k, "");
    for (int id : {InputId(k), NameId(k), UnitId(k)}) GetDlgItem(id)->EnableWindow(FALSE);
  }
}

void CRItemPPageRecItemDlg::LockForDisplayJob() {
  for (int k = 0; k < kChannels; ++k) GetDlgItem(InputId(k))->EnableWindow(FALSE);
  // For display jobs every input and editing button is disabled, while the three time fields stay
  // enabled but become read-only.
  for (int id : {1170, IDC_ITEMS_SET_ALL, IDC_ITEMS_RESET_ALL, IDC_ITEMS_NOTE, IDC_ITEMS_RATE, 1173,
                 IDC_ITEMS_MONITOR_WIDTH, IDC_ITEMS_HOURS_SPIN, IDC_ITEMS_MINUTES_SPIN, IDC_ITEMS_SECONDS_SPIN,
                 IDC_ITEMS_RESET_HOURS, IDC_ITEMS_RESET_MINUTES, IDC_ITEMS_RESET_SECONDS, IDC_ITEMS_CLEAR_NAMES,
                 IDC_ITEMS_CLEAR_UNITS, 1174, 1171, IDC_ITEMS_SAVE_FILE, IDC_ITEMS_LOAD_FILE})
    GetDlgItem(id)->EnableWindow(FALSE);
  for (int id : {IDC_ITEMS_HOURS, IDC_ITEMS_MINUTES, IDC_ITEMS_SECONDS})
    GetDlgItem(id)->SendMessage(EM_SETREADONLY, TRUE, 0);
}

BOOL CRItemPPageRecItemDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  // Offsets, snapshot, load and display run before the spins and text limits are set up. The kind
  // then decides between limiting rows to the board and locking the page.
  UpdateWorkAreaOffsets();
  g_pRecCondition->TakeChannelSnapshot();
  LoadFromConditions();
  ShowMembers();
  InitRecordTimeSpins();
  LimitChannelTexts();
  if (AnalogKind())
    LimitRowsToBoard();
  else
    LockForDisplayJob();
  return TRUE;
}

BOOL CRItemPPageRecItemDlg::OnSetActive() {
  // Every activation reloads from the live set, so values written by other pages or by a file load
  // appear here.
  g_pRecCondition->TakeChannelSnapshot();
  LoadFromConditions();
  ShowMembers();
  return CPropertyPage::OnSetActive();
}

BOOL CRItemPPageRecItemDlg::OnKillActive() {
  if (!ReadRecordTimeToTake()) return FALSE;  // the page stays with the refused field in focus
  // Confirmation runs before the store so a No answer restores the loaded values before they are
  // written.
  ConfirmRecordingChanges();
  StoreToConditions();
  return CPropertyPage::OnKillActive();
}

BOOL CRItemPPageRecItemDlg::OnApply() {
  if (!ReadRecordTimeToTake()) return FALSE;
  // The checks may change the rate, time or channels. Those are shown, confirmed and stored, and
  // the page is shown again with the new maximum time before the modified flag is cleared.
  CheckRateForChannels();
  CheckRecordTime();
  if (std::none_of(std::begin(inputCheck), std::end(inputCheck), [](int c) { return c != 0; })) inputCheck[0] = 1;
  ShowMembers();
  ConfirmRecordingChanges();
  StoreToConditions();
  UpdateMaximumRecordTime();
  ShowMembers();
  SetModified(FALSE);
  return CPropertyPage::OnApply();
}

void CRItemPPageRecItemDlg::OnChannelCheck() {
  // UpdateData(TRUE) picks up the check states, while CountCheckedChannels reads the buttons
  // directly.
  if (!UpdateData(TRUE)) return;
  CountCheckedChannels();
  CheckRateForChannels();
  UpdateMaximumRecordTime();
  ClampRecordTime();
  ShowMembers();
  SetModified();
}

void CRItemPPageRecItemDlg::SetAllChannels(int state) {
  // The buttons are set first so that OnChannelCheck reads the new states.
  for (int k = 0; k < kChannels; ++k) CheckDlgButton(InputId(k), state);
  OnChannelCheck();
}

void CRItemPPageRecItemDlg::OnSelchangeSamplingFrequency() {
  if (!UpdateData(TRUE)) return;
  const int selected = rateCombo_.GetCurSel();
  // With no current selection, the text read by UpdateData is kept.
  if (selected >= 0) rateCombo_.GetLBText(selected, rateText);
  CheckRateForChannels();
  if (std::none_of(std::begin(inputCheck), std::end(inputCheck), [](int c) { return c != 0; })) inputCheck[0] = 1;
  UpdateMaximumRecordTime();
  ClampRecordTime();
  ShowMembers();
  SetModified();
}

// Empties all 16 names or units unless the user says No (the page is not marked modified).
void CRItemPPageRecItemDlg::ClearTexts(CString (&texts)[kChannels], const char* question) {
  if (!UpdateData(TRUE)) return;
  SetFocus();
  if (AskYesNoText(g_pAnswerWord, question) == IDNO) return;
  for (CString& text : texts) text.Empty();
  ShowMembers();
}

BOOL CRItemPPageRecItemDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  // A click on any of the 16 input checkboxes goes to OnChannelCheck.
  for (int k = 0; k < kChannels; ++k)
    if (id == InputId(k) && code == BN_CLICKED) {
      OnChannelCheck();
      return TRUE;
    }
  if (code == BN_CLICKED) {
    switch (id) {
      case IDC_ITEMS_RESET_ALL: SetAllChannels(BST_UNCHECKED); return TRUE;
      case IDC_ITEMS_SET_ALL: SetAllChannels(BST_CHECKED); return TRUE;
      case IDC_ITEMS_SAVE_FILE:
        // The shown values are stored into the live conditions first so the file gets them. A
        // refused time field stops the save.
        if (!ReadRecordTimeToTake()) return TRUE;
        ConfirmRecordingChanges();
        StoreToConditions();
        wv::bars::RunFileOperationOrExplain(wv::files::kOpSaveRecordItems, g_pViewWnd);
        return TRUE;
      case IDC_ITEMS_LOAD_FILE:
        // A result of -1 leaves the page as it is. Otherwise the snapshot is retaken and the
        // fields are reloaded from the read conditions.
        if (wv::bars::RunFileOperationOrExplain(wv::files::kOpReadRecordItems, g_pViewWnd) == -1) return TRUE;
        g_pRecCondition->TakeChannelSnapshot();
        LoadFromConditions();
        ShowMembers();
        return TRUE;
      case IDC_ITEMS_CLEAR_NAMES: ClearTexts(name, wv::bars::kClearNamesQuestion); return TRUE;
      case IDC_ITEMS_CLEAR_UNITS: ClearTexts(unit, wv::bars::kClearUnitsQuestion); return TRUE;
      default: break;
    }
  }
  if (code == CBN_SELCHANGE && id == IDC_ITEMS_RATE) {
    OnSelchangeSamplingFrequency();
    return TRUE;
  }
  if (code == CBN_SELCHANGE && id == IDC_ITEMS_MONITOR_WIDTH) {
    // A width change only marks the page modified. The width is read when the page stores its
    // values.
    SetModified();
    return TRUE;
  }
  // Commands not handled here go to CRecordItemsPage.
  return CRecordItemsPage::OnCommand(wParam, lParam);
}
