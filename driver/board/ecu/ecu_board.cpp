// Construction of the object of a board with an event-control unit, its interrupt groups,
// the control words and the terminal settings that routing and the input triggers use.
#include <cstring>
#include <initializer_list>

#include "driver/board/board_types.h"
#include "driver/board/ecu/ecu_ai.h"
#include "driver/board/ecu/ecu_ao.h"
#include "driver/board/ecu/ecu_cnt.h"
#include "driver/board/ecu/ecu_regs.h"

namespace {

// Analog-input properties by board type.
struct AiType {
  USHORT resolution;
  USHORT maxChannels;
  // Minimum sampling clock as whole microseconds plus nanoseconds, copied to aiMinClockUs and
  // aiMinClockNs.
  ULONG minUs, minNs;
  // Scan clock minimum as microseconds plus nanoseconds, and maximum in whole microseconds.
  ULONG scanMinUs, scanMinNs, scanMaxUs;
  // Scan clock applied at initialization through BrdEcbSetAiScanClock.
  ULONG scanUs, scanNs;
  USHORT methods;  // bit n: input method n exists
  // Range codes marked available for input; rangeCount gives their number.
  const USHORT* ranges;
  int rangeCount;
};

constexpr USHORT kOnlyRange0[] = {0};
constexpr USHORT kDirectRanges[] = {0, 1, 2, 50, 51, 53};
constexpr USHORT kWideRanges[] = {0, 4, 10, 14, 50, 55, 58, 62};
constexpr USHORT kPlusRanges[] = {0, 1, 2, 3, 50, 51, 53, 54};
constexpr USHORT kType30Ranges[] = {0, 1, 2, 3, 50, 51, 53};
// Expands to the array and its element count, filling the last two fields of AiType.
#define RANGES(list) list, static_cast<int>(sizeof(list) / sizeof(list[0]))

AiType AiTypeOf(USHORT type) {
  // Type 20 has the shortest input clock, 1 us 250 ns. Methods 0x7 offers methods 0 to 2, and 0x5
  // on the module offers 0 and 2. An unknown type gets all zeros: no resolution, channels, methods
  // or ranges.
  switch (type) {
    case 10:
    case 21: return {16, 32, 2, 0, 2, 0, 1638, 2, 0, 0x7, RANGES(kDirectRanges)};
    case 4000: return {16, 32, 2, 0, 2, 0, 1638, 2, 0, 0x7, RANGES(kOnlyRange0)};
    case 20: return {16, 32, 1, 250, 1, 250, 1638, 1, 250, 0x7, RANGES(kDirectRanges)};
    case 11:
    case 13:
    case 22:
    case 35:
    case 4001: return {16, 8, 10, 0, 10, 0, 10, 10, 0, 0x1, RANGES(kOnlyRange0)};
    case 26:
    case 28: return {12, 16, 150, 0, 150, 0, 150, 150, 0, 0x1, RANGES(kWideRanges)};
    case 27:
    case 29: return {12, 16, 10, 0, 10, 0, 10, 10, 0, 0x1, RANGES(kPlusRanges)};
    case 12:
    case 14:
    case 23:
    case 36: return {16, 16, 10, 0, 10, 0, 10, 10, 0, 0x1, RANGES(kOnlyRange0)};
    case 15:
    case 37: return {16, 64, 10, 0, 10, 0, 10, 10, 0, 0x3, RANGES(kOnlyRange0)};
    case 30: return {12, 4, 0, 100, 0, 100, 0, 2, 0, 0x1, RANGES(kType30Ranges)};
    case VSA_BOARD_TYPE_MODULE: return {12, 16, 10, 0, 10, 0, 10, 10, 0, 0x5, RANGES(kOnlyRange0)};
    default: return {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, 0};
  }
}
#undef RANGES

USHORT AoChannelsOf(USHORT type) {
  // The two type predicates are tested first, so any type they accept gets 2 channels before the
  // numbered lists are consulted. A result of 0 means the type has no analog output.
  if (BrdTypeIsEcuDirectRegister(type)) return 2;
  if (BrdTypeIsEcuInputOutput(type)) return 2;
  if (type == VSA_BOARD_TYPE_MODULE) return 1;
  if (type == 505 || type == 506 || type == 509 || type == 512) return 4;
  if (type == 508 || type == 510) return 8;
  if (type == 507 || type == 511) return 16;
  return 0;
}

USHORT AoResolutionOf(USHORT type) {
  // No channels means resolution 0, which the output calls treat as having no output.
  if (AoChannelsOf(type) == 0) return 0;
  return type == 26 || type == 27 || type == VSA_BOARD_TYPE_MODULE ? 12 : 16;
}

ULONG MemorySizeOf(USHORT type) {
  // Checked in order, so a direct-register type gets 0x10000 before the type 30 and module cases;
  // every remaining type gets 1024.
  if (BrdTypeIsEcuDirectRegister(type)) return 0x10000;
  if (type == 30) return 0;
  if (type == VSA_BOARD_TYPE_MODULE) return 0x40000;
  return 1024;
}

USHORT Type(const ECU_BOARD* board) { return board->typeCode; }
ULONG Base(const ECU_BOARD* board) { return board->ioBase; }

// Data defaults to 0 for commands that take none.
void SendEcuCommand(const ECU_BOARD* board, ULONG command, ULONG data = 0) {
  EcbRegEcuCommand(Type(board), Base(board), command, data);
}

// Enables a group's mask: the complement between ECU commands 1 and 2.
void WriteGroupMask(const ECU_BOARD* board, int group, ULONG mask) {
  // The group register takes inverted bits, so a 1 in mask is written as 0: mask 0x300000 writes
  // ~0x300000, with every other bit 1.
  SendEcuCommand(board, kEcuCmdMaskBegin);
  EcbRegWriteGroup(Type(board), Base(board), group, ~mask);
  SendEcuCommand(board, kEcuCmdMaskEnd);
}

// The five-byte compare includes the terminator, so only the exact text "0000" matches.
bool VersionIsZero(const ECU_BOARD* board) { return std::memcmp(board->versionText, "0000", 5) == 0; }

// Sets both memory sizes and the control words to their defaults. The input side goes through its
// setters, while the output side writes cache and register directly.
void InitControl(PECU_BOARD board) {
  const USHORT type = Type(board);
  const ULONG base = Base(board);
  board->aiMemorySize = MemorySizeOf(type);
  board->aoMemorySize = MemorySizeOf(type);
  BrdEcbSetAiTransferMode(board, 1);
  BrdEcbSetAiMemoryType(board, 0);
  board->aoTransferMode = 1;
  EcbRegControlSet(type, base, kEcuCtlAoTransferMode, 1);
  board->aoMemoryType = 0;
  EcbRegControlSet(type, base, kEcuCtlAoMemoryType, 0);
  for (USHORT index = 0; index < 4; ++index) {
    BrdEcbSetAiEventEnable(board, index, 0);
    BrdEcbSetAiEventInterval(board, index, 0);
  }
  EcbRegControlSet(type, base, 20, 0);
  BrdEcbSetAiAttachedData(board, 0);
  for (USHORT index = 0; index < 4; ++index) {
    // Output event enables are cached as 0, and each index also gets 0 at control 32 and 1 at
    // control 33.
    board->aoEventEnable[index] = 0;
    EcbRegControlSetWords(type, base, 32, index, 0);
    EcbRegControlSetWords(type, base, 33, index, 1);
  }
  board->aoMemoryMode = 0;
  EcbRegControlSet(type, base, 36, 0);
  board->aoAttachedData = 0;
  EcbRegControlSet(type, base, 37, 0);
  EcbRegControlSet(type, base, 38, 0);
  if (type == 30) EcbRegControlSet(type, base, 24, 0xFFFFFFFFu);

  // Three-entry attribute patterns chosen by type and copied to both input and output: all 1 on
  // direct-register types, only the first entry on type 30, only the second elsewhere.
  static const USHORT kDirect[3] = {1, 1, 1}, kType30[3] = {1, 0, 0}, kOthers[3] = {0, 1, 0};
  const USHORT* attribute = BrdTypeIsEcuDirectRegister(type) ? kDirect : type == 30 ? kType30 : kOthers;
  std::memcpy(board->aiBmAttribute, attribute, sizeof board->aiBmAttribute);
  std::memcpy(board->aoBmAttribute, attribute, sizeof board->aoBmAttribute);
}

void InitConditionSlots(PECU_BOARD board) {
  // Every condition slot starts with direction and channel 0, a range count of 1 and both level
  // values 0.
  for (USHORT slot = 0; slot < kEcuConditionSlots; ++slot) {
    BrdEcbSetAiLevelDirection(board, slot, 0);
    BrdEcbSetAiLevelChannel(board, slot, 0);
    BrdEcbSetAiRangeCount(board, slot, 1);
    BrdEcbSetAiLevelValue(board, slot, 0, 0);
    BrdEcbSetAiLevelValue(board, slot, 1, 0);
  }
}

// Analog output: what the input side, routing and the running checks rely on, and the
// unit's defaults written to the board.
void InitAo(PECU_BOARD board) {
  const USHORT type = Type(board);
  const ULONG base = Base(board);
  board->aoMaxChannels = AoChannelsOf(type);
  board->aoResolution = AoResolutionOf(type);
  // Types 10, 20 and 21 get the extra range codes and start every channel on code 53, register
  // value 5; other types offer only code 0.
  const bool range53 = type == 10 || type == 20 || type == 21;
  // Availability is cleared first, so a board without output channels reports no range at all.
  std::memset(board->aoRangeAvailable, 0, sizeof board->aoRangeAvailable);
  if (board->aoMaxChannels != 0) {
    board->aoRangeAvailable[0] = 1;
    if (range53)
      for (USHORT code : {1, 2, 3, 50, 51, 53}) board->aoRangeAvailable[code] = 1;
  }
  // The minimum is 150 us on type 26 and 10 us elsewhere.
  board->aoMinClockUs = type == 26 ? 150 : 10;
  // 0x6666666 us is the largest period whose 25 ns ticks fit 32 bits: 0x6666666 × 40 = 0xFFFFFFF0.
  board->aoMaxClockUs = 0x6666666;
  board->aoClockUs = 1000;
  board->aoClockNs = 0;
  board->aoChannels = 1;
  board->aoUnitMode = 1;
  // Word 13 starts at 1 only on direct-register types, where it is also written to unit setting
  // 13.
  board->aoWord13 = BrdTypeIsEcuDirectRegister(type) ? 1 : 0;
  board->aoStopTimes = 1000;
  board->aoRepeatTimes = 1;
  board->aoRepeatCount = board->aoTotalCount = 0;
  board->aoEventSamplingTimes = board->aoEventTransferTimes = 500;
  // Trims are cleared before loading, so entries the ROM does not fill read as 0.
  std::memset(board->aoTrim, 0, sizeof board->aoTrim);
  for (USHORT channel = 0; channel < board->aoMaxChannels; ++channel) {
    board->aoRange[channel] = range53 ? 53 : 0;
    EcbRegUnitSetWords(type, base, kEcuUnitAo, 8, channel, range53 ? 5 : 0);  // code 53 is register value 5
  }
  if (BrdTypeIsEcuDirectRegister(type)) EcbRegUnitSet(type, base, kEcuUnitAo, 13, 1);
  // 39999 is 1000 × 40 - 1, the tick formula of the clock setter, matching the cached aoClockUs.
  EcbRegUnitSet(type, base, kEcuUnitAo, 3, 39999);  // 1000 us
  EcbRegUnitSet(type, base, kEcuUnitAo, 12, 1);
  EcbRegUnitSet(type, base, kEcuUnitAo, 5, 0);
  // Sequence positions map one to one, position n to channel n.
  for (USHORT position = 0; position < kEcuSequenceSlots; ++position)
    EcbRegUnitSetWords(type, base, kEcuUnitAo, 6, position, position);
  EcbRegUnitSet(type, base, kEcuUnitAo, 9, 999);
  EcbRegUnitSet(type, base, kEcuUnitAo, 10, 0xFFFFFFFFu);
  EcbRegUnitSet(type, base, kEcuUnitAo, 11, 0);
  for (USHORT slot = 0; slot < kEcuConditionSlots; ++slot) {
    EcbRegUnitSetWords(type, base, kEcuUnitAo, 34, slot, 0);
    EcbRegUnitSetWords(type, base, kEcuUnitAo, 35, slot, 0);
    EcbRegUnitSetWords(type, base, kEcuUnitAo, 36, slot, 0);
    EcbRegUnitSetWords(type, base, kEcuUnitAo, 37, slot, 0);
    // Setting 37 is cleared for each slot and again at the index 256 higher.
    EcbRegUnitSetWords(type, base, kEcuUnitAo, 37, static_cast<USHORT>(slot + 256), 0);
  }
  EcbRegUnitSet(type, base, kEcuUnitAo, 38, 0);
  EcbRegUnitSet(type, base, kEcuUnitAo, 39, 0);
  // Trim loading runs after the channel count, resolution and range availability are set. The ROM
  // read returns early without a resolution, and the code search needs the availability table.
  BrdEcbLoadAoTrims(board);
  board->aoStatus = 0;
  board->aoStartTrigger = board->aoStopTrigger = 0;
  board->aoEventMask = 0;
  board->aoEvents.Count = 0;
  board->aoEnded = 0;
  board->usesAoBuffer = BrdTypeIsDriverBuffered(type) ? 1 : 0;
}

void InitTerminals(PECU_BOARD board) {
  const USHORT type = Type(board);
  const ULONG base = Base(board);
  // Both caches are zeroed before the setters run, so each packed word builds up from zero.
  std::memset(board->terminalField, 0, sizeof board->terminalField);
  std::memset(board->terminalWord, 0, sizeof board->terminalWord);
  BrdEcbSetInputEnable(board, 0);
  // Terminal setting 2 is cleared for these seven indexes, in this order.
  for (USHORT index : {18, 16, 17, 1, 2, 0, 3}) EcbRegTermSetWords(type, base, 2, index, 0);
  for (USHORT position = 0; position < 8; ++position) BrdEcbSetTerminalField(board, 0, position, 0);
  // Groups 1 and 2 end as 0x2A, three 2-bit fields of 2, and group 3 as 0x55, four fields of 1.
  for (USHORT position = 0; position < 3; ++position) BrdEcbSetTerminalField(board, 1, position, 2);
  for (USHORT position = 0; position < 3; ++position) BrdEcbSetTerminalField(board, 2, position, 2);
  for (USHORT position = 0; position < 4; ++position) BrdEcbSetTerminalField(board, 3, position, 1);
  // Eight lines on direct-register types other than 4000 and on the module, four elsewhere; the
  // output channel count follows the same number.
  const bool eightLines = BrdTypeIsEcuDirectRegister(type) && type != 4000 ? true : type == VSA_BOARD_TYPE_MODULE;
  board->diChannels = eightLines ? 8 : 4;
  BrdEcbSetOutputEnable(board, 0x3F00FF);
  // Terminals 0 to 7 take source 0 and terminals 8 to 13 source 1. Auxiliary mode 2 goes to
  // terminals 8, 10, 12 and 13, and mode 0 to the rest.
  for (USHORT terminal = 0; terminal < 14; ++terminal) {
    const USHORT source = terminal < 8 ? 0 : 1;
    BrdEcbSetOutputSource(board, terminal, source);
    const USHORT mode = terminal == 8 || terminal == 10 || terminal >= 12 ? 2 : 0;
    EcbRegAuxSetWords(type, base, 2, terminal, mode);
  }
  board->outputWord = 0;
  board->doChannels = board->diChannels;
  board->aiStopTransferPos = 0;
}

}  // namespace

