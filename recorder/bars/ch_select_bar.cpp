/*
 * Keeps the channel-select bar and the graph engine in step. The radio pair, the sixteen channel
 * boxes and the unit and widening texts are read with UpdateData(TRUE). ApplyChannelChecks writes
 * them into the graph's view settings and display flags, then rebuilds the display order.
 * savedChecks keeps the boxes from before an overlay switch, All or Reset; when an overlay has
 * nothing to show, the bar falls back to separate panes with those boxes. Handlers that change the
 * display end by asking the view for a redraw.
 */
#include "recorder/bars/ch_select_bar.h"

#include <algorithm>

#include "platform/controls/commctrl.h"
#include "recorder/acquisition/ad_record_func.h"
#include "recorder/bars/auto_scale_channels_dlg.h"
#include "recorder/bars/bar_messages.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/bars/view_state.h"
#include "recorder/bars/wave_side_bar_ids.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/wave_header.h"
#include "recorder/display/wave_graph.h"

using namespace wv::bars;
namespace job = wv::job;

namespace {
// The unit list always gets twenty entries, filled by index from the recording conditions.
constexpr int kUnitCount = 20;
constexpr int kWidenMin = 10;
constexpr int kWidenMax = 1000;

// Null without recording conditions; the box refresh and All then do nothing.
const int* InputFlags() { return g_pRecCondition ? g_pRecCondition->LiveHeader().inputFlags : nullptr; }
void Redraw() { RedrawView(job::kRedraw, job::kIdleSubCode); }
// Returns the bar only when the job bar's slot holds this class with a live window. The
// dynamic_cast keeps another bar in that slot from being taken for this one.
CJobBarCHSelectAutoScaleDlg* ShownChannelSelectBar() {
  CWnd* window = g_pJobBar ? g_pJobBar->Bar(kChannelSelectBar) : nullptr;
  auto* bar = dynamic_cast<CJobBarCHSelectAutoScaleDlg*>(window);
  return bar && ::IsWindow(bar->m_hWnd) ? bar : nullptr;
}
}  // namespace

CWnd* wv::bars::MakeChannelSelectBar(CWnd* view, int stackSlot) {
  auto* bar = new CJobBarCHSelectAutoScaleDlg(view);
  bar->stackSlot = stackSlot;
  // When creation fails, the object is deleted and null is returned.
  if (!bar->Create(IDD_CH_SELECT_BAR, view)) {
    delete bar;
    return nullptr;
  }
  bar->ShowWindow(SW_SHOW);
  return bar;
}

void wv::bars::RefreshChannelSelectFromGraph() {
  if (auto* bar = ShownChannelSelectBar()) bar->RefreshFromGraph();
}

void wv::bars::RefreshChannelSelectForNewRecord() {
  if (auto* bar = ShownChannelSelectBar()) bar->TakeRecordChannels();
}

BEGIN_MESSAGE_MAP(CJobBarCHSelectAutoScaleDlg, CDialog)
ON_WM_SHOWWINDOW()
ON_BN_CLICKED(IDC_CHSEL_MULTI, &CJobBarCHSelectAutoScaleDlg::OnMulti)
ON_BN_CLICKED(IDC_CHSEL_SINGLE, &CJobBarCHSelectAutoScaleDlg::OnSingle)
ON_CONTROL_RANGE(BN_CLICKED, IDC_CHSEL_BOX1, IDC_CHSEL_BOX1, &CJobBarCHSelectAutoScaleDlg::OnChannelBox)
ON_CONTROL_RANGE(BN_CLICKED, IDC_CHSEL_BOX2, IDC_CHSEL_BOX2 + 14, &CJobBarCHSelectAutoScaleDlg::OnChannelBox)
ON_BN_CLICKED(IDC_CHSEL_ALL, &CJobBarCHSelectAutoScaleDlg::OnAll)
ON_BN_CLICKED(IDC_CHSEL_RESET, &CJobBarCHSelectAutoScaleDlg::OnReset)
ON_CBN_SELCHANGE(IDC_CHSEL_UNIT, &CJobBarCHSelectAutoScaleDlg::OnUnitChosen)
ON_CBN_KILLFOCUS(IDC_CHSEL_WIDEN, &CJobBarCHSelectAutoScaleDlg::OnWideningDone)
ON_BN_CLICKED(IDC_CHSEL_AUTO_CHANNELS, &CJobBarCHSelectAutoScaleDlg::OnAutoScaleChannels)
ON_NOTIFY(UDN_DELTAPOS, IDC_CHSEL_MAX_SPIN, &CJobBarCHSelectAutoScaleDlg::OnMaxArrows)
ON_NOTIFY(UDN_DELTAPOS, IDC_CHSEL_MIN_SPIN, &CJobBarCHSelectAutoScaleDlg::OnMinArrows)
ON_BN_CLICKED(IDC_CHSEL_WHOLE_RECORD, &CJobBarCHSelectAutoScaleDlg::OnWholeRecord)
ON_MESSAGE(kMsgRefillUnits, &CJobBarCHSelectAutoScaleDlg::OnRefillUnits)
END_MESSAGE_MAP()

