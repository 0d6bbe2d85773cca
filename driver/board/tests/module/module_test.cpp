// The module board end to end on the modelled board: start-up, description table, channel
// settings and runs, counts, event listening, the wait and the data copy, result codes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

#include "driver/board/module/module_board.h"
#include "driver/board/tests/module/module_device.h"
#include "driver/board/tests/port_recorder.h"

namespace module_test {
namespace {

// Request codes of the module. Each request answers its result code at its own offset in the
// block, which is why every Get<LONG> below names a different offset.
constexpr ULONG kGetConfig = 0x22400C, kSetConfig = 0x224010, kSetMode = 0x224018, kGetMode = 0x22401C,
                kAltLevel = 0x224020, kStart = 0x224024, kStop = 0x224028, kLoad = 0x22402C, kRead = 0x224030,
                kGetState = 0x224034, kCompareEvent = 0x224038, kPeriodic = 0x22403C, kDescField = 0x224044,
                kOption24 = 0x224048, kAux = 0x224050, kSignal = 0x224054, kSelect = 0x224058, kPreset = 0x22405C,
                kBit59 = 0x224068, kEventGroup = 0x22406C, kOptionBits = 0x224074, kDisplayName = 0x224078;

// Compare-event layout: channel at 0, value index at 2, value at 4, process at 8 and enable at 12;
// the result comes back at 16.
Block CompareEvent(short channel, short valueIndex, ULONG value, ULONG processId, USHORT enable) {
  Block block(20);
  block.Set<short>(0, channel).Set<short>(2, valueIndex).Set<ULONG>(4, value).Set<ULONG>(8, processId);
  return block.Set<USHORT>(12, enable);
}

// Periodic layout: period at 0, process at 4 and enable at 8; the result comes back at 12.
Block Periodic(ULONG value, ULONG processId, USHORT enable) {
  Block block(16);
  return block.Set<ULONG>(0, value).Set<ULONG>(4, processId).Set<USHORT>(8, enable);
}

// Config layout: channel at 0 and eight words at offsets 2 to 16; the result comes back at 20.
Block Config(short channel, std::array<USHORT, 8> words) {
  Block block(24);
  block.Set<short>(0, channel);
  for (std::size_t i = 0; i < words.size(); ++i) block.Set<USHORT>(2 + 2 * i, words[i]);
  return block;
}

// Reads UTF-16 characters from offset until a zero; the block's zero fill supplies the terminator.
std::u16string Wide(const Block& block, std::size_t offset) {
  std::u16string text;
  for (std::size_t i = offset; block.Get<char16_t>(i) != 0; i += 2) text += block.Get<char16_t>(i);
  return text;
}

using ModuleRequests = ModuleDeviceTest;

// After Open, the board mask is all ones, the opener holds slot 0 with every event ignored, and
// slot 1 is free.
TEST_F(ModuleRequests, StartUpMasksEverySourceAndRegistersTheOpener) {
  EXPECT_EQ(model->Mask(), 0xFFFFFFFFu);
  EXPECT_EQ(Area().ModuleErrorState, 0u);
  EXPECT_EQ(Area().Control.ControlOpen, 1);
  EXPECT_EQ(Area().UserSlots[0].ProcessId, kProcess);
  EXPECT_EQ(Area().UserSlots[0].IgnoreMask, 0xFFFFFFFFu);
  EXPECT_EQ(Area().UserSlots[1].ProcessId, 0u);
  EXPECT_EQ(Wide(Send(kDisplayName, Block(104)), 0), u"MX-0038A");
  const Block config = Send(kGetConfig, Config(1, {}));
  EXPECT_EQ(config.Get<LONG>(20), 0);
  EXPECT_EQ(config.Get<USHORT>(2), 1);   // mode
  EXPECT_EQ(config.Get<USHORT>(10), 1);  // first code selector
  EXPECT_EQ(config.Get<USHORT>(16), 0);  // settle level
}

TEST_F(ModuleRequests, DescriptionFieldsGoToTheCallersMemory) {
  struct Case {
    ULONG kind;
    ULONG expected;
    ULONG width;
  };
  for (const Case& c : {Case{0, 1, 2}, Case{1, 2, 2}, Case{2, 0x20, 2}, Case{3, 1, 2}, Case{4, 0, 2}, Case{5, 1, 2},
                        Case{20, 0x40000001u, 4}}) {
    // Filled with 0xAB so that the byte just past the field's width shows whether the request
    // wrote too much.
    std::uint8_t out[8];
    std::memset(out, 0xAB, sizeof out);
    Block block(136);
    // Eight name characters at offset 0, terminated by the block's zero fill. The kind goes at 100
    // and the 64-bit output pointer at 104; the result comes back at 128.
    for (std::size_t i = 0; i < 8; ++i) block.Set<char16_t>(2 * i, u"MX-0038A"[i]);
    block.Set<ULONG>(100, c.kind).Set<ULONG64>(104, reinterpret_cast<ULONG64>(out));
    EXPECT_EQ(Send(kDescField, block).Get<LONG>(128), 0) << c.kind;
    ULONG value = 0;
    std::memcpy(&value, out, c.width);
    EXPECT_EQ(value, c.expected) << c.kind;
    EXPECT_EQ(out[c.width], 0xAB) << "kind " << c.kind << " wrote past its width";
  }
  std::uint16_t out = 0;
  Block block(136);
  for (std::size_t i = 0; i < 8; ++i) block.Set<char16_t>(2 * i, u"MX-0038A"[i]);
  block.Set<ULONG>(100, 6).Set<ULONG64>(104, reinterpret_cast<ULONG64>(&out));
  // Kind 6 is refused with 10052, a null pointer or an address outside the caller's memory with
  // 18100, and a name that matches no description with 10052.
  EXPECT_EQ(Send(kDescField, block).Get<LONG>(128), 10052);
  block.Set<ULONG>(100, 1).Set<ULONG64>(104, 0);
  EXPECT_EQ(Send(kDescField, block).Get<LONG>(128), 18100);
  block.Set<ULONG64>(104, 0x10);  // not the caller's memory
  EXPECT_EQ(Send(kDescField, block).Get<LONG>(128), 18100);
  block.Set<char16_t>(0, u'Z').Set<ULONG64>(104, reinterpret_cast<ULONG64>(&out));
  EXPECT_EQ(Send(kDescField, block).Get<LONG>(128), 10052);
}

TEST_F(ModuleRequests, SettingsReachTheBoardThroughTheControlWordOfAStart) {
  // Code selectors 0, 0, 0 give code 12; settle level 9 waits; bit 6 stays 1 (the only choice).
  EXPECT_EQ(Send(kSetConfig, Config(0, {2, 1, 1, 0, 0, 0, 0, 9})).Get<LONG>(20), 0);
  Block signal(16);
  signal.Set<short>(0, 0).Set<ULONG>(4, 1).Set<USHORT>(8, 5).Set<USHORT>(10, 1);  // x out of range: y alone counts
  EXPECT_EQ(Send(kSignal, signal).Get<LONG>(12), 0);
  // Clearing first makes index 0 the start's first indexed-register write.
  model->ClearWrites();
  EXPECT_EQ(Send(kStart, List({0})).Get<LONG>(20), 0);
  // Worked value 0x2400914C: 0x2 in bits 28 to 31, bit 26, settle level 9 in bits 12 to 15, bits 8
  // and 6, and code 12 in the low bits. The stop writes the same word with bits 28 to 31 cleared,
  // 0x0400914C.
  const ULONG word = (0x2u << 28) | (1u << 26) | (9u << 12) | (1u << 8) | (1u << 6) | 12;
  ASSERT_FALSE(model->RegisterWrites().empty());
  EXPECT_EQ(model->RegisterWrites()[0], std::make_pair(8, word));
  EXPECT_EQ(model->RunBits(), 1);
  // Source 26 stays masked during the settling and is open on the board after it.
  EXPECT_EQ(model->Mask(), 0xFFFFFFFFu & ~kModuleIntSource26);
  model->ClearWrites();
  EXPECT_EQ(Send(kStop, List({0})).Get<LONG>(20), 0);
  EXPECT_EQ(model->RegisterWrites()[0], std::make_pair(8, word & 0x0FFFFFFFu));
  EXPECT_EQ(model->RunBits(), 0);
  // Mode goes to its register at once.
  Block mode(8);
  // Mode 3 for channel 1 lands in register 49, and get-mode reads it back.
  EXPECT_EQ(Send(kSetMode, mode.Set<short>(0, 1).Set<USHORT>(2, 3)).Get<LONG>(4), 0);
  EXPECT_EQ(model->Register(49), 3u);
  EXPECT_EQ(Send(kGetMode, Block(8).Set<short>(0, 1)).Get<USHORT>(2), 3);
}

TEST_F(ModuleRequests, CountsAreLoadedCountedAndRead) {
  // Values follow the list order, not the channel numbers: the list {1, 0} pairs 100 at offset 20
  // with channel 1 and 7 at offset 24 with channel 0. The result comes back at 52.
  Block load = List({1, 0}, 56);
  load.Set<ULONG>(20, 100).Set<ULONG>(24, 7);
  Block preset(12);
  // Preset 55 for channel 1 lives in register 17, the register the load takes channel 1's value
  // from, so the load must write 55 back afterwards.
  EXPECT_EQ(Send(kPreset, preset.Set<short>(0, 1).Set<ULONG>(4, 55)).Get<LONG>(8), 0);
  EXPECT_EQ(Send(kLoad, load).Get<LONG>(52), 0);
  EXPECT_EQ(model->CountOf(1), 100u);
  EXPECT_EQ(model->CountOf(0), 7u);
  EXPECT_EQ(model->Register(17), 55u);  // the preset is put back after the load
  EXPECT_EQ(Send(kStart, List({0, 1})).Get<LONG>(20), 0);
  // Channel 1 was loaded with 100, so five pulses make 105; channel 0 runs but gets no pulses and
  // stays at 7.
  model->Count(1, 5);
  const Block read = Send(kRead, List({1, 0}, 56));
  EXPECT_EQ(read.Get<LONG>(52), 0);
  EXPECT_EQ(read.Get<ULONG>(20), 105u);
  EXPECT_EQ(read.Get<ULONG>(24), 7u);
  // State word: the 4-bit state, the state bit, and "count differs from compare value 0".
  model->SetState(0, 0x5, true);
  const Block state = Send(kGetState, Block(8).Set<short>(0, 0));
  EXPECT_EQ(state.Get<LONG>(4), 0);
  // Worked value: state 5 shifted by 3 is 40, plus 2 for the state bit and 1 for the compare
  // difference, giving 43.
  EXPECT_EQ(state.Get<USHORT>(2), (0x5 << 3) | 0x2 | 0x1);
}

// Bit 0 of the full state word and the state bits come from the board's digital input
// lines, not from the module's state register; the other bits stay the module's.
TEST_F(ModuleRequests, TheStateBitsComeFromTheDigitalInputs) {
  constexpr ULONG kStateBits = 0x224040, kStateWord = 0x224064;
  model->SetState(0, 0x5, true);
  model->SetState(1, 0x3, false);
  model->SetInputPort(0xF6);  // line 0 low, line 1 high
  // The word comes back at offset 4 and the result at 8.
  const Block word0 = Send(kStateWord, Block(12).Set<short>(0, 0));
  EXPECT_EQ(word0.Get<LONG>(8), 0);
  EXPECT_EQ(word0.Get<ULONG>(4), 0x5u << 3);  // line 0 low, though the module's state bit is set
  const Block word1 = Send(kStateWord, Block(12).Set<short>(0, 1));
  EXPECT_EQ(word1.Get<ULONG>(4), (0x3u << 3) | 0x1u);  // line 1 high
  const Block bits = Send(kStateBits, Block(8));
  EXPECT_EQ(bits.Get<LONG>(4), 0);
  EXPECT_EQ(bits.Get<UCHAR>(2), 0x2u);  // the two low input lines
  // A refused request keeps its answer: no input is read into it.
  const Block refused = Send(kStateWord, Block(12).Set<short>(0, 5));
  EXPECT_NE(refused.Get<LONG>(8), 0);
  EXPECT_EQ(refused.Get<ULONG>(4), 0u);
}

TEST_F(ModuleRequests, BadRequestsAreRefusedWithTheirCodesAndChangeNothing) {
  // Each row gives a label, request code, block, result offset and expected code. The rows run in
  // order against one device, so the checks after the loop show that none of them wrote a
  // register, changed the control area, unmasked a source or set register 7.
  const std::vector<std::tuple<const char*, ULONG, Block, std::size_t, LONG>> cases = {
      {"list count above the channels", kStart, List({0, 1, 0}), 20, 28010},
      {"listed channel out of range", kStart, List({0, 2}), 20, 28001},
      {"negative list count", kRead, List({}, 56).Set<short>(16, -1), 52, 28010},
      {"code selectors 0 0 1", kSetConfig, Config(0, {1, 1, 1, 1, 0, 0, 1, 0}), 20, 28000},
      {"bit 6 of 0 not a choice", kSetConfig, Config(0, {1, 1, 0, 1, 1, 0, 0, 0}), 20, 28000},
      {"settle level above 15", kSetConfig, Config(0, {1, 1, 1, 1, 1, 0, 0, 16}), 20, 28000},
      {"config of channel 2", kSetConfig, Config(2, {1, 1, 1, 1, 1, 0, 0, 0}), 20, 28001},
      {"mode 4", kSetMode, Block(8).Set<short>(0, 0).Set<USHORT>(2, 4), 4, 28000},
      {"mode of channel -1", kSetMode, Block(8).Set<short>(0, -1).Set<USHORT>(2, 1), 4, 28001},
      {"second kind's level", kAltLevel, Block(8), 4, 20001},
      {"option the module lacks", kOption24, Block(8), 4, 20001},
      {"extra bit on variant 1", kAux, Block(16).Set<USHORT>(2, 1), 12, 28021},
      {"flag bits without 0-4", kAux, Block(16).Set<ULONG>(4, 0x20), 12, 28022},
      {"level 5", kAux, Block(16).Set<ULONG>(4, 1).Set<USHORT>(8, 5), 12, 28030},
      {"level without flags", kAux, Block(16).Set<USHORT>(8, 1), 12, 28030},
      {"signal kind 4", kSignal, Block(16).Set<ULONG>(4, 4), 12, 28022},
      {"both choices out of range", kSignal, Block(16).Set<ULONG>(4, 1).Set<USHORT>(8, 5).Set<USHORT>(10, 7), 12,
       28031},
      {"value index 2", kSelect, Block(12).Set<short>(2, 2), 8, 28012},
      {"select kind 3", kSelect, Block(12).Set<ULONG>(4, 3), 8, 28022},
      {"bit value 2", kBit59, Block(8).Set<std::uint8_t>(2, 2), 4, 28032},
      {"option bit 2", kOptionBits, Block(8).Set<USHORT>(0, 2), 4, 28000},
      {"listening without a slot", kCompareEvent, CompareEvent(0, 0, 5, 999, 1), 16, 20003},
      {"compare value index 2", kCompareEvent, CompareEvent(0, 2, 5, kProcess, 1), 16, 28012},
      {"compare of channel 3", kCompareEvent, CompareEvent(3, 0, 5, kProcess, 1), 16, 28001},
      {"period above 65535", kPeriodic, Periodic(70000, kProcess, 1), 12, 28020},
      {"event group without a slot", kEventGroup, Block(12).Set<ULONG>(0, 999).Set<USHORT>(4, 1), 8, 20003},
  };
  // Byte copy of the control area taken before any refused request and compared with memcmp
  // afterwards.
  const MODULE_CONTROL before = Area().Control;
  model->ClearWrites();
  for (const auto& [what, code, block, resultOffset, expected] : cases)
    EXPECT_EQ(Send(code, block).Get<LONG>(resultOffset), expected) << what;
  EXPECT_TRUE(model->RegisterWrites().empty());
  EXPECT_EQ(std::memcmp(&before, &Area().Control, sizeof before), 0);
  EXPECT_EQ(model->Mask(), 0xFFFFFFFFu);
  EXPECT_EQ(model->Register(7), 0u);
}

TEST_F(ModuleRequests, AModuleWithoutDescriptionAnswersItsErrorUntilAReset) {
  // Forced directly; every module request then answers 20001 until a device reset clears the
  // state.
  Area().ModuleErrorState = kModuleErrorNoDescription;
  EXPECT_EQ(Send(kGetMode, Block(8)).Get<LONG>(4), 20001);
  EXPECT_EQ(Send(kDisplayName, Block(104)).Get<LONG>(100), 20001);
  DEVICE_PARAM_BLOCK reset{};
  reset.ProcessId = kProcess;
  EXPECT_EQ(Device(handle, IOCTL_VSA_RESET, reset).Result, 0);
  EXPECT_EQ(Area().ModuleErrorState, 0u);
  EXPECT_EQ(Send(kGetMode, Block(8)).Get<LONG>(4), 0);
}

// ---- Events, the wait and the data copy ----

TEST_F(ModuleRequests, ACompareEventCompletesTheWaitAndIsCopiedOut) {
  // Listening to compare value 0 of channel 0 unmasks status bit 8 (8 plus the channel) and writes
  // 10 to register 24.
  EXPECT_EQ(Send(kCompareEvent, CompareEvent(0, 0, 10, kProcess, 1)).Get<LONG>(16), 0);
  EXPECT_EQ(model->Mask() & (1u << 8), 0u);
  EXPECT_EQ(model->Register(24), 10u);
  EXPECT_EQ(Send(kStart, List({0})).Get<LONG>(20), 0);
  KS_OVERLAPPED wait;
  // FALSE with the request pending: the wait stays open until an event arrives.
  EXPECT_FALSE(Wait(&wait));
  EXPECT_TRUE(KsIsPending(&wait));
  // Nine pulses reach a count of 9, one short of 10; the tenth completes the wait.
  model->Count(0, 9);
  EXPECT_TRUE(KsIsPending(&wait));
  model->Count(0, 1);
  ASSERT_FALSE(KsIsPending(&wait));
  EXPECT_EQ(Outcome(&wait), STATUS_SUCCESS);

  // Copy layout used here: channel and value counts at 0 and 2, compare values from 4, details
  // from 0x10004 (2 bytes per channel, 32 per record), record counts from 0x28004, process at
  // 0x28010 and result at 0x28014.
  const Block data = CopyData();
  EXPECT_EQ(data.Get<LONG>(0x28014), 0);
  EXPECT_EQ(data.Get<USHORT>(0), 2);             // channels
  EXPECT_EQ(data.Get<USHORT>(2), 2);             // values per channel
  EXPECT_EQ(data.Get<USHORT>(0x28006), 1);       // compare records
  EXPECT_EQ(data.Get<ULONG>(4), 10u);            // [0][0][0]: the compare value
  EXPECT_EQ(data.Get<USHORT>(0x10004), 1);       // [0][0][0]: the detail
  EXPECT_EQ(data.Get<USHORT>(0x10004 + 2), 0);   // channel 1: nothing
  EXPECT_EQ(data.Get<USHORT>(0x10004 + 32), 0);  // record 1: nothing
  EXPECT_EQ(Area().UserSlots[0].CompareCount, 0);
  // Copying empties the log, so a second copy reports no records, and a process without a slot is
  // refused with 20003.
  EXPECT_EQ(CopyData().Get<USHORT>(0x28006), 0);
  EXPECT_EQ(CopyData(999).Get<LONG>(0x28014), 20003);

  // The last listener leaves: the event is masked again.
  EXPECT_EQ(Send(kCompareEvent, CompareEvent(0, 0, 0, kProcess, 0)).Get<LONG>(16), 0);
  EXPECT_NE(model->Mask() & (1u << 8), 0u);
}

TEST_F(ModuleRequests, ThePeriodicTimerCountsWithoutRecords) {
  // Period 5 is stored as 50 in register 7, together with the enable bit 0x10000.
  EXPECT_EQ(Send(kPeriodic, Periodic(5, kProcess, 1)).Get<LONG>(12), 0);
  EXPECT_EQ(model->Register(7), 50u | 0x10000u);
  model->PeriodElapsed();
  model->PeriodElapsed();
  const Block data = CopyData();
  // Two elapsed periods count 2 at 0x28004 but add no compare record.
  EXPECT_EQ(data.Get<USHORT>(0x28004), 2);
  EXPECT_EQ(data.Get<USHORT>(0x28006), 0);
  EXPECT_EQ(Send(kPeriodic, Periodic(0, kProcess, 0)).Get<LONG>(12), 0);
  EXPECT_EQ(model->Register(7), 0u);
  // Turning the timer off clears register 7 and masks status bit 27 again.
  EXPECT_NE(model->Mask() & (1u << 27), 0u);
}

TEST_F(ModuleRequests, AWaitEndsAtOnceWithDataWaitingOrWithoutASlot) {
  KS_OVERLAPPED wait;
  // Process 999 has no slot, so its wait returns TRUE at once.
  EXPECT_TRUE(Wait(&wait, 999));
  EXPECT_EQ(Send(kEventGroup, Block(12).Set<ULONG>(0, kProcess).Set<USHORT>(4, 1)).Get<LONG>(8), 0);
  // An event logged before the wait makes the next wait return TRUE immediately.
  model->RaiseGroupEvent(25, 1);
  KS_OVERLAPPED second;
  EXPECT_TRUE(Wait(&second));
  const Block data = CopyData();
  // One source-25 record; its channel 1 detail sits at 0x18004 + 2.
  EXPECT_EQ(data.Get<USHORT>(0x28008), 1);
  EXPECT_EQ(data.Get<USHORT>(0x18004 + 2), 1);  // record 0, channel 1
}

TEST_F(ModuleRequests, ASecondWaitIsRefusedAndTheFirstStillCompletes) {
  EXPECT_EQ(Send(kEventGroup, Block(12).Set<ULONG>(0, kProcess).Set<USHORT>(4, 1)).Get<LONG>(8), 0);
  KS_OVERLAPPED first, second;
  EXPECT_FALSE(Wait(&first));
  ASSERT_TRUE(KsIsPending(&first));
  // Only one wait can pend per slot. The second ends at once with STATUS_DEVICE_BUSY and leaves
  // the first pending.
  EXPECT_FALSE(Wait(&second));
  EXPECT_FALSE(KsIsPending(&second));
  EXPECT_EQ(Outcome(&second), STATUS_DEVICE_BUSY);
  EXPECT_TRUE(KsIsPending(&first));
  model->RaiseGroupEvent(24, 0);
  ASSERT_FALSE(KsIsPending(&first));
  EXPECT_EQ(Outcome(&first), STATUS_SUCCESS);
}

TEST_F(ModuleRequests, ACancelledWaitLeavesItsSlotFree) {
  KS_OVERLAPPED wait;
  EXPECT_FALSE(Wait(&wait));
  // Cancelling completes the wait with STATUS_CANCELLED and clears PendingWait, so a new wait can
  // take the slot.
  KsCancelIo(handle);
  ASSERT_FALSE(KsIsPending(&wait));
  EXPECT_EQ(Outcome(&wait), STATUS_CANCELLED);
  EXPECT_EQ(Area().UserSlots[0].PendingWait, nullptr);
  KS_OVERLAPPED next;
  EXPECT_FALSE(Wait(&next));
  EXPECT_TRUE(KsIsPending(&next));
  Close(handle, kProcess);  // the close ends the wait
  // Cleared so that TearDown does not close the handle a second time.
  handle = nullptr;
  ASSERT_FALSE(KsIsPending(&next));
  EXPECT_EQ(Outcome(&next), STATUS_SUCCESS);
}

TEST_F(ModuleRequests, AFullLogKeepsItsRecordsAndDropsTheNewest) {
  EXPECT_EQ(Send(kEventGroup, Block(12).Set<ULONG>(0, kProcess).Set<USHORT>(4, 1)).Get<LONG>(8), 0);
  // Alternates source 25 on channel 0 and source 28 on channel 1. For an even MODULE_LOG_RECORDS,
  // half of the MODULE_LOG_RECORDS + 6 events are source 25, that is MODULE_LOG_RECORDS / 2 + 3,
  // and all of them are kept.
  for (int i = 0; i < MODULE_LOG_RECORDS + 6; ++i) model->RaiseGroupEvent(i % 2 == 0 ? 25 : 28, i % 2);
  const MODULE_USER_SLOT& slot = Area().UserSlots[0];
  EXPECT_EQ(slot.Event25Count, MODULE_LOG_RECORDS / 2 + 3);
  // Twice the capacity in source-24 events: the count stops at MODULE_LOG_RECORDS and the later
  // events are dropped.
  for (int i = 0; i < 2 * MODULE_LOG_RECORDS; ++i) model->RaiseGroupEvent(24, 1);
  EXPECT_EQ(slot.Event24Count, MODULE_LOG_RECORDS);
  EXPECT_EQ(slot.ProcessId, kProcess);
  EXPECT_EQ(Area().UserSlots[1].ProcessId, 0u);  // nothing written behind the log
  const Block data = CopyData();
  EXPECT_EQ(data.Get<USHORT>(0x2800A), MODULE_LOG_RECORDS);
  // Records hold 8 channels of 2 bytes, so the last record's channel 1 detail sits at 0x1C004 + 2
  // * (8 * (N - 1) + 1).
  EXPECT_EQ(data.Get<USHORT>(0x1C004 + 2 * (8 * (MODULE_LOG_RECORDS - 1) + 1)), 1);
  // Once copied out, the log takes records again.
  model->RaiseGroupEvent(24, 0);
  EXPECT_EQ(slot.Event24Count, 1);
}

TEST_F(ModuleRequests, AResetWhileAnotherProcessListensIsRefused) {
  bool touched;
  // Registers process 88 in the next slot directly, without a second handle.
  ASSERT_EQ(BrdRegisterModuleUser(&Area(), 88, &touched), 0);
  EXPECT_EQ(Send(kEventGroup, Block(12).Set<ULONG>(0, 88).Set<USHORT>(4, 1)).Get<LONG>(8), 0);
  DEVICE_PARAM_BLOCK reset{};
  reset.ProcessId = kProcess;
  // While another process listens, the reset is refused with 20003 and the event-group sources
  // stay unmasked.
  EXPECT_EQ(Device(handle, IOCTL_VSA_RESET, reset).Result, 20003);
  EXPECT_EQ(model->Mask() & kModuleIntEventGroup, 0u);  // unchanged
  EXPECT_EQ(Send(kEventGroup, Block(12).Set<ULONG>(0, 88).Set<USHORT>(4, 0)).Get<LONG>(8), 0);
  EXPECT_EQ(Device(handle, IOCTL_VSA_RESET, reset).Result, 0);
  // Once 88 stops listening, the reset succeeds and masks every source.
  EXPECT_EQ(model->Mask(), 0xFFFFFFFFu);
}

// ---- Description lookup on tables of its own ----

MODULE_BOARD_DESC Record(const char16_t* name, const char16_t* display, USHORT match) {
  // Copies both names with their terminators; every record gets two channels and the
  // register-interface flag.
  MODULE_BOARD_DESC record{};
  std::char_traits<char16_t>::copy(record.Name, name, std::char_traits<char16_t>::length(name) + 1);
  std::char_traits<char16_t>::copy(record.DisplayName, display, std::char_traits<char16_t>::length(display) + 1);
  record.PciConfigMatch = match;
  record.ChannelCount = 2;
  record.Flags = kModuleFlagRegisterInterface;
  return record;
}

// Returns the display name chosen for the board name MX-0038A and the given PCI byte, or (none)
// when the open fails.
std::u16string Opened(const std::vector<MODULE_BOARD_DESC>& table, UCHAR pciByte) {
  MODULE_CONTROL control{};
  WCHAR display[50] = {};
  if (BrdOpenModuleBoardFrom(table.data(), &control, u"MX-0038A", pciByte, 0x300, display, nullptr, nullptr) != 0)
    return u"(none)";
  EXPECT_EQ(control.ControlOpen, 1);
  return display;
}

TEST(ModuleDescription, TheLookupTakesTheMatchingByteElseTheFallback) {
  const MODULE_BOARD_DESC end = Record(u"End", u"End", 0);
  // A record named End ends the walk, so the matching record after it is never reached.
  EXPECT_EQ(Opened({end, Record(u"MX-0038A", u"A", 0)}, 0), u"(none)");  // the walk ends at record 0
  EXPECT_EQ(Opened({Record(u"MX-0038", u"A", 0), end}, 0), u"(none)");   // names compare exactly
  const std::vector<MODULE_BOARD_DESC> two = {Record(u"MX-0038A", u"five", 5), Record(u"MX-0038A", u"three", 3), end};
  EXPECT_EQ(Opened(two, 3), u"three");
  EXPECT_EQ(Opened(two, 5), u"five");
  // No byte matches: the fallback is the first, replaced while its byte is above the board's.
  EXPECT_EQ(Opened(two, 4), u"three");
  // Worked fallback: with board byte 4, the first record's byte 5 is above 4, so three (byte 3)
  // replaces it. With 9, byte 5 is not above 9, so five stays.
  EXPECT_EQ(Opened(two, 9), u"five");
}

// The interrupt part: status bits among 0 to 5 only are acknowledged as the module's without
// a record or a DPC; bits 29 to 31 alone are not its interrupt; a periodic bit counts in every
// listening slot without a record and asks for the DPC.
TEST(ModuleInterrupt, OnlyTheModulesOwnBitsRecordAndAskForTheDpc) {
  // Each case queues its status word at 0x54, the port the interrupt routine reads.
  PortRecorder ports{0x300};
  auto area = std::make_unique<MODULE_BOARD>();
  const std::vector<MODULE_BOARD_DESC> table = {Record(u"MX-0038A", u"A", 0), Record(u"End", u"End", 0)};
  WCHAR display[50] = {};
  ASSERT_EQ(BrdOpenModuleBoardFrom(table.data(), &area->Control, u"MX-0038A", 0, 0x300, display, nullptr, nullptr), 0);
  MODULE_USER_SLOT& slot = area->UserSlots[0];
  // Slot set up by hand as a listener whose periodic events are switched on.
  slot.ProcessId = 5;
  slot.PeriodicOff = 0;
  struct Case {
    std::uint32_t status;
    BOOLEAN ours;
    UCHAR dpc;
    USHORT periodic;
  };
  // PeriodicCount carries over between cases, so the third case expects 1 in total.
  for (const Case& c : {Case{0x3F, TRUE, 0, 0}, Case{0xE0000000u, FALSE, 0, 0}, Case{1u << 27, TRUE, 1, 1}}) {
    ports.Queue(0x54, {c.status});
    // Starts at 9 to show that the routine writes dpc in every case, 0 included.
    UCHAR dpc = 9;
    EXPECT_EQ(BrdModuleInterrupt(area.get(), &dpc), c.ours) << std::hex << c.status;
    EXPECT_EQ(dpc, c.dpc);
    EXPECT_EQ(slot.PeriodicCount, c.periodic);
    EXPECT_EQ(slot.CompareCount + slot.Event24Count + slot.Event25Count + slot.Event26Count + slot.Event28Count, 0);
  }
}

}  // namespace
}  // namespace module_test
