// How the frame reaches the object of the boards with an event-control unit.
//
// ecu_board_ops.cpp fills this table from the event-control-unit layer. Without a table
// (null) the frame serves those boards without a board object: their open answers that the
// board object could not be made, and their interrupts are not claimed.
#pragma once

#include "driver/kvsa_types.h"

typedef struct _ECU_BOARD_OPS {
  SIZE_T ObjectSize;
  // Builds the object in place (first open, reset).
  void (*Init)(ECU_BOARD* board, USHORT boardId, USHORT boardType, ULONG portBase1, ULONG portBase2,
               const CHAR* versionText);
  // The board's reset sequence (reset request); 0 on success.
  ULONG (*Reset)(PDEVICE_EXTENSION extension);
  USHORT (*GetCapability)(const ECU_BOARD* board, USHORT code);
  BOOLEAN (*AiRunning)(const ECU_BOARD* board);
  BOOLEAN (*AoRunning)(const ECU_BOARD* board);
  BOOLEAN (*CounterOrTimerRunning)(const ECU_BOARD* board);
  // Word 0 of the analog-input / analog-output bus-master attributes.
  USHORT (*AiBmAttribute0)(const ECU_BOARD* board);
  USHORT (*AoBmAttribute0)(const ECU_BOARD* board);
  // Frees the copy of the caller's output data, the input ring and the output buffer.
  void (*FreeBuffers)(ECU_BOARD* board);
  // The whole interrupt-time work of the board; answers whether the interrupt was the
  // board's and sets *queueDpc when the DPC is needed.
  BOOLEAN (*Isr)(PDEVICE_EXTENSION extension, BOOLEAN* queueDpc);
  // The analog-input function command with setting 0 (removal).
  void (*AiCommandZero)(USHORT boardType, ULONG portBase);
  ULONG (*ReadEcuVersion)(ECU_BOARD* board);
  USHORT (*IoBase1)(const ECU_BOARD* board);
  USHORT (*IoBase2)(const ECU_BOARD* board);
  ULONG (*DeviceInfoValue)(USHORT boardType);
  ULONG (*ReadBoardWord)(USHORT boardType, ULONG portBase);
  // Port access of the raw port request on these boards.
  ULONG (*PortRead)(ULONG port, USHORT width);
  void (*PortWrite)(ULONG port, USHORT width, ULONG value);
  // Control filters.
  BOOLEAN (*IsValidFilterTarget)(const ECU_BOARD* board, USHORT target);
  BOOLEAN (*IsValidFilterValue)(const ECU_BOARD* board, ULONG value);
  ULONG (*GetFilterValue)(const ECU_BOARD* board, USHORT target);
  void (*SetFilterValue)(ECU_BOARD* board, USHORT target, ULONG value);
  // Signal routing of the event-control unit and the settings that follow a route.
  USHORT (*GetEcuSignal)(const ECU_BOARD* board, USHORT destination);
  BOOLEAN (*IsEcuRouteAllowed)(const ECU_BOARD* board, USHORT destination, USHORT source);
  void (*SetEcuSignal)(ECU_BOARD* board, USHORT destination, USHORT source);
  void (*SetAiStartTrigger)(ECU_BOARD* board, USHORT code);
  void (*SetAiStopTrigger)(ECU_BOARD* board, USHORT code);
  void (*SetAiClockType)(ECU_BOARD* board, USHORT code);
  void (*SetAoStartTrigger)(ECU_BOARD* board, USHORT code);
  void (*SetAoStopTrigger)(ECU_BOARD* board, USHORT code);
  void (*SetAoClockType)(ECU_BOARD* board, USHORT code);
  BOOLEAN (*HasTerminalUnit)(const ECU_BOARD* board);
  ULONG (*GetInputEnable)(const ECU_BOARD* board);
  void (*SetInputEnable)(ECU_BOARD* board, ULONG mask);
  ULONG (*GetOutputEnable)(const ECU_BOARD* board);
  void (*SetOutputEnable)(ECU_BOARD* board, ULONG mask);
  void (*SetOutputSource)(ECU_BOARD* board, USHORT terminal, USHORT source);
} ECU_BOARD_OPS;

// Capability codes of the device requests that only the event-control boards act on.
enum DeviceCapability : USHORT {
  kCapFilterSet = 10,
  kCapFilterGet = 11,
  kCapEcuSignalSet = 12,
  kCapEcuSignalGet = 13,
};

#define VSA_ECU_DESTINATIONS 216
#define VSA_ECU_SOURCES 466

extern const ECU_BOARD_OPS* VsaEcuBoardOps;

// The control-filter and signal-routing requests on these boards.
NTSTATUS DrvEcuControlFilter(PDEVICE_EXTENSION extension, PDEVICE_PARAM_BLOCK block);
NTSTATUS DrvEcuSignal(PDEVICE_EXTENSION extension, PDEVICE_PARAM_BLOCK block);
