// Routines of the driver frame: entry, Plug and Play, request dispatch, interrupt service
// and event completion, board identification and the registry device list, power.
#pragma once

#include "driver/interface/vsa_boards.h"
#include "driver/kvsa_types.h"

// ---- Entry, device creation and Plug and Play ----
extern "C" NTSTATUS DriverEntry(PDRIVER_OBJECT driverObject, PUNICODE_STRING registryPath);
void DrvUnload(PDRIVER_OBJECT driverObject);
NTSTATUS DrvAddDevice(PDRIVER_OBJECT driverObject, PDEVICE_OBJECT physicalDeviceObject);
NTSTATUS DrvDispatchPnp(PDEVICE_OBJECT deviceObject, PIRP irp);
NTSTATUS DrvStartDevice(PDEVICE_OBJECT deviceObject, PIRP irp);
NTSTATUS DrvOnLowerIrpComplete(PDEVICE_OBJECT deviceObject, PIRP irp, PVOID event);
// Sends the request down with the stack location copied and waits for the lower drivers.
NTSTATUS DrvForwardAndWait(PDEVICE_EXTENSION extension, PIRP irp);

// ---- Request dispatch ----
NTSTATUS DrvDispatch(PDEVICE_OBJECT deviceObject, PIRP irp);
ULONG DrvCopyInAiBlock(PAI_PARAM_BLOCK block, PIRP irp);
ULONG DrvCopyInAoBlock(PAO_PARAM_BLOCK block, PIRP irp);
ULONG DrvCopyInCntBlock(PCNT_PARAM_BLOCK block, PIRP irp);
ULONG DrvCopyInTmBlock(PTM_PARAM_BLOCK block, PIRP irp);
ULONG DrvCopyOutAiBlock(PAI_PARAM_BLOCK block, PIRP irp);
ULONG DrvCopyOutAoBlock(PAO_PARAM_BLOCK block, PIRP irp);
ULONG DrvCopyOutCntBlock(PCNT_PARAM_BLOCK block, PIRP irp);
ULONG DrvCopyOutTmBlock(PTM_PARAM_BLOCK block, PIRP irp);
// Size of a family block in the caller's layout.
ULONG DrvAiBlockSize(PIRP irp);
ULONG DrvAoBlockSize(PIRP irp);
ULONG DrvCntBlockSize(PIRP irp);
ULONG DrvTmBlockSize(PIRP irp);

// ---- Caller memory ----
// The one way handlers touch memory that a block's pointer field names (DataBuffer,
// PresetBuffer, ...): the range must be user memory of the calling process, and the copy
// runs under a guard, so an address that is null, in the kernel half, wrapping, unmapped or
// read-only answers FALSE instead of faulting. Only at PASSIVE or APC level (caller memory
// may be paged out), never under a spin lock. FALSE from DrvCopyToCaller may leave a leading
// part written; the request then answers its family's bad-buffer code.
BOOLEAN DrvCopyToCaller(PVOID callerDestination, const void* source, SIZE_T bytes);
BOOLEAN DrvCopyFromCaller(PVOID destination, const void* callerSource, SIZE_T bytes);

// ---- Device requests ----
NTSTATUS ReqOpen(PDEVICE_EXTENSION extension, PVOID systemBuffer);
NTSTATUS ReqClose(PDEVICE_EXTENSION extension, PVOID systemBuffer);
NTSTATUS ReqGetBusyState(PDEVICE_EXTENSION extension, PVOID systemBuffer);
NTSTATUS ReqResetDevice(PDEVICE_EXTENSION extension, PVOID systemBuffer);
NTSTATUS ReqAccessPort(PDEVICE_EXTENSION extension, PVOID systemBuffer);
NTSTATUS ReqControlFilter(PDEVICE_EXTENSION extension, PVOID systemBuffer);
NTSTATUS ReqEcuSignal(PDEVICE_EXTENSION extension, PVOID systemBuffer);
NTSTATUS ReqGetIoAddress(PDEVICE_EXTENSION extension, PVOID systemBuffer);
NTSTATUS ReqGetVersion(PDEVICE_EXTENSION extension, PVOID systemBuffer);
NTSTATUS ReqCheckOwner(PDEVICE_EXTENSION extension, PVOID systemBuffer);
NTSTATUS ReqTakeOwnership(PDEVICE_EXTENSION extension, PVOID systemBuffer);
NTSTATUS ReqGetDeviceInfo(PDEVICE_EXTENSION extension, PVOID systemBuffer);
NTSTATUS ReqGetBoardWord(PDEVICE_EXTENSION extension, PVOID systemBuffer);
// Frees the process's slot as a close request does; used when a process's last handle
// goes away without its close request. Answers TRUE when the process held a slot.
BOOLEAN DrvReleaseProcess(PDEVICE_EXTENSION extension, ULONG processId);

