// Window messages that the dialogs send to the bars of the waveform job.
#pragma once

#include "platform/window/winuser.h"

namespace wv::bars {
// To the channel-select bar after the single-axis unit list changed: it refills its unit list
// from the conditions and updates its controls.
inline constexpr UINT kMsgRefillUnits = WM_APP + 126;
}  // namespace wv::bars