void BrdEcbInitAi(PECU_BOARD board) {
  const USHORT type = Type(board);
  // Every type-dependent input setting comes from AiTypeOf, so an unknown type ends with zero
  // channels and no ranges.
  const AiType ai = AiTypeOf(type);
  std::memset(board->aiRangeAvailable, 0, sizeof board->aiRangeAvailable);
  board->aiResolution = ai.resolution;
  board->aiMaxChannels = ai.maxChannels;
  board->aiMinClockUs = ai.minUs;
  board->aiMinClockNs = ai.minNs;
  board->aiMaxClockUs = type == 30 ? 0x3333333u : 0x6666666u;  // the largest whose ticks fit 32 bits
  board->aiScanMinUs = ai.scanMinUs;
  board->aiScanMinNs = ai.scanMinNs;
  board->aiScanMaxUs = ai.scanMaxUs;
  // The scan clock is set before the sampling clock, channels and ranges.
  BrdEcbSetAiScanClock(board, ai.scanUs, ai.scanNs);
  // Only listed codes become available, since the table was cleared above.
  for (int i = 0; i < ai.rangeCount; ++i) board->aiRangeAvailable[ai.ranges[i]] = 1;
  // Bit n of the methods mask makes method n available, for methods 0 to 2.
  for (USHORT method = 0; method < 3; ++method) board->aiInputMethodAvailable[method] = (ai.methods >> method) & 1u;
  if (type == 30) {
    static const USHORT kEnable[4] = {1, 0, 0, 0};
    std::memcpy(board->aiChannelEnable, kEnable, sizeof kEnable);
  }
  // aiTransferAux becomes 0 on direct-register types and 1 on type 30, and is left as it was on
  // every other type.
  if (BrdTypeIsEcuDirectRegister(type)) board->aiTransferAux = 0;
  if (type == 30) board->aiTransferAux = 1;
  board->aiRangePerChannel = type == 30 ? 1 : 0;
  board->usesAiChannelEnable = type == 30 ? 1 : 0;
  BrdEcbSetAiSamplingClockUs(board, 1000);
  board->aiUnitMode = 1;
  EcbRegAiSet(type, Base(board), kEcuAiUnitMode, 1);
  BrdEcbSetAiChannels(board, 1);
  for (USHORT position = 0; position < kEcuSequenceSlots; ++position)
    BrdEcbSetAiChannelSequence(board, position, position);
  BrdEcbSetAiInputMethod(board, 0);
  BrdEcbSetAiRangeAll(board, 0);
  BrdEcbSetAiStopTimes(board, 1000);
  BrdEcbSetAiStopDelayTimes(board, 0);
  BrdEcbSetAiRepeatTimes(board, 1);
  board->aiRepeatCount = 0;
  board->aiTotalCount = 0;
  InitConditionSlots(board);
  board->aiHysteresis12 = 4;
  board->aiHysteresis16 = 32;
  EcbRegAiSet(type, Base(board), 38, 0);
  EcbRegAiSet(type, Base(board), 39, 0);
  board->aiEventSamplingTimes = 500;
  board->aiEventTransferTimes = 500;
  board->aiStartTrigger = board->aiStopTrigger = 0;
  board->aiEventMask = 0;
  board->aiUserBufferSize = 0;
  board->aiUserBufferAddress = nullptr;
  board->aiUserBufferLap = 0;
  board->aiEvents.Count = 0;
  // Input trims load after the ranges are set.
  BrdEcbLoadAiTrims(board);
  board->aiEnded = 0;
  board->aiBusMasterSelect = 0;
  board->usesAiRing = BrdTypeIsDriverBuffered(type) ? 1 : 0;
  // Ring state is reset only on driver-buffered types.
  if (board->usesAiRing) {
    board->aiRingRead = board->aiRingWrite = board->aiRingFill = 0;
    board->aiRingReadLaps = board->aiRingWriteLaps = board->aiRingStartLaps = 0;
    board->aiRingOverrun = 0;
    board->aiStartPosition = board->aiStopFill = board->aiTargetPos = 0;
    board->aiStopPhase = 0;
    std::memset(board->aiStartLevelArmed, 0, sizeof board->aiStartLevelArmed);
    std::memset(board->aiStopLevelArmed, 0, sizeof board->aiStopLevelArmed);
  }
}

