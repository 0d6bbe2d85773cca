// Counters, timers and digital I/O on a modelled direct-register board with two counter
// and timer channels (type 10), through the requests: counting through a comparison list
// with its events, the periodic timer and its waits, the time count, the timed wait (also on
// a board that does not count), the refusals, both caller layouts of the blocks, the digital
// bits, bytes and filter.
#include <sys/mman.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "driver/board/ecu/ecu_cnt.h"
#include "driver/board/tests/ecu/ecu_device.h"
#include "driver/frame/cnt_requests.h"

namespace ecu_test {
namespace {

constexpr ULONG kCntMode = 0x222640, kCntPresetReg = 0x222644, kCntComparisonReg = 0x222648, kCntInputSignal = 0x22264C,
                kCntEvent = 0x222650, kCntCallBack = 0x222654, kCntFilter = 0x222658, kCntStart = 0x22265C,
                kCntStop = 0x222660, kCntPreset = 0x222664, kCntStatus = 0x222668, kCntCount = 0x22266C,
                kCntResetStatus = 0x222670, kCntChannels = 0x222674;
constexpr ULONG kTmEvent = 0x2227D0, kTmCallBack = 0x2227D4, kTmStartTimer = 0x2227D8, kTmStopTimer = 0x2227DC,
                kTmStartCount = 0x2227E0, kTmStopCount = 0x2227E4, kTmLap = 0x2227E8, kTmResetCount = 0x2227EC,
                kTmWait = 0x2227F0, kTmState = 0x2227F4, kDiFilter = 0x2224B8;
constexpr int kCounterUnit = 5, kTerminalUnit = 3;
using Words = std::vector<std::uint32_t>;

class EcuCounterTest : public EcuDeviceTest {
 protected:
  const char16_t* Description() const override { return u"VSA EX-0010A"; }
  bool DirectRegisters() const override { return true; }
  void TearDown() override {
    if (handle != nullptr) Close(handle, kProcess);
    for (KS_OVERLAPPED* w : {&cntWait, &tmWait}) {
      if (w->State == nullptr) continue;
      ULONG bytes = 0;
      KsGetOverlappedResult(handle, w, &bytes, TRUE);
    }
    handle = nullptr;
    EcuDeviceTest::TearDown();
  }

  template <typename Fill>
  CNT_PARAM_BLOCK Cnt(ULONG code, Fill fill) {
    CNT_PARAM_BLOCK block{};
    block.Result = 0xEEEE;
    fill(block);
    ULONG bytes = 0;
    EXPECT_TRUE(KsDeviceIoControl(handle, code, &block, sizeof block, &block, sizeof block, &bytes, nullptr));
    return block;
  }
  ULONG CntResult(ULONG code, USHORT channel, USHORT direction = 0) {
    return Cnt(code,
               [&](CNT_PARAM_BLOCK& b) {
                 b.Channel = channel;
                 b.Direction = direction;
                 b.FilterIndex = 0xFFFF;
               })
        .Result;
  }
  template <typename Fill>
  TM_PARAM_BLOCK Tm(ULONG code, Fill fill) {
    TM_PARAM_BLOCK block{};
    block.Result = 0xEEEE;
    fill(block);
    ULONG bytes = 0;
    EXPECT_TRUE(KsDeviceIoControl(handle, code, &block, sizeof block, &block, sizeof block, &bytes, nullptr));
    return block;
  }
  ULONG TmResult(ULONG code, USHORT timer, USHORT direction = 0) {
    return Tm(code,
              [&](TM_PARAM_BLOCK& b) {
                b.Timer = timer;
                b.Direction = direction;
              })
        .Result;
  }
  // The event waits: true while pending.
  bool WaitCounter(USHORT channel) {
    CollectWait(&cntWait);
    CNT_PARAM_BLOCK block{};
    block.Channel = channel;
    KsDeviceIoControl(handle, IOCTL_VSA_CNT_AWAIT_EVENT, &block, sizeof block, &block, sizeof block, nullptr, &cntWait);
    return KsIsPending(&cntWait);
  }
  bool WaitTimer(USHORT timer) {
    CollectWait(&tmWait);
    TM_PARAM_BLOCK block{};
    block.Timer = timer;
    KsDeviceIoControl(handle, IOCTL_VSA_TM_AWAIT_EVENT, &block, sizeof block, &block, sizeof block, nullptr, &tmWait);
    return KsIsPending(&tmWait);
  }
  void CollectWait(KS_OVERLAPPED* w) {
    if (w->State != nullptr && !KsIsPending(w)) {
      ULONG bytes = 0;
      KsGetOverlappedResult(handle, w, &bytes, FALSE);
    }
    if (w->State == nullptr || !KsIsPending(w)) *w = KS_OVERLAPPED{};
  }
  std::vector<ULONG> CounterEvents(USHORT channel, ULONG* matched = nullptr) {
    CNT_PARAM_BLOCK info = Cnt(IOCTL_VSA_CNT_EVENT_INFO, [&](CNT_PARAM_BLOCK& b) { b.Channel = channel; });
    EXPECT_EQ(info.Result, 0u);
    if (matched) *matched = info.Count;
    return {info.EventData, info.EventData + info.EventDataCount};
  }
  std::vector<ULONG> TimerEvents(USHORT timer, USHORT* stopFlag = nullptr) {
    TM_PARAM_BLOCK info = Tm(IOCTL_VSA_TM_EVENT_INFO, [&](TM_PARAM_BLOCK& b) { b.Timer = timer; });
    EXPECT_EQ(info.Result, 0u);
    if (stopFlag) *stopFlag = info.EventStopFlag;
    return {info.EventData, info.EventData + info.EventDataCount};
  }
  ULONG SetComparisonList(USHORT channel, std::vector<ULONG> values, USHORT option = 0) {
    return Cnt(kCntComparisonReg,
               [&](CNT_PARAM_BLOCK& b) {
                 b.Channel = channel;
                 b.ComparisonCount = static_cast<ULONG>(values.size());
                 b.ComparisonBuffer = values.data();
                 b.ListOption = option;
               })
        .Result;
  }
  // Values written to a counter setting since the log was cleared, as (channel, value).
  std::vector<std::pair<std::uint32_t, std::uint32_t>> CounterWrites(std::uint32_t setting) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> writes;
    const auto log = model->Writes();
    for (std::size_t i = 0; i + 2 < log.size(); ++i)
      if (log[i] == std::make_pair(0x48u, setting) && log[i + 1].first == 0x4C && log[i + 2].first == 0x4C)
        writes.push_back({log[i + 1].second, log[i + 2].second});
    return writes;
  }

