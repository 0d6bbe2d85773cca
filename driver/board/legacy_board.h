// The object of the older boards and the simulated demo board.
//
// One plain non-paged structure per device, built at the first open, rebuilt in place by a
// reset and freed at the last close. It keeps every setting the requests store, the status
// words the interrupt path updates, the sample rings of the boards without on-board memory
// and the simulated data of the demo board. The object has no lock of its own: the callers
// run the operations that the interrupt path (or the demo DPCs) also use under the device
// lock or synchronised with the interrupt.
#pragma once

#include "driver/board/legacy_regs.h"
#include "driver/kvsa_types.h"

// Entry count of the capability table that BrdFillCapabilities fills during BrdInitBoard and
// BrdGetCapability reads by code.
#define BOARD_CAPS_COUNT 1000
// Length of every per-channel array and of both range-support tables, which are indexed by range
// code. Every channel number and range code used as an index must therefore stay below 256.
#define LEGACY_CHANNEL_SLOTS 256
#define DEMO_TYPE_CODE VSA_BOARD_TYPE_DEMO
// Rows of simulated values per channel in DemoTable.
#define DEMO_ROWS 200
// Channels with a simulated shape; BrdInitBoard fills shapes 0 to 3 twice over.
#define DEMO_CHANNELS 8
// 32 bytes hold 256 bits, the digital width BrdInitBoard gives the demo board.
#define DEMO_DIGITAL_BYTES 32
#define LEGACY_RING_SAMPLES 262144UL  // the driver's sample ring of boards without board memory

// One USHORT per capability code.
typedef USHORT BOARD_CAPS[BOARD_CAPS_COUNT];

// BrdInitBoard zeroes the whole structure before filling it, so every field it does not set starts
// at 0. The ring pointers are zeroed too, so a ring must be freed before a rebuild.
struct LEGACY_BOARD {
  BOARD_CAPS Caps;
  USHORT ConvertError;  // 0 done, 1 a wait ran out, 2 no such operation on this type
  // Set by BrdInitBoard from BrdTypeBusCode.
  USHORT BusCode;
  // Selects every type-dependent branch and is passed, with PortBase, to every register helper.
  USHORT TypeCode;
  // Base I/O port; BrdReadPortByte and BrdWritePortByte add their offset to it.
  USHORT PortBase;
  // Last mode word, written to the board whenever BrdInitBoard or BrdSetBoardMode stores it.
  USHORT ModeWord;
  // Copy of the interrupt mask. It starts at 0x2 in memory only; BrdSetIntMask and BrdMaskIntBits
  // write each change to the board.
  ULONG IntMask;