void BrdEcbInitEcuBoard(PECU_BOARD board, USHORT boardId, USHORT typeCode, ULONG ioBase, ULONG ioBase2,
                        const CHAR* versionText) {
  (void)boardId;  // the object does not use it
  // Both bases are cut to 16 bits.
  board->ioBase = static_cast<USHORT>(ioBase);
  board->ioBase2 = static_cast<USHORT>(ioBase2);
  board->typeCode = typeCode;
  // The buffer is zeroed and at most its size minus one is copied, so the text always ends in a
  // terminator; a null text leaves it empty.
  std::memset(board->versionText, 0, sizeof board->versionText);
  if (versionText != nullptr) std::strncpy(board->versionText, versionText, sizeof board->versionText - 1);
  board->immediateTimeout = 0;
  BrdEcbFillEcuCapabilities(board);
  board->hasTerminalUnit = BrdTypeHasTerminalUnit(typeCode) ? 1 : 0;

  // Interrupt groups 6, 5, 4, 3, 2, 1, 0: everything masked but group 4's two bits.
  ULONG* kept[7] = {&board->ecuIntMask, &board->cntTmIntMask, &board->group4IntMask, &board->xferIntMask,
                    &board->aoIntMask,  &board->aiIntMask,    &board->group0IntMask};
  // Entry i of kept is group 6 - i, so the array runs from group 6 down to group 0. Each group is
  // written through WriteGroupMask and cached with the same value, with only group 4 enabled, as
  // 0x300000.
  for (int i = 0; i < 7; ++i) {
    const int group = 6 - i;
    const ULONG mask = group == 4 ? 0x300000u : 0;
    WriteGroupMask(board, group, mask);
    *kept[i] = mask;
  }

  // Routes and the ECU control words are written before the per-side defaults.
  BrdEcbWriteDefaultEcuRoutes(board);
  const bool direct = BrdTypeIsEcuDirectRegister(typeCode);
  BrdEcbSetAiEcuControl(board, direct ? 0x400001u : 0x10001u);
  BrdEcbSetAoEcuControl(board, direct ? 0x800001u : 0x1u);
  // InitControl sets the memory sizes that BrdEcbGetAoMemorySize later falls back to on most
  // types.
  InitControl(board);
  board->aiStatus = 0;
  BrdEcbInitAi(board);
  InitAo(board);
  BrdEcbInitCountersAndTimers(board);
  InitTerminals(board);

  // Clock edges are set last. Types 11, 12 and 4001 for input, and 11, 505 and 4001 for output,
  // get edge 1 only with version text "0000" — the case in which BrdEcbHasAoClockEdge reports no
  // edge setting for output.
  const bool edgeTypeAi = typeCode == 11 || typeCode == 12 || typeCode == 4001;
  const bool edgeTypeAo = typeCode == 11 || typeCode == 505 || typeCode == 4001;
  board->aiClockEdge = edgeTypeAi && VersionIsZero(board) ? 1 : 0;
  board->aoClockEdge = edgeTypeAo && VersionIsZero(board) ? 1 : 0;
}

