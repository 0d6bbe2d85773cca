// The run of analog input: the event wait that the driver's analog input needs.
//
// The driver prepares an acquisition at the start request and begins converting at the first
// event wait; a wait completes when an event the caller asked for is raised or the run ends,
// and the end flag it leaves behind makes every later wait complete at once until the event
// information is read. So the library: starts a run with the start request, reads the event
// information (dropping an end flag left by an earlier stop) and issues the first wait, so
// that sampling has begun when VsaStartAi returns; whenever a wait has completed, reads the
// event information and issues the next wait unless the run ended; and at a stop waits for
// the completion the stop brings and reads the event information, so the end flag is gone
// before the next start. Completed waits are collected by the next library call on the board.
#pragma once

#include "outside/kvsa/board_table.h"

namespace kvsa {

LONG StartAiRun(OpenBoard& board);
// Sends the stop request and drains the end flag; harmless when nothing runs.
LONG StopAiRun(OpenBoard& board);
// Collects a completed wait and re-arms it while the run goes on.
void ServiceAiWait(OpenBoard& board);

}  // namespace kvsa
