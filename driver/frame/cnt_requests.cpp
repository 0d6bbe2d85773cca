// The counter requests on the event-control boards: comparison mode, preset and comparison
// lists, input signal, event mask, input filter, start, stop, preset, status, count and
// channel count, the event wait that pends and its event information.
#include "driver/frame/cnt_requests.h"

#include "driver/board/ecu/ecu_cnt.h"
#include "driver/frame/ai_ecu.h"
#include "driver/frame/cnt_common.h"

namespace {

// Capability numbers passed to CntTmBoard. Where a request both sets and gets, the get asks for
// the next number, so a comparison-mode get checks 601, an input-signal get 605, an event get 607
// and a filter get 610.
enum CntCapability : USHORT {
  kCapComparisonMode = 600,
  kCapPresetReg = 602,
  kCapComparisonReg = 603,
  kCapInputSignal = 604,
  kCapEvent = 606,
  kCapCallBack = 608,
  kCapFilter = 609,
  kCapStart = 611,
  kCapStop = 612,
  kCapPreset = 613,
  kCapStatus = 614,
  kCapCount = 615,
  kCapResetStatus = 616,
};

constexpr USHORT kCounterFilterKind = 2;          // the counter inputs' filter
constexpr USHORT kCounterFilterIndex = 3;         // the block learns the unit's index
// Filter requests must pass this index. The requests check for it and then answer with
// kCounterFilterIndex.
constexpr USHORT kFilterIndexOfTheRequest = 0xFFFF;
constexpr ULONG kCounterInputBits = 0x3C00000;    // terminals of the counter inputs

// Direction 0 selects the set half of a request; any other value is a get.
bool IsSet(const CNT_PARAM_BLOCK* block) { return block->Direction == 0; }

// Both limits hold: a board that reports one channel accepts only channel 0. A board reporting
// more still stops at 1, because the per-channel tables such as kCntTmChannelIntBits have two
// entries.
bool ChannelValid(const ECU_BOARD* board, USHORT channel) { return channel < board->cntChannels && channel < 2; }

// The counter half of a request: after the common checks, with the channel check's code.
template <typename Half>
NTSTATUS Serve(PDEVICE_EXTENSION extension, PCNT_PARAM_BLOCK block, USHORT capability, ULONG channelCode, Half half) {
  // Failures travel only in block->Result. The request itself always answers STATUS_SUCCESS, and
  // CntTmBoard has already written the device error state or VSA_ERR_NOT_SUPPORTED.
  ECU_BOARD* board = CntTmBoard(extension, capability, &block->Result);
  if (board == nullptr) return STATUS_SUCCESS;
  if (!ChannelValid(board, block->Channel)) {
    block->Result = channelCode;
    return STATUS_SUCCESS;
  }
  // Whatever the half returns, a VSA code or a request-specific number, becomes the block's
  // result.
  block->Result = half(extension, board, block->Channel);
  return STATUS_SUCCESS;
}

// Reads a list of `count` values from the caller; false when the memory cannot be read.
bool ReadList(PVOID source, ULONG count, ULONG* values) { return AoCopyFromCaller(values, source, count) != FALSE; }

// The comparison value at the index before the last match's; no match yet (index 0)
// reads as no event.
ULONG MatchedValue(const ECU_BOARD* board, USHORT channel) {
  // Example: a last index of 3 reads the comparison value at index 2.
  const ULONG last = BrdEcbGetCntComparisonLastIndex(board, channel);
  return last == 0 ? 0 : BrdEcbGetCntComparisonValue(board, channel, last - 1);
}

}  // namespace

NTSTATUS ReqCntComparisonMode(PDEVICE_EXTENSION extension, PCNT_PARAM_BLOCK block) {
  const bool set = IsSet(block);
  // The channel codes are 25000 for a set and 25010 for a get. A get also checks the availability
  // of the list modes named in the caller's ComparisonMode before it overwrites that field.
  return Serve(extension, block, set ? kCapComparisonMode : kCapComparisonMode + 1, set ? 25000 : 25010,
               [&](PDEVICE_EXTENSION ext, ECU_BOARD* board, USHORT channel) -> ULONG {
                 if (CntChannelInUse(board, channel, true)) return VSA_ERR_RUNNING;
                 const ULONG mode = block->ComparisonMode;
                 if ((mode & kEcuCntModePresetList) &&
                     !BrdEcbIsCntComparisonModeAvailable(board, channel, kEcuCntModePresetList))
                   return 25002;
                 if ((mode & kEcuCntModeComparisonList) &&
                     !BrdEcbIsCntComparisonModeAvailable(board, channel, kEcuCntModeComparisonList))
                   return 25003;
                 if (!set) {
                   block->ComparisonMode = BrdEcbGetCntComparisonMode(board, channel);
                   return VSA_OK;
                 }
                 // Hardware writes run inside EcuSynchronize's callback and work on the board it
                 // passes, not on the one captured outside.
                 EcuSynchronize(ext, [&](ECU_BOARD* b) {
                   BrdEcbSetCntComparisonMode(b, channel, mode);
                   return true;
                 });
                 return VSA_OK;
               });
}

