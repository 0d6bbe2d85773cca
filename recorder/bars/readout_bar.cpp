/*
 * Drives an eighteen-box readout bar: sixteen channel boxes in two rows of eight and two heading
 * boxes, placed in the graph engine's bar stack. The boxes show either the record times of a live
 * recording or cursor readouts of a waveform loaded from a file. Every write goes through SetBox,
 * which fetches the box windows again each time. For cursor readouts the graph engine first reads
 * cursor values into its readout rows; sample positions are turned into time with the live
 * header's sampling period, and the values are packed into the boxes of the shown channels.
 */
#include "recorder/bars/readout_bar.h"

#include <algorithm>
#include <cmath>

#include "recorder/acquisition/ad_record_func.h"
#include "recorder/bars/recording_bar_ids.h"
#include "recorder/core/line_cursor_set.h"
#include "recorder/core/message_helpers.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/display/graph_text.h"
#include "recorder/display/wave_graph.h"

namespace {
using namespace wv::bars;

// Sampling period of the live header in milliseconds, or 0 without a recording condition, which
// makes every derived time read zero.
double PeriodMs() { return g_pRecCondition ? g_pRecCondition->LiveHeader().samplingPeriodMs : 0.0; }

// The elapsed-time text of sample position p.
CString PositionTimeText(int p) {
  // Splits position times period into hours, minutes and fractional seconds: with a 1 ms period, p
  // = 3723500 gives t = 3723500, hours 1, minutes (3723 − 3600) / 60 = 2 and seconds 3723.5 − 3720
  // = 3.5.
  const double t = p * PeriodMs();
  const long long whole = static_cast<long long>(t);
  const int hours = static_cast<int>(whole / 3600000);
  const int minutes = static_cast<int>((whole / 1000 - hours * 3600LL) / 60);
  const double seconds = t / 1000.0 - (hours * 3600.0 + minutes * 60.0);
  return FormatElapsedTime(hours, minutes, seconds).c_str();
}

// Cursor readouts need a waveform read from a file and the graph engine's cursors.
bool FileCursors() { return g_pADRecord && g_pADRecord->fileLoaded == 1 && g_pWaveGraph && g_pWaveGraph->cursors; }
// Reads slot i of the engine's cursor positions with no range check of its own; callers pass 0, 1
// or a clamped index, and only after FileCursors succeeds.
int CursorPosition(int i) { return g_pWaveGraph->cursors->cursorPositions[i]; }
}  // namespace

BEGIN_MESSAGE_MAP(CWvDispBarDlg, CDialog)
ON_WM_SHOWWINDOW()
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDBLCLK()
END_MESSAGE_MAP()

CWvDispBarDlg::CWvDispBarDlg(int slot, CWnd* parent) : CDialog(IDD_READOUT_BAR, parent), stackSlot(slot) {}

// Subclasses the two heading edits and the sixteen channel edits, whose IDs are taken as
// consecutive from IDC_READOUT_CH1, then fills boxes.
BOOL CWvDispBarDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  head1.SubclassDlgItem(IDC_READOUT_HEAD1, this);
  head2.SubclassDlgItem(IDC_READOUT_HEAD2, this);
  for (int i = 0; i < kReadoutChannelBoxes; ++i) channelEdits[i].SubclassDlgItem(IDC_READOUT_CH1 + i, this);
  BindEdits();
  return TRUE;
}

void CWvDispBarDlg::BindEdits() {
  // Channel boxes take indices 0 to 15 and the headings 16 and 17, the layout that SetBox indices
  // and kReadoutHeading1/2 rely on.
  for (int i = 0; i < kReadoutChannelBoxes; ++i) boxes[i] = GetDlgItem(IDC_READOUT_CH1 + i);
  boxes[kReadoutHeading1] = GetDlgItem(IDC_READOUT_HEAD1);
  boxes[kReadoutHeading2] = GetDlgItem(IDC_READOUT_HEAD2);
}

void CWvDispBarDlg::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  if (show) PlaceBar();
}

void CWvDispBarDlg::PlaceBar() {
  CRect own;
  GetWindowRect(&own);
  // Height is held to 48..50 before the engine computes the slot rectangle; a 60-pixel dialog is
  // passed as 50 tall.
  own.bottom = own.top + std::clamp(static_cast<int>(own.Height()), kReadoutMinHeight, kReadoutMaxHeight);
  if (!g_pWaveGraph) return;
  const CRect place(g_pWaveGraph->StackBarRect(stackSlot, own, 0));
  MoveWindow(&place, TRUE);
  LayoutReadoutBoxes(place);
}

