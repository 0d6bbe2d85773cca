// Interrupt-time work of the older boards and the stop arithmetic shared with the demo timer.
#pragma once

#include "driver/board/legacy_board.h"
#include "driver/frame/drv_frame.h"

// AI status bits of the board object.
#define AI_STATUS_RUNNING 0x1u
#define AI_STATUS_WAIT_START 0x2u
#define AI_STATUS_DATA_COUNT 0x10u
#define AI_STATUS_MEMORY_FULL 0x10000u
#define AI_STATUS_END 0x20000u
#define AI_STATUS_OVERRUN 0xA0000u
#define AI_STATUS_ERRORS 0xE0000u

// AI event flags of the board object (and bits of the event mask).
#define AI_EVENT_START 0x2u
#define AI_EVENT_REPEAT 0x10u
#define AI_EVENT_STOP 0x20u
#define AI_EVENT_DATA_COUNT 0x80u
#define AI_EVENT_MEMORY_FULL 0x10000u
#define AI_EVENT_OVERRUN 0x20000u

// AO status and event bits (the same values on the output side).
#define AO_STATUS_RUNNING 0x1u
#define AO_STATUS_WAIT_START 0x2u
#define AO_STATUS_DATA_COUNT 0x10u
#define AO_STATUS_END 0x20000u
#define AO_STATUS_OVERRUN 0xA0000u
#define AO_STATUS_ERRORS 0xE0000u
#define AO_EVENT_START 0x2u
#define AO_EVENT_REPEAT 0x10u
#define AO_EVENT_STOP 0x20u
#define AO_EVENT_DATA_COUNT 0x80u
#define AO_EVENT_END 0x20000u

#define AI_ISR_SAMPLE_BUFFER 1024
#define AO_REFILL_MAX 34

// DrvIsrLegacyAi and DrvIsrLegacyAo (drv_frame.h) are called by the interrupt service
// routine with the board's kept interrupt mask and the status bits it enables.

// Raises the AI (or AO) event: the flag word and the event DPC.
void DrvRaiseAiEvent(PDEVICE_EXTENSION extension);
void DrvRaiseAoEvent(PDEVICE_EXTENSION extension);

// The ring position that the acquisition has reached: what the stop arithmetic compares.
ULONG DrvAiRingPosition(PLEGACY_BOARD board);

// Decides whether the stop condition falls at the scan just taken (`scan` holds one sample
// per channel in use). Code 3 may arm the stop here. Counts are computed in 64 bits.
BOOLEAN DrvAiStopFallsHere(PLEGACY_BOARD board, const USHORT* scan, USHORT channels);

// The sample of a channel within a scan, or FALSE when the channel is not scanned.
BOOLEAN DrvAiScanSampleOfChannel(const LEGACY_BOARD* board, const USHORT* scan, USHORT channels, USHORT channel,
                                 USHORT* sample);
