/*
 * Runs a modeless list window of index data: for each row the start and end time, and for each
 * channel the mean, maximum and area. Rebuild derives the title rows, the window layout presets
 * and a table of cells from g_pIndexData and g_pRecCondition, then fills the list control. The
 * buttons add a row from the two line cursors, delete rows, read or save the index file and choose
 * the mark colour. Each of these then refreshes the list and redraws the marks in the wave view.
 * The position (a preset from 1 to 5, or free as 0) and the colour are read in OnInitDialog and
 * written back in DestroyWindow.
 */
#include "recorder/index_list/data_list_view.h"

#include <algorithm>

#include "platform/base/msgbox.h"
#include "platform/commdlg/afx_dialogs.h"
#include "recorder/bars/dialog_keys.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/line_cursor_set.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/wave_header.h"
#include "recorder/dialogs/display/index_header_dlg.h"
#include "recorder/display/wave_graph.h"
#include "recorder/files/data_file_func.h"
#include "recorder/files/index_data.h"
#include "recorder/index_list/data_list_ids.h"

namespace wv::datalist {
namespace {
// Pixel widths: 8 px per character, so the first column is 64 px wide and each value column 96 px.
constexpr int kCharWidth = 8;
constexpr int kFirstColumnChars = 8;
constexpr int kColumnChars = 12;
constexpr int kTextBytes = 20;  // texts given to the list are cut to this
constexpr const char* kNoTwoCursorsText = "区間指定の<2本カーソル>が表示されていません。";
// Button i selects preset i + 1; type 0 is the free, user-placed rectangle.
constexpr int kPositionButtons[5] = {IDC_DL_CENTRE, IDC_DL_UPPER_LEFT, IDC_DL_UPPER_RIGHT, IDC_DL_LOWER_RIGHT,
                                     IDC_DL_LOWER_LEFT};  // presets 1 to 5

std::string ListText(const std::string& text) { return wv::CutText(text, kTextBytes); }

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
}  // namespace

// For example, 14 value columns give an idealWidth of 14·96 + 64 + 28 = 1436. With 2 header rows
// on a 1080-high screen, each line is 18 px and idealHeight = 18·22 + 4 = 400. Presets 2 to 5 are
// 392×256 corner windows, in the same corner order as kPositionButtons; preset 1 is centred, for
// example at top (1080 − 256) / 2 = 412.
WvListLayout ComputeListLayout(int valueColumns, int headerRows, int w, int h) {
  WvListLayout l;
  l.valueColumns = std::clamp(valueColumns, 0, kIndexListColumns);
  l.headerRows = headerRows;
  l.charHeight = (h >= 769 && h <= 863) ? 15 : 16;
  l.lineHeight = l.charHeight + 2;
  l.idealWidth = l.valueColumns * kColumnChars * kCharWidth + kFirstColumnChars * kCharWidth + 28;
  l.idealHeight = l.lineHeight * (headerRows + 20) + 4;
  const int top = (h - 256) / 2;
  l.presets[0] = RECT{32, top, w - 64, top + 256};
  l.presets[1] = RECT{(w - 392) / 2, top, (w - 392) / 2 + 392, top + 256};
  l.presets[2] = RECT{4, 76, 396, 332};
  l.presets[3] = RECT{w - 432, 76, w - 40, 332};
  l.presets[4] = RECT{w - 396, h - 304, w - 4, h - 48};
  l.presets[5] = RECT{4, h - 304, 396, h - 48};
  return l;
}

// Column 0 holds the row number, columns 1 and 2 the times, then n mean columns, n maximum columns
// and n area columns, for up to 16 channels. With 4 channels the returned value-column count is
// 14, so the list has 15 columns. Channel titles stay blank without g_pRecCondition, but the count
// does not change.
int BuildTitleRows(CWvIndexListTable& table) {
  for (int c = 0; c < kIndexListColumns; ++c) table.kindTitles[c] = table.columnTitles[c] = table.unitTitles[c] = "";
  const int n = g_pIndexData ? std::clamp(g_pIndexData->block.channelCount, 0, 16) : 0;
  if (g_pIndexData) {
    g_pIndexData->block.kindColumnCount = std::min(3 * n, wv::kIndexKindColumnsMax);
    g_pIndexData->block.valueColumnCount = 3 * n < 49 ? 3 * n + 2 : wv::kIndexValueColumnsMax;
  }
  table.kindTitles[0] = "<指標>";
  table.columnTitles[0] = "No＼CH名";
  table.unitTitles[0] = "<単位>";
  table.kindTitles[1] = table.kindTitles[2] = "  ";
  table.columnTitles[1] = "始点時間";
  table.columnTitles[2] = "終点時間";
  table.unitTitles[1] = table.unitTitles[2] = "(sec)";
  for (int c = 0; c < n && g_pRecCondition; ++c) {
    const WvChannelRecord& ch = g_pRecCondition->LiveHeader().channels[c];
    const std::string name = wv::ReadTextField(ch.name);
    const std::string unit = "(" + wv::ReadTextField(ch.unit) + ")";
    table.kindTitles[3 + c] = "<平均値>";
    table.kindTitles[3 + n + c] = "<最大値>";
    table.kindTitles[3 + 2 * n + c] = "<面積>";
    table.columnTitles[3 + c] = table.columnTitles[3 + n + c] = table.columnTitles[3 + 2 * n + c] = name;
    table.unitTitles[3 + c] = table.unitTitles[3 + n + c] = unit;
    table.unitTitles[3 + 2 * n + c] = "(振幅値×min)";
  }
  return std::clamp(3 * n + 2, 0, kIndexListColumns);
}

// Cell columns are one to the left of list columns, so list column k shows cells[k-1]. Everything
// is zeroed first, so rows that are gone, and channel entries whose used flag is clear, show 0.
void FillCells(CWvIndexListTable& table) {
  for (auto& row : table.cells) std::fill(std::begin(row), std::end(row), 0.0);
  if (!g_pIndexData) return;
  const WvIndexDataBlock& b = g_pIndexData->block;
  const int n = std::clamp(b.channelCount, 0, 16);
  const int rows = std::clamp(b.rowCount, 0, kIndexListRows);
  for (int i = 0; i < rows; ++i) {
    const WvIndexRow& r = b.rows[i];
    double* cells = table.cells[i];
    cells[0] = r.startTime;
    cells[1] = r.endTime;
    for (int c = 0; c < n; ++c) {
      const WvIndexChannelEntry& e = r.channels[c];
      const bool used = e.used != 0;
      cells[2 + c] = used ? e.mean : 0.0;
      cells[2 + n + c] = used ? e.maximum : 0.0;
      cells[2 + 2 * n + c] = used ? e.amount : 0.0;
    }
  }
}

// Creates the list as a modeless window. On failure the object is deleted and null returned. The
// second argument is ignored.
CWnd* MakeDataListView(CWnd* view, int) {
  auto* dialog = new CWvDataListViewDlg(view);
  if (!dialog->Create(IDD_DATA_LIST_VIEW, view)) {
    delete dialog;
    return nullptr;
  }
  dialog->ShowWindow(SW_SHOW);
  return dialog;
}

void RegisterDataListView() { wv::bars::SetBarFactory(wv::bars::kIndexList, MakeDataListView); }

}  // namespace wv::datalist

