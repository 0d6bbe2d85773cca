// The frame's link to the object of the boards with an event-control unit: the table that
// open, close, reset, the device requests and the interrupt service routine use, and the
// interrupt-time parts of the units (groups 6, 3, 4, 1, 2, 5 and 0).
#include "driver/board/board_types.h"
#include "driver/board/brd_port.h"
#include "driver/board/ecu/ecu_ai.h"
#include "driver/board/ecu/ecu_ao.h"
#include "driver/board/ecu/ecu_cnt.h"
#include "driver/board/ecu/ecu_regs.h"
#include "driver/board/ecu/ecu_xfer.h"
#include "driver/board/module/module_board.h"
#include "driver/frame/drv_bus_master.h"
#include "driver/frame/drv_frame.h"
#include "driver/frame/ecu_link.h"

namespace {

// ---- Interrupt parts ----

// Raises the flags of a step's answer.
void Raise(PDEVICE_EXTENSION extension, LONG flag, bool* queue) {
  InterlockedOr(&extension->Pending.EventFlagWord, flag);
  *queue = true;
}

void Step(PDEVICE_EXTENSION extension, USHORT answer, bool* queue) {
  if (answer != kEcuStepNothing) Raise(extension, VSA_EVENT_AI, queue);
}
void AoStep(PDEVICE_EXTENSION extension, USHORT answer, bool* queue) {
  if (answer != kEcuStepNothing) Raise(extension, VSA_EVENT_AO, queue);
}

// Hands a signal to every destination routed from it, but the excluded ones.
void FanOut(PDEVICE_EXTENSION extension, USHORT signal, std::initializer_list<USHORT> excluded, bool* queue) {
  ECU_BOARD* board = extension->EcuBoard;
  for (USHORT destination = 0; destination < kEcuDestinations; ++destination) {
    if (board->routeSource[destination] != signal) continue;
    bool skip = false;
    for (USHORT e : excluded) skip = skip || e == destination;
    if (skip) continue;
    const LONG flags = BrdEcbDispatchEcuEvent(board, destination, signal);
    if (flags != 0 && flags != kEcuRouteQueueFull) Raise(extension, flags, queue);
  }
}

// ---- Bus master ----

bool AiByBusMaster(const ECU_BOARD* board) { return board->aiBmAttribute[0] == 1 && board->aiTransferMode == 0; }
bool AoByBusMaster(const ECU_BOARD* board) { return board->aoBmAttribute[0] == 1 && board->aoTransferMode == 0; }

// Where the bus master stood in the caller's buffer when the input stopped.
void RecordStopPosition(PDEVICE_EXTENSION extension) {
  ECU_BOARD* board = extension->EcuBoard;
  // The position is kept only for bus-master input with a nonzero buffer size, which also keeps
  // the modulo below from dividing by zero. A controller position of 10000 in a buffer of size
  // 4096 records 1808, the place inside the ring.
  if (!AiByBusMaster(board) || board->aiUserBufferSize == 0) return;
  board->aiStopTransferPos =
      static_cast<ULONG>(DrvBmPosition(&extension->BusMaster, BM_DIRECTION_INPUT) % board->aiUserBufferSize);
}

// The end of input by bus master: the controller's last transfers drain (a bounded poll of
// its status), then its input direction stops.
void DrainBusMasterInput(PDEVICE_EXTENSION extension) {
  // status starts at 1 so the status register is read at least once. The loop ends when the
  // controller reports 0 or after 100000 reads. The input direction is stopped either way, so a
  // controller that never goes idle cannot hold the interrupt routine for ever.
  constexpr int kDrainReads = 100000;
  USHORT status = 1;
  for (int read = 0; read < kDrainReads && status != 0; ++read)
    DrvBmReadStatus(&extension->BusMaster, BM_DIRECTION_INPUT, &status);
  DrvBmStopDirection(&extension->BusMaster, BM_DIRECTION_INPUT);
}

// A direction's interrupt count reached: an event of code 0x100 when the caller asked for it.
bool BusMasterDone(PDEVICE_EXTENSION extension, USHORT direction, ULONG status, bool* queue) {
  // Without the done bit nothing is cleared, queued or raised for this direction.
  if (!(status & BM_STATUS_DONE)) return false;
  ECU_BOARD* board = extension->EcuBoard;
  constexpr ULONG kTransferEvent = 0x100;
  const bool input = direction == BM_DIRECTION_INPUT;
  // The done bit is cleared only on the direction that reported it, the first argument for input
  // and the second for output. It is cleared before the mask test, so it is acknowledged even when
  // the caller did not ask for the event.
  DrvBmClearStatus(&extension->BusMaster, input ? BM_STATUS_DONE : 0, input ? 0 : BM_STATUS_DONE);
  // Bit 0x100 of the direction's event mask decides whether an event is queued. Without it the
  // function answers false even though the status was cleared.
  if (!((input ? board->aiEventMask : board->aoEventMask) & kTransferEvent)) return false;
  if (input)
    BrdEcbQueueAiEvent(board, kTransferEvent);
  else
    BrdEcbQueueAoEvent(board, kTransferEvent);
  Raise(extension, input ? VSA_EVENT_AI : VSA_EVENT_AO, queue);
  return true;
}

// Reads and acknowledges the controller; TRUE when it interrupted.
bool BusMasterPart(PDEVICE_EXTENSION extension, bool* queue) {
  // The controller is consulted only when word 0 of the analog-input bus-master attributes is 1.
  // Otherwise this part claims nothing, and output done status is not read here either.
  if (extension->EcuBoard->aiBmAttribute[0] != 1) return false;
  ULONG input = 0, output = 0;
  // A false answer from DrvBmIsr means the controller did not interrupt. Once it answers true, the
  // interrupt counts as claimed even if neither direction reports done.
  if (!DrvBmIsr(&extension->BusMaster, &input, &output)) return false;
  if (input) BusMasterDone(extension, BM_DIRECTION_INPUT, input, queue);
  if (output) BusMasterDone(extension, BM_DIRECTION_OUTPUT, output, queue);
  return true;
}

// StopBitStep is shared by input bits 0x2 and 0x20000 and the transfer unit's stop bit. The stop
// position is recorded before the step. A nonzero stop-delay count takes the status event instead
// of the stop event. Signal 17 then goes to every routed destination except 1 and 2.
void StopBitStep(PDEVICE_EXTENSION extension, bool* queue) {
  ECU_BOARD* board = extension->EcuBoard;
  RecordStopPosition(extension);
  Step(extension, board->aiStopDelayTimes != 0 ? BrdEcbXferAiStatusEvent(board) : BrdEcbXferAiStopEvent(board), queue);
  FanOut(extension, 17, {1, 2}, queue);
}

// Each set bit is handled in this fixed order, so one read carrying several bits runs several
// steps. Both the error bit 0x1000000 and the end bit 0x80000000 set aiEnded.
void AiUnit(PDEVICE_EXTENSION extension, ULONG bits, bool* queue) {
  ECU_BOARD* board = extension->EcuBoard;
  if (bits & 0x2u) StopBitStep(extension, queue);
  if (bits & 0x4u) {
    Step(extension, BrdEcbXferAiStopEvent(board), queue);
    FanOut(extension, 18, {2}, queue);
  }
  if (bits & 0x10000u) {
    Step(extension, BrdEcbXferAiStartTrigger(board), queue);
    FanOut(extension, 28, {0}, queue);
  }
  if (bits & 0x20000u) StopBitStep(extension, queue);
  if (bits & 0x1000000u) {
    Step(extension, BrdEcbXferAiError(board), queue);
    board->aiEnded = 1;
  }
  if (bits & 0x80000000u) {
    // With bus-master input, the controller is drained and its input stopped before the end step
    // runs.
    if (AiByBusMaster(board)) DrainBusMasterInput(extension);
    Step(extension, BrdEcbXferAiEnd(board), queue);
    board->aiEnded = 1;
  }
}

// Bits 0x100, 0x200 and 0x400 only pass signals 136 to 138 to their routed destinations, with no
// step of their own.
void TransferUnit(PDEVICE_EXTENSION extension, ULONG bits, bool* queue) {
  ECU_BOARD* board = extension->EcuBoard;
  if (bits & 0x100u) FanOut(extension, 136, {}, queue);
  if (bits & 0x200u) FanOut(extension, 137, {}, queue);
  if (bits & 0x400u) FanOut(extension, 138, {}, queue);
  if (bits & kEcuXferAiStart) {
    Step(extension, BrdEcbXferAiStartTrigger(board), queue);
    FanOut(extension, 144, {0}, queue);
  }
  if (bits & kEcuXferAiStop) StopBitStep(extension, queue);
  if (bits & 0x80000u) {
    AoStep(extension, BrdEcbXferAoStartTrigger(board), queue);
    FanOut(extension, 147, {32}, queue);
  }
  if (bits & 0x100000u) {
    AoStep(extension, BrdEcbXferAoStopEvent(board), queue);
    FanOut(extension, 148, {34}, queue);
  }
}

// Output error and end both set aoEnded. At the end, a bus-master output direction is stopped at
// once, without the bounded drain that input gets.
void AoUnit(PDEVICE_EXTENSION extension, ULONG bits, bool* queue) {
  ECU_BOARD* board = extension->EcuBoard;
  if (bits & 0x2u) {
    AoStep(extension, BrdEcbXferAoMemoryEvent(board), queue);
    FanOut(extension, 80, {34}, queue);
  }
  if (bits & 0x1000000u) {
    AoStep(extension, BrdEcbXferAoError(board), queue);
    board->aoEnded = 1;
  }
  if (bits & 0x80000000u) {
    if (AoByBusMaster(board)) DrvBmStopDirection(&extension->BusMaster, BM_DIRECTION_OUTPUT);
    AoStep(extension, BrdEcbXferAoEnd(board), queue);
    board->aoEnded = 1;
  }
}

// Counters and timers: channel c serves as timer c while its periodic timer is armed, else
// as counter c; each raises its own flag.
void CounterUnit(PDEVICE_EXTENSION extension, ULONG bits, bool* queue) {
  ECU_BOARD* board = extension->EcuBoard;
  for (USHORT c = 0; c < 2; ++c) {
    // The flags shift by channel, so channel 1 raises the timer and counter flags one bit above
    // channel 0's.
    const LONG timerFlag = static_cast<LONG>(VSA_EVENT_TM0 << c), counterFlag = static_cast<LONG>(VSA_EVENT_CNT0 << c);
    // Whether the channel acts as timer or counter is read once per channel, at the time of the
    // interrupt.
    const bool timer = BrdEcbGetTimerRunning(board, c) != 0;
    // Channel c's bits are the carry 0x100<<c, the match or period 0x10000<<c and the end
    // 0x40000000<<c. Channel 1 therefore uses 0x200, 0x20000 and 0x80000000, and fans out signals
    // 281 and 289.
    if (bits & (0x100u << c)) {
      const USHORT answer = timer ? BrdEcbXferTmCarry(board, c) : BrdEcbXferCntCarry(board, c);
      if (answer != kEcuStepNothing) Raise(extension, timer ? timerFlag : counterFlag, queue);
      FanOut(extension, static_cast<USHORT>(280 + c), {}, queue);
    }
    if (bits & (0x10000u << c)) {
      const USHORT answer = timer ? BrdEcbXferTmPeriod(board, c) : BrdEcbXferCntMatch(board, c);
      if (answer != kEcuStepNothing) Raise(extension, timer ? timerFlag : counterFlag, queue);
      FanOut(extension, static_cast<USHORT>(288 + c), {}, queue);
    }
    if (bits & (0x40000000u << c)) {
      // A timer's end marks it ended and clears the running state read at the top of the loop
      // before raising the timer flag.
      if (timer) {
        BrdEcbSetTmEnded(board, c, 1);
        BrdEcbSetTimerRunning(board, c, 0);
        Raise(extension, timerFlag, queue);
      } else {
        BrdEcbSetCntEnded(board, c, 1);
        // Only this channel's end bit is passed to the counter stop.
        BrdEcbXferCntStop(board, c, bits & (0x40000000u << c));
        Raise(extension, counterFlag, queue);
      }
    }
  }
}

void EcuUnit(PDEVICE_EXTENSION extension, ULONG bits, bool* queue) {
  ECU_BOARD* board = extension->EcuBoard;
  if (bits & 0x2u) {
    Step(extension, BrdEcbXferAiFifoFull(board), queue);
    FanOut(extension, 321, {}, queue);
  }
  if (bits & 0x4u) {
    Step(extension, BrdEcbXferAiFifo(board), queue);
    FanOut(extension, 322, {}, queue);
  }
  if (bits & 0x1000u) {
    Step(extension, BrdEcbXferAiDataReady(board), queue);
    FanOut(extension, 329, {}, queue);
  }
  if (bits & 0x10000u) {
    // With usesAoBuffer the FIFO-empty step runs, otherwise the memory event. Both send signal 352
    // to every routed destination except 34.
    AoStep(extension, board->usesAoBuffer ? BrdEcbXferAoFifoEmpty(board) : BrdEcbXferAoMemoryEvent(board), queue);
    FanOut(extension, 352, {34}, queue);
  }
  if (bits & 0x40000u) {
    AoStep(extension, BrdEcbXferAoFifoEvent(board), queue);
    FanOut(extension, 353, {}, queue);
  }
  if (bits & 0x8000000u) {
    AoStep(extension, BrdEcbXferAoMemoryRefill(board), queue);
    FanOut(extension, 360, {}, queue);
  }
  if (bits & 0x10000000u) {
    AoStep(extension, BrdEcbXferAoDataNeeded(board), queue);
    FanOut(extension, 361, {}, queue);
  }
}

// One group of the summary word: read, keep what its mask enables, acknowledge, hand on.
ULONG TakeGroup(ECU_BOARD* board, int group, ULONG keptMask) {
  // The group is read and masked by its enable mask, and only the kept bits are written back as
  // acknowledgement. A result of 0, with nothing enabled set, lets the caller skip the unit.
  const ULONG bits = EcbRegReadGroup(board->typeCode, board->ioBase, group) & keptMask;
  EcbRegWriteGroup(board->typeCode, board->ioBase, group, bits);
  return bits;
}

// The summary word is read once, and the groups are served in the order 6, 3, 4, 1, 2, 5, 0, then
// the module board. Every unit ORs its flags into the same pending word and sets the same queue
// request.
BOOLEAN Isr(PDEVICE_EXTENSION extension, BOOLEAN* queueDpc) {
  ECU_BOARD* board = extension->EcuBoard;
  (void)BrdEcbReadXferIntStatus(board);
  bool queue = false;
  // The bus-master controller is served before the summary word is read.
  const bool busMaster = BusMasterPart(extension, &queue);
  const USHORT summary = BrdEcbReadIntSummary(board);
  if (summary & kEcuSummaryEcu) {
    if (ULONG bits = TakeGroup(board, 6, board->ecuIntMask)) EcuUnit(extension, bits, &queue);
  }
  if (summary & kEcuSummaryXfer) {
    if (ULONG bits = TakeGroup(board, 3, board->xferIntMask)) TransferUnit(extension, bits, &queue);
  }
  // Groups 4 and 0 are only acknowledged, with no work done on their bits.
  if (summary & kEcuSummaryGroup4) TakeGroup(board, 4, board->group4IntMask);
  if (summary & kEcuSummaryAi) {
    if (ULONG bits = TakeGroup(board, 1, board->aiIntMask)) AiUnit(extension, bits, &queue);
  }
  if (summary & kEcuSummaryAo) {
    if (ULONG bits = TakeGroup(board, 2, board->aoIntMask)) AoUnit(extension, bits, &queue);
  }
  if (summary & kEcuSummaryCntTm) {
    if (ULONG bits = TakeGroup(board, 5, board->cntTmIntMask)) CounterUnit(extension, bits, &queue);
  }
  if (summary & kEcuSummaryGroup0) TakeGroup(board, 0, board->group0IntMask);
  // The module board's part runs only when the board type is module. It requests the DPC only when
  // it both handles the interrupt and asks for one.
  if ((summary & kEcuSummaryModule) && extension->BoardType == VSA_BOARD_TYPE_MODULE) {
    UCHAR dpcWanted = 0;
    if (BrdModuleInterrupt(&extension->ModuleBoard, &dpcWanted) && dpcWanted) queue = true;
  }
  // The interrupt is refused only when the summary is 0 and the controller did not claim it;
  // *queueDpc is then left unwritten. A nonzero summary is claimed even when every masked group
  // read gives 0.
  if (summary == 0 && !busMaster) return FALSE;
  *queueDpc = queue ? TRUE : FALSE;
  return TRUE;
}

// ---- The rest of the table ----

void Init(ECU_BOARD* board, USHORT boardId, USHORT type, ULONG base1, ULONG base2, const CHAR* version) {
  BrdEcbInitEcuBoard(board, boardId, type, base1, base2, version);
}

// The board's reset sequence: the ECU command port cleared, the routes of destinations
// 0-199 forgotten, command 0 to the control, input, output and terminal units, and both
// counter/timer stop commands.
BOOLEAN SyncResetBoard(PVOID context) {
  auto* extension = static_cast<PDEVICE_EXTENSION>(context);
  ECU_BOARD* board = extension->EcuBoard;
  const USHORT type = board->typeCode;
  const ULONG base = board->ioBase;
  EcbRegClearEcuCommand(type, base);
  // Only destinations 0 to 199 of the route table are cleared.
  for (USHORT destination = 0; destination < 200; ++destination) board->routeSource[destination] = 0;
  EcbRegControlCommandZero(type, base);
  EcbRegAiCommandZero(type, base);
  EcbRegAoCommandZero(type, base);
  EcbRegTermCommandZero(type, base);
  EcbRegAuxCommandZero(type, base);
  // The two counter calls differ only in their last argument, 1 and 2.
  EcbRegCntSet(type, base, 0, 1);
  EcbRegCntSet(type, base, 0, 2);
  return TRUE;
}

ULONG Reset(PDEVICE_EXTENSION extension) {
  // The sequence runs through DrvSynchronize, and Reset answers 0 whatever it does.
  DrvSynchronize(extension, SyncResetBoard, nullptr);
  return 0;
}

BOOLEAN AiRunning(const ECU_BOARD* board) { return (board->aiStatus & kEcuAiRunning) != 0; }
BOOLEAN AoRunning(const ECU_BOARD* board) { return (board->aoStatus & 0x1u) != 0; }
// At most two counter and two timer channels are checked, each bounded by the board's channel
// count. With cntChannels 0 and tmChannels 1, only bit 0x1 of tmStatus[0] is tested.
BOOLEAN CounterOrTimerRunning(const ECU_BOARD* board) {
  for (USHORT c = 0; c < board->cntChannels && c < 2; ++c)
    if (board->cntStatus[c] & 0x1u) return TRUE;
  for (USHORT c = 0; c < board->tmChannels && c < 2; ++c)
    if (board->tmStatus[c] & 0x1u) return TRUE;
  return FALSE;
}

ULONG PortRead(ULONG port, USHORT width) {
  // Width 1 reads a byte and 2 a word. Any other width, 0 and 3 included, reads 32 bits.
  switch (width) {
    case 1: return BrdPortIn8(port);
    case 2: return EcbRegInWord(port);
    default: return EcbRegInDword(port);
  }
}

void PortWrite(ULONG port, USHORT width, ULONG value) {
  switch (width) {
    // The value is cut to the width written, so 0x1234 written with width 1 sends 0x34.
    case 1: BrdPortOut8(port, static_cast<UCHAR>(value)); break;
    case 2: EcbRegOutWord(port, static_cast<USHORT>(value)); break;
    default: EcbRegOutDword(port, value); break;
  }
}

// The control filters of the device request: kind 0.
BOOLEAN IsValidFilterTarget(const ECU_BOARD* board, USHORT target) {
  // The filter kind passed to the board layer is always 0 for these requests.
  return BrdEcbIsValidFilterTarget(board, 0, target);
}
BOOLEAN IsValidFilterValue(const ECU_BOARD* board, ULONG value) { return BrdEcbIsValidFilterValue(board, value); }
ULONG GetFilterValue(const ECU_BOARD* board, USHORT target) { return BrdEcbGetFilterValue(board, 0, target); }
void SetFilterValue(ECU_BOARD* board, USHORT target, ULONG value) { BrdEcbSetFilterValue(board, 0, target, value); }

ECU_BOARD_OPS MakeOps() {
  // The table is value-initialised, so any member not assigned below stays null. The capture-less
  // lambdas convert to the plain function pointers the table holds.
  ECU_BOARD_OPS ops{};
  ops.ObjectSize = sizeof(ECU_BOARD);
  ops.Init = Init;
  ops.Reset = Reset;
  ops.GetCapability = BrdEcbGetCapability;
  ops.AiRunning = AiRunning;
  ops.AoRunning = AoRunning;
  ops.CounterOrTimerRunning = CounterOrTimerRunning;
  ops.AiBmAttribute0 = [](const ECU_BOARD* board) -> USHORT { return board->aiBmAttribute[0]; };
  ops.AoBmAttribute0 = [](const ECU_BOARD* board) -> USHORT { return board->aoBmAttribute[0]; };
  ops.FreeBuffers = BrdEcbFreeBuffers;
  ops.Isr = Isr;
  ops.AiCommandZero = [](USHORT type, ULONG base) { EcbRegAiCommandZero(type, base); };
  ops.ReadEcuVersion = BrdEcbReadEcuVersion;
  ops.IoBase1 = [](const ECU_BOARD* board) -> USHORT { return BrdEcbGetIoBase(board, 0); };
  ops.IoBase2 = [](const ECU_BOARD* board) -> USHORT { return BrdEcbGetIoBase(board, 1); };
  // ECU board types answer 250 and every other type answers 0.
  ops.DeviceInfoValue = [](USHORT type) -> ULONG { return BrdTypeIsEcu(type) ? 250 : 0; };
  ops.ReadBoardWord = EcbRegReadBoardWord;
  ops.PortRead = PortRead;
  ops.PortWrite = PortWrite;
  ops.IsValidFilterTarget = IsValidFilterTarget;
  ops.IsValidFilterValue = IsValidFilterValue;
  ops.GetFilterValue = GetFilterValue;
  ops.SetFilterValue = SetFilterValue;
  ops.GetEcuSignal = BrdEcbGetEcuSignal;
  ops.IsEcuRouteAllowed = [](const ECU_BOARD* board, USHORT destination, USHORT source) -> BOOLEAN {
    return BrdEcbIsEcuRouteAllowed(board, destination, source);
  };
  ops.SetEcuSignal = BrdEcbSetEcuSignal;
  ops.SetAiStartTrigger = [](ECU_BOARD* board, USHORT code) { board->aiStartTrigger = code; };
  ops.SetAiStopTrigger = [](ECU_BOARD* board, USHORT code) { board->aiStopTrigger = code; };
  ops.SetAiClockType = [](ECU_BOARD* board, USHORT code) { board->aiClockType = code; };
  ops.SetAoStartTrigger = [](ECU_BOARD* board, USHORT code) { board->aoStartTrigger = code; };
  ops.SetAoStopTrigger = [](ECU_BOARD* board, USHORT code) { board->aoStopTrigger = code; };
  ops.SetAoClockType = [](ECU_BOARD* board, USHORT code) { board->aoClockType = code; };
  ops.HasTerminalUnit = [](const ECU_BOARD* board) -> BOOLEAN { return BrdEcbHasTerminalUnit(board); };
  ops.GetInputEnable = BrdEcbGetInputEnable;
  ops.SetInputEnable = BrdEcbSetInputEnable;
  ops.GetOutputEnable = BrdEcbGetOutputEnable;
  ops.SetOutputEnable = BrdEcbSetOutputEnable;
  ops.SetOutputSource = BrdEcbSetOutputSource;
  return ops;
}

// The table is built once during static initialisation and is only read afterwards.
const ECU_BOARD_OPS kEcuBoardOps = MakeOps();

}  // namespace

// The frame reaches the table through this pointer; a null pointer would leave these boards
// without a board object.
const ECU_BOARD_OPS* VsaEcuBoardOps = &kEcuBoardOps;
