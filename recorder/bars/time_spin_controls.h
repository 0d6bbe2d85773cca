// The hour, minute and second up-down controls of the dialogs that take a time: what the three
// read when one of them is about to change, wrapping at the ends of its range.
#pragma once

#include "platform/controls/afx_controls.h"

namespace wv::app {
inline constexpr int kMaxSpinHours = 744;  // 31 days, the longest recording
enum TimeSpin : int { kSpinHours = 0, kSpinMinutes = 1, kSpinSeconds = 2 };
}  // namespace wv::app

// Reads all three positions into the outputs; then the changing control's output becomes
// position + delta, wrapped: hours below 0 give 744 and above 744 give 0, minutes and seconds
// below 0 give 59 and above 59 give 0. Another `which` changes nothing after the reads.
void ReadTimeSpinControls(int which, int position, int delta, CSpinButtonCtrl* hours, CSpinButtonCtrl* minutes,
                          CSpinButtonCtrl* seconds, int* hoursOut, int* minutesOut, int* secondsOut);
