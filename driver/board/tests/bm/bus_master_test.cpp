// Bus-master input and output of an event-control board (type 10) end to end: the set-up at
// device start, the requests that hand over the caller's memory, the start, the controller
// (modelled in the port space) moving samples through the DMA adapter, the interrupts and
// events, positions with their laps, release, close and cancel; the memory of another program
// lent through the shared kernel host.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

#include "driver/board/ecu/ecu_board.h"
#include "driver/board/tests/bm/bus_master_model.h"
#include "driver/frame/ai_transfer.h"
#include "driver/frame/ao_transfer.h"
#include "driver/frame/drv_bus_master.h"
#include "driver/frame/tests/frame_fixture.h"
#include "platform/base/files.h"
#include "platform/base/mbcs.h"
#include "platform/kernel/kernel_sharing.h"
#include "platform/testing/child_program.h"
#include "platform/testing/wait_until.h"

namespace {

using frame_test::Store;

constexpr ULONG kProcess = 91;
constexpr std::uint32_t kBase1 = 0x300, kBase2 = 0x400;
constexpr ULONG kVector = 0x66;
constexpr ULONG kAiTransferMode = 0x222218, kAiTransferData = 0x22221C, kAiEventTransferTimes = 0x222238;
constexpr ULONG kAiTransferCount = 0x22223C, kAiTransferLap = 0x222240, kAiEvent = 0x2221C8;
constexpr ULONG kAiStart = 0x2221D0, kAiStop = 0x2221E0;
constexpr ULONG kAoTransferMode = 0x222394, kAoTransferData = 0x222398, kAoEventTransferTimes = 0x2223A4;
constexpr ULONG kAoTransferCount = 0x2223A8, kAoTransferLap = 0x2223AC, kAoStart = 0x222354, kAoChannels = 0x222324,
                kAoStatus = 0x22236C, kAoStop = 0x222364, kAoMemoryType = 0x222330;

ks::BoardConfig BusMasterBoard() {
  ks::BoardConfig config = frame_test::LegacyBoard(u"VSA EX-0010A", kVector, u"0001");
  config.ports = {{kBase1, 0x40}, {kBase2, bm_model::BusMasterModel::kRegisterBytes}};
  return config;
}

// Caller memory the direct-I/O request lends: page-aligned, plus an offset.
struct CallerMemory {
  CallerMemory(std::size_t words, std::size_t offsetBytes = 0)
      : raw(static_cast<char*>(std::aligned_alloc(4096, (words * 4 + offsetBytes + 4095) / 4096 * 4096 + 4096))),
        words(reinterpret_cast<std::uint32_t*>(raw + offsetBytes)),
        count(words) {
    std::memset(this->words, 0xEE, words * 4);
  }
  ~CallerMemory() { std::free(raw); }
  char* raw;
  std::uint32_t* words;
  std::size_t count;
};

class BusMasterTest : public frame_test::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    ks::ThrowOnBugCheck(true);
    ks::SetDmaMapRegisterGrant(grant);
    PrepareRegistry();
    model = std::make_unique<bm_model::BusMasterModel>(ports, kBase2, kVector);
    ks::SetPortSpace(model.get());
    AddAndStart(frame_test::DemoBoard());
    node = AddAndStart(BusMasterBoard());
    handle = Handle(node, kProcess);
    ASSERT_EQ(Open(handle, kProcess), VSA_OK);
  }
  void TearDown() override {
    // Loans still pending end as cancelled; their results are collected.
    if (!removed) KsCancelIo(handle);
    for (KS_OVERLAPPED* o : {&aiAttach, &aoAttach})
      if (o->State) Outcome(o);
    if (!removed) Close(handle, kProcess);
    FrameTest::TearDown();
    EXPECT_EQ(ks::DmaOutstanding().adapters, 0);
    EXPECT_EQ(ks::DmaOutstanding().mapRegisters, 0);
    EXPECT_EQ(ks::DmaOutstanding().systemMappings, 0);
    ks::SetPortSpace(nullptr);
    model.reset();
    ks::SetDmaMapRegisterGrant(0);
    ks::ThrowOnBugCheck(false);
  }
  virtual void PrepareRegistry() {}

  BUS_MASTER& Bm() { return Extension(node)->BusMaster; }
  ECU_BOARD* Board() { return Extension(node)->EcuBoard; }

  AI_PARAM_BLOCK AiRequest(ULONG code, AI_PARAM_BLOCK block = {}) { return Ai(handle, code, block); }
  AO_PARAM_BLOCK AoRequest(ULONG code, AO_PARAM_BLOCK block = {}) {
    ULONG returned = 0;
    EXPECT_TRUE(KsDeviceIoControl(handle, code, &block, sizeof block, &block, sizeof block, &returned, nullptr));
    return block;
  }
  // Lends caller memory with a direct-I/O request, which pends.
  void Attach(ULONG code, CallerMemory& memory, KS_OVERLAPPED* overlapped) {
    EXPECT_FALSE(KsDeviceIoControl(handle, code, nullptr, 0, memory.words, static_cast<ULONG>(memory.count * 4),
                                   nullptr, overlapped));
    EXPECT_EQ(KsGetLastError(), static_cast<ULONG>(ERROR_IO_PENDING));
  }
  NTSTATUS Outcome(KS_OVERLAPPED* overlapped) {
    ULONG bytes = 0;
    KsGetOverlappedResult(handle, overlapped, &bytes, TRUE);
    return static_cast<NTSTATUS>(overlapped->Internal);
  }
  ULONG Release(ULONG code) {
    ULONG returned = 7;
    EXPECT_TRUE(KsDeviceIoControl(handle, code, nullptr, 0, nullptr, 0, &returned, nullptr));
    return returned;
  }
  // Input by bus master into `memory`, a ring when asked.
  void PrepareInput(CallerMemory& memory, bool ring, ULONG interruptEvery) {
    AI_PARAM_BLOCK mode{};
    mode.TransferMode = 1;
    ASSERT_EQ(AiRequest(kAiTransferMode, mode).Result, VSA_OK);
    AI_PARAM_BLOCK events{};
    events.EventMask = 0x100;
    ASSERT_EQ(AiRequest(kAiEvent, events).Result, VSA_OK);
    AI_PARAM_BLOCK every{};
    every.EventTransferTimes = interruptEvery;
    ASSERT_EQ(AiRequest(kAiEventTransferTimes, every).Result, VSA_OK);
    Attach(IOCTL_VSA_AI_ATTACH_USER_BUFFER, memory, &aiAttach);
    AI_PARAM_BLOCK data{};
    data.TransferSize = static_cast<ULONG>(memory.count);
    data.TransferBuffer = memory.words;
    data.TransferRing = ring ? 1 : 0;
    data.TransferTag = kProcess;
    ASSERT_EQ(AiRequest(kAiTransferData, data).Result, VSA_OK);
  }

  // Output by bus master of `memory` on two channels, started; a ring when asked.
  void StartOutput(CallerMemory& memory, bool ring = false) {
    AO_PARAM_BLOCK channels{};
    channels.Channels = 2;
    ASSERT_EQ(AoRequest(kAoChannels, channels).Result, VSA_OK);
    AO_PARAM_BLOCK memoryType{};
    memoryType.MemoryType = ring ? 1 : 0;
    ASSERT_EQ(AoRequest(kAoMemoryType, memoryType).Result, VSA_OK);
    AO_PARAM_BLOCK mode{};
    mode.TransferMode = 1;
    ASSERT_EQ(AoRequest(kAoTransferMode, mode).Result, VSA_OK);
    Attach(IOCTL_VSA_AO_ATTACH_USER_BUFFER, memory, &aoAttach);
    AO_PARAM_BLOCK data{};
    data.TransferSize = static_cast<ULONG>(memory.count);
    data.TransferBuffer = memory.words;
    data.TransferTag = kProcess;
    ASSERT_EQ(AoRequest(kAoTransferData, data).Result, VSA_OK);
    ASSERT_EQ(AoRequest(kAoStart).Result, VSA_OK);
  }

  ULONG grant = 0;
  bool removed = false;
  std::unique_ptr<bm_model::BusMasterModel> model;
  ks::PnpHarness::Node* node = nullptr;
  KS_HANDLE handle = nullptr;
  KS_OVERLAPPED aiAttach, aoAttach;
};

