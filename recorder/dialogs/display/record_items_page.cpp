#include "recorder/dialogs/display/record_items_page.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/base/mbcs.h"
#include "platform/base/msgbox.h"
#include "platform/controls/commctrl.h"
#include "platform/dialog/windlg.h"
#include "recorder/core/wave_header.h"
#include "recorder/dialogs/display/rec_item_ids.h"
#include "recorder/dialogs/display/record_time_fields.h"

namespace {
constexpr int kSpins[3] = {IDC_ITEMS_HOURS_SPIN, IDC_ITEMS_MINUTES_SPIN, IDC_ITEMS_SECONDS_SPIN};

bool IsTimeField(int id) { return id == IDC_ITEMS_HOURS || id == IDC_ITEMS_MINUTES || id == IDC_ITEMS_SECONDS; }

// The focus is in a combo box (or the edit of one) whose list is dropped.
bool InDroppedList(HWND focus) {
  for (HWND h = focus; h; h = ::GetParent(h)) {
    char name[32] = {};
    ::GetClassName(h, name, sizeof name);
    if (wv::mbcs::EqualsNoCase(name, WC_COMBOBOX)) return ::SendMessage(h, CB_GETDROPPEDSTATE, 0, 0) != 0;
    if (!(::GetWindowLong(h, GWL_STYLE) & WS_CHILD)) break;
  }
  return false;
}
}  // namespace

BEGIN_MESSAGE_MAP(CRecordItemsPage, CPropertyPage)
ON_WM_PAINT()
END_MESSAGE_MAP()

CRecordItemsPage::CRecordItemsPage(UINT templateId, int rows, TabWrap wrap)
    : CPropertyPage(templateId), rows_(rows), wrap_(wrap) {}

// An empty paint: the page draws nothing of its own; beginning the paint erases its background.
void CRecordItemsPage::OnPaint() { CPaintDC dc(this); }

void CRecordItemsPage::SetRecordSeconds(int total) {
  wv::bars::RecordTimeParts parts;
  parts.SetTotal(total);
  hours = parts.hours;
  minutes = parts.minutes;
  seconds = parts.seconds;
}

void CRecordItemsPage::ClampRecordTime() {
  if (RecordSeconds() > MaxSeconds()) SetRecordSeconds(MaxSeconds());
}

bool CRecordItemsPage::NormalizeRecordTime() {
  if (!UpdateData(TRUE)) return false;
  wv::bars::RecordTimeParts parts{hours, minutes, seconds};
  parts.Normalize(kMaxHours);
  hours = parts.hours;
  minutes = parts.minutes;
  seconds = parts.seconds;
  UpdateData(FALSE);
  SetModified();
  return RecordTimeWithinMaximum();
}

void CRecordItemsPage::ExchangeRecordTime(CDataExchange* dx) {
  DDX_Text(dx, IDC_ITEMS_HOURS, hours);
  DDX_Text(dx, IDC_ITEMS_MINUTES, minutes);
  DDX_Text(dx, IDC_ITEMS_SECONDS, seconds);
  DDX_Text(dx, IDC_ITEMS_MAX_HOURS, maxHours);
  DDX_Text(dx, IDC_ITEMS_MAX_MINUTES, maxMinutes);
  DDX_Text(dx, IDC_ITEMS_MAX_SECONDS, maxSeconds);
}

bool CRecordItemsPage::ReadRecordTimeToTake() { return UpdateData(TRUE) && RecordTimeWithinMaximum(); }

// The sample memory holds no more than the maximum shown: a longer time is refused, the focus
// on the first field (from the hours) at which the time passes the maximum.
bool CRecordItemsPage::RecordTimeWithinMaximum() {
  if (!RecordTimeBounded() || RecordSeconds() <= MaxSeconds()) return true;
  const int parts[3][2] = {
      {IDC_ITEMS_HOURS, hours * 3600}, {IDC_ITEMS_MINUTES, minutes * 60}, {IDC_ITEMS_SECONDS, seconds}};
  int passing = IDC_ITEMS_SECONDS;
  int total = 0;
  for (const auto& [id, partSeconds] : parts) {
    total += partSeconds;
    if (total > MaxSeconds()) {
      passing = id;
      break;
    }
  }
  AfxMessageBox(wv::bars::RecordTimeBeyondMaximumText(maxHours, maxMinutes, maxSeconds).c_str(),
                MB_OK | MB_ICONEXCLAMATION);
  if (HWND field = ::GetDlgItem(m_hWnd, passing)) wv::dlg::FocusControl(m_hWnd, field, true);
  return false;
}

