// The polling thread of the boards that keep their samples in board memory, against a
// small simulation of a family-A board's command port.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>

#include "driver/board/legacy_board.h"
#include "driver/frame/ai_common.h"
#include "driver/frame/ai_requests.h"
#include "platform/kernel/kernel_host.h"

namespace {

constexpr USHORT kBase = 0x300;

// Answers the read commands of a family-A board: pointers and the switch byte come back
// byte by byte, least significant first, after their command on base+6.
class FamilyABoardSim : public ks::PortSpace {
 public:
  std::uint32_t Read(std::uint32_t port, int) override {
    if (port == kBase) return 0xF000u | (nextSample++ & 0x0FFF);  // sample words with noise above 12 bits
    if (port != kBase + 7u) return 0;
    ULONG value = 0;
    switch (command_) {
      case 18: value = writePointer; break;
      case 19: value = readPointer; break;
      case 36: value = switchByte; break;
      default: break;
    }
    return (value >> (8 * byte_++)) & 0xFF;
  }
  void Write(std::uint32_t port, int, std::uint32_t value) override {
    if (port == kBase + 6u) {
      command_ = value;
      byte_ = 0;
      if (value == 18) ++writePointerReads;
    }
  }
  std::atomic<ULONG> writePointer{0};
  std::atomic<int> writePointerReads{0};  // one per pass of the polling thread
  std::atomic<ULONG> readPointer{0};
  UCHAR switchByte = 0x80;  // the write pointer is latched: one read suffices
  std::atomic<ULONG> nextSample{0};

 private:
  std::atomic<std::uint32_t> command_{0};
  std::atomic<int> byte_{0};
};

// Reads what the polling thread writes, under the thread's own lock.
template <typename Read>
auto UnderPollLock(PDEVICE_EXTENSION ext, Read read) {
  KIRQL irql;
  KeAcquireSpinLock(&ext->PollLock, &irql);
  auto value = read();
  KeReleaseSpinLock(&ext->PollLock, irql);
  return value;
}

// Moves the clock on a millisecond at a time (the polling thread's pause) until `done` holds;
// false after 30 s, far beyond any wait for a thread on a busy machine.
template <typename Predicate>
bool WaitUntil(Predicate done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    ks::AdvanceClockMs(1);
    usleep(1000);
  }
  return true;
}

TEST(PollThread, RaisesTheDataCountOnceAndEndsWithTheAcquisition) {
  FamilyABoardSim sim;
  ks::SetPortSpace(&sim);
  auto board = std::make_unique<LEGACY_BOARD>();
  BrdInitBoard(board.get(), 0, 0, kBase, 0);
  auto ext = std::make_unique<DEVICE_EXTENSION>();
  KeInitializeSpinLock(&ext->DeviceLock);
  KeInitializeSpinLock(&ext->PollLock);
  KeInitializeDpc(&ext->EventDpc, DrvEventDpc, ext.get());
  KeInitializeEvent(&ext->PollThreadExit, NotificationEvent, FALSE);
  ext->LegacyBoard = board.get();
  ext->BoardType = 0;
  BrdSetAiEventMask(board.get(), AI_EVENT_DATA_COUNT);
  BrdSetAiEventSamples(board.get(), 100);

  AI_PARAM_BLOCK block{};
  ReqAiStart(ext.get(), &block);
  ASSERT_EQ(block.Result, 0u);
  EXPECT_EQ(ext->PollThreadRunning, 1);
  ReqAiStart(ext.get(), &block);
  EXPECT_EQ(block.Result, (ULONG)VSA_ERR_RUNNING);

  PDEVICE_EXTENSION e = ext.get();
  PLEGACY_BOARD b = board.get();
  auto status = [&] { return UnderPollLock(e, [&] { return BrdGetAiStatus(b); }); };
  sim.writePointer = 60;
  // The pass that read 60 has ended once the next one reads the pointer again.
  const int reads = sim.writePointerReads;
  EXPECT_TRUE(WaitUntil([&] { return sim.writePointerReads >= reads + 2; }));
  EXPECT_EQ(status() & AI_STATUS_DATA_COUNT, 0u);

  sim.writePointer = 100;
  EXPECT_TRUE(WaitUntil([&] { return (status() & AI_STATUS_DATA_COUNT) != 0; }));
  EXPECT_EQ(UnderPollLock(e, [&] { return BrdGetAiEventFlags(b); }), AI_EVENT_DATA_COUNT);
  EXPECT_EQ(UnderPollLock(e, [&] { return (int)e->AiEventWaits; }), -1);

  AI_PARAM_BLOCK stop{};
  stop.EventMask = AI_EVENT_DATA_COUNT;
  ReqAiStop(ext.get(), &stop);
  EXPECT_EQ(stop.Result, 0u);
  EXPECT_TRUE(WaitUntil([&] { return KeReadStateEvent(&ext->PollThreadExit) != 0; }));
  EXPECT_EQ(ext->PollThreadRunning, 0);
  EXPECT_TRUE(ks::JoinSystemThreads(30000));  // a hang, not a slow machine, takes that long
  KeFlushQueuedDpcs();
  ks::SetPortSpace(nullptr);
}

TEST(BoardMemoryData, FetchIsClippedToTheStoredSamplings) {
  FamilyABoardSim sim;
  ks::SetPortSpace(&sim);
  auto board = std::make_unique<LEGACY_BOARD>();
  BrdInitBoard(board.get(), 0, 0, kBase, 0);
  auto ext = std::make_unique<DEVICE_EXTENSION>();
  KeInitializeSpinLock(&ext->DeviceLock);
  ext->LegacyBoard = board.get();
  BrdSetAiChannelCount(board.get(), 2);
  sim.writePointer = 8;
  sim.nextSample = 100;

  AI_PARAM_BLOCK count{};
  ReqAiGetSamplingCount(ext.get(), &count);
  EXPECT_EQ(count.Result, 0u);
  EXPECT_EQ(count.SamplingCount, 4u);

  ULONG values[20] = {};
  AI_PARAM_BLOCK data{};
  data.SamplingTimes = 10;
  data.DataBuffer = values;
  ReqAiGetSamplingData(ext.get(), &data);
  EXPECT_EQ(data.Result, 21580u);
  EXPECT_EQ(data.SamplingTimes, 4u);
  EXPECT_EQ(values[0], 100u);  // masked to 12 bits
  EXPECT_EQ(values[7], 107u);
  EXPECT_EQ(values[8], 0u);
  ks::SetPortSpace(nullptr);
}

}  // namespace