// ---- Set-up ----

TEST_F(BusMasterTest, TheSetUpTakesAnAdapterAndTheOpenSetsBothInterruptCounts) {
  EXPECT_TRUE(DrvBmInUse(&Bm()));
  EXPECT_EQ(Bm().RegBase, kBase2);
  EXPECT_EQ(Bm().BmMode, 0);
  EXPECT_EQ(Bm().FewMapRegisters, 0);
  EXPECT_EQ(Bm().In.EnableMask, BM_IDLE_ENABLE_MASK);
  EXPECT_EQ(model->InterruptCount(1), 500u);
  EXPECT_EQ(model->InterruptCount(2), 500u);
  EXPECT_EQ(ks::DmaOutstanding().adapters, 1);
}

struct RegistryCase {
  ULONG grant;
  std::vector<std::pair<const char*, ULONG>> values;
  UCHAR mode;
  ULONG inPackets, inSize, outPackets, outSize;
};

class BusMasterSetUpTest : public BusMasterTest, public ::testing::WithParamInterface<RegistryCase> {
 protected:
  void SetUp() override {
    grant = GetParam().grant;
    BusMasterTest::SetUp();
  }
  void PrepareRegistry() override {
    // The device list numbers the board VSA001 (the demo board is VSA000).
    for (const auto& [name, value] : GetParam().values)
      Store().SetDword(wv::Hive::LocalMachine, "Software\\TESSARY\\VSA\\WDM\\VSA001", name, value);
    Store().Flush();
  }
};

TEST_P(BusMasterSetUpTest, TheRegistryChoosesTheModeOnlyWhenFewMapRegistersAreGranted) {
  const RegistryCase& c = GetParam();
  EXPECT_EQ(Bm().BmMode, c.mode);
  EXPECT_EQ(Bm().In.PacketCount, c.inPackets);
  EXPECT_EQ(Bm().Out.PacketCount, c.outPackets);
  if (c.mode == 1) {
    EXPECT_EQ(Bm().In.PacketSize, c.inSize);
    EXPECT_EQ(Bm().Out.PacketSize, c.outSize);
  }
  EXPECT_EQ(ks::DmaOutstanding().commonBuffers, static_cast<int>(c.inPackets + c.outPackets));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BusMasterSetUpTest,
    ::testing::Values(
        // 300 map registers: mode 0, the registry is not read.
        RegistryCase{300, {{"BmTransferMode", 1}}, 0, 0, 0, 0, 0},
        // Few registers: mode 1 with the packets of the registry, or the defaults.
        RegistryCase{
            200, {{"BmTransferMode", 1}, {"BmInBufPacketNum", 3}, {"BmInBufPacketSize", 8192}}, 1, 3, 8192, 10, 102400},
        // "BmTransferMode" 2 counts as 0.
        RegistryCase{200, {{"BmTransferMode", 2}}, 0, 0, 0, 0, 0},
        // 1000 x 102400 bytes is beyond 64 MiB: 655 packets of 102400 bytes.
        RegistryCase{256, {{"BmTransferMode", 1}, {"BmOutBufPacketNum", 1000}}, 1, 10, 102400, 655, 102400}));

struct FailureCase {
  bool secondRange, adapter, interrupt;
  ULONG expectedState;
};

class BusMasterSetUpFailureTest : public frame_test::FrameTest, public ::testing::WithParamInterface<FailureCase> {
 protected:
  void TearDown() override {
    ks::SetDmaAdapterAvailable(true);
    FrameTest::TearDown();
  }
};

