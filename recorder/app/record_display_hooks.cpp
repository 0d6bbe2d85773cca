/*
 * Builds a table of callbacks through which the recording engine reaches the published graph
 * engine, and hands it over with SetRecordDisplayLink. Every callback looks up g_pWaveGraph when
 * it is called, not when it is registered. If no graph exists at that moment, the call does
 * nothing or returns a neutral value: 0 samples, false, or the pen flag unchanged.
 */
#include "recorder/app/record_display_hooks.h"

#include "recorder/acquisition/display_link.h"
#include "recorder/core/graph_scale_block.h"
#include "recorder/core/graph_view_settings.h"
#include "recorder/core/published.h"
#include "recorder/display/graph_peers.h"
#include "recorder/display/wave_graph.h"

namespace {
// Clipping is on only when the scale block exists and its paneClipping is exactly 1.
bool PaneClipping() { return g_pGraphScale && g_pGraphScale->paneClipping == 1; }

// False tells the caller that no graph drew the block; any nonzero penPositioned counts as true.
bool DrawSweepFrames(HDC dc, int x, const LONG* frames, int count, int width, int penPositioned) {
  if (!g_pWaveGraph) return false;
  g_pWaveGraph->DrawSweepBlock(dc, x, frames, count, width, PaneClipping(), penPositioned != 0);
  return true;
}

// Without byDisplayMode the usual display order is built; separate panes show every channel, and
// any other mode loads the saved channel selection before ordering it.
void BuildLiveOrder(bool byDisplayMode) {
  if (!g_pWaveGraph) return;
  CWvWaveGraphFunc& g = *g_pWaveGraph;
  if (!byDisplayMode) {
    g.BuildDisplayOrder();
  } else if (g.DisplayMode() == wv::graph::kSeparatePanes) {
    g.BuildOrderAllChannels();
  } else {
    g.LoadChannelSelection();
    g.BuildOrderSelectedChannels();
  }
}

// The whole peer link is read, only latestValuesForDisplay is replaced and the link is written
// back, so its other fields keep their values.
void ConnectLiveRings(WvLiveRings* rings, int (*latestValues)(int* x, int values[8])) {
  WvGraphPeerLink link = GetGraphPeerLink();
  link.latestValuesForDisplay = latestValues;
  SetGraphPeerLink(link);
  if (g_pWaveGraph) g_pWaveGraph->SetLiveRings(rings);
}
}  // namespace

void RegisterRecordDisplayHooks() {
  WvRecordDisplayLink link;
  link.resetLiveWindow = [](int reset) {
    if (g_pWaveGraph) g_pWaveGraph->ResetLiveWindow(reset);
  };
  link.drawFrameAxes = [](HDC dc) {
    if (g_pWaveGraph) g_pWaveGraph->DrawFrameAxes(dc);
  };
  link.samplesPerScreen = [] { return g_pWaveGraph ? g_pWaveGraph->samplesPerScreen : 0; };
  link.clearTraces = [] {
    if (!g_pWaveGraph) return;
    g_pWaveGraph->ClearTraceCache();
    // Clearing also resets the decimation flag to 0.
    g_pWaveGraph->decimationFlag = 0;
  };
  link.cursorsOff = [] {
    if (g_pWaveGraph) g_pWaveGraph->CursorsOff();
  };
  link.drawSweepFrames = &DrawSweepFrames;
  link.buildLiveOrder = &BuildLiveOrder;
  link.setDecimation = [] {
    if (g_pWaveGraph) g_pWaveGraph->SetDecimation();
  };
  link.connectLiveRings = &ConnectLiveRings;
  link.restartLiveFrame = [] {
    if (g_pWaveGraph) g_pWaveGraph->RestartLiveFrame();
  };
  link.redrawLiveView = [](int scrollCode) {
    if (g_pWaveGraph) g_pWaveGraph->RedrawLiveView(scrollCode);
  };
  link.drawLiveSegment = [](int penPositioned, HDC dc) {
    // With no graph, the pen state comes back as it was passed.
    return g_pWaveGraph ? g_pWaveGraph->DrawLiveSegment2(penPositioned, dc) : penPositioned;
  };
  SetRecordDisplayLink(link);
}