  KS_OVERLAPPED cntWait{}, tmWait{};
};

// Counter 0 counts through a comparison list of three values without repeat: each match
// ends a wait with its event, the information names the value that matched, and after the
// last match the last value stays in the comparison register.
TEST_F(EcuCounterTest, ACounterMatchesItsComparisonListInOrder) {
  EXPECT_EQ(Cnt(kCntChannels, [](CNT_PARAM_BLOCK&) {}).Channels, 2u);
  ASSERT_EQ(Cnt(kCntMode, [](CNT_PARAM_BLOCK& b) { b.ComparisonMode = 2; }).Result, 0u);
  ASSERT_EQ(SetComparisonList(0, {5, 10, 20}), 0u);
  ASSERT_EQ(Cnt(kCntEvent, [](CNT_PARAM_BLOCK& b) { b.EventMask = 0x10010; }).Result, 0u);
  ASSERT_EQ(CntResult(kCntStart, 0), 0u);
  EXPECT_EQ(Cnt(kCntStatus, [](CNT_PARAM_BLOCK&) {}).Status, 0x1u);
  EXPECT_EQ(Board()->inputEnable & 0x3C00000u, 0x3C00000u);
  EXPECT_EQ(Board()->terminalField[3][0], 1u);
  EXPECT_EQ(model->GroupEnable(5), 0x40010100u);
  EXPECT_EQ(CntResult(kCntMode, 0), ULONG{VSA_ERR_RUNNING});  // a started counter keeps its settings

  model->ClearLog();
  ASSERT_TRUE(WaitCounter(0));  // arms: the first value, then the start pulse
  EXPECT_TRUE(model->Counting(0));
  EXPECT_EQ(model->Route(128), 0u);  // the start input back on nothing
  EXPECT_EQ(CounterWrites(kEcuCntCompare), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 5}}));
  ULONG matched = 0;
  EXPECT_EQ(CounterEvents(0, &matched), std::vector<ULONG>{});
  EXPECT_EQ(matched, 0u);  // no match yet: no value

  model->Pulse(0, 5);
  EXPECT_FALSE(KsIsPending(&cntWait));
  EXPECT_EQ(CounterEvents(0, &matched), std::vector<ULONG>{0x10});
  EXPECT_EQ(matched, 5u);
  ASSERT_TRUE(WaitCounter(0));  // counting already: the wait only pends
  model->Pulse(0, 5);
  EXPECT_FALSE(KsIsPending(&cntWait));
  EXPECT_EQ(CounterEvents(0, &matched), std::vector<ULONG>{0x10000});  // the match bit was still set
  EXPECT_EQ(matched, 10u);
  ASSERT_TRUE(WaitCounter(0));
  model->Pulse(0, 10);
  EXPECT_EQ(CounterEvents(0, &matched), std::vector<ULONG>{0x10000});
  EXPECT_EQ(matched, 20u);
  EXPECT_EQ(model->Setting(kCounterUnit, kEcuCntCompare), (Words{0, 20}));  // the last value again
  EXPECT_EQ(Cnt(kCntCount, [](CNT_PARAM_BLOCK&) {}).Count, 20u);
  EXPECT_EQ(Cnt(kCntStatus, [](CNT_PARAM_BLOCK&) {}).Status, 0x10011u);
  EXPECT_EQ(Cnt(kCntResetStatus, [](CNT_PARAM_BLOCK& b) { b.Status = 0x10010; }).Result, 0u);
  EXPECT_EQ(Cnt(kCntStatus, [](CNT_PARAM_BLOCK&) {}).Status, 0x1u);

  ASSERT_TRUE(WaitCounter(0));
  EXPECT_EQ(Cnt(kCntStop, [](CNT_PARAM_BLOCK& b) { b.EventMask = 1; }).Result, 0u);
  EXPECT_FALSE(model->Counting(0));
  EXPECT_EQ(Cnt(kCntStatus, [](CNT_PARAM_BLOCK&) {}).Status, 0u);
  EXPECT_EQ(Cnt(kCntEvent, [](CNT_PARAM_BLOCK& b) { b.Direction = 1; }).EventMask, 0x10010u);  // kept (mask 1)
  // The stop interrupt ends the pending wait and marks the counter ended.
  model->Pulse(0, 0);  // the line rises for the stopped channel
  EXPECT_FALSE(KsIsPending(&cntWait));
  CNT_PARAM_BLOCK info = Cnt(IOCTL_VSA_CNT_EVENT_INFO, [](CNT_PARAM_BLOCK&) {});
  EXPECT_EQ(info.EventStopFlag, 1u);
  EXPECT_EQ(Cnt(IOCTL_VSA_CNT_EVENT_INFO, [](CNT_PARAM_BLOCK&) {}).EventStopFlag, 0u);
}