TEST_P(BusMasterSetUpFailureTest, IsReportedAndTheStartsErrorStateStays) {
  const FailureCase& c = GetParam();
  ks::ClearDebugOutput();
  ks::SetDmaAdapterAvailable(c.adapter);
  ks::BoardConfig config = BusMasterBoard();
  if (!c.secondRange) config.ports.pop_back();
  if (!c.interrupt) config.interrupts.clear();
  auto* node = AddAndStart(config);
  PDEVICE_EXTENSION extension = Extension(node);
  EXPECT_FALSE(DrvBmInUse(&extension->BusMaster));
  EXPECT_EQ(extension->DeviceErrorState, c.expectedState);
  bool reported = false;
  for (const std::string& line : ks::DebugOutput())
    reported |=
        line.find(c.secondRange ? "bus-master set-up failed (4)" : "bus-master set-up failed (1)") != std::string::npos;
  EXPECT_TRUE(reported);
  if (!c.interrupt) return;
  // The board works on without its bus master; a bus-master start is refused.
  KS_HANDLE handle = Handle(node, kProcess);
  ASSERT_EQ(Open(handle, kProcess), VSA_OK);
  CallerMemory memory(1024);
  AI_PARAM_BLOCK data{};
  data.TransferSize = 1024;
  data.TransferBuffer = memory.words;
  EXPECT_EQ(Ai(handle, kAiTransferData, data).Result, static_cast<ULONG>(AI_ERR_TRANSFER_BAD_ARGUMENT));
  Close(handle, kProcess);
}

INSTANTIATE_TEST_SUITE_P(Cases, BusMasterSetUpFailureTest,
                         ::testing::Values(FailureCase{false, true, true, VSA_DEVSTATE_OK},
                                           FailureCase{true, false, true, VSA_DEVSTATE_OK},
                                           // no interrupt: the start's state 2 is not turned into 0
                                           FailureCase{true, false, false, VSA_DEVSTATE_NO_INTERRUPT}));

// ---- Input ----

TEST_F(BusMasterTest, InputRunsThroughTheRingLapAfterLapWithNoSampleLostOrRepeated) {
  // 3000 samples from an offset inside a page: entries cut at every 4 KiB boundary.
  CallerMemory memory(3000, 0x123 * 4);
  PrepareInput(memory, true, 1000);
  const auto list = model->List(1);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].length, 4096u - 0x123 * 4);
  std::uint32_t total = 0;
  for (const auto& entry : list) total += entry.length;
  EXPECT_EQ(total, 3000u * 4);
  EXPECT_EQ(list.back().flags, 0xC000u);  // a ring loops back to its first entry
  for (std::size_t i = 0; i + 1 < list.size(); ++i) EXPECT_EQ(list[i].flags, 0u);

  ASSERT_EQ(AiRequest(kAiStart).Result, VSA_OK);
  EXPECT_EQ(model->Enable() & 1, 1u);
  KS_OVERLAPPED wait;
  EXPECT_FALSE(AiWait(handle, &wait));

  // Two and a half laps, in pieces that do not line up with the entries or the ring.
  for (int piece : {700, 1300, 1999, 2001, 1500}) EXPECT_EQ(model->ConvertInput(piece), piece);
  const std::uint64_t converted = 7500;
  EXPECT_FALSE(KsIsPending(&wait));
  ULONG bytes = 0;
  EXPECT_TRUE(KsGetOverlappedResult(handle, &wait, &bytes, TRUE));
  AI_PARAM_BLOCK info = AiRequest(IOCTL_VSA_AI_EVENT_INFO);
  ASSERT_GE(info.EventDataCount, 1u);
  EXPECT_EQ(info.EventData[0], 0x100u);  // the interrupt count was reached
  EXPECT_EQ(info.SamplingCount, 1500u);  // the position in the caller's ring, and its laps
  EXPECT_EQ(info.TransferLap, 2u);

  // The newest lap holds samples 4500..7499: index i holds the newest n with n % 3000 == i.
  for (std::size_t i = 0; i < memory.count; ++i) {
    const std::uint64_t n = 6000 + i < converted ? 6000 + i : 3000 + i;
    ASSERT_EQ(memory.words[i], static_cast<std::uint32_t>(n)) << i;
  }
  EXPECT_EQ(AiRequest(kAiTransferCount).TransferCount, 1500u);
  EXPECT_EQ(AiRequest(kAiTransferLap).TransferLap, 2u);
  EXPECT_EQ(model->BusErrors(), 0);

  // A running direction cannot be released; once stopped (as the end interrupt stops it),
  // the release hands the memory back.
  EXPECT_EQ(DrvBmRelease(&Bm(), BM_DIRECTION_INPUT), static_cast<ULONG>(BM_RUNNING));
  ASSERT_EQ(AiRequest(kAiStop).Result, VSA_OK);
  DrvBmStopDirection(&Bm(), BM_DIRECTION_INPUT);
  EXPECT_EQ(Release(IOCTL_VSA_AI_BM_RELEASE), 0u);
  EXPECT_EQ(Outcome(&aiAttach), STATUS_SUCCESS);
  EXPECT_EQ(ks::DmaOutstanding().mapRegisters, 0);
}

TEST_F(BusMasterTest, TheEndInterruptOfTheInputStopsTheControllerAndKeepsTheStopPosition) {
  CallerMemory memory(1000);
  PrepareInput(memory, true, 100000);
  ASSERT_EQ(AiRequest(kAiStart).Result, VSA_OK);
  model->ConvertInput(2345);
  // The input unit reports its stop and its end (group 1 of a direct-register board).
  constexpr std::uint32_t kSummary = kBase1 + 0x88, kAiGroup = kBase1 + 0xA4;
  ports.QueueRead(kSummary, 0x1);
  ports.QueueRead(kAiGroup, 0x80000002u);
  EXPECT_TRUE(ks::RaiseInterrupt(kVector));
  EXPECT_EQ(model->Enable() & 1, 0u);
  EXPECT_EQ(model->ConvertInput(10), 0);
  EXPECT_EQ(AiRequest(0x222244).TransferCount, 345u);  // the stop trigger's place in the ring
  EXPECT_EQ(Release(IOCTL_VSA_AI_BM_RELEASE), 0u);
  EXPECT_EQ(Outcome(&aiAttach), STATUS_SUCCESS);
  for (std::uint32_t i = 0; i < 1000; ++i) ASSERT_EQ(memory.words[i], i < 345 ? 2000 + i : 1000 + i) << i;
}

