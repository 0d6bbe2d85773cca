/*
 * Works out the hour, minute and second a time entry will hold when one of its three up-down
 * controls moves: the other two keep their current positions, and the moving one gets position +
 * delta, wrapped at its range ends.
 */
#include "recorder/bars/time_spin_controls.h"

namespace {

// A null control, or one whose window is gone, reads as 0.
int PositionOf(CSpinButtonCtrl* spin) { return (spin && ::IsWindow(spin->m_hWnd)) ? spin->GetPos32() : 0; }

// Any value above the maximum gives 0, not the value minus the range. For example, 61 minutes also
// gives 0, and any negative value gives the maximum.
int Wrap(int value, int maximum) {
  if (value < 0) return maximum;
  if (value > maximum) return 0;
  return value;
}

}  // namespace

void ReadTimeSpinControls(int which, int position, int delta, CSpinButtonCtrl* hours, CSpinButtonCtrl* minutes,
                          CSpinButtonCtrl* seconds, int* hoursOut, int* minutesOut, int* secondsOut) {
  *hoursOut = PositionOf(hours);
  *minutesOut = PositionOf(minutes);
  *secondsOut = PositionOf(seconds);
  // For example, minutes at 59 with delta 1 give 60, which wraps to 0.
  const int value = position + delta;
  switch (which) {
    case wv::app::kSpinHours: *hoursOut = Wrap(value, wv::app::kMaxSpinHours); break;
    case wv::app::kSpinMinutes: *minutesOut = Wrap(value, 59); break;
    case wv::app::kSpinSeconds: *secondsOut = Wrap(value, 59); break;
    default: break;
  }
}