// A run that ended unread does not hold the next one: the start forgets the earlier end, so
// the next first wait arms the channel again.
TEST_F(EcuCounterTest, ARestartedCounterArmsAgainAfterAnUnreadEnd) {
  ASSERT_EQ(CntResult(kCntStart, 0), 0u);
  ASSERT_TRUE(WaitCounter(0));
  EXPECT_EQ(CntResult(kCntStop, 0), 0u);
  model->Pulse(0, 0);
  EXPECT_FALSE(KsIsPending(&cntWait));
  EXPECT_EQ(Board()->cntEnded[0], 1u);
  EXPECT_EQ(Board()->cntEvents[0].Count, 0u);  // the stop's code was not asked for
  ASSERT_EQ(CntResult(kCntStart, 0), 0u);
  ASSERT_TRUE(WaitCounter(0));
  EXPECT_TRUE(model->Counting(0));
}

// The stop of a counting channel queues its code (1) when the event mask asks for it, though
// the interrupt service routine acknowledged the stop bit before the step looks at it.
TEST_F(EcuCounterTest, AStoppedCounterQueuesItsStopCode) {
  ASSERT_EQ(Cnt(kCntEvent, [](CNT_PARAM_BLOCK& b) { b.EventMask = 1; }).Result, 0u);
  ASSERT_EQ(CntResult(kCntStart, 0), 0u);
  ASSERT_TRUE(WaitCounter(0));
  EXPECT_EQ(Cnt(kCntStop, [](CNT_PARAM_BLOCK& b) { b.EventMask = 1; }).Result, 0u);
  model->Pulse(0, 0);
  EXPECT_FALSE(KsIsPending(&cntWait));
  EXPECT_EQ(CounterEvents(0), std::vector<ULONG>{1});
  EXPECT_EQ(model->GroupEnable(5) & 0x10100u, 0u);  // the channel's match and carry are off
}

// The event information of a counter that has not matched yet names no value (the index
// before the first is not slot 255 of the list).
TEST_F(EcuCounterTest, NoMatchYetReadsAsNoEvent) {
  Board()->cntComparisonValues[1][255] = 0xDEAD;
  ULONG matched = 1;
  EXPECT_EQ(CounterEvents(1, &matched), std::vector<ULONG>{});
  EXPECT_EQ(matched, 0u);
}

// A wait names its channel: one the unit lacks ends at once as a bad parameter, and a second
// wait on a channel whose wait pends ends at once as busy while the first keeps its slot.
TEST_F(EcuCounterTest, AWaitOutsideTheChannelsOrBesideAPendingOneEndsAtOnce) {
  for (ULONG code : {IOCTL_VSA_CNT_AWAIT_EVENT, IOCTL_VSA_TM_AWAIT_EVENT}) {
    const bool counter = code == IOCTL_VSA_CNT_AWAIT_EVENT;
    if (counter)
      ASSERT_EQ(CntResult(kCntStart, 0), 0u);
    else
      ASSERT_EQ(Tm(kTmStartTimer, [](TM_PARAM_BLOCK& b) { b.Interval = 1000; }).Result, 0u);
    auto wait = [&](USHORT channel, KS_OVERLAPPED* overlapped) {
      CNT_PARAM_BLOCK cnt{};
      TM_PARAM_BLOCK tm{};
      cnt.Channel = tm.Timer = channel;
      void* block = counter ? static_cast<void*>(&cnt) : static_cast<void*>(&tm);
      const ULONG size = counter ? sizeof cnt : sizeof tm;
      KsDeviceIoControl(handle, code, block, size, block, size, nullptr, overlapped);
    };
    KS_OVERLAPPED outside{}, first{}, second{};
    wait(2, &outside);
    ASSERT_FALSE(KsIsPending(&outside));
    ULONG bytes = 0;
    KsGetOverlappedResult(handle, &outside, &bytes, TRUE);
    EXPECT_EQ(static_cast<NTSTATUS>(outside.Internal), STATUS_INVALID_PARAMETER);
    wait(0, &first);
    ASSERT_TRUE(KsIsPending(&first));
    wait(0, &second);
    ASSERT_FALSE(KsIsPending(&second));
    KsGetOverlappedResult(handle, &second, &bytes, TRUE);
    EXPECT_EQ(static_cast<NTSTATUS>(second.Internal), STATUS_DEVICE_BUSY);
    EXPECT_TRUE(KsIsPending(&first));
    if (counter)
      EXPECT_EQ(CntResult(kCntStop, 0), 0u);
    else
      EXPECT_EQ(TmResult(kTmStopTimer, 0), 0u);
    KsCancelIo(handle);
    KsGetOverlappedResult(handle, &first, &bytes, TRUE);
  }
}

