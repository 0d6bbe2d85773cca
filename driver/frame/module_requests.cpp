// The module board's setting and reading requests. Every handler answers the module error
// state while it is set, then runs its operation under the module lock; refusals of the
// operations become the request's result codes.
#include "driver/frame/module_requests.h"

#include <cstring>

#include "driver/board/brd_port.h"
#include "driver/board/module/module_board.h"
#include "driver/frame/ao_requests.h"

namespace {

// Result codes written into the request buffer; 0 is success and every refusal is a positive code.
enum ModuleResult : LONG {
  kModuleOk = 0,
  kModuleNotServed = 20001,
  kModuleNoSlot = 20003,
  kModuleValueRange = 28000,
  kModuleChannelRange = 28001,
  kModuleListCount = 28010,
  kModuleValueTooLarge = 28011,
  kModuleValueIndex = 28012,
  kModulePeriodRefused = 28020,
  kModuleExtraBit = 28021,
  kModuleFlagBits = 28022,
  kModuleLevel = 28030,
  kModuleChoices = 28031,
  kModuleBitValue = 28032,
  kModuleNoRecord = 10052,
  kModuleNoOutput = 18100,
};

// Little-endian fields of a block, by byte offset.
struct Block {
  // Get and Put copy through memcpy, so fields at odd offsets need no alignment; each access moves
  // exactly sizeof(T) bytes at the offset.
  UCHAR* bytes;
  template <typename T>
  T Get(ULONG offset) const {
    T value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
  }
  template <typename T>
  void Put(ULONG offset, T value) const {
    std::memcpy(bytes + offset, &value, sizeof value);
  }
  // Requests that carry a channel keep it as a signed 16-bit value at offset 0.
  SHORT Channel() const { return Get<SHORT>(0); }
};

MODULE_BOARD* Area(PDEVICE_EXTENSION extension) { return &extension->ModuleBoard; }
MODULE_CONTROL* Control(PDEVICE_EXTENSION extension) { return &extension->ModuleBoard.Control; }
// ModuleServe runs operations only when Desc is set, which this relies on.
const MODULE_BOARD_DESC& Desc(PDEVICE_EXTENSION extension) { return *Control(extension)->Desc; }

bool ChannelOk(PDEVICE_EXTENSION extension, SHORT channel) {
  // Negative channels fail too: e.g. 4 channels accept 0 to 3.
  return channel >= 0 && channel < static_cast<SHORT>(Desc(extension).ChannelCount);
}
bool InterfaceOk(PDEVICE_EXTENSION extension) { return (Desc(extension).Flags & kModuleFlagRegisterInterface) != 0; }
bool SecondInterface(PDEVICE_EXTENSION extension) { return (Desc(extension).Flags & kModuleFlagSecondInterface) != 0; }

using ModuleOperation = LONG (*)(PDEVICE_EXTENSION extension, const Block& block);

// The common frame: error state, then (under the lock unless told otherwise) the open check
// and the operation.
NTSTATUS ModuleServe(PDEVICE_EXTENSION extension, PVOID systemBuffer, ULONG resultOffset, ModuleOperation operation,
                     bool locked = true) {
  // Answers STATUS_SUCCESS for every request; outcomes reach the caller only as the LONG at
  // resultOffset.
  const Block block{static_cast<UCHAR*>(systemBuffer)};
  MODULE_BOARD* area = Area(extension);
  // A set error state becomes the result without the lock or the operation.
  if (area->ModuleErrorState != 0) {
    block.Put<LONG>(resultOffset, static_cast<LONG>(area->ModuleErrorState));
    return STATUS_SUCCESS;
  }
  KIRQL irql = PASSIVE_LEVEL;
  // The spin lock raises to DISPATCH_LEVEL, so operations run there and must not wait or touch
  // pageable memory.
  if (locked) KeAcquireSpinLock(&area->ModuleLock, &irql);
  // An operation runs only on a module open with state 1 and a description; otherwise the answer
  // is kModuleNotServed.
  const LONG result =
      area->Control.ControlOpen == 1 && area->Control.Desc ? operation(extension, block) : kModuleNotServed;
  if (locked) KeReleaseSpinLock(&area->ModuleLock, irql);
  // The result is written after the lock is released.
  block.Put<LONG>(resultOffset, result);
  return STATUS_SUCCESS;
}

// ---- Settings of a channel ----

constexpr ULONG kConfigWords = 8;  // Mode .. SettleLevel at 2..16, AltLevel at 18

LONG GetConfig(PDEVICE_EXTENSION extension, const Block& block) {
  if (!ChannelOk(extension, block.Channel())) return kModuleChannelRange;
  const MODULE_CHANNEL& ch = Control(extension)->Channels[block.Channel()];
  // Buffer layout: these words at offsets 2 to 16 in this order, AltLevel at 18, result at 20.
  const USHORT words[kConfigWords] = {ch.Mode,     ch.ControlBit8, ch.ControlBit6, ch.ControlBit5,
                                      ch.CodeSelA, ch.CodeSelB,    ch.CodeSelC,    ch.SettleLevel};
  for (ULONG i = 0; i < kConfigWords; ++i) block.Put<USHORT>(2 + 2 * i, words[i]);
  block.Put<USHORT>(18, ch.AltLevel);
  return kModuleOk;
}

// Maps the value to its choice bit, e.g. choices 0x3 allow values 0 and 1 but not 2; any other
// value is refused.
bool Bit6Allowed(USHORT choices, USHORT value) {
  switch (value) {
    case 0: return (choices & 0x2) != 0;
    case 1: return (choices & 0x1) != 0;
    case 2: return (choices & 0x4) != 0;
    default: return false;
  }
}

LONG SetConfig(PDEVICE_EXTENSION extension, const Block& block) {
  if (!ChannelOk(extension, block.Channel())) return kModuleChannelRange;
  const MODULE_BOARD_DESC& desc = Desc(extension);
  const USHORT mode = block.Get<USHORT>(2), bit8 = block.Get<USHORT>(4), bit6 = block.Get<USHORT>(6),
               bit5 = block.Get<USHORT>(8), a = block.Get<USHORT>(10), b = block.Get<USHORT>(12),
               c = block.Get<USHORT>(14), alt = block.Get<USHORT>(18);
  // Read as SHORT for the comparison with SettleMin and SettleMax.
  const SHORT settle = block.Get<SHORT>(16);
  // Every field is checked before any is stored, so a refusal leaves the channel's settings as
  // they were. The combination A 0, B 0, C 1 is refused; AltLevel is limited to 15 only on the
  // second interface kind.
  const bool valid = mode >= 1 && mode <= 3 && bit8 <= 1 && Bit6Allowed(desc.Bit6Choices, bit6) && bit5 <= 1 &&
                     a <= 2 && b <= 1 && c <= 2 && !(a == 0 && b == 0 && c == 1) && settle >= desc.SettleMin &&
                     settle <= desc.SettleMax && (!SecondInterface(extension) || alt <= 15);
  if (!valid) return kModuleValueRange;
  MODULE_CHANNEL& ch = Control(extension)->Channels[block.Channel()];
  ch.Mode = mode;
  ch.ControlBit8 = bit8;
  ch.ControlBit6 = bit6;
  ch.ControlBit5 = bit5;
  ch.CodeSelA = a;
  ch.CodeSelB = b;
  ch.CodeSelC = c;
  ch.SettleLevel = static_cast<USHORT>(settle);
  ch.AltLevel = alt;
  return kModuleOk;
}

LONG SetBit7(PDEVICE_EXTENSION extension, const Block& block) {
  // The second interface kind has no bit 7 setting.
  if (SecondInterface(extension)) return kModuleNotServed;
  if (!ChannelOk(extension, block.Channel())) return kModuleChannelRange;
  const USHORT value = block.Get<USHORT>(2);
  if (value > 1) return kModuleValueRange;
  Control(extension)->Channels[block.Channel()].ControlBit7 = value;
  return kModuleOk;
}

LONG SetMode(PDEVICE_EXTENSION extension, const Block& block) {
  if (!ChannelOk(extension, block.Channel())) return kModuleChannelRange;
  const USHORT mode = block.Get<USHORT>(2);
  if (mode < 1 || mode > 3) return kModuleValueRange;
  // The register is written first and the kept mode follows; GetMode answers the kept value, not a
  // register read.
  BrdModuleRegWrite(Control(extension), static_cast<USHORT>(kModuleRegMode + block.Channel()), mode);
  Control(extension)->Channels[block.Channel()].Mode = mode;
  return kModuleOk;
}

LONG GetMode(PDEVICE_EXTENSION extension, const Block& block) {
  if (!ChannelOk(extension, block.Channel())) return kModuleChannelRange;
  block.Put<USHORT>(2, Control(extension)->Channels[block.Channel()].Mode);
  return kModuleOk;
}

// The level belongs to the second interface kind, which has no register routine here.
LONG SetAltLevel(PDEVICE_EXTENSION, const Block&) { return kModuleNotServed; }

// The board routine's codes map to results: 0 success, −2 channel, −3 value; any other code
// becomes not served.
LONG SetOption24(PDEVICE_EXTENSION extension, const Block& block) {
  switch (BrdModuleSetOption24(Control(extension), block.Channel(), block.Get<USHORT>(2))) {
    case 0: return kModuleOk;
    case -2: return kModuleChannelRange;
    case -3: return kModuleValueRange;
    default: return kModuleNotServed;
  }
}

// Here −3, −4 and −5 stand for the extra bit, flag bits and level refusals; the same numbers mean
// other refusals in the neighbouring setters.
LONG SetAuxControl(PDEVICE_EXTENSION extension, const Block& block) {
  switch (BrdModuleSetAuxControl(Control(extension), block.Channel(), block.Get<USHORT>(2), block.Get<ULONG>(4),
                                 block.Get<USHORT>(8))) {
    case 0: return kModuleOk;
    case -2: return kModuleChannelRange;
    case -3: return kModuleExtraBit;
    case -4: return kModuleFlagBits;
    case -5: return kModuleLevel;
    default: return kModuleNotServed;
  }
}

LONG SetSignalConfig(PDEVICE_EXTENSION extension, const Block& block) {
  switch (BrdModuleSetSignalConfig(Control(extension), block.Channel(), block.Get<ULONG>(4), block.Get<USHORT>(8),
                                   block.Get<USHORT>(10))) {
    case 0: return kModuleOk;
    case -2: return kModuleChannelRange;
    case -3: return kModuleFlagBits;
    case -4: return kModuleChoices;
    default: return kModuleNotServed;
  }
}

LONG SetSelectBit(PDEVICE_EXTENSION extension, const Block& block) {
  switch (BrdModuleSetSelectBit(Control(extension), block.Channel(), block.Get<SHORT>(2), block.Get<ULONG>(4))) {
    case 0: return kModuleOk;
    case -2: return kModuleChannelRange;
    case -3: return kModuleValueIndex;
    case -4: return kModuleFlagBits;
    default: return kModuleNotServed;
  }
}

LONG SetPreset(PDEVICE_EXTENSION extension, const Block& block) {
  switch (BrdModuleSetPreset(Control(extension), block.Channel(), block.Get<ULONG>(4))) {
    case 0: return kModuleOk;
    case -2: return kModuleChannelRange;
    default: return kModuleNotServed;
  }
}

LONG SetBit59(PDEVICE_EXTENSION extension, const Block& block) {
  if (!InterfaceOk(extension)) return kModuleNotServed;
  if (!ChannelOk(extension, block.Channel())) return kModuleChannelRange;
  const UCHAR value = block.Get<UCHAR>(2);
  if (value > 1) return kModuleBitValue;
  const MODULE_CONTROL* control = Control(extension);
  // Read-modify-write of one bit per channel under the module lock: e.g. channel 3 with value 1
  // ORs 0x8 into the register word.
  const ULONG bit = 1u << block.Channel();
  const ULONG word = BrdModuleRegRead(control, kModuleRegBit59);
  BrdModuleRegWrite(control, kModuleRegBit59, value ? (word | bit) : (word & ~bit));
  return kModuleOk;
}

LONG SetOptionBits(PDEVICE_EXTENSION extension, const Block& block) {
  const USHORT a = block.Get<USHORT>(0), b = block.Get<USHORT>(2);
  // The values are checked before the interface, so a board without the interface still answers a
  // range refusal first; a=1, b=1 writes 3.
  if (a > 1 || b > 1) return kModuleValueRange;
  if (!InterfaceOk(extension)) return kModuleNotServed;
  BrdModuleRegWrite(Control(extension), kModuleRegOptionBits, a | (static_cast<ULONG>(b) << 1));
  return kModuleOk;
}

// ---- Channel lists ----

constexpr ULONG kListCount = 16;
// List requests: count at byte 16, channels as shorts at 0, 2, 4 …, values as ULONGs at 20 + 4·i;
// the result of value lists sits at 52, after eight values.
constexpr ULONG kListValues = 20;

// The list checks; answers 0 with the listed channels, or the refusal.
LONG ListOf(PDEVICE_EXTENSION extension, const Block& block, SHORT* channels, SHORT* count) {
  *count = block.Get<SHORT>(kListCount);
  // The count and then each channel are checked in order; a refusal answers before the caller
  // touches the hardware.
  if (*count < 0 || *count > static_cast<SHORT>(Desc(extension).ChannelCount)) return kModuleListCount;
  for (SHORT i = 0; i < *count; ++i) {
    channels[i] = block.Get<SHORT>(2 * i);
    if (!ChannelOk(extension, channels[i])) return kModuleChannelRange;
  }
  return kModuleOk;
}

// Duplicates merge: e.g. {0, 3, 3} gives 0x9.
ULONG ChannelSet(const SHORT* channels, SHORT count) {
  ULONG set = 0;
  for (SHORT i = 0; i < count; ++i) set |= 1u << channels[i];
  return set;
}

// Starts the listed channels together: control words are written, the longest settling level among
// them is waited out, then their run bits are set in one write.
LONG Start(PDEVICE_EXTENSION extension, const Block& block) {
  SHORT channels[MODULE_MAX_CHANNELS], count;
  if (LONG refused = ListOf(extension, block, channels, &count)) return refused;
  MODULE_CONTROL* control = Control(extension);
  const ULONG port = control->Port;
  for (SHORT i = 0; i < count; ++i) control->Channels[channels[i]].Running = 1;
  // Run bits of channels not listed are read back and written unchanged.
  USHORT run = BrdPortIn16(port + kModuleRunBits);
  // Source 26 stays masked while the channels settle; the shadow keeps the callers' mask.
  BrdPortOut32(port + kModuleIntMask, control->IntMaskShadow | kModuleIntSource26);
  USHORT settle = 0;
  for (SHORT i = 0; i < count; ++i) {
    const MODULE_CHANNEL& ch = control->Channels[channels[i]];
    BrdModuleRegWrite(control, static_cast<USHORT>(kModuleRegControl + channels[i]), BrdModuleControlWord(ch));
    run = static_cast<USHORT>(run | (1u << channels[i]));
    if (ch.SettleLevel > settle) settle = ch.SettleLevel;
  }
  // volatile keeps the busy loop from being removed; it spins while the module lock is held, for
  // the rounds BrdModuleSettleRounds gives for the largest level.
  [[maybe_unused]] volatile ULONG spin = 0;
  for (ULONG round = 0; round < BrdModuleSettleRounds(settle); ++round) spin = round;
  // Source 26 detail and status are written while the source is still masked, and only then does
  // the callers' mask return before the channels run.
  BrdModuleRegWrite(control, kModuleRegEvent26Detail, 0xFFFFFFFFu);
  BrdPortOut32(port + kModuleIntStatus, kModuleIntSource26);
  BrdPortOut32(port + kModuleIntMask, control->IntMaskShadow & ~kModuleIntSource26);
  BrdPortOut16(port + kModuleRunBits, run);
  return kModuleOk;
}

LONG Stop(PDEVICE_EXTENSION extension, const Block& block) {
  SHORT channels[MODULE_MAX_CHANNELS], count;
  if (LONG refused = ListOf(extension, block, channels, &count)) return refused;
  MODULE_CONTROL* control = Control(extension);
  for (SHORT i = 0; i < count; ++i) control->Channels[channels[i]].Running = 0;
  USHORT run = BrdPortIn16(control->Port + kModuleRunBits);
  for (SHORT i = 0; i < count; ++i) {
    // The top four bits of the control word are cleared before it is written back, and the
    // channel's run bit is dropped.
    const ULONG word = BrdModuleControlWord(control->Channels[channels[i]]) & 0x0FFFFFFFu;
    BrdModuleRegWrite(control, static_cast<USHORT>(kModuleRegControl + channels[i]), word);
    run = static_cast<USHORT>(run & ~(1u << channels[i]));
  }
  BrdPortOut16(control->Port + kModuleRunBits, run);
  return kModuleOk;
}

LONG LoadCount(PDEVICE_EXTENSION extension, const Block& block) {
  SHORT channels[MODULE_MAX_CHANNELS], count;
  if (LONG refused = ListOf(extension, block, channels, &count)) return refused;
  // On the second interface every value must fit in 24 bits; all are checked before any write, so
  // one oversized value loads none.
  if (SecondInterface(extension))
    for (SHORT i = 0; i < count; ++i)
      if (block.Get<ULONG>(kListValues + 4 * i) >= 0x1000000u) return kModuleValueTooLarge;
  MODULE_CONTROL* control = Control(extension);
  for (SHORT i = 0; i < count; ++i)
    BrdModuleRegWrite(control, static_cast<USHORT>(kModuleRegPreset + channels[i]),
                      block.Get<ULONG>(kListValues + 4 * i));
  // Values go into the preset registers, the load register takes the channel set, and then each
  // preset register gets the channel's kept Preset back, so the register ends holding the kept
  // setting.
  BrdModuleRegWrite(control, kModuleRegLoad, ChannelSet(channels, count));
  for (SHORT i = 0; i < count; ++i)
    BrdModuleRegWrite(control, static_cast<USHORT>(kModuleRegPreset + channels[i]),
                      control->Channels[channels[i]].Preset);
  return kModuleOk;
}

LONG ReadCount(PDEVICE_EXTENSION extension, const Block& block) {
  SHORT channels[MODULE_MAX_CHANNELS], count;
  if (LONG refused = ListOf(extension, block, channels, &count)) return refused;
  const ULONG port = Control(extension)->Port;
  // All listed counts are latched in one write before any is read, then each channel is selected
  // by number and its 32-bit count read.
  BrdPortOut16(port + kModuleLatch, static_cast<USHORT>(ChannelSet(channels, count)));
  for (SHORT i = 0; i < count; ++i) {
    BrdPortOut16(port + kModuleCountRead, static_cast<USHORT>(channels[i]));
    block.Put<ULONG>(kListValues + 4 * i, BrdPortIn32(port + kModuleCountRead));
  }
  return kModuleOk;
}

LONG Command61(PDEVICE_EXTENSION extension, const Block& block) {
  SHORT channels[MODULE_MAX_CHANNELS], count;
  if (LONG refused = ListOf(extension, block, channels, &count)) return refused;
  // The list is checked before the interface, so its refusals come first.
  if (!InterfaceOk(extension)) return kModuleNotServed;
  BrdModuleRegWrite(Control(extension), kModuleRegCommand61, ChannelSet(channels, count));
  return kModuleOk;
}

// ---- State words ----

ULONG Bit(ULONG value, unsigned bit) { return (value >> bit) & 1u; }

// The 4-bit state of register 63 and the latched count of the channel.
void StateAndCount(const MODULE_CONTROL* control, unsigned c, ULONG* state, ULONG* count) {
  *state = (BrdModuleRegRead(control, kModuleRegState) >> (4 * c)) & 0xFu;
  // The channel is latched and selected by its bit before the count is read; channel c's state
  // takes bits 4c to 4c+3 of the state register, e.g. bits 8–11 for channel 2.
  BrdPortOut16(control->Port + kModuleLatch, static_cast<USHORT>(1u << c));
  BrdPortOut16(control->Port + kModuleCountRead, static_cast<USHORT>(1u << c));
  *count = BrdPortIn32(control->Port + kModuleCountRead);
}

USHORT StateWord(const MODULE_CONTROL* control, unsigned c) {
  ULONG state, count;
  StateAndCount(control, c, &state, &count);
  ULONG bit7 = 0;
  // Bit 7 is taken from the event detail only while source 25 is unmasked in the shadow, and the
  // channel's detail bit is then written back.
  if (control->IntMaskShadow & kModuleIntSource25) {
    bit7 = Bit(BrdModuleRegRead(control, kModuleRegEventDetail), c);
    BrdModuleRegWrite(control, kModuleRegEventDetail, 1u << c);
  }
  // Bit 0 is the state bit, bit 1 is set when the count differs from CompareValue0, bits 3–6 hold
  // the state and bit 7 the detail bit; e.g. state 5, a differing count and detail 1 give 0xAA
  // plus bit 0.
  const ULONG word = Bit(BrdModuleRegRead(control, kModuleRegStateBit), c) |
                     ((count != control->Channels[c].CompareValue0 ? 1u : 0u) << 1) | (state << 3) | (bit7 << 7);
  return static_cast<USHORT>(word);
}

LONG GetState(PDEVICE_EXTENSION extension, const Block& block) {
  if (!ChannelOk(extension, block.Channel())) return kModuleChannelRange;
  block.Put<USHORT>(2, StateWord(Control(extension), static_cast<unsigned>(block.Channel())));
  return kModuleOk;
}

LONG GetStateBits(PDEVICE_EXTENSION extension, const Block& block) {
  UCHAR bits = 0;
  // Channel c's state bit lands in bit c of the byte; each StateWord call also latches that
  // channel and writes back its detail bit.
  for (unsigned c = 0; c < Desc(extension).ChannelCount; ++c)
    bits = static_cast<UCHAR>(bits | ((StateWord(Control(extension), c) & 1u) << c));
  block.Put<UCHAR>(2, bits);
  return kModuleOk;
}

LONG GetStateWord(PDEVICE_EXTENSION extension, const Block& block) {
  if (!ChannelOk(extension, block.Channel())) return kModuleChannelRange;
  if (!InterfaceOk(extension)) return kModuleNotServed;
  const MODULE_CONTROL* control = Control(extension);
  const unsigned c = static_cast<unsigned>(block.Channel());
  ULONG state, count;
  StateAndCount(control, c, &state, &count);
  const ULONG mask = control->IntMaskShadow;
  // The detail register is read once, before the writes below, so bits 9–11 show the values as
  // found.
  const ULONG detail = BrdModuleRegRead(control, kModuleRegEventDetail);
  if (mask & kModuleIntSource25) BrdModuleRegWrite(control, kModuleRegEventDetail, 1u << c);
  if (mask & kModuleIntSource24) BrdModuleRegWrite(control, kModuleRegEventDetail, 1u << (8 + c));
  ULONG detail26 = 0;
  if (mask & kModuleIntSource26) {
    detail26 = BrdModuleRegRead(control, kModuleRegEvent26Detail);
    BrdModuleRegWrite(control, kModuleRegEvent26Detail, (1u << c) | (1u << (8 + c)));
  }
  // Bits as in StateWord, plus bit 2 for CompareValue1, bits 7 and 8 from source 26 detail bits
  // 8+c and c, bit 9 from detail 8+c and bit 10 from detail c, each only while its source is
  // unmasked, and bit 11 from detail 16+c always.
  ULONG word = Bit(BrdModuleRegRead(control, kModuleRegStateBit), c);
  word |= (count != control->Channels[c].CompareValue0 ? 1u : 0u) << 1;
  word |= (count != control->Channels[c].CompareValue1 ? 1u : 0u) << 2;
  word |= state << 3;
  if (mask & kModuleIntSource26) word |= (Bit(detail26, 8 + c) << 7) | (Bit(detail26, c) << 8);
  if (mask & kModuleIntSource24) word |= Bit(detail, 8 + c) << 9;
  if (mask & kModuleIntSource25) word |= Bit(detail, c) << 10;
  word |= Bit(detail, 16 + c) << 11;
  block.Put<ULONG>(4, word);
  return kModuleOk;
}

// ---- Event listening ----

bool AnyListener(const MODULE_BOARD* area, bool (*listens)(const MODULE_USER_SLOT&)) {
  // A ProcessId of 0 marks a free slot, which never counts as listening.
  for (const MODULE_USER_SLOT& slot : area->UserSlots)
    if (slot.ProcessId != 0 && listens(slot)) return true;
  return false;
}

LONG CompareEvent(PDEVICE_EXTENSION extension, const Block& block) {
  MODULE_BOARD* area = Area(extension);
  // The slot is found by the process id at offset 8; without one nothing changes.
  MODULE_USER_SLOT* slot = BrdFindModuleSlot(area, block.Get<ULONG>(8));
  if (!slot) return kModuleNoSlot;
  const SHORT c = block.Channel(), s = block.Get<SHORT>(2);
  // A nonzero word at 12 enables: compare value s of channel c is set from offset 4, the event is
  // unmasked and the slot stops ignoring c. A refused value leaves mask and slot as they were.
  if (block.Get<USHORT>(12) != 0) {
    switch (BrdModuleSetCompareValue(&area->Control, c, s, block.Get<ULONG>(4))) {
      case 0: break;
      case -2: return kModuleChannelRange;
      case -3: return kModuleValueIndex;
      case -4: return kModuleValueTooLarge;
      default: return kModuleNotServed;
    }
    BrdModuleMaskCompareEvent(&area->Control, c, s, 0);
    slot->IgnoreMask &= ~(1u << c);
    return kModuleOk;
  }
  // Disabling marks the slot as ignoring c; the event stays unmasked while any occupied slot still
  // listens to c and is masked only when none does.
  if (c >= 0 && c < MODULE_MAX_CHANNELS) slot->IgnoreMask |= 1u << c;
  for (const MODULE_USER_SLOT& other : area->UserSlots)
    if (other.ProcessId != 0 && c >= 0 && c < 32 && !(other.IgnoreMask & (1u << c))) return kModuleOk;
  switch (BrdModuleMaskCompareEvent(&area->Control, c, s, 1)) {
    case -3: return kModuleChannelRange;
    case -2: return kModuleValueIndex;
    default: return kModuleOk;
  }
}

LONG PeriodicEvent(PDEVICE_EXTENSION extension, const Block& block) {
  MODULE_BOARD* area = Area(extension);
  MODULE_USER_SLOT* slot = BrdFindModuleSlot(area, block.Get<ULONG>(4));
  if (!slot) return kModuleNoSlot;
  // Enabling sets the period from offset 0 first; a refused period changes nothing, otherwise the
  // source is unmasked, the slot listens again and BrdModuleStartPeriodic runs.
  if (block.Get<USHORT>(8) != 0) {
    if (BrdModuleSetPeriod(&area->Control, block.Get<ULONG>(0)) != 0) return kModulePeriodRefused;
    BrdModuleMaskPeriodic(&area->Control, 0);
    slot->PeriodicOff = 0;
    BrdModuleStartPeriodic(&area->Control);
    return kModuleOk;
  }
  // Disabling stops and masks the periodic source only when no occupied slot still listens.
  slot->PeriodicOff = 1;
  if (!AnyListener(area, [](const MODULE_USER_SLOT& s) { return s.PeriodicOff == 0; })) {
    BrdModuleStopPeriodic(&area->Control);
    BrdModuleMaskPeriodic(&area->Control, 1);
  }
  return kModuleOk;
}

// Sources 24, 25 and 28, or source 26: the listening word is set whatever the mask answers.
LONG ListenTo(PDEVICE_EXTENSION extension, const Block& block, ULONG MODULE_USER_SLOT::*off,
              LONG (*maskOperation)(MODULE_CONTROL*, ULONG)) {
  // off names the slot's per-source word; a 0 at offset 4 disables. The source is masked only when
  // every occupied slot has it off, and an enabling slot listens again whether or not the unmask
  // succeeded.
  MODULE_BOARD* area = Area(extension);
  MODULE_USER_SLOT* slot = BrdFindModuleSlot(area, block.Get<ULONG>(0));
  if (!slot) return kModuleNoSlot;
  if (block.Get<USHORT>(4) == 0) {
    slot->*off = 1;
    for (const MODULE_USER_SLOT& other : area->UserSlots)
      if (other.ProcessId != 0 && other.*off == 0) return kModuleOk;
    return maskOperation(&area->Control, 1) == 0 ? kModuleOk : kModuleNotServed;
  }
  const LONG result = maskOperation(&area->Control, 0) == 0 ? kModuleOk : kModuleNotServed;
  slot->*off = 0;
  return result;
}

LONG EventGroup(PDEVICE_EXTENSION extension, const Block& block) {
  return ListenTo(extension, block, &MODULE_USER_SLOT::EventGroupOff, BrdModuleMaskEventGroup);
}

LONG Event26(PDEVICE_EXTENSION extension, const Block& block) {
  return ListenTo(extension, block, &MODULE_USER_SLOT::Event26Off, BrdModuleMaskEvent26);
}

}  // namespace