void CWvDispBarDlg::LayoutReadoutBoxes(const CRect& bar) {
  BindEdits();
  // Nine equal columns, a heading column and eight channel columns, share the bar width less 20: a
  // 920-wide bar gives w = 100, headings at x = 4 and channel columns at x = 105, 206, … 812, one
  // pixel apart.
  const int w = (static_cast<int>(bar.Width()) - 20) / 9;
  int h = 20;
  if (boxes[kReadoutHeading1]) {
    CRect client;
    boxes[kReadoutHeading1]->GetClientRect(&client);
    // Row height follows the first heading's client height but never drops below 20; the second
    // row starts at h + 3.
    h = std::max(static_cast<int>(client.Height()), 20);
  }
  auto place = [&](CWnd* box, int x, int y) {
    if (box) box->MoveWindow(x, y, w, h, TRUE);
  };
  place(boxes[kReadoutHeading1], 4, 2);
  place(boxes[kReadoutHeading2], 4, h + 3);
  // Channels 0-7 fill the top row beside heading 1, and channels 8-15 fill the bottom row beside
  // heading 2.
  for (int i = 0; i < 8; ++i) {
    place(boxes[i], w + 5 + i * (w + 1), 2);
    place(boxes[8 + i], w + 5 + i * (w + 1), h + 3);
  }
}

void CWvDispBarDlg::SetBox(int index, const CString& text) {
  // Boxes are fetched again on each write, so a box that does not exist yet is skipped rather than
  // written; index must be 0 to 17.
  BindEdits();
  if (boxes[index]) boxes[index]->SetWindowText(text);
}

void CWvDispBarDlg::ClearRecordTime() { SetBox(kReadoutHeading2, wv::bars::ZeroRecordTimeText()); }

void CWvDispBarDlg::ShowRecordTime() {
  CString text;
  // Leaves the box unchanged unless the engine flags a new whole second.
  if (wv::bars::ElapsedRecordTimeText(text)) SetBox(kReadoutHeading2, text);
}

void CWvDispBarDlg::ShowSetTime() {
  if (g_pADRecord) SetBox(kReadoutHeading1, wv::bars::SetRecordTimeText());
}

CString wv::bars::ZeroRecordTimeText() {
  CString text;
  text.Format("収録:%3dH:%2dM:%2dS", 0, 0, 0);
  return text;
}

bool wv::bars::ElapsedRecordTimeText(CString& text) {
  if (!g_pADRecord || g_pADRecord->newSecondFlag != 1) return false;
  text.Format("収録:%3dH:%2dM:%2dS", g_pADRecord->elapsedHours, g_pADRecord->elapsedMinutes,
              g_pADRecord->elapsedSeconds);
  return true;
}

CString wv::bars::SetRecordTimeText() {
  CString text;
  if (!g_pADRecord) return text;
  // The split refreshes the hour, minute and second fields before they are formatted.
  g_pADRecord->SplitRecordTime();
  text.Format("設定:%3dH:%2dM:%2dS", g_pADRecord->lengthHours, g_pADRecord->lengthMinutes, g_pADRecord->lengthSeconds);
  return text;
}

void CWvDispBarDlg::ClearReadouts() {
  // All sixteen channel boxes and both headings.
  for (int i = 0; i < kReadoutChannelBoxes + 2; ++i) SetBox(i, "");
}

void CWvDispBarDlg::ClearHeadings() {
  SetBox(kReadoutHeading1, "");
  SetBox(kReadoutHeading2, "");
}

void CWvDispBarDlg::ClearChannelBoxes() {
  for (int i = 0; i < kReadoutChannelBoxes; ++i) SetBox(i, "");
}

void CWvDispBarDlg::ShowChannelValues(const double* values) {
  // The row holds the shown channels' values in display order: the j-th shown channel takes
  // the j-th value; a channel not shown gets an empty box.
  const WvWaveHeader* h = g_pRecCondition ? &g_pRecCondition->LiveHeader() : nullptr;
  // j counts only shown channels, so values is packed: with channels 0 and 2 shown, box 0 gets
  // values[0], box 1 is emptied and box 2 gets values[1]. values needs at least as many entries as
  // there are shown channels. Without a header, every box is emptied.
  int j = 0;
  for (int c = 0; c < kReadoutChannelBoxes; ++c) {
    const bool shown = h && h->inputFlags[c] == 1 && g_pDisplayOrder && g_pDisplayOrder->displayOn[c] == 1;
    SetBox(c, shown ? CString(wv::graph::FormatReadout(c, values[j++]).c_str()) : CString());
  }
}