// A preset list reloads the count at each match when the match output is routed to it.
TEST_F(EcuCounterTest, APresetListIsTakenInTurnAtEachMatch) {
  ASSERT_EQ(Cnt(kCntMode,
                [](CNT_PARAM_BLOCK& b) {
                  b.Channel = 1;
                  b.ComparisonMode = 3;
                })
                .Result,
            0u);
  EXPECT_EQ(model->Route(133), 289u);  // the match output to the reload
  std::vector<ULONG> presets = {100, 200};
  ASSERT_EQ(Cnt(kCntPresetReg,
                [&](CNT_PARAM_BLOCK& b) {
                  b.Channel = 1;
                  b.PresetCount = 2;
                  b.PresetBuffer = presets.data();
                  b.ListOption = 1;  // repeats
                })
                .Result,
            0u);
  ASSERT_EQ(SetComparisonList(1, {150, 250}, 1), 0u);
  ASSERT_EQ(CntResult(kCntStart, 1), 0u);
  EXPECT_EQ(model->GroupEnable(5), 0x80020200u);
  ASSERT_EQ(Cnt(kCntPreset,
                [](CNT_PARAM_BLOCK& b) {
                  b.Channel = 1;
                  b.PresetValue = 90;
                })
                .Result,
            0u);
  EXPECT_EQ(model->Count(1), 90u);
  ASSERT_TRUE(WaitCounter(1));
  EXPECT_EQ(model->Setting(kCounterUnit, kEcuCntPreset), (Words{1, 100}));
  model->Pulse(1, 60);  // 150: reload to 100, the next preset 200 and comparison 250
  EXPECT_FALSE(KsIsPending(&cntWait));
  EXPECT_EQ(model->Count(1), 100u);
  EXPECT_EQ(model->Setting(kCounterUnit, kEcuCntPreset), (Words{1, 200}));
  EXPECT_EQ(model->Setting(kCounterUnit, kEcuCntCompare), (Words{1, 250}));
  EXPECT_EQ(CntResult(kCntStop, 1), 0u);
  Cnt(kCntMode, [](CNT_PARAM_BLOCK& b) {
    b.Channel = 1;
    b.ComparisonMode = 2;
  });
  EXPECT_EQ(model->Route(133), 0u);
}