CJobBarCHSelectAutoScaleDlg::CJobBarCHSelectAutoScaleDlg(CWnd* parent) : CDialog(IDD_CH_SELECT_BAR, parent) {}

// On destruction, the unit last shown in the unit box becomes the conditions' current unit.
CJobBarCHSelectAutoScaleDlg::~CJobBarCHSelectAutoScaleDlg() {
  if (g_pRecCondition) g_pRecCondition->SelectUnitByName(static_cast<const char*>(unitText));
}

void CJobBarCHSelectAutoScaleDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_CHSEL_WIDEN, widenBox_);
  DDX_Control(dx, IDC_CHSEL_UNIT, unitBox_);
  // displayMode is the checked button's index in the radio group that starts at IDC_CHSEL_MULTI.
  DDX_Radio(dx, IDC_CHSEL_MULTI, displayMode);
  DDX_CBStringExact(dx, IDC_CHSEL_WIDEN, widenText);
  DDX_CBStringExact(dx, IDC_CHSEL_UNIT, unitText);
  for (int i = 0; i < wv::kChannelCount; ++i) DDX_Check(dx, kChannelBoxIds[i], checks[i]);
}

BOOL CJobBarCHSelectAutoScaleDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // savedChecks starts cleared, so a fallback from an overlay entered before any save leaves every
  // box unticked.
  std::fill(std::begin(savedChecks), std::end(savedChecks), 0);
  if (g_pWaveGraph) SetDisplayMode(g_pWaveGraph->DisplayMode());
  RebuildOrderForMode();
  RefreshBoxes();
  if (widenBox_.m_hWnd && g_pWaveGraph) {
    widenBox_.ResetContent();
    // The list gets the first zoomIndex zoom texts, at most ten; a negative index gives an empty
    // list. For example, zoomIndex 14 adds texts 0 to 9.
    for (int i = 0; i < std::clamp(g_pWaveGraph->zoomIndex, 0, 10); ++i)
      widenBox_.AddString(g_pWaveGraph->GetZoomText(i).c_str());
    widenText = g_pWaveGraph->FindZoomText(g_pWaveGraph->zoomPercent).c_str();
  }
  FillUnitList();
  // Both spins range over 0 to 2000 and sit at 1000. The arrow handlers mark each change as
  // handled, so the position never leaves the centre and a click only gives its direction.
  for (int id : {IDC_CHSEL_MAX_SPIN, IDC_CHSEL_MIN_SPIN}) {
    SendDlgItemMessage(id, UDM_SETRANGE32, 0, 2 * kSpinCentre);
    SendDlgItemMessage(id, UDM_SETPOS32, 0, kSpinCentre);
  }
  UpdateData(FALSE);
  return TRUE;
}

void CJobBarCHSelectAutoScaleDlg::FillUnitList() {
  if (!unitBox_.m_hWnd || !g_pRecCondition) return;
  unitBox_.ResetContent();
  for (int i = 0; i < kUnitCount; ++i) unitBox_.AddString(g_pRecCondition->GetUnitText(i).c_str());
  // The current unit becomes the selected text at the next UpdateData(FALSE).
  unitText = g_pRecCondition->GetCurrentUnitText().c_str();
}

LRESULT CJobBarCHSelectAutoScaleDlg::OnRefillUnits(WPARAM, LPARAM) {
  FillUnitList();
  // UpdateData(FALSE) writes every member, so the radio pair, the boxes and the widening text are
  // also reset from the members.
  UpdateData(FALSE);
  return 0;
}

void CJobBarCHSelectAutoScaleDlg::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  if (show) PlaceBar();
}