void CWvDispBarDlg::ShowCursorValues() {
  if (!FileCursors()) return;
  // The current cursor is clamped into the cursor set's range before its values are read into
  // readout row 0.
  const int current = std::clamp(g_pWaveGraph->cursors->currentCursor, 0, wv::kMaxLineCursors - 1);
  g_pWaveGraph->ReadCursorValues(current, 0);
  SetBox(kReadoutHeading1, PositionTimeText(CursorPosition(current)));
  ShowChannelValues(g_pWaveGraph->cursors->readoutRows[0]);
}

void CWvDispBarDlg::ShowTwoCursorValues() {
  if (!FileCursors()) return;
  g_pWaveGraph->ReadCursorValues(0, 0);
  g_pWaveGraph->ReadCursorValues(1, 1);
  ShowTwoCursorTime();
  // Rows 0 and 1 hold cursor 0's and cursor 1's values. Each entry becomes their absolute
  // difference, so 1.5 and 2.0 give 0.5, and the result is packed into the boxes like a single
  // row.
  double differences[kReadoutChannelBoxes] = {};
  for (int j = 0; j < kReadoutChannelBoxes; ++j)
    differences[j] = std::abs(g_pWaveGraph->cursors->readoutRows[0][j] - g_pWaveGraph->cursors->readoutRows[1][j]);
  ShowChannelValues(differences);
}

void CWvDispBarDlg::ShowCursorTime() {
  if (!FileCursors()) return;
  // Only cursors 0 and 1 are read here: a current cursor of 3 shows cursor 1's time.
  SetBox(kReadoutHeading1, PositionTimeText(CursorPosition(std::clamp(g_pWaveGraph->cursors->currentCursor, 0, 1))));
}

void CWvDispBarDlg::ShowTwoCursorTime() {
  if (!FileCursors()) return;
  // Heading 1 gets the earlier cursor's time and heading 2 the gap in seconds: p1 = 2000 and p2 =
  // 500 at 0.5 ms give 250 ms and |1000 − 250| / 1000 = 0.75 s.
  const int p1 = CursorPosition(0), p2 = CursorPosition(1);
  SetBox(kReadoutHeading1, PositionTimeText(std::min(p1, p2)));
  SetBox(kReadoutHeading2, FormatDeltaTime(std::abs(p1 * PeriodMs() - p2 * PeriodMs()) / 1000.0).c_str());
}

BOOL CWvDispBarDlg::PreTranslateMessage(MSG* msg) {
  // Every key press is swallowed before dialog processing, so neither the edits nor Enter/Escape
  // handling ever see keys.
  if (msg->message == WM_KEYDOWN) return TRUE;
  return CDialog::PreTranslateMessage(msg);
}

void CWvDispBarDlg::OnLButtonDown(UINT flags, CPoint point) {
  // Each click, single or double and with either button, hands keyboard focus back to the view
  // before default handling.
  if (g_pViewWnd) g_pViewWnd->SetFocus();
  CDialog::OnLButtonDown(flags, point);
}

void CWvDispBarDlg::OnRButtonDown(UINT flags, CPoint point) {
  if (g_pViewWnd) g_pViewWnd->SetFocus();
  CDialog::OnRButtonDown(flags, point);
}

void CWvDispBarDlg::OnLButtonDblClk(UINT flags, CPoint point) {
  if (g_pViewWnd) g_pViewWnd->SetFocus();
  CDialog::OnLButtonDblClk(flags, point);
}

void CWvDispBarDlg::OnRButtonDblClk(UINT flags, CPoint point) {
  if (g_pViewWnd) g_pViewWnd->SetFocus();
  CDialog::OnRButtonDblClk(flags, point);
}

CWnd* CreateReadoutBar(CWnd* view, int stackSlot) {
  // The bar is modeless: it is created from its template under the view and shown at once. If
  // creation fails, the object is deleted and null is returned; otherwise the caller holds the
  // pointer.
  auto* bar = new CWvDispBarDlg(stackSlot, view);
  if (!bar->Create(IDD_READOUT_BAR, view)) {
    delete bar;
    return nullptr;
  }
  bar->ShowWindow(SW_SHOW);
  return bar;
}
