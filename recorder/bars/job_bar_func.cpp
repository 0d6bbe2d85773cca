/*
 * Manages the job bars. A table of factories by slot builds each bar window on demand, and
 * CWvJobBarFunc holds one window per slot while it opens, places and destroys them. Job codes from
 * the view reach one dispatcher per job: recording, perspiration recording, wave display,
 * frequency, ECG and filter design. Each dispatcher opens or closes its job's bars, has the wave
 * graph lay out or scroll the plot, and passes the start and end of an edit to the operation bar.
 * Stack rows that the wave graph reserves for bars are cleared before a bar is made or after it
 * goes. Redraws run through the call set by SetViewRedraw, and readout updates and printing pass
 * through here too.
 */
#include "recorder/bars/job_bar_func.h"

#include <algorithm>
#include <utility>

#include "recorder/acquisition/ad_record_func.h"
#include "recorder/acquisition/thread_func.h"
#include "recorder/analysis/analysis_func.h"
#include "recorder/bars/ch_select_bar.h"
#include "recorder/bars/disp_position_bar.h"
#include "recorder/bars/edit_operation_func.h"
#include "recorder/bars/main_menu.h"
#include "recorder/bars/measure_bar.h"
#include "recorder/bars/operation_bar.h"
#include "recorder/bars/pending_jobs.h"
#include "recorder/bars/readout_bar.h"
#include "recorder/bars/view_state.h"
#include "recorder/bars/vkm_measure_bar.h"
#include "recorder/bars/vkm_readout_bar.h"
#include "recorder/bars/wave_job_bar.h"
#include "recorder/core/current_job.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/job_state.h"
#include "recorder/core/line_cursor_set.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/display/wave_graph.h"
#include "recorder/files/data_file_func.h"

namespace job = wv::job;
using namespace wv::bars;

namespace {

// Factories indexed by bar slot. Slot 0 is never filled, because SetBarFactory refuses it.
std::array<BarFactory, kSlotCount> factories{};
// Stays null until SetViewRedraw runs, and until then every redraw request does nothing.
ViewRedraw redrawView = nullptr;

void ClearStack(int stackSlot) {
  // Stack rows are clamped to 0..9; row 9 is the lowest, the display-position bar's.
  if (g_pWaveGraph) g_pWaveGraph->ClearBarRect(std::clamp(stackSlot, 0, 9));
}

HDC HandleOf(CDC* dc) { return dc ? dc->m_hDC : nullptr; }

// Lays the channel panes out by the display mode and draws the axes and captions.
void GraphLayoutSequence(CDC* dc) {
  CWvWaveGraphFunc* graph = g_pWaveGraph;
  if (!graph || !dc) return;
  // Channel ranges are checked before the panes are laid out from them.
  graph->CheckChannelRanges();
  const RECT frame = graph->LayoutFrame();
  const int mode = graph->DisplayMode();
  if (mode == wv::graph::kSeparatePanes)
    graph->SplitPanes(frame);
  else if (mode == wv::graph::kOverlay)
    graph->SetOverlayPanes(frame);
  else
    return;
  graph->SetAllChannelWindows();
  graph->DrawAxes(dc->m_hDC);
  if (mode == wv::graph::kSeparatePanes)
    graph->DrawChannelCaptions(dc->m_hDC);
  else
    graph->DrawOverlayCaptions(dc->m_hDC);
}

// Whether the sample memory holds a record of the analog recording job to draw: a finished or
// running recording, or a record read from a file. A monitor stores nothing, and a recording the
// recording conditions discarded is gone, though its samples still lie in the memory.
bool AnalogRecordToShow() {
  const CWvADRecordFunc* r = g_pADRecord;
  if (!r) return false;
  // For example, a running monitor with nothing ended and no file loaded gives false, so only the
  // empty panes are drawn.
  const bool recording = r->state == wv::rec::kStateRunning && r->mode == wv::rec::kModeRecording;
  return r->endCount > 0 || recording || r->fileLoaded == 1;
}

// The analog recording job's whole picture anew (labels of an old scale stand outside the
// frame): the record in the window of the display command, or the empty panes.
void DrawAnalogRecordPicture(CDC* dc, std::int64_t sub) {
  // The whole client area is cleared first, so labels of an earlier scale do not stay.
  g_pWaveGraph->ClearClientArea(HandleOf(dc));
  if (AnalogRecordToShow())
    g_pWaveGraph->ScrollLive(HandleOf(dc), static_cast<int>(sub));
  else
    GraphLayoutSequence(dc);
}

void ScrollGraph(CDC* dc, std::int64_t sub) {
  if (g_pWaveGraph && dc) g_pWaveGraph->ScrollInDC(dc->m_hDC, static_cast<int>(sub));
}

void Redraw(std::int64_t code, std::int64_t sub) {
  if (redrawView) redrawView(code, sub);
}

// Tells the view that a job's bars are not part of this build; the view answers after the
// paint that is running now with a message box and ends the job.
void ReportUnavailable(CWnd* view, int jobKind) {
  // The message is posted, so the paint in progress finishes before the view reports and ends the
  // job.
  if (view && ::IsWindow(view->m_hWnd)) view->PostMessage(job::kMsgJobUnavailable, static_cast<WPARAM>(jobKind), 0);
}

}  // namespace

