/*
 * Centres a dialog horizontally under one bar of the wave graph's bar stack, clamping the slot
 * into the stack and leaving the dialog alone when that bar's rectangle has no width.
 */
#include "recorder/dialogs/display/dialog_placement.h"

#include <algorithm>

#include "recorder/core/published.h"
#include "recorder/display/wave_graph.h"

void wv::bars::PlaceDialogUnderGraph(CWnd* dialog, int stackSlot, int gap) {
  if (!dialog || !::IsWindow(dialog->m_hWnd) || !g_pWaveGraph) return;
  const RECT bar = g_pWaveGraph->barRects[std::clamp(stackSlot, 0, wv::graph::kBarCount - 1)];
  if (bar.right <= bar.left) return;
  CRect own;
  dialog->GetWindowRect(&own);
  const int left = bar.left + (bar.right - bar.left) / 2 - own.Width() / 2;
  dialog->MoveWindow(left, bar.bottom + gap, own.Width(), own.Height(), TRUE);
}
