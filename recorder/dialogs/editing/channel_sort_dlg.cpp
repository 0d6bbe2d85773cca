/*
 * Reorders the recorded channels of the recording in memory. Each row gets the 1-based number of
 * the channel it is to take from, where 0 means keep its own. OnOK checks the numbers with
 * RowsWithoutSource before anything changes. PermuteRecordedChannels then saves the header to
 * rec-condition set 2, rebuilds every interleaved frame column by column from the block
 * MoveDataToTail returns, and applies the change. The recordedSnapshot taken when the dialog is
 * shown is the list of recorded channels that both steps use.
 */
#include "recorder/dialogs/editing/channel_sort_dlg.h"

#include <algorithm>
#include <string>
#include <vector>

#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/sample_memory.h"
#include "recorder/core/wave_header.h"
#include "recorder/dialogs/editing/editing_ids.h"

using wv::editing::kTableRows;

namespace {
constexpr const char* kSortQuestion = "チャンネル並べ替え実行？";
constexpr int kHighestNumber = 16;

// Rows are listed 1-based. For example, rows {2, 5} give "(3CH, 6CH)".
CString NoSourceText(const std::vector<int>& rows) {
  CString text = "並び替えCHの番号に、収録されていないチャンネルが指定されています。\n(";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    CString row;
    row.Format(i == 0 ? "%dCH" : ", %dCH", rows[i] + 1);
    text += row;
  }
  text += ")";
  return text;
}
}  // namespace

int wv::editing::SortEditId(int c) {
  c = std::clamp(c, 0, kTableRows - 1);
  // The id directly after IDC_SORT_FIRST is skipped: row 1 is IDC_SORT_FIRST + 2.
  return c == 0 ? IDC_SORT_FIRST : IDC_SORT_FIRST + 1 + c;
}

std::vector<int> wv::editing::RowsWithoutSource(const int sortNumbers[wv::kChannelCount],
                                                const int recorded[wv::kChannelCount]) {
  std::vector<int> rows;
  for (int c = 0; c < kTableRows; ++c) {
    // Rows that are not recorded, and rows numbered 0, never count as errors.
    if (recorded[c] != 1 || sortNumbers[c] == 0) continue;
    const int a = sortNumbers[c] - 1;
    // For example, with channels 0, 1 and 3 recorded, row 1 numbered 3 points at channel 2, which
    // is not recorded, so row 1 is listed.
    if (a < 0 || a >= kTableRows || recorded[a] != 1) rows.push_back(c);
  }
  return rows;
}

bool wv::editing::PermuteRecordedChannels(const int sortNumbers[wv::kChannelCount],
                                          const int recorded[wv::kChannelCount]) {
  if (!g_pRecCondition || !g_pSampleMem || !g_pSampleMem->buffer) return false;
  CWvRecConditionFunc& rc = *g_pRecCondition;
  // The header is saved before the move, so width and frames describe the layout from before the
  // change.
  rc.SaveToSet(2);
  const WvWaveHeader& saved = rc.GetSet(2).header;
  const int width = saved.activeChannelCount;
  const std::int64_t frames = saved.samplesPerChannel;
  const std::int16_t* src = rc.MoveDataToTail();
  if (!src || width <= 0) return false;
  // The column of each recorded channel inside a frame, and the column each row takes from.
  int slot[wv::kChannelCount] = {};
  int k = 0;
  // Recorded channels are packed into consecutive columns. For example, with channels 0, 2 and 5
  // recorded, their slots are 0, 1 and 2.
  for (int j = 0; j < kTableRows; ++j)
    if (recorded[j] == 1) slot[j] = k++;
  std::vector<int> from(static_cast<std::size_t>(width));
  for (int c = 0; c < kTableRows; ++c) {
    // A recorded row whose slot lies beyond the saved width has no column, so it is skipped.
    if (recorded[c] != 1 || slot[c] >= width) continue;
    const int a = sortNumbers[c] - 1;
    if (a < 0) {
      from[slot[c]] = slot[c];  // number 0: the row keeps its own channel
      continue;
    }
    // In the example above, row 5 numbered 1 reads column slot[0] = 0 into column 2.
    from[slot[c]] = slot[a];
    rc.CopyChannelText(c, a);
  }
  std::int16_t* dst = g_pSampleMem->buffer;
  for (std::int64_t f = 0; f < frames; ++f)
    for (int col = 0; col < width; ++col) dst[f * width + col] = src[f * width + from[col]];
  rc.ApplyAfterChange();
  return true;
}

INT_PTR wv::editing::RunChannelSortDialog(CWnd* parent) {
  CWvChannelSortDlg dialog(parent);
  return dialog.DoModal();
}