BarFactory wv::bars::SetBarFactory(int slot, BarFactory factory) {
  // Out-of-range slots return nullptr and leave the table unchanged; otherwise the previous
  // factory is returned.
  if (slot <= 0 || slot >= kSlotCount) return nullptr;
  return std::exchange(factories[slot], factory);
}

bool wv::bars::HasBarFactory(int slot) { return slot > 0 && slot < kSlotCount && factories[slot] != nullptr; }

void wv::bars::SetViewRedraw(ViewRedraw redraw) { redrawView = redraw; }
void wv::bars::RedrawView(std::int64_t code, std::int64_t displayCommand) { Redraw(code, displayCommand); }

CWvJobBarFunc::~CWvJobBarFunc() {
  // Every slot from 1 up is destroyed, each only when it holds a bar.
  for (int slot = 1; slot < kSlotCount; ++slot) DestroySlot(slot);
}

CWnd* CWvJobBarFunc::Bar(int slot) const { return (slot > 0 && slot < kSlotCount) ? slots_[slot] : nullptr; }

bool CWvJobBarFunc::OpenSlot(int slot, int stackSlot, CWnd* view) {
  // An open slot answers true without calling its factory, so a new stack row is not applied to
  // it.
  if (slots_[slot]) return true;
  if (!factories[slot]) return false;
  // A factory that answers nullptr leaves the slot empty and makes the open fail.
  slots_[slot] = factories[slot](view, stackSlot);
  return slots_[slot] != nullptr;
}

void CWvJobBarFunc::DestroySlot(int slot) {
  if (slot <= 0 || slot >= kSlotCount || !slots_[slot]) return;
  CWnd* bar = slots_[slot];
  // DestroyWindow is called only on a live window; a slot whose window is already gone is just
  // deleted.
  if (::IsWindow(bar->m_hWnd)) bar->DestroyWindow();
  // The window's end may already have emptied the slot through the manager.
  if (slots_[slot] == bar) {
    delete bar;
    slots_[slot] = nullptr;
  }
}

// ---- Open and close ----

void CWvJobBarFunc::DestroyDispBar(int stackSlot) {
  ClearStack(stackSlot);
  DestroySlot(kDispBar);
}

void CWvJobBarFunc::CloseWaveSideBars() {
  CloseOperationBar();
  // The readout bar in row 2 goes along with the other side bars.
  DestroyDispBar(2);
  CloseDispPositionBar();
  CloseCHSelectBar();
}

void CWvJobBarFunc::OpenWaveSideBars(CWnd* view) {
  OpenCHSelectBar(view);
  OpenDispBar(2, view);  // a readout bar already there stays
  OpenOperationBar(view);
  OpenDispPositionBar(view);  // last: it may take the row under the others, beside the operation bar
}

bool CWvJobBarFunc::OpenJobBar(int slot, CWnd* view) {
  // Row 0 is cleared only when the bar is not open yet, so an open job bar keeps its row.
  if (!Has(slot)) ClearStack(0);
  if (!OpenSlot(slot, 0, view)) return false;
  // While a job's own bar is up no other job may start over it: a job entered from another one
  // (the frequency, ECG and filter-design jobs from the waveform display, and the way back) keeps
  // the menu bar grey as a job started from the menu does.
  EnableMainMenu(view, 0, 0);
  return true;
}
bool CWvJobBarFunc::OpenMeasureBar(CWnd* view) { return OpenJobBar(kMeasureBar, view); }
bool CWvJobBarFunc::OpenVKMMeasureBar(CWnd* view) { return OpenJobBar(kVkmMeasureBar, view); }
bool CWvJobBarFunc::OpenWaveBar(CWnd* view) { return OpenJobBar(kWaveBar, view); }
bool CWvJobBarFunc::OpenDispBar(int stackSlot, CWnd* view) {
  // A readout bar already open is neither rebuilt nor moved, and counts as success.
  if (Has(kDispBar)) return true;
  ClearStack(stackSlot);
  const bool opened = OpenSlot(kDispBar, std::clamp(stackSlot, 0, 9), view);
  // The row under the bars follows the readout bar, which takes the place of what stood in its
  // slot (the R-point editing sheet, taller, after an edit).
  PlaceDispPositionBar();
  return opened;
}
bool CWvJobBarFunc::OpenVKMDispBar(CWnd* view) {
  // The perspiration readout takes row 1, which is cleared only when that bar is new.
  if (!Has(kVkmDispBar)) ClearStack(1);
  return OpenSlot(kVkmDispBar, 1, view);
}
bool CWvJobBarFunc::OpenDispPositionBar(CWnd* view) { return OpenSlot(kDispPositionBar, 0, view); }
bool CWvJobBarFunc::OpenCHSelectBar(CWnd* view) { return OpenSlot(kChannelSelectBar, 1, view); }
bool CWvJobBarFunc::OpenOperationBar(CWnd* view) { return OpenSlot(kOperationBar, 0, view); }
bool CWvJobBarFunc::OpenFrequGraphOperationBar(CWnd* view) { return OpenSlot(kFrequencyGraphBar, 1, view); }
bool CWvJobBarFunc::OpenECGBar(CWnd* view) { return OpenJobBar(kEcgBar, view); }
bool CWvJobBarFunc::OpenRPointEditSheet(int stackSlot, CWnd* view) {
  if (Has(kRPointSheet)) return true;
  ClearStack(stackSlot);
  const bool opened = OpenSlot(kRPointSheet, std::clamp(stackSlot, 0, 9), view);
  PlaceDispPositionBar();  // under the sheet when it takes the row under the bars
  // The plot is redrawn only when the sheet really opened, because it now shares the area.
  if (opened) Redraw(job::kRedrawAfterChange, job::kIdleSubCode);
  return opened;
}

