/*
 * Drives the operation bar's eight buttons during wave edits and the ECG job's R-point edit.
 * BeginWaveEditFromBar records the edit kind and sends the view kBeginEdit. The job bar then picks
 * the channel and calls BeginEditOperation, which sets captions, enabled buttons, cursor set-up
 * and mouse sub-mode by edit kind. Each press reaches a Run...Op with its operation number (1 to
 * 8). That changes the sub-mode, runs an analysis edit, copies a section back from the work area,
 * or ends the edit. Replace and restore modes of the R-point edit keep the sub-mode and draw style
 * from before them in the controller's fields, so leaving either mode returns to them.
 */
#include "recorder/bars/edit_operation_func.h"

#include <algorithm>

#include "platform/base/msgbox.h"
#include "recorder/acquisition/ad_record_func.h"
#include "recorder/analysis/analysis_func.h"
#include "recorder/analysis/rpoint_detect_func.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/bars/pending_jobs.h"
#include "recorder/bars/readout_bar.h"
#include "recorder/bars/view_state.h"
#include "recorder/bars/wave_job_bar.h"
#include "recorder/core/channel_number.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/sample_memory.h"
#include "recorder/display/wave_graph.h"

using namespace wv::bars;
namespace job = wv::job;

namespace {

// Captions are listed in button order, so index 0 is operation 1. A nullptr shows an empty button.
constexpr const char* kPointEditCaptions[kOperationCount] = {"作成",  "移動", "削除", "実行",
                                                             "ｷｬﾝｾﾙ", "復元", "基準", "中止"};
// The two-cursor linear detrend has no move or delete caption; SetTwoCursorCaptions also disables
// those buttons.
constexpr const char* kTwoCursorCaptions[kOperationCount] = {"作成",  nullptr, nullptr, "実行",
                                                             "ｷｬﾝｾﾙ", "復元",  "基準",  "中止"};
constexpr const char* kRPointCaptions[kOperationCount] = {nullptr, nullptr, nullptr, nullptr,
                                                          nullptr, nullptr, nullptr, "中止"};
constexpr const char* kNoCaptions[kOperationCount] = {};
// Bit(n) is the mask bit of operation n, counted from 1: Bit(1) is 0x01 and Bit(8) is 0x80.
// kAllButtons enables all eight.
constexpr unsigned kAllButtons = 0xFF;
constexpr unsigned Bit(int operation) { return 1u << (operation - 1); }

// How the mouse acts in the view while an edit runs.
struct CursorSetup {
  // ApplyCursorSetup copies these fields into the cursor set's flags, and subMode into the graph's
  // kept editMouseMode.
  int mouseEditing;
  int doubleClick;
  int rightButton;
  int shown;
  int subMode;
};
// Point edits turn on mouse editing, the right button and shown cursors. The spline set-up adds
// double-click but not the right button. The two-cursor and stop set-ups leave everything off.
constexpr CursorSetup kPointEditSetup{1, 0, 1, 1, wv::kSubCreate};
constexpr CursorSetup kTwoCursorSetup{0, 0, 0, 0, wv::kSubNone};
constexpr CursorSetup kSplineSetup{1, 1, 0, 1, wv::kSubCreate};
constexpr CursorSetup kStopSetup{0, 0, 0, 0, wv::kSubNone};

CWvWaveGraphFunc* Graph() { return g_pWaveGraph; }

// From the cursor defaults (mouse state reset, no cursors requested or placed, readouts cleared).
void ApplyCursorSetup(const CursorSetup& setup) {
  CWvWaveGraphFunc* graph = Graph();
  if (!graph) return;
  // The reset comes before the flags are set, so every edit starts with no drag, cursor or readout
  // left over from an earlier one.
  graph->ResetMouseState();
  CWvLineCursorSet& c = *graph->cursors;
  c.dragging = 0;
  c.dragPointer = nullptr;
  c.currentCursor = c.requestedCount = c.cursorCount = 0;
  graph->ClearCursorReadouts();
  c.mouseInputOn = setup.mouseEditing;
  c.doubleClickEnable = setup.doubleClick;
  c.rightButtonEnable = setup.rightButton;
  c.cursorsOn = setup.shown;
  graph->kept.editMouseMode = setup.subMode;
}

// The smallest and largest placed cursor position; false without a placed cursor.
bool PlacedSpan(int& lo, int& hi) {
  CWvWaveGraphFunc* graph = Graph();
  if (!graph) return false;
  const CWvLineCursorSet& c = *graph->cursors;
  // The count is clamped to the array bound before any position is read, and a negative count
  // counts as no cursors.
  const int count = std::clamp(c.cursorCount, 0, wv::kMaxLineCursors);
  if (count == 0) return false;
  // For example, positions 420, 100 and 250 give lo 100 and hi 420.
  const auto [mn, mx] = std::minmax_element(c.cursorPositions, c.cursorPositions + count);
  lo = *mn;
  hi = *mx;
  return true;
}

// Copies the section back from the untouched copy of the edit channel; true when it did.
bool RestoreSection() {
  int lo = 0, hi = 0;
  // A zero-width span restores nothing and answers false, so the callers skip their redraw.
  if (!PlacedSpan(lo, hi) || lo == hi || !g_pRecCondition) return false;
  CWaitCursor wait;
  // Copies from the work area back over lo..hi of the clamped edit channel. SelectEditChannel
  // fills that work area with the channel when the edit begins.
  g_pRecCondition->CopyWorkAreaToChannel(wv::ClampChannel(Graph()->kept.editChannel), lo, hi);
  return true;
}

void SendJobDrawNow(std::int64_t code) {
  // The message is sent, not posted, so the view has run the job code before this returns.
  if (g_pViewWnd && ::IsWindow(g_pViewWnd->m_hWnd))
    g_pViewWnd->SendMessage(job::kMsgJobDrawNow, static_cast<WPARAM>(code), 0);
}

// The end of an R-point edit closes the R-point editing sheet, and the sheet's own buttons and
// pages end the edit: the code is posted so that the sheet outlives the handler that asked.
void PostEndOfRPointEdit() {
  if (g_pViewWnd && ::IsWindow(g_pViewWnd->m_hWnd))
    g_pViewWnd->PostMessage(job::kMsgJobDrawNow, static_cast<WPARAM>(job::kEndEdit), job::kNoSubCode);
}

void UpdateReadout(std::int64_t code) {
  // Readout codes go to the job bar's readout bar, and do nothing without the manager.
  if (g_pJobBar) g_pJobBar->UpdateDispBar(code);
}

}  // namespace

