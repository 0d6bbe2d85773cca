// The simulated hardware of a process that uses the library.
//
// The library's driver (the same driver a machine with boards loads) runs inside the process
// on the kernel stand-in. The first call that needs a board (VsaQueryDeviceName or VsaInit)
// brings it up: the Plug and Play harness loads the driver, adds and starts the configured
// boards (by default the one demo board "VSA Demo Device") on
// the real-time clock, and the driver publishes them in the registry device list as it would
// on Windows. At process exit the boards are removed again, which deletes their device-list
// entries. Tests choose other boards or the virtual clock through kvsa_standin.h.
#pragma once

#include <string>
#include <vector>

namespace kvsa {

// Brings the simulated boards up when they are not up yet.
void EnsureBoardsUp();
// Removes the boards (callers have closed theirs) and sets what the next bring-up uses.
void ReconfigureBoards(std::vector<std::u16string> descriptions, bool virtualClock);
// Moves the kernel stand-in's clock.
void AdvanceBoardClock(unsigned milliseconds);

}  // namespace kvsa
