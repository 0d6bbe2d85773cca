// The older boards' interrupt work and the stop arithmetic, on a bare device extension with
// a FIFO board behind a recording port space; and request checks no board type reaches.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "driver/board/tests/board_fixture.h"
#include "driver/frame/ai_common.h"
#include "driver/frame/ai_requests.h"

namespace {

struct BareDevice {
  explicit BareDevice(USHORT type) : board(type), ext(std::make_unique<DEVICE_EXTENSION>()) {
    KeInitializeSpinLock(&ext->DeviceLock);
    KeInitializeSpinLock(&ext->PollLock);
    KeInitializeDpc(&ext->EventDpc, DrvEventDpc, ext.get());
    ext->BoardType = type;
    ext->LegacyBoard = board.get();
    ext->Opened = 1;
  }
  ~BareDevice() { KeFlushQueuedDpcs(); }
  BoardUnderTest board;
  std::unique_ptr<DEVICE_EXTENSION> ext;
};

// Queues `scans` scans of `channels` samples in the FIFO of a type-4 board.
void QueueFifo(PortRecorder& ports, int scans, int channels, USHORT first) {
  for (int i = 0; i < scans * channels; ++i) {
    ports.Queue(6, {0x02});
    ports.Queue(0, {(std::uint32_t)(first + i)});
  }
  ports.Queue(6, {0x00});
}

class FifoInterrupt : public ::testing::Test {
 protected:
  void SetUp() override {
    PLEGACY_BOARD b = dev.board.get();
    ASSERT_EQ(BrdAllocAiBuffer(b, LEGACY_RING_SAMPLES), 0u);
    BrdSetAiChannelCount(b, 2);
    BrdSetAiStopTimes(b, 3);
    BrdUpdateAiStatus(b, 0, AI_STATUS_RUNNING);
  }
  BareDevice dev{4};
};

TEST_F(FifoInterrupt, SamplesGoToTheRingAndTheStopFallsAfterTheStopTimes) {
  PLEGACY_BOARD b = dev.board.get();
  QueueFifo(dev.board.ports, 3, 2, 100);
  DrvIsrLegacyAi(dev.ext.get(), 0xC08A, 0x2);
  EXPECT_EQ(BrdGetAiBufferCount(b), 6u);
  EXPECT_EQ(b->AiRing[5], 105);
  EXPECT_EQ(BrdGetAiEnded(b), 0);

  QueueFifo(dev.board.ports, 1, 2, 200);
  DrvIsrLegacyAi(dev.ext.get(), 0xC08A, 0x2);
  EXPECT_EQ(BrdGetAiEnded(b), 1);
  EXPECT_EQ(BrdGetAiStatus(b) & AI_STATUS_RUNNING, 0u);
  EXPECT_EQ(BrdGetAiEventFlags(b), AI_EVENT_STOP);
  EXPECT_EQ(BrdGetAiRepeatTotal(b), 1u);
  EXPECT_EQ(BrdGetAiSavedPosition(b), 6u);
  EXPECT_EQ(BrdGetAiBufferCount(b), 8u);  // the scan that met the stop is stored too
}

TEST_F(FifoInterrupt, OverrunBitsEndTheRun) {
  PLEGACY_BOARD b = dev.board.get();
  dev.board.ports.Clear();
  DrvIsrLegacyAi(dev.ext.get(), 0xC08A, 0x80);
  EXPECT_EQ(BrdGetAiStatus(b) & AI_STATUS_OVERRUN, AI_STATUS_OVERRUN);
  EXPECT_EQ(BrdGetAiStatus(b) & AI_STATUS_RUNNING, 0u);
  EXPECT_EQ(BrdGetAiEventFlags(b), AI_EVENT_OVERRUN);
  EXPECT_EQ(BrdGetIntMask(b), 0u);
  // The board was stopped: interrupts masked (command 4), sampling stopped (command 9).
  auto steps = dev.board.ports.Steps();
  EXPECT_NE(std::find(steps.begin(), steps.end(), PortStep{'W', 8, 1, 9}), steps.end());
}

TEST_F(FifoInterrupt, LevelStartStoresNothingUntilMet) {
  PLEGACY_BOARD b = dev.board.get();
  BrdSetAiStartTrigger(b, 3);
  BrdSetAiStartTriggerChannel(b, 1);
  BrdSetAiStartLevelDirection(b, 1);
  BrdSetAiStartLevel(b, 2048);  // band 2046 .. 2050
  BrdUpdateAiStatus(b, 0, AI_STATUS_WAIT_START);
  QueueFifo(dev.board.ports, 3, 2, 3000);
  DrvIsrLegacyAi(dev.ext.get(), 0xC08A, 0x2);
  EXPECT_EQ(BrdGetAiBufferCount(b), 0u);
  EXPECT_EQ(dev.ext->Pending.EventFlagWord & VSA_EVENT_AI, 0);
  // Channel 1 dips to 2000 (arms), then reaches 2100 (met).
  const USHORT fifo[] = {1, 2000, 2, 2100, 3, 2200};
  for (USHORT v : fifo) {
    dev.board.ports.Queue(6, {0x02});
    dev.board.ports.Queue(0, {v});
  }
  dev.board.ports.Queue(6, {0x00});
  DrvIsrLegacyAi(dev.ext.get(), 0xC08A, 0x2);
  EXPECT_EQ(BrdGetAiStatus(b) & AI_STATUS_WAIT_START, 0u);
  EXPECT_EQ(BrdGetAiEventFlags(b), AI_EVENT_START);
  EXPECT_EQ(BrdGetAiBufferCount(b), 6u);  // all scans of the interrupt that met it
}

TEST(BoardMemoryInterrupt, EndOfConversionClearsRunningAndRaisesTheStop) {
  BareDevice dev(0);
  PLEGACY_BOARD b = dev.board.get();
  BrdUpdateAiStatus(b, 0, AI_STATUS_RUNNING | AI_STATUS_WAIT_START);
  DrvIsrLegacyAi(dev.ext.get(), 0x199, 0x1);
  EXPECT_EQ(BrdGetAiStatus(b) & 0x3u, 0u);
  EXPECT_EQ(BrdGetAiEventFlags(b), AI_EVENT_STOP);
  EXPECT_EQ(BrdGetAiEnded(b), 1);
  EXPECT_EQ(BrdGetIntMask(b), 0u);

  // A negative armed count stops the acquisition as an overrun and raises nothing.
  BrdUpdateAiStatus(b, 0, AI_STATUS_RUNNING);
  BrdClearAiEventFlags(b, 0xFFFFFFFF);
  dev.ext->AiEventWaits = -1;
  DrvIsrLegacyAi(dev.ext.get(), 0x199, 0x8);
  EXPECT_EQ(BrdGetAiStatus(b) & AI_STATUS_OVERRUN, AI_STATUS_OVERRUN);
  EXPECT_EQ(BrdGetAiEventFlags(b), AI_EVENT_OVERRUN);
}

TEST(OutputInterrupt, FifoRefillsFromTheRingUntilItIsEmpty) {
  BareDevice dev(500);
  PLEGACY_BOARD b = dev.board.get();
  ASSERT_EQ(BrdAllocAoBuffer(b, LEGACY_RING_SAMPLES), 0u);
  for (USHORT v : {0x100, 0x200, 0x300}) BrdPutAoBufferSample(b, v);
  BrdUpdateAoStatus(b, 0, AO_STATUS_RUNNING);
  dev.board.ports.Clear();
  DrvIsrLegacyAo(dev.ext.get(), 0x40000, 0x40000);
  EXPECT_EQ(dev.board.ports.Steps(), (std::vector<PortStep>{{'W', 4, 1, 0x40}, {'W', 0, 2, 0x100}}));
  DrvIsrLegacyAo(dev.ext.get(), 0x40000, 0x40000);
  DrvIsrLegacyAo(dev.ext.get(), 0x40000, 0x40000);
  EXPECT_EQ(BrdGetAoOutputCount(b), 3u);
  EXPECT_EQ(BrdGetAoEnded(b), 0);
  DrvIsrLegacyAo(dev.ext.get(), 0x40000, 0x40000);  // nothing left: the output ends
  EXPECT_EQ(BrdGetAoEnded(b), 1);
  EXPECT_EQ(BrdGetAoStatus(b) & AO_STATUS_RUNNING, 0u);
  EXPECT_EQ(BrdGetAoEventFlags(b), AO_EVENT_STOP);
  EXPECT_EQ(dev.ext->Pending.EventFlagWord & VSA_EVENT_AO, (LONG)VSA_EVENT_AO);
}

TEST(StopArithmetic, CountsBeyondThirtyTwoBitsStopAtTheirOwnLap) {
  BoardUnderTest demo(10000);
  PLEGACY_BOARD b = demo.get();
  ASSERT_EQ(BrdAllocAiBuffer(b, LEGACY_RING_SAMPLES), 0u);
  BrdSetAiStopTimes(b, 2147483647u);  // what the recorder asks for
  USHORT scan[4] = {};
  // (2^31 - 1) x 4 samples = 32767 laps and 262,140 samples; in 32 bits the product
  // wraps to 16383 laps and would stop a run of 4 channels after a quarter of its length.
  b->AiRingWrite = 262140;
  b->AiRingLaps = 16383;
  EXPECT_FALSE(DrvAiStopFallsHere(b, scan, 4));
  b->AiRingLaps = 32767;
  EXPECT_TRUE(DrvAiStopFallsHere(b, scan, 4));
  // A small run stops in the first lap at stop times x channels.
  BrdSetAiStopTimes(b, 1000);
  b->AiRingLaps = 0;
  b->AiRingWrite = 4000;
  EXPECT_TRUE(DrvAiStopFallsHere(b, scan, 4));
  BrdSetAiStopTrigger(b, 4);  // stop by command: never here
  EXPECT_FALSE(DrvAiStopFallsHere(b, scan, 4));
}

TEST(StopArithmetic, TheStopCountsWrittenSamplesWhileTheCallerFetches) {
  BoardUnderTest demo(10000);
  PLEGACY_BOARD b = demo.get();
  ASSERT_EQ(BrdAllocAiBuffer(b, LEGACY_RING_SAMPLES), 0u);
  BrdSetAiStopTimes(b, 10);
  USHORT scan[2] = {};
  const USHORT samples[2] = {1, 2};
  int stoppedAt = -1;
  for (int j = 1; j <= 20 && stoppedAt < 0; ++j) {
    BrdPutAiBufferSamples(b, 2, samples);
    ULONG taken[2];
    BrdTakeAiBufferSamples(b, 2, taken);  // the caller keeps the fill at 0
    if (DrvAiStopFallsHere(b, scan, 2)) stoppedAt = j;
  }
  EXPECT_EQ(stoppedAt, 10);
}

TEST(AiMemorySizeRequest, ARingLargerThanTheDriversIsRefused) {
  BareDevice dev(4);
  dev.board->Caps[166] = 1;  // no older type offers the set; the check must hold anyway
  AI_PARAM_BLOCK block{};
  block.MemorySize = LEGACY_RING_SAMPLES + 1;
  ReqAiMemorySize(dev.ext.get(), &block);
  EXPECT_EQ(block.Result, 21821u);
  block.MemorySize = 0;
  ReqAiMemorySize(dev.ext.get(), &block);
  EXPECT_EQ(block.Result, 21821u);
  EXPECT_EQ(BrdGetAiMemorySize(dev.board.get()), LEGACY_RING_SAMPLES);
  block.MemorySize = 1000;
  ReqAiMemorySize(dev.ext.get(), &block);
  EXPECT_EQ(block.Result, 0u);
  EXPECT_EQ(BrdGetAiMemorySize(dev.board.get()), 1000u);
}

TEST(AiRequestsWithoutBoard, EcuBoardsAndClosedDevicesAnswerNotSupported) {
  auto ext = std::make_unique<DEVICE_EXTENSION>();
  KeInitializeSpinLock(&ext->DeviceLock);
  AI_PARAM_BLOCK block{};
  ReqAiStart(ext.get(), &block);
  EXPECT_EQ(block.Result, (ULONG)VSA_ERR_NOT_SUPPORTED);  // no board object before the open
  ext->DeviceErrorState = 7;
  ReqAiStatus(ext.get(), &block);
  EXPECT_EQ(block.Result, 7u);
}

}  // namespace

