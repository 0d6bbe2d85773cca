/*
 * Edits the event comments and how event marks are drawn. LoadFields copies the comments from the
 * condition set and the line colour and drawing type from the graph settings into the fields;
 * StoreFields writes them back, the draw type through the wave graph, once the field checks pass.
 * Enter stores and reloads, the buttons save or read the comment file or clear every mark from the
 * live header, and the arrow keys move between the two columns of comment fields.
 */
#include "recorder/dialogs/display/event_comment_dlg.h"

#include <cstring>

#include "platform/commdlg/afx_dialogs.h"
#include "recorder/core/graph_view_settings.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/dialogs/display/dialog_placement.h"
#include "recorder/dialogs/display/display_dialog_ids.h"
#include "recorder/display/wave_graph.h"
#include "recorder/files/data_file_func.h"

namespace {
constexpr char kClearQuestion[] = "イベントデータを全てキャンセルしますか？";
// Each comment field takes at most 16 characters; a longer entry fails the check and blocks the
// store.
constexpr int kCommentBytes = 16;
// Comment fields form two columns of kRows, numbered down the first column and then the second.
constexpr int kRows = 10;
constexpr int kPlacementGap = 10;
}  // namespace

INT_PTR wv::bars::RunEventCommentDialog(CWnd* parent) {
  CWvRegisterEventMarkMSGDlg dialog(parent);
  return dialog.DoModal();
}

BEGIN_MESSAGE_MAP(CWvRegisterEventMarkMSGDlg, CDialogEx)
ON_WM_SHOWWINDOW()
ON_WM_CTLCOLOR()
ON_BN_CLICKED(IDC_EVENT_SAVE, &CWvRegisterEventMarkMSGDlg::OnSaveComments)
ON_BN_CLICKED(IDC_EVENT_READ, &CWvRegisterEventMarkMSGDlg::OnReadComments)
ON_STN_CLICKED(IDC_EVENT_LINE_COLOUR, &CWvRegisterEventMarkMSGDlg::OnColourBox)
ON_BN_CLICKED(IDC_EVENT_CLEAR_MARKS, &CWvRegisterEventMarkMSGDlg::OnClearMarks)
END_MESSAGE_MAP()

CWvRegisterEventMarkMSGDlg::CWvRegisterEventMarkMSGDlg(CWnd* parent) : CDialogEx(IDD_EVENT_COMMENTS, parent) {}

void CWvRegisterEventMarkMSGDlg::DoDataExchange(CDataExchange* dx) {
  CDialogEx::DoDataExchange(dx);
  for (int i = 0; i < wv::kEventCommentCount; ++i) {
    DDX_Text(dx, IDC_EVENT_COMMENT_FIRST + i, comments[i]);
    DDV_MaxChars(dx, comments[i], kCommentBytes);
  }
  DDX_Radio(dx, IDC_EVENT_DRAW_TYPE_FIRST, drawType);
}

void CWvRegisterEventMarkMSGDlg::OnShowWindow(BOOL show, UINT status) {
  CDialogEx::OnShowWindow(show, status);
  // The dialog sits under stack slot 1 of the wave graph, kPlacementGap pixels below it.
  if (show) wv::bars::PlaceDialogUnderGraph(this, 1, kPlacementGap);
  LoadFields();
}

HBRUSH CWvRegisterEventMarkMSGDlg::OnCtlColor(CDC* dc, CWnd* control, UINT kind) {
  if (HBRUSH brush = boxes_.BrushFor(control)) return brush;
  return CDialogEx::OnCtlColor(dc, control, kind);
}

void CWvRegisterEventMarkMSGDlg::LoadFields() {
  for (int i = 0; i < wv::kEventCommentCount; ++i)
    comments[i] = g_pRecCondition ? g_pRecCondition->GetEventComment(i, 0).c_str() : "";
  if (g_pGraphSettings) {
    lineColour = g_pGraphSettings->eventLineColour;
    drawType = g_pGraphSettings->eventDrawType;
  }
  // The box gets the dialog's own colour even when graph settings are missing.
  boxes_.Set(this, IDC_EVENT_LINE_COLOUR, lineColour);
  UpdateData(FALSE);
}

