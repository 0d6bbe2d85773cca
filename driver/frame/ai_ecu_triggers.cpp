// Start and stop conditions of analog input on the boards with an event-control unit:
// trigger codes with their routes, levels and range conditions per condition slot.
#include "driver/frame/ai_ecu.h"

namespace {

constexpr USHORT kStopTriggerDestination = 2;
constexpr USHORT kExternalTrigger = 144;  // the external trigger input
constexpr USHORT kLevelComparator = 28;
// ORed into the current input enable to open the start or stop terminal.
constexpr ULONG kStartInputEnable = 0x10000, kStopInputEnable = 0x20000;
// Items within kEcuAiTerminalGroup that take the external trigger code.
constexpr USHORT kStartItem = 0, kStopItem = 1;

// The block's level direction and the stored condition type map onto each other:
// 0 <-> both crossings, 1 <-> rising, 2 <-> falling.
USHORT ConditionTypeOf(USHORT direction) {
  // An unknown direction is stored as rising, so a direction of 7 reads back as 1.
  switch (direction) {
    case 0: return kEcuConditionBoth;
    case 1: return kEcuConditionRising;
    case 2: return kEcuConditionFalling;
    default: return kEcuConditionRising;
  }
}
USHORT DirectionOf(USHORT type) {
  // Types outside the three level types pass through unchanged, so the range types come back as
  // their own numbers.
  switch (type) {
    case kEcuConditionBoth: return 0;
    case kEcuConditionRising: return 1;
    case kEcuConditionFalling: return 2;
    default: return type;
  }
}

void ExternalTrigger(ECU_BOARD* board, ULONG enableBit, USHORT item, USHORT code) {
  BrdEcbSetInputEnable(board, board->inputEnable | enableBit);
  BrdEcbSetTerminalField(board, kEcuAiTerminalGroup, item, code);
}

void RouteStartTrigger(ECU_BOARD* board, USHORT code) {
  const bool ring = board->usesAiRing != 0;
  static const USHORT kRoutedStarts[] = {284, 285, 286, 287, 292, 293, 296, 297};
  // On board memory, code 0 leaves the start destination as it is. Codes 4 and 5 route only on
  // board memory, and 20 to 27 only on ring boards. Code 24 takes the table's fifth entry. Other
  // codes write nothing.
  if (code == 1 || code == 2) {
    BrdEcbSetEcuSignal(board, kEcuAiStartDestination, kExternalTrigger);
    ExternalTrigger(board, kStartInputEnable, kStartItem, code);
  } else if (code == 0 || code == 3) {
    if (ring)
      BrdEcbSetEcuSignal(board, kEcuAiStartDestination, 0);
    else if (code == 3)
      BrdEcbSetEcuSignal(board, kEcuAiStartDestination, kLevelComparator);
  } else if (code == 4 || code == 5) {
    if (!ring) BrdEcbSetEcuSignal(board, kEcuAiStartDestination, kLevelComparator);
  } else if (code >= 20 && code <= 27) {
    if (ring) BrdEcbSetEcuSignal(board, kEcuAiStartDestination, kRoutedStarts[code - 20]);
  }
}

void RouteStopTrigger(ECU_BOARD* board, USHORT code) {
  const bool ring = board->usesAiRing != 0;
  static const USHORT kRoutedStops[] = {284, 285, 286, 287, 292, 293, 294, 295, 296, 297};
  // Ring boards clear the stop destination for external and unlisted codes. Board memory changes
  // only the external terminal.
  if (code == 1 || code == 2) {
    ExternalTrigger(board, kStopInputEnable, kStopItem, code);
    if (ring) BrdEcbSetEcuSignal(board, kStopTriggerDestination, 0);
  } else if (code >= 20 && code <= 29) {
    if (ring) BrdEcbSetEcuSignal(board, kStopTriggerDestination, kRoutedStops[code - 20]);
  } else if (ring) {
    BrdEcbSetEcuSignal(board, kStopTriggerDestination, 0);
  }
}

ULONG Trigger(const AiCall& call, ECU_BOARD* board, bool stop) {
  PAI_PARAM_BLOCK block = call.block;
  if (!call.IsSet()) {
    if (stop)
      block->StopTrigger = board->aiStopTrigger;
    else
      block->StartTrigger = board->aiStartTrigger;
    return VSA_OK;
  }
  const USHORT code = stop ? block->StopTrigger : block->StartTrigger;
  // The code is validated before anything is stored. The stored code and its route then change
  // together in one synchronised step.
  if (!BrdEcbIsAiTriggerValid(board, code, stop)) return stop ? AI_ERR_STOP_TRIGGER : AI_ERR_START_TRIGGER;
  const bool done = EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    if (stop) {
      b->aiStopTrigger = code;
      RouteStopTrigger(b, code);
    } else {
      b->aiStartTrigger = code;
      RouteStartTrigger(b, code);
    }
    return true;
  });
  if (done) return VSA_OK;
  return stop ? AI_ERR_STOP_TRIGGER_WRITE : AI_ERR_START_TRIGGER_WRITE;
}

