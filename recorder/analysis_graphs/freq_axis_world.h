// Pieces the analysis graphs share: the frequency axis as they map it (world x range and the
// drawn bins), the cursor window that follows it, the plot slots and the clearing of the plot area.
#pragma once

#include "recorder/analysis/analysis_func.h"

namespace wv::analysis_graphs {
inline constexpr int kPlotSlot = 60;   // the whole plot area, world (0, 0)-(100000, 100000)
inline constexpr int kClearSlot = 61;  // the area cleared before a redraw
struct FreqAxisWorld {
  double x0 = 0.0, x1 = 1.0;  // log10 of the axis ends (logarithmic) or bin numbers (linear)
  int first = 0, last = 0;    // the drawn bins, both inclusive, within 0 .. bins - 1
};
// On a logarithmic axis log10 of the ends (a value <= 0 taken as 1e-8) and the bins from the
// engine's log-frequency table; on a linear one the ends in bins, the drawn bins rounded.
FreqAxisWorld FreqAxisWorldRange(CWvAnalysisFunc& engine);
// The drawn bins become the graph engine's display window and the base slot its cursor slot:
// the line cursors work on bin numbers of the first graph.
void SetCursorWindow(const CWvAnalysisFunc& engine);
// The whole plot area filled white (the clearing slot set to it first).
void ClearPlotArea(HDC dc);
}  // namespace wv::analysis_graphs