// Every counter request refuses a channel the board lacks with its own code, and the
// checks of its values; the older boards have no counter.
TEST_F(EcuCounterTest, CounterRefusals) {
  struct Case {
    ULONG code;
    USHORT direction;
    ULONG expected;
  };
  const Case channelCases[] = {
      {kCntMode, 0, 25000},          {kCntMode, 1, 25010},        {kCntPresetReg, 0, 25020},
      {kCntComparisonReg, 0, 25040}, {kCntInputSignal, 0, 25060}, {kCntInputSignal, 1, 25070},
      {kCntEvent, 0, 25080},         {kCntEvent, 1, 25090},       {kCntCallBack, 0, 25100},
      {kCntFilter, 0, 25120},        {kCntFilter, 1, 25131},      {kCntStart, 0, 25140},
      {kCntStop, 0, 25160},          {kCntPreset, 0, 25180},      {kCntStatus, 0, 25200},
      {kCntCount, 0, 25220},         {kCntResetStatus, 0, 25240}, {IOCTL_VSA_CNT_EVENT_INFO, 0, CNT_ERR_EVENT_CHANNEL},
  };
  for (const Case& c : channelCases) EXPECT_EQ(CntResult(c.code, 2, c.direction), c.expected) << std::hex << c.code;

  std::vector<ULONG> many(256, 7);
  EXPECT_EQ(Cnt(kCntPresetReg,
                [&](CNT_PARAM_BLOCK& b) {
                  b.PresetCount = 256;
                  b.PresetBuffer = many.data();
                })
                .Result,
            25021u);
  EXPECT_EQ(SetComparisonList(0, many), 25041u);
  many.pop_back();
  EXPECT_EQ(SetComparisonList(0, many), 0u);  // 255 values are taken
  EXPECT_EQ(Cnt(kCntPresetReg,
                [](CNT_PARAM_BLOCK& b) {
                  b.PresetCount = 3;
                  b.PresetBuffer = reinterpret_cast<PVOID>(0x10);
                })
                .Result,
            ULONG{CNT_ERR_PRESET_BUFFER});
  EXPECT_EQ(Cnt(kCntInputSignal, [](CNT_PARAM_BLOCK& b) { b.InputSignal = 5; }).Result, 25061u);
  // Input signal 10 is taken and changes nothing; 0 enables the terminal and routes it.
  BrdEcbSetEcuSignal(Board(), 134, 0);
  BrdEcbSetEcuSignal(Board(), 135, 0);
  EXPECT_EQ(Cnt(kCntInputSignal, [](CNT_PARAM_BLOCK& b) { b.InputSignal = 10; }).Result, 0u);
  EXPECT_EQ(model->Route(134), 0u);
  EXPECT_EQ(Cnt(kCntInputSignal,
                [](CNT_PARAM_BLOCK& b) {
                  b.Channel = 1;
                  b.InputSignal = 0;
                })
                .Result,
            0u);
  EXPECT_EQ(model->Route(135), 152u);
  EXPECT_EQ(Board()->inputEnable & 0x800000u, 0x800000u);
  // The filter: the block must name no index and learns the unit's.
  EXPECT_EQ(Cnt(kCntFilter, [](CNT_PARAM_BLOCK& b) { b.FilterIndex = 0; }).Result, 25123u);
  EXPECT_EQ(Cnt(kCntFilter,
                [](CNT_PARAM_BLOCK& b) {
                  b.Direction = 1;
                  b.FilterIndex = 0;
                })
                .Result,
            25130u);
  EXPECT_EQ(Cnt(kCntFilter,
                [](CNT_PARAM_BLOCK& b) {
                  b.FilterIndex = 0xFFFF;
                  b.FilterValue = 100;
                })
                .Result,
            25121u);
  CNT_PARAM_BLOCK filter = Cnt(kCntFilter, [](CNT_PARAM_BLOCK& b) {
    b.FilterIndex = 0xFFFF;
    b.FilterValue = 16000;
  });
  EXPECT_EQ(filter.Result, 0u);
  EXPECT_EQ(filter.FilterIndex, 3u);
  EXPECT_EQ(model->Setting(kTerminalUnit, 2), (Words{3, 3}));  // index 3, code of 16000
  EXPECT_EQ(Cnt(kCntFilter,
                [](CNT_PARAM_BLOCK& b) {
                  b.Direction = 1;
                  b.FilterIndex = 0xFFFF;
                })
                .FilterValue,
            16000u);
  // Modes the channel does not offer, also for a get.
  Board()->cntComparisonAvailable[0] = 1;
  EXPECT_EQ(Cnt(kCntMode, [](CNT_PARAM_BLOCK& b) { b.ComparisonMode = 2; }).Result, 25003u);
  Board()->cntComparisonAvailable[0] = 2;
  EXPECT_EQ(Cnt(kCntMode,
                [](CNT_PARAM_BLOCK& b) {
                  b.Direction = 1;
                  b.ComparisonMode = 1;
                })
                .Result,
            25002u);
  Board()->cntComparisonAvailable[0] = 3;
  // A channel that runs as a periodic timer refuses the counter's requests, the stop too.
  ASSERT_EQ(Tm(kTmStartTimer, [](TM_PARAM_BLOCK& b) { b.Interval = 1000; }).Result, 0u);
  EXPECT_EQ(CntResult(kCntStop, 0), ULONG{VSA_ERR_RUNNING});
  EXPECT_EQ(CntResult(kCntStart, 0), ULONG{VSA_ERR_RUNNING});
  EXPECT_EQ(CntResult(kCntStart, 1), 0u);
  EXPECT_EQ(TmResult(kTmStartCount, 1), ULONG{VSA_ERR_RUNNING});  // a started counter holds its channel
}

