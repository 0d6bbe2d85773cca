/*
 * Runs the operation bar. Its two scroll bars page the waveform or the power spectrum, and its
 * numbered buttons pass an operation number to the controller, which carries out that step of the
 * current edit. OnCommand turns a clicked button id into its index in kOperationButtonIds plus
 * one. OnOperationButton then dispatches by job kind and, in the waveform job, by the graph's
 * editKind. Other code reaches the open bar only through g_pJobBar's operation slot, via
 * OperationController and RunOperation. The controller rebinds its buttons before each show and
 * operation.
 */
#include "recorder/bars/operation_bar.h"

#include <algorithm>

#include "platform/controls/afx_controls.h"
#include "recorder/acquisition/ad_record_func.h"
#include "recorder/analysis/analysis_func.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/bars/view_state.h"
#include "recorder/bars/wave_job_bar.h"
#include "recorder/bars/wave_side_bar_ids.h"
#include "recorder/core/current_job.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/job_state.h"
#include "recorder/core/published.h"
#include "recorder/display/wave_graph.h"

using namespace wv::bars;
namespace job = wv::job;

namespace {
constexpr int kEcgSkippedButton = 1123;  // the ECG bar's tenth button stays off after an operation

// Before paging in the plain cursor display or the two-cursor edit, the cursors go.
void PageWave(int code, int back, int forward) {
  // Edit kinds 0 and 3 lose their cursors before paging; other kinds keep them. Only SB_LINELEFT
  // and SB_LINERIGHT redraw, and any other scroll code still removes those cursors.
  if (g_pWaveGraph) {
    const int kind = g_pWaveGraph->kept.editKind;
    if (kind == 0 || kind == 3) g_pWaveGraph->RemoveCursors();
  }
  if (code == SB_LINELEFT) RedrawView(job::kRedraw, back);
  if (code == SB_LINERIGHT) RedrawView(job::kRedraw, forward);
}
}  // namespace

// Full-page and quarter-page scrolling differ only in the back and forward redraw codes handed to
// PageWave.
void ScrollWaveByPage(int code) { PageWave(code, wv::graph::kScrollPageBack, wv::graph::kScrollPageForward); }
void ScrollWaveByQuarterPage(int code) {
  PageWave(code, wv::graph::kScrollQuarterBack, wv::graph::kScrollQuarterForward);
}
void ScrollFrequencyGraph(int code) {
  // Only a shown power spectrum pages. changed is nonzero only when the analysis moved to another
  // interval, and only then, with a live view window, is the analysis redrawn.
  if (!g_pJobState || g_pJobState->analysisGraphKind != wv::kAnalysisPowerSpectrum || !g_pAnalysis) return;
  int changed = 0;
  if (code == SB_LINERIGHT) changed = g_pAnalysis->ShowNextInterval();
  if (code == SB_LINELEFT) changed = g_pAnalysis->ShowPrevInterval();
  if (changed && g_pViewWnd && ::IsWindow(g_pViewWnd->m_hWnd))
    g_pViewWnd->SendMessage(job::kMsgJobInvalidate, job::kRedrawAnalysis, job::kIdleSubCode);
}

// The stack-slot argument is not used, so the bar keeps its default slot. A failed Create deletes
// the object and returns null.
CWnd* wv::bars::MakeOperationBar(CWnd* view, int) {
  auto* bar = new CJobBarOperationDlg(view);
  if (!bar->Create(IDD_OPERATION_BAR, view)) {
    delete bar;
    return nullptr;
  }
  bar->ShowWindow(SW_SHOW);
  return bar;
}

namespace {
// dynamic_cast gives null when the operation slot holds no bar or holds another kind of window.
CJobBarOperationDlg* OpenOperationBar() {
  return g_pJobBar ? dynamic_cast<CJobBarOperationDlg*>(g_pJobBar->Bar(kOperationBar)) : nullptr;
}
}  // namespace

CWvEditOperationFunc* wv::bars::OperationController() {
  CJobBarOperationDlg* bar = OpenOperationBar();
  return bar ? &bar->controller : nullptr;
}

void wv::bars::RunOperation(int operation) {
  if (CJobBarOperationDlg* bar = OpenOperationBar()) bar->OnOperationButton(operation);
}

BEGIN_MESSAGE_MAP(CJobBarOperationDlg, CDialog)
ON_WM_SHOWWINDOW()
ON_WM_HSCROLL()
END_MESSAGE_MAP()

CJobBarOperationDlg::CJobBarOperationDlg(CWnd* parent) : CDialog(IDD_OPERATION_BAR, parent) {}

BOOL CJobBarOperationDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  controller.BindButtons();
  return TRUE;
}