void wv::bars::ClearWorkArea(int k, std::int64_t values) {
  CWvSampleMemFunc* mem = g_pSampleMem;
  // Nothing is cleared when there is no buffer or the count is not positive.
  if (!mem || !mem->buffer || values <= 0) return;
  const std::int64_t* off = mem->workAreaOffsets;
  // The room is the smaller of one area's stride (off[1] - off[0]) and the usable memory left
  // after area k's offset, with k clamped to 0..7. For example, a stride of 5000, 12000 usable and
  // an offset of 10000 give 2000, so a request for 3000 clears 2000.
  const std::int64_t room = std::min(off[1] - off[0], mem->UsableValues() - off[std::clamp(k, 0, 7)]);
  std::int16_t* area = mem->GetArea(k);
  // A negative room counts as 0, so nothing is written.
  std::fill(area, area + std::clamp<std::int64_t>(values, 0, std::max<std::int64_t>(room, 0)), std::int16_t{0});
}

void wv::bars::BeginWaveEditFromBar(int kind) {
  CWvWaveGraphFunc* graph = Graph();
  // The range check also keeps kind a valid index into kCaptionTexts below, whose entry 0 is
  // unused.
  if (!graph || kind < wv::kEditCurveDetrend || kind > wv::kEditSpline) return;
  graph->CursorsOff();
  graph->kept.editKind = kind;
  // Only the two detrend kinds that use a reference reset it to 0 at the start.
  if (kind == wv::kEditMultiPointDetrend || kind == wv::kEditLinearDetrend) graph->kept.detrendReference = 0;
  // The view runs kBeginEdit (channel choice, buttons and controller start) before the caption is
  // set.
  SendJobDrawNow(job::kBeginEdit);
  static constexpr const char* kCaptionTexts[] = {"", "曲線トレンドデータ除去", "多点直線トレンドデータ除去",
                                                  "直線トレンドデータ除去", "波形スプライン補間編集"};
  const WaveBarCaption& caption = WaveBarCaptionCalls();
  // The caption changes only when the wave bar has registered its caption call.
  if (caption.setCaption) caption.setCaption("波形表示", kCaptionTexts[kind], 1);
}