  // Analog input.
  USHORT AiResolution;
  // Taken from the type defaults, or on family A from the switches: 8 or 16, doubled when bit 0x02
  // of the board switch is set.
  USHORT AiMaxChannels;
  // 1 for types on the board-memory default row, 0 for those on the FIFO row.
  USHORT AiHardwareMemory;
  // Starts at 1 for type 6 and for family A boards whose input-method switch reads 1, and at 0
  // otherwise.
  USHORT AiInputMethod;
  USHORT AiInputMethodSettable;
  // Starts at 1.
  USHORT AiChannels;
  // Both sequence tables start as identity maps from 0 to 255; BrdInitBoard writes the entries
  // below AiMaxChannels to the board.
  USHORT AiSequencePosition[LEGACY_CHANNEL_SLOTS];
  USHORT AiSequence[LEGACY_CHANNEL_SLOTS];
  // Range code of each channel.
  USHORT AiRange[LEGACY_CHANNEL_SLOTS];
  // Indexed by range code: 1 for a usable code, 0 otherwise, as MarkRanges writes.
  USHORT AiRangeSupported[LEGACY_CHANNEL_SLOTS];
  // Starts at 1000 and is written to the board at init.
  ULONG AiStopTimes;
  // The scan clock starts at AiScanClockMin with no nanoseconds.
  ULONG AiScanClockUs, AiScanClockNs;
  // Bounds from the type's default row; equal at 20 for types 200 and 201.
  ULONG AiScanClockMin, AiScanClockMax;
  // The sampling clock starts at the row's default: 1000 on every row except type 6's, which has
  // 10000.
  ULONG AiSamplingClockUs, AiSamplingClockNs;
  ULONG AiSamplingClockMin, AiSamplingClockMax;
  USHORT AiStartTrigger, AiStopTrigger;
  ULONG AiStopDelay;
  USHORT AiClockType;
  USHORT AiMemoryType;
  // AiRepeatTimes starts at 1 and is written to the board at init.
  ULONG AiRepeatTimes, AiRepeatCount, AiRepeatTotal;
  // Both are 0 at init for BrdIsType200 types and 1 for the others.
  USHORT AiStartLevelEnabled, AiStopLevelEnabled;
  // Start and stop levels begin at mid-scale, 32768 or 2048 depending on resolution.
  ULONG AiStartLevel, AiStartLevelLow, AiStartLevelHigh;
  // Hysteresis for the 12-bit and 16-bit resolutions, starting at 4 and 32.
  ULONG AiStartHysteresis12, AiStartHysteresis16;
  USHORT AiStartLevelDirection, AiStartTriggerChannel;
  USHORT AiStartLevelFlagA, AiStartLevelFlagB;
  ULONG AiStopLevel, AiStopLevelLow, AiStopLevelHigh;
  ULONG AiStopHysteresis12, AiStopHysteresis16;
  USHORT AiStopLevelDirection, AiStopTriggerChannel;
  USHORT AiStopLevelFlagA, AiStopLevelFlagB;
  ULONG AiEventMask;
  // Starts at 500.
  ULONG AiEventSamples;
  ULONG AiEventFlags;
  USHORT AiEnded;
  ULONG AiStatus;
  USHORT AiTriggered;
  // Input sample ring of the boards without board memory; AiRingAllocated records whether it
  // exists.
  USHORT* AiRing;
  // Size in samples from the type's default row: 262144 on board-memory types, LEGACY_RING_SAMPLES
  // on FIFO types, 16777216 on some types and 0 on types 200 and 201.
  ULONG AiMemorySize;
  ULONG AiRingCount, AiRingRead, AiRingWrite;
  UCHAR AiRingOverrun;
  ULONG AiRingLaps;
  USHORT AiRingAllocated;
  ULONG AiSavedCount, AiSavedPosition;
  // Starts at 1.
  USHORT AiStartEnable;
  USHORT AiSetupPending;  // set by the start and the re-arming wait before the set-up write

  // Demo board.
  USHORT DemoTable[DEMO_ROWS][DEMO_CHANNELS];
  // One row position per channel.
  USHORT DemoRow[DEMO_CHANNELS];
  // Nanoseconds of a 10 ms tick not yet spent on a whole sampling step; carried to the
  // next tick so that clocks that do not divide the tick keep their average rate.
  ULONGLONG DemoAiCarryNs, DemoAoCarryNs;