// Timer 1 as a periodic timer of 1250 us: half-millisecond counts with comparison value 2;
// each period ends a wait with its event (flag 0x2000000), the stop ends the last one.
TEST_F(EcuCounterTest, APeriodicTimerRaisesItsEventEveryPeriod) {
  ASSERT_EQ(Tm(kTmEvent,
               [](TM_PARAM_BLOCK& b) {
                 b.Timer = 1;
                 b.EventMask = 1;
               })
                .Result,
            0u);
  model->ClearLog();
  ASSERT_EQ(Tm(kTmStartTimer,
               [](TM_PARAM_BLOCK& b) {
                 b.Timer = 1;
                 b.Interval = 1250;
               })
                .Result,
            0u);
  EXPECT_EQ(model->Setting(kCounterUnit, kEcuCntDivider), (Words{1, 19999}));
  EXPECT_EQ(model->Setting(kCounterUnit, kEcuCntCompare), (Words{1, 2}));
  EXPECT_EQ(model->Route(135), 273u);
  EXPECT_EQ(model->Route(133), 289u);
  TM_PARAM_BLOCK state = Tm(kTmState, [](TM_PARAM_BLOCK& b) { b.Timer = 1; });
  EXPECT_EQ(state.Status, 1u);
  EXPECT_EQ(state.Running, 1u);
  EXPECT_FALSE(model->Counting(1));  // it runs from the first wait

  ASSERT_TRUE(WaitTimer(1));
  EXPECT_TRUE(model->Counting(1));
  EXPECT_EQ(model->GroupEnable(5), 0x80020200u);
  EXPECT_EQ(model->Route(129), 0u);
  for (int period = 0; period < 3; ++period) {
    model->Pulse(1, 2);
    EXPECT_FALSE(KsIsPending(&tmWait)) << period;
    EXPECT_EQ(TimerEvents(1), std::vector<ULONG>{1}) << period;
    EXPECT_EQ(model->Count(1), 0u);  // reloaded at the match
    ASSERT_TRUE(WaitTimer(1));
  }
  EXPECT_EQ(Extension(node)->Pending.EventFlagWord & 0x2000000, 0);

  ASSERT_EQ(Tm(kTmStopTimer,
               [](TM_PARAM_BLOCK& b) {
                 b.Timer = 1;
                 b.EventMask = 1;
               })
                .Result,
            0u);
  model->Pulse(1, 0);                  // the line rises for the stopped channel
  EXPECT_FALSE(KsIsPending(&tmWait));  // the stop interrupt ends the periodic use
  USHORT stopFlag = 0;
  EXPECT_EQ(TimerEvents(1, &stopFlag), std::vector<ULONG>{});
  EXPECT_EQ(stopFlag, 1u);
  state = Tm(kTmState, [](TM_PARAM_BLOCK& b) { b.Timer = 1; });
  EXPECT_EQ(state.Status, 0u);
  EXPECT_EQ(state.Running, 0u);
  EXPECT_EQ(Tm(kTmEvent,
               [](TM_PARAM_BLOCK& b) {
                 b.Timer = 1;
                 b.Direction = 1;
               })
                .EventMask,
            1u);
}

TEST_F(EcuCounterTest, ThePeriodChoosesTheCountUnit) {
  struct Case {
    ULONG interval;
    std::uint32_t divider, compare;
  };
  for (const Case& c : {Case{499, 39, 499}, Case{500, 19999, 1}, Case{1234, 19999, 2}}) {
    ASSERT_EQ(Tm(kTmStartTimer, [&](TM_PARAM_BLOCK& b) { b.Interval = c.interval; }).Result, 0u);
    EXPECT_EQ(model->Setting(kCounterUnit, kEcuCntDivider), (Words{0, c.divider})) << c.interval;
    EXPECT_EQ(model->Setting(kCounterUnit, kEcuCntCompare), (Words{0, c.compare})) << c.interval;
  }
}

// The time count runs from its own start pulse and is read without stopping it.
TEST_F(EcuCounterTest, TheTimeCountRunsAndIsReadWithoutStopping) {
  model->SetCountsPerRead(7);
  ASSERT_EQ(TmResult(kTmStartCount, 0), 0u);
  EXPECT_TRUE(model->Counting(0));
  EXPECT_EQ(model->Route(128), 0u);  // the start input back on its earlier source
  EXPECT_EQ(model->Setting(kCounterUnit, kEcuCntCompare), (Words{0, 3600000}));
  EXPECT_EQ(model->Setting(kCounterUnit, kEcuCntDivider), (Words{0, 39999}));
  EXPECT_EQ(Tm(kTmLap, [](TM_PARAM_BLOCK&) {}).Lap, 7u);
  EXPECT_EQ(Tm(kTmLap, [](TM_PARAM_BLOCK&) {}).Lap, 14u);
  TM_PARAM_BLOCK state = Tm(kTmState, [](TM_PARAM_BLOCK&) {});
  EXPECT_EQ(state.Status, 1u);
  EXPECT_EQ(state.Running, 0u);
  EXPECT_EQ(TmResult(kTmStartTimer, 0), ULONG{VSA_ERR_RUNNING});
  EXPECT_EQ(TmResult(kTmWait, 0), ULONG{VSA_ERR_RUNNING});
  EXPECT_EQ(CntResult(kCntStart, 0), ULONG{VSA_ERR_RUNNING});
  EXPECT_EQ(TmResult(kTmResetCount, 0), 0u);
  EXPECT_EQ(model->Count(0), 0u);
  EXPECT_EQ(TmResult(kTmStopCount, 0), 0u);
  EXPECT_FALSE(model->Counting(0));
  EXPECT_EQ(TmResult(kTmStartTimer, 0), 0u);  // free again
}

