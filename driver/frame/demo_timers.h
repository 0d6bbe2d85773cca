// The two periodic timers of the simulated demo board, which stand in for its interrupts.
#pragma once

#include "driver/frame/drv_frame.h"

// The demo timers tick at most every 10 ms; each tick makes the sampling steps due.
#define DEMO_TICK_US 10000UL

// Steps per tick for a sampling clock in microseconds: 1 above 10 ms, else 10,000 / clock.
ULONG DrvDemoStepsPerTick(ULONG clockUs);

// Arms the demo AI (AO) timer for a sampling clock: due after the period, then periodic.
void DrvStartDemoAiTimer(PDEVICE_EXTENSION extension, ULONG clockUs);
void DrvStartDemoAoTimer(PDEVICE_EXTENSION extension, ULONG clockUs);