void CWvEditOperationFunc::BindButtons() {
  for (int i = 0; i < kOperationCount; ++i)
    buttons[i] = bar_ && ::IsWindow(bar_->m_hWnd) ? bar_->GetDlgItem(kOperationButtonIds[i]) : nullptr;
}

void CWvEditOperationFunc::ApplyButtons(const char* const captions[kOperationCount], unsigned enabledMask) {
  BindButtons();
  for (int i = 0; i < kOperationCount; ++i) {
    if (!buttons[i]) continue;
    buttons[i]->SetWindowText(captions[i] ? captions[i] : "");
    // Bit i of the mask enables button i, which is operation i + 1.
    buttons[i]->EnableWindow((enabledMask & (1u << i)) ? TRUE : FALSE);
  }
}

void CWvEditOperationFunc::ResetButtons() { ApplyButtons(kNoCaptions, 0); }
void CWvEditOperationFunc::SetPointEditCaptions() { ApplyButtons(kPointEditCaptions, kAllButtons); }
void CWvEditOperationFunc::SetTwoCursorCaptions() {
  // The mask 0xF9 leaves operations 2 and 3 (move and delete) disabled.
  ApplyButtons(kTwoCursorCaptions, kAllButtons & ~(Bit(2) | Bit(3)));
}
// Only operation 8 is enabled (0x80).
void CWvEditOperationFunc::SetRPointEditCaptions() { ApplyButtons(kRPointCaptions, Bit(8)); }
void CWvEditOperationFunc::EnableForPointEdit() { SetPointEditCaptions(); }
void CWvEditOperationFunc::EnableForSplineEdit() {
  // The spline edit disables operation 7 (mask 0xBF), so the reference dialog cannot be reached.
  ApplyButtons(kPointEditCaptions, kAllButtons & ~Bit(7));
  if (Graph()) Graph()->ClearEditBar();
}
void CWvEditOperationFunc::EnableForTwoCursorEdit() { SetTwoCursorCaptions(); }
void CWvEditOperationFunc::EnableForRPointEdit() { SetRPointEditCaptions(); }

void CWvEditOperationFunc::RefreshRPointPage() {
  CWnd* sheet = g_pJobBar ? g_pJobBar->Bar(kRPointSheet) : nullptr;
  // The message is sent, so the sheet's search-page buttons match the new sub-mode before the
  // caller goes on.
  if (sheet && ::IsWindow(sheet->m_hWnd)) sheet->SendMessage(kMsgRefreshRPointButtons, 0, 0);
}

void CWvEditOperationFunc::SetSubMode(int subMode) {
  if (Graph()) Graph()->kept.editMouseMode = subMode;
}

void CWvEditOperationFunc::ShowEditLabels() { UpdateReadout(kReadoutEditLabels); }

void CWvEditOperationFunc::BeginEditOperation() {
  CWvWaveGraphFunc* graph = Graph();
  if (!graph) return;
  switch (graph->kept.editKind) {
    case wv::kEditCurveDetrend:
    case wv::kEditMultiPointDetrend:
      EnableForPointEdit();
      ApplyCursorSetup(kPointEditSetup);
      // Point edits start in create mode, with the R-point sheet's page refreshed to match.
      SetSubMode(wv::kSubCreate);
      RefreshRPointPage();
      break;
    case wv::kEditLinearDetrend:
      // The linear detrend starts with no mouse sub-mode; its two cursors are shown by operation
      // 1.
      SetSubMode(wv::kSubNone);
      EnableForTwoCursorEdit();
      ApplyCursorSetup(kTwoCursorSetup);
      break;
    case wv::kEditSpline: BeginSplineEdit(); break;
    // The R-point edit returns before ShowEditLabels, because its readout shows the R-point count
    // instead of the edit labels.
    case wv::kEditRPoints: BeginRPointEdit(); return;
    default: return;
  }
  ShowEditLabels();
}