// The timed wait polls the count to the time asked; on a board whose count stands still
// it ends with its own code instead of holding the device, and leaves the channel free.
TEST_F(EcuCounterTest, TheTimedWaitEndsAlsoOnABoardThatDoesNotCount) {
  model->SetCountsPerRead(10);
  ASSERT_EQ(Tm(kTmWait,
               [](TM_PARAM_BLOCK& b) {
                 b.Timer = 1;
                 b.WaitTime = 1000;
               })
                .Result,
            0u);
  EXPECT_GE(model->Count(1), 1000u);
  EXPECT_FALSE(model->Counting(1));
  EXPECT_EQ(model->Route(129), 0u);
  EXPECT_EQ(model->Route(131), 0u);
  EXPECT_EQ(model->Setting(kCounterUnit, kEcuCntDivider), (Words{1, 39}));  // microseconds

  model->SetCountsPerRead(0);
  EXPECT_EQ(Tm(kTmWait,
               [](TM_PARAM_BLOCK& b) {
                 b.Timer = 1;
                 b.WaitTime = 1000;
               })
                .Result,
            ULONG{TM_ERR_WAIT_STALLED});
  EXPECT_FALSE(model->Counting(1));
  TM_PARAM_BLOCK state = Tm(kTmState, [](TM_PARAM_BLOCK& b) { b.Timer = 1; });
  EXPECT_EQ(state.Status, 0u);
  EXPECT_EQ(Board()->tmWaiting[1], 0u);
  EXPECT_EQ(TmResult(kTmStartTimer, 1), 0u);
}

TEST_F(EcuCounterTest, TimerRefusals) {
  struct Case {
    ULONG code;
    USHORT direction;
    ULONG expected;
  };
  const Case cases[] = {
      {kTmEvent, 0, 26000},      {kTmEvent, 1, 26010},     {kTmCallBack, 0, 26020},
      {kTmStartTimer, 0, 26040}, {kTmStopTimer, 0, 26060}, {kTmStartCount, 0, 26080},
      {kTmStopCount, 0, 26100},  {kTmLap, 0, 26120},       {kTmResetCount, 0, 26140},
      {kTmWait, 0, 26160},       {kTmState, 0, 26180},     {IOCTL_VSA_TM_EVENT_INFO, 0, TM_ERR_EVENT_TIMER}};
  for (const Case& c : cases) EXPECT_EQ(TmResult(c.code, 0xFFFF, c.direction), c.expected) << std::hex << c.code;
  Extension(node)->DeviceErrorState = VSA_DEVSTATE_REGISTRY;
  EXPECT_EQ(TmResult(kTmState, 0), ULONG{VSA_DEVSTATE_REGISTRY});
  EXPECT_EQ(CntResult(kCntChannels, 0), ULONG{VSA_DEVSTATE_REGISTRY});
  Extension(node)->DeviceErrorState = VSA_DEVSTATE_OK;
}

// The same requests from a 32-bit caller: its own block sizes, its fields at their offsets,
// and a comparison list named by a 4-byte pointer.
TEST_F(EcuCounterTest, ThirtyTwoBitCallersUseTheirOwnLayouts) {
  KS_HANDLE h32 = Handle(node, kProcess, true);
  auto* low =
      static_cast<ULONG*>(mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0));
  ASSERT_NE(low, MAP_FAILED);
  low[0] = 11;
  low[1] = 22;
  CNT_PARAM_BLOCK32 list{};
  list.Channel = 1;
  list.ComparisonCount = 2;
  list.ComparisonBuffer = static_cast<ULONG>(reinterpret_cast<ULONG_PTR>(low));
  list.Result = 0xEEEE;
  ULONG bytes = 0;
  ASSERT_TRUE(KsDeviceIoControl(h32, kCntComparisonReg, &list, sizeof list, &list, sizeof list, &bytes, nullptr));
  EXPECT_EQ(bytes, ULONG{VSA_CNT_BLOCK32_SIZE});
  EXPECT_EQ(list.Result, 0u);
  EXPECT_EQ(Board()->cntComparisonCount[1], 2u);
  EXPECT_EQ(Board()->cntComparisonValues[1][1], 22u);
  munmap(low, 4096);

  CNT_PARAM_BLOCK32 channels{};
  ASSERT_TRUE(
      KsDeviceIoControl(h32, kCntChannels, &channels, sizeof channels, &channels, sizeof channels, &bytes, nullptr));
  USHORT count = 0;
  std::memcpy(&count, reinterpret_cast<UCHAR*>(&channels) + 0x442, sizeof count);
  EXPECT_EQ(count, 2u);

  std::vector<UCHAR> timer(VSA_TM_BLOCK32_SIZE, 0);
  const ULONG interval = 499;
  std::memcpy(&timer[0x18], &interval, sizeof interval);
  ASSERT_TRUE(KsDeviceIoControl(h32, kTmStartTimer, timer.data(), VSA_TM_BLOCK32_SIZE, timer.data(),
                                VSA_TM_BLOCK32_SIZE, &bytes, nullptr));
  EXPECT_EQ(bytes, ULONG{VSA_TM_BLOCK32_SIZE});
  EXPECT_EQ(model->Setting(kCounterUnit, kEcuCntCompare), (Words{0, 499}));
  std::vector<UCHAR> state(VSA_TM_BLOCK32_SIZE, 0);
  ASSERT_TRUE(KsDeviceIoControl(h32, kTmState, state.data(), VSA_TM_BLOCK32_SIZE, state.data(), VSA_TM_BLOCK32_SIZE,
                                &bytes, nullptr));
  ULONG status = 0, result = 1;
  USHORT running = 0;
  std::memcpy(&result, &state[0], 4);
  std::memcpy(&status, &state[0x1C], 4);
  std::memcpy(&running, &state[0x430], 2);
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(status, 1u);
  EXPECT_EQ(running, 1u);
  CloseHandle(h32);
}