USHORT BrdEcbGetBoardType(const ECU_BOARD* board) { return board->typeCode; }
USHORT BrdEcbHasTerminalUnit(const ECU_BOARD* board) { return board->hasTerminalUnit; }
USHORT BrdEcbGetImmediateTimeout(const ECU_BOARD* board) { return board->immediateTimeout; }
USHORT BrdEcbGetIoBase(const ECU_BOARD* board, USHORT second) { return second ? board->ioBase2 : board->ioBase; }

ULONG BrdEcbReadEcuVersion(PECU_BOARD board) {
  // Only type 30 reads the version; other types return 0 without touching the board.
  if (board->typeCode != 30) return 0;
  SendEcuCommand(board, kEcuCmdVersion);
  return EcbRegReadEcuData(Type(board), Base(board));
}

USHORT BrdEcbReadIntSummary(const ECU_BOARD* board) { return EcbRegReadIntSummary(Type(board), Base(board)); }

void BrdEcbSetEcuIntMask(PECU_BOARD board, ULONG mask) {
  // The board is written before the cache, as in the other group setters.
  WriteGroupMask(board, 6, mask);
  board->ecuIntMask = mask;
}
ULONG BrdEcbGetEcuIntMask(const ECU_BOARD* board) { return board->ecuIntMask; }
void BrdEcbWriteEcuIntStatus(PECU_BOARD board, ULONG bits) { EcbRegWriteGroup(Type(board), Base(board), 6, bits); }
ULONG BrdEcbReadEcuIntStatus(const ECU_BOARD* board) { return EcbRegReadGroup(Type(board), Base(board), 6); }