// The third argument is the byte offset of the result in each request's buffer, e.g. 20 after the
// configuration words, 52 after eight count values.
NTSTATUS ReqModuleGetConfig(PDEVICE_EXTENSION e, PVOID b) { return ModuleServe(e, b, 20, GetConfig); }
NTSTATUS ReqModuleSetConfig(PDEVICE_EXTENSION e, PVOID b) { return ModuleServe(e, b, 20, SetConfig); }
NTSTATUS ReqModuleSetBit7(PDEVICE_EXTENSION e, PVOID b) { return ModuleServe(e, b, 4, SetBit7); }
NTSTATUS ReqModuleSetMode(PDEVICE_EXTENSION e, PVOID b) { return ModuleServe(e, b, 4, SetMode); }
NTSTATUS ReqModuleGetMode(PDEVICE_EXTENSION e, PVOID b) { return ModuleServe(e, b, 4, GetMode); }
NTSTATUS ReqModuleSetAltLevel(PDEVICE_EXTENSION e, PVOID b) { return ModuleServe(e, b, 4, SetAltLevel); }
NTSTATUS ReqModuleStart(PDEVICE_EXTENSION e, PVOID b) { return ModuleServe(e, b, 20, Start); }
NTSTATUS ReqModuleStop(PDEVICE_EXTENSION e, PVOID b) { return ModuleServe(e, b, 20, Stop); }
NTSTATUS ReqModuleLoadCount(PDEVICE_EXTENSION e, PVOID b) { return ModuleServe(e, b, 52, LoadCount); }
NTSTATUS ReqModuleReadCount(PDEVICE_EXTENSION e, PVOID b) { return ModuleServe(e, b, 52, ReadCount); }
NTSTATUS ReqModuleGetState(PDEVICE_EXTENSION e, PVOID b) { return ModuleServe(e, b, 4, GetState); }
NTSTATUS ReqModuleCompareEvent(PDEVICE_EXTENSION e, PVOID b) { return ModuleServe(e, b, 16, CompareEvent); }
NTSTATUS ReqModulePeriodicEvent(PDEVICE_EXTENSION e, PVOID b) { return ModuleServe(e, b, 12, PeriodicEvent); }
// The digital input byte of the board (port 0), as the digital byte request reads it; false
// when that request answers a failure.
bool ReadInputByte(PDEVICE_EXTENSION extension, UCHAR* byte) {
  // Goes through the digital byte request with selector 1 for input on port 0. The value is
  // written out even on failure; only the result says whether it counts.
  DIGITAL_PARAM_BLOCK digital{};
  digital.Selector = 1;  // input
  digital.PortNumber = 0;
  ReqDigitalByte(extension, &digital);
  *byte = static_cast<UCHAR>(digital.Value);
  return digital.Result == VSA_OK;
}

