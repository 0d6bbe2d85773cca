// Control filters and the routing of event-control-unit signals on the boards that have
// such a unit. Checks come in the order the library relies on: supported, the target,
// nothing running, then the value.
#include <cstddef>

#include "driver/frame/drv_frame.h"
#include "driver/frame/ecu_link.h"

namespace {

constexpr USHORT kConditionRouted = 10;  // the unit's condition is the routed signal

// Linear search, enough for the short source lists below.
template <std::size_t N>
bool Contains(const USHORT (&list)[N], USHORT value) {
  for (USHORT entry : list)
    if (entry == value) return true;
  return false;
}

// A source in one of these lists, routed to the matching destination, also switches that trigger
// or clock to the routed condition.
const USHORT kAiTriggerSources[] = {80, 136, 137, 138, 147, 180, 288, 289, 352, 384, 385};
const USHORT kAiClockSources[] = {66, 136, 137, 138, 149};
const USHORT kAoTriggerSources[] = {17, 18, 28, 29, 136, 137, 138, 145, 147, 288, 289, 384, 385};
const USHORT kAoClockSources[] = {4, 136, 137, 138, 146};

// Input-enable bit of the sources 144 to 153 (151 and 152 take their bits crossed).
ULONG InputEnableBitOf(USHORT source) {
  static const ULONG kBits[] = {0x10000,  0x20000,  0x40000,   0x80000,  0x100000,
                                0x200000, 0x400000, 0x1000000, 0x800000, 0x2000000};
  return source >= 144 && source <= 153 ? kBits[source - 144] : 0;
}

// The route and its follow-up settings, run synchronised with the interrupt; the block is
// in the first argument slot.
BOOLEAN SyncRoute(PVOID context) {
  auto* extension = static_cast<PDEVICE_EXTENSION>(context);
  auto* block = static_cast<PDEVICE_PARAM_BLOCK>(extension->SyncArgs[0]);
  const ECU_BOARD_OPS& ops = *VsaEcuBoardOps;
  ECU_BOARD* board = extension->EcuBoard;
  const USHORT destination = block->EcuDestination;
  const USHORT source = block->EcuSource;
  ops.SetEcuSignal(board, destination, source);

  // For example, destination 0 with source 80 sets the AI start trigger to condition 10.
  // Destinations 1 and 2 with the same list set the stop trigger.
  if (destination == 0 && Contains(kAiTriggerSources, source)) ops.SetAiStartTrigger(board, kConditionRouted);
  if ((destination == 1 || destination == 2) && Contains(kAiTriggerSources, source))
    ops.SetAiStopTrigger(board, kConditionRouted);
  if (destination == 4 && Contains(kAiClockSources, source)) ops.SetAiClockType(board, kConditionRouted);
  if (destination == 32 && Contains(kAoTriggerSources, source)) ops.SetAoStartTrigger(board, kConditionRouted);
  if (destination == 34 && Contains(kAoTriggerSources, source)) ops.SetAoStopTrigger(board, kConditionRouted);
  if (destination == 36 && Contains(kAoClockSources, source)) ops.SetAoClockType(board, kConditionRouted);

  // Both enable words are read once before any write. The two input-enable writes cover disjoint
  // source ranges (136–138 and 144–153), so at most one of them runs per call.
  const ULONG inputEnable = ops.GetInputEnable(board);
  const ULONG outputEnable = ops.GetOutputEnable(board);
  if (ops.HasTerminalUnit(board)) {
    // Destinations 104 to 106 map to n 0 to 2. For example, 105 sets output-enable bit 0x200 and
    // output source 17.
    if (destination >= 104 && destination <= 106) {
      const USHORT n = static_cast<USHORT>(destination - 104);
      ops.SetOutputEnable(board, outputEnable | (0x100u << n));
      ops.SetOutputSource(board, static_cast<USHORT>(16 + n), 1);
    }
    if (source >= 136 && source <= 138) ops.SetInputEnable(board, inputEnable | (0x100u << (source - 136)));
  }
  if (ULONG bit = InputEnableBitOf(source)) ops.SetInputEnable(board, inputEnable | bit);
  return TRUE;
}

}  // namespace