std::string wv::bars::RecordTimeBeyondMaximumText(int hours, int minutes, int seconds) {
  char text[160];
  std::snprintf(text, sizeof text,
                "収録時間が最大収録時間(%d時%d分%d秒)を超えています。\n最大収録時間以内で入力して下さい。", hours,
                minutes, seconds);
  return text;
}

void CRecordItemsPage::InitRecordTimeSpins() {
  const int tops[3] = {kMaxHours, 59, 59};
  const int positions[3] = {hours, minutes, seconds};
  for (int i = 0; i < 3; ++i) {
    SendDlgItemMessage(kSpins[i], UDM_SETRANGE32, 0, tops[i]);
    SendDlgItemMessage(kSpins[i], UDM_SETPOS32, 0, positions[i]);
  }
}

void CRecordItemsPage::LimitChannelTexts() {
  for (int i = 0; i < rows_; ++i)
    for (int id : {NameId(i), UnitId(i)}) SendDlgItemMessage(id, EM_LIMITTEXT, wv::kChannelTextBytes, 0);
}

BOOL CRecordItemsPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (HIWORD(wParam) == BN_CLICKED &&
      (id == IDC_ITEMS_RESET_HOURS || id == IDC_ITEMS_RESET_MINUTES || id == IDC_ITEMS_RESET_SECONDS)) {
    if (!UpdateData(TRUE)) return TRUE;
    (id == IDC_ITEMS_RESET_HOURS ? hours : id == IDC_ITEMS_RESET_MINUTES ? minutes : seconds) = 0;
    UpdateData(FALSE);
    SetModified();
    return TRUE;
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

// The part wraps (hours 0..744, the others 0..59); a record time beyond the maximum is refused.
BOOL CRecordItemsPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
  const int id = static_cast<int>(hdr->idFrom);
  if (hdr->code != UDN_DELTAPOS || std::find(std::begin(kSpins), std::end(kSpins), id) == std::end(kSpins))
    return CPropertyPage::OnNotify(wParam, lParam, result);
  const auto* step = reinterpret_cast<const NMUPDOWN*>(lParam);
  *result = 1;  // refused, or the page has moved the spin and the field itself
  if (!UpdateData(TRUE)) return TRUE;
  BeforeRecordTimeSpin();
  wv::bars::RecordTimeParts parts;
  const bool accepted = wv::bars::StepRecordTimeSpin(this, *step, kSpins, kMaxHours, MaxSeconds(), parts);
  hours = parts.hours;
  minutes = parts.minutes;
  seconds = parts.seconds;
  if (!accepted) return TRUE;
  UpdateData(FALSE);
  SetModified();
  return TRUE;
}

// Escape never closes the sheet (it only closes a dropped list, bringing back the item the list
// opened on); Tab and PageDown go through the names and units and round to the first name, the
// arrows move up and down a column, Return checks a time field and moves on as Tab.
BOOL CRecordItemsPage::PreTranslateMessage(MSG* msg) {
  if (msg->message != WM_KEYDOWN) return CPropertyPage::PreTranslateMessage(msg);
  HWND focus = ::GetFocus();
  const int id = focus ? ::GetDlgCtrlID(focus) : 0;
  int row = -1, column = 0;
  for (int i = 0; i < rows_; ++i) {
    if (id == NameId(i)) row = i, column = 0;
    if (id == UnitId(i)) row = i, column = 1;
  }
  switch (msg->wParam) {
    case VK_ESCAPE:
      if (InDroppedList(focus)) break;
      return TRUE;
    case VK_TAB:
    case VK_NEXT:
      if (row < 0) break;
      if (wrap_ == TabWrap::kFromLastRow && row == rows_ - 1) {
        GetDlgItem(NameId(0))->SetFocus();
        return TRUE;
      }
      msg->wParam = VK_TAB;
      if (wrap_ == TabWrap::kFromLastUnit && id == UnitId(rows_ - 1)) GetDlgItem(NameId(0))->SetFocus();
      break;
    case VK_RETURN:
      SetModified();
      // A refused field keeps the focus: the key is used up.
      if (IsTimeField(id) ? !NormalizeRecordTime() : !UpdateData(TRUE)) return TRUE;
      msg->wParam = VK_TAB;
      break;
    case VK_UP:
    case VK_DOWN:
      if (row < 0) break;
      row = std::clamp(row + (msg->wParam == VK_UP ? -1 : 1), 0, rows_ - 1);
      GetDlgItem(column == 0 ? NameId(row) : UnitId(row))->SetFocus();
      return TRUE;
    default: break;
  }
  return CPropertyPage::PreTranslateMessage(msg);
}