// Level of slot 0 (start) or 1 (stop): the stop's result codes are 120 above the start's.
ULONG Level(const AiCall& call, ECU_BOARD* board, USHORT slot) {
  PAI_PARAM_BLOCK block = call.block;
  const ULONG base = slot == kEcuStopSlot ? AI_ERR_STOP_LEVEL_CHANNEL : AI_ERR_START_LEVEL_CHANNEL;
  // The caller's channel is checked even for a get, which then overwrites it with the stored
  // channel.
  if (block->Channel >= board->aiMaxChannels) return base;
  if (!call.IsSet()) {
    block->LevelDirection = DirectionOf(board->aiLevelDirection[slot]);
    block->Channel = board->aiLevelChannel[slot];
    block->Level = slot == kEcuStopSlot ? board->aiStopLevel : board->aiStartLevel;
    // The range reported is that of the stored level channel.
    block->Range = board->aiRange[block->Channel];
    block->Resolution = board->aiResolution;
    return VSA_OK;
  }
  // A refused level returns the code from AiLevelRefusal, and nothing is written.
  const ULONG refusal = AiLevelRefusal(board->aiResolution, block->Level, base);
  if (refusal != VSA_OK) return refusal;
  const USHORT type = ConditionTypeOf(block->LevelDirection), channel = block->Channel;
  const ULONG level = block->Level;
  const bool done = EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    BrdEcbSetAiLevelDirection(b, slot, type);
    BrdEcbSetAiLevelChannel(b, slot, channel);
    if (slot == kEcuStopSlot)
      b->aiStopLevel = static_cast<USHORT>(level);
    else
      b->aiStartLevel = static_cast<USHORT>(level);
    USHORT upper = 0, lower = 0;
    // The single level becomes a band. Its upper value goes to slot value 0 and its lower value to
    // slot value 1.
    BrdEcbCalcAiLevelBand(b, level, &upper, &lower);
    BrdEcbSetAiLevelValue(b, slot, 0, upper);
    BrdEcbSetAiLevelValue(b, slot, 1, lower);
    return true;
  });
  return done ? VSA_OK : base + 5;
}

// In-range (type 3) or out-of-range (type 4) condition of a slot. `base` is the request's
// channel code of the set direction; the get's channel code is base + 10.
ULONG RangeCondition(const AiCall& call, ECU_BOARD* board, USHORT slot, USHORT type, ULONG base) {
  PAI_PARAM_BLOCK block = call.block;
  // A bad channel gives base on a set and base + 10 on a get.
  if (block->Channel >= board->aiMaxChannels) return call.IsSet() ? base : base + 10;
  // While running, both get and set are refused.
  if (board->aiStatus & kEcuAiRunning) return VSA_ERR_RUNNING;
  if (!call.IsSet()) {
    block->Channel = board->aiLevelChannel[slot];
    block->RangeCount = board->aiRangeCount[slot];
    block->RangeLevel1 = board->aiLevelValue[slot][0];
    block->RangeLevel2 = board->aiLevelValue[slot][1];
    return VSA_OK;
  }
  ULONG refusal = AiLevelRefusal(board->aiResolution, block->RangeLevel1, base);
  if (refusal == VSA_OK) refusal = AiLevelRefusal(board->aiResolution, block->RangeLevel2, base);
  if (refusal != VSA_OK) return refusal;
  // Both levels are checked first. A count of 256 or more then gives base + 4; counts below that
  // fit the USHORT stored.
  if (block->RangeCount >= 256) return base + 4;
  const USHORT channel = block->Channel, count = static_cast<USHORT>(block->RangeCount);
  const USHORT first = static_cast<USHORT>(block->RangeLevel1), second = static_cast<USHORT>(block->RangeLevel2);
  const bool done = EcuSynchronize(call.extension, [&](ECU_BOARD* b) {
    BrdEcbSetAiLevelDirection(b, slot, type);
    BrdEcbSetAiLevelChannel(b, slot, channel);
    BrdEcbSetAiRangeCount(b, slot, count);
    BrdEcbSetAiLevelValue(b, slot, 0, first);
    BrdEcbSetAiLevelValue(b, slot, 1, second);
    return true;
  });
  return done ? VSA_OK : base + 5;
}

}  // namespace

ULONG EcuStartTrigger(const AiCall& call, ECU_BOARD* board) { return Trigger(call, board, false); }
ULONG EcuStopTrigger(const AiCall& call, ECU_BOARD* board) { return Trigger(call, board, true); }
ULONG EcuStartLevel(const AiCall& call, ECU_BOARD* board) { return Level(call, board, kEcuStartSlot); }
ULONG EcuStopLevel(const AiCall& call, ECU_BOARD* board) { return Level(call, board, kEcuStopSlot); }

ULONG EcuStartInRange(const AiCall& call, ECU_BOARD* board) {
  return RangeCondition(call, board, kEcuStartSlot, kEcuConditionInRange, AI_ERR_START_IN_RANGE);
}
ULONG EcuStartOutRange(const AiCall& call, ECU_BOARD* board) {
  // The four range conditions step their codes by 20: start in range, start out of range (+20),
  // stop in range (+40), stop out of range (+60).
  return RangeCondition(call, board, kEcuStartSlot, kEcuConditionOutRange, AI_ERR_START_IN_RANGE + 20);
}
ULONG EcuStopInRange(const AiCall& call, ECU_BOARD* board) {
  return RangeCondition(call, board, kEcuStopSlot, kEcuConditionInRange, AI_ERR_START_IN_RANGE + 40);
}
ULONG EcuStopOutRange(const AiCall& call, ECU_BOARD* board) {
  return RangeCondition(call, board, kEcuStopSlot, kEcuConditionOutRange, AI_ERR_START_IN_RANGE + 60);
}