using namespace wv::datalist;

BEGIN_MESSAGE_MAP(CWvDataListViewDlg, CDialogEx)
ON_WM_SHOWWINDOW()
ON_WM_SIZE()
ON_WM_SYSCOMMAND()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CWvDataListViewDlg::CWvDataListViewDlg(CWnd* parent) : CDialogEx(IDD_DATA_LIST_VIEW, parent) {}

// Rebuild runs before the placement is read. A stored type outside 0 to 5 falls back to the
// centred preset. The window is moved only later, in OnShowWindow.
BOOL CWvDataListViewDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  list.SubclassDlgItem(IDC_DL_LIST, this);
  list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  Rebuild();
  ReadListViewPosition(placement);
  if (placement.displayPositionType < 0 || placement.displayPositionType > 5) placement.displayPositionType = 1;
  ReadListViewParaSection(lineColour);
  // The index data takes the stored colour, so the marks are drawn in the swatch's colour.
  if (g_pIndexData) g_pIndexData->lineColour = lineColour;
  swatchBrush_.CreateSolidBrush(lineColour);
  return TRUE;
}

// Title rows, presets and metrics, columns, items and their texts from the index data.
void CWvDataListViewDlg::Rebuild() {
  const int columns = BuildTitleRows(table);
  layout = ComputeListLayout(columns, HeaderRows(), ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
  FillCells(table);
  InsertColumns();
  InsertItems();
  WriteItemTexts();
}

void CWvDataListViewDlg::InsertColumns() {
  // Deleting column 0 until it fails removes every column before the new set is inserted.
  while (list.DeleteColumn(0)) {}
  list.InsertColumn(0, ListText(table.GetColumnTitle2(0)).c_str(), LVCFMT_CENTER, kFirstColumnChars * kCharWidth);
  for (int k = 1; k <= layout.valueColumns; ++k)
    list.InsertColumn(k, ListText(table.GetColumnTitle2(k)).c_str(), LVCFMT_CENTER, kColumnChars * kCharWidth);
}

// The header rows come first as empty items, then one numbered item per data row, up to
// kIndexListRows.
void CWvDataListViewDlg::InsertItems() {
  list.DeleteAllItems();
  for (int i = 0; i < HeaderRows(); ++i) list.InsertItem(i, "");
  const int rows = g_pIndexData ? std::clamp(g_pIndexData->block.rowCount, 0, kIndexListRows) : 0;
  for (int r = 0; r < rows; ++r) list.InsertItem(HeaderRows() + r, CWvIndexListTable::FormatRowNumber(r).c_str());
}

// The unit row is written before the kind row, each only when shown. The number of data rows comes
// from the list's item count, not from rowCount, so the texts follow whatever items the list
// holds.
void CWvDataListViewDlg::WriteItemTexts() {
  int item = 0;
  if (table.unitRowShown == 1) {
    for (int k = 0; k <= layout.valueColumns; ++k)
      list.SetItemText(item, k, ListText(table.GetColumnTitle3(k)).c_str());
    ++item;
  }
  if (table.kindRowShown == 1) {
    for (int k = 0; k <= layout.valueColumns; ++k)
      list.SetItemText(item, k, ListText(table.GetColumnTitle1(k)).c_str());
    ++item;
  }
  const int rows = list.GetItemCount() - HeaderRows();
  for (int r = 0; r < rows; ++r) {
    list.SetItemText(item + r, 0, CWvIndexListTable::FormatRowNumber(r).c_str());
    for (int k = 1; k <= layout.valueColumns; ++k)
      list.SetItemText(item + r, k, ListText(table.FormatCell(r, k - 1)).c_str());
  }
}

// placed is set only after the first move, so OnSize does not clamp during it.
void CWvDataListViewDlg::OnShowWindow(BOOL show, UINT status) {
  CDialogEx::OnShowWindow(show, status);
  if (!show) return;
  MoveToPosition(placement.displayPositionType);
  placed = 1;
}

// Type 0 restores the saved free rectangle; types 1 to 5 use the presets computed for this screen.
void CWvDataListViewDlg::MoveToPosition(int type) {
  placement.displayPositionType = std::clamp(type, 0, 5);
  const RECT r =
      placement.displayPositionType == 0 ? placement.freeRect : layout.presets[placement.displayPositionType];
  MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top);
  PlaceList();
}

