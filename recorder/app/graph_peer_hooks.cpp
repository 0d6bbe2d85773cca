#include "recorder/app/graph_peer_hooks.h"

#include "recorder/acquisition/ad_record_func.h"
#include "recorder/acquisition/thread_func.h"
#include "recorder/analysis/rpoint_detect_func.h"
#include "recorder/app/sigmont_view.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/bars/operation_bar.h"
#include "recorder/bars/readout_bar.h"
#include "recorder/core/job_state.h"
#include "recorder/core/published.h"
#include "recorder/display/graph_peers.h"

namespace {
// A perspiration recording's counts live in the worker's pipeline while it runs.
bool PerspirationRunning() {
  return g_pJobState && g_pThread && g_pADRecord && g_pADRecord->mode != wv::rec::kModeNone &&
         (g_pJobState->jobKind == wv::kJobSerialPerspiration || g_pJobState->jobKind == wv::kJobBoardPerspiration);
}
}  // namespace

void RegisterGraphPeerHooks() {
  WvGraphPeerLink link = GetGraphPeerLink();
  link.recordedSamples = [] {
    if (PerspirationRunning()) return g_pThread->serialPort.recorded.load();
    if (!g_pADRecord) return 0;
    // A finished recording is its end count: frames fetched past the record length were never
    // stored, and a stop keeps whole seconds only.
    if (g_pADRecord->state == wv::rec::kStateStopped && g_pADRecord->endCount > 0) return g_pADRecord->endCount;
    return g_pADRecord->recordedCount;
  };
  link.liveWritePosition = [] {
    if (PerspirationRunning()) {
      int position = 0;
      int values[wv::persp::kChannels] = {};
      g_pThread->serialPort.GetLatestValuesForDisplay(&position, values);
      return position;
    }
    return g_pADRecord ? g_pADRecord->sweepPosition : 0;
  };
  link.resetSweep = [] {
    if (!g_pADRecord) return;
    g_pADRecord->sweepPosition = 0;
    g_pADRecord->penPositioned = 0;
  };
  link.fileLoaded = [] { return g_pADRecord ? g_pADRecord->fileLoaded : 0; };
  link.readoutBarHeight = [] {
    CWnd* bar = g_pJobBar ? g_pJobBar->Bar(wv::bars::kDispBar) : nullptr;
    if (!bar || !::IsWindow(bar->m_hWnd)) return 0;
    CRect rect;
    bar->GetWindowRect(&rect);
    return static_cast<int>(rect.Height());
  };
  link.repaintWithJobCode = [](int code, int sub) {
    if (g_pView) g_pView->RedrawWithJobCode(code, sub);
  };
  link.updateDispBar = [](int code) {
    if (g_pJobBar) g_pJobBar->UpdateDispBar(code);
  };
  link.clearReadouts = [] {
    if (g_pJobBar) g_pJobBar->UpdateDispBar(wv::bars::kReadoutClear);
  };
  // The readout bar's labels of the edit in progress and its R-point count.
  link.refreshReadoutEditLabels = [] {
    if (g_pJobBar) g_pJobBar->UpdateDispBar(wv::bars::kReadoutEditLabels);
  };
  link.showRPointCount = [] {
    if (g_pJobBar) g_pJobBar->UpdateDispBar(wv::bars::kReadoutRPointCount);
  };
  link.clearEditHeadings = [] {
    if (g_pJobBar) g_pJobBar->UpdateDispBar(wv::bars::kReadoutClearHeadings);
  };
  // The replacement wave of the ECG job is pasted by the operation bar's controller.
  link.ecgReplacementType = [] {
    const bool editing = g_pJobBar && g_pJobBar->Has(wv::bars::kOperationBar) && g_pRPointDetect;
    return editing ? g_pRPointDetect->m_replaceType : -1;
  };
  link.replaceEcgWaveAtPoint = [](POINT point) {
    if (CWvEditOperationFunc* controller = wv::bars::OperationController()) controller->ReplaceEcgWaveAtPoint(point.x);
  };
  SetGraphPeerLink(link);
}
