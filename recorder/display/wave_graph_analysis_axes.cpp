// The axis routines the analysis graphs call, over the linear and logarithmic axis walks.
#include "platform/gdi/wingdi.h"
#include "recorder/display/dc_state.h"
#include "recorder/display/wave_graph.h"

namespace {
// Label flags 1 and 2 both label every tick; any other flag, 0 included, leaves the ticks
// unlabelled.
int LabelMode(int labelFlag) {
  return labelFlag == 1 || labelFlag == 2 ? wv::graph::kEveryLabel : wv::graph::kNoLabels;
}
}  // namespace

void CWvWaveGraphFunc::DrawYAxisTicksA(HDC dc, int slot, double min, double max, double step, int tickStyle,
                                       int decimals, int labelFlag, int grid, int /*labelCode*/) {
  // An empty or reversed range draws nothing at all, neither the axis nor the zero line.
  if (min >= max) return;
  // Minor ticks are always 0 here, and the label code is ignored; tick style 1 passes side 'd',
  // any other style 'a'.
  DrawHorizontalAxis(dc, slot, min, max, step, 0, decimals, LabelMode(labelFlag), grid, tickStyle == 1 ? 'd' : 'a');
  // The zero line needs flag 2 and a range strictly straddling zero, so a range ending exactly at
  // 0 gets none.
  if (labelFlag != 2 || min >= 0.0 || max <= 0.0) return;
  // The zero line: where 0 lies between the axis ends, across the slot.
  const CWvDrawSlot& s = Slot(slot);
  // For example, min -2, max 6 and a slot spanning 100..300 give x = 100 + 2/8*200 = 150.
  const int x = s.deviceLeft + static_cast<int>((0.0 - min) / (max - min) * (s.deviceRight - s.deviceLeft));
  WvDcState keep(dc);
  ::SelectObject(dc, Slot(gridSlot).pen);
  ::MoveToEx(dc, x, s.deviceTop, nullptr);
  ::LineTo(dc, x, s.deviceBottom);
}

void CWvWaveGraphFunc::DrawYAxisTicksB(HDC dc, int slot, double min, double max, double step, int tickStyle,
                                       int decimals, int labelFlag, int grid, int /*labelCode*/) {
  if (min >= max) return;
  DrawVerticalAxis(dc, slot, min, max, step, 0, decimals, LabelMode(labelFlag), grid, tickStyle == 1 ? 'l' : 'a');
  if (labelFlag != 2 || min >= 0.0 || max <= 0.0) return;
  const CWvDrawSlot& s = Slot(slot);
  // Measured up from the bottom edge because device y grows downward: min -1, max 3 and a slot
  // spanning 50..250 give y = 250 - 1/4*200 = 200.
  const int y = s.deviceBottom - static_cast<int>((0.0 - min) / (max - min) * (s.deviceBottom - s.deviceTop));
  WvDcState keep(dc);
  ::SelectObject(dc, Slot(gridSlot).pen);
  ::MoveToEx(dc, s.deviceLeft, y, nullptr);
  ::LineTo(dc, s.deviceRight, y);
}

// Only the label flag is translated; the range goes on without the min >= max check the linear
// routines make.
void CWvWaveGraphFunc::DrawLogAxisTicks(HDC dc, int slot, double min, double max, int labelFlag, int grid) {
  DrawLogAxis(dc, slot, min, max, LabelMode(labelFlag), grid);
}

void CWvWaveGraphFunc::DrawLogAxisTicks2(HDC dc, int slot, double min, double max, int labelFlag, int grid) {
  DrawLogVerticalAxis(dc, slot, min, max, LabelMode(labelFlag), grid);
}