void CWvJobBarFunc::CloseMeasureBar(CWnd* view) {
  if (Has(kMeasureBar)) {
    ClearStack(0);
    DestroySlot(kMeasureBar);
  }
  // The menu is enabled again even when the bar was already gone, so closing a job never leaves it
  // grey.
  EnableMainMenu(view, 1, 0);
}
void CWvJobBarFunc::CloseVKMMeasureBar(CWnd* view) {
  if (Has(kVkmMeasureBar)) {
    ClearStack(0);
    DestroySlot(kVkmMeasureBar);
  }
  EnableMainMenu(view, 1, 0);
}
void CWvJobBarFunc::CloseWaveBar(CWnd* view) {
  if (Has(kWaveBar)) {
    ClearStack(0);
    DestroySlot(kWaveBar);
  }
  EnableMainMenu(view, 1, 0);
}
void CWvJobBarFunc::CloseFrequencyBar() {
  if (!Has(kFrequencyBar)) return;
  DestroySlot(kFrequencyBar);
  // Closing the frequency bar sends the view back to the wave display with a redraw.
  SendToView(job::kMsgJobSwitch, job::kSwitchToWave, job::kRedraw);
}
void CWvJobBarFunc::CloseECGBar() {
  if (!Has(kEcgBar)) return;
  DestroySlot(kEcgBar);
  SendToView(job::kMsgJobSwitch, job::kSwitchToWave, job::kRedraw);
}
void CWvJobBarFunc::CloseDispPositionBar() {
  // Row 9 is freed even when no position bar is open.
  ClearStack(kDispPositionStackSlot);
  DestroySlot(kDispPositionBar);
}
void CWvJobBarFunc::CloseCHSelectBar() {
  if (!Has(kChannelSelectBar)) return;
  ClearStack(1);
  DestroySlot(kChannelSelectBar);
}
void CWvJobBarFunc::CloseOperationBar() { DestroySlot(kOperationBar); }
void CWvJobBarFunc::CloseExtraPanel() { DestroySlot(kExtraPanel); }
void CWvJobBarFunc::CloseRPointEditSheet(int stackSlot) {
  if (!Has(kRPointSheet)) return;
  ClearStack(stackSlot);
  DestroySlot(kRPointSheet);
  PlaceDispPositionBar();
  // The plot gets the sheet's rows back, so it is redrawn after the change.
  Redraw(job::kRedrawAfterChange, job::kIdleSubCode);
}
void CWvJobBarFunc::CloseTimeBaseCorrectionDlg() {
  if (!Has(kTimeBaseCorrectionPanel)) return;
  DestroySlot(kTimeBaseCorrectionPanel);
  Redraw(job::kRedrawAfterChange, job::kIdleSubCode);
}
void CWvJobBarFunc::CloseFileCHSynthesisDlg() {
  if (!Has(kChannelSynthesisPanel)) return;
  DestroySlot(kChannelSynthesisPanel);
  // Channels may have been added: the channel-select bar and the traces follow them.
  RefreshChannelSelectBar();
  if (g_pWaveGraph) g_pWaveGraph->ClearTraceCache();
  Redraw(job::kRedrawAfterChange, job::kIdleSubCode);
}
void CWvJobBarFunc::CloseFourOperationsDlg() {
  if (!Has(kFourOperationsPanel)) return;
  DestroySlot(kFourOperationsPanel);
  // The calculation rewrote samples: the traces are read again, not taken from the cache.
  Redraw(job::kRedrawAfterChange, job::kOperationSubCode);
}

// ---- Dispatchers ----

int CWvJobBarFunc::DispatchMeasureJob(std::int64_t code, std::int64_t sub, CWnd* view, CDC* dc) {
  // Every dispatcher answers 1, whatever the code and whether or not a bar opened.
  switch (code) {
    case job::kOpenRecording:
      if (!OpenMeasureBar(view)) {
        // A failed open reports the job as unavailable; the menu was not greyed, because
        // OpenJobBar fails before that step.
        ReportUnavailable(view, wv::kJobAnalogRecording);
        break;
      }
      // The readout bar goes into row 1 for the recording job.
      if (!Has(kDispBar)) OpenDispBar(1, view);
      if (auto* readout = static_cast<CWvDispBarDlg*>(Bar(kDispBar)))
        for (int i = 0; i < kReadoutChannelBoxes; ++i) readout->channelEdits[i].EnableWindow(FALSE);
      GraphLayoutSequence(dc);
      break;
    case job::kCloseRecording:
    case job::kCloseJob:
      CloseMeasureBar(view);
      DestroyDispBar(1);
      break;
    case job::kRecordingEnded:
      if (auto* bar = static_cast<CJobBarMeasureDlg*>(Bar(kMeasureBar))) {
        // Event keys are cleared and the idle pattern set; the record is drawn from its recorded
        // start before the save question is asked.
        bar->eventKeys = 0;
        bar->ApplyPattern(kPatternIdle);
        if (g_pWaveGraph && dc) DrawAnalogRecordPicture(dc, wv::graph::kScrollRecordedStart);
        bar->AskSaveRecording();
      }
      break;
    case job::kRedraw:
      // A redraw with sub-code 0 draws nothing here.
      if (Has(kMeasureBar) && sub != 0 && g_pWaveGraph && dc) DrawAnalogRecordPicture(dc, sub);
      break;
    default: break;
  }
  return 1;
}