// Checks run in this order: capability for the direction, target, nothing running, then for a set
// the value. A get therefore never checks a value, and an invalid target is reported before a
// running board.
NTSTATUS DrvEcuControlFilter(PDEVICE_EXTENSION extension, PDEVICE_PARAM_BLOCK block) {
  const ECU_BOARD_OPS& ops = *VsaEcuBoardOps;
  ECU_BOARD* board = extension->EcuBoard;
  const bool set = block->Direction == 0;
  if (!ops.GetCapability(board, set ? kCapFilterSet : kCapFilterGet)) {
    block->Result = VSA_ERR_NOT_SUPPORTED;
  } else if (!ops.IsValidFilterTarget(board, block->FilterTarget)) {
    block->Result = set ? VSA_ERR_FILTER_TARGET : VSA_ERR_FILTER_GET_TARGET;
  } else if (ops.AiRunning(board) || ops.AoRunning(board) || ops.CounterOrTimerRunning(board)) {
    block->Result = VSA_ERR_RUNNING;
  } else if (!set) {
    block->FilterValue = ops.GetFilterValue(board, block->FilterTarget);
    block->Result = VSA_OK;
  } else if (!ops.IsValidFilterValue(board, block->FilterValue)) {
    block->Result = VSA_ERR_FILTER_VALUE;
  } else {
    ops.SetFilterValue(board, block->FilterTarget, block->FilterValue);
    block->Result = VSA_OK;
  }
  return STATUS_SUCCESS;
}

NTSTATUS DrvEcuSignal(PDEVICE_EXTENSION extension, PDEVICE_PARAM_BLOCK block) {
  const ECU_BOARD_OPS& ops = *VsaEcuBoardOps;
  ECU_BOARD* board = extension->EcuBoard;
  const bool set = block->Direction == 0;
  if (!ops.GetCapability(board, set ? kCapEcuSignalSet : kCapEcuSignalGet)) {
    block->Result = VSA_ERR_NOT_SUPPORTED;
    return STATUS_SUCCESS;
  }
  // On the module board, running counters or timers do not block routing; only analog input or
  // output does.
  const bool countersMatter = extension->BoardType != VSA_BOARD_TYPE_MODULE;
  if (ops.AiRunning(board) || ops.AoRunning(board) || (countersMatter && ops.CounterOrTimerRunning(board))) {
    block->Result = VSA_ERR_RUNNING;
    return STATUS_SUCCESS;
  }
  if (!set) {
    // A get checks only the destination; the source field is the answer.
    if (block->EcuDestination >= VSA_ECU_DESTINATIONS) {
      block->Result = VSA_ERR_ECU_GET_DESTINATION;
    } else {
      block->EcuSource = ops.GetEcuSignal(board, block->EcuDestination);
      block->Result = VSA_OK;
    }
    return STATUS_SUCCESS;
  }
  if (block->EcuDestination >= VSA_ECU_DESTINATIONS) {
    block->Result = VSA_ERR_ECU_DESTINATION;
  } else if (block->EcuSource >= VSA_ECU_SOURCES) {
    block->Result = VSA_ERR_ECU_SOURCE;
  } else if (!ops.IsEcuRouteAllowed(board, block->EcuDestination, block->EcuSource)) {
    block->Result = VSA_ERR_ECU_ROUTE;
  } else {
    // Runs SyncRoute in step with the interrupt with the block as its first argument; the result
    // is always VSA_OK once the route is allowed.
    DrvSynchronize(extension, SyncRoute, block);
    block->Result = VSA_OK;
  }
  return STATUS_SUCCESS;
}
