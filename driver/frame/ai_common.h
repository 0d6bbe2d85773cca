// What every analog-input handler shares: the handler pattern's first checks, the
// synchronised call with its argument slots, and the result codes.
#pragma once

#include "driver/board/legacy_board.h"
#include "driver/frame/drv_frame.h"
#include "driver/frame/legacy_interrupt.h"

#define AI_DIRECTION_SET 0

// Interrupt sources enabled while input runs into the driver's ring.
constexpr ULONG kAiRingIntMask = 0xC08Au;

// Result codes of the analog-input requests.
#define AI_ERR_INPUT_METHOD 21000
#define AI_ERR_INPUT_METHOD_HW 21001
#define AI_ERR_CHANNELS_CLIPPED 21020
#define AI_ERR_CHANNELS_ZERO 21022
#define AI_ERR_RANGE_CHANNEL 21040
#define AI_ERR_RANGE_CODE 21041
#define AI_ERR_RANGE_VARIANT_HIGH 21042
#define AI_ERR_RANGE_VARIANT_LOW 21043
#define AI_ERR_RANGE_WRITE 21044
#define AI_ERR_RANGE_ALL_CODE 21060
#define AI_ERR_RANGE_ALL_VARIANT_HIGH 21061
#define AI_ERR_RANGE_ALL_VARIANT_LOW 21062
#define AI_ERR_RANGE_ALL_WRITE 21063
#define AI_ERR_MEMORY_TYPE 21080
#define AI_ERR_CLOCK_TYPE 21120
#define AI_ERR_SAMPLING_CLOCK 21140
#define AI_ERR_SAMPLING_CLOCK_WRITE 21141
#define AI_ERR_SAMPLING_CLOCK_READ 21150
#define AI_ERR_START_TRIGGER 21160
#define AI_ERR_START_LEVEL_CHANNEL 21180
#define AI_ERR_STOP_TRIGGER 21260
#define AI_ERR_STOP_LEVEL_CHANNEL 21300
#define AI_ERR_SINGLE_CHANNEL 21420
#define AI_ERR_SINGLE_TIMEOUT 21421
#define AI_ERR_SINGLE_BUFFER 21424
#define AI_ERR_MULTI_FAILED 21440
#define AI_ERR_MULTI_CLIPPED 21441
#define AI_ERR_MULTI_BUFFER 21443
#define AI_ERR_START_HW_STATUS 21460
#define AI_ERR_START_RING 21461
#define AI_ERR_START_REPEAT 21463
#define AI_ERR_START_THREAD 21464
#define AI_ERR_START_MEMORY_FULL 21469
#define AI_ERR_START_ROUTINE 21470
#define AI_ERR_STOP_NOT_CONVERTING 21480
#define AI_ERR_STOP_ROUTINE 21482
#define AI_ERR_COUNT_UNREADABLE 21520
#define AI_ERR_COUNT_READ 21521
#define AI_ERR_STOP_COUNT_READ 21540
#define AI_ERR_REPEAT_COUNT_READ 21560
#define AI_ERR_DATA_CLIPPED 21580
#define AI_ERR_DATA_UNREADABLE 21581
#define AI_ERR_DATA_PREPARE 21582
#define AI_ERR_DATA_END 21583
#define AI_ERR_DATA_BUFFER 21585
#define AI_ERR_RESET_MEMORY 21700
#define AI_ERR_SEQUENCE_CHANNEL 21760
#define AI_ERR_SEQUENCE_POSITION 21761
#define AI_ERR_SEQUENCE_GET_POSITION 21770
#define AI_ERR_MEMORY_SIZE_FIXED 21820
#define AI_ERR_MEMORY_SIZE_RING 21821
#define AI_ERR_CHANNEL_RANGES 21880
#define AI_ERR_SCAN_CLOCK 22240
#define AI_ERR_SCAN_CLOCK_WRITE 22241
#define AI_ERR_EVENT_INFO 0xFFFFFFFFu

// Capability codes of the get direction, or of the set direction.
#define AI_CAP(block, setCode, getCode) ((block)->Direction == AI_DIRECTION_SET ? (setCode) : (getCode))

// The handler pattern up to the range checks: the device error state, the board object,
// the capability word and (when asked) the busy check. Answers the older-board object, or
// null when the Result is already written. Boards with an event-control unit have no
// analog-input functions in this build and answer as a board that lacks them.
PLEGACY_BOARD AiBegin(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block, USHORT capability, BOOLEAN busyCheck);
// Only the device error state and the board object (requests without a capability).
PLEGACY_BOARD AiBeginNoCapability(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block, BOOLEAN busyCheck);

BOOLEAN AiIsRunning(const LEGACY_BOARD* board);
BOOLEAN AiHasInterrupt(const DEVICE_EXTENSION* extension);

// Runs a routine of the board under the device lock and, with an interrupt connected,
// synchronised with the interrupt service routine. The arguments go through SyncArgs.
BOOLEAN AiSynchronize(PDEVICE_EXTENSION extension, PKSYNCHRONIZE_ROUTINE routine, PVOID arg0, PVOID arg1 = nullptr,
                      PVOID arg2 = nullptr);

// Argument slot i of a synchronised routine as a pointer of the given type.
#define AI_SYNC_ARG(extension, i, type) (static_cast<type*>((extension)->SyncArgs[i]))

// Samples stored so far: the board memory's count (0xFFFFFFFF when unreadable) or the
// fill of the driver's ring. FALSE when the synchronised read failed.
BOOLEAN AiReadStoredSamples(PDEVICE_EXTENSION extension, ULONG* samples);

// TRUE when the caller's memory can take `count` 32-bit values.
BOOLEAN AiCallerRangeValid(PVOID destination, ULONGLONG count);
// Writes 32-bit sample values to the caller's memory named by a block's pointer field.
// Answers FALSE (writing nothing) when the address does not describe writable memory of
// that size. Never called while a spin lock is held.
BOOLEAN AiCopyToCaller(PVOID destination, const ULONG* values, ULONG count, ULONG offsetValues = 0);