namespace {

// A preset or comparison list from the caller's memory.
template <typename Store>
NTSTATUS SetList(PDEVICE_EXTENSION extension, PCNT_PARAM_BLOCK block, USHORT capability, ULONG base, ULONG count,
                 PVOID source, ULONG unreadable, Store store) {
  // The size check comes before the in-use check, so an oversized list answers base+1 even while
  // the channel runs. The largest accepted count is kEcuCntListSlots minus one.
  return Serve(extension, block, capability, base, [&](PDEVICE_EXTENSION, ECU_BOARD* board, USHORT channel) -> ULONG {
    if (count >= kEcuCntListSlots) return base + 1;
    if (CntChannelInUse(board, channel, true)) return VSA_ERR_RUNNING;
    ULONG values[kEcuCntListSlots];
    // The caller's values land in this stack copy first; an unreadable buffer leaves the board's
    // list untouched.
    if (!ReadList(source, count, values)) return unreadable;
    store(board, channel, count, values, block->ListOption);
    return VSA_OK;
  });
}

}  // namespace

// Result codes: 25020 for the channel, 25021 for too many values, 25022 for an unreadable buffer.
NTSTATUS ReqCntSetPresetReg(PDEVICE_EXTENSION extension, PCNT_PARAM_BLOCK block) {
  return SetList(extension, block, kCapPresetReg, 25020, block->PresetCount, block->PresetBuffer,
                 CNT_ERR_PRESET_BUFFER, BrdEcbSetCntPresetList);
}

// Result codes: 25040 for the channel, 25041 for too many values, 25042 for an unreadable buffer.
NTSTATUS ReqCntSetComparisonReg(PDEVICE_EXTENSION extension, PCNT_PARAM_BLOCK block) {
  return SetList(extension, block, kCapComparisonReg, 25040, block->ComparisonCount, block->ComparisonBuffer,
                 CNT_ERR_COMPARISON_BUFFER, BrdEcbSetCntComparisonList);
}

NTSTATUS ReqCntInputSignal(PDEVICE_EXTENSION extension, PCNT_PARAM_BLOCK block) {
  const bool set = IsSet(block);
  return Serve(extension, block, set ? kCapInputSignal : kCapInputSignal + 1, set ? 25060 : 25070,
               [&](PDEVICE_EXTENSION ext, ECU_BOARD* board, USHORT channel) -> ULONG {
                 // The signal is validated before the in-use check, so a bad signal answers 25061
                 // even on a running channel.
                 if (set && !BrdEcbIsValidCntInputSignal(block->InputSignal)) return 25061;
                 if (CntChannelInUse(board, channel, true)) return VSA_ERR_RUNNING;
                 if (!set) {
                   block->InputSignal = BrdEcbGetCntInputSignal(board, channel);
                   return VSA_OK;
                 }
                 // The terminal input: its enable bit and its route to the count clock. A routed
                 // signal (10) is the route request's to make.
                 if (block->InputSignal != kEcuCntInputTerminal) return VSA_OK;
                 EcuSynchronize(ext, [&](ECU_BOARD* b) {
                   BrdEcbSetCntInputSignal(b, channel, kEcuCntInputTerminal);
                   // The enable bit moves with the channel: 0x400000 for channel 0 and 0x800000
                   // for channel 1. Bits already set for other inputs are kept by the OR.
                   BrdEcbSetInputEnable(b, BrdEcbGetInputEnable(b) | (0x400000u << channel));
                   // The route pair depends on the channel: channel 0 gives 134 and 150, channel 1
                   // gives 135 and 152.
                   BrdEcbSetEcuSignal(b, static_cast<USHORT>(134 + channel), static_cast<USHORT>(150 + 2 * channel));
                   return true;
                 });
                 return VSA_OK;
               });
}