// The list sits below kListTop and takes the smaller of its ideal size and the client area; its
// height never goes below 0.
void CWvDataListViewDlg::PlaceList() {
  if (!list.m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  const int width = std::min(layout.idealWidth, static_cast<int>(client.Width()));
  const int height = std::max(0, std::min(layout.idealHeight, static_cast<int>(client.Height()) - kListTop));
  list.MoveWindow(0, kListTop, width, height);
}

// The limit is the ideal list size plus the frame and kListTop. For example, an idealWidth of 1436
// with a 16 px frame allows at most 1452 px.
void CWvDataListViewDlg::OnSize(UINT type, int cx, int cy) {
  CDialogEx::OnSize(type, cx, cy);
  if (!placed) return;
  // The window never grows beyond its list.
  CRect window, client;
  GetWindowRect(&window);
  GetClientRect(&client);
  const int frameW = window.Width() - client.Width(), frameH = window.Height() - client.Height();
  const int maxW = layout.idealWidth + frameW, maxH = kListTop + layout.idealHeight + frameH;
  if (window.Width() > maxW || window.Height() > maxH) {
    // MoveWindow sends WM_SIZE straight back. With placed cleared, that nested call does nothing
    // instead of clamping again.
    placed = 0;  // the shrink below comes back here
    MoveWindow(window.left, window.top, std::min<int>(window.Width(), maxW), std::min<int>(window.Height(), maxH));
    placed = 1;
  }
  PlaceList();
}

// The swatch static is painted with the brush of the current line colour.
HBRUSH CWvDataListViewDlg::OnCtlColor(CDC* dc, CWnd* window, UINT kind) {
  if (window && window->GetDlgCtrlID() == IDC_DL_SWATCH) return static_cast<HBRUSH>(swatchBrush_.m_hObject);
  return CDialogEx::OnCtlColor(dc, window, kind);
}

BOOL CWvDataListViewDlg::PreTranslateMessage(MSG* msg) {
  // Enter acts as Tab.
  if (wv::bars::SwallowEscapeCheckFields(msg, wv::bars::CheckKeys::kReturn, [this] { NextDlgCtrl(); })) return TRUE;
  return CDialogEx::PreTranslateMessage(msg);
}

// A click on the swatch static opens the colour chooser; the position buttons move the window to
// their preset.
BOOL CWvDataListViewDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == IDC_DL_SWATCH && code == STN_CLICKED) {
    ChooseColour();
    return TRUE;
  }
  if (code != BN_CLICKED) return CDialogEx::OnCommand(wParam, lParam);
  for (int i = 0; i < 5; ++i)
    if (id == kPositionButtons[i]) {
      MoveToPosition(i + 1);
      return TRUE;
    }
  switch (id) {
    case IDC_DL_COMPUTE: Compute(); return TRUE;
    case IDC_DL_TEXT_SAVE:
      if (g_pDataFile) g_pDataFile->SaveIndexDataText(table);
      return TRUE;
    case IDC_DL_HEADER: wv::bars::RunIndexHeaderDialog(this); return TRUE;
    case IDC_DL_DELETE_SELECTED: DeleteSelected(); return TRUE;
    case IDC_DL_SAVE:
      if (g_pDataFile) g_pDataFile->SaveIndexDataFile();
      return TRUE;
    case IDC_DL_READ: Read(); return TRUE;
    case IDC_DL_DELETE_ALL: DeleteAll(); return TRUE;
    default: return CDialogEx::OnCommand(wParam, lParam);
  }
}

