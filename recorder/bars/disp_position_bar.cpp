/*
 * Builds and runs the display-position bar. It is a dialog with one scroll bar whose position,
 * from 0 to kDispPositionRange, maps through the wave graph to the start of the displayed window.
 * MakeDispPositionBar creates the bar and shows it. Each time it is shown it places itself: above
 * the view, or in a stack row the wave graph reserves when there is no room under the menu. It
 * then takes its thumb from the graph. Scroll messages turn the wanted position into a window
 * start through Convert and ask the view to redraw. The view's redraw jobs send
 * kMsgSyncDisplayPosition back, so the thumb follows changes made elsewhere.
 */
#include "recorder/bars/disp_position_bar.h"

#include <algorithm>

#include "recorder/bars/job_bar_func.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/published.h"
#include "recorder/display/wave_graph.h"

namespace {
// Display sub-code passed with each redraw request that a scroll makes.
constexpr int kMoveToStoredStart = 5;
constexpr int kLineSteps = 2;  // a line is half a page
// Both step values are handed to the graph's ScrollPageSize, which turns them into a distance in
// scroll units.
constexpr int kPageSteps = 1;
constexpr int kScrollInset = 6;  // the bar is this much higher than its scroll bar

// The left side of the operation bar at the view's right edge where it lies beside the place,
// else the right side of the place.
int SidePanelLeft(const CRect& place) {
  // With no job-bar manager, or with the operation bar missing or hidden, the answer is
  // place.right + 2. The caller subtracts 2 from it, so its min leaves place.right unchanged.
  CWnd* side = g_pJobBar ? g_pJobBar->Bar(wv::bars::kOperationBar) : nullptr;
  if (!side || !::IsWindow(side->m_hWnd) || !side->IsWindowVisible()) return place.right + 2;
  CRect r;
  side->GetWindowRect(&r);
  // Beside means the two vertical spans overlap and the operation bar starts left of place.right +
  // 2. For example, a place at top 100 and bottom 123 overlaps a bar from 90 to 400.
  const bool beside = r.top < place.bottom && place.top < r.bottom && r.left < place.right + 2;
  return beside ? static_cast<int>(r.left) : place.right + 2;
}

// Whether a place above the view lies inside the main window's client area (under its menu).
bool RoomAboveView(const CWnd& view, const CRect& place) {
  // With no parent frame this answers no room, which sends the bar into the stack row.
  CWnd* frame = view.GetParent();
  if (!frame) return false;
  CRect client;
  frame->GetClientRect(&client);
  frame->ClientToScreen(&client);
  // For example, with the view 10 px below the client top and a height of 23, place.top is 25 px
  // above the view. That is above the client top, so there is no room.
  return place.top >= client.top;
}

// Gives 0 without the graph, so a line or page press then asks Convert for the unchanged position.
int PageSize(int steps) { return g_pWaveGraph ? g_pWaveGraph->ScrollPageSize(steps) : 0; }
}  // namespace

// The stack-slot argument is unnamed: the bar finds its own row in PlaceBar when it is shown.
CWnd* wv::bars::MakeDispPositionBar(CWnd* view, int) {
  auto* bar = new CJobBarDispPositionDlg(view);
  // If the dialog template fails to create, the object is freed here and the caller gets nullptr,
  // so no half-made bar is kept.
  if (!bar->Create(kDispPositionDialog, view)) {
    delete bar;
    return nullptr;
  }
  bar->ShowWindow(SW_SHOW);
  return bar;
}

BEGIN_MESSAGE_MAP(CJobBarDispPositionDlg, CDialogEx)
ON_WM_SHOWWINDOW()
ON_WM_HSCROLL()
ON_MESSAGE(wv::bars::kMsgSyncDisplayPosition, &CJobBarDispPositionDlg::OnSyncDisplayPosition)
END_MESSAGE_MAP()

CJobBarDispPositionDlg::CJobBarDispPositionDlg(CWnd* parent) : CDialogEx(wv::bars::kDispPositionDialog, parent) {}

void CJobBarDispPositionDlg::DoDataExchange(CDataExchange* dx) {
  CDialogEx::DoDataExchange(dx);
  // The control is attached before DDX_Scroll, so ScrollBar() finds it. DDX_Scroll keeps the
  // position member and the control's thumb in step.
  DDX_Control(dx, wv::bars::kDispPositionScroll, scroll_);
  DDX_Scroll(dx, wv::bars::kDispPositionScroll, position);
}

BOOL CJobBarDispPositionDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  // The range is set before UpdateData(FALSE), so the position pushed by DDX_Scroll falls inside
  // 0..kDispPositionRange.
  if (CScrollBar* bar = ScrollBar()) bar->SetScrollRange(0, wv::bars::kDispPositionRange, TRUE);
  UpdateData(FALSE);
  return TRUE;
}

void CJobBarDispPositionDlg::OnShowWindow(BOOL show, UINT status) {
  CDialogEx::OnShowWindow(show, status);
  // Hiding does nothing; only a show re-places the bar and re-reads the thumb.
  if (!show) return;
  PlaceBar();
  SyncThumb();
}

