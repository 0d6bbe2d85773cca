// What every analog-input handler shares: the handler pattern's first checks, the
// synchronised call with its argument slots, and the result codes.
#pragma once

#include <type_traits>

#include "driver/board/ecu/ecu_ai.h"
#include "driver/board/legacy_board.h"
#include "driver/frame/drv_frame.h"
#include "driver/frame/legacy_interrupt.h"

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
#define AI_ERR_TRIM_RANGE 22200
#define AI_ERR_TRIM_SELECTOR 22201
#define AI_ERR_TRIM_VALUE 22202
#define AI_ERR_TRIM_WRITE 22204
#define AI_ERR_TRIM_ROM_RANGE 22220
#define AI_ERR_TRIM_ROM_SELECTOR 22221
#define AI_ERR_TRIM_ROM_READ 22222
#define AI_ERR_TRIM_ROM_WRITE 22223
#define AI_ERR_EVENT_INFO 0xFFFFFFFFu

// Capability codes of the analog-input requests. A request with a get direction asks the
// set code + 1 for it, unless its checks name the codes otherwise.
enum AiCapability : USHORT {
  kAiCapInputMethod = 100,
  kAiCapChannels = 102,
  kAiCapRange = 104,
  kAiCapRangeAll = 106,
  kAiCapMemoryType = 107,
  kAiCapRepeatTimes = 109,
  kAiCapClockType = 111,
  kAiCapSamplingClock = 113,
  kAiCapStartTrigger = 115,
  kAiCapStartLevel = 117,
  kAiCapStopTrigger = 125,
  kAiCapStopTimes = 127,
  kAiCapStopLevel = 129,
  kAiCapStopDelayTimes = 135,
  kAiCapSingle = 141,
  kAiCapMulti = 142,
  kAiCapStart = 143,  // also the stop of the event-control boards
  kAiCapStopOlder = 144,
  kAiCapStatus = 145,
  kAiCapSamplingCount = 146,
  kAiCapStopTriggerCount = 147,
  kAiCapRepeatCount = 148,
  kAiCapSamplingData = 149,
  kAiCapResetStatus = 156,
  kAiCapResetMemory = 157,
  kAiCapResolution = 159,
  kAiCapChannelSequence = 160,
  kAiCapMemorySize = 166,
  kAiCapChannelRanges = 168,
  kAiCapStartInRange = 181,
  kAiCapStartOutRange = 183,
  kAiCapStopInRange = 187,
  kAiCapStopOutRange = 189,
  kAiCapCalibration = 197,
  kAiCapCalibrationRomRead = 199,
  kAiCapScanClock = 200,
  kAiCapMinSamplingClock = 202,
  kAiCapExtClockSetting = 203,
  kAiCapBmInDeviceMode = 205,
  kAiCapCalibrationRomWrite = 207,
  kAiCapChannelEnable = 208,
};
constexpr USHORT kAiNoCapability = 0xFFFF;

// Which directions refuse while sampling runs (status bit 0: 20002).
enum class AiBusy : UCHAR { Never, Always, OnSet };

// The checks of the handler pattern before a request's own range checks.
struct AiChecks {
  USHORT setCapability;  // kAiNoCapability: none asked
  USHORT getCapability;
  AiBusy busy;
  USHORT CapabilityFor(bool isSet) const { return isSet ? setCapability : getCapability; }
  bool BusyFor(bool isSet) const { return busy == AiBusy::Always || (busy == AiBusy::OnSet && isSet); }
};
constexpr AiChecks AiSetGet(AiCapability set, AiBusy busy) { return {set, static_cast<USHORT>(set + 1), busy}; }
constexpr AiChecks AiOneCode(USHORT code, AiBusy busy) { return {code, code, busy}; }
constexpr AiChecks kAiNoChecks = {kAiNoCapability, kAiNoCapability, AiBusy::Never};

// One request on its way through a handler.
struct AiCall {
  PDEVICE_EXTENSION extension;
  PAI_PARAM_BLOCK block;
  bool IsSet() const { return block->Direction == VSA_DIRECTION_SET; }
};

// A request's work on one board generation after the shared checks; answers the Result.
using AiLegacyHalf = ULONG (*)(const AiCall& call, PLEGACY_BOARD board);
using AiEcuHalf = ULONG (*)(const AiCall& call, ECU_BOARD* board);

// The handler pattern: the device error state, the board object of the generation, the
// capability word of the direction and the busy check, then the generation's half, whose
// answer becomes the Result. A null half answers the request as a missing function.
NTSTATUS AiServe(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block, const AiChecks& checks, AiLegacyHalf legacy,
                 AiEcuHalf ecu);
// The same with checks that differ between the generations.
NTSTATUS AiServe(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block, const AiChecks& legacyChecks, AiLegacyHalf legacy,
                 const AiChecks& ecuChecks, AiEcuHalf ecu);
// A half for requests that make only the checks on a generation.
ULONG AiChecksOnly(const AiCall& call, PLEGACY_BOARD board);

// Where the newest `span` samples begin in a ring of `size` samples whose writer stands at
// `write`: false when fewer were written and the ring has not wrapped (then the delivery
// starts at 0 and is clipped to `write`).
bool AiNewestStart(ULONGLONG span, ULONG write, ULONG size, bool wrapped, ULONG* start);