// Clearing the trace cache makes the redraw draw the marks again with the new rows or colour.
void CWvDataListViewDlg::RedrawMarks() {
  if (g_pWaveGraph) g_pWaveGraph->ClearTraceCache();
  wv::bars::RedrawView(wv::job::kRedrawAfterChange, wv::job::kIdleSubCode);
}

// Needs the three globals, fewer than kSelectableRows rows, and exactly two cursors showing. The
// statistics are written directly into the next row slot, and rowCount grows only if
// ComputeSectionStatistics succeeds. Only the new list item is added, not a full rebuild.
void CWvDataListViewDlg::Compute() {
  if (!g_pIndexData || !g_pWaveGraph || !g_pRecCondition) return;
  WvIndexDataBlock& b = g_pIndexData->block;
  if (b.rowCount >= kSelectableRows) {
    AfxMessageBox(kTooManyRowsText, MB_OK | MB_ICONERROR);
    return;
  }
  const CWvLineCursorSet& c = *g_pWaveGraph->cursors;
  if (!c.cursorsOn || c.requestedCount != 2) {
    AfxMessageBox(kNoTwoCursorsText, MB_OK | MB_ICONERROR);
    return;
  }
  const int row = std::clamp(b.rowCount, 0, wv::kIndexRowCapacity - 1);
  if (!g_pRecCondition->ComputeSectionStatistics(c.cursorPositions[0], c.cursorPositions[1], b.rows[row])) return;
  ++b.rowCount;
  FillCells(table);
  const int item = HeaderRows() + row;
  list.InsertItem(item, CWvIndexListTable::FormatRowNumber(row).c_str());
  for (int k = 1; k <= layout.valueColumns; ++k)
    list.SetItemText(item, k, ListText(table.FormatCell(row, k - 1)).c_str());
  // After the cursors are turned off, the new mark pair is drawn straight onto the view's DC
  // without a full redraw.
  g_pWaveGraph->ToggleCursors(2);  // the two cursors go off
  if (g_pWaveGraph->view) {
    HDC dc = ::GetDC(g_pWaveGraph->view);
    g_pWaveGraph->DrawIndexMarkPair(dc, row);
    ::ReleaseDC(g_pWaveGraph->view, dc);
  }
}

// Selections are collected before any row is deleted. Each deletion then shifts the index down by
// the number already removed: with rows 1 and 3 selected, the calls are DeleteRow(1) and
// DeleteRow(2). Items are removed from the end of the list because WriteItemTexts rewrites every
// row number and cell afterwards.
void CWvDataListViewDlg::DeleteSelected() {
  if (!g_pIndexData || g_pIndexData->block.rowCount <= 0) return;
  bool flags[kSelectableRows] = {};
  const int rows = std::min(list.GetItemCount() - HeaderRows(), kSelectableRows);
  for (int r = 0; r < rows; ++r) {
    if (!(list.GetItemState(HeaderRows() + r, LVIS_SELECTED) & LVIS_SELECTED)) continue;
    flags[r] = true;
    list.SetItemState(HeaderRows() + r, 0, LVIS_SELECTED);
  }
  int removed = 0;
  for (int r = 0; r < rows; ++r)
    if (flags[r]) g_pIndexData->DeleteRow(r - removed++);
  for (int i = 0; i < removed; ++i) list.DeleteItem(list.GetItemCount() - 1);
  FillCells(table);
  WriteItemTexts();
  RedrawMarks();
}