  // Analog output.
  USHORT AoResolution, AoMaxChannels, AoChannels;
  // Range code per channel. On boards that do not keep a range per channel, BrdSetAoRange copies
  // one code to every channel below AoMaxChannels.
  USHORT AoRange[LEGACY_CHANNEL_SLOTS];
  // Same layout as AiRangeSupported; all 0 for types whose output resolution is 0.
  USHORT AoRangeSupported[LEGACY_CHANNEL_SLOTS];
  // For types with clocked output, the clock starts at 1000 with the default minimum and a maximum
  // of CLOCK_NO_LIMIT. For the other types all four stay 0.
  ULONG AoClockUs, AoClockNs, AoClockMin, AoClockMax;
  // Set by BrdStartAoClock after its one clock write, so later starts skip the clock write.
  USHORT AoClockWritten;
  USHORT AoStartTrigger, AoStopTrigger, AoClockType, AoMemoryType;
  // AoRepeatTimes starts at 1.
  ULONG AoRepeatTimes, AoRepeatCount, AoSampleBase;
  // AoEventSamples starts at 500.
  ULONG AoEventMask, AoEventSamples, AoEventFlags;
  USHORT AoEnded;
  // Shadow of the digital output bits; only its low 8 bits are ever written, and only on type 503.
  ULONG AoDigitalBits;
  // Reset by BrdClearAoOutputCount and advanced by BrdIncAoOutputCount.
  ULONG AoOutputCount;
  // Set at init to 1 for type 503 and 0 for every other type.
  USHORT AoFifoBoard;
  ULONG AoStatus;
  // Output sample ring. BrdClearAoBuffer zeroes AoMemorySize entries of it, and only when
  // AoRingAllocated is set.
  USHORT* AoRing;
  // Size in samples: LEGACY_RING_SAMPLES on types 500-503 and the demo board, 0 on the others at
  // init.
  ULONG AoMemorySize;
  ULONG AoRingRead, AoRingWrite;
  USHORT AoRingAllocated;
  // Values per load; written to the board only on type 503.
  USHORT AoOutputMode;

  // Digital I/O and trims.
  USHORT DiBits, DoBits;
  USHORT DoShadow;
  // The demo board's 256 simulated digital bits.
  UCHAR DemoDigital[DEMO_DIGITAL_BYTES];
  // Trim selectors indexed by range code; for BrdIsType200 types, BrdInitBoard sets both to 128 at
  // TrimRange.
  USHORT TrimSel0[LEGACY_CHANNEL_SLOTS];
  USHORT TrimSel1[LEGACY_CHANNEL_SLOTS];
  // The type's default input range, set at init.
  USHORT TrimRange;
};
using PLEGACY_BOARD = LEGACY_BOARD*;

// ---- Construction, capabilities and general accessors ----
PLEGACY_BOARD BrdInitBoard(PLEGACY_BOARD board, USHORT boardNumber, USHORT type, USHORT portBase, USHORT modeWord);
// Called by BrdInitBoard after the mode write and before any setting is filled.
void BrdFillCapabilities(PLEGACY_BOARD board);
USHORT BrdGetCapability(const LEGACY_BOARD* board, USHORT code);
// Resets the hardware but keeps every stored setting. Returns 0, or on type 6 the trim set-up
// result.
ULONG BrdResetBoard(PLEGACY_BOARD board);
USHORT BrdGetConvertError(const LEGACY_BOARD* board);
USHORT BrdGetBusCode(const LEGACY_BOARD* board);
USHORT BrdGetBoardType(const LEGACY_BOARD* board);
USHORT BrdGetPortBase(const LEGACY_BOARD* board);
BOOLEAN BrdIsDemoBoard(const LEGACY_BOARD* board);
void BrdSetBoardMode(PLEGACY_BOARD board, USHORT mode);
void BrdSetIntMask(PLEGACY_BOARD board, ULONG mask);
ULONG BrdGetIntMask(const LEGACY_BOARD* board);
// Removes bits from the mask, writes the mask, then clears those bits' status.
void BrdMaskIntBits(PLEGACY_BOARD board, ULONG bits);
ULONG BrdGetIntStatus(const LEGACY_BOARD* board);
void BrdClearIntStatus(const LEGACY_BOARD* board, ULONG bits);
// On the demo board reads answer 0 and writes are ignored.
UCHAR BrdReadPortByte(const LEGACY_BOARD* board, USHORT offset);
void BrdWritePortByte(const LEGACY_BOARD* board, USHORT offset, UCHAR value);
// Read from bit 7 of the board switch register.
USHORT BrdHasLatchedPointer(const LEGACY_BOARD* board);
// Read from bit 2 of the board switch register.
USHORT BrdIsUnipolarSwitch(const LEGACY_BOARD* board);