BEGIN_MESSAGE_MAP(CWvChannelSortDlg, CDialog)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CWvChannelSortDlg::CWvChannelSortDlg(CWnd* parent) : CDialog(IDD_CHANNEL_SORT, parent) {}

void CWvChannelSortDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  for (int c = 0; c < kTableRows; ++c) {
    DDX_Text(dx, wv::editing::SortEditId(c), sortNumbers[c]);
    // The range check is skipped while ClampSortNumbers reads the fields, so out-of-range values
    // can be clamped instead of refused.
    if (!clamping_) DDV_MinMaxInt(dx, sortNumbers[c], 0, kHighestNumber);
  }
  table.Exchange(dx);
}

void CWvChannelSortDlg::BindSortEdits() {
  for (int c = 0; c < kTableRows; ++c) sortEdits[c] = GetDlgItem(wv::editing::SortEditId(c));
  table.Bind(this);
}

BOOL CWvChannelSortDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  BindSortEdits();
  return TRUE;
}

void CWvChannelSortDlg::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  BindSortEdits();
  if (!show) return;
  LoadTable();
  for (int c = 0; c < kTableRows; ++c)
    if (sortEdits[c]) sortEdits[c]->EnableWindow(recordedSnapshot[c] == 1 ? TRUE : FALSE);
}

void CWvChannelSortDlg::LoadTable() {
  for (int c = 0; c < kTableRows; ++c) {
    recordedSnapshot[c] = wv::editing::IsRecorded(c) ? 1 : 0;
    table.checked[c] = recordedSnapshot[c];
    // The defaults are c + 1, so OK with nothing edited keeps every channel in place.
    sortNumbers[c] = recordedSnapshot[c] == 1 ? c + 1 : 0;
  }
  table.LoadTexts();
  UpdateData(FALSE);
}

bool CWvChannelSortDlg::ClampSortNumbers() {
  clamping_ = true;
  // UpdateData(TRUE) still refuses text that is not a whole number. Only the range check is turned
  // off.
  const bool read = UpdateData(TRUE) != FALSE;
  clamping_ = false;
  if (!read) return false;
  for (int& n : sortNumbers) n = std::clamp(n, 0, kHighestNumber);
  UpdateData(FALSE);
  return true;
}

void CWvChannelSortDlg::MoveSortFocus(int step) {
  BindSortEdits();
  HWND focus = ::GetFocus();
  int row = -1;
  for (int c = 0; c < kTableRows; ++c)
    if (sortEdits[c] && sortEdits[c]->m_hWnd == focus) row = c;
  if (row < 0) return;
  // Adding kTableRows keeps the index positive, so focus wraps: row 0 moving up goes to row 15,
  // and row 15 moving down goes to row 0.
  const int next = (row + step + kTableRows) % kTableRows;
  if (sortEdits[next]) sortEdits[next]->SetFocus();
}

BOOL CWvChannelSortDlg::PreTranslateMessage(MSG* msg) {
  if (wv::editing::IsKeyDownOf(msg, {VK_ESCAPE})) return TRUE;
  if (wv::editing::IsKeyDownOf(msg, {VK_UP, VK_DOWN})) {
    MoveSortFocus(msg->wParam == VK_UP ? -1 : 1);
    return TRUE;
  }
  if (wv::editing::IsKeyDownOf(msg, {VK_RETURN})) {
    // A refused field keeps the focus: the Enter that found it does not move on.
    if (!ClampSortNumbers()) return TRUE;
    msg->wParam = VK_TAB;
  }
  return CDialog::PreTranslateMessage(msg);
}

void CWvChannelSortDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // A number that names no recorded channel would leave its row without samples to take.
  const std::vector<int> rows = wv::editing::RowsWithoutSource(sortNumbers, recordedSnapshot);
  if (!rows.empty()) {
    AfxMessageBox(NoSourceText(rows), MB_OK | MB_ICONERROR);
    if (CWnd* first = GetDlgItem(wv::editing::SortEditId(rows.front()))) GotoDlgCtrl(first);
    return;
  }
  // The focus goes to the view before the question, so the dialog's fields do not hold it while
  // the channels are rearranged.
  if (g_pViewWnd) g_pViewWnd->SetFocus();
  if (AfxMessageBox(kSortQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  {
    CWaitCursor wait;
    // The result is not checked, so the dialog closes with IDOK even when no frames could be
    // moved.
    wv::editing::PermuteRecordedChannels(sortNumbers, recordedSnapshot);
  }
  EndDialog(IDOK);
}