TEST_F(BusMasterTest, AOnePassBufferStopsAtItsEndAndItsLastEntryEndsTheList) {
  CallerMemory memory(1024);
  PrepareInput(memory, false, 256);
  EXPECT_EQ(model->List(1).back().flags, 0x8000u);
  ASSERT_EQ(AiRequest(kAiStart).Result, VSA_OK);
  EXPECT_EQ(model->ConvertInput(1500), 1024);  // the controller stops at the buffer's end
  for (std::size_t i = 0; i < memory.count; ++i) ASSERT_EQ(memory.words[i], i);
  EXPECT_EQ(AiRequest(kAiTransferCount).TransferCount, 0u);
  EXPECT_EQ(AiRequest(kAiTransferLap).TransferLap, 1u);
}

TEST_F(BusMasterTest, APositionReadRightAfterAWrapCountsTheWrapOnce) {
  CallerMemory memory(4096);
  PrepareInput(memory, true, 0xFFFFFF);
  ASSERT_EQ(AiRequest(kAiStart).Result, VSA_OK);
  model->SetPosition(1, 0xFFFFFF);
  model->ConvertInput(19999 + 1);  // wraps, then stands at 19999 with the wrap bit still set
  const ULONGLONG expected = (1ull << 24) + 19999;
  EXPECT_EQ(AiRequest(kAiTransferCount).TransferCount, expected % 4096);
  EXPECT_EQ(AiRequest(kAiTransferLap).TransferLap, expected / 4096);  // and not once more
}

TEST_F(BusMasterTest, ASizeBeyondTheLimitOrBeyondTheLentMemoryIsRefused) {
  CallerMemory memory(64);
  Attach(IOCTL_VSA_AI_ATTACH_USER_BUFFER, memory, &aiAttach);
  AI_PARAM_BLOCK data{};
  data.TransferBuffer = memory.words;
  data.TransferSize = 16777217;
  EXPECT_EQ(AiRequest(kAiTransferData, data).Result, static_cast<ULONG>(AI_ERR_TRANSFER_SIZE));
  data.TransferSize = 65;  // more than the lent memory holds: released
  EXPECT_EQ(AiRequest(kAiTransferData, data).Result, static_cast<ULONG>(AI_ERR_TRANSFER_NOT_COVERED));
  EXPECT_EQ(Outcome(&aiAttach), STATUS_SUCCESS);
  data.TransferSize = 64;  // no memory lent any more
  EXPECT_EQ(AiRequest(kAiTransferData, data).Result, static_cast<ULONG>(AI_ERR_TRANSFER_BAD_ARGUMENT));
}

class PacketModeTest : public BusMasterTest {
 protected:
  void SetUp() override {
    grant = 64;
    BusMasterTest::SetUp();
  }
  void PrepareRegistry() override {
    const char* key = "Software\\TESSARY\\VSA\\WDM\\VSA001";
    Store().SetDword(wv::Hive::LocalMachine, key, "BmTransferMode", 1);
    Store().SetDword(wv::Hive::LocalMachine, key, "BmInBufPacketNum", 3);
    Store().SetDword(wv::Hive::LocalMachine, key, "BmInBufPacketSize", 4096);
    Store().Flush();
  }
};

TEST_F(PacketModeTest, InputReachesTheCallerThroughThePacketsAtEachPositionRead) {
  ASSERT_EQ(Bm().BmMode, 1);
  CallerMemory memory(2500);
  PrepareInput(memory, true, 100);
  EXPECT_EQ(model->List(1).size(), 3u);  // 10000 bytes in three packets of one page
  ASSERT_EQ(AiRequest(kAiStart).Result, VSA_OK);
  model->ConvertInput(1000);
  EXPECT_EQ(memory.words[0], 0xEEEEEEEEu);  // still in the packets
  EXPECT_EQ(AiRequest(kAiTransferCount).TransferCount, 1000u);
  for (std::uint32_t i = 0; i < 1000; ++i) ASSERT_EQ(memory.words[i], i);
  model->ConvertInput(2000);  // laps the ring of 2500
  EXPECT_EQ(AiRequest(kAiTransferLap).TransferLap, 1u);
  for (std::uint32_t i = 0; i < 2500; ++i) ASSERT_EQ(memory.words[i], i < 500 ? 2500 + i : i) << i;
  AI_PARAM_BLOCK stop{};
  ASSERT_EQ(AiRequest(kAiStop, stop).Result, VSA_OK);
  DrvBmStopDirection(&Bm(), BM_DIRECTION_INPUT);
  // The release brings the packets' last samples over before the memory goes back.
  model->ConvertInput(0);
  EXPECT_EQ(Release(IOCTL_VSA_AI_BM_RELEASE), 0u);
  EXPECT_EQ(Outcome(&aiAttach), STATUS_SUCCESS);
}

TEST_F(PacketModeTest, OutputTakesTheCallersSamplesFromThePacketsFilledAtTheStart) {
  CallerMemory memory(3000);
  for (std::uint32_t i = 0; i < 3000; ++i) memory.words[i] = 0xB00000 + i;
  StartOutput(memory);
  for (std::uint32_t i = 0; i < 3000; ++i) memory.words[i] = 0;  // later changes do not count
  EXPECT_EQ(model->PutOutOutput(5000), 3000);
  const auto outputs = model->Outputs();
  ASSERT_EQ(outputs.size(), 3000u);
  for (std::uint32_t i = 0; i < 3000; ++i) ASSERT_EQ(outputs[i], 0xB00000 + i) << i;
  EXPECT_EQ(model->BusErrors(), 0);
}

TEST_F(PacketModeTest, TooLittlePacketRoomIsRefusedAndTheMemoryStaysLent) {
  CallerMemory memory(3 * 1024 + 1);  // one sample more than three packets of a page hold
  Attach(IOCTL_VSA_AI_ATTACH_USER_BUFFER, memory, &aiAttach);
  AI_PARAM_BLOCK data{};
  data.TransferSize = static_cast<ULONG>(memory.count);
  data.TransferBuffer = memory.words;
  EXPECT_EQ(AiRequest(kAiTransferData, data).Result, static_cast<ULONG>(AI_ERR_TRANSFER_NOT_COVERED));
  EXPECT_TRUE(KsIsPending(&aiAttach));
  EXPECT_EQ(Release(IOCTL_VSA_AI_BM_RELEASE), 0u);
  EXPECT_EQ(Outcome(&aiAttach), STATUS_SUCCESS);
}

// ---- Output ----