void BrdEcbSetXferIntMask(PECU_BOARD board, ULONG mask) {
  WriteGroupMask(board, 3, mask);
  board->xferIntMask = mask;
}
ULONG BrdEcbGetXferIntMask(const ECU_BOARD* board) { return board->xferIntMask; }
void BrdEcbWriteXferIntStatus(PECU_BOARD board, ULONG bits) { EcbRegWriteGroup(Type(board), Base(board), 3, bits); }
ULONG BrdEcbReadXferIntStatus(const ECU_BOARD* board) { return EcbRegReadGroup(Type(board), Base(board), 3); }

void BrdEcbSetAiIntMask(PECU_BOARD board, ULONG mask) {
  WriteGroupMask(board, 1, mask);
  board->aiIntMask = mask;
}
ULONG BrdEcbGetAiIntMask(const ECU_BOARD* board) { return board->aiIntMask; }
void BrdEcbWriteAiIntStatus(PECU_BOARD board, ULONG bits) { EcbRegWriteGroup(Type(board), Base(board), 1, bits); }
ULONG BrdEcbReadAiIntStatus(const ECU_BOARD* board) { return EcbRegReadGroup(Type(board), Base(board), 1); }

void BrdEcbSetCntTmIntMask(PECU_BOARD board, ULONG mask) {
  WriteGroupMask(board, 5, mask);
  board->cntTmIntMask = mask;
}
ULONG BrdEcbGetCntTmIntMask(const ECU_BOARD* board) { return board->cntTmIntMask; }
void BrdEcbWriteCntTmIntStatus(PECU_BOARD board, ULONG bits) { EcbRegWriteGroup(Type(board), Base(board), 5, bits); }

