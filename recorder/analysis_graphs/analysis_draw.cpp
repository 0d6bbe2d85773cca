// The entry of every analysis picture: the frequency job's redraw (code 208) and the printed
// frequency page hand their device context here.
#include "recorder/analysis/analysis_func.h"
#include "recorder/analysis_graphs/freq_axis_world.h"
#include "recorder/core/job_state.h"
#include "recorder/core/published.h"
#include "recorder/display/wave_graph.h"

void CWvAnalysisFunc::DrawAnalysis(HDC dc, int clear) {
  const int type = m_host ? m_host->AnalysisType() : wv::kAnalysisNone;
  if (!g_pWaveGraph) return;
  if (type != wv::kAnalysisPowerSpectrum || !m_freq.resultFlag) {
    // No graph to show: a screen redraw leaves no earlier graph behind.
    if (clear == 1) wv::analysis_graphs::ClearPlotArea(dc);
    return;
  }
  if (m_freq.intervalCount == 1) m_disp.displayType = kWvDisplaySpectrumGraphs;
  if (m_disp.graphsPerPage > 1 || m_disp.displayType == kWvDisplayBirdsEye) g_pWaveGraph->CursorsOff();
  // 9 is no display.
  if (m_disp.displayType == kWvDisplaySpectrumGraphs) DrawFreqGraphs(dc, clear);
  if (m_disp.displayType == kWvDisplayBirdsEye) DrawBirdsEyeView(dc, clear);
}
