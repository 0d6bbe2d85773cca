// Hosting the driver in a program: the Plug and Play harness loads the driver for the
// configured boards on the kernel stand-in, so that the analog I/O library finds them
// through their device interfaces as it would on the real system.
#pragma once

#include <vector>

#include "platform/kernel/pnp_harness.h"

// Loads the driver and adds and starts the boards (by default the simulated demo board).
// With realTime the stand-in's clock follows the wall clock, as a running program needs;
// tests leave it virtual. Answers the first failing status; a second call while the host
// runs answers STATUS_SUCCESS and changes nothing.
NTSTATUS VsaStartDriverHost(const std::vector<ks::BoardConfig>& boards = ks::DefaultConfiguration(),
                            bool realTime = true);
// Removes the boards and unloads the driver.
void VsaStopDriverHost();
// The harness of the running host, or null.
ks::PnpHarness* VsaDriverHost();