// ---- Analog input settings ----
USHORT BrdGetAiResolution(const LEGACY_BOARD* board);
USHORT BrdGetAiMaxChannels(const LEGACY_BOARD* board);
void BrdSetAiMaxChannels(PLEGACY_BOARD board, USHORT count);
USHORT BrdGetAiChannelCount(const LEGACY_BOARD* board);
void BrdSetAiChannelCount(PLEGACY_BOARD board, USHORT count);
USHORT BrdGetAiInputMethodSettable(const LEGACY_BOARD* board);
void BrdSetAiInputMethod(PLEGACY_BOARD board, USHORT method);
USHORT BrdGetAiInputMethod(PLEGACY_BOARD board);
void BrdSetAiChannelMap(PLEGACY_BOARD board, USHORT channel, USHORT position);
USHORT BrdGetAiChannelMap(const LEGACY_BOARD* board, USHORT position);
USHORT BrdIsAiRangeSupported(const LEGACY_BOARD* board, USHORT code);
ULONG BrdSetAiRange(PLEGACY_BOARD board, USHORT channel, USHORT code);
// BrdInitBoard uses it to put the default range on every channel, and family A calls it again
// after its channel count doubles.
ULONG BrdSetAiRangeAll(PLEGACY_BOARD board, USHORT code);
USHORT BrdGetAiRange(const LEGACY_BOARD* board, USHORT channel);
void BrdCopyAiRanges(const LEGACY_BOARD* board, USHORT count, USHORT* ranges);
void BrdSetAiStopTimes(PLEGACY_BOARD board, ULONG count);
ULONG BrdGetAiStopTimes(const LEGACY_BOARD* board);
USHORT BrdIsAiScanClockValid(const LEGACY_BOARD* board, ULONG us);
void BrdSetAiScanClockUs(PLEGACY_BOARD board, ULONG us);
void BrdSetAiScanClock(PLEGACY_BOARD board, ULONG us, ULONG ns);
void BrdGetAiScanClock(const LEGACY_BOARD* board, ULONG* us, ULONG* ns);
USHORT BrdIsAiSamplingClockValid(const LEGACY_BOARD* board, ULONG us);
ULONG BrdGetAiMinSamplingClock(const LEGACY_BOARD* board);
void BrdSetAiSamplingClock(PLEGACY_BOARD board, ULONG us);
void BrdSetAiSamplingClockEx(PLEGACY_BOARD board, ULONG us, ULONG ns);
ULONG BrdGetAiSamplingClock(const LEGACY_BOARD* board);
void BrdGetAiSamplingClockEx(const LEGACY_BOARD* board, ULONG* us, ULONG* ns);
USHORT BrdIsAiStartTriggerValid(const LEGACY_BOARD* board, USHORT code);
void BrdSetAiStartTrigger(PLEGACY_BOARD board, USHORT code);
USHORT BrdGetAiStartTrigger(const LEGACY_BOARD* board);
USHORT BrdIsAiStopTriggerValid(const LEGACY_BOARD* board, USHORT code);
void BrdSetAiStopTrigger(PLEGACY_BOARD board, USHORT code);
USHORT BrdGetAiStopTrigger(const LEGACY_BOARD* board);
void BrdSetAiStopDelay(PLEGACY_BOARD board, ULONG count);
ULONG BrdGetAiStopDelay(const LEGACY_BOARD* board);
USHORT BrdIsAiClockTypeValid(const LEGACY_BOARD* board, USHORT code);
void BrdSetAiClockType(PLEGACY_BOARD board, USHORT code);
USHORT BrdGetAiClockType(const LEGACY_BOARD* board);
void BrdSetAiMemoryType(PLEGACY_BOARD board, USHORT type);
USHORT BrdGetAiMemoryType(const LEGACY_BOARD* board);
void BrdSetAiRepeatTimes(PLEGACY_BOARD board, ULONG times);
ULONG BrdGetAiRepeatTimes(const LEGACY_BOARD* board);
void BrdSetAiRepeatCount(PLEGACY_BOARD board, ULONG count);
ULONG BrdGetAiRepeatCount(const LEGACY_BOARD* board);
void BrdSetAiRepeatTotal(PLEGACY_BOARD board, ULONG total);
ULONG BrdGetAiRepeatTotal(const LEGACY_BOARD* board);
USHORT BrdIsAiStartLevelDirectionValid(const LEGACY_BOARD* board, USHORT direction);
USHORT BrdIsAiStopLevelDirectionValid(const LEGACY_BOARD* board, USHORT direction);
void BrdSetAiStartLevelDirection(PLEGACY_BOARD board, USHORT direction);
USHORT BrdGetAiStartLevelDirection(const LEGACY_BOARD* board);
void BrdSetAiStopLevelDirection(PLEGACY_BOARD board, USHORT direction);
USHORT BrdGetAiStopLevelDirection(const LEGACY_BOARD* board);
void BrdSetAiStartTriggerChannel(PLEGACY_BOARD board, USHORT channel);
USHORT BrdGetAiStartTriggerChannel(const LEGACY_BOARD* board);
void BrdSetAiStopTriggerChannel(PLEGACY_BOARD board, USHORT channel);
USHORT BrdGetAiStopTriggerChannel(const LEGACY_BOARD* board);
// Both levels are set to mid-scale at init.
void BrdSetAiStartLevel(PLEGACY_BOARD board, ULONG level);
ULONG BrdGetAiStartLevel(const LEGACY_BOARD* board);
void BrdSetAiStopLevel(PLEGACY_BOARD board, ULONG level);
ULONG BrdGetAiStopLevel(const LEGACY_BOARD* board);
void BrdSetAiStartLevelFlagA(PLEGACY_BOARD board, USHORT value);
void BrdSetAiStartLevelFlagB(PLEGACY_BOARD board, USHORT value);
void BrdSetAiStopLevelFlagA(PLEGACY_BOARD board, USHORT value);
void BrdSetAiStopLevelFlagB(PLEGACY_BOARD board, USHORT value);
void BrdSetAiEventMask(PLEGACY_BOARD board, ULONG mask);
ULONG BrdGetAiEventMask(const LEGACY_BOARD* board);
void BrdSetAiEventSamples(PLEGACY_BOARD board, ULONG samples);
ULONG BrdGetAiEventSamples(const LEGACY_BOARD* board);
void BrdSetAiEventFlags(PLEGACY_BOARD board, ULONG bits);
void BrdClearAiEventFlags(PLEGACY_BOARD board, ULONG bits);
ULONG BrdGetAiEventFlags(const LEGACY_BOARD* board);
void BrdSetAiEnded(PLEGACY_BOARD board, USHORT ended);
USHORT BrdGetAiEnded(const LEGACY_BOARD* board);
void BrdSetAiTriggered(PLEGACY_BOARD board, USHORT triggered);
USHORT BrdGetAiTriggered(const LEGACY_BOARD* board);
void BrdSetAiStartEnable(PLEGACY_BOARD board, USHORT enable);
void BrdSetAiSetupPending(PLEGACY_BOARD board, USHORT pending);

