/*
 * Serves the control's two property pages and opens its help file. Each page exchanges its members
 * with the control's properties through DDP and with dialog fields through DDX. The detail page
 * also fills two drop-down lists, and when a list loses focus it copies the choice into the hidden
 * numeric field and member that the exchange reads.
 */
#include "timer/control/bqxtimer_ppg.h"

#include "platform/base/files.h"
#include "platform/base/htmlhelp.h"
#include "timer/control/bqxtimer_ids.h"
#include "timer/control/resource.h"
#include "timer/control/timer_libraries.h"

void OpenControlHelp(HWND caller, DWORD context) {
  char folder[MAX_PATH] = {};
  ::GetSystemDirectory(folder, sizeof folder);
  // If the system folder can't be read, the buffer stays empty and the path begins at the
  // backslash.
  const std::string file = std::string(folder) + "\\BQXTIMER.CHM";
  ::HtmlHelp(caller, file.c_str(), HH_HELP_CONTEXT, context);
}

// ---- General page ----

CBqxTimerPropPage::CBqxTimerPropPage()
    : COlePropertyPage(CLSID_BqxTimerPropPage, IDD_PROPPAGE_BQXTIMER, IDS_BQXTIMER_PPG_CAPTION) {}

IUnknown* CBqxTimerPropPage::Create() { return static_cast<IPropertyPage*>(new CBqxTimerPropPage); }

void CBqxTimerPropPage::DoDataExchange(CDataExchange* dx) {
  DDP_Text(dx, IDC_INTERVAL, m_interval, "Interval");
  DDX_Text(dx, IDC_INTERVAL, m_interval);
  // TimEnabled and the stock Enabled are one state: binding the box to both would enable
  // twice on Apply.
  DDP_Check(dx, IDC_TIM_ENABLED, m_enabled, "TimEnabled");
  DDX_Check(dx, IDC_TIM_ENABLED, m_enabled);
}

BOOL CBqxTimerPropPage::OnHelp(LPCSTR) {
  OpenControlHelp(m_hWnd, kHelpContext);
  return TRUE;
}

// ---- Detail page ----

CDetailPpg::CDetailPpg() : COlePropertyPage(CLSID_DetailPpg, IDD_PROPPAGE_DETAIL, IDS_DETAIL_PPG_CAPTION) {}

IUnknown* CDetailPpg::Create() { return static_cast<IPropertyPage*>(new CDetailPpg); }

void CDetailPpg::DoDataExchange(CDataExchange* dx) {
  DDP_Text(dx, IDC_TIMER_TYPE, m_timerType, "TimerType");
  DDX_Text(dx, IDC_TIMER_TYPE, m_timerType);
  DDP_Text(dx, IDC_MEASURE_MODE, m_measureMode, "MeasureMode");
  DDX_Text(dx, IDC_MEASURE_MODE, m_measureMode);
}

BOOL CDetailPpg::OnInitDialog() {
  COlePropertyPage::OnInitDialog();
  // Kept for TakeChoice, which maps the lone list entry to the system type.
  boardTimerUsable_ = Libraries().BoardTimerUsable();
  HWND types = ::GetDlgItem(m_hWnd, IDC_TIMER_TYPE_LIST);
  CString text;
  // Without a usable board timer the list holds only the system entry, at index 0, and the type is
  // forced to 1, the system value.
  if (boardTimerUsable_) {
    text.LoadString(IDS_TIMER_TYPE_BOARD);
    ::SendMessage(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(text)));
  } else {
    m_timerType = 1;
  }
  text.LoadString(IDS_TIMER_TYPE_SYSTEM);
  ::SendMessage(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(text)));
  // With a board timer, type 1 selects index 1, type 0 selects index 0, and a type of 2 leaves
  // nothing selected; without one, index 0 is selected.
  if (m_timerType != 0 && boardTimerUsable_) {
    if (m_timerType == 1) ::SendMessage(types, CB_SETCURSEL, 1, 0);
  } else {
    ::SendMessage(types, CB_SETCURSEL, 0, 0);
  }

  HWND modes = ::GetDlgItem(m_hWnd, IDC_MEASURE_MODE_LIST);
  // Indices 0 and 1 match measure modes 0 and 1, so any other stored mode leaves the list
  // unselected.
  for (UINT id : {IDS_MEASURE_HIGH, IDS_MEASURE_NORMAL}) {
    text.LoadString(id);
    ::SendMessage(modes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(text)));
  }
  if (m_measureMode == 0 || m_measureMode == 1) ::SendMessage(modes, CB_SETCURSEL, m_measureMode, 0);
  return TRUE;
}

bool CDetailPpg::FocusOnCancel() const {
  HWND focus = ::GetFocus();
  CPropertySheet* frame = GetParentSheet();
  return focus && frame && frame->m_hWnd && ::GetDlgCtrlID(focus) == IDCANCEL && ::IsChild(frame->m_hWnd, focus);
}

void CDetailPpg::TakeChoice(int listId, int fieldId, short* value, bool systemTimerOnly) {
  if (FocusOnCancel()) return;
  // CB_GETCURSEL gives -1 when nothing is selected; that shows in the field but leaves the member
  // unchanged.
  int chosen = static_cast<int>(::SendMessage(::GetDlgItem(m_hWnd, listId), CB_GETCURSEL, 0, 0));
  // With only the system entry listed, index 0 means type 1.
  if (systemTimerOnly) chosen = 1;
  ::SetDlgItemInt(m_hWnd, fieldId, static_cast<UINT>(chosen), TRUE);
  if (chosen == 0 || chosen == 1) *value = static_cast<short>(chosen);
}

BOOL CDetailPpg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == CBN_KILLFOCUS) {
    if (LOWORD(wParam) == IDC_MEASURE_MODE_LIST)
      TakeChoice(IDC_MEASURE_MODE_LIST, IDC_MEASURE_MODE, &m_measureMode, false);
    if (LOWORD(wParam) == IDC_TIMER_TYPE_LIST)
      TakeChoice(IDC_TIMER_TYPE_LIST, IDC_TIMER_TYPE, &m_timerType, !boardTimerUsable_);
  }
  return COlePropertyPage::OnCommand(wParam, lParam);
}

BOOL CDetailPpg::OnHelp(LPCSTR) {
  OpenControlHelp(m_hWnd, kHelpContext);
  return TRUE;
}