void CWvEditOperationFunc::BeginSplineEdit() {
  EnableForSplineEdit();
  ApplyCursorSetup(kSplineSetup);
  SetSubMode(wv::kSubCreate);
  RefreshRPointPage();
}

void CWvEditOperationFunc::BeginRPointEdit() {
  EnableForRPointEdit();
  SetSubMode(wv::kSubMove);
  RefreshRPointPage();
  UpdateReadout(kReadoutRPointCount);
  // Double-click is turned on separately, because this path applies no cursor set-up.
  if (Graph()) Graph()->cursors->doubleClickEnable = 1;
}

// ---- Wave edits ----

void CWvEditOperationFunc::RunCurveDetrendOp(int operation) { RunWaveEditOp(wv::kEditCurveDetrend, operation); }
void CWvEditOperationFunc::RunMultiPointDetrendOp(int operation) {
  RunWaveEditOp(wv::kEditMultiPointDetrend, operation);
}
void CWvEditOperationFunc::RunLinearDetrendOp(int operation) { RunWaveEditOp(wv::kEditLinearDetrend, operation); }
void CWvEditOperationFunc::RunSplineEditOp(int operation) { RunWaveEditOp(wv::kEditSpline, operation); }

void CWvEditOperationFunc::RunWaveEditOp(int kind, int operation) {
  CWvWaveGraphFunc* graph = Graph();
  if (!graph) return;
  // The linear detrend works on two spread cursors instead of created points, and that changes
  // operations 1, 2, 3 and 5.
  const bool twoCursors = kind == wv::kEditLinearDetrend;
  switch (operation) {
    case 1:
      if (!twoCursors) {
        SetSubMode(wv::kSubCreate);
      } else if (!graph->cursors->cursorsOn) {
        // For the two-cursor edit, operation 1 shows the spread pair only when cursors are not on
        // already.
        graph->ShowSpreadCursors(1, 2);
      }
      break;
    case 2:
    case 3:
      // Move and delete sub-modes apply only to point edits; for the two-cursor edit those buttons
      // are disabled.
      if (!twoCursors) SetSubMode(operation == 2 ? wv::kSubMove : wv::kSubDelete);
      break;
    case 4: ExecuteWaveEdit(kind); break;
    case 5:
      if (twoCursors) {
        if (graph->cursors->cursorsOn) {
          // The cursors are erased in a device context of the view window, and a nullptr context
          // is passed when there is no view.
          HDC dc = graph->view ? ::GetDC(graph->view) : nullptr;
          graph->CursorsOffInDC(dc);
          if (dc) ::ReleaseDC(graph->view, dc);
          graph->cursors->mouseInputOn = 0;
        }
      } else {
        // Operation 5 on the spline edit clears the spline edit bar before the cursors are erased.
        if (kind == wv::kEditSpline) graph->ClearEditBar();
        graph->EraseCursors();
      }
      break;
    case 6: RestoreEditedWave(); break;
    case 7:
      // The spline edit has no reference dialog; its button 7 is disabled as well.
      if (kind != wv::kEditSpline) OpenDetrendReferenceDlg();
      break;
    case 8: StopEditOperation(); return;  // the labels go with the edit
    default: return;
  }
  // The edit labels are refreshed after every operation that keeps the edit running.
  ShowEditLabels();
}

void CWvEditOperationFunc::ExecuteWaveEdit(int kind) {
  if (!g_pAnalysis) return;
  int done = 0;
  {
    // The wait cursor is scoped to the analysis call, so it is gone before the redraw.
    CWaitCursor wait;
    switch (kind) {
      case wv::kEditCurveDetrend: done = g_pAnalysis->EditWaveCurveDetrend(); break;
      case wv::kEditMultiPointDetrend: done = g_pAnalysis->EditWaveMultiPointDetrend(); break;
      case wv::kEditLinearDetrend: done = g_pAnalysis->EditWaveLinearDetrend(); break;
      case wv::kEditSpline: done = g_pAnalysis->EditWaveSplineInterpolate(); break;
      default: break;
    }
  }
  // Only a result of 1 redraws; any other result, including an unknown kind, leaves the view as it
  // is.
  if (done == 1) RedrawView(job::kRedraw, job::kOperationSubCode);
}

