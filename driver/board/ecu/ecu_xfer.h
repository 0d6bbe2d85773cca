// The interrupt-time steps of analog input on the boards with an event-control unit: each
// runs inside the interrupt service routine on the board object, moves samples, updates the
// status word, queues event codes and answers 0 (nothing to signal), 1 (signal) or 2 (the
// event queue was full). The routed-signal steps answer event-flag bits instead: 0, the
// analog-input flag, or -1 when the queue was full.
#pragma once

#include "driver/board/board_types.h"
#include "driver/board/ecu/ecu_board.h"

enum EcuStepResult : USHORT { kEcuStepNothing = 0, kEcuStepSignal = 1, kEcuStepQueueFull = 2 };
constexpr LONG kEcuRouteQueueFull = -1;
constexpr ULONG kEcuWaitLimit = 99999;  // reads of a status bit at interrupt level

// The direct-register boards keep their transfer state in the layout A registers.
inline bool EcuXferLayoutA(const ECU_BOARD* board) { return BrdTypeIsEcuDirectRegister(board->typeCode); }

// Group 3 (transfer) trigger bits of analog input.
enum EcuXferBit : ULONG {
  kEcuXferAiStart = 0x10000,
  kEcuXferAiStop = 0x20000,
  kEcuXferAiEndBits = 0x70000,
};

USHORT BrdEcbXferAiStartTrigger(PECU_BOARD board);
USHORT BrdEcbXferAiStatusEvent(PECU_BOARD board);
USHORT BrdEcbXferAiStopEvent(PECU_BOARD board);
USHORT BrdEcbXferAiError(PECU_BOARD board);
USHORT BrdEcbXferAiFifoFull(PECU_BOARD board);
USHORT BrdEcbXferAiDataReady(PECU_BOARD board);
USHORT BrdEcbXferAiEnd(PECU_BOARD board);
// Empties the input FIFO scan by scan into the driver's ring, with the start and stop
// conditions (driver-buffered boards).
USHORT BrdEcbXferAiFifo(PECU_BOARD board);

// Analog output.
USHORT BrdEcbXferAoStartTrigger(PECU_BOARD board);
USHORT BrdEcbXferAoStopEvent(PECU_BOARD board);
USHORT BrdEcbXferAoError(PECU_BOARD board);
// The output's end interrupt: the end reasons of the direct-register boards' own memory, or
// the routed stop of the module board.
USHORT BrdEcbXferAoEnd(PECU_BOARD board);
USHORT BrdEcbXferAoDataNeeded(PECU_BOARD board);
// The board's output memory ran empty: the end of a repetition, or an underrun when the
// driver's buffer still held data.
USHORT BrdEcbXferAoFifoEmpty(PECU_BOARD board);
USHORT BrdEcbXferAoMemoryEvent(PECU_BOARD board);
// Refills the board's output memory from the driver's buffer.
USHORT BrdEcbXferAoFifoEvent(PECU_BOARD board);
USHORT BrdEcbXferAoMemoryRefill(PECU_BOARD board);
LONG BrdEcbRouteAoStart(PECU_BOARD board);
LONG BrdEcbRouteAoStop(PECU_BOARD board);

// The module board (type 38): whether a run of input or output with this stop trigger has
// ended by its routed stop (trigger 24 or 25, or the stop register reads non-zero).
bool BrdEcbRoutedStopEnded(const ECU_BOARD* board, USHORT stopTrigger);

// The start and stop logic of analog input and output reached by a routed signal.
LONG BrdEcbDispatchEcuEvent(PECU_BOARD board, USHORT destination, USHORT source);

// Reads the input status port until `bits` are clear; false after the interrupt-level limit.
bool BrdEcbWaitAiStatusClear(PECU_BOARD board, ULONG bits);