TEST_F(BusMasterTest, OutputFetchesTheCallersSamplesInOrderAndCountsItsLaps) {
  AO_PARAM_BLOCK every{};
  every.EventTransferTimes = 400;
  ASSERT_EQ(AoRequest(kAoEventTransferTimes, every).Result, VSA_OK);
  CallerMemory memory(1000, 64);
  for (std::uint32_t i = 0; i < 1000; ++i) memory.words[i] = 0xA0000 + i;
  StartOutput(memory);
  EXPECT_EQ(Board()->aoStopTimes, 1000u);  // one word per sampling of two channels
  EXPECT_EQ(model->Enable() & 2, 2u);
  for (int piece : {333, 667, 250}) model->PutOutOutput(piece);
  const auto outputs = model->Outputs();
  ASSERT_EQ(outputs.size(), 1000u);  // a one-pass buffer ends with its last sample
  for (std::uint32_t i = 0; i < 1000; ++i) ASSERT_EQ(outputs[i], 0xA0000 + i) << i;
  EXPECT_EQ(AoRequest(kAoTransferCount).TransferCount, 0u);
  EXPECT_EQ(AoRequest(kAoTransferLap).TransferLap, 1u);
  EXPECT_GE(Bm().Out.DoneCount, 1u);  // every 400 fetches; coalesced into the interrupts raised
  EXPECT_EQ(AoRequest(IOCTL_VSA_AO_EVENT_INFO).SamplingCount, 0u);  // at the end of the one pass
  EXPECT_EQ(DrvBmRelease(&Bm(), BM_DIRECTION_OUTPUT), static_cast<ULONG>(BM_RUNNING));
  ASSERT_EQ(AoRequest(kAoStop).Result, VSA_OK);  // the stop stops the bus master's output
  EXPECT_EQ(model->Enable() & 2, 0u);
  EXPECT_EQ(Release(IOCTL_VSA_AO_BM_RELEASE), 0u);
  EXPECT_EQ(Outcome(&aoAttach), STATUS_SUCCESS);
}

TEST_F(BusMasterTest, RingOutputGoesRoundTheCallersBufferAndCountsItsLaps) {
  CallerMemory memory(1000, 0x10 * 4);
  for (std::uint32_t i = 0; i < 1000; ++i) memory.words[i] = 0xC0000 + i;
  StartOutput(memory, true);
  EXPECT_EQ(model->List(2).back().flags, 0xC000u);  // the last entry loops back to the first
  EXPECT_EQ(Bm().Out.EnableMask, 0x7FB2);
  // Two and a half laps, in pieces that cross the ring's end and the entries' boundaries.
  for (int piece : {400, 1100, 1000}) EXPECT_EQ(model->PutOutOutput(piece), piece);
  const auto outputs = model->Outputs();
  ASSERT_EQ(outputs.size(), 2500u);
  for (std::uint32_t k = 0; k < 2500; ++k) ASSERT_EQ(outputs[k], 0xC0000 + k % 1000) << k;
  EXPECT_EQ(AoRequest(kAoTransferCount).TransferCount, 500u);
  EXPECT_EQ(AoRequest(kAoTransferLap).TransferLap, 2u);
  EXPECT_EQ(model->BusErrors(), 0);
  ASSERT_EQ(AoRequest(kAoStop).Result, VSA_OK);
  EXPECT_EQ(model->PutOutOutput(10), 0);
  EXPECT_EQ(Release(IOCTL_VSA_AO_BM_RELEASE), 0u);
  EXPECT_EQ(Outcome(&aoAttach), STATUS_SUCCESS);
}

TEST_F(BusMasterTest, AnOutputStartWhoseControllerFetchesNothingIsRefusedInsteadOfWaitingForever) {
  AO_PARAM_BLOCK mode{};
  mode.TransferMode = 1;
  ASSERT_EQ(AoRequest(kAoTransferMode, mode).Result, VSA_OK);
  CallerMemory memory(256);
  Attach(IOCTL_VSA_AO_ATTACH_USER_BUFFER, memory, &aoAttach);
  AO_PARAM_BLOCK data{};
  data.TransferSize = 256;
  data.TransferBuffer = memory.words;
  ASSERT_EQ(AoRequest(kAoTransferData, data).Result, VSA_OK);
  model->SetOutputStalled(true);
  EXPECT_EQ(AoRequest(kAoStart).Result, static_cast<ULONG>(AO_ERR_START_BM_NOT_READY));
  EXPECT_EQ(model->Enable() & 2, 0u);  // stopped again
  EXPECT_EQ(AoRequest(kAoStatus).Status & 1, 0u);
}

// ---- Memory of another program, lent through the shared kernel host ----