int CWvJobBarFunc::DispatchVKMMeasureJob(std::int64_t code, CWnd* view, CDC* dc) {
  switch (code) {
    case job::kOpenRecording:
      if (!OpenVKMMeasureBar(view)) {
        // Two job kinds share this dispatcher, so the current kind is reported.
        ReportUnavailable(view, wv::CurrentJobKind());
        break;
      }
      OpenVKMDispBar(view);
      if (auto* readout = static_cast<CWvDispVKMBarDlg*>(Bar(kVkmDispBar))) {
        // The record time is split before the readout shows the set time and clears the record
        // time.
        if (g_pADRecord) g_pADRecord->SplitRecordTime();
        readout->ShowSetTime();
        readout->ClearRecordTime();
      }
      if (g_pWaveGraph) g_pWaveGraph->RedrawLiveFrame();
      break;
    case job::kCloseRecording:
    case job::kCloseJob:
      CloseVKMMeasureBar(view);
      ClearStack(1);
      DestroySlot(kVkmDispBar);
      break;
    case job::kRecordingEnded:
      if (auto* bar = static_cast<CJobBarVKMMeasureDlg*>(Bar(kVkmMeasureBar))) {
        // The recording mode is cleared before the recorded start is drawn and the save question
        // is asked.
        if (g_pADRecord) g_pADRecord->mode = wv::rec::kModeNone;
        if (g_pWaveGraph && dc) {
          g_pWaveGraph->ClearClientArea(HandleOf(dc));
          g_pWaveGraph->ScrollLive(HandleOf(dc), wv::graph::kScrollRecordedStart);
        }
        bar->AskSaveVKMRecording(0);
      }
      break;
    case job::kRedraw:
      if (Has(kVkmMeasureBar)) RedrawPerspirationLive();
      break;
    default: break;
  }
  return 1;
}

void CWvJobBarFunc::RedrawPerspirationLive() {
  if (!g_pWaveGraph) return;
  const int mode = g_pADRecord ? g_pADRecord->mode : wv::rec::kModeNone;
  // Without a recording mode or a worker, only the live frame is drawn again.
  if (mode == wv::rec::kModeNone || !g_pThread) {
    g_pWaveGraph->RedrawLiveFrame();
    return;
  }
  // While the worker runs, what it wrote is flushed and the live view drawn again from the rings.
  g_pThread->serialPort.FlushDisplayRings();
  g_pWaveGraph->RedrawLiveView(3);
  // After the redraw the flush request is cleared and the pen is marked as positioned.
  g_pThread->serialPort.flushPending = 0;
  if (g_pADRecord) g_pADRecord->penPositioned = 1;
}

int CWvJobBarFunc::DispatchWaveJob(std::int64_t code, std::int64_t sub, CWnd* view, CDC* dc) {
  switch (code) {
    case job::kOpenWave:
      if (!OpenWaveBar(view)) {
        ReportUnavailable(view, wv::kJobWaveDisplay);
        break;
      }
      // The side bars open after the wave bar, so they stack under it.
      OpenWaveSideBars(view);
      GraphLayoutSequence(dc);
      break;
    case job::kCloseWave:
    case job::kCloseJob:
      CloseWaveSideBars();
      CloseWaveBar(view);
      // The current job's panels and bars are closed as well, through CloseCurrentJobBars.
      CloseCurrentJobBars();
      break;
    case job::kCloseSine:
      // The wave bar's buttons are enabled again as the sine panel goes.
      EnableAllWaveBarButtons();
      DestroySlot(kSinePanel);
      break;
    case job::kOpenSine: OpenSlot(kSinePanel, 0, view); break;
    case job::kCloseSweepSine:
      EnableAllWaveBarButtons();
      DestroySlot(kSweepSinePanel);
      break;
    case job::kOpenSweepSine: OpenSlot(kSweepSinePanel, 0, view); break;
    case job::kCloseTimeBaseCorrection: CloseTimeBaseCorrectionDlg(); break;
    case job::kOpenTimeBaseCorrection: OpenSlot(kTimeBaseCorrectionPanel, 0, view); break;
    case job::kCloseChannelSynthesis: CloseFileCHSynthesisDlg(); break;
    case job::kOpenChannelSynthesis: OpenSlot(kChannelSynthesisPanel, 0, view); break;
    case job::kCloseFourOperations: CloseFourOperationsDlg(); break;
    case job::kOpenFourOperations: OpenSlot(kFourOperationsPanel, 0, view); break;
    case job::kCloseIndexList: DestroySlot(kIndexList); break;
    case job::kOpenIndexList: OpenSlot(kIndexList, 0, view); break;
    case job::kRedraw:
    case job::kRedrawAfterChange:
      // The plot scrolls only while the wave bar is up, but the position bar is synced either way.
      // Passing 1 for kRedrawAfterChange makes it refresh its DDX value too.
      if (Has(kWaveBar)) ScrollGraph(dc, sub);
      if (CWnd* bar = Bar(kDispPositionBar))
        bar->SendMessage(kMsgSyncDisplayPosition, code == job::kRedrawAfterChange ? 1 : 0, 0);
      break;
    case job::kPrint:
      // Printing happens only while the job's bar is shown.
      if (Has(kWaveBar)) PrintCurrentJob();
      break;
    case job::kRefreshChannelSelect: RefreshChannelSelectBar(); break;
    case job::kBeginEdit: BeginWaveEdit(); break;
    case job::kEndEdit:
      // dynamic_cast gives nullptr when the slot is empty or holds another bar type, and then
      // nothing is enabled.
      if (auto* bar = dynamic_cast<CJobBarWaveDlg*>(Bar(kWaveBar))) bar->EnableBarButtons(1);
      break;
    default: break;
  }
  return 1;
}