void CWvEditOperationFunc::RestoreEditedWave() {
  if (!RecordLoaded()) return;
  // Restoring needs a loaded record and a placed span of nonzero width.
  if (RestoreSection()) RedrawView(job::kRedraw, job::kOperationSubCode);
}

void CWvEditOperationFunc::OpenDetrendReferenceDlg() { RunDialog(kDetrendReferenceDialog, g_pViewWnd); }

void CWvEditOperationFunc::StopEditOperation() {
  const WaveBarCaption& caption = WaveBarCaptionCalls();
  // The caption's second text is emptied and its last argument is 0, where the edit start passed
  // 1.
  if (caption.setCaption) caption.setCaption("波形表示", "", 0);
  UpdateReadout(kReadoutClear);
  if (CWvWaveGraphFunc* graph = Graph()) {
    graph->RemoveCursors();
    ApplyCursorSetup(kStopSetup);
    SetSubMode(wv::kSubNone);
    ResetButtons();
    graph->kept.editKind = wv::kEditNone;
  }
  // kEndEdit is sent last, after the cursors and buttons are reset, so the wave bar enables its
  // buttons only once the edit state is gone.
  SendJobDrawNow(job::kEndEdit);
}

// ---- R-point editing ----

void CWvEditOperationFunc::RunRPointEditOp(int operation) {
  switch (operation) {
    case 1:
    case 2:
    case 3: {
      const int previous = Graph() ? Graph()->kept.editMouseMode : wv::kSubNone;
      // Operations 1 to 3 store their own number as the sub-mode.
      SetSubMode(operation);
      RefreshRPointPage();
      // Coming back from replace or store-wave mode puts the R-point captions back.
      if (previous == wv::kSubReplace || previous == wv::kSubStoreWave) SetRPointEditCaptions();
      ClearTwoCursorState();
      break;
    }
    case 4: BeginReplaceMode(); break;
    case 5: BeginRestoreMode(); break;
    case 6: ExecuteRestore(); break;
    case 7: CancelReplaceRestore(); break;
    case 8: StopRPointEdit(); break;
    default: break;
  }
}

void CWvEditOperationFunc::SetTwoCursorState() {
  CWvWaveGraphFunc* graph = Graph();
  // This acts only from draw style 0, setting style 2 and redrawing; any other style is left
  // alone.
  if (!graph || graph->cursors->drawStyle != 0) return;
  graph->cursors->drawStyle = 2;
  RedrawView(job::kRedraw, job::kIdleSubCode);
}

void CWvEditOperationFunc::ClearTwoCursorState() {
  CWvWaveGraphFunc* graph = Graph();
  // This acts only from style 2, setting it back to 0; other styles are left alone.
  if (!graph || graph->cursors->drawStyle != 2) return;
  graph->cursors->drawStyle = 0;
  RedrawView(job::kRedraw, job::kIdleSubCode);
}

void CWvEditOperationFunc::BeginReplaceMode() {
  CWvWaveGraphFunc* graph = Graph();
  // Replace mode needs a held replacement wave, whose flag StoreReplacementWave sets to 1, and is
  // skipped when it is already on.
  if (!graph || !g_pRPointDetect || g_pRPointDetect->m_replacement.flag != 1) return;
  if (graph->kept.editMouseMode == wv::kSubReplace) return;
  // The remembered values are clamped, so leaving the mode later lands on a known sub-mode and
  // draw style.
  rememberedSubMode = std::clamp<int>(graph->kept.editMouseMode, wv::kSubNone, wv::kSubStoreWave);
  rememberedDrawStyle = std::clamp(graph->cursors->drawStyle, 0, 2);
  // A flag of 0 means no R-point list was copied, so leaving replace mode redraws no R-points.
  restoreCopyFlag = 0;
  SetTwoCursorState();
  SetSubMode(wv::kSubReplace);
  RefreshRPointPage();
}