bool CWvRegisterEventMarkMSGDlg::StoreFields() {
  if (!UpdateData(TRUE)) return false;
  if (g_pRecCondition)
    for (int i = 0; i < wv::kEventCommentCount; ++i) g_pRecCondition->SetEventComment(i, comments[i].GetString());
  if (g_pGraphSettings) g_pGraphSettings->eventLineColour = lineColour;
  if (g_pWaveGraph) g_pWaveGraph->SetEventDrawType(drawType);
  return true;
}

void CWvRegisterEventMarkMSGDlg::OnOK() {
  if (StoreFields()) EndDialog(IDOK);
}

void CWvRegisterEventMarkMSGDlg::OnSaveComments() {
  if (!StoreFields()) return;
  // Fields are stored before saving so the file gets what is on screen.
  if (g_pDataFile) g_pDataFile->SaveEventCommentFile();
}

void CWvRegisterEventMarkMSGDlg::OnReadComments() {
  if (g_pDataFile) g_pDataFile->ReadEventCommentFile();
  LoadFields();
}

void CWvRegisterEventMarkMSGDlg::OnColourBox() {
  CColorDialog chooser(lineColour, 0, this);
  // A cancelled chooser keeps the old colour; either way it is written to the graph settings and
  // the fields reloaded.
  if (chooser.DoModal() == IDOK) lineColour = chooser.GetColor();
  if (g_pGraphSettings) g_pGraphSettings->eventLineColour = lineColour;
  LoadFields();
  Invalidate();
}

void CWvRegisterEventMarkMSGDlg::OnClearMarks() {
  if (AfxMessageBox(kClearQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  if (g_pRecCondition) {
    WvWaveHeader& header = g_pRecCondition->LiveHeader();
    header.eventMarkCount = 0;
    // The count goes to zero and every stored mark in the live header is zeroed; the comment texts
    // stay.
    std::memset(header.eventMarks, 0, sizeof header.eventMarks);
  }
  LoadFields();
  Invalidate();
}

int CWvRegisterEventMarkMSGDlg::FocusedComment() const {
  const HWND focus = ::GetFocus();
  // Only a control directly in this dialog counts; its id offset gives the comment index, or -1
  // for any other control.
  if (!focus || ::GetParent(focus) != m_hWnd) return -1;
  const int i = ::GetDlgCtrlID(focus) - IDC_EVENT_COMMENT_FIRST;
  return i >= 0 && i < wv::kEventCommentCount ? i : -1;
}

void CWvRegisterEventMarkMSGDlg::FocusComment(int i) {
  if (CWnd* field = GetDlgItem(IDC_EVENT_COMMENT_FIRST + i)) GotoDlgCtrl(field);
}

BOOL CWvRegisterEventMarkMSGDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message != WM_KEYDOWN) return CDialogEx::PreTranslateMessage(msg);
  switch (msg->wParam) {
    case VK_ESCAPE: return TRUE;  // the dialog closes only through "終了"
    case VK_RETURN:
      // Enter stores, reloads and moves on; when a check fails, focus stays on the field.
      if (StoreFields()) {
        LoadFields();
        NextDlgCtrl();
      }
      return TRUE;
    case VK_NEXT: NextDlgCtrl(); return TRUE;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: {
      const int i = FocusedComment();
      if (i < 0) break;
      const int column = i / kRows;
      const int row = i % kRows;
      // Left or right jumps to the same row of the other column, e.g. comment 3 (column 0, row 3)
      // goes to 13. Up and down wrap within the column: down from 9 (row 9) gives (9 + 1) % 10 =
      // 0, and up from 10 (column 1, row 0) gives 10 + 9 = 19.
      if (msg->wParam == VK_LEFT || msg->wParam == VK_RIGHT)
        FocusComment((1 - column) * kRows + row);
      else
        FocusComment(column * kRows + (row + (msg->wParam == VK_DOWN ? 1 : kRows - 1)) % kRows);
      return TRUE;
    }
    default: break;
  }
  return CDialogEx::PreTranslateMessage(msg);
}