void CWvJobBarFunc::RefreshChannelSelectBar() {
  if (auto* bar = dynamic_cast<CJobBarCHSelectAutoScaleDlg*>(Bar(kChannelSelectBar)); bar && ::IsWindow(bar->m_hWnd))
    bar->RefreshChannelBoxes();
}

void CWvJobBarFunc::BeginWaveEdit() {
  // An edit starts only with the wave bar and the position bar open and a channel chosen; a
  // cancelled choice leaves every button as it was.
  if (!Has(kWaveBar) || !Has(kDispPositionBar) || SelectEditChannel() == IDCANCEL) return;
  // The wave bar's buttons stay disabled for the edit; kEndEdit enables them again.
  if (auto* bar = dynamic_cast<CJobBarWaveDlg*>(Bar(kWaveBar))) bar->EnableBarButtons(0);
  if (auto* bar = dynamic_cast<CJobBarOperationDlg*>(Bar(kOperationBar))) bar->controller.BeginEditOperation();
  RefreshChannelSelectBar();
}

void CWvJobBarFunc::BeginRPointEdit(CWnd* view) {
  if (!Has(kEcgBar)) return;
  // The readout in row 2 makes way for the sheet, which opens in that row.
  DestroyDispBar(2);
  auto* operations = dynamic_cast<CJobBarOperationDlg*>(Bar(kOperationBar));
  if (operations) {
    // The operation bar is moved beside the sheet's slot before the sheet opens.
    operations->stackSlot = CJobBarOperationDlg::kBesideSheetSlot;
    operations->PlaceBar();
  }
  OpenRPointEditSheet(2, view);
  if (CWnd* ecg = Bar(kEcgBar); ecg && ::IsWindow(ecg->m_hWnd)) {
    // During the edit, the ECG bar's buttons 1114 and 1116 stay enabled and 1113, 1115 and 1117
    // are disabled.
    const std::pair<int, bool> states[] = {{1113, false}, {1114, true}, {1115, false}, {1116, true}, {1117, false}};
    for (auto [id, on] : states)
      if (HWND button = ::GetDlgItem(ecg->m_hWnd, id)) ::EnableWindow(button, on);
  }
  if (operations) operations->controller.BeginEditOperation();
  RefreshChannelSelectBar();
}

void CWvJobBarFunc::EndRPointEdit(CWnd* view) {
  // The sheet goes first, then the readout comes back in row 2 and the operation bar returns under
  // it.
  CloseRPointEditSheet(3);
  OpenDispBar(2, view);
  if (auto* operations = dynamic_cast<CJobBarOperationDlg*>(Bar(kOperationBar))) {
    operations->stackSlot = CJobBarOperationDlg::kUnderReadoutSlot;
    operations->PlaceBar();
  }
  // The plot is redrawn from the start after the bars change.
  Redraw(job::kRedrawAfterChange, job::kRedrawFromStartSubCode);
  if (CWnd* ecg = Bar(kEcgBar); ecg && ::IsWindow(ecg->m_hWnd))
    for (int id = 1113; id <= 1117; ++id)
      if (HWND button = ::GetDlgItem(ecg->m_hWnd, id)) ::EnableWindow(button, TRUE);
}