NTSTATUS ReqCntEvent(PDEVICE_EXTENSION extension, PCNT_PARAM_BLOCK block) {
  const bool set = IsSet(block);
  return Serve(extension, block, set ? kCapEvent : kCapEvent + 1, set ? 25080 : 25090,
               [&](PDEVICE_EXTENSION, ECU_BOARD* board, USHORT channel) -> ULONG {
                 if (CntChannelInUse(board, channel, true)) return VSA_ERR_RUNNING;
                 // This request writes the mask directly, outside EcuSynchronize.
                 if (set)
                   BrdEcbSetCntEventMask(board, channel, block->EventMask);
                 else
                   block->EventMask = BrdEcbGetCntEventMask(board, channel);
                 return VSA_OK;
               });
}

NTSTATUS ReqCntSetCallBackProc(PDEVICE_EXTENSION extension, PCNT_PARAM_BLOCK block) {
  // Same write as the set of ReqCntEvent, under its own capability and channel code 25100.
  return Serve(extension, block, kCapCallBack, 25100, [&](PDEVICE_EXTENSION, ECU_BOARD* board, USHORT channel) -> ULONG {
    if (CntChannelInUse(board, channel, true)) return VSA_ERR_RUNNING;
    BrdEcbSetCntEventMask(board, channel, block->EventMask);
    return VSA_OK;
  });
}

NTSTATUS ReqCntFilter(PDEVICE_EXTENSION extension, PCNT_PARAM_BLOCK block) {
  const bool set = IsSet(block);
  ECU_BOARD* board = CntTmBoard(extension, set ? kCapFilter : kCapFilter + 1, &block->Result);
  if (board == nullptr) return STATUS_SUCCESS;
  // The index is checked before the channel, so a wrong index answers 25123 or 25130 even for an
  // invalid channel.
  if (block->FilterIndex != kFilterIndexOfTheRequest) {
    block->Result = set ? 25123 : 25130;
    return STATUS_SUCCESS;
  }
  if (!ChannelValid(board, block->Channel)) {
    block->Result = set ? 25120 : 25131;
    return STATUS_SUCCESS;
  }
  // Written on both halves, including a set that later fails validation.
  block->FilterIndex = kCounterFilterIndex;
  if (!set) {
    // The filter value does not depend on the channel; the channel is only validated.
    block->FilterValue = BrdEcbGetFilterValue(board, kCounterFilterKind, kFilterIndexOfTheRequest);
    block->Result = VSA_OK;
    return STATUS_SUCCESS;
  }
  // An invalid value answers 25121 before anything reaches the board.
  if (!BrdEcbIsValidFilterValue(board, block->FilterValue)) {
    block->Result = 25121;
    return STATUS_SUCCESS;
  }
  const ULONG value = block->FilterValue;
  EcuSynchronize(extension, [&](ECU_BOARD* b) {
    BrdEcbSetFilterValue(b, kCounterFilterKind, kFilterIndexOfTheRequest, value);
    return true;
  });
  block->Result = VSA_OK;
  return STATUS_SUCCESS;
}

NTSTATUS ReqCntStart(PDEVICE_EXTENSION extension, PCNT_PARAM_BLOCK block) {
  // A running counter refuses a second start, because the in-use check includes the counter.
  return Serve(extension, block, kCapStart, 25140, [&](PDEVICE_EXTENSION ext, ECU_BOARD* board, USHORT channel) -> ULONG {
    if (CntChannelInUse(board, channel, true)) return VSA_ERR_RUNNING;
    EcuSynchronize(ext, [&](ECU_BOARD* b) {
      BrdEcbSetInputEnable(b, BrdEcbGetInputEnable(b) | kCounterInputBits);
      BrdEcbSetCntEnable(b, channel, 1);
      BrdEcbSetTerminalField(b, 3, channel, 1);
      // The mask accumulates, so the other channel's interrupt bits stay enabled. The same bits
      // are written to the status register before they are unmasked.
      const ULONG mask = BrdEcbGetCntTmIntMask(b) | kCntTmChannelIntBits[channel];
      BrdEcbWriteCntTmIntStatus(b, mask);
      BrdEcbSetCntTmIntMask(b, mask);
      // Going by stop and reset-status, 0 sets the given status bits and 1 clears them. Start
      // therefore marks the counter running and clears its carry.
      BrdEcbUpdateCntStatus(b, channel, 0, kEcuCntRunning);
      BrdEcbUpdateCntStatus(b, channel, 1, kEcuCntCarry);
      // The ended flag is read by ReqCntAwaitEvent and ReqCntGetEventInfo.
      b->cntEnded[channel] = 0;
      return true;
    });
    return VSA_OK;
  });
}

