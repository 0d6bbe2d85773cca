// The two periodic timers of the simulated demo board, which stand in for its interrupts.
#pragma once

#include "driver/frame/drv_frame.h"

// The demo timers tick at most every 10 ms; each tick makes the sampling steps due.
#define DEMO_TICK_US 10000UL

// Steps per tick for a sampling clock in microseconds: 1 above 10 ms, else 10,000 / clock.
ULONG DrvDemoStepsPerTick(ULONG clockUs);
// Steps of one tick for a clock of whole microseconds and nanoseconds: the tick's time plus
// what earlier ticks left over, in whole sampling periods; the remainder stays in *carryNs
// for the next tick, so the average rate is the clock's even when it does not divide 10 ms.
ULONG DrvDemoStepsThisTick(ULONG clockUs, ULONG clockNs, ULONGLONG* carryNs);

// Arms the demo AI (AO) timer for a sampling clock: due after the period, then periodic.
// The first tick starts with nothing carried.
void DrvStartDemoAiTimer(PDEVICE_EXTENSION extension, ULONG clockUs);
void DrvStartDemoAoTimer(PDEVICE_EXTENSION extension, ULONG clockUs);