// Digital I/O of the terminals: the input lines are enabled before each read, output bits
// change the kept word, and the digital-input filter takes the board's values.
TEST_F(EcuCounterTest, DigitalBitsBytesAndTheFilter) {
  auto digital = [&](ULONG code, auto fill) {
    DIGITAL_PARAM_BLOCK block{};
    fill(block);
    ULONG bytes = 0;
    EXPECT_TRUE(KsDeviceIoControl(handle, code, &block, sizeof block, &block, sizeof block, &bytes, nullptr));
    return block;
  };
  model->SetInputPort(0x1A5);
  DIGITAL_PARAM_BLOCK bit = digital(IOCTL_VSA_DIGITAL_BIT, [](DIGITAL_PARAM_BLOCK& b) {
    b.Selector = 1;
    b.BitNumber = 2;
  });
  EXPECT_EQ(bit.Result, 0);
  EXPECT_EQ(bit.Value, 1u);
  EXPECT_EQ(Board()->inputEnable & 0xFFu, 0xFFu);
  EXPECT_EQ(model->InputEnablePort() & 0xFFu, 0u);  // the complement
  EXPECT_EQ(digital(IOCTL_VSA_DIGITAL_BYTE, [](DIGITAL_PARAM_BLOCK& b) { b.Selector = 1; }).Value, 0xA5u);
  for (USHORT refused : {USHORT{8}, USHORT{0xFFFF}}) {
    EXPECT_EQ(digital(IOCTL_VSA_DIGITAL_BIT,
                      [&](DIGITAL_PARAM_BLOCK& b) {
                        b.Selector = 1;
                        b.BitNumber = refused;
                      })
                  .Result,
              24000);
    EXPECT_EQ(digital(IOCTL_VSA_DIGITAL_BIT, [&](DIGITAL_PARAM_BLOCK& b) { b.BitNumber = refused; }).Result, 24020);
  }
  for (USHORT b3 : {USHORT{3}, USHORT{5}})
    digital(IOCTL_VSA_DIGITAL_BIT, [&](DIGITAL_PARAM_BLOCK& b) {
      b.BitNumber = b3;
      b.OutputValue = 1;
    });
  EXPECT_EQ(model->OutputPort(), 0x28u);
  digital(IOCTL_VSA_DIGITAL_BIT, [](DIGITAL_PARAM_BLOCK& b) { b.BitNumber = 3; });
  EXPECT_EQ(model->OutputPort(), 0x20u);
  EXPECT_EQ(digital(IOCTL_VSA_DIGITAL_BYTE, [](DIGITAL_PARAM_BLOCK& b) { b.OutputValue = 0x5A; }).Result, 0);
  EXPECT_EQ(model->OutputPort(), 0x5Au);
  EXPECT_EQ(digital(IOCTL_VSA_DIGITAL_BYTE,
                    [](DIGITAL_PARAM_BLOCK& b) {
                      b.PortNumber = 1;
                      b.Selector = 1;
                    })
                .Result,
            24010);
  EXPECT_EQ(digital(IOCTL_VSA_DIGITAL_BYTE, [](DIGITAL_PARAM_BLOCK& b) { b.PortNumber = 1; }).Result, 24030);

  DIGITAL_PARAM_BLOCK filter = digital(kDiFilter, [](DIGITAL_PARAM_BLOCK& b) {
    b.FilterValue = 128;
    b.BitNumber = 9;
  });
  EXPECT_EQ(filter.Result, 0);
  EXPECT_EQ(filter.BitNumber, 0u);
  EXPECT_EQ(model->Setting(kTerminalUnit, 2), (Words{0, 2}));  // kind 1: index 0, code of 128
  EXPECT_EQ(digital(kDiFilter, [](DIGITAL_PARAM_BLOCK& b) { b.Selector = 1; }).FilterValue, 128u);
  EXPECT_EQ(digital(kDiFilter, [](DIGITAL_PARAM_BLOCK& b) { b.FilterValue = 100; }).Result, 24041);
}

}  // namespace
}  // namespace ecu_test