void CWvEditOperationFunc::BeginRestoreMode() {
  CWvWaveGraphFunc* graph = Graph();
  if (!graph) return;
  CWvLineCursorSet& c = *graph->cursors;
  // Only the first entry into restore mode saves the state and copies the cursor positions into
  // the R-point list. A second press keeps the saved state instead of overwriting it with restore
  // mode's own.
  if (restoreCopyFlag == 0) {
    rememberedSubMode = std::clamp<int>(graph->kept.editMouseMode, wv::kSubNone, wv::kSubStoreWave);
    rememberedDrawStyle = std::clamp(c.drawStyle, 0, 2);
    if (g_pRPointDetect) {
      CWvRPointList& list = g_pRPointDetect->m_list;
      list.count = std::clamp(c.cursorCount, 0, wv::kMaxLineCursors);
      std::copy(c.cursorPositions, c.cursorPositions + list.count, list.points);
    }
    restoreCopyFlag = 1;
  }
  // The placed cursors are cleared and the two spread cursors appear for choosing the section to
  // restore.
  graph->EraseCursors();
  c.cursorCount = 0;
  c.drawStyle = 0;
  graph->ShowSpreadCursors(1, 2);
  SetSubMode(wv::kSubRestore);
  RefreshRPointPage();
}

void CWvEditOperationFunc::ExecuteRestore() {
  CWvWaveGraphFunc* graph = Graph();
  if (!graph) return;
  CWvLineCursorSet& c = *graph->cursors;
  // Restoring needs exactly two requested cursors on screen; otherwise the user is told and
  // nothing changes.
  if (!c.cursorsOn || c.requestedCount != 2) {
    AfxMessageBox(kNoTwoCursorsText, MB_OK | MB_ICONERROR);
    return;
  }
  if (RestoreSection()) RedrawView(job::kRedraw, job::kOperationSubCode);
  graph->EraseCursors();
  // The R-points are drawn again from the copied list only when BeginRestoreMode took that copy.
  if (restoreCopyFlag == 1) {
    if (g_pRPointDetect) g_pRPointDetect->RedrawRPoints();
    restoreCopyFlag = 0;
  }
  // The draw style goes back to a remembered 1 or 2, and is 0 otherwise.
  c.drawStyle = (rememberedDrawStyle == 1 || rememberedDrawStyle == 2) ? rememberedDrawStyle : 0;
  RedrawView(job::kRedraw, job::kIdleSubCode);
  const int subMode = rememberedSubMode;
  // The fields are zeroed before SetRPointEditSubMode, because that call may end the edit.
  rememberedSubMode = restoreCopyFlag = rememberedDrawStyle = 0;
  // A remembered sub-mode outside kSubCreate..kSubStoreWave ends the R-point edit here.
  SetRPointEditSubMode(subMode);
}

void CWvEditOperationFunc::CancelReplaceRestore() {
  CWvWaveGraphFunc* graph = Graph();
  if (!graph) return;
  if (restoreCopyFlag == 1) {
    if (g_pRPointDetect) g_pRPointDetect->RedrawRPoints();
    restoreCopyFlag = 0;
  }
  graph->cursors->drawStyle = (rememberedDrawStyle == 1 || rememberedDrawStyle == 2) ? rememberedDrawStyle : 0;
  RedrawView(job::kRedraw, job::kIdleSubCode);
  const int current = graph->kept.editMouseMode;
  // For example, cancelling from restore with move remembered returns to move. With no current
  // sub-mode, or none remembered, the result is move.
  const int next = (current != wv::kSubNone && rememberedSubMode != wv::kSubNone) ? rememberedSubMode : wv::kSubMove;
  rememberedSubMode = restoreCopyFlag = rememberedDrawStyle = 0;
  SetRPointEditSubMode(next);
}

void CWvEditOperationFunc::SetRPointEditSubMode(int value) {
  if (value >= wv::kSubCreate && value <= wv::kSubStoreWave) {
    SetSubMode(value);
    // The sheet's page is refreshed only for sub-modes up to kSubRestore.
    if (value <= wv::kSubRestore) RefreshRPointPage();
    return;
  }
  // Any other value ends the edit: no sub-mode, empty buttons, no edit kind, and kEndEdit posted
  // to the view.
  SetSubMode(wv::kSubNone);
  ResetButtons();
  if (Graph()) Graph()->kept.editKind = wv::kEditNone;
  PostEndOfRPointEdit();
}

