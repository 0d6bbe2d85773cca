#include "recorder/app/graph_peer_hooks.h"

#include "recorder/acquisition/ad_record_func.h"
#include "recorder/app/sigmont_view.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/core/published.h"
#include "recorder/display/graph_peers.h"

void RegisterGraphPeerHooks() {
  WvGraphPeerLink link = GetGraphPeerLink();
  link.recordedSamples = [] { return g_pADRecord ? g_pADRecord->recordedCount : 0; };
  link.liveWritePosition = [] { return g_pADRecord ? g_pADRecord->sweepPosition : 0; };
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
  SetGraphPeerLink(link);
}