// The state bits: the channels' bits come from the board's digital input lines.
NTSTATUS ReqModuleGetStateBits(PDEVICE_EXTENSION e, PVOID b) {
  // The frame runs first under its lock; the input byte is read afterwards outside it and replaces
  // the whole byte only when both succeed, keeping just its two low bits, e.g. input 0xFE gives 2.
  ModuleServe(e, b, 4, GetStateBits);
  const Block block{static_cast<UCHAR*>(b)};
  UCHAR input = 0;
  if (block.Get<LONG>(4) == kModuleOk && ReadInputByte(e, &input)) block.Put<UCHAR>(2, input & 0x3u);
  return STATUS_SUCCESS;
}
NTSTATUS ReqModuleSetOption24(PDEVICE_EXTENSION e, PVOID b) { return ModuleServe(e, b, 4, SetOption24); }
NTSTATUS ReqModuleSetAuxControl(PDEVICE_EXTENSION e, PVOID b) { return ModuleServe(e, b, 12, SetAuxControl); }
NTSTATUS ReqModuleSetSignalConfig(PDEVICE_EXTENSION e, PVOID b) { return ModuleServe(e, b, 12, SetSignalConfig); }
NTSTATUS ReqModuleSetSelectBit(PDEVICE_EXTENSION e, PVOID b) { return ModuleServe(e, b, 8, SetSelectBit); }
NTSTATUS ReqModuleSetPreset(PDEVICE_EXTENSION e, PVOID b) { return ModuleServe(e, b, 8, SetPreset); }
NTSTATUS ReqModuleCommand61(PDEVICE_EXTENSION e, PVOID b) { return ModuleServe(e, b, 20, Command61); }
// Bit 0 of the full state word is the channel's digital input line; the other bits stay as
// the module composed them (bits 8-11 too, whose detail bits the read has cleared).
NTSTATUS ReqModuleGetStateWord(PDEVICE_EXTENSION e, PVOID b) {
  ModuleServe(e, b, 8, GetStateWord);
  const Block block{static_cast<UCHAR*>(b)};
  UCHAR input = 0;
  if (block.Get<LONG>(8) == kModuleOk && ReadInputByte(e, &input)) {
    const unsigned c = static_cast<unsigned>(block.Channel());
    // Channel c's input bit replaces bit 0; e.g. input 0x02 on channel 1 sets it.
    block.Put<ULONG>(4, (block.Get<ULONG>(4) & ~1u) | ((input >> c) & 1u));
  }
  return STATUS_SUCCESS;
}
NTSTATUS ReqModuleSetBit59(PDEVICE_EXTENSION e, PVOID b) { return ModuleServe(e, b, 4, SetBit59); }
NTSTATUS ReqModuleEventGroup(PDEVICE_EXTENSION e, PVOID b) { return ModuleServe(e, b, 8, EventGroup); }
NTSTATUS ReqModuleEvent26(PDEVICE_EXTENSION e, PVOID b) { return ModuleServe(e, b, 8, Event26); }
NTSTATUS ReqModuleSetOptionBits(PDEVICE_EXTENSION e, PVOID b) { return ModuleServe(e, b, 4, SetOptionBits); }