namespace {

TEST(CallerCopies, AreRefusedAboveApcLevel) {
  ks::ThrowOnBugCheck(true);
  ULONG target[2] = {};
  const ULONG values[2] = {1, 2};
  KSPIN_LOCK lock;
  KeInitializeSpinLock(&lock);
  KIRQL irql;
  KeAcquireSpinLock(&lock, &irql);
  EXPECT_THROW(AiCopyToCaller(target, values, 2), ks::BugCheck);
  KeReleaseSpinLock(&lock, irql);
  EXPECT_TRUE(AiCopyToCaller(target, values, 2));
  EXPECT_EQ(target[1], 2u);
  ks::ThrowOnBugCheck(false);
}

}  // namespace

namespace {

TEST(FamilyARequests, InputMethodMustMatchTheSwitch) {
  BareDevice dev(0);
  AI_PARAM_BLOCK block{};
  block.InputMethod = 0;
  dev.board.ports.Queue(7, {0x00});  // the switch: single-ended
  ReqAiInputMethod(dev.ext.get(), &block);
  EXPECT_EQ(block.Result, 0u);
  block.InputMethod = 1;
  dev.board.ports.Queue(7, {0x00});
  ReqAiInputMethod(dev.ext.get(), &block);
  EXPECT_EQ(block.Result, 21001u);
  EXPECT_EQ(BrdGetAiMaxChannels(dev.board.get()), 16);
}

TEST(FamilyARequests, RangeVariantIsCheckedWithTheInterruptConnected) {
  BareDevice dev(0);
  KINTERRUPT interrupt{};
  KeInitializeSpinLock(&interrupt.Lock);
  interrupt.Irql = interrupt.SynchronizeIrql = 5;
  interrupt.Connected = TRUE;
  dev.ext->InterruptObject = &interrupt;
  dev.ext->InterruptConnected = 1;

  AI_PARAM_BLOCK block{};
  block.Range = 50;  // bipolar switch setting: codes above 49 refused
  dev.board.ports.Queue(7, {0x00});
  ReqAiRange(dev.ext.get(), &block);
  EXPECT_EQ(block.Result, 21042u);
  block.Range = 1;  // unipolar setting (bit 2): codes of 14 and below refused
  dev.board.ports.Queue(7, {0x04});
  ReqAiRange(dev.ext.get(), &block);
  EXPECT_EQ(block.Result, 21043u);
  block.Range = 2;
  dev.board.ports.Queue(7, {0x00});
  ReqAiRange(dev.ext.get(), &block);
  EXPECT_EQ(block.Result, 0u);
  EXPECT_EQ(BrdGetAiRange(dev.board.get(), 15), 2);  // family A: one range for all channels
  block.Range = 7;
  ReqAiSetRangeAll(dev.ext.get(), &block);
  EXPECT_EQ(block.Result, 21060u);
}

}  // namespace
