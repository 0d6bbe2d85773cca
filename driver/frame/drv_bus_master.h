// The bus-master engine of the board types 10, 20, 21, 30 and 4000: a controller that moves
// analog-input samples into memory and analog-output samples out of it, one direction each.
//
// Transfer mode 0 lets the controller work on the caller's locked pages through the system
// DMA adapter (one list entry per 4 KiB page piece); transfer mode 1, chosen by the registry
// when the adapter grants few map registers, works on driver-owned common buffers (packets)
// and copies to and from the caller's buffer. Positions count transferred elements
// (32-bit samples); the controller's 24-bit counter wraps and the engine counts the laps.
#pragma once

#include "driver/kvsa_types.h"

// Directions.
#define BM_DIRECTION_INPUT 1
#define BM_DIRECTION_OUTPUT 2
#define BM_DIRECTION_BOTH 3

// Answers of the engine.
#define BM_OK 0
#define BM_BAD_ARGUMENT 1     // bad argument or missing part
#define BM_NO_MEMORY 2        // out of memory
#define BM_CHANNEL_REFUSED 3  // adapter channel refused, or more than 0x4000 list entries
#define BM_NO_ADAPTER 4       // no DMA adapter
#define BM_RUNNING 5          // the direction is running
#define BM_NOT_COVERED 6      // the entries or packets do not cover the transfer

// Controller registers (32-bit ports from the register base). The output direction's four
// list registers sit 16 bytes above the input's.
#define BM_REG_LIST_ADDRESS 0  // write: an entry's address; read: the 24-bit position
#define BM_REG_LIST_LENGTH 4   // write: an entry's length with flags; read: the status word
#define BM_REG_PROGRAM 8       // 1 while entries are written, then 0
#define BM_REG_INT_COUNT 12    // an interrupt every N transfers
#define BM_REG_OUTPUT_OFFSET 16
#define BM_REG_ENABLE 32      // bit 0 input running, bit 1 output running
#define BM_REG_INT_MASK 36    // 0 to 31
#define BM_REG_INT_ENABLE 40  // output mask << 16 | input mask; all ones clears
#define BM_REG_INT_STATUS 44  // input bits 0-6, output bits 16-22; written back to acknowledge

#define BM_ENTRY_LAST 0x8000u
#define BM_ENTRY_LAST_LOOP 0xC000u
#define BM_STATUS_DONE 0x1u
#define BM_STATUS_WRAP 0x4u
#define BM_STATUS_ERROR 0x40u
#define BM_POSITION_MASK 0xFFFFFFu
#define BM_MAX_ENTRIES 0x4000u
#define BM_ENTRY_BYTES 4096u
#define BM_IDLE_ENABLE_MASK 0x7Fu

// ---- Set-up and removal (drv_bm_setup.cpp) ----
ULONG DrvBmInit(BUS_MASTER* bm, ULONG registerBase, ULONG portBase1, PDEVICE_OBJECT physicalDevice, PCWSTR productWord,
                PCWSTR deviceName);
void DrvBmFree(BUS_MASTER* bm);
// TRUE once the set-up found the register range and an adapter.
BOOLEAN DrvBmInUse(const BUS_MASTER* bm);

// ---- Caller buffers and the start of a direction (drv_bm_transfer.cpp) ----
void DrvBmAttachAiIrp(BUS_MASTER* bm, PIRP irp);
void DrvBmAttachAoIrp(BUS_MASTER* bm, PIRP irp);
ULONG DrvBmStart(BUS_MASTER* bm, ULONG ownerTag, USHORT direction, ULONG elementSize, PVOID callerAddress, ULONG count,
                 USHORT ringFlag);
ULONG DrvBmAllocateChannel(BM_DIRECTION* direction, PDEVICE_OBJECT deviceObject, PDMA_ADAPTER adapter, PMDL mdl);
IO_ALLOCATION_ACTION DrvBmOnChannelAllocated(PDEVICE_OBJECT deviceObject, PIRP irp, PVOID mapRegisterBase,
                                             PVOID context);