// ---- Analog input run, status and data ----
void BrdApplyAiSamplingSetup(PLEGACY_BOARD board);
void BrdStartAiConversion(PLEGACY_BOARD board);
void BrdStopAi(PLEGACY_BOARD board);
void BrdStartSampling(PLEGACY_BOARD board);
void BrdStopSampling(PLEGACY_BOARD board);
void BrdWriteControl4(PLEGACY_BOARD board);
void BrdWriteControl8(PLEGACY_BOARD board);
void BrdResetAiMemory(PLEGACY_BOARD board);
void BrdUpdateAiStatus(PLEGACY_BOARD board, USHORT operation, ULONG bits);
ULONG BrdGetAiStatus(const LEGACY_BOARD* board);
USHORT BrdReadAiHwStatus(const LEGACY_BOARD* board);
USHORT BrdGetAiDataReady(const LEGACY_BOARD* board);
USHORT BrdReadAiSample(const LEGACY_BOARD* board);
ULONG BrdReadAiSamples(const LEGACY_BOARD* board, ULONG count, ULONG* values);
ULONG BrdGetAiStoredCount(const LEGACY_BOARD* board);
ULONG BrdReadAiWritePointerChecked(const LEGACY_BOARD* board);
void BrdSetAiReadPointer(const LEGACY_BOARD* board, ULONG pointer);
ULONG BrdGetAiCounter(const LEGACY_BOARD* board);
ULONG BrdGetAiMemorySize(const LEGACY_BOARD* board);
void BrdSetAiMemorySize(PLEGACY_BOARD board, ULONG size);
USHORT BrdAiSingleConvert(PLEGACY_BOARD board, USHORT channel);
ULONG BrdAiMultiConvert(PLEGACY_BOARD board, USHORT count, ULONG* values);

