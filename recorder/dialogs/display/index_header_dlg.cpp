/*
 * Moves the index-data header between g_pIndexData and the dialog's fields. Every time the dialog
 * is shown, LoadFromIndexData copies the record into the members and onto the controls. OK
 * validates the fields through DoDataExchange and writes them back. The set-now button asks first
 * and then refreshes only the fields. The two clear buttons ask first and then empty the field and
 * the record at once.
 */
#include "recorder/dialogs/display/index_header_dlg.h"

#include <algorithm>

#include "platform/controls/afx_controls.h"
#include "recorder/core/message_helpers.h"
#include "recorder/core/published.h"
#include "recorder/dialogs/display/dialog_placement.h"
#include "recorder/dialogs/display/index_header_ids.h"
#include "recorder/dialogs/display/picker_time.h"
#include "recorder/files/index_data.h"

namespace wv::bars {
const char* const kIndexSetNowQuestion = "今日の<日付・時刻>を設定しますか？";
const char* const kClearAnalystQuestion = "<解析者名>をクリアしますか？";
const char* const kIndexClearCommentQuestion = "<コメント>をクリアしますか？";

INT_PTR RunIndexHeaderDialog(CWnd* parent) {
  CWvIndexDataListViewHeaderDlg dialog(parent);
  return dialog.DoModal();
}
}  // namespace wv::bars

BEGIN_MESSAGE_MAP(CWvIndexDataListViewHeaderDlg, CDialogEx)
ON_WM_SHOWWINDOW()
ON_BN_CLICKED(IDC_INDEX_SET_NOW, &CWvIndexDataListViewHeaderDlg::OnSetNow)
ON_BN_CLICKED(IDC_INDEX_CLEAR_ANALYST, &CWvIndexDataListViewHeaderDlg::OnClearAnalyst)
ON_BN_CLICKED(IDC_INDEX_CLEAR_COMMENT, &CWvIndexDataListViewHeaderDlg::OnClearComment)
END_MESSAGE_MAP()

CWvIndexDataListViewHeaderDlg::CWvIndexDataListViewHeaderDlg(CWnd* parent) : CDialogEx(IDD_INDEX_HEADER, parent) {}

void CWvIndexDataListViewHeaderDlg::DoDataExchange(CDataExchange* dx) {
  CDialogEx::DoDataExchange(dx);
  DDX_Text(dx, IDC_INDEX_NUMBER, analysisNumber);
  // Both pickers start from seconds counts. The date is shown from dateValue and the time of day
  // from timeValue.
  SYSTEMTIME date = wv::bars::LocalSystemTime(dateValue);
  SYSTEMTIME time = wv::bars::LocalSystemTime(timeValue);
  DDX_DateTimeCtrl(dx, IDC_INDEX_DATE, date);
  DDX_DateTimeCtrl(dx, IDC_INDEX_TIME, time);
  // One moment from the date of the one picker and the time of day of the other.
  if (dx->m_bSaveAndValidate) dateValue = timeValue = wv::bars::LocalSeconds(date, time, dateValue);
  DDX_Text(dx, IDC_INDEX_ANALYST, analyst);
  DDX_Text(dx, IDC_INDEX_COMMENT, comment);
  // A comment longer than kCommentLimit fails validation, so UpdateData(TRUE) returns false and
  // OnOK stops early.
  DDV_MaxChars(dx, comment, kCommentLimit);
}

BOOL CWvIndexDataListViewHeaderDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  // The spin control lets the analysis number run from 0 to kMaxAnalysisNumber.
  SendDlgItemMessage(IDC_INDEX_NUMBER_SPIN, UDM_SETRANGE32, 0, kMaxAnalysisNumber);
  return TRUE;
}

void CWvIndexDataListViewHeaderDlg::OnShowWindow(BOOL show, UINT status) {
  CDialogEx::OnShowWindow(show, status);
  if (!show) return;
  // Places the dialog and then reloads the fields on each showing.
  wv::bars::PlaceDialogUnderGraph(this, 0);
  LoadFromIndexData();
}

// The stored header; a negative analysis number is raised to 0 in the record as well.
void CWvIndexDataListViewHeaderDlg::LoadFromIndexData() {
  // Without index data the members keep their current values and the controls are not refreshed.
  if (!g_pIndexData) return;
  WvIndexDataBlock& block = g_pIndexData->block;
  block.analysisNumber = std::max(block.analysisNumber, 0);
  analysisNumber = block.analysisNumber;
  dateValue = block.date;
  timeValue = block.time;
  analyst = g_pIndexData->GetAnalystName().c_str();
  comment = g_pIndexData->GetComment().c_str();
  UpdateData(FALSE);
}

void CWvIndexDataListViewHeaderDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (g_pIndexData) {
    WvIndexDataBlock& block = g_pIndexData->block;
    block.analysisNumber = std::max(analysisNumber, 0);
    // Only the low 32 bits of the moment are stored, and date and time receive the same value.
    block.date = block.time = static_cast<std::uint32_t>(dateValue & 0xFFFFFFFF);
    g_pIndexData->SetAnalystName(static_cast<const char*>(analyst));
    g_pIndexData->SetComment(static_cast<const char*>(comment));
  }
  CDialogEx::OnOK();
}

BOOL CWvIndexDataListViewHeaderDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN) {
    if (msg->wParam == VK_ESCAPE) return TRUE;           // only 終了 and the close box end the dialog
    if (msg->wParam == VK_RETURN) msg->wParam = VK_TAB;  // Enter moves on as Tab does
  }
  return CDialogEx::PreTranslateMessage(msg);
}

void CWvIndexDataListViewHeaderDlg::OnSetNow() {
  // The fields are read first so that other typed values survive the UpdateData(FALSE) that shows
  // the new time. A refused field or a No answer leaves everything unchanged.
  if (AskYesNoText(g_pAnswerWord, wv::bars::kIndexSetNowQuestion) == IDNO || !UpdateData(TRUE)) return;
  dateValue = timeValue = wv::WallClockSeconds();
  UpdateData(FALSE);
}

// The clears act on the record at once: closing the dialog afterwards does not bring them back.
void CWvIndexDataListViewHeaderDlg::OnClearAnalyst() {
  if (AskYesNoText(g_pAnswerWord, wv::bars::kClearAnalystQuestion) == IDNO) return;
  SetDlgItemText(IDC_INDEX_ANALYST, "");
  analyst.Empty();
  if (g_pIndexData) g_pIndexData->SetAnalystName("");
}

void CWvIndexDataListViewHeaderDlg::OnClearComment() {
  if (AskYesNoText(g_pAnswerWord, wv::bars::kIndexClearCommentQuestion) == IDNO) return;
  SetDlgItemText(IDC_INDEX_COMMENT, "");
  comment.Empty();
  if (g_pIndexData) g_pIndexData->SetComment("");
}