// The level check of the level and range-condition requests: `base` + 1 for a level above
// 4095 at 12 bits, + 2 above 65535 at 16 bits, + 3 for another resolution; else 0.
ULONG AiLevelRefusal(USHORT resolution, ULONG level, ULONG base);

BOOLEAN AiIsRunning(const LEGACY_BOARD* board);
BOOLEAN AiHasInterrupt(const DEVICE_EXTENSION* extension);

// Runs a routine of the board under the device lock and, with an interrupt connected,
// synchronised with the interrupt service routine. The arguments go through SyncArgs.
BOOLEAN AiSynchronize(PDEVICE_EXTENSION extension, PKSYNCHRONIZE_ROUTINE routine, PVOID arg0, PVOID arg1 = nullptr,
                      PVOID arg2 = nullptr);

// Runs `work(board)` on the board object that `BoardField` of the extension names,
// synchronised with the interrupt service routine under the device lock; the work's answer
// is the call's.
template <auto BoardField, typename Work>
BOOLEAN SynchronizeOnBoard(PDEVICE_EXTENSION extension, Work&& work) {
  using WorkType = std::remove_reference_t<Work>;
  PKSYNCHRONIZE_ROUTINE routine = [](PVOID context) -> BOOLEAN {
    auto* device = static_cast<PDEVICE_EXTENSION>(context);
    return (*static_cast<WorkType*>(device->SyncArgs[0]))(device->*BoardField) ? TRUE : FALSE;
  };
  return AiSynchronize(extension, routine, &work);
}

// The same on the older board (directly under the device lock when no interrupt is connected).
template <typename Work>
BOOLEAN LegacySynchronize(PDEVICE_EXTENSION extension, Work&& work) {
  return SynchronizeOnBoard<&DEVICE_EXTENSION::LegacyBoard>(extension, work);
}

// A value read from the older board in step with the interrupt service routine.
template <typename Read>
auto LegacyReadInStep(PDEVICE_EXTENSION extension, Read read) {
  decltype(read(extension->LegacyBoard)) value{};
  LegacySynchronize(extension, [&](PLEGACY_BOARD board) {
    value = read(board);
    return true;
  });
  return value;
}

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

// The fetch of sampling data from a driver ring, for both board generations. `ring` gives,
// each called under the device lock: Snapshot(&fill, &write, &size, &wrapped),
// ReadPos(), SetReadPos(position), Take(n, out) (n samples from the read position, advancing it), and
// Consumed(channels) (after a first-in-first-out fetch: the data-count state of what is left).
// Memory type 1 (`newest`) delivers the newest samplings and leaves the read position at 0;
// memory type 0 consumes the oldest. Answers the Result. Caller memory that cannot take the
// samples answers the bad-buffer code and leaves a first-in-first-out ring unread.
template <typename Ring>
ULONG AiFetchFromRing(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block, USHORT channels, bool newest, Ring& ring) {
  constexpr ULONG kPiece = 1024;  // samples moved to the caller per lock hold
  ULONG result = 0, fill = 0, write = 0, size = 0;
  bool wrapped = false;
  KIRQL irql;
  KeAcquireSpinLock(&extension->DeviceLock, &irql);
  ring.Snapshot(&fill, &write, &size, &wrapped);
  KeReleaseSpinLock(&extension->DeviceLock, irql);
  ULONG samplings = block->SamplingTimes, start = 0;
  if (newest) {
    if (!AiNewestStart(static_cast<ULONGLONG>(samplings) * channels, write, size, wrapped, &start)) {
      samplings = write / channels;
      result = AI_ERR_DATA_CLIPPED;
    }
  } else if (samplings > fill / channels) {
    samplings = fill / channels;
    result = AI_ERR_DATA_CLIPPED;
  }
  const ULONG total = samplings * channels;
  if (!AiCallerRangeValid(block->DataBuffer, total)) return AI_ERR_DATA_BUFFER;
  block->SamplingTimes = samplings;
  if (newest) {
    KeAcquireSpinLock(&extension->DeviceLock, &irql);
    ring.SetReadPos(start);
    KeReleaseSpinLock(&extension->DeviceLock, irql);
  }
  KeAcquireSpinLock(&extension->DeviceLock, &irql);
  const ULONG unread = ring.ReadPos();
  KeReleaseSpinLock(&extension->DeviceLock, irql);
  ULONG piece[kPiece];
  bool copied = true;
  for (ULONG done = 0; done < total && copied;) {
    const ULONG n = total - done < kPiece ? total - done : kPiece;
    KeAcquireSpinLock(&extension->DeviceLock, &irql);
    ring.Take(n, piece);
    KeReleaseSpinLock(&extension->DeviceLock, irql);
    copied = AiCopyToCaller(block->DataBuffer, piece, n, done);
    done += n;
  }
  KeAcquireSpinLock(&extension->DeviceLock, &irql);
  if (newest)
    ring.SetReadPos(0);
  else if (!copied)
    ring.SetReadPos(unread);
  else
    ring.Consumed(channels);
  KeReleaseSpinLock(&extension->DeviceLock, irql);
  return copied ? result : AI_ERR_DATA_BUFFER;
}