// ---- Analog input ring (16-bit samples; positions count samples) ----
ULONG BrdAllocAiBuffer(PLEGACY_BOARD board, ULONG samples);
ULONG BrdClearAiBuffer(PLEGACY_BOARD board);
ULONG BrdFreeAiBuffer(PLEGACY_BOARD board);
USHORT BrdIsAiBufferAllocated(const LEGACY_BOARD* board);
void BrdSetAiBufferReadPos(PLEGACY_BOARD board, ULONG position);
ULONG BrdGetAiBufferReadPos(const LEGACY_BOARD* board);
void BrdSetAiBufferWritePos(PLEGACY_BOARD board, ULONG position);
ULONG BrdGetAiBufferWritePos(const LEGACY_BOARD* board);
ULONG BrdPutAiBufferSamples(PLEGACY_BOARD board, ULONG count, const USHORT* samples);
ULONG BrdTakeAiBufferSamples(PLEGACY_BOARD board, ULONG count, ULONG* values);
ULONG BrdGetAiBufferCount(PLEGACY_BOARD board);
ULONG BrdGetAiBufferLaps(const LEGACY_BOARD* board);
UCHAR BrdGetAiRingOverrun(const LEGACY_BOARD* board);
void BrdSetAiStoredCount(PLEGACY_BOARD board, ULONG count);
ULONG BrdGetAiStoredCountSaved(const LEGACY_BOARD* board);
void BrdSetAiSavedPosition(PLEGACY_BOARD board, ULONG position);
ULONG BrdGetAiSavedPosition(const LEGACY_BOARD* board);

// ---- Software level tests: 0 met, 1 not met, 2 or 3 armed ----
USHORT BrdCheckAiStartLevel(PLEGACY_BOARD board, USHORT sample);
USHORT BrdCheckAiStopLevel(PLEGACY_BOARD board, USHORT sample);