int CWvJobBarFunc::SelectEditChannel() {
  // This default caption stands for any edit kind not listed.
  const char* caption = "処理CH選択";
  switch (g_pWaveGraph ? g_pWaveGraph->kept.editKind : 0) {
    case wv::kEditCurveDetrend: caption = "曲線ﾄﾚﾝﾄﾞ除去CH選択"; break;
    case wv::kEditMultiPointDetrend: caption = "多点直線ﾄﾚﾝﾄﾞ除去CH選択"; break;
    case wv::kEditLinearDetrend: caption = "直線ﾄﾚﾝﾄﾞ除去CH選択"; break;
    case wv::kEditSpline: caption = "ｽﾌﾟﾗｲﾝ補間波形編集CH選択"; break;
    default: break;
  }
  ChannelSelectTexts& texts = PendingChannelSelectTexts();
  // The texts are set only for this run of the channel dialog and cleared afterwards, so later
  // runs of it do not show them.
  texts = {caption, "決定"};
  const INT_PTR result = RunDialog(kChannelSelectDialog, g_pViewWnd);
  texts = {};
  // The view is redrawn after the dialog whatever the answer.
  Redraw(job::kRedraw, job::kIdleSubCode);
  if (result == IDOK && g_pRecCondition && g_pWaveGraph)
    g_pRecCondition->CopyChannelToWorkArea(g_pWaveGraph->kept.editChannel);
  // Any answer other than IDOK is reported as IDCANCEL.
  return result == IDOK ? IDOK : IDCANCEL;
}

int CWvJobBarFunc::DispatchFrequencyJob(std::int64_t code, CWnd* view, CDC* dc) {
  switch (code) {
    case job::kOpenFrequency:
      // The wave display's bars close before the frequency bar opens in row 0.
      CloseWaveSideBars();
      CloseWaveBar(view);
      if (!OpenJobBar(kFrequencyBar, view)) {
        ReportUnavailable(view, wv::kJobFrequencyDisplay);
        break;
      }
      OpenFrequGraphOperationBar(view);
      if (!Has(kDispBar)) OpenDispBar(2, view);
      OpenOperationBar(view);
      break;
    case job::kCloseFrequency:
    case job::kCloseJob:
      // Closing takes down the operation bar, the readout, the graph bar's row 1 and the job bar,
      // then reopens the wave display's bars.
      CloseOperationBar();
      DestroyDispBar(2);
      ClearStack(1);
      DestroySlot(kFrequencyGraphBar);
      CloseFrequencyBar();
      OpenWaveBar(view);
      OpenWaveSideBars(view);
      break;
    case job::kRedrawAnalysis:
      // The transfer-function graphs when the job shows their result, else the spectrum pages
      // (which leave an empty plot area without a spectrum result).
      if (Has(kFrequencyBar) && g_pAnalysis && g_pJobState && dc) {
        if (g_pJobState->analysisGraphKind == wv::kAnalysisTransferFunction && g_pAnalysis->m_freq.resultFlag)
          g_pAnalysis->DrawTransferGraphs(dc->GetSafeHdc(), 1);
        else
          g_pAnalysis->DrawAnalysis(dc->GetSafeHdc(), 1);
      }
      break;
    case job::kPrint:
      if (Has(kFrequencyBar)) PrintCurrentJob();
      break;
    default: break;
  }
  return 1;
}

int CWvJobBarFunc::DispatchECGJob(std::int64_t code, std::int64_t sub, CWnd* view, CDC* dc) {
  switch (code) {
    case job::kOpenEcg:
      // The wave bars close before the ECG bar opens. The side bars come back under it, and the
      // record is redrawn from the start.
      CloseWaveSideBars();
      CloseWaveBar(view);
      if (!OpenECGBar(view)) {
        ReportUnavailable(view, wv::kJobEcgEditing);
        break;
      }
      OpenWaveSideBars(view);
      Redraw(job::kRedrawAfterChange, job::kRedrawFromStartSubCode);
      break;
    case job::kCloseEcg:
    case job::kCloseJob:
      // The R-point sheet closes first, then the side bars and the ECG bar; the wave display's
      // bars follow.
      CloseRPointEditSheet(3);
      CloseWaveSideBars();
      CloseECGBar();
      OpenWaveBar(view);
      OpenWaveSideBars(view);
      break;
    case job::kRedraw:
    case job::kRedrawAfterChange:
      if (Has(kEcgBar)) ScrollGraph(dc, sub);
      if (CWnd* bar = Bar(kDispPositionBar))
        bar->SendMessage(kMsgSyncDisplayPosition, code == job::kRedrawAfterChange ? 1 : 0, 0);
      break;
    case job::kBeginEdit: BeginRPointEdit(view); break;
    case job::kRefreshChannelSelect: RefreshChannelSelectBar(); break;
    case job::kEndEdit: EndRPointEdit(view); break;
    case job::kPrint:
      if (Has(kEcgBar)) PrintCurrentJob();
      break;
    default: break;
  }
  return 1;
}

int CWvJobBarFunc::RunFilterJob(std::int64_t code, CWnd* view, CDC* dc) {
  switch (code) {
    case job::kOpenFilterDesign:
      if (!OpenJobBar(kFilterDesignBar, view)) ReportUnavailable(view, wv::kJobFilterDesign);
      // busy is cleared on both open and close, so a print request is never left blocked.
      busy = 0;
      break;
    case job::kCloseFilterDesign:
    case job::kCloseJob:
      // The parameter panel ends with the job: left open, its every apply would rewrite the
      // sampling period of whatever record is read afterwards.
      DestroySlot(kFilterParameterDialog);
      DestroySlot(kFilterDesignBar);
      busy = 0;
      break;
    case job::kOpenFilterParameters: OpenSlot(kFilterParameterDialog, 0, view); break;
    case job::kCloseFilterParameters: DestroySlot(kFilterParameterDialog); break;
    case job::kFilterResponse:
      if (Has(kFilterDesignBar) && g_pAnalysis && dc) {
        // The wait cursor covers the drawing of the filter response.
        CWaitCursor wait;
        g_pAnalysis->DrawFilterResponse(dc->GetSafeHdc());
      }
      break;
    case job::kPrint:
      if (Has(kFilterDesignBar)) PrintCurrentJob();
      break;
    default: break;
  }
  return 1;
}

