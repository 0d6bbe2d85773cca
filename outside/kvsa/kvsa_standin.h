// Controls of the library stand-in for tests and demonstrations; not part of the library's
// function list. The library runs the driver in its own process on the kernel stand-in (see
// board_host.h); these exports choose the simulated boards and the clock they run on.
#pragma once

#include "platform/base/wintypes.h"

extern "C" {
// Shuts the simulated hardware down (every board of this process is closed first) and sets
// what the next bring-up uses: the boards' device descriptions (null or count 0: the single
// demo board "VSA Demo Device") and the clock (TRUE: virtual, moved only by
// VsaStandInAdvanceClock; FALSE: real time).
__attribute__((visibility("default"))) void VsaStandInConfigure(const char* const* descriptions, int count,
                                                                BOOL virtualClock);
// Moves the virtual clock on; timers that fall due run before it returns.
__attribute__((visibility("default"))) void VsaStandInAdvanceClock(DWORD milliseconds);
// The calls this process has sent to the shared kernel host so far, each one round trip.
__attribute__((visibility("default"))) unsigned long long VsaStandInHostCalls();
}

using VsaStandInConfigureFunction = void (*)(const char* const*, int, BOOL);
using VsaStandInAdvanceClockFunction = void (*)(DWORD);