// Also called at power-down.
NTSTATUS ReqCntStop(PDEVICE_EXTENSION extension, PCNT_PARAM_BLOCK block) {
  return Serve(extension, block, kCapStop, 25160, [&](PDEVICE_EXTENSION ext, ECU_BOARD* board, USHORT channel) -> ULONG {
    // Only the timer uses refuse a stop. A running counter is exactly what this request stops.
    if (CntChannelInUse(board, channel, false)) return VSA_ERR_RUNNING;
    // A zero EventMask in the request also clears the channel's event mask; any other value leaves
    // the mask as it is.
    const bool clearMask = block->EventMask == 0;
    EcuSynchronize(ext, [&](ECU_BOARD* b) {
      if (clearMask) BrdEcbSetCntEventMask(b, channel, 0);
      // Stopping a counter that is not running changes nothing and still answers VSA_OK.
      if (BrdEcbGetCntStatus(b, channel) & kEcuCntRunning) {
        BrdEcbStopCntTmUnit(b, channel);
        BrdEcbEcuCommand6(b);
        BrdEcbUpdateCntStatus(b, channel, 1, kEcuCntRunning);
      }
      return true;
    });
    return VSA_OK;
  });
}

NTSTATUS ReqCntPreset(PDEVICE_EXTENSION extension, PCNT_PARAM_BLOCK block) {
  return Serve(extension, block, kCapPreset, 25180, [&](PDEVICE_EXTENSION ext, ECU_BOARD* board, USHORT channel) -> ULONG {
    // Preset, status, count and reset-status check only the timer uses, so they work while the
    // counter runs.
    if (CntChannelInUse(board, channel, false)) return VSA_ERR_RUNNING;
    const ULONG value = block->PresetValue;
    EcuSynchronize(ext, [&](ECU_BOARD* b) {
      BrdEcbPresetCnt(b, channel, value);
      return true;
    });
    return VSA_OK;
  });
}

NTSTATUS ReqCntGetStatus(PDEVICE_EXTENSION extension, PCNT_PARAM_BLOCK block) {
  return Serve(extension, block, kCapStatus, 25200, [&](PDEVICE_EXTENSION, ECU_BOARD* board, USHORT channel) -> ULONG {
    if (CntChannelInUse(board, channel, false)) return VSA_ERR_RUNNING;
    block->Status = BrdEcbGetCntStatus(board, channel);
    return VSA_OK;
  });
}

NTSTATUS ReqCntGetCount(PDEVICE_EXTENSION extension, PCNT_PARAM_BLOCK block) {
  return Serve(extension, block, kCapCount, 25220, [&](PDEVICE_EXTENSION ext, ECU_BOARD* board, USHORT channel) -> ULONG {
    if (CntChannelInUse(board, channel, false)) return VSA_ERR_RUNNING;
    EcuSynchronize(ext, [&](ECU_BOARD* b) {
      // The count is read inside the synchronized callback and stored straight into the caller's
      // block.
      block->Count = BrdEcbReadCntCount(b, channel);
      return true;
    });
    return VSA_OK;
  });
}

NTSTATUS ReqCntResetStatus(PDEVICE_EXTENSION extension, PCNT_PARAM_BLOCK block) {
  return Serve(extension, block, kCapResetStatus, 25240,
               [&](PDEVICE_EXTENSION ext, ECU_BOARD* board, USHORT channel) -> ULONG {
                 if (CntChannelInUse(board, channel, false)) return VSA_ERR_RUNNING;
                 const ULONG bits = block->Status;
                 EcuSynchronize(ext, [&](ECU_BOARD* b) {
                   // The caller's Status bits are cleared from the channel's status; bits not
                   // named stay set.
                   BrdEcbUpdateCntStatus(b, channel, 1, bits);
                   return true;
                 });
                 return VSA_OK;
               });
}

// No capability check is made here. A board that is not event-control reports 0 channels with
// VSA_OK.
NTSTATUS ReqCntGetChannels(PDEVICE_EXTENSION extension, PCNT_PARAM_BLOCK block) {
  if (extension->DeviceErrorState != VSA_DEVSTATE_OK) {
    block->Result = extension->DeviceErrorState;
    return STATUS_SUCCESS;
  }
  const bool ecu = extension->BoardGeneration == VSA_GENERATION_ECU && extension->EcuBoard != nullptr;
  block->Channels = ecu ? BrdEcbGetCntChannels(extension->EcuBoard) : 0;
  block->Result = VSA_OK;
  return STATUS_SUCCESS;
}

