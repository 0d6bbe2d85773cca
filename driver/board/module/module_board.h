// The engine of the counter module on board type 38: description table, register access in
// step with the interrupt, interrupt masks, the periodic timer, the channel operations, the
// start-up, close and reset, the per-process event logs filled at interrupt time and the
// completion of the waits that are pended on them.
#pragma once

#include "driver/board/module/module_types.h"

// Interface kinds in a description record's Flags.
constexpr ULONG kModuleFlagRegisterInterface = 0x40000000u;  // command/data registers
constexpr ULONG kModuleFlagSecondInterface = 0x80000000u;
constexpr ULONG kModuleFlagVariantMask = 0x3u;

// Direct ports, offsets from the module's port.
enum ModulePort : ULONG {
  kModuleCountRead = 0x40,
  kModuleLatch = 0x42,
  kModuleRunBits = 0x44,
  kModuleRegIndex = 0x48,
  kModuleRegData = 0x4C,
  kModuleIntMask = 0x50,
  kModuleIntStatus = 0x54,
};

// Indexed registers.
enum ModuleRegister : USHORT {
  kModuleRegPeriodic = 7,
  kModuleRegControl = 8,  // + channel
  kModuleRegPreset = 16,
  kModuleRegCompare0 = 24,
  kModuleRegCompare1 = 32,
  kModuleRegAux = 40,
  kModuleRegMode = 48,
  kModuleRegCompareDetail = 56,
  kModuleRegEventDetail = 57,
  kModuleRegEvent26Detail = 58,
  kModuleRegBit59 = 59,
  kModuleRegLoad = 60,
  kModuleRegCommand61 = 61,
  kModuleRegOptionBits = 62,
  kModuleRegState = 63,
  kModuleRegStateBit = 64,
};

// Interrupt status and mask bits.
constexpr ULONG kModuleIntAckOnly = 0x3Fu;           // bits 0-5
constexpr ULONG kModuleIntModuleBits = 0x1FFFFFC0u;  // bits 6-28
constexpr ULONG kModuleIntSource24 = 1u << 24;
constexpr ULONG kModuleIntSource25 = 1u << 25;
constexpr ULONG kModuleIntSource26 = 1u << 26;
constexpr ULONG kModuleIntPeriodic = 1u << 27;
constexpr ULONG kModuleIntSource28 = 1u << 28;
constexpr ULONG kModuleIntEventGroup = kModuleIntSource24 | kModuleIntSource25 | kModuleIntSource28;

constexpr ULONG kModuleErrorNoDescription = 20001;
constexpr ULONG kModuleErrorNoSlot = 20003;

// The built-in description table: the one module model, then the "End" record.
extern const MODULE_BOARD_DESC kModuleBoardDesc[];

// Register access through the command/data ports, run in step with the interrupt.
struct MODULE_REG_ACCESS {
  ULONG Port;
  USHORT Register;
  ULONG* ReadTo;
  const ULONG* WriteFrom;
};
BOOLEAN BrdRunSynchronized(const UCHAR* connected, PKINTERRUPT interrupt, PKSYNCHRONIZE_ROUTINE routine, PVOID context);
BOOLEAN BrdModuleRegAccessSync(PVOID context);
ULONG BrdModuleRegRead(const MODULE_CONTROL* control, USHORT reg);
void BrdModuleRegWrite(const MODULE_CONTROL* control, USHORT reg, ULONG value);

// Description lookup. The table form lets a caller walk another table than the built-in one.
LONG BrdOpenModuleBoardFrom(const MODULE_BOARD_DESC* table, MODULE_CONTROL* control, const WCHAR* modelText,
                            UCHAR pciByte, ULONG port, WCHAR* displayName, PKINTERRUPT* interruptRef,
                            UCHAR* connectedRef);
LONG BrdOpenModuleBoard(MODULE_CONTROL* control, const WCHAR* modelText, UCHAR pciByte, ULONG port, WCHAR* displayName,
                        PKINTERRUPT* interruptRef, UCHAR* connectedRef);