void CJobBarDispPositionDlg::PlaceBar() {
  CWnd* view = g_pViewWnd;
  if (!view) return;
  CRect viewRect, own;
  view->GetWindowRect(&viewRect);
  GetWindowRect(&own);
  // The scroll bar keeps the system's height, so that both arrows and the thumb show whole.
  const int height = std::max(static_cast<int>(own.Height()), ::GetSystemMetrics(SM_CYHSCROLL) + kScrollInset);
  // The bar runs from 320 px right of the view's left edge to 4 px short of its right edge, and
  // ends 2 px above the view.
  CRect place(viewRect.left + 320, viewRect.top - 2 - height, viewRect.right - 4, viewRect.top - 2);
  // The stack row is freed before each placing, so a bar that goes back above the view leaves no
  // row reserved. StackBarRect below reserves it again when needed.
  if (g_pWaveGraph) g_pWaveGraph->ClearBarRect(wv::bars::kDispPositionStackSlot);
  if (!RoomAboveView(*view, place) && g_pWaveGraph) {
    // No room between the menu and the view: a row of its own under the other bars, which the
    // plot leaves free.
    const RECT row = g_pWaveGraph->StackBarRect(wv::bars::kDispPositionStackSlot, RECT{0, 0, 0, height}, 2);
    place.top = row.top;
    place.bottom = row.bottom;
    // When the bar shares the row with the operation bar, it is cut back to end 2 px left of it.
    place.right = std::min(place.right, SidePanelLeft(place) - 2);
  }
  MoveWindow(&place);
  CRect client, label;
  GetClientRect(&client);
  if (CWnd* text = GetDlgItem(wv::bars::kDispPositionLabel)) {
    text->GetWindowRect(&label);
    ScreenToClient(&label);
  }
  // The scroll bar starts 6 px right of the label and ends 10 px short of the client's right edge.
  // Its width is floored at 0 and its height is kScrollInset less than the client's.
  const int left = label.Width() + 6;
  if (CScrollBar* bar = ScrollBar())
    bar->MoveWindow(left, 0, std::max(client.right - 10 - left, 0), client.Height() - kScrollInset);
}

void CJobBarDispPositionDlg::SyncThumb() {
  // The position follows the graph, and is 0 without it. Only SyncThumbAndControls then pushes the
  // DDX value as well.
  position = g_pWaveGraph ? g_pWaveGraph->ScrollPosFromStart() : 0;
  if (CScrollBar* bar = ScrollBar()) bar->SetScrollPos(position, TRUE);
}

void CJobBarDispPositionDlg::SyncThumbAndControls() {
  SyncThumb();
  UpdateData(FALSE);
}

LRESULT CJobBarDispPositionDlg::OnSyncDisplayPosition(WPARAM afterChange, LPARAM) {
  // A nonzero afterChange, which the job bar sends for kRedrawAfterChange, also runs
  // UpdateData(FALSE).
  if (afterChange)
    SyncThumbAndControls();
  else
    SyncThumb();
  return 0;
}

int CJobBarDispPositionDlg::Convert(int wanted) {
  // The wanted value is clamped before the graph is asked. For example, -50 asks for 0 and 12000
  // asks for 10000.
  return g_pWaveGraph ? g_pWaveGraph->StartFromScrollPos(std::clamp(wanted, 0, wv::bars::kDispPositionRange)) : 0;
}

void CJobBarDispPositionDlg::OnHScroll(UINT code, UINT thumb, CScrollBar* bar) {
  CScrollBar* scroll = ScrollBar();
  // The current position is read from the control, and falls back on the member when no control is
  // attached.
  const int before = scroll ? scroll->GetScrollPos() : position;
  auto apply = [&](int next, bool redraw) {
    position = next;
    if (scroll) scroll->SetScrollPos(position, TRUE);
    // The view is asked to redraw only when a case passes true. Otherwise only the thumb moves.
    if (redraw) wv::bars::RedrawView(wv::job::kRedraw, kMoveToStoredStart);
  };
  switch (code) {
    case SB_LINELEFT:
    case SB_PAGELEFT:
      // A left move at 0 does nothing. For example, at 3000 with a page of 1000, the thumb goes to
      // Convert(2000) and the view redraws.
      if (before != 0) apply(Convert(before - PageSize(code == SB_LINELEFT ? kLineSteps : kPageSteps)), true);
      break;
    case SB_LINERIGHT:
    case SB_PAGERIGHT: {
      const int next = Convert(before + PageSize(code == SB_LINERIGHT ? kLineSteps : kPageSteps));
      // A right move redraws only when Convert gives a new position that is not 0. At the end of
      // the record the same start comes back, and only the thumb is rewritten.
      apply(next, next != 0 && next != before);
      break;
    }
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
      // Dragging redraws only when the converted thumb differs from the stored position.
      const int next = Convert(static_cast<int>(thumb));
      if (next != position) apply(next, true);
      break;
    }
    default: break;
  }
  // The base handler runs for every code, including the ones ignored above.
  CDialogEx::OnHScroll(code, thumb, bar);
}
