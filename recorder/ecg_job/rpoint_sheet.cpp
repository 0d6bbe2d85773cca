/*
 * Builds the R-point editing strip as a captionless, modeless property sheet with four pages,
 * created and shown by MakeRPointEditSheet. OnInitDialog removes the sheet's OK, Cancel and Apply
 * buttons and caption, and trims the height to just below the tab control. PlaceSheet snaps the
 * strip to a rectangle the wave graph computes for its stack slot. Showing, moving and the
 * place-bar message all call PlaceSheet, with placing_ stopping the recursion its own MoveWindow
 * would cause. The refresh message and the Enter key are passed on to the search page.
 */
#include "recorder/ecg_job/rpoint_sheet.h"

#include <algorithm>

#include "recorder/bars/bitmap_button_func.h"
#include "recorder/bars/dialog_keys.h"
#include "recorder/bars/edit_operation_func.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/core/published.h"
#include "recorder/display/wave_graph.h"

namespace {
constexpr int kGapBelowBar = 8;
}

CWnd* wv::ecgjob::MakeRPointEditSheet(CWnd* view, int stackSlot) {
  // On a failed Create the sheet is deleted here and null is returned; otherwise the caller
  // receives the live window.
  auto* sheet = new CWvECGRpEditPropertySheet(stackSlot, view);
  if (!sheet->Create(view)) {
    delete sheet;
    return nullptr;
  }
  sheet->ShowWindow(SW_SHOW);
  return sheet;
}

BEGIN_MESSAGE_MAP(CWvECGRpEditPropertySheet, CPropertySheet)
ON_WM_SHOWWINDOW()
ON_WM_MOVE()
ON_MESSAGE(wv::bars::kMsgRefreshRPointButtons, &CWvECGRpEditPropertySheet::OnRefreshButtons)
ON_MESSAGE(wv::bars::kMsgPlaceBar, &CWvECGRpEditPropertySheet::OnPlaceBar)
END_MESSAGE_MAP()

CWvECGRpEditPropertySheet::CWvECGRpEditPropertySheet(int slot, CWnd* parent)
    : CPropertySheet("", parent), stackSlot(std::clamp(slot, 0, 9)) {
  // The order of these calls fixes the page indices used by SetActivePage: search 0, statistics 1,
  // replace 2, description 3.
  AddPage(&searchPage);
  AddPage(&statisticPage);
  AddPage(&replacePage);
  AddPage(&descriptionPage);
}

CWvECGRpEditPropertySheet::~CWvECGRpEditPropertySheet() {
  // The global button may be null when the sheet is destroyed, hence the check.
  if (g_pBitmapButton) g_pBitmapButton->ReleaseButtonDCs();
}

BOOL CWvECGRpEditPropertySheet::OnInitDialog() {
  CPropertySheet::OnInitDialog();
  // A strip under the job bars: no caption and none of a sheet's OK, Cancel and Apply buttons.
  for (int id : {IDOK, IDCANCEL, ID_APPLY_NOW})
    if (CWnd* button = GetDlgItem(id)) button->DestroyWindow();
  // SWP_FRAMECHANGED makes the frame be recalculated at once, so the caption space disappears
  // without a later resize.
  ModifyStyle(WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, WS_BORDER, SWP_FRAMECHANGED);
  CRect tab;
  GetTabControl()->GetWindowRect(&tab);
  CRect own;
  GetWindowRect(&own);
  // The height runs from the sheet's top to 4 pixels below the tab control; for example, own.top
  // 100 and tab.bottom 160 give 64. The width and position are kept.
  SetWindowPos(nullptr, 0, 0, own.Width(), tab.bottom - own.top + 4, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // FALSE stops Windows from putting the focus on the sheet's first control.
  return FALSE;
}

void CWvECGRpEditPropertySheet::PlaceSheet() {
  CWvWaveGraphFunc* graph = g_pWaveGraph;
  // MoveWindow below sends WM_MOVE, and OnMove calls back into PlaceSheet; the flag ends that loop
  // after one pass.
  if (!graph || placing_) return;
  placing_ = true;
  CRect own;
  GetWindowRect(&own);
  // Only the left and right edges and the top of this rectangle are used; the height stays the
  // sheet's own.
  RECT r = graph->StackBarRect(stackSlot, own, kGapBelowBar);
  const RECT& side = graph->sidePanelRect;
  // With a non-empty side panel, the strip starts at the panel's top and ends at its left edge.
  if (side.right > side.left) {
    r.top = side.top;
    r.right = side.left;
  }
  MoveWindow(r.left, r.top, r.right - r.left, own.Height());
  // The tabs run along the whole strip.
  CRect client, tab;
  GetClientRect(&client);
  GetTabControl()->GetWindowRect(&tab);
  ScreenToClient(&tab);
  // The tab keeps equal margins on both sides, for example a client width of 600 with tab.left 4
  // gives 592. The width is floored at 0 for a very narrow strip.
  GetTabControl()->MoveWindow(tab.left, tab.top, std::max<int>(client.Width() - 2 * tab.left, 0), tab.Height());
  placing_ = false;
}

void CWvECGRpEditPropertySheet::OnShowWindow(BOOL show, UINT status) {
  CPropertySheet::OnShowWindow(show, status);
  if (show) PlaceSheet();
}

void CWvECGRpEditPropertySheet::OnMove(int x, int y) {
  CPropertySheet::OnMove(x, y);
  // Any move, including one by the user, is undone by snapping back to the computed place.
  PlaceSheet();
}

LRESULT CWvECGRpEditPropertySheet::OnPlaceBar(WPARAM, LPARAM) {
  PlaceSheet();
  return 0;
}

LRESULT CWvECGRpEditPropertySheet::OnRefreshButtons(WPARAM, LPARAM) {
  searchPage.RefreshRPointSearchButtons();
  return 0;
}

BOOL CWvECGRpEditPropertySheet::PreTranslateMessage(MSG* msg) {
  const auto check = [this, msg] {
    // Enter is handled only when the search page is the active page; on the other pages it does
    // nothing here.
    if (GetActivePage() == &searchPage) searchPage.HandleEnter(msg);
  };
  // When the helper reports that it took the message, TRUE stops any further dispatch; otherwise
  // the sheet's normal key handling runs.
  if (wv::bars::SwallowEscapeCheckFields(msg, wv::bars::CheckKeys::kReturn, check)) return TRUE;
  return CPropertySheet::PreTranslateMessage(msg);
}