// ---- Bars of the current job ----

void CWvJobBarFunc::CloseCurrentJobBars() {
  // Closes the bars by the current job kind, each in the same order as that job's own close.
  switch (wv::CurrentJobKind()) {
    case wv::kJobAnalogRecording:
      CloseMeasureBar(g_pViewWnd);
      DestroyDispBar(1);
      break;
    case wv::kJobSerialPerspiration:
    case wv::kJobBoardPerspiration:
      // The worker is stopped before the bars go, so nothing writes into them or the live set
      // any more; closing the job bar puts the analog settings back into the live conditions,
      // which the settings store then writes.
      if (g_pADRecord) g_pADRecord->AbortPerspirationRun();
      CloseVKMMeasureBar(g_pViewWnd);
      ClearStack(1);
      DestroySlot(kVkmDispBar);
      break;
    case wv::kJobWaveDisplay:
      CloseExtraPanel();
      CloseTimeBaseCorrectionDlg();
      CloseFileCHSynthesisDlg();
      CloseWaveSideBars();
      // The wave bar is closed only when it is there, and the four-operations panel after it.
      if (Has(kWaveBar)) CloseWaveBar(g_pViewWnd);
      CloseFourOperationsDlg();
      break;
    case wv::kJobFrequencyDisplay:
      CloseOperationBar();
      DestroyDispBar(2);
      CloseFrequencyBar();
      break;
    case wv::kJobEcgEditing:
      CloseRPointEditSheet(3);
      CloseWaveSideBars();
      CloseECGBar();
      break;
    case wv::kJobFilterDesign:
      // The panel and the bar go before the main window, as the other jobs' bars do.
      DestroySlot(kFilterParameterDialog);
      if (Has(kFilterDesignBar)) {
        ClearStack(0);
        DestroySlot(kFilterDesignBar);
      }
      break;
    default: break;
  }
}

void CWvJobBarFunc::EnableAllWaveBarButtons() {
  CWnd* bar = Bar(kWaveBar);
  if (!bar || !::IsWindow(bar->m_hWnd)) return;
  // Every id in kWaveBarButtonIds that the bar holds is enabled.
  for (int id : kWaveBarButtonIds)
    if (HWND button = ::GetDlgItem(bar->m_hWnd, id)) ::EnableWindow(button, TRUE);
}

namespace {
// Places the bar of a slot by its own placing operation when it is there.
template <class Bar>
void PlaceIfThere(CWnd* window) {
  // A slot holding another bar type, or a window that is gone, is skipped.
  if (auto* bar = dynamic_cast<Bar*>(window); bar && ::IsWindow(bar->m_hWnd)) bar->PlaceBar();
}
// Asks a bar of another job's part to place itself.
void AskToPlace(CWnd* window) {
  // The message is sent, so the bar is placed before the next one in the order.
  if (window && ::IsWindow(window->m_hWnd)) window->SendMessage(kMsgPlaceBar, 0, 0);
}
}  // namespace

void CWvJobBarFunc::PlaceDispPositionBar() { PlaceIfThere<CJobBarDispPositionDlg>(Bar(kDispPositionBar)); }

void CWvJobBarFunc::RepositionBars() {
  // Top to bottom, so that each bar of the stack lies under the one placed before it.
  switch (wv::CurrentJobKind()) {
    case wv::kJobAnalogRecording:
      PlaceIfThere<CJobBarMeasureDlg>(Bar(kMeasureBar));
      PlaceIfThere<CWvDispBarDlg>(Bar(kDispBar));
      break;
    case wv::kJobWaveDisplay:
      PlaceIfThere<CJobBarWaveDlg>(Bar(kWaveBar));
      PlaceIfThere<CJobBarCHSelectAutoScaleDlg>(Bar(kChannelSelectBar));
      PlaceIfThere<CWvDispBarDlg>(Bar(kDispBar));
      PlaceIfThere<CJobBarOperationDlg>(Bar(kOperationBar));
      PlaceDispPositionBar();
      if (CWnd* panel = Bar(kTimeBaseCorrectionPanel); panel && ::IsWindow(panel->m_hWnd)) panel->CenterWindow();
      break;
    case wv::kJobFrequencyDisplay:
      // The frequency bars are placed by the placeFrequencyBars call, and only when it is set.
      if (placeFrequencyBars) placeFrequencyBars(Bar(kFrequencyBar), Bar(kFrequencyGraphBar));
      PlaceIfThere<CWvDispBarDlg>(Bar(kDispBar));
      PlaceIfThere<CJobBarOperationDlg>(Bar(kOperationBar));
      break;
    case wv::kJobEcgEditing:
      AskToPlace(Bar(kEcgBar));
      PlaceIfThere<CJobBarCHSelectAutoScaleDlg>(Bar(kChannelSelectBar));
      PlaceIfThere<CWvDispBarDlg>(Bar(kDispBar));
      PlaceIfThere<CJobBarOperationDlg>(Bar(kOperationBar));
      AskToPlace(Bar(kRPointSheet));
      PlaceDispPositionBar();
      break;
    case wv::kJobSerialPerspiration:
    case wv::kJobBoardPerspiration:
      PlaceIfThere<CJobBarVKMMeasureDlg>(Bar(kVkmMeasureBar));
      PlaceIfThere<CWvDispVKMBarDlg>(Bar(kVkmDispBar));
      break;
    case wv::kJobFilterDesign: AskToPlace(Bar(kFilterDesignBar)); break;
    default: break;
  }
  // Afterwards the job state is set to a plain redraw with the idle sub-code.
  if (g_pJobState) {
    g_pJobState->jobCode = job::kRedraw;
    g_pJobState->jobSubCode = job::kIdleSubCode;
  }
}