NTSTATUS ReqCntAwaitEvent(PDEVICE_EXTENSION extension, PCNT_PARAM_BLOCK block) {
  const USHORT channel = block->Channel;
  // This request checks neither the device error state nor a capability.
  ECU_BOARD* board = extension->BoardGeneration == VSA_GENERATION_ECU ? extension->EcuBoard : nullptr;
  // No counter to wait for: the wait ends at once.
  if (board == nullptr || !ChannelValid(board, channel)) {
    DrvCompleteCntEventIrp(extension, channel);
    return STATUS_SUCCESS;
  }
  bool complete = false, pending = false;
  EcuSynchronize(extension, [&](ECU_BOARD* b) {
    // A set status bit or ended flag means the channel is already armed or finished. With events
    // stored, the wait completes. With none, it stays pending without arming again.
    if (BrdEcbReadCntStatusBit(b, channel) || BrdEcbGetCntEnded(b, channel)) {
      complete = BrdEcbGetCntEventCount(b, channel) != 0;
      pending = !complete;
      return true;
    }
    // Arm: the lists from their first value, then the start pulse.
    BrdEcbResetCntComparisonIndex(b, channel);
    BrdEcbResetCntPresetIndex(b, channel);
    const ULONG mode = BrdEcbGetCntComparisonMode(b, channel);
    if (mode & kEcuCntModePresetList) {
      // With a preset list of several values, the index advances past value 0 as that value is
      // loaded. A single preset is loaded only when the preset mode is 1, and the index stays put.
      if (BrdEcbGetCntPresetCount(b, channel) != 1) {
        BrdEcbNextCntPresetIndex(b, channel);
        BrdEcbSetCntPresetValue(b, channel, BrdEcbGetCntPresetValue(b, channel, 0));
      } else if (BrdEcbGetCntPresetMode(b, channel) == 1) {
        BrdEcbSetCntPresetValue(b, channel, BrdEcbGetCntPresetValue(b, channel, 0));
      }
    }
    if (mode & kEcuCntModeComparisonList) {
      // The comparison list likewise loads value 0 and moves the index to the next one.
      BrdEcbNextCntComparisonIndex(b, channel);
      BrdEcbSetCntComparisonValue(b, channel, BrdEcbGetCntComparisonValue(b, channel, 0));
    }
    const USHORT start = static_cast<USHORT>(kEcuCounterStartDestination + channel);
    // The start destination is driven to the software start and returned to 0 after the unit
    // starts, which makes a pulse. Leaving it set would keep the start signal active.
    BrdEcbSetEcuSignal(b, start, kEcuSoftwareStart);
    BrdEcbStartCntTmUnit(b, channel);
    BrdEcbEcuCommand5(b);
    BrdEcbSetEcuSignal(b, start, 0);
    return true;
  });
  (void)pending;
  // The IRP is completed after the synchronized callback has returned, never inside it.
  if (complete) DrvCompleteCntEventIrp(extension, channel);
  return complete ? STATUS_SUCCESS : STATUS_PENDING;
}

NTSTATUS ReqCntGetEventInfo(PDEVICE_EXTENSION extension, PCNT_PARAM_BLOCK block) {
  // VSA_OK is set first, so a board that is not event-control answers success with no event data
  // filled in.
  block->Result = VSA_OK;
  ECU_BOARD* board = extension->BoardGeneration == VSA_GENERATION_ECU ? extension->EcuBoard : nullptr;
  if (board == nullptr) return STATUS_SUCCESS;
  const USHORT channel = block->Channel;
  if (!ChannelValid(board, channel)) {
    block->Result = CNT_ERR_EVENT_CHANNEL;
    return STATUS_SUCCESS;
  }
  EcuSynchronize(extension, [&](ECU_BOARD* b) {
    // The count is taken before the events are copied and cleared. A second call therefore reports
    // zero events until new ones arrive.
    const ULONG count = BrdEcbGetCntEventCount(b, channel);
    BrdEcbCopyCntEvents(b, channel, kEcuCntListSlots, block->EventData);
    block->EventDataCount = count;
    BrdEcbClearCntEvents(b, channel);
    block->EventMask = BrdEcbGetCntEventMask(b, channel);
    // Example: if the last match stored index 2, Count gets the comparison value at index 1. With
    // no match yet, Count is 0.
    block->Count = MatchedValue(b, channel);
    block->EventStopFlag = BrdEcbGetCntEnded(b, channel);
    // The ended flag is reported once, then reset. A later ReqCntAwaitEvent then arms the channel
    // again instead of finding it ended.
    BrdEcbSetCntEnded(b, channel, 0);
    return true;
  });
  return STATUS_SUCCESS;
}