void CJobBarCHSelectAutoScaleDlg::PlaceBar() {
  if (!g_pWaveGraph) return;
  CRect own;
  GetWindowRect(&own);
  // The bar's screen rectangle goes in, and the slot's rectangle comes back for MoveWindow's
  // position and size.
  const RECT r = g_pWaveGraph->StackBarRect(stackSlot, own, 2);
  MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void CJobBarCHSelectAutoScaleDlg::RebuildOrderForMode() {
  CWvWaveGraphFunc* graph = g_pWaveGraph;
  if (!graph) return;
  if (graph->DisplayMode() == wv::graph::kOverlay) {
    graph->LoadChannelSelection();
    graph->BuildOrderSelectedChannels();
  } else {
    graph->BuildOrderAllChannels();
  }
}

void CJobBarCHSelectAutoScaleDlg::RefreshBoxes() {
  CWvWaveGraphFunc* graph = g_pWaveGraph;
  const int* input = InputFlags();
  if (!graph || !input) return;
  const bool overlay = graph->DisplayMode() == wv::graph::kOverlay;
  for (int i = 0; i < wv::kChannelCount; ++i) {
    // In overlay mode a box is usable only if its channel is in the graph's selection; otherwise
    // only if its input is on. For example, an input-enabled channel outside the overlay selection
    // gets a disabled box and its display flag cleared.
    const bool usable = overlay ? graph->displayOrder.selection[i] == 1 : input[i] == 1;
    if (!usable) graph->displayOrder.displayOn[i] = 0;
    checks[i] = graph->displayOrder.displayOn[i] == 1 ? 1 : 0;
    if (CWnd* box = GetDlgItem(kChannelBoxIds[i])) {
      box->EnableWindow(usable ? TRUE : FALSE);
      CheckDlgButton(kChannelBoxIds[i], checks[i] ? BST_CHECKED : BST_UNCHECKED);
    }
  }
  // The per-pane auto-scale button is usable only outside overlay mode.
  if (CWnd* button = GetDlgItem(IDC_CHSEL_AUTO_CHANNELS)) button->EnableWindow(overlay ? FALSE : TRUE);
}

void CJobBarCHSelectAutoScaleDlg::RefreshChannelBoxes() {
  // Reading first keeps the mode, unit and widening texts as the controls show them, since
  // UpdateData(FALSE) writes them back.
  UpdateData(TRUE);
  RebuildOrderForMode();
  RefreshBoxes();
  UpdateData(FALSE);
}

void CJobBarCHSelectAutoScaleDlg::RefreshFromGraph() {
  UpdateData(TRUE);
  // The radio setting, not the graph's mode, decides. It is copied into the graph first, and
  // overlay is then entered again with the overlay range applied.
  SetDisplayMode(displayMode);
  if (displayMode == wv::graph::kOverlay) {
    if (g_pWaveGraph) g_pWaveGraph->ApplyOverlayRange();
    EnterOverlayMode();
  } else {
    RebuildOrderForMode();
    RefreshBoxes();
  }
  UpdateData(FALSE);
}

void CJobBarCHSelectAutoScaleDlg::TakeRecordChannels() {
  // The read set the display flags from the record's channels; the boxes of the record before
  // (those of another job's channels, say) would hide them all.
  if (g_pWaveGraph) {
    // The boxes must show the new checks before RefreshFromGraph, because it begins with
    // UpdateData(TRUE) and would otherwise read the old boxes back.
    for (int i = 0; i < wv::kChannelCount; ++i)
      checks[i] = savedChecks[i] = g_pWaveGraph->displayOrder.displayOn[i] == 1 ? 1 : 0;
  }
  UpdateData(FALSE);
  RefreshFromGraph();
}

void CJobBarCHSelectAutoScaleDlg::EnableArrows(bool on) {
  for (int id : {IDC_CHSEL_MAX_LABEL, IDC_CHSEL_MAX_SPIN, IDC_CHSEL_MIN_LABEL, IDC_CHSEL_MIN_SPIN})
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(on ? TRUE : FALSE);
}

void CJobBarCHSelectAutoScaleDlg::SetDisplayMode(int mode) {
  // Any other value is ignored, leaving the bar and the graph as they were.
  if (mode != wv::graph::kSeparatePanes && mode != wv::graph::kOverlay) return;
  displayMode = mode;
  if (g_pWaveGraph) g_pWaveGraph->viewSettings.displayMode = mode;
  EnableArrows(mode == wv::graph::kOverlay);
}

int CJobBarCHSelectAutoScaleDlg::ApplyChannelChecks() {
  UpdateData(TRUE);
  CWvWaveGraphFunc* graph = g_pWaveGraph;
  if (!graph) return 0;
  // Any radio value other than overlay is stored as separate panes.
  graph->viewSettings.displayMode =
      displayMode == wv::graph::kOverlay ? wv::graph::kOverlay : wv::graph::kSeparatePanes;
  for (int i = 0; i < wv::kChannelCount; ++i) graph->displayOrder.displayOn[i] = checks[i] ? 1 : 0;
  // The unit shown in the box becomes the current one before the order is rebuilt.
  if (g_pRecCondition) g_pRecCondition->SelectUnitByName(static_cast<const char*>(unitText));
  if (graph->DisplayMode() == wv::graph::kSeparatePanes) return graph->BuildOrderAllChannels();
  graph->LoadChannelSelection();
  return graph->BuildOrderSelectedChannels();
}

void CJobBarCHSelectAutoScaleDlg::EnterOverlayMode() {
  // ApplyChannelChecks runs twice. The first call tests the overlay, and a result of 0 makes the
  // bar fall back. For example, with no channel to show, the first call returns 0, the mode
  // becomes separate panes and savedChecks goes into the boxes. The second call then orders all
  // channels, and the display state is neither saved nor given the overlay range.
  const bool fellBack = ApplyChannelChecks() == 0;
  if (fellBack) {
    displayMode = wv::graph::kSeparatePanes;
    if (g_pWaveGraph) g_pWaveGraph->viewSettings.displayMode = wv::graph::kSeparatePanes;
    EnableArrows(false);
    std::copy(std::begin(savedChecks), std::end(savedChecks), checks);
  }
  // The boxes must show the fallback checks before the second ApplyChannelChecks reads them back
  // with UpdateData(TRUE).
  UpdateData(FALSE);
  ApplyChannelChecks();
  RefreshBoxes();
  // Also sets the arrows' enable state for the mode that was finally kept.
  SetDisplayMode(displayMode);
  if (fellBack) return;
  UpdateData(FALSE);
  if (g_pWaveGraph) {
    // Only an overlay that succeeded saves the display state here.
    g_pWaveGraph->SaveDisplayState();
    g_pWaveGraph->ApplyOverlayRange();
  }
}

void CJobBarCHSelectAutoScaleDlg::LeaveOverlayMode() {
  displayMode = wv::graph::kSeparatePanes;
  if (g_pWaveGraph) g_pWaveGraph->viewSettings.displayMode = wv::graph::kSeparatePanes;
  EnableArrows(false);
  RefreshBoxes();
  // The graph's saved display state comes back after the boxes are refreshed for separate panes.
  if (g_pWaveGraph) g_pWaveGraph->RestoreDisplayState();
}

void CJobBarCHSelectAutoScaleDlg::SaveChecks() {
  UpdateData(TRUE);
  std::copy(std::begin(checks), std::end(checks), savedChecks);
}

bool CJobBarCHSelectAutoScaleDlg::ModeSwitchRefused(int wanted) {
  const int mode = g_pWaveGraph ? g_pWaveGraph->DisplayMode() : wv::graph::kSeparatePanes;
  // A switch goes ahead only with a record loaded and a mode different from the graph's. For
  // example, with no record and Single clicked, the graph's pane mode keeps Multi checked.
  if (RecordLoaded() && mode != wanted) return false;
  // Refused: the radio buttons keep showing the display as it is.
  displayMode = mode;
  CheckRadioButton(IDC_CHSEL_SINGLE, IDC_CHSEL_MULTI, mode == wv::graph::kOverlay ? IDC_CHSEL_SINGLE : IDC_CHSEL_MULTI);
  return true;
}

void CJobBarCHSelectAutoScaleDlg::OnSingle() {
  if (ModeSwitchRefused(wv::graph::kOverlay)) return;
  // The boxes are saved first so an overlay with nothing to show can restore them.
  SaveChecks();
  EnterOverlayMode();
  Redraw();
}

void CJobBarCHSelectAutoScaleDlg::OnMulti() {
  if (ModeSwitchRefused(wv::graph::kSeparatePanes)) return;
  // The boxes are written with the radio's new mode before LeaveOverlayMode restores the display
  // state.
  ApplyChannelChecks();
  LeaveOverlayMode();
  Redraw();
}

void CJobBarCHSelectAutoScaleDlg::OnChannelBox(UINT) {
  // Without a record, a click only ticks the box; the graph takes it at the next apply.
  if (!RecordLoaded()) return;
  ApplyChannelChecks();
  Redraw();
  UpdateData(FALSE);
}

void CJobBarCHSelectAutoScaleDlg::OnAll() {
  CWvWaveGraphFunc* graph = g_pWaveGraph;
  const int* input = InputFlags();
  if (!graph || !input) return;
  // The boxes before All are kept as the overlay fallback only when a record is loaded.
  if (RecordLoaded()) SaveChecks();
  const bool overlay = graph->DisplayMode() == wv::graph::kOverlay;
  for (int i = 0; i < wv::kChannelCount; ++i) {
    graph->displayOrder.displayOn[i] = 0;
    // All ticks the selected channels in overlay mode and the input-enabled channels otherwise.
    checks[i] = (overlay ? graph->displayOrder.selection[i] == 1 : input[i] == 1) ? 1 : 0;
    // Each box is also ticked on screen, since ApplyChannelChecks reads the boxes back with
    // UpdateData(TRUE).
    CheckDlgButton(kChannelBoxIds[i], checks[i] ? BST_CHECKED : BST_UNCHECKED);
  }
  ApplyChannelChecks();
  Redraw();
}

void CJobBarCHSelectAutoScaleDlg::OnReset() {
  if (RecordLoaded()) SaveChecks();
  for (int i = 0; i < wv::kChannelCount; ++i) {
    if (g_pWaveGraph) g_pWaveGraph->displayOrder.displayOn[i] = 0;
    checks[i] = 0;
    CheckDlgButton(kChannelBoxIds[i], BST_UNCHECKED);
  }
  ApplyChannelChecks();
  Redraw();
}

void CJobBarCHSelectAutoScaleDlg::OnUnitChosen() {
  if (!unitBox_.m_hWnd || !g_pRecCondition) return;
  const int index = unitBox_.GetCurSel();
  // No selection gives a negative index; picking the unit already shown changes nothing.
  if (index < 0) return;
  CString chosen;
  unitBox_.GetLBText(index, chosen);
  if (chosen == unitText) return;
  g_pRecCondition->SelectUnitByName(static_cast<const char*>(chosen));
  // The text is read back from the conditions, so the box shows their current unit whatever the
  // selection did.
  unitText = g_pRecCondition->GetCurrentUnitText().c_str();
  UpdateData(FALSE);
  // The display is rebuilt and redrawn only in overlay mode.
  if (displayMode == wv::graph::kOverlay) {
    EnterOverlayMode();
    Redraw();
  }
}

void CJobBarCHSelectAutoScaleDlg::OnWideningDone() {
  UpdateData(TRUE);
  if (!g_pWaveGraph) return;
  const int value = static_cast<int>(g_pWaveGraph->ParseZoomInput(static_cast<const char*>(widenText)));
  // Clamped to 10 to 1000 and rounded down to a multiple of 10. For example, 1234 gives 1000, 5
  // gives 10 and 257 gives 250.
  g_pWaveGraph->zoomPercent = std::clamp(value, kWidenMin, kWidenMax) / 10 * 10;
}

void CJobBarCHSelectAutoScaleDlg::OnAutoScaleChannels() {
  CWnd* button = GetDlgItem(IDC_CHSEL_AUTO_CHANNELS);
  // The view is the dialog's parent, and this button is its owner button, held pressed while the
  // dialog is open.
  CJobBarSetAutoScaleDlg dialog(g_pViewWnd, button);
  dialog.DoModal();
  UpdateData(FALSE);
}

void CJobBarCHSelectAutoScaleDlg::OnMaxArrows(NMHDR* header, LRESULT* result) {
  *result = 1;  // the control keeps its middle position
  // The arrows act only in overlay mode, where a positive iDelta raises the limit and any other
  // value lowers it.
  if (displayMode != wv::graph::kOverlay || !g_pWaveGraph) return;
  const auto* change = reinterpret_cast<const NMUPDOWN*>(header);
  if (change->iDelta > 0)
    g_pWaveGraph->RaiseYMax();
  else
    g_pWaveGraph->LowerYMax();
  Redraw();
}

void CJobBarCHSelectAutoScaleDlg::OnMinArrows(NMHDR* header, LRESULT* result) {
  *result = 1;
  if (displayMode != wv::graph::kOverlay || !g_pWaveGraph) return;
  const auto* change = reinterpret_cast<const NMUPDOWN*>(header);
  if (change->iDelta > 0)
    g_pWaveGraph->RaiseYMin();
  else
    g_pWaveGraph->LowerYMin();
  Redraw();
}

void CJobBarCHSelectAutoScaleDlg::OnWholeRecord() {
  if (!RecordLoaded() || !g_pRecCondition) return;
  int& axis = g_pRecCondition->Live().timeAxisIndex;
  // Only an index below kWholeRecordTimeAxis moves to it; an index at or above it stays. For
  // example, 40 becomes 81, while 90 is left as it is.
  if (axis > kWholeRecordTimeAxis - 1) return;
  axis = kWholeRecordTimeAxis;
  UpdateWholeRecordTimeAxis();
  Redraw();
}