// The bus master writes the samples of a ring into the pages of the program that lent them,
// lap after lap, while the loan lasts; the loan comes back to that program at the release.
TEST_F(BusMasterTest, AnotherProgramsMemoryIsWrittenInItsOwnPagesThroughTheHost) {
  constexpr std::uint32_t kWords = 1500;
  AI_PARAM_BLOCK mode{};
  mode.TransferMode = 1;
  ASSERT_EQ(AiRequest(kAiTransferMode, mode).Result, VSA_OK);
  ks::KernelHostServer server;
  ASSERT_TRUE(server.Listen());
  PDEVICE_EXTENSION extension = Extension(node);
  const std::u16string link(extension->InterfaceLink.Buffer, extension->InterfaceLink.Length / sizeof(WCHAR));
  auto client = wv::testing::ChildProgram::Start(
      {DRIVER_BM_LOAN_CLIENT, wv::PlatformRoot(), wv::mbcs::Utf16ToUtf8(link), std::to_string(kWords)});
  ASSERT_GT(client.pid, 0);
  // The host serves until the client has ended. It stops listening once no program was
  // connected for a moment, and a client that starts slowly (a program built with the
  // sanitizers, a busy machine) may not have connected by then: the host listens again, as a
  // host started anew would, and the client keeps trying to connect meanwhile.
  std::atomic<bool> clientEnded{false};
  std::thread serving([&] {
    do server.Serve(200);
    while (!clientEnded && server.Listen());
  });
  // However the test ends: the client is told to end (its loan is cancelled with its handle)
  // and the host stops serving once it went away.
  struct Ending {
    wv::testing::ChildProgram& client;
    std::atomic<bool>& clientEnded;
    std::thread& serving;
    ~Ending() {
      if (client.input >= 0) client.Wait();
      clientEnded = true;
      serving.join();
    }
  } ending{client, clientEnded, serving};
  std::istringstream lent(client.ReadLine());
  std::string word;
  unsigned long long address = 0;
  lent >> word >> std::hex >> address;
  ASSERT_EQ(word, "lent");

  AI_PARAM_BLOCK data{};
  data.TransferSize = kWords;
  data.TransferBuffer = reinterpret_cast<PVOID>(static_cast<std::uintptr_t>(address));
  data.TransferRing = 1;
  data.TransferTag = kProcess;
  ASSERT_EQ(AiRequest(kAiTransferData, data).Result, VSA_OK);
  ASSERT_EQ(AiRequest(kAiStart).Result, VSA_OK);
  EXPECT_EQ(model->ConvertInput(2000), 2000);  // one lap and a third
  EXPECT_EQ(model->BusErrors(), 0);
  std::istringstream shown(client.Ask("show"));
  for (std::uint32_t i = 0; i < kWords; ++i) {
    std::uint32_t value = 0;
    shown >> std::hex >> value;
    ASSERT_EQ(value, i < 500 ? kWords + i : i) << i;
  }
  EXPECT_EQ(AiRequest(kAiTransferLap).TransferLap, 1u);
  ASSERT_EQ(AiRequest(kAiStop).Result, VSA_OK);
  DrvBmStopDirection(&Bm(), BM_DIRECTION_INPUT);
  EXPECT_EQ(Release(IOCTL_VSA_AI_BM_RELEASE), 0u);
  EXPECT_EQ(client.Ask("end"), "ended 0");
  EXPECT_EQ(client.Wait(), 0);
  EXPECT_EQ(ks::DmaOutstanding().mapRegisters, 0);
}

// ---- Release, close, cancel ----

TEST_F(BusMasterTest, CloseHandsTheLentMemoryBackAndStopsTheController) {
  CallerMemory memory(512);
  PrepareInput(memory, true, 100);
  ASSERT_EQ(AiRequest(kAiStart).Result, VSA_OK);
  model->ConvertInput(10);
  Close(handle, kProcess);
  EXPECT_EQ(Outcome(&aiAttach), STATUS_SUCCESS);
  EXPECT_EQ(model->Enable() & 1, 0u);
  EXPECT_EQ(model->ConvertInput(10), 0);  // nothing more reaches the caller's memory
  EXPECT_EQ(ks::DmaOutstanding().mapRegisters, 0);
  ASSERT_EQ(Open(handle, kProcess), VSA_OK);
}

TEST_F(BusMasterTest, ASecondLoanWhileOneIsHeldIsRefusedAndTheFirstStaysIntact) {
  CallerMemory first(64), second(64);
  Attach(IOCTL_VSA_AI_ATTACH_USER_BUFFER, first, &aiAttach);
  KS_OVERLAPPED other;
  KsDeviceIoControl(handle, IOCTL_VSA_AI_ATTACH_USER_BUFFER, nullptr, 0, second.words, 256, nullptr, &other);
  EXPECT_EQ(Outcome(&other), STATUS_DEVICE_BUSY);
  EXPECT_TRUE(KsIsPending(&aiAttach));
  EXPECT_EQ(Release(IOCTL_VSA_AI_BM_RELEASE), 0u);
  EXPECT_EQ(Outcome(&aiAttach), STATUS_SUCCESS);
}

TEST_F(BusMasterTest, CancelAndReleaseTakeOneLockSoTheLoanIsCompletedOnce) {
  // While another path holds BmLock (as a release between its lookup and its completion
  // does), the cancel routine may not complete the request behind its back.
  CallerMemory memory(64);
  Attach(IOCTL_VSA_AI_ATTACH_USER_BUFFER, memory, &aiAttach);
  PIRP loan = Bm().In.DataRequest;
  ASSERT_NE(loan, nullptr);
  KIRQL irql;
  KeAcquireSpinLock(&Bm().BmLock, &irql);
  std::thread cancel([&] { KsCancelIo(handle); });
  // Once the request is marked cancelled its cancel routine runs; given a while more, one that
  // did not wait for the lock would have completed the request.
  EXPECT_TRUE(wv::testing::WaitUntil([&] { return __atomic_load_n(&loan->Cancel, __ATOMIC_ACQUIRE) != 0; },
                                     std::chrono::microseconds(0)));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(KsIsPending(&aiAttach));
  KeReleaseSpinLock(&Bm().BmLock, irql);
  cancel.join();
  EXPECT_EQ(Outcome(&aiAttach), STATUS_CANCELLED);
  EXPECT_EQ(Release(IOCTL_VSA_AI_BM_RELEASE), 0u);  // nothing left to complete

  // Cancel racing release, many times over: each loan ends exactly once (a second
  // completion is a bug check).
  for (int round = 0; round < 200; ++round) {
    KS_OVERLAPPED loan;
    KsDeviceIoControl(handle, IOCTL_VSA_AI_ATTACH_USER_BUFFER, nullptr, 0, memory.words, 256, nullptr, &loan);
    std::thread canceller([&] { KsCancelIo(handle); });
    Release(IOCTL_VSA_AI_BM_RELEASE);
    canceller.join();
    const NTSTATUS status = Outcome(&loan);
    EXPECT_TRUE(status == STATUS_SUCCESS || status == STATUS_CANCELLED) << status;
  }
}

