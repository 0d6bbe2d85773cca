// The counter module's engine: table, registers, masks, timer, channels, start-up, close,
// reset and the interrupt and DPC parts.
#include "driver/board/module/module_board.h"

#include <algorithm>
#include <cstring>

#include "driver/board/brd_port.h"

// Every lookup walks this table until the record named "End", so new records must come before it.
const MODULE_BOARD_DESC kModuleBoardDesc[] = {
    {u"MX-0038A", u"MX-0038A", 0x40000001u, 1, 0x1A5E, 0x0038, 0, 0x20, 0x40, 0x20, 2, 2, 0, 15, 1, 0},
    {u"End", u"End", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

namespace {

constexpr ULONG kAllOnes = 0xFFFFFFFFu;

// Compares at most capacity characters. The texts are equal if both end at the same position or
// the first capacity characters match. For example, "ab" and "abc" differ at index 2.
bool SameText(const WCHAR* a, const WCHAR* b, SIZE_T capacity) {
  for (SIZE_T i = 0; i < capacity; ++i) {
    if (a[i] != b[i]) return false;
    if (a[i] == 0) return true;
  }
  return true;
}

// The walk ends at the first record named "End" (four wide characters with the terminator).
bool IsEnd(const WCHAR* name) { return SameText(name, u"End", 4); }

void CopyText(WCHAR* out, const WCHAR* text, SIZE_T capacity) {
  SIZE_T i = 0;
  // At most capacity - 1 characters are copied, and a terminator always follows them.
  for (; i + 1 < capacity && text[i]; ++i) out[i] = text[i];
  out[i] = 0;
}

// A null control counts as closed, as does one without a description.
bool IsOpen(const MODULE_CONTROL* control) { return control && control->ControlOpen == 1 && control->Desc; }

bool HasRegisterInterface(const MODULE_CONTROL* control) {
  return (control->Desc->Flags & kModuleFlagRegisterInterface) != 0;
}

bool ChannelInRange(const MODULE_CONTROL* control, SHORT channel) {
  return channel >= 0 && channel < static_cast<SHORT>(control->Desc->ChannelCount);
}

void WriteMaskPort(MODULE_CONTROL* control) { BrdPortOut32(control->Port + kModuleIntMask, control->IntMaskShadow); }

// A nonzero mask sets the bits in the shadow, which masks those sources, and zero clears them. The
// whole shadow is rewritten each time, so the port and the shadow stay equal.
LONG SetMaskBits(MODULE_CONTROL* control, ULONG bits, ULONG mask) {
  if (mask) {
    control->IntMaskShadow |= bits;
  } else {
    control->IntMaskShadow &= ~bits;
  }
  WriteMaskPort(control);
  return 0;
}

// The second interface kind has no register routine in this system: its accesses do nothing.
bool SecondKindOnly(const MODULE_CONTROL* control) {
  return (control->Desc->Flags & kModuleFlagRegisterInterface) == 0;
}

// Channel set-up of the start-up and the reset, channels 0 to 7.
void SetUpChannels(MODULE_CONTROL* control) {
  // All eight channel entries are walked whatever ChannelCount says. For channels beyond the
  // count, the setters answer -2 and only BrdModuleChannelDefaults fills the entry.
  for (USHORT c = 0; c < MODULE_MAX_CHANNELS; ++c) {
    const SHORT channel = static_cast<SHORT>(c);
    BrdModuleSetCompareValue(control, channel, 0, 0);
    BrdModuleSetSelectBit(control, channel, 0, 0);
    BrdModuleSetCompareValue(control, channel, 1, 0);
    BrdModuleSetSelectBit(control, channel, 1, 0);
    // Defaults come after the compare writes and zero the stored copies of the compare values,
    // while the select bits just cleared stay cleared.
    BrdModuleChannelDefaults(control, c);
    BrdModuleSetOption24(control, channel, 0);
    BrdModuleSetAuxControl(control, channel, 0, 0, 0);
    BrdModuleSetSignalConfig(control, channel, 0, 0, 0);
    // The preset is written before the load, so BrdModuleLoadOne restores the preset just set to
    // 0.
    BrdModuleSetPreset(control, channel, 0);
    BrdModuleLoadOne(control, channel, 0);
  }
}

bool OpenArea(MODULE_BOARD* area, PKINTERRUPT* interruptRef, UCHAR* connectedRef) {
  // If no description matches, kModuleErrorNoDescription is recorded and no register is touched.
  // On success every source is masked, every channel is re-set and the period is zeroed.
  if (BrdOpenModuleBoard(&area->Control, area->ModelText, area->PciConfigByte, area->PortBase1, area->DisplayName,
                         interruptRef, connectedRef) != 0) {
    area->ModuleErrorState = kModuleErrorNoDescription;
    return false;
  }
  BrdModuleSetIntMask(&area->Control);
  SetUpChannels(&area->Control);
  BrdModuleSetPeriod(&area->Control, 0);
  return true;
}

void SetListeningDefaults(MODULE_USER_SLOT* slot) {
  // A fresh slot ignores every channel and has all three sources off. IsListening turns true as
  // soon as any of these four differs.
  slot->IgnoreMask = kAllOnes;
  slot->PeriodicOff = 1;
  slot->EventGroupOff = 1;
  slot->Event26Off = 1;
}

bool IsListening(const MODULE_USER_SLOT& slot) {
  return slot.IgnoreMask != kAllOnes || slot.PeriodicOff != 1 || slot.EventGroupOff != 1 || slot.Event26Off != 1;
}

}  // namespace

bool BrdModuleSlotHoldsData(const MODULE_USER_SLOT& slot) {
  // A slot holds data as soon as any of its six counts is nonzero. The periodic count alone is
  // enough.
  return slot.PeriodicCount || slot.CompareCount || slot.Event25Count || slot.Event24Count || slot.Event28Count ||
         slot.Event26Count;
}

void BrdClearModuleLogs(MODULE_USER_SLOT* slot) {
  std::memset(slot->CompareValues, 0, sizeof slot->CompareValues);
  std::memset(slot->CompareEvents, 0, sizeof slot->CompareEvents);
  std::memset(slot->Event25Log, 0, sizeof slot->Event25Log);
  std::memset(slot->Event24Log, 0, sizeof slot->Event24Log);
  std::memset(slot->Event28Log, 0, sizeof slot->Event28Log);
  std::memset(slot->Event26Log, 0, sizeof slot->Event26Log);
  slot->PeriodicCount = slot->CompareCount = slot->Event25Count = slot->Event24Count = slot->Event28Count =
      slot->Event26Count = 0;
}

namespace {

ULONG Bit(ULONG value, unsigned bit) { return (value >> bit) & 1u; }

// The details one interrupt holds for each channel.
struct ChannelEvents {
  // Each compare entry and source26 carry a two-bit code: bit 0 from one half of the detail word
  // and bit 1 from the other.
  USHORT compare[MODULE_MAX_VALUES];
  bool source24, source25, source28;
  USHORT source26;
};

}  // namespace

// ---- Register access ----

BOOLEAN BrdRunSynchronized(const UCHAR* connected, PKINTERRUPT interrupt, PKSYNCHRONIZE_ROUTINE routine,
                           PVOID context) {
  // If the interrupt is connected, the routine runs under the interrupt's synchronisation.
  // Otherwise it is called directly, and TRUE is answered whatever it returned.
  if (connected && *connected == 1 && interrupt) return KeSynchronizeExecution(interrupt, routine, context);
  routine(context);
  return TRUE;
}

BOOLEAN BrdModuleRegAccessSync(PVOID context) {
  auto* access = static_cast<MODULE_REG_ACCESS*>(context);
  // With both pointers set, the register is read first and then written, each access writing the
  // index again before the data.
  if (access->ReadTo) {
    BrdPortOut16(access->Port + kModuleRegIndex, access->Register);
    *access->ReadTo = BrdPortIn32(access->Port + kModuleRegData);
  }
  if (access->WriteFrom) {
    BrdPortOut16(access->Port + kModuleRegIndex, access->Register);
    BrdPortOut32(access->Port + kModuleRegData, *access->WriteFrom);
  }
  return TRUE;
}

namespace {
void RunAccess(const MODULE_CONTROL* control, MODULE_REG_ACCESS* access) {
  // Boards without the register-interface flag get no port access, so BrdModuleRegRead answers 0
  // for them.
  if (SecondKindOnly(control)) return;
  BrdRunSynchronized(control->ConnectedRef, control->InterruptRef ? *control->InterruptRef : nullptr,
                     BrdModuleRegAccessSync, access);
}
}  // namespace

ULONG BrdModuleRegRead(const MODULE_CONTROL* control, USHORT reg) {
  ULONG value = 0;
  MODULE_REG_ACCESS access{control->Port, reg, &value, nullptr};
  RunAccess(control, &access);
  return value;
}

void BrdModuleRegWrite(const MODULE_CONTROL* control, USHORT reg, ULONG value) {
  MODULE_REG_ACCESS access{control->Port, reg, nullptr, &value};
  RunAccess(control, &access);
}

// ---- Description ----

LONG BrdOpenModuleBoardFrom(const MODULE_BOARD_DESC* table, MODULE_CONTROL* control, const WCHAR* modelText,
                            UCHAR pciByte, ULONG port, WCHAR* displayName, PKINTERRUPT* interruptRef,
                            UCHAR* connectedRef) {
  // Bad arguments answer -1 before the control is touched. Once the control is cleared, a failed
  // lookup also answers -1 and leaves it zeroed, which counts as closed.
  if (!control || !modelText || !displayName || port == 0) return -1;
  std::memset(control, 0, sizeof *control);
  const MODULE_BOARD_DESC* taken = nullptr;
  const MODULE_BOARD_DESC* fallback = nullptr;
  for (const MODULE_BOARD_DESC* record = table; !IsEnd(record->Name); ++record) {
    if (!SameText(record->Name, modelText, 100)) continue;
    const UCHAR match = static_cast<UCHAR>(record->PciConfigMatch & 0xFF);
    // A record whose PCI byte equals pciByte wins at once. Otherwise the first name match is kept
    // unless its byte exceeds pciByte. For example, with pciByte 0x20 and matches of 0x30 then
    // 0x10, the 0x10 record replaces the 0x30 record.
    if (match == pciByte) {
      taken = record;
      break;
    }
    if (!fallback || static_cast<UCHAR>(fallback->PciConfigMatch & 0xFF) > pciByte) fallback = record;
  }
  if (!taken) taken = fallback;
  if (!taken) return -1;
  CopyText(displayName, taken->DisplayName, 50);
  control->Desc = taken;
  control->Port = port;
  control->PeriodX10 = 0;
  control->InterruptRef = interruptRef;
  control->ConnectedRef = connectedRef;
  // Defaults are set only for the channels the description counts, at most eight.
  for (USHORT c = 0; c < taken->ChannelCount && c < MODULE_MAX_CHANNELS; ++c) BrdModuleChannelDefaults(control, c);
  control->ControlOpen = 1;
  return 0;
}

LONG BrdOpenModuleBoard(MODULE_CONTROL* control, const WCHAR* modelText, UCHAR pciByte, ULONG port, WCHAR* displayName,
                        PKINTERRUPT* interruptRef, UCHAR* connectedRef) {
  return BrdOpenModuleBoardFrom(kModuleBoardDesc, control, modelText, pciByte, port, displayName, interruptRef,
                                connectedRef);
}

void BrdCloseModuleControl(MODULE_CONTROL* control) {
  if (!control) return;
  // An open board is left with every interrupt source masked before its control is cleared.
  if (control->ControlOpen) BrdModuleSetIntMask(control);
  std::memset(control, 0, sizeof *control);
}

LONG BrdGetModuleDescField(const WCHAR* displayName, USHORT kind, ULONG* value, ULONG* width) {
  // Null pointers answer -2, and an unknown name or kind answers -1. Kinds 0 to 5 report width 2
  // and kind 20 width 4. Kind 3 reports 1 whenever SettleMax is nonzero.
  if (!displayName || !value || !width) return -2;
  for (const MODULE_BOARD_DESC* record = kModuleBoardDesc; !IsEnd(record->DisplayName); ++record) {
    if (!SameText(record->DisplayName, displayName, 50)) continue;
    *width = 2;
    switch (kind) {
      case 0: *value = record->FieldKind0; return 0;
      case 1: *value = record->ChannelCount; return 0;
      case 2: *value = record->FieldKind2; return 0;
      case 3: *value = record->SettleMax != 0 ? 1 : 0; return 0;
      case 4: *value = record->Option24Present & 0xFFFFu; return 0;
      case 5: *value = record->Bit6Choices; return 0;
      case 20:
        *value = record->Flags;
        *width = 4;
        return 0;
      default: return -1;
    }
  }
  return -1;
}

USHORT BrdGetModuleDescCount1(const MODULE_CONTROL* control) {
  return IsOpen(control) ? control->Desc->ChannelCount : 0;
}
USHORT BrdGetModuleDescCount2(const MODULE_CONTROL* control) {
  return IsOpen(control) ? control->Desc->ValuesPerChannel : 0;
}

// ---- Masks ----

LONG BrdModuleSetIntMask(MODULE_CONTROL* control) {
  if (!IsOpen(control)) return -1;
  // This masks every source by writing an all-ones shadow. Open, start-up, reset and close all
  // rely on it.
  control->IntMaskShadow = kAllOnes;
  WriteMaskPort(control);
  return 0;
}

LONG BrdModuleMaskPeriodic(MODULE_CONTROL* control, ULONG mask) {
  if (!IsOpen(control)) return -1;
  return SetMaskBits(control, kModuleIntPeriodic, mask);
}

LONG BrdModuleMaskEventGroup(MODULE_CONTROL* control, ULONG mask) {
  if (!IsOpen(control)) return -1;
  // Only 0 or 1 is accepted. Boards with the second interface answer -3 before the shadow changes.
  if (mask > 1) return -2;
  if (control->Desc->Flags & kModuleFlagSecondInterface) return -3;
  return SetMaskBits(control, kModuleIntEventGroup, mask);
}

LONG BrdModuleMaskEvent26(MODULE_CONTROL* control, ULONG mask) {
  if (!IsOpen(control)) return -1;
  if (mask > 1) return -2;
  if (control->Desc->Flags & kModuleFlagSecondInterface) return -3;
  return SetMaskBits(control, kModuleIntSource26, mask);
}

LONG BrdModuleMaskCompareEvent(MODULE_CONTROL* control, SHORT channel, SHORT valueIndex, ULONG mask) {
  if (!IsOpen(control)) return -1;
  if (mask > 1) return -4;
  if (valueIndex < 0 || valueIndex >= static_cast<SHORT>(control->Desc->ValuesPerChannel)) return -2;
  if (!ChannelInRange(control, channel)) return -3;
  if (mask == 0) {
    // Unmasking starts from clean details: a stale detail would be reported as a new event.
    BrdModuleRegWrite(control, kModuleRegCompareDetail, kAllOnes);
    BrdModuleRegWrite(control, kModuleRegEventDetail, kAllOnes);
    BrdModuleRegWrite(control, kModuleRegEvent26Detail, kAllOnes);
  }
  // The bit is 8 + 8*valueIndex + channel, so value 1 of channel 2 is bit 18. The details are
  // cleared only when unmasking.
  return SetMaskBits(control, 1u << (8 + 8 * valueIndex + channel), mask);
}

// ---- Periodic timer ----

LONG BrdModuleSetPeriod(MODULE_CONTROL* control, ULONG value) {
  if (!IsOpen(control)) return -1;
  if (value > 65535) return -3;
  // Only the tenfold value is stored. BrdModuleStartPeriodic sends its low 16 bits with bit 16
  // set, so 100 stores 1000 and writes 0x103E8.
  control->PeriodX10 = value * 10;
  return 0;
}

void BrdModuleStartPeriodic(MODULE_CONTROL* control) {
  if (!IsOpen(control)) return;
  BrdModuleRegWrite(control, kModuleRegPeriodic, (control->PeriodX10 & 0xFFFFu) | 0x10000u);
}

void BrdModuleStopPeriodic(MODULE_CONTROL* control) {
  if (!IsOpen(control)) return;
  // Writing 0 clears the period and bit 16 together.
  BrdModuleRegWrite(control, kModuleRegPeriodic, 0);
}

// ---- Channels ----

void BrdModuleChannelDefaults(MODULE_CONTROL* control, USHORT channel) {
  // Only the stored settings are reset, and no register is written. The select masks, source kind,
  // output selects and ControlBit7 keep their values.
  if (!control || channel >= MODULE_MAX_CHANNELS) return;
  MODULE_CHANNEL& ch = control->Channels[channel];
  ch.Channel = channel;
  ch.Mode = ch.ControlBit8 = ch.ControlBit6 = ch.ControlBit5 = ch.CodeSelA = 1;
  ch.CodeSelB = ch.CodeSelC = ch.SettleLevel = ch.AltLevel = 0;
  ch.CompareValue0 = ch.CompareValue1 = ch.Preset = 0;
  ch.Running = ch.Option24 = 0;
}

LONG BrdModuleSetCompareValue(MODULE_CONTROL* control, SHORT channel, SHORT valueIndex, ULONG value) {
  if (!IsOpen(control)) return -1;
  if (!ChannelInRange(control, channel)) return -2;
  if (valueIndex < 0 || valueIndex >= static_cast<SHORT>(control->Desc->ValuesPerChannel)) return -3;
  // Boards with the second interface take 24-bit values only: 0xFFFFFF is accepted and 0x1000000
  // answers -4.
  if ((control->Desc->Flags & kModuleFlagSecondInterface) && value >= 0x1000000u) return -4;
  MODULE_CHANNEL& ch = control->Channels[channel];
  // The register is written first. The stored copy is what RecordInSlot reports with each compare
  // event.
  if (valueIndex == 0) {
    BrdModuleRegWrite(control, static_cast<USHORT>(kModuleRegCompare0 + channel), value);
    ch.CompareValue0 = value;
  } else {
    BrdModuleRegWrite(control, static_cast<USHORT>(kModuleRegCompare1 + channel), value);
    ch.CompareValue1 = value;
  }
  return 0;
}

LONG BrdModuleSetSelectBit(MODULE_CONTROL* control, SHORT channel, SHORT valueIndex, ULONG kind) {
  if (!IsOpen(control)) return -1;
  if (!ChannelInRange(control, channel)) return -2;
  if (!HasRegisterInterface(control)) return -1;
  if (valueIndex < 0 || valueIndex >= static_cast<SHORT>(control->Desc->ValuesPerChannel)) return -3;
  MODULE_CHANNEL& ch = control->Channels[channel];
  const USHORT bit = static_cast<USHORT>(1u << valueIndex);
  // Only the stored masks change, and no register is written. Kind 0 clears the bit in both masks,
  // while kinds 1 and 2 set it in one mask without clearing the other. For example, value 1 with
  // kind 2 sets bit 1 of SelectB.
  switch (kind) {
    case 0:
      ch.SelectA &= ~bit;
      ch.SelectB &= ~bit;
      return 0;
    case 1: ch.SelectA |= bit; return 0;
    case 2: ch.SelectB |= bit; return 0;
    default: return -4;
  }
}

LONG BrdModuleSetOption24(MODULE_CONTROL* control, SHORT channel, USHORT value) {
  if (!IsOpen(control)) return -1;
  if (!ChannelInRange(control, channel)) return -2;
  if (value > 1) return -3;
  if (control->Desc->Option24Present == 0) return -4;
  // No described module carries the option; its register is not known, so it is only kept.
  control->Channels[channel].Option24 = value;
  return 0;
}

LONG BrdModuleSetAuxControl(MODULE_CONTROL* control, SHORT channel, USHORT extra, ULONG flags, USHORT level) {
  if (!IsOpen(control)) return -1;
  if (!ChannelInRange(control, channel)) return -2;
  if (!HasRegisterInterface(control)) return -1;
  const ULONG variant = control->Desc->Flags;
  // Variant 0x40000002 allows extra 0 or 1, variant 0x40000001 only 0, and other variants any
  // value.
  if ((variant == 0x40000002u && extra > 1) || (variant == 0x40000001u && extra != 0)) return -3;
  // Nonzero flags need at least one of the low five bits, and variant 0x40000002 rejects exactly
  // 16.
  if ((flags != 0 && (flags & 0x1Fu) == 0) || (variant == 0x40000002u && flags == 16)) return -4;
  // The level must be 0 to 4, and 0 whenever flags is 0.
  if (level > 4 || (flags == 0 && level != 0)) return -5;
  // The word is the low five flag bits, then the level from bit 5 and extra from bit 8. For
  // example, flags 3, level 2 and extra 1 give 3 | 0x40 | 0x100 = 0x143.
  BrdModuleRegWrite(control, static_cast<USHORT>(kModuleRegAux + channel),
                    (flags & 0x1Fu) | (static_cast<ULONG>(level) << 5) | (static_cast<ULONG>(extra) << 8));
  return 0;
}

LONG BrdModuleSetSignalConfig(MODULE_CONTROL* control, SHORT channel, ULONG kind, USHORT x, USHORT y) {
  if (!IsOpen(control)) return -1;
  if (!ChannelInRange(control, channel)) return -2;
  if (!HasRegisterInterface(control)) return -1;
  if (kind > 3) return -3;
  // A pair is rejected only when x and y are both above 2.
  if (x > 2 && y > 2) return -4;
  MODULE_CHANNEL& ch = control->Channels[channel];
  // The two low select bits of the compare slots are kept. Bits 2 and 3 are rebuilt from x for
  // kinds 2 and 3 and left cleared otherwise.
  ch.SelectA &= 0x3;
  ch.SelectB &= 0x3;
  ch.SourceKind = kind;
  ch.OutSelA = ch.OutSelB = 0;
  switch (kind) {
    case 1:
      // For kind 1, a value above 2 leaves its output select at 0.
      if (x <= 2) ch.OutSelA = x;
      if (y <= 2) ch.OutSelB = y;
      break;
    // The low two bits of x move to bits 2 and 3, so x = 2 gives 0x8.
    case 2: ch.SelectA |= static_cast<USHORT>((x & 0x3u) << 2); break;
    case 3: ch.SelectB |= static_cast<USHORT>((x & 0x3u) << 2); break;
    default: break;
  }
  return 0;
}

LONG BrdModuleSetPreset(MODULE_CONTROL* control, SHORT channel, ULONG value) {
  if (!IsOpen(control)) return -1;
  if (!ChannelInRange(control, channel)) return -2;
  if (!HasRegisterInterface(control)) return -1;
  BrdModuleRegWrite(control, static_cast<USHORT>(kModuleRegPreset + channel), value);
  // The stored preset is what BrdModuleLoadOne restores after each load.
  control->Channels[channel].Preset = value;
  return 0;
}

LONG BrdModuleLoadOne(MODULE_CONTROL* control, SHORT channel, ULONG value) {
  if (!IsOpen(control)) return -1;
  if (!ChannelInRange(control, channel)) return -2;
  const USHORT preset = static_cast<USHORT>(kModuleRegPreset + channel);
  // The value passes through the preset register while the load bit fires (channel 3 pulses 0x08).
  // The stored preset is then put back, so later loads use the configured preset again.
  BrdModuleRegWrite(control, preset, value);
  BrdModuleRegWrite(control, kModuleRegLoad, 1u << channel);
  BrdModuleRegWrite(control, preset, control->Channels[channel].Preset);
  return 0;
}

namespace {
ULONG OutSelBits(USHORT value) {
  // Output select 1 maps to 2, 2 to 3 and 4 to 1. Anything else gives 0.
  switch (value) {
    case 1: return 0x2;
    case 2: return 0x3;
    case 4: return 0x1;
    default: return 0;
  }
}

ULONG CountCode(USHORT a, USHORT b, USHORT c) {
  struct Row {
    USHORT a, b, c;
    ULONG code;
  };
  static constexpr Row kCodes[] = {{1, 1, 1, 1}, {1, 1, 2, 2},  {1, 0, 0, 4},  {1, 0, 1, 5},
                                   {1, 0, 2, 6}, {0, 0, 0, 12}, {2, 0, 0, 20}, {2, 0, 1, 21}};
  // Unlisted triples give code 0. The channel defaults (1, 0, 0) give 4.
  for (const Row& row : kCodes)
    if (row.a == a && row.b == b && row.c == c) return row.code;
  return 0;
}
}  // namespace

ULONG BrdModuleControlWord(const MODULE_CHANNEL& ch) {
  // OutSelA fills bits 30-31, OutSelB 28-29, SourceKind 26-27, SelectA 20-23, SelectB 16-19 and
  // the settle level 12-15. A channel just set up gives bits 8, 6 and 5 plus code 4, which is
  // 0x164.
  ULONG word = (OutSelBits(ch.OutSelA) << 30) | (OutSelBits(ch.OutSelB) << 28);
  word |= (ch.SourceKind & 0x3u) << 26;
  word |= (ch.SelectA & 0xFu) << 20;
  word |= (ch.SelectB & 0xFu) << 16;
  word |= (ch.SettleLevel & 0xFu) << 12;
  if (ch.ControlBit8 == 1) word |= 1u << 8;
  if (ch.ControlBit7 == 1) word |= 1u << 7;
  if (ch.ControlBit6 == 1) word |= 1u << 6;
  if (ch.ControlBit5 == 1) word |= 1u << 5;
  return word | CountCode(ch.CodeSelA, ch.CodeSelB, ch.CodeSelC);
}

ULONG BrdModuleSettleRounds(USHORT level) {
  static constexpr ULONG kRounds[16] = {0, 0, 0, 0, 0, 2, 4, 7, 13, 26, 52, 103, 205, 410, 820, 1629};
  // The result is twice the table entry for the low four bits. Level 9 gives 52, and levels 0 to 4
  // give 0.
  return 2 * kRounds[level & 0xF];
}

// ---- Start-up, registration, close, reset ----

void BrdInitModuleChannels(MODULE_BOARD* area, PKINTERRUPT* interruptRef, UCHAR* connectedRef) {
  // The user count is reset before opening. A failed open is kept only in ModuleErrorState.
  area->ModuleUserCount = 0;
  OpenArea(area, interruptRef, connectedRef);
}

void BrdStartModuleUser(MODULE_BOARD* area, PKINTERRUPT* interruptRef, UCHAR* connectedRef) {
  // A recorded error stops the start. Every start re-opens and re-sets the board, and only the
  // first user also clears the slots and channel settings under the lock.
  if (area->ModuleErrorState != 0) return;
  if (!OpenArea(area, interruptRef, connectedRef)) return;
  KIRQL irql;
  KeAcquireSpinLock(&area->ModuleLock, &irql);
  if (area->ModuleUserCount == 0) {
    std::memset(area->UserSlots, 0, sizeof area->UserSlots);
    for (USHORT c = 0; c < MODULE_MAX_CHANNELS; ++c) BrdModuleChannelDefaults(&area->Control, c);
    BrdModuleSetIntMask(&area->Control);
  }
  area->ModuleUserCount++;
  KeReleaseSpinLock(&area->ModuleLock, irql);
}

MODULE_USER_SLOT* BrdFindModuleSlot(MODULE_BOARD* area, ULONG processId) {
  // Process 0 never matches, so empty slots are never found.
  if (processId == 0) return nullptr;
  for (MODULE_USER_SLOT& slot : area->UserSlots)
    if (slot.ProcessId == processId) return &slot;
  return nullptr;
}

LONG BrdRegisterModuleUser(MODULE_BOARD* area, ULONG processId, bool* touched) {
  *touched = true;
  if (area->ModuleErrorState != 0) return static_cast<LONG>(area->ModuleErrorState);
  KIRQL irql;
  KeAcquireSpinLock(&area->ModuleLock, &irql);
  LONG result = static_cast<LONG>(kModuleErrorNoSlot);
  if (BrdFindModuleSlot(area, processId)) {
    *touched = false;
    result = 0;
  } else {
    for (MODULE_USER_SLOT& slot : area->UserSlots) {
      if (slot.ProcessId != 0) continue;
      slot.ProcessId = processId;
      SetListeningDefaults(&slot);
      result = 0;
      break;
    }
  }
  KeReleaseSpinLock(&area->ModuleLock, irql);
  return result;
}

void BrdCloseModuleBoard(MODULE_BOARD* area) { BrdCloseModuleControl(&area->Control); }

LONG BrdResetModuleBoard(MODULE_BOARD* area, ULONG processId) {
  KIRQL irql;
  KeAcquireSpinLock(&area->ModuleLock, &irql);
  for (const MODULE_USER_SLOT& slot : area->UserSlots) {
    // Another process's listening slot refuses the reset, but the caller's own slot never does.
    if (slot.ProcessId != 0 && slot.ProcessId != processId && IsListening(slot)) {
      KeReleaseSpinLock(&area->ModuleLock, irql);
      return static_cast<LONG>(kModuleErrorNoSlot);
    }
  }
  // The timer is stopped and every source masked first. Logs and listening settings of occupied
  // slots are then cleared, while each slot keeps its process.
  BrdModuleStopPeriodic(&area->Control);
  BrdModuleSetIntMask(&area->Control);
  for (MODULE_USER_SLOT& slot : area->UserSlots) {
    if (slot.ProcessId == 0) continue;
    BrdClearModuleLogs(&slot);
    SetListeningDefaults(&slot);
  }
  // Channels are re-set only on an open board. The period reset and the cleared error state apply
  // in either case.
  if (IsOpen(&area->Control)) SetUpChannels(&area->Control);
  BrdModuleSetPeriod(&area->Control, 0);
  area->ModuleErrorState = 0;
  KeReleaseSpinLock(&area->ModuleLock, irql);
  return 0;
}

// ---- Interrupt and DPC parts ----

namespace {

// One record per interrupt and log; a full log keeps its 1024 records and drops the newer
// ones until the owner copies the data out, so no write leaves the log.
bool Room(USHORT count) { return count < MODULE_LOG_RECORDS; }

void RecordInSlot(MODULE_USER_SLOT& slot, const MODULE_CONTROL& control, const ChannelEvents* events, bool periodic) {
  const USHORT channels = control.Desc->ChannelCount;
  const USHORT values = control.Desc->ValuesPerChannel;
  // The periodic count saturates at 0xFFFF and is not limited by Room.
  if (slot.PeriodicOff == 0 && periodic && slot.PeriodicCount < 0xFFFFu) slot.PeriodicCount++;
  bool compare = false, e25 = false, e24 = false, e28 = false, e26 = false;
  for (USHORT c = 0; c < channels; ++c) {
    const ChannelEvents& ev = events[c];
    // Channels whose bit is set in IgnoreMask log no compare events. All channels of one interrupt
    // share one record index, so each log advances by at most one.
    if (!(slot.IgnoreMask & (1u << c)) && Room(slot.CompareCount)) {
      for (USHORT s = 0; s < values; ++s) {
        if (ev.compare[s] == 0) continue;
        slot.CompareEvents[slot.CompareCount][s][c] = ev.compare[s];
        slot.CompareValues[slot.CompareCount][s][c] =
            s == 0 ? control.Channels[c].CompareValue0 : control.Channels[c].CompareValue1;
        compare = true;
      }
    }
    // EventGroupOff gates sources 25, 24 and 28 together.
    if (slot.EventGroupOff == 0) {
      if (ev.source25 && Room(slot.Event25Count)) slot.Event25Log[slot.Event25Count][c] = 1, e25 = true;
      if (ev.source24 && Room(slot.Event24Count)) slot.Event24Log[slot.Event24Count][c] = 1, e24 = true;
      if (ev.source28 && Room(slot.Event28Count)) slot.Event28Log[slot.Event28Count][c] = 1, e28 = true;
    }
    if (slot.Event26Off == 0 && ev.source26 && Room(slot.Event26Count))
      slot.Event26Log[slot.Event26Count][c] = ev.source26, e26 = true;
  }
  if (compare) slot.CompareCount++;
  if (e25) slot.Event25Count++;
  if (e24) slot.Event24Count++;
  if (e28) slot.Event28Count++;
  if (e26) slot.Event26Count++;
}

ULONG ReadAndAck(const MODULE_CONTROL& control, USHORT reg) {
  // Writing back the value just read clears exactly those detail bits, as the all-ones writes in
  // BrdModuleMaskCompareEvent clear all of them.
  BrdPortOut16(control.Port + kModuleRegIndex, reg);
  const ULONG value = BrdPortIn32(control.Port + kModuleRegData);
  BrdPortOut16(control.Port + kModuleRegIndex, reg);
  BrdPortOut32(control.Port + kModuleRegData, value);
  return value;
}

}  // namespace

BOOLEAN BrdModuleInterrupt(MODULE_BOARD* area, UCHAR* dpcWanted) {
  *dpcWanted = 0;
  const MODULE_CONTROL& control = area->Control;
  // Closed boards and boards without the register interface answer FALSE without a port access.
  if (!IsOpen(&control) || !HasRegisterInterface(&control)) return FALSE;
  const ULONG status = BrdPortIn32(control.Port + kModuleIntStatus);
  // Status and all three details are read and written back before the check, so they are cleared
  // even when no module bit is set.
  BrdPortOut32(control.Port + kModuleIntStatus, status);
  // The interrupt part runs inside the interrupt, so its indexed accesses need no further step.
  const ULONG compare = ReadAndAck(control, kModuleRegCompareDetail);
  const ULONG group = ReadAndAck(control, kModuleRegEventDetail);
  const ULONG event26 = ReadAndAck(control, kModuleRegEvent26Detail);

  // Without module bits, TRUE is answered only for an acknowledge-only bit, and no DPC is
  // requested.
  if (!(status & kModuleIntModuleBits)) return (status & kModuleIntAckOnly) ? TRUE : FALSE;

  ChannelEvents events[MODULE_MAX_CHANNELS] = {};
  const USHORT channels = std::min<USHORT>(control.Desc->ChannelCount, MODULE_MAX_CHANNELS);
  for (unsigned c = 0; c < channels; ++c) {
    // Status bit 8+c gates value 0 and bit 16+c gates value 1. For example, with bit 9 set and
    // compare bits 1 and 17 set, channel 1 gets compare[0] = 3.
    const ULONG s0 = Bit(status, 8 + c), s1 = Bit(status, 16 + c), s26 = Bit(status, 26);
    events[c].compare[0] = static_cast<USHORT>((Bit(compare, c) & s0) | ((Bit(compare, 16 + c) & s0) << 1));
    events[c].compare[1] = static_cast<USHORT>((Bit(compare, 8 + c) & s1) | ((Bit(compare, 24 + c) & s1) << 1));
    events[c].source24 = Bit(group, 8 + c) && Bit(status, 24);
    events[c].source25 = Bit(group, c) && Bit(status, 25);
    events[c].source28 = Bit(group, 16 + c) && Bit(status, 28);
    events[c].source26 = static_cast<USHORT>((Bit(event26, c) & s26) | ((Bit(event26, 8 + c) & s26) << 1));
  }
  const bool periodic = (status & kModuleIntPeriodic) != 0;
  // Every occupied slot records the same events. A DPC is requested whenever module bits were set,
  // even if no slot listens.
  for (MODULE_USER_SLOT& slot : area->UserSlots)
    if (slot.ProcessId != 0) RecordInSlot(slot, control, events, periodic);
  *dpcWanted = 1;
  return TRUE;
}

namespace {

// Takes the waits away from their slots (all, or those whose slot holds something) and
// completes them outside the locks. A wait whose cancel routine a cancellation has already
// taken is completed by that cancellation.
void CompleteWaits(MODULE_BOARD* area, bool onlyWithData) {
  KIRQL cancelIrql;
  // The cancel spin lock is taken before the module lock, and both are released before any
  // completion.
  IoAcquireCancelSpinLock(&cancelIrql);
  KeAcquireSpinLockAtDpcLevel(&area->ModuleLock);
  // Each slot contributes at most one wait, so MODULE_USER_SLOTS entries always suffice.
  PIRP done[MODULE_USER_SLOTS];
  int count = 0;
  for (MODULE_USER_SLOT& slot : area->UserSlots) {
    if (!slot.PendingWait || (onlyWithData && (slot.ProcessId == 0 || !BrdModuleSlotHoldsData(slot)))) continue;
    // A null previous cancel routine means a cancellation owns the request. The slot forgets it
    // either way.
    if (IoSetCancelRoutine(slot.PendingWait, nullptr) != nullptr) done[count++] = slot.PendingWait;
    slot.PendingWait = nullptr;
  }
  KeReleaseSpinLockFromDpcLevel(&area->ModuleLock);
  IoReleaseCancelSpinLock(cancelIrql);
  for (int i = 0; i < count; ++i) {
    done[i]->IoStatus.Status = STATUS_SUCCESS;
    done[i]->IoStatus.Information = 0;
    IoCompleteRequest(done[i], IO_NO_INCREMENT);
  }
}

}  // namespace

// Only slots with an owner and at least one logged record get their waits completed.
void BrdCompleteModuleWaits(MODULE_BOARD* area) { CompleteWaits(area, true); }

void BrdForgetModuleIrp(MODULE_BOARD* area, PIRP request) {
  // Every slot holding the request drops it. The request itself is not completed here.
  if (!request) return;
  for (MODULE_USER_SLOT& slot : area->UserSlots)
    if (slot.PendingWait == request) slot.PendingWait = nullptr;
}

// This completes all pending waits, whether or not their slot holds data.
void BrdReleaseModuleWaits(MODULE_BOARD* area) { CompleteWaits(area, false); }
