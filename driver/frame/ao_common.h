// What every analog-output handler shares: the handler pattern's first checks, the
// capability and result codes, and the synchronised call on the older board.
#pragma once

#include "driver/frame/ai_common.h"

// Result codes of the analog-output requests.
#define AO_ERR_SINGLE_CHANNEL 23000
#define AO_ERR_SINGLE_TIMEOUT 23001
#define AO_ERR_SINGLE_VALUE12 23002
#define AO_ERR_SINGLE_VALUE16 23003
#define AO_ERR_SINGLE_BUFFER 23004  // the caller's value could not be read
#define AO_ERR_MULTI_TIMEOUT 23020
#define AO_ERR_MULTI_VALUE12 23022
#define AO_ERR_MULTI_VALUE16 23023
#define AO_ERR_MULTI_BUFFER 23024  // the caller's values could not be read
#define AO_ERR_CHANNELS_CLIPPED 23060
#define AO_ERR_RANGE_CHANNEL 23100
#define AO_ERR_RANGE_CODE 23101
#define AO_ERR_RANGE_ALL_CODE 23120
#define AO_ERR_CLOCK_TYPE 23180
#define AO_ERR_SAMPLING_CLOCK 23200
#define AO_ERR_DATA_FULL 23220
#define AO_ERR_DATA_ALLOCATION 23221
#define AO_ERR_DATA_BUFFER 23222  // the caller's data could not be read: nothing loaded
#define AO_ERR_START_TRIGGER 23240
#define AO_ERR_STOP_TRIGGER 23260
#define AO_ERR_START_NO_BUFFER 23320
#define AO_ERR_START_NO_DATA 23321
#define AO_ERR_MEMORY_SIZE 23480  // a memory size of 0 or beyond the ring
#define AO_ERR_CHANNEL_RANGES 23500

// Capability codes of the analog-output requests; a get asks the set code + 1 unless its
// checks name the codes otherwise.
enum AoCapability : USHORT {
  kAoCapSingle = 300,
  kAoCapMulti = 301,
  kAoCapResolution = 302,
  kAoCapChannels = 303,
  kAoCapRange = 306,
  kAoCapRangeAll = 308,
  kAoCapMemoryType = 309,
  kAoCapRepeatTimes = 311,
  kAoCapClockType = 313,
  kAoCapSamplingClock = 315,
  kAoCapSamplingData = 317,
  kAoCapStartTrigger = 319,
  kAoCapStopTrigger = 321,
  kAoCapStart = 327,  // also the stop of the event-control boards
  kAoCapStopOlder = 328,
  kAoCapEnable = 329,
  kAoCapStatus = 331,
  kAoCapSamplingCount = 332,
  kAoCapRepeatCount = 333,
  kAoCapResetStatus = 334,
  kAoCapResetMemory = 335,  // also the memory size of the event-control boards
  kAoCapMemorySizeOlder = 336,
  kAoCapChannelRanges = 338,
  kAoCapCalibration = 354,     // event-control boards only
  kAoCapCalibrationRom = 356,  // event-control boards only
  kAoCapMinSamplingClock = 357,
  kAoCapClockEdge = 358,  // event-control boards only
};

constexpr AiChecks AoSetGet(AoCapability set, AiBusy busy) { return {set, static_cast<USHORT>(set + 1), busy}; }

// One analog-output request on its way through a handler.
struct AoCall {
  PDEVICE_EXTENSION extension;
  PAO_PARAM_BLOCK block;
  bool IsSet() const { return block->Direction == VSA_DIRECTION_SET; }
};

// A request's work on one board generation after the shared checks; answers the Result.
using AoLegacyHalf = ULONG (*)(const AoCall& call, PLEGACY_BOARD board);
using AoEcuHalf = ULONG (*)(const AoCall& call, ECU_BOARD* board);

// The handler pattern of analog output: the device error state, the board object of the
// generation, the capability word of the direction and the busy check (output running),
// then the generation's half, whose answer becomes the Result. A null half answers the
// request as a missing function.
NTSTATUS AoServe(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block, const AiChecks& checks, AoLegacyHalf legacy,
                 AoEcuHalf ecu = nullptr);
// The same with checks that differ between the generations.
NTSTATUS AoServe(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block, const AiChecks& legacyChecks, AoLegacyHalf legacy,
                 const AiChecks& ecuChecks, AoEcuHalf ecu);

BOOLEAN AoIsRunning(const LEGACY_BOARD* board);

// 0 when an output value fits the board's resolution, else the request's code for the width.
ULONG AoValueRefusal(USHORT resolution, LONG value, ULONG refusal12, ULONG refusal16);

// Reads `count` 32-bit values from the caller's memory named by a block's pointer field.
// FALSE (with `values` undefined) when the range is not readable user memory.
BOOLEAN AoCopyFromCaller(ULONG* values, PVOID source, ULONGLONG count);

// Samplings per channel held between the read and the write position of a ring of `size`.
ULONG AoHeldSamplings(ULONG read, ULONG write, ULONG size, USHORT channels);