// The answer is stored in g_pAnswerWord whether it is yes or no. Afterwards only the header rows
// are put back.
void CWvDataListViewDlg::DeleteAll() {
  const int answer = AfxMessageBox(kDeleteAllQuestion, MB_YESNO | MB_ICONQUESTION);
  if (g_pAnswerWord) *g_pAnswerWord = answer;
  if (answer != IDYES || !g_pIndexData) return;
  list.DeleteAllItems();
  g_pIndexData->ClearRows();
  g_pIndexData->block.rowCount = 0;
  FillCells(table);
  InsertItems();
  WriteItemTexts();
  RedrawMarks();
}

// The list and cells are cleared before reading. If the read fails, the window stays empty with
// rowCount 0. If the index file matches the conditions of the current wave file, the window is
// rebuilt; otherwise the index data is reset, takes the wave's conditions, and the window asks to
// close.
void CWvDataListViewDlg::Read() {
  const int answer = AfxMessageBox(kReadQuestion, MB_YESNO | MB_ICONQUESTION);
  if (g_pAnswerWord) *g_pAnswerWord = answer;
  if (answer != IDYES || !g_pIndexData || !g_pDataFile) return;
  list.DeleteAllItems();
  g_pIndexData->block.rowCount = 0;
  for (auto& row : table.cells) std::fill(std::begin(row), std::end(row), 0.0);
  if (g_pDataFile->ReadIndexDataFile() != 1) return;
  const std::string current = g_pDataFile->GetCurrentFileName();
  if (g_pIndexData->CheckWaveConditions(current) == 1) {
    Rebuild();
    RedrawMarks();
    return;
  }
  g_pIndexData->Reset();
  g_pIndexData->CopyWaveConditions(current);
  RequestClose();
}

// The colour stays the same if the chooser is cancelled, but the brush is still recreated and the
// marks redrawn. The old brush is deleted first because a CBrush can hold only one handle.
void CWvDataListViewDlg::ChooseColour() {
  CColorDialog dialog(lineColour, 0, this);
  if (dialog.DoModal() == IDOK) lineColour = dialog.GetColor();
  if (g_pIndexData) g_pIndexData->lineColour = lineColour;
  swatchBrush_.DeleteObject();
  swatchBrush_.CreateSolidBrush(lineColour);
  if (CWnd* swatch = GetDlgItem(IDC_DL_SWATCH)) swatch->Invalidate(TRUE);
  RedrawMarks();
}

// The closing flag makes repeated requests do nothing. Instead of destroying itself, the window
// turns the cursors off and posts the close operation to the view.
void CWvDataListViewDlg::RequestClose() {
  if (closing) return;
  closing = 1;
  if (g_pWaveGraph) g_pWaveGraph->CursorsOff();
  list.DeleteAllItems();
  if (g_pViewWnd) g_pViewWnd->PostMessage(wv::job::kMsgJobOperation, wv::job::kOpWaveJob, wv::job::kCloseIndexList);
}

void CWvDataListViewDlg::OnSysCommand(UINT id, LPARAM lParam) {
  // The low four bits of the id are used by the system, so they are masked off before the compare.
  if ((id & 0xFFF0) == SC_CLOSE) {
    RequestClose();
    return;
  }
  CDialogEx::OnSysCommand(id, lParam);
}

// A window rectangle that equals a preset from 1 to 5 keeps the current type. Any other rectangle
// is saved as free, type 0. The position and the colour are written before the window goes.
BOOL CWvDataListViewDlg::DestroyWindow() {
  if (m_hWnd) {
    CRect window;
    GetWindowRect(&window);
    bool preset = false;
    for (int t = 1; t <= 5; ++t)
      if (SameRect(window, layout.presets[t])) preset = true;
    if (!preset) {
      placement.displayPositionType = 0;
      placement.freeRect = window;
    }
    WriteListViewPosition(placement);
    WriteListViewParaSection(lineColour);
  }
  return CDialogEx::DestroyWindow();
}