TEST_F(BusMasterTest, AStartWhoseMapRegistersTheOtherDirectionHoldsGivesUpAfterABoundedWait) {
  // Input holds most of a small grant: the output's channel cannot be granted.
  Extension(node)->BusMaster.MapRegistersAvailable = 64;
  CallerMemory in(40 * 1024), out(40 * 1024);  // 40 pages each
  ks::SetDmaMapRegisterGrant(64);
  // The adapter of this device was made with the default grant; put a small one in place.
  BUS_MASTER& bm = Bm();
  bm.Adapter->DmaOperations->PutDmaAdapter(bm.Adapter);
  DEVICE_DESCRIPTION description{};
  description.Master = TRUE;
  description.ScatterGather = TRUE;
  description.MaximumLength = 0x8000000;
  ULONG registers = 0;
  bm.Adapter = IoGetDmaAdapter(bm.DeviceObject, &description, &registers);
  ASSERT_EQ(registers, 64u);
  PrepareInput(in, true, 1000);
  AO_PARAM_BLOCK mode{};
  mode.TransferMode = 1;
  ASSERT_EQ(AoRequest(kAoTransferMode, mode).Result, VSA_OK);
  Attach(IOCTL_VSA_AO_ATTACH_USER_BUFFER, out, &aoAttach);
  std::atomic<bool> done{false};
  AO_PARAM_BLOCK answer{};
  std::thread start([&] {
    AO_PARAM_BLOCK data{};
    data.TransferSize = static_cast<ULONG>(out.count);
    data.TransferBuffer = out.words;
    answer = AoRequest(kAoTransferData, data);
    done = true;
  });
  // The start must be asleep in its bounded wait before the clock moves past it.
  const std::uint64_t giveUp = ks::Now() + kBmChannelWait;
  while (!ks::TimedWaitBlockedUntil(giveUp)) std::this_thread::yield();
  EXPECT_EQ(ks::DmaOutstanding().waitingAllocations, 1);
  EXPECT_FALSE(done);
  ks::AdvanceClock(kBmChannelWait + 10000);
  start.join();
  EXPECT_EQ(answer.Result, static_cast<ULONG>(AO_ERR_TRANSFER_CHANNEL));
  EXPECT_EQ(Outcome(&aoAttach), STATUS_SUCCESS);  // the output's memory went back
  // When the input lets its registers go, the late grant is handed straight back.
  EXPECT_EQ(Release(IOCTL_VSA_AI_BM_RELEASE), 0u);
  EXPECT_EQ(ks::DmaOutstanding().waitingAllocations, 0);
  EXPECT_EQ(ks::DmaOutstanding().mapRegisters, 0);
}

// ---- Settings of both directions ----

TEST_F(BusMasterTest, TransferModesCountsAndSizes) {
  AI_PARAM_BLOCK mode{};
  mode.TransferMode = 2;
  EXPECT_EQ(AiRequest(kAiTransferMode, mode).Result, static_cast<ULONG>(AI_ERR_TRANSFER_MODE));
  AO_PARAM_BLOCK aoMode{};
  aoMode.TransferMode = 7;  // any value but 0 asks for the bus master
  EXPECT_EQ(AoRequest(kAoTransferMode, aoMode).Result, VSA_OK);
  EXPECT_EQ(Board()->aoTransferMode, 0);
  AI_PARAM_BLOCK count{};
  count.EventTransferTimes = 0x1000000;
  EXPECT_EQ(AiRequest(kAiEventTransferTimes, count).Result, static_cast<ULONG>(AI_ERR_EVENT_TRANSFER_TIMES));
  AO_PARAM_BLOCK aoCount{};
  aoCount.EventTransferTimes = 0;
  EXPECT_EQ(AoRequest(kAoEventTransferTimes, aoCount).Result, static_cast<ULONG>(AO_ERR_EVENT_TRANSFER_TIMES));
  AI_PARAM_BLOCK attached{};
  attached.AttachedData = 0x03010101u | 0x80u;
  EXPECT_EQ(AiRequest(0x222220, attached).Result, VSA_OK);
  AI_PARAM_BLOCK channels{};
  channels.Channels = 3;
  ASSERT_EQ(AiRequest(0x222194, channels).Result, VSA_OK);
  EXPECT_EQ(AiRequest(0x222224).SamplingDataSize, 2 + 5);
  AO_PARAM_BLOCK aoChannels{};
  aoChannels.Channels = 2;
  ASSERT_EQ(AoRequest(kAoChannels, aoChannels).Result, VSA_OK);
  AO_PARAM_BLOCK aoAttached{};
  aoAttached.AttachedData = 1;
  ASSERT_EQ(AoRequest(0x22239C, aoAttached).Result, VSA_OK);
  EXPECT_EQ(AoRequest(0x2223A0).SamplingDataSize, 1 + 1);
  AI_PARAM_BLOCK get{};
  get.Direction = 1;
  mode.TransferMode = 1;
  ASSERT_EQ(AiRequest(kAiTransferMode, mode).Result, VSA_OK);
  EXPECT_EQ(AiRequest(kAiTransferMode, get).TransferMode, 1);
  mode.TransferMode = 0;
  ASSERT_EQ(AiRequest(kAiTransferMode, mode).Result, VSA_OK);
  EXPECT_EQ(AiRequest(kAiTransferMode, get).TransferMode, 0);
  // With no size stored both position requests answer 0.
  EXPECT_EQ(AiRequest(kAiTransferCount).TransferCount, 0u);
  AO_PARAM_BLOCK size{};
  size.TransferSize = 16777217;
  EXPECT_EQ(AoRequest(kAoTransferData, size).Result, static_cast<ULONG>(AO_ERR_TRANSFER_SIZE));
}

TEST_F(BusMasterTest, ABufferThatNeedsMoreThan0x4000EntriesIsRefusedAndReleased) {
  // 16,777,216 samples (the largest size) from an offset: 0x4001 page pieces.
  CallerMemory memory(16777216, 4);
  Attach(IOCTL_VSA_AI_ATTACH_USER_BUFFER, memory, &aiAttach);
  AI_PARAM_BLOCK data{};
  data.TransferSize = 16777216;
  data.TransferBuffer = memory.words;
  EXPECT_EQ(AiRequest(kAiTransferData, data).Result, static_cast<ULONG>(AI_ERR_TRANSFER_NOT_COVERED));
  EXPECT_EQ(Outcome(&aiAttach), STATUS_SUCCESS);
  EXPECT_EQ(ks::DmaOutstanding().mapRegisters, 0);
  EXPECT_TRUE(model->List(1).empty());  // nothing reached the controller
}