void CWvEditOperationFunc::StopRPointEdit() {
  CWvWaveGraphFunc* graph = Graph();
  if (!graph) return;
  // A restore in progress is cancelled first, so the draw style and R-points are back before the
  // list is collected.
  if (graph->kept.editMouseMode == wv::kSubRestore) CancelReplaceRestore();
  {
    CWaitCursor wait;
    // The wait cursor covers only the collection of the R-points from the graph's cursors.
    if (g_pRPointDetect) g_pRPointDetect->CollectRPointsFromGraph(1);
  }
  ResetButtons();
  graph->kept.editKind = wv::kEditRPoints;
  SetSubMode(wv::kSubNone);
  // The end is posted, so ClearTwoCursorState below still runs before the view closes the sheet.
  PostEndOfRPointEdit();
  ClearTwoCursorState();
}

void CWvEditOperationFunc::ReplaceEcgWaveAtPoint(int paneX) {
  CWvWaveGraphFunc* graph = Graph();
  CWvRPointDetectFunc* detector = g_pRPointDetect;
  // A paste happens only in replace mode, with the detector and the record conditions present.
  if (!graph || !detector || !g_pRecCondition || graph->kept.editMouseMode != wv::kSubReplace) return;
  const CWvReplacementWave& wave = detector->m_replacement;
  if (wave.flag != 1) return;
  const int samples = g_pRecCondition->LiveHeader().samplesPerChannel;
  // A record with no samples is skipped; the clamps below rely on samples - 1 being at least 0.
  if (samples < 1) return;
  {
    CWaitCursor wait;
    const int p = detector->SnapToPeak(paneX);
    const int s = wave.start, e = wave.end, r = wave.rIndex;
    // For example, with start 100, R index 150, end 300, peak 1000 and 5000 samples: first is 1000
    // - 50 = 950 and last is 1000 + 150 = 1150. When the end lies before the R index, last is the
    // peak itself.
    const int first = std::min(std::max(0, p - std::max(0, r - s)), samples - 1);
    const int last = std::min(e < r ? p : p + (e - r), samples - 1);
    g_pRecCondition->PasteReplacementWave(wv::ClampChannel(graph->kept.editChannel), s, e, r, first, last, p);
  }
  RedrawView(job::kRedraw, job::kOperationSubCode);
}

void CWvEditOperationFunc::StoreReplacementWave() {
  CWvWaveGraphFunc* graph = Graph();
  CWvRPointDetectFunc* detector = g_pRPointDetect;
  if (!graph || !detector || !g_pRecCondition || !g_pSampleMem) return;
  if (graph->kept.editMouseMode != wv::kSubStoreWave) return;
  CWaitCursor wait;
  CWvReplacementWave& wave = detector->m_replacement;
  // The flag stays 0 while the wave is rebuilt and becomes 1 only after its range is stored, so
  // replace mode refuses a half-made wave.
  wave.flag = 0;
  const int channel = wv::ClampChannel(graph->kept.editChannel);
  wave.channel = channel;
  const CWvLineCursorSet& c = *graph->cursors;
  int lo = 0, hi = 0;
  // Without exactly two cursors, lo and hi stay 0.
  if (c.cursorCount == 2) {
    lo = std::min(c.cursorPositions[0], c.cursorPositions[1]);
    hi = std::max(c.cursorPositions[0], c.cursorPositions[1]);
  }
  const int samples = std::max(g_pRecCondition->LiveHeader().samplesPerChannel, 0);
  const int peak = g_pRecCondition->FindMaxSample(channel, lo, hi);
  // Work area 4 is cleared for one channel length before the section is copied into it; area 5 is
  // cleared after.
  ClearWorkArea(4, samples);
  if (g_pSampleMem->buffer && samples > 0)
    g_pRecCondition->CopyChannelSamples(channel, lo, hi, g_pSampleMem->GetArea(4));
  // The length and the peak's offset within the section are stored. For example, lo 200, hi 500
  // and peak 320 give 300 and 120.
  detector->SetReplacementRange(hi - lo, peak - lo);
  wave.flag = 1;
  ClearWorkArea(5, samples);
}