ULONG DrvBmBuildScatterList(BUS_MASTER* bm, BM_DIRECTION* direction, BOOLEAN writeToDevice);
ULONG DrvBmBuildPacketList(BM_DIRECTION* direction);
ULONG DrvBmProgramController(BUS_MASTER* bm, USHORT direction);
// The controller's interrupt mask while a direction runs.
// The largest transfer a caller may lend the event-control boards, in bytes.
constexpr ULONG kBmMaxTransferSize = 16777216;
constexpr ULONG kBmRunInterruptMask = 4;
// Interrupt count of both directions after an open or a reset.
constexpr ULONG kBmDefaultInterruptCount = 500;
// How long a start waits for the adapter channel before it gives up (100-ns units).
constexpr LONGLONG kBmChannelWait = 5000000;  // 0.5 s

// ---- Controller, interrupt and positions (drv_bm_control.cpp) ----
ULONG DrvBmResetCounters(BUS_MASTER* bm, USHORT directions);
ULONG DrvBmSetInterruptCount(BUS_MASTER* bm, USHORT direction, ULONG count);
ULONG DrvBmSetInterruptMask(BUS_MASTER* bm, ULONG mask, BOOLEAN releaseIdle);
ULONG DrvBmStopDirection(BUS_MASTER* bm, USHORT directions);
void DrvBmResetDirection(BUS_MASTER* bm, USHORT direction);
void DrvBmReadStatus(BUS_MASTER* bm, USHORT direction, USHORT* status);
void DrvBmReadPosition(BUS_MASTER* bm, USHORT direction, ULONG* low, ULONG* high);
ULONGLONG DrvBmPosition(BUS_MASTER* bm, USHORT direction);
ULONG DrvBmIsr(BUS_MASTER* bm, ULONG* inputStatus, ULONG* outputStatus);
void DrvBmClearStatus(BUS_MASTER* bm, ULONG inputBits, ULONG outputBits);
ULONG DrvBmQueryPosition(BUS_MASTER* bm, ULONGLONG position, ULONG* half);
void DrvBmInputPosition(BUS_MASTER* bm, ULONGLONG position, ULONG* half);
void DrvBmOutputPosition(BUS_MASTER* bm);
void DrvBmFlushInput(BUS_MASTER* bm);

// ---- Release, close, cancel (drv_bm_release.cpp) ----
ULONG DrvBmRelease(BUS_MASTER* bm, USHORT direction);
// Under the system cancel spin lock and BmLock.
void DrvBmStopAndComplete(BUS_MASTER* bm, USHORT direction);
void DrvBmCompleteIrp(BUS_MASTER* bm, ULONG ownerTag);
ULONG DrvBmForgetIrp(BUS_MASTER* bm, PIRP irp);
void DrvCancelBusMasterIrp(PDEVICE_OBJECT deviceObject, PIRP irp);

// The direction record of 1 (input) or 2 (output), else null.
inline BM_DIRECTION* DrvBmDirection(BUS_MASTER* bm, USHORT direction) {
  return direction == BM_DIRECTION_INPUT ? &bm->In : direction == BM_DIRECTION_OUTPUT ? &bm->Out : nullptr;
}

// Controller register access (no access at all while the engine has no register range).
inline ULONG DrvBmReadRegister(const BUS_MASTER* bm, ULONG offset) {
  return bm->RegBase ? READ_PORT_ULONG(KS_PORT_ULONG(bm->RegBase + offset)) : 0;
}
inline void DrvBmWriteRegister(const BUS_MASTER* bm, ULONG offset, ULONG value) {
  if (bm->RegBase) WRITE_PORT_ULONG(KS_PORT_ULONG(bm->RegBase + offset), value);
}
// The offset of a list register of a direction.
inline ULONG DrvBmListRegister(USHORT direction, ULONG offset) {
  return direction == BM_DIRECTION_OUTPUT ? offset + BM_REG_OUTPUT_OFFSET : offset;
}
