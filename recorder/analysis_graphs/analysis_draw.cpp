// The entry of every analysis picture: the frequency job's redraw (code 208) and the printed
// frequency page hand their device context here.
#include "recorder/analysis/analysis_func.h"
#include "recorder/core/job_state.h"
#include "recorder/core/published.h"
#include "recorder/display/wave_graph.h"

void CWvAnalysisFunc::DrawAnalysis(HDC dc, int clear) {
  const int type = m_host ? m_host->AnalysisType() : wv::kAnalysisNone;
  if (!g_pWaveGraph) return;
  if (type != wv::kAnalysisPowerSpectrum || !m_freq.resultFlag) {
    // No graph to show: a screen redraw leaves no earlier graph behind.
    if (clear == 1) {
      const RECT p = g_pWaveGraph->GetPlotRect();
      g_pWaveGraph->SetSlotDevice(61, p.left, p.top, p.right, p.bottom);
      g_pWaveGraph->ClearSlotArea(dc, 61);
    }
    return;
  }
  if (m_freq.intervalCount == 1) m_disp.displayType = 0;
  if (m_disp.graphsPerPage > 1 || m_disp.displayType == 1) g_pWaveGraph->CursorsOff();
  // Display type 1 is the bird's-eye view, drawn by its own part; 9 is no display.
  if (m_disp.displayType == 0) DrawFreqGraphs(dc, clear);
}
