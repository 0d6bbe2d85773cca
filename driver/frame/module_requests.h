// The module board's requests (board type 38): settings and readings of the counter
// module's channels, event listening, the description table, the wait and the data copy.
#pragma once

#include "driver/frame/drv_frame.h"

// Each handler receives the device extension and the request's system buffer; the shown handlers
// put their answer in that same buffer and return an NTSTATUS.
NTSTATUS ReqModuleGetConfig(PDEVICE_EXTENSION extension, PVOID systemBuffer);
NTSTATUS ReqModuleSetConfig(PDEVICE_EXTENSION extension, PVOID systemBuffer);
NTSTATUS ReqModuleSetBit7(PDEVICE_EXTENSION extension, PVOID systemBuffer);
NTSTATUS ReqModuleSetMode(PDEVICE_EXTENSION extension, PVOID systemBuffer);
NTSTATUS ReqModuleGetMode(PDEVICE_EXTENSION extension, PVOID systemBuffer);
NTSTATUS ReqModuleSetAltLevel(PDEVICE_EXTENSION extension, PVOID systemBuffer);
NTSTATUS ReqModuleStart(PDEVICE_EXTENSION extension, PVOID systemBuffer);
NTSTATUS ReqModuleStop(PDEVICE_EXTENSION extension, PVOID systemBuffer);
NTSTATUS ReqModuleLoadCount(PDEVICE_EXTENSION extension, PVOID systemBuffer);
NTSTATUS ReqModuleReadCount(PDEVICE_EXTENSION extension, PVOID systemBuffer);
NTSTATUS ReqModuleGetState(PDEVICE_EXTENSION extension, PVOID systemBuffer);
NTSTATUS ReqModuleCompareEvent(PDEVICE_EXTENSION extension, PVOID systemBuffer);
NTSTATUS ReqModulePeriodicEvent(PDEVICE_EXTENSION extension, PVOID systemBuffer);
NTSTATUS ReqModuleGetStateBits(PDEVICE_EXTENSION extension, PVOID systemBuffer);
NTSTATUS ReqModuleDescField(PDEVICE_EXTENSION extension, PVOID systemBuffer);
NTSTATUS ReqModuleSetOption24(PDEVICE_EXTENSION extension, PVOID systemBuffer);
NTSTATUS ReqModuleSetAuxControl(PDEVICE_EXTENSION extension, PVOID systemBuffer);
NTSTATUS ReqModuleSetSignalConfig(PDEVICE_EXTENSION extension, PVOID systemBuffer);
NTSTATUS ReqModuleSetSelectBit(PDEVICE_EXTENSION extension, PVOID systemBuffer);
NTSTATUS ReqModuleSetPreset(PDEVICE_EXTENSION extension, PVOID systemBuffer);
NTSTATUS ReqModuleCommand61(PDEVICE_EXTENSION extension, PVOID systemBuffer);
NTSTATUS ReqModuleGetStateWord(PDEVICE_EXTENSION extension, PVOID systemBuffer);
NTSTATUS ReqModuleSetBit59(PDEVICE_EXTENSION extension, PVOID systemBuffer);
NTSTATUS ReqModuleEventGroup(PDEVICE_EXTENSION extension, PVOID systemBuffer);
NTSTATUS ReqModuleEvent26(PDEVICE_EXTENSION extension, PVOID systemBuffer);
NTSTATUS ReqModuleSetOptionBits(PDEVICE_EXTENSION extension, PVOID systemBuffer);
NTSTATUS ReqModuleGetDisplayName(PDEVICE_EXTENSION extension, PVOID systemBuffer);
// Also takes the IRP because it may keep it pending in the caller's slot. It returns
// STATUS_PENDING only when it queued the IRP, and STATUS_DEVICE_BUSY when that process already has
// a wait pending.
NTSTATUS BrdPendModuleWait(PDEVICE_EXTENSION extension, PVOID systemBuffer, PIRP request);
// Finds the caller's slot by the process id in the buffer, then copies and empties that slot's
// logs in step with the interrupt.
NTSTATUS BrdReadModuleData(PDEVICE_EXTENSION extension, PVOID systemBuffer);

// The device requests' part: start-up and registration at the open that makes the board
// object, close at the last close, reset at the device reset.
void DrvStartModule(PDEVICE_EXTENSION extension, ULONG processId);
// Called at the last close; the board object itself does the work.
void DrvCloseModule(PDEVICE_EXTENSION extension);
// Returns the board's reset result unchanged, for the given process.
LONG DrvResetModule(PDEVICE_EXTENSION extension, ULONG processId);