TEST_F(BusMasterTest, ABoardWithoutDeviceMemoryModeTakesTheBusMasterForMode0) {
  Board()->aiBmAttribute[1] = 0;  // as on type 30: input only by bus master
  AI_PARAM_BLOCK mode{};
  mode.TransferMode = 0;
  ASSERT_EQ(AiRequest(kAiTransferMode, mode).Result, VSA_OK);
  AI_PARAM_BLOCK get{};
  get.Direction = 1;
  EXPECT_EQ(AiRequest(kAiTransferMode, get).TransferMode, 1);
  Board()->aiBmAttribute[0] = 0;
  EXPECT_EQ(AiRequest(kAiTransferMode, mode).Result, static_cast<ULONG>(AI_ERR_TRANSFER_MODE));
}

TEST_F(BusMasterTest, AnOutputThroughTheBoardMemoryCountsNoBusMasterPosition) {
  AO_PARAM_BLOCK count{};
  count.TransferCount = 77;
  EXPECT_EQ(Board()->aoTransferMode, 1);
  const AO_PARAM_BLOCK answer = AoRequest(kAoTransferCount, count);
  EXPECT_EQ(answer.Result, VSA_OK);
  EXPECT_EQ(answer.TransferCount, 0u);
}

TEST_F(BusMasterTest, AResetPutsTheInterruptCountsBackAndRemovalGivesTheLentMemoryBack) {
  AI_PARAM_BLOCK every{};
  every.EventTransferTimes = 1234;
  ASSERT_EQ(AiRequest(kAiEventTransferTimes, every).Result, VSA_OK);
  EXPECT_EQ(model->InterruptCount(1), 1234u);
  DEVICE_PARAM_BLOCK reset{};
  reset.ProcessId = kProcess;
  EXPECT_EQ(Device(handle, IOCTL_VSA_RESET, reset).Result, VSA_OK);
  EXPECT_EQ(model->InterruptCount(1), 500u);
  EXPECT_EQ(Extension(node)->AiUserTransfer, 0);

  CallerMemory memory(256);
  StartOutput(memory);
  EXPECT_EQ(harness->Remove(node), STATUS_SUCCESS);
  removed = true;
  EXPECT_EQ(Outcome(&aoAttach), STATUS_SUCCESS);
  EXPECT_EQ(model->Enable(), 0u);
  EXPECT_EQ(ks::DmaOutstanding().adapters, 0);
}

// The older boards have no bus master: mode 0 is theirs, mode 1 is refused.
class OlderBoardTransferTest : public frame_test::FrameTest {};

TEST_F(OlderBoardTransferTest, TransferModeOneIsRefusedAndZeroAccepted) {
  auto* node = AddAndStart(frame_test::DemoBoard());
  KS_HANDLE handle = Handle(node, kProcess);
  ASSERT_EQ(Open(handle, kProcess), VSA_OK);
  AI_PARAM_BLOCK ai{};
  ai.TransferMode = 1;
  EXPECT_EQ(Ai(handle, kAiTransferMode, ai).Result, static_cast<ULONG>(AI_ERR_TRANSFER_MODE));
  ai.TransferMode = 0;
  EXPECT_EQ(Ai(handle, kAiTransferMode, ai).Result, VSA_OK);
  ai.Direction = 1;
  ai.TransferMode = 9;
  EXPECT_EQ(Ai(handle, kAiTransferMode, ai).TransferMode, 0);
  AO_PARAM_BLOCK ao{};
  ao.TransferMode = 1;
  ULONG returned = 0;
  ASSERT_TRUE(KsDeviceIoControl(handle, kAoTransferMode, &ao, sizeof ao, &ao, sizeof ao, &returned, nullptr));
  EXPECT_EQ(ao.Result, static_cast<ULONG>(AO_ERR_TRANSFER_MODE));
  ao.TransferMode = 0;
  ASSERT_TRUE(KsDeviceIoControl(handle, kAoTransferMode, &ao, sizeof ao, &ao, sizeof ao, &returned, nullptr));
  EXPECT_EQ(ao.Result, VSA_OK);
  // The event settings of the output are theirs too.
  ao.EventMask = 0x20;
  ASSERT_TRUE(KsDeviceIoControl(handle, 0x22234C, &ao, sizeof ao, &ao, sizeof ao, &returned, nullptr));
  EXPECT_EQ(ao.Result, VSA_OK);
  ao.EventSamplingTimes = 250;
  ASSERT_TRUE(KsDeviceIoControl(handle, 0x222350, &ao, sizeof ao, &ao, sizeof ao, &returned, nullptr));
  EXPECT_EQ(ao.Result, VSA_OK);
  AO_PARAM_BLOCK get{};
  get.Direction = 1;
  ASSERT_TRUE(KsDeviceIoControl(handle, 0x22234C, &get, sizeof get, &get, sizeof get, &returned, nullptr));
  EXPECT_EQ(get.EventMask, 0x20u);
  ASSERT_TRUE(KsDeviceIoControl(handle, 0x222350, &get, sizeof get, &get, sizeof get, &returned, nullptr));
  EXPECT_EQ(get.EventSamplingTimes, 250u);
  // The transfer count, the output's bus-master requests: no such function here.
  ai.Direction = 0;
  EXPECT_EQ(Ai(handle, kAiTransferCount, ai).Result, static_cast<ULONG>(VSA_ERR_NOT_SUPPORTED));
  ASSERT_TRUE(KsDeviceIoControl(handle, kAoTransferData, &ao, sizeof ao, &ao, sizeof ao, &returned, nullptr));
  EXPECT_EQ(ao.Result, static_cast<ULONG>(VSA_ERR_NOT_SUPPORTED));
  Close(handle, kProcess);
}

TEST_F(OlderBoardTransferTest, ALoanOnABoardWithoutBusMasterComesBackAtRemoval) {
  auto* node = AddAndStart(frame_test::DemoBoard());
  KS_HANDLE handle = Handle(node, kProcess);
  CallerMemory memory(64);
  KS_OVERLAPPED loan;
  EXPECT_FALSE(
      KsDeviceIoControl(handle, IOCTL_VSA_AO_ATTACH_USER_BUFFER, nullptr, 0, memory.words, 256, nullptr, &loan));
  EXPECT_EQ(harness->Remove(node), STATUS_SUCCESS);
  ULONG bytes = 0;
  EXPECT_TRUE(KsGetOverlappedResult(handle, &loan, &bytes, TRUE));
}

}  // namespace