// Runs `routine(extension)` synchronised with the interrupt service routine (directly under
// DeviceLock when no interrupt is connected). The argument goes into the first SyncArgs
// slot once DeviceLock is held, so that concurrent requests never see each other's.
BOOLEAN DrvSynchronize(PDEVICE_EXTENSION extension, PKSYNCHRONIZE_ROUTINE routine, PVOID argument = nullptr);

// ---- Interrupt service, DPCs and pended event requests ----
BOOLEAN DrvIsr(PKINTERRUPT interrupt, PVOID context);
void DrvEventDpc(PKDPC dpc, PVOID context, PVOID argument1, PVOID argument2);
ULONG DrvCompleteAiEventIrp(PDEVICE_EXTENSION extension);
ULONG DrvCompleteAoEventIrp(PDEVICE_EXTENSION extension);
ULONG DrvCompleteCntEventIrp(PDEVICE_EXTENSION extension, USHORT channel);
ULONG DrvCompleteTmEventIrp(PDEVICE_EXTENSION extension, USHORT timer);
void DrvCancelEventIrp(PDEVICE_OBJECT deviceObject, PIRP irp);
// Completes every pended event request (close, removal).
void DrvCompleteAllEventIrps(PDEVICE_EXTENSION extension);

// Interrupt-time work of the older boards and the demo-board timers (board layer).
void DrvIsrLegacyAi(PDEVICE_EXTENSION extension, ULONG mask, ULONG bits);
void DrvIsrLegacyAo(PDEVICE_EXTENSION extension, ULONG mask, ULONG bits);
void DrvDemoAiTimerDpc(PKDPC dpc, PVOID context, PVOID argument1, PVOID argument2);
void DrvDemoAoTimerDpc(PKDPC dpc, PVOID context, PVOID argument1, PVOID argument2);

// ---- Board identification and the registry device list ----
USHORT DrvBoardGeneration(USHORT boardType);
ULONG DrvHasBusMaster(USHORT boardType);
SHORT DrvGetBusCode(PCWSTR hardwareId);
void DrvWriteDeviceEntry(PDEVICE_OBJECT physicalDeviceObject, PDEVICE_OBJECT deviceObject);
ULONG DrvPruneDeviceList(PCWSTR name);
void DrvDeleteDeviceEntry(PDEVICE_OBJECT deviceObject);
HANDLE DrvOpenKey(HANDLE root, PCWSTR path);
ULONG DrvQueryValue(HANDLE key, PCWSTR valueName, ULONG* value);
// Reads a text value of 1 to maxBytes - 1 bytes into `text` (maxBytes bytes), always
// terminated; 1 on success.
ULONG DrvQueryText(HANDLE key, PCWSTR valueName, WCHAR* text, ULONG maxBytes);

// ---- Power ----
NTSTATUS DrvDispatchPower(PDEVICE_OBJECT deviceObject, PIRP irp);
BOOLEAN DrvStopForSleep(PDEVICE_OBJECT deviceObject, ULONG devicePowerState);
NTSTATUS DrvOnDevicePowerComplete(PDEVICE_OBJECT deviceObject, PIRP irp, PVOID context);
void DrvOnPowerRequestComplete(PDEVICE_OBJECT deviceObject, UCHAR minorFunction, POWER_STATE powerState, PVOID context,
                               PIO_STATUS_BLOCK ioStatus);

// ---- Removal ----
// Brings the device to rest before it goes away: demo timers stopped, polling thread
// ended, pended requests completed, board objects and rings freed.
void DrvQuiesceDevice(PDEVICE_EXTENSION extension);

// The extension behind a device object.
inline PDEVICE_EXTENSION DrvExtension(PDEVICE_OBJECT deviceObject) {
  return static_cast<PDEVICE_EXTENSION>(deviceObject->DeviceExtension);
}