void BrdCloseModuleControl(MODULE_CONTROL* control);
// Answers 0 with the value and its width in bytes, -1 (no such record or kind) or -2.
LONG BrdGetModuleDescField(const WCHAR* displayName, USHORT kind, ULONG* value, ULONG* width);
USHORT BrdGetModuleDescCount1(const MODULE_CONTROL* control);
USHORT BrdGetModuleDescCount2(const MODULE_CONTROL* control);

// Interrupt masks (mask 1 masks, 0 unmasks).
LONG BrdModuleSetIntMask(MODULE_CONTROL* control);
LONG BrdModuleMaskPeriodic(MODULE_CONTROL* control, ULONG mask);
LONG BrdModuleMaskEventGroup(MODULE_CONTROL* control, ULONG mask);
LONG BrdModuleMaskEvent26(MODULE_CONTROL* control, ULONG mask);
LONG BrdModuleMaskCompareEvent(MODULE_CONTROL* control, SHORT channel, SHORT valueIndex, ULONG mask);

// Periodic timer.
LONG BrdModuleSetPeriod(MODULE_CONTROL* control, ULONG value);
void BrdModuleStartPeriodic(MODULE_CONTROL* control);
void BrdModuleStopPeriodic(MODULE_CONTROL* control);

// Channel operations (0 or a negative refusal).
void BrdModuleChannelDefaults(MODULE_CONTROL* control, USHORT channel);
LONG BrdModuleSetCompareValue(MODULE_CONTROL* control, SHORT channel, SHORT valueIndex, ULONG value);
LONG BrdModuleSetSelectBit(MODULE_CONTROL* control, SHORT channel, SHORT valueIndex, ULONG kind);
LONG BrdModuleSetOption24(MODULE_CONTROL* control, SHORT channel, USHORT value);
LONG BrdModuleSetAuxControl(MODULE_CONTROL* control, SHORT channel, USHORT extra, ULONG flags, USHORT level);
LONG BrdModuleSetSignalConfig(MODULE_CONTROL* control, SHORT channel, ULONG kind, USHORT x, USHORT y);
LONG BrdModuleSetPreset(MODULE_CONTROL* control, SHORT channel, ULONG value);
LONG BrdModuleLoadOne(MODULE_CONTROL* control, SHORT channel, ULONG value);
ULONG BrdModuleControlWord(const MODULE_CHANNEL& channel);
// The settling wait of a start: rounds of the busy loop for the highest settle level.
ULONG BrdModuleSettleRounds(USHORT settleLevel);

// Start-up, registration, close and reset of the module (the device requests' part).
void BrdInitModuleChannels(MODULE_BOARD* area, PKINTERRUPT* interruptRef, UCHAR* connectedRef);
void BrdStartModuleUser(MODULE_BOARD* area, PKINTERRUPT* interruptRef, UCHAR* connectedRef);
// Both answer the result for the block's result field; `touched` is false when a slot of
// the process already existed (the result field stays as it was).
LONG BrdRegisterModuleUser(MODULE_BOARD* area, ULONG processId, bool* touched);
void BrdCloseModuleBoard(MODULE_BOARD* area);
LONG BrdResetModuleBoard(MODULE_BOARD* area, ULONG processId);
MODULE_USER_SLOT* BrdFindModuleSlot(MODULE_BOARD* area, ULONG processId);
bool BrdModuleSlotHoldsData(const MODULE_USER_SLOT& slot);
// Empties the six logs and their counts.
void BrdClearModuleLogs(MODULE_USER_SLOT* slot);

// Interrupt part (FALSE: not the module's interrupt) and DPC part.
BOOLEAN BrdModuleInterrupt(MODULE_BOARD* area, UCHAR* dpcWanted);
void BrdCompleteModuleWaits(MODULE_BOARD* area);
void BrdForgetModuleIrp(MODULE_BOARD* area, PIRP request);
// Completes every pended wait (the device is closing); STATUS_SUCCESS, 0 bytes.
void BrdReleaseModuleWaits(MODULE_BOARD* area);