ULONG BrdEcbQueueAppend(ECU_EVENT_QUEUE& queue, ULONG code) {
  // A full queue returns 1 and leaves codes and count untouched.
  if (queue.Count >= kEcuEventQueueSlots) return 1;
  queue.Codes[queue.Count++] = code;
  return 0;
}

void BrdEcbQueueMaskedEvent(ECU_EVENT_QUEUE& queue, ULONG mask, ULONG code, USHORT* result) {
  if ((mask & code) == 0) return;
  // Gives 1 for queued and 2 for full, keeping the larger of old and new. A full queue after an
  // earlier success gives 2, and a later success cannot lower a 2.
  const USHORT answer = BrdEcbQueueAppend(queue, code) == 0 ? 1 : 2;
  if (answer > *result) *result = answer;
}

USHORT BrdEcbQueueCopy(const ECU_EVENT_QUEUE& queue, ULONG n, ULONG* out) {
  // Copies only when out has room for every queued code; an empty queue copies nothing and returns
  // 0.
  if (n < queue.Count) return 1;
  std::memcpy(out, queue.Codes, sizeof(ULONG) * queue.Count);
  return 0;
}

ULONG BrdEcbUpdateStatusWord(ULONG& status, ULONG clear, ULONG bits) {
  if (clear)
    status &= ~bits;
  else
    status |= bits;
  return status;
}

