// The pictures of the "Config" dialogs' instructions, drawn to the size of their picture
// controls: the system's device list with the entry to look for, the properties window of the
// board's device with its diagnosis button, and the diagnosis monitor's display.
#pragma once

#include "platform/afx/afx_gdi.h"
#include "platform/controls/afx_controls.h"

namespace wv::bars {

enum class GuidePicture {
  kSerialDeviceList,  // ports and the meter's USB serial port (COM3)
  kBoardDeviceList,   // the board's device entry
  kBoardProperties,   // the common-settings tab with the diagnosis button
  kBoardMonitor,      // the monitor display of the diagnosis
};

// Draws `picture` into `bitmap` at the client size of `control` (in the control's dialog font)
// and shows it there. The bitmap must outlive the control's use of it.
void ShowGuidePicture(CStatic& control, CBitmap& bitmap, GuidePicture picture);

}  // namespace wv::bars