void CWvJobBarFunc::PrintCurrentJob() {
  // A print request while printing runs is ignored; busy guards the printing dialog.
  if (busy == 1) return;
  FocusTheView();
  busy = 1;
  RunDialog(kPrinting, g_pViewWnd);
  // The view is repainted in full after the printing dialog closes.
  if (g_pViewWnd && ::IsWindow(g_pViewWnd->m_hWnd)) g_pViewWnd->Invalidate(TRUE);
  busy = 0;
}

void CWvJobBarFunc::UpdateDispBar(std::int64_t code) {
  auto* bar = static_cast<CWvDispBarDlg*>(Bar(kDispBar));
  // The slot is read as the readout bar; nothing happens when it is empty or its window is gone.
  if (!bar || !::IsWindow(bar->m_hWnd)) return;
  switch (code) {
    case kReadoutRecordTime: bar->ShowRecordTime(); break;
    case kReadoutSetTime: bar->ShowSetTime(); break;
    case kReadoutClear: bar->ClearReadouts(); break;
    case kReadoutClearHeadings:
    // Both heading codes clear the headings.
    case kReadoutClearHeadings2: bar->ClearHeadings(); break;
    case kReadoutClearChannels: bar->ClearChannelBoxes(); break;
    case kReadoutEditLabels:
      bar->ShowEditKind();
      bar->ShowEditMode();
      bar->ShowEditReference();
      break;
    case kReadoutEditKind: bar->ShowEditKind(); break;
    case kReadoutEditMode: bar->ShowEditMode(); break;
    case kReadoutRPointCount: bar->ShowRPointCount(); break;
    case kReadoutDetectedRCount: bar->ShowDetectedRCount(); break;
    case kReadoutCalVoltages: bar->ShowCalVoltages(); break;
    case kReadoutAnalysis:
      if (g_pJobState && g_pJobState->analysisGraphKind == wv::kAnalysisPowerSpectrum) bar->ShowSpectrumReadout();
      if (g_pJobState && g_pJobState->analysisGraphKind == wv::kAnalysisTransferFunction) bar->ShowTransferReadout();
      break;
    case kReadoutCursorValues:
    case kReadoutCursorTime: {
      // One cursor shows the single values or time and two cursors show the pair; any other count
      // shows nothing.
      const int cursors = g_pLineCursors ? g_pLineCursors->cursorCount : 0;
      if (cursors == 1) code == kReadoutCursorValues ? bar->ShowCursorValues() : bar->ShowCursorTime();
      if (cursors == 2) code == kReadoutCursorValues ? bar->ShowTwoCursorValues() : bar->ShowTwoCursorTime();
      break;
    }
    default: break;
  }
}

void wv::bars::RegisterRecordingBars() {
  // Only the recording bar and the readout bar are registered here.
  SetBarFactory(kMeasureBar, &CreateMeasureBar);
  SetBarFactory(kDispBar, &CreateReadoutBar);
}

int CWvJobBarFunc::RunFileOperation(std::int64_t operation, CWnd* view) {
  constexpr std::int64_t kLastOperation = 25;
  // An operation outside 0..25, such as 26, stores -1 as the result and returns -1.
  if (operation < 0 || operation > kLastOperation) {
    if (g_pJobState) g_pJobState->fileOperationResult = -1;
    return -1;
  }
  // The waveform text export and the thinned save ask for their settings first; 中止 ends the
  // operation with 0.
  if (operation == wv::files::kOpWaveText || operation == wv::files::kOpSaveThinnedWave) {
    // The view takes the focus before the settings dialog opens.
    if (view) view->SetFocus();
    if (RunDialog(operation == wv::files::kOpWaveText ? kTextSaveTypeDialog : kThinningSaveDialog, view) == IDCANCEL) {
      if (g_pJobState) g_pJobState->fileOperationResult = 0;
      return 0;
    }
  }
  // Whatever the operation answers is stored in the job state as well as returned.
  const int result = RunFileOperationOrExplain(static_cast<int>(operation), view);
  if (g_pJobState) g_pJobState->fileOperationResult = result;
  return result;
}
