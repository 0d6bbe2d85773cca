/*
 * Moves the experiment number, start moment, experimenter and comment between the page's members
 * and the live condition set. LoadFromConditions fills the members and, once the window exists,
 * the controls. StoreToConditions reads the controls through DoDataExchange and writes the header
 * and texts back, but gives false when a field check fails. Leaving the page or applying stores,
 * while showing it loads nothing, so typed values survive work on other pages.
 */
#include "recorder/dialogs/display/comment_page.h"

#include <algorithm>

#include "platform/base/systime.h"
#include "platform/controls/afx_controls.h"
#include "recorder/core/message_helpers.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/wave_header.h"
#include "recorder/dialogs/display/comment_page_ids.h"
#include "recorder/dialogs/display/picker_time.h"

namespace wv::bars {
const char* const kSetNowQuestion = "今日の<日付・時刻>を設定しますか？";
const char* const kClearExperimenterQuestion = "<担当者名>をクリアしますか？";
const char* const kClearCommentQuestion = "<コメント>をクリアしますか？";
}  // namespace wv::bars

BEGIN_MESSAGE_MAP(CRItemPPageCommentDlg, CPropertyPage)
ON_BN_CLICKED(IDC_COMMENT_SET_NOW, &CRItemPPageCommentDlg::OnSetNow)
ON_BN_CLICKED(IDC_COMMENT_CLEAR_EXPERIMENTER, &CRItemPPageCommentDlg::OnClearExperimenter)
ON_BN_CLICKED(IDC_COMMENT_CLEAR_TEXT, &CRItemPPageCommentDlg::OnClearComment)
END_MESSAGE_MAP()

CRItemPPageCommentDlg::CRItemPPageCommentDlg() : CPropertyPage(IDD_REC_COMMENT) {}

void CRItemPPageCommentDlg::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Text(dx, IDC_COMMENT_NUMBER, experimentNumber);
  DDX_Text(dx, IDC_COMMENT_EXPERIMENTER, experimenter);
  // Both pickers are fed from their own second counts; on store the date picker gives the day and
  // the time picker the time of day, and the combined moment goes into both members so they agree
  // again.
  SYSTEMTIME date = wv::bars::LocalSystemTime(dateValue);
  SYSTEMTIME time = wv::bars::LocalSystemTime(timeValue);
  DDX_DateTimeCtrl(dx, IDC_COMMENT_DATE, date);
  DDX_DateTimeCtrl(dx, IDC_COMMENT_TIME, time);
  if (dx->m_bSaveAndValidate) {
    // One moment from the date of the one picker and the time of day of the other.
    dateValue = timeValue = wv::bars::LocalSeconds(date, time, dateValue);
  }
  DDX_Text(dx, IDC_COMMENT_TEXT, comment);
  DDV_MaxChars(dx, comment, kCommentLimit);
}

void CRItemPPageCommentDlg::LoadFromConditions() {
  WvWaveHeader& h = g_pRecCondition->LiveHeader();
  dateValue = timeValue = static_cast<std::uint32_t>(h.recordStart);
  // A negative number is raised to 0 in the header itself before it is shown.
  h.experimentNumber = std::max(h.experimentNumber, 0);
  experimentNumber = h.experimentNumber;
  experimenter = g_pRecCondition->GetExperimenter().c_str();
  comment = g_pRecCondition->GetComment().c_str();
  if (m_hWnd) UpdateData(FALSE);
}

bool CRItemPPageCommentDlg::StoreToConditions() {
  if (!UpdateData(TRUE)) return false;
  WvWaveHeader& h = g_pRecCondition->LiveHeader();
  h.experimentNumber = std::max(experimentNumber, 0);
  // The low 32 bits of the moment, read as signed, go into all three header stamps.
  const auto stamp = static_cast<std::int32_t>(static_cast<std::uint32_t>(dateValue & 0xFFFFFFFF));
  h.recordStart = h.startDate = h.startTime = stamp;
  g_pRecCondition->SetExperimenter(static_cast<const char*>(experimenter));
  g_pRecCondition->SetComment(static_cast<const char*>(comment));
  return true;
}

BOOL CRItemPPageCommentDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  SendDlgItemMessage(IDC_COMMENT_NUMBER_SPIN, UDM_SETRANGE32, 0, kMaxExperimentNumber);
  // The header keeps only the first 10 bytes of the experimenter once it is read again, so the
  // field takes no more than will survive.
  SendDlgItemMessage(IDC_COMMENT_EXPERIMENTER, EM_LIMITTEXT, kExperimenterLimit, 0);
  LoadFromConditions();
  return TRUE;
}

// The page keeps what was typed while other pages change the conditions.
BOOL CRItemPPageCommentDlg::OnSetActive() { return TRUE; }

BOOL CRItemPPageCommentDlg::OnKillActive() { return StoreToConditions() ? TRUE : FALSE; }

BOOL CRItemPPageCommentDlg::OnApply() {
  if (!StoreToConditions()) return FALSE;
  SetModified(FALSE);
  return TRUE;
}

BOOL CRItemPPageCommentDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN) {
    if (msg->wParam == VK_ESCAPE) return TRUE;  // the sheet is not closed by it
    // Any other key marks the page changed so Apply becomes available; Enter becomes Tab, moving
    // to the next field instead of pressing the sheet's default button.
    SetModified();
    if (msg->wParam == VK_RETURN) msg->wParam = VK_TAB;
  }
  return CPropertyPage::PreTranslateMessage(msg);
}

void CRItemPPageCommentDlg::OnSetNow() {
  // A No answer or a refused field check leaves everything as it was; reading the fields first
  // keeps UpdateData(FALSE) from overwriting unsaved edits with older members.
  if (AskYesNoText(g_pAnswerWord, wv::bars::kSetNowQuestion) == IDNO || !UpdateData(TRUE)) return;
  dateValue = timeValue = wv::WallClockSeconds();
  UpdateData(FALSE);
}

void CRItemPPageCommentDlg::ClearHeaderText(const char* question, HeaderText which) {
  if (AskYesNoText(g_pAnswerWord, question) == IDNO) return;
  // Storing first keeps the other fields' edits, because LoadFromConditions below refills every
  // member from the conditions.
  if (!StoreToConditions()) return;
  if (which == HeaderText::kExperimenter)
    g_pRecCondition->SetExperimenter("");
  else
    g_pRecCondition->SetComment("");
  LoadFromConditions();
}

void CRItemPPageCommentDlg::OnClearExperimenter() {
  ClearHeaderText(wv::bars::kClearExperimenterQuestion, HeaderText::kExperimenter);
}

void CRItemPPageCommentDlg::OnClearComment() { ClearHeaderText(wv::bars::kClearCommentQuestion, HeaderText::kComment); }