void BrdEcbSetAoIntMask(PECU_BOARD board, ULONG mask) {
  WriteGroupMask(board, 2, mask);
  board->aoIntMask = mask;
}
ULONG BrdEcbGetAoIntMask(const ECU_BOARD* board) { return board->aoIntMask; }
void BrdEcbWriteAoIntStatus(PECU_BOARD board, ULONG bits) { EcbRegWriteGroup(Type(board), Base(board), 2, bits); }

void BrdEcbEcuCommand5(PECU_BOARD board) { SendEcuCommand(board, kEcuCmdSoftwareStart); }
void BrdEcbEcuCommand6(PECU_BOARD board) { SendEcuCommand(board, kEcuCmdSoftwareStop); }

void BrdEcbSetAiEcuControl(PECU_BOARD board, ULONG value) {
  board->aiEcuControl = value;
  SendEcuCommand(board, kEcuCmdAiControl, value);
}
void BrdEcbSetAoEcuControl(PECU_BOARD board, ULONG value) {
  board->aoEcuControl = value;
  SendEcuCommand(board, kEcuCmdAoControl, value);
}

void BrdEcbFreeBuffers(PECU_BOARD board) {
  BrdEcbFreeAiBuffer(board);
  BrdEcbFreeAoBuffer(board);
  BrdEcbFreeAoWork(board);
}