// ---- Analog output: what the demo output timer and the rings need ----
USHORT BrdGetAoChannelCount(const LEGACY_BOARD* board);
ULONG BrdGetAoSamplingClock(const LEGACY_BOARD* board);
USHORT BrdGetAoMemoryType(const LEGACY_BOARD* board);
ULONG BrdGetAoMemorySize(const LEGACY_BOARD* board);
ULONG BrdGetAoRepeatTimes(const LEGACY_BOARD* board);
void BrdSetAoRepeatCount(PLEGACY_BOARD board, ULONG count);
ULONG BrdGetAoRepeatCount(const LEGACY_BOARD* board);
void BrdSetAoSampleBase(PLEGACY_BOARD board, ULONG total);
ULONG BrdGetAoSampleBase(const LEGACY_BOARD* board);
ULONG BrdGetAoEventMask(const LEGACY_BOARD* board);
ULONG BrdGetAoEventSamples(const LEGACY_BOARD* board);
void BrdSetAoEventFlags(PLEGACY_BOARD board, ULONG bits);
void BrdClearAoEventFlags(PLEGACY_BOARD board, ULONG bits);
ULONG BrdGetAoEventFlags(const LEGACY_BOARD* board);
void BrdSetAoEnded(PLEGACY_BOARD board, USHORT ended);
USHORT BrdGetAoEnded(const LEGACY_BOARD* board);
void BrdUpdateAoStatus(PLEGACY_BOARD board, USHORT operation, ULONG bits);
ULONG BrdGetAoStatus(const LEGACY_BOARD* board);
// Counterpart of BrdClearAoOutputCount.
void BrdIncAoOutputCount(PLEGACY_BOARD board);
ULONG BrdGetAoOutputCount(const LEGACY_BOARD* board);
void BrdResetAoMemory(PLEGACY_BOARD board);
ULONG BrdAllocAoBuffer(PLEGACY_BOARD board, ULONG samples);
ULONG BrdFreeAoBuffer(PLEGACY_BOARD board);
void BrdSetAoBufferReadPos(PLEGACY_BOARD board, ULONG position);
ULONG BrdGetAoBufferReadPos(const LEGACY_BOARD* board);
void BrdSetAoBufferWritePos(PLEGACY_BOARD board, ULONG position);
ULONG BrdGetAoBufferWritePos(const LEGACY_BOARD* board);
ULONG BrdPutAoBufferSample(PLEGACY_BOARD board, USHORT value);
ULONG BrdTakeAoBufferSamples(PLEGACY_BOARD board, ULONG count, ULONG* values);

// ---- Analog output settings, run and FIFO, immediate output (legacy_ao_settings.cpp) ----
USHORT BrdGetAoResolution(const LEGACY_BOARD* board);
USHORT BrdGetAoMaxChannels(const LEGACY_BOARD* board);
// Stores the count as given; only type 503 also writes it to the board.
void BrdSetAoChannelCount(PLEGACY_BOARD board, USHORT count);
// Answers 0 for codes at or past LEGACY_CHANNEL_SLOTS.
USHORT BrdIsAoRangeSupported(const LEGACY_BOARD* board, USHORT code);
void BrdSetAoRange(PLEGACY_BOARD board, USHORT channel, USHORT code);
// Stores and writes all LEGACY_CHANNEL_SLOTS slots; always returns 0.
ULONG BrdSetAoRangeAll(PLEGACY_BOARD board, USHORT code);
USHORT BrdGetAoRange(const LEGACY_BOARD* board, USHORT channel);
void BrdCopyAoRanges(const LEGACY_BOARD* board, USHORT count, USHORT* ranges);
// Inclusive range from AoClockMin to AoClockMax.
USHORT BrdIsAoClockValid(const LEGACY_BOARD* board, ULONG us);
ULONG BrdGetAoMinClock(const LEGACY_BOARD* board);
void BrdSetAoSamplingClock(PLEGACY_BOARD board, ULONG us);
void BrdSetAoSamplingClockEx(PLEGACY_BOARD board, ULONG us, ULONG ns);
void BrdGetAoSamplingClockEx(const LEGACY_BOARD* board, ULONG* us, ULONG* ns);
void BrdSetAoStartTrigger(PLEGACY_BOARD board, USHORT code);
USHORT BrdGetAoStartTrigger(const LEGACY_BOARD* board);
void BrdSetAoStopTrigger(PLEGACY_BOARD board, USHORT code);
USHORT BrdGetAoStopTrigger(const LEGACY_BOARD* board);
// Serves both start and stop codes; answers 0 on every type without clocked output.
USHORT BrdIsAoTriggerValid(const LEGACY_BOARD* board, USHORT code);
USHORT BrdIsAoClockTypeValid(const LEGACY_BOARD* board, USHORT code);
void BrdSetAoClockType(PLEGACY_BOARD board, USHORT code);
USHORT BrdGetAoClockType(const LEGACY_BOARD* board);
// Always answers 1.
USHORT BrdAcceptAnyCode(ULONG code);
void BrdSetAoMemoryType(PLEGACY_BOARD board, USHORT type);
void BrdSetAoRepeatTimes(PLEGACY_BOARD board, ULONG times);
void BrdSetAoEventMask(PLEGACY_BOARD board, ULONG mask);
void BrdSetAoEventSamples(PLEGACY_BOARD board, ULONG samples);
void BrdSetAoMemorySize(PLEGACY_BOARD board, ULONG size);
void BrdSetAoOutputMode(PLEGACY_BOARD board, USHORT valuesPerLoad);
USHORT BrdGetAoOutputMode(const LEGACY_BOARD* board);
void BrdClearAoOutputCount(PLEGACY_BOARD board);
void BrdApplyAoSetup(PLEGACY_BOARD board);
// Only on family Da: writes the clock on the first call, while AoClockWritten is 0, then writes
// the start.
void BrdStartAoClock(PLEGACY_BOARD board);
void BrdClearAoFifo(PLEGACY_BOARD board);
// Sends whole rows of AoChannels samples; a remainder shorter than one row is not passed on.
// Always returns 0.
ULONG BrdWriteAoSamples(PLEGACY_BOARD board, ULONG count, const ULONG* values);
USHORT BrdIsAoFifoBoard(const LEGACY_BOARD* board);
USHORT BrdGetAoFifoFlag(const LEGACY_BOARD* board);
// Bit numbers wrap modulo 32.
void BrdSetAoDigitalBit(PLEGACY_BOARD board, USHORT bit);
void BrdClearAoDigitalBit(PLEGACY_BOARD board, USHORT bit);
// Results: 0 done, 1 a wait ran out or the board has no output (the single output also
// leaves it in ConvertError). The demo board outputs nothing and answers 0.
ULONG BrdAoSingleOutput(PLEGACY_BOARD board, USHORT channel, USHORT value);
// Same results as the single output, but ConvertError is not touched.
ULONG BrdAoMultiOutput(PLEGACY_BOARD board, USHORT count, const ULONG* values);
// Returns 1 when no ring is allocated; otherwise zeroes the ring and both positions and returns 0.
ULONG BrdClearAoBuffer(PLEGACY_BOARD board);
USHORT BrdIsAoBufferAllocated(const LEGACY_BOARD* board);

