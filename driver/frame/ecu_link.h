// How the frame reaches the object of the boards with an event-control unit.
//
// The event-control-unit layer fills this table and sets VsaEcuBoardOps when it is linked
// into the driver. Until then the frame serves those boards without a board object: their
// open answers that the board object could not be made, and their interrupts are not claimed.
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
  // The device-family requests whose work is all the board's.
  NTSTATUS (*ControlFilter)(PDEVICE_EXTENSION extension, PDEVICE_PARAM_BLOCK block);
  NTSTATUS (*EcuSignal)(PDEVICE_EXTENSION extension, PDEVICE_PARAM_BLOCK block);
} ECU_BOARD_OPS;

extern const ECU_BOARD_OPS* VsaEcuBoardOps;