void CJobBarOperationDlg::OnShowWindow(BOOL show, UINT status) {
  // Buttons are rebound on hide as well as on show. Only a show places the bar and, in the
  // waveform and frequency jobs, resets the buttons.
  CDialog::OnShowWindow(show, status);
  controller.BindButtons();
  if (!show) return;
  PlaceBar();
  const int kind = wv::CurrentJobKind();
  if (kind == wv::kJobWaveDisplay || kind == wv::kJobFrequencyDisplay) controller.ResetButtons();
}

void CJobBarOperationDlg::PlaceBar() {
  CWvWaveGraphFunc* graph = g_pWaveGraph;
  if (!graph) return;
  CRect own;
  GetWindowRect(&own);
  // Under the nearest bar of the stack that is open: with none open above, the bar starts at the
  // view's top rather than at the screen's.
  int slot = std::clamp(stackSlot, 0, wv::graph::kBarCount - 1);
  while (slot > 0 && ::IsRectEmpty(&graph->barRects[slot])) --slot;
  // For example, stackSlot 2 with barRects[2] empty and barRects[1] filled places the bar under
  // slot 1. If every slot down to 0 is empty, the view's top is used instead.
  RECT place = graph->PlaceSidePanel(slot, own);
  if (::IsRectEmpty(&graph->barRects[slot]) && graph->view) {
    RECT viewRect{};
    ::GetWindowRect(graph->view, &viewRect);
    place.top = viewRect.top;
  }
  // A view too short for the bar gives zero height rather than a negative one.
  place.bottom = std::max(place.bottom, place.top);
  MoveWindow(place.left, place.top, place.right - place.left, place.bottom - place.top);
}

void CJobBarOperationDlg::OnHScroll(UINT code, UINT position, CScrollBar* bar) {
  // Scrolls only with a record loaded and a scroll-bar sender. The base handler runs in every
  // case.
  if (RecordLoaded() && bar) {
    const int id = bar->GetDlgCtrlID();
    const int kind = wv::CurrentJobKind();
    const bool page = id == IDC_OPERATION_PAGE_SCROLL;
    // The waveform and ECG jobs scroll by whichever bar sent the code, while the frequency job
    // treats both bars alike.
    if (kind == wv::kJobWaveDisplay || kind == wv::kJobEcgEditing) {
      if (page) ScrollWaveByPage(static_cast<int>(code));
      if (id == IDC_OPERATION_QUARTER_SCROLL) ScrollWaveByQuarterPage(static_cast<int>(code));
    } else if (kind == wv::kJobFrequencyDisplay && (page || id == IDC_OPERATION_QUARTER_SCROLL)) {
      ScrollFrequencyGraph(static_cast<int>(code));
    }
  }
  CDialog::OnHScroll(code, position, bar);
}

BOOL CJobBarOperationDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  // A click on the i-th id of kOperationButtonIds runs operation i + 1, so the first id runs
  // operation 1. Other commands and notifications go to the base handler.
  if (HIWORD(wParam) == BN_CLICKED) {
    const auto id = static_cast<int>(LOWORD(wParam));
    for (int i = 0; i < kOperationCount; ++i) {
      if (id != kOperationButtonIds[i]) continue;
      OnOperationButton(i + 1);
      return TRUE;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CJobBarOperationDlg::OnOperationButton(int operation) {
  controller.BindButtons();
  // In the waveform job, the operation goes to the step set of the graph's edit kind. With no
  // graph, or with an unlisted kind, nothing runs.
  switch (wv::CurrentJobKind()) {
    case wv::kJobWaveDisplay:
      switch (g_pWaveGraph ? g_pWaveGraph->kept.editKind : 0) {
        case wv::kEditCurveDetrend: controller.RunCurveDetrendOp(operation); break;
        case wv::kEditMultiPointDetrend: controller.RunMultiPointDetrendOp(operation); break;
        case wv::kEditLinearDetrend: controller.RunLinearDetrendOp(operation); break;
        case wv::kEditSpline: controller.RunSplineEditOp(operation); break;
        default: break;
      }
      break;
    case wv::kJobEcgEditing:
      controller.RunRPointEditOp(operation);
      // After each R-point operation, every button of the ECG bar is enabled again except
      // kEcgSkippedButton.
      if (CWnd* ecg = g_pJobBar ? g_pJobBar->Bar(kEcgBar) : nullptr; ecg && ::IsWindow(ecg->m_hWnd)) {
        for (int id : kWaveBarButtonIds)
          if (HWND button = ::GetDlgItem(ecg->m_hWnd, id)) ::EnableWindow(button, id != kEcgSkippedButton);
      }
      break;
    default: break;
  }
}