// ---- Digital I/O and the trims of types 200/201 (legacy_digital_trim.cpp) ----
USHORT BrdGetDiBits(const LEGACY_BOARD* board);
USHORT BrdGetDoBits(const LEGACY_BOARD* board);
USHORT BrdReadDiBit(const LEGACY_BOARD* board, USHORT bit);
UCHAR BrdReadDiPort(const LEGACY_BOARD* board, USHORT port);
void BrdWriteDoBit(PLEGACY_BOARD board, USHORT bit, USHORT value);
void BrdWriteDoPort(PLEGACY_BOARD board, USHORT port, USHORT value);
ULONG BrdGetAiTrim(const LEGACY_BOARD* board, USHORT range, USHORT selector, USHORT* value);
// 0 done; 1 when a step found the board busy for 99,999 reads (the move ends there).
ULONG BrdSetAiTrim(PLEGACY_BOARD board, USHORT range, USHORT selector, USHORT value);
// 0 done; 1 when the board stayed busy for 999 reads (nothing sent).
ULONG BrdRecallAiTrim(PLEGACY_BOARD board, USHORT* first, USHORT* second);

// ---- Demo board ----
void BrdFillDemoShape(PLEGACY_BOARD board, USHORT channel, USHORT shape);
USHORT BrdNextDemoSample(PLEGACY_BOARD board, USHORT channel);
void BrdSetDemoDigitalBit(PLEGACY_BOARD board, USHORT bit, USHORT value);
USHORT BrdGetDemoDigitalBit(const LEGACY_BOARD* board, USHORT bit);
void BrdSetDemoDigitalByte(PLEGACY_BOARD board, USHORT index, UCHAR value);
UCHAR BrdGetDemoDigitalByte(const LEGACY_BOARD* board, USHORT index);