// ---- Terminals ----

void BrdEcbSetInputEnable(PECU_BOARD board, ULONG mask) {
  board->inputEnable = mask;
  // Written inverted like the group masks, so a set enable bit becomes 0 on the board.
  EcbRegWriteInputEnable(Type(board), Base(board), ~mask);
}
ULONG BrdEcbGetInputEnable(const ECU_BOARD* board) { return board->inputEnable; }

void BrdEcbSetOutputEnable(PECU_BOARD board, ULONG mask) {
  board->outputEnable = mask;
  EcbRegWriteOutputEnable(Type(board), Base(board), ~mask);
}
ULONG BrdEcbGetOutputEnable(const ECU_BOARD* board) { return board->outputEnable; }

void BrdEcbSetOutputSource(PECU_BOARD board, USHORT terminal, USHORT source) {
  // Only terminals below 25 are cached, but the register is written for any terminal.
  if (terminal < 25) board->outputSource[terminal] = source;
  EcbRegAuxSetWords(Type(board), Base(board), 1, terminal, source);
}

void BrdEcbSetTerminalField(PECU_BOARD board, USHORT group, USHORT item, USHORT value) {
  // A group past 3 or an item past 7 is ignored, and nothing is written to the board.
  if (group >= 4 || item >= 8) return;
  board->terminalField[group][item] = value & 3u;
  // Item n occupies bits 2n and 2n+1, and only the low two bits of value are kept. So group 3,
  // item 2, value 1 sets bits 4 and 5 to 01, giving 0x10, and a value of 5 stores 1.
  const USHORT shift = static_cast<USHORT>(2 * item);
  board->terminalWord[group] =
      static_cast<USHORT>((board->terminalWord[group] & ~(3u << shift)) | ((value & 3u) << shift));
  EcbRegTermSetWords(Type(board), Base(board), 1, group, board->terminalWord[group]);
}