// The lookup needs no open module; the value goes to the caller's memory outside every lock.
NTSTATUS ReqModuleDescField(PDEVICE_EXTENSION extension, PVOID systemBuffer) {
  const Block block{static_cast<UCHAR*>(systemBuffer)};
  constexpr ULONG kResult = 128;
  if (extension->ModuleBoard.ModuleErrorState != 0) {
    block.Put<LONG>(kResult, static_cast<LONG>(extension->ModuleBoard.ModuleErrorState));
    return STATUS_SUCCESS;
  }
  WCHAR name[50];
  // The name is 50 wide characters at offset 0, cut at the last one so a name without an end still
  // stops there; the field selector is at 100, the destination address at 104 and the result at
  // 128.
  std::memcpy(name, block.bytes, sizeof name);
  name[49] = 0;
  const ULONG64 address = block.Get<ULONG64>(104);
  ULONG value = 0, width = 0;
  LONG result = kModuleOk;
  // A zero address answers no output without a lookup.
  if (address == 0) {
    result = kModuleNoOutput;
  } else {
    switch (BrdGetModuleDescField(name, static_cast<USHORT>(block.Get<ULONG>(100)), &value, &width)) {
      case 0: {
        const USHORT narrow = static_cast<USHORT>(value);
        // Width 4 copies the full value; any other width copies from the 16-bit copy. A failed
        // copy also answers no output.
        const void* source = width == 4 ? static_cast<const void*>(&value) : &narrow;
        if (!DrvCopyToCaller(reinterpret_cast<PVOID>(static_cast<ULONG_PTR>(address)), source, width))
          result = kModuleNoOutput;
        break;
      }
      // Lookup code −2 answers no output; every other nonzero code answers no record.
      case -2: result = kModuleNoOutput; break;
      default: result = kModuleNoRecord; break;
    }
  }
  block.Put<LONG>(kResult, result);
  return STATUS_SUCCESS;
}

NTSTATUS ReqModuleGetDisplayName(PDEVICE_EXTENSION extension, PVOID systemBuffer) {
  const Block block{static_cast<UCHAR*>(systemBuffer)};
  if (extension->ModuleBoard.ModuleErrorState != 0) {
    block.Put<LONG>(100, static_cast<LONG>(extension->ModuleBoard.ModuleErrorState));
    return STATUS_SUCCESS;
  }
  // Neither the lock nor an open module is needed; the name fills the buffer from offset 0 and the
  // result goes to offset 100.
  std::memcpy(block.bytes, extension->ModuleBoard.DisplayName, sizeof extension->ModuleBoard.DisplayName);
  block.Put<LONG>(100, kModuleOk);
  return STATUS_SUCCESS;
}
