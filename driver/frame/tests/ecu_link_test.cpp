// How the frame drives the object of the boards with an event-control unit, through a
// small stand-in of that board layer.
#include "driver/frame/ecu_link.h"
#include "driver/frame/tests/frame_fixture.h"

namespace frame_test {
namespace {

// The stand-in board: what the frame asked of it.
struct FakeEcu {
  // Each field is written only by the ops lambdas below or by the tests, and read back by the
  // tests to see what the frame passed down or asked for.
  USHORT boardId = 0, boardType = 0;
  ULONG portBase1 = 0;
  std::string version;
  int inits = 0, frees = 0, interrupts = 0;
  bool aiRunning = false;
  USHORT routes[VSA_ECU_DESTINATIONS] = {};
  ULONG filter = 0;
  ULONG inputEnable = 0, outputEnable = 0;
  USHORT outputSource[32] = {};
  USHORT aiStartTrigger = 0, aoClockType = 0;
};
// Global because the ops are captureless lambdas stored as plain function pointers, so this is the
// only state they can reach. SetUp resets it before each test.
FakeEcu g_fake;

// Only its size matters: CreateBoardObject allocates ObjectSize bytes under VSA_TAG_ECU_BOARD and
// zeroes them, and none of these ops ever read the object.
struct FakeEcuBoardObject {
  ULONG words[64];
};

ECU_BOARD_OPS MakeFakeOps() {
  // Value-initialised so that every op this table does not set stays null.
  ECU_BOARD_OPS ops{};
  ops.ObjectSize = sizeof(FakeEcuBoardObject);
  // Init runs from CreateBoardObject on the first open and again on a device reset; the counter
  // lets tests see how often it ran.
  ops.Init = [](ECU_BOARD*, USHORT boardId, USHORT type, ULONG base1, ULONG, const CHAR* version) {
    g_fake.boardId = boardId;
    g_fake.boardType = type;
    g_fake.portBase1 = base1;
    g_fake.version = version;
    ++g_fake.inits;
  };
  ops.Reset = [](PDEVICE_EXTENSION) -> ULONG { return 0; };
  // Answers nonzero for every capability code except 13, which the routing test relies on to have
  // a get-direction request refused as not supported.
  ops.GetCapability = [](const ECU_BOARD*, USHORT code) -> USHORT { return code != 13; };  // routing has no get
  ops.AiRunning = [](const ECU_BOARD*) -> BOOLEAN { return g_fake.aiRunning; };
  ops.AoRunning = [](const ECU_BOARD*) -> BOOLEAN { return FALSE; };
  ops.CounterOrTimerRunning = [](const ECU_BOARD*) -> BOOLEAN { return FALSE; };
  // Returning 0 here makes CreateBoardObject skip setting the bus master's default interrupt
  // counts, so an open needs no bus master.
  ops.AiBmAttribute0 = [](const ECU_BOARD*) -> USHORT { return 0; };
  ops.AoBmAttribute0 = [](const ECU_BOARD*) -> USHORT { return 0; };
  ops.FreeBuffers = [](ECU_BOARD*) { ++g_fake.frees; };
  // Claims every interrupt it is given, raises the output event flag and asks for the DPC to be
  // queued. The test counts the calls and checks the flag.
  ops.Isr = [](PDEVICE_EXTENSION extension, BOOLEAN* queue) -> BOOLEAN {
    ++g_fake.interrupts;
    InterlockedOr(&extension->Pending.EventFlagWord, VSA_EVENT_AO);
    *queue = TRUE;
    return TRUE;
  };
  ops.AiCommandZero = [](USHORT, ULONG) {};
  ops.ReadEcuVersion = [](ECU_BOARD*) -> ULONG { return 1234; };
  ops.IoBase1 = [](const ECU_BOARD*) -> USHORT { return 0x300; };
  ops.IoBase2 = [](const ECU_BOARD*) -> USHORT { return 0x400; };
  ops.DeviceInfoValue = [](USHORT) -> ULONG { return 0; };
  ops.ReadBoardWord = [](USHORT, ULONG) -> ULONG { return 0; };
  ops.PortRead = [](ULONG, USHORT) -> ULONG { return 0; };
  ops.PortWrite = [](ULONG, USHORT, ULONG) {};
  // Only target 0xFFFF and the values 0 and 128 are accepted, so the filter test can reach each
  // refusal with the values it sends.
  ops.IsValidFilterTarget = [](const ECU_BOARD*, USHORT target) -> BOOLEAN { return target == 0xFFFF; };
  ops.IsValidFilterValue = [](const ECU_BOARD*, ULONG value) -> BOOLEAN { return value == 0 || value == 128; };
  ops.GetFilterValue = [](const ECU_BOARD*, USHORT) -> ULONG { return g_fake.filter; };
  ops.SetFilterValue = [](ECU_BOARD*, USHORT, ULONG value) { g_fake.filter = value; };
  ops.GetEcuSignal = [](const ECU_BOARD*, USHORT destination) -> USHORT { return g_fake.routes[destination]; };
  // Refuses only destination 7, letting the routing test reach the route refusal with a
  // destination that passes the range checks.
  ops.IsEcuRouteAllowed = [](const ECU_BOARD*, USHORT destination, USHORT) -> BOOLEAN { return destination != 7; };
  ops.SetEcuSignal = [](ECU_BOARD*, USHORT destination, USHORT source) { g_fake.routes[destination] = source; };
  ops.SetAiStartTrigger = [](ECU_BOARD*, USHORT code) { g_fake.aiStartTrigger = code; };
  ops.SetAiStopTrigger = [](ECU_BOARD*, USHORT) {};
  ops.SetAiClockType = [](ECU_BOARD*, USHORT) {};
  ops.SetAoStartTrigger = [](ECU_BOARD*, USHORT) {};
  ops.SetAoStopTrigger = [](ECU_BOARD*, USHORT) {};
  ops.SetAoClockType = [](ECU_BOARD*, USHORT code) { g_fake.aoClockType = code; };
  // Depends on Init having recorded board type 30, so it answers TRUE only after an open of a
  // type-30 board, such as the one the routing test adds.
  ops.HasTerminalUnit = [](const ECU_BOARD*) -> BOOLEAN { return g_fake.boardType == 30; };
  ops.GetInputEnable = [](const ECU_BOARD*) -> ULONG { return g_fake.inputEnable; };
  ops.SetInputEnable = [](ECU_BOARD*, ULONG mask) { g_fake.inputEnable = mask; };
  ops.GetOutputEnable = [](const ECU_BOARD*) -> ULONG { return g_fake.outputEnable; };
  ops.SetOutputEnable = [](ECU_BOARD*, ULONG mask) { g_fake.outputEnable = mask; };
  ops.SetOutputSource = [](ECU_BOARD*, USHORT terminal, USHORT source) { g_fake.outputSource[terminal] = source; };
  return ops;
}
// Static storage: the tests store its address in the global VsaEcuBoardOps, so it must outlive
// every test.
const ECU_BOARD_OPS kFakeOps = MakeFakeOps();

class EcuLinkTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // A fresh recorder for each test, since g_fake is global and would otherwise keep the counts
    // from earlier tests.
    g_fake = FakeEcu{};
    // Saves the table linked before the test. TearDown puts it back so that a test which nulls or
    // replaces it does not leak into the next test.
    linked_ = VsaEcuBoardOps;
  }
  void TearDown() override {
    // The base teardown runs first, while this test's table is still linked, so any board work it
    // does still goes through these ops.
    FrameTest::TearDown();
    VsaEcuBoardOps = linked_;
  }
  const ECU_BOARD_OPS* linked_ = nullptr;
};

TEST_F(EcuLinkTest, WithoutTheBoardLayerTheOpenCannotMakeTheBoardObject) {
  VsaEcuBoardOps = nullptr;
  auto* node = AddAndStart(LegacyBoard(u"VSA EX-0011A", 0x65));
  // The board reports the ECU generation, so the open takes the ECU branch of CreateBoardObject.
  ASSERT_EQ(Extension(node)->BoardGeneration, VSA_GENERATION_ECU);
  KS_HANDLE handle = Handle(node, 1);
  // CreateBoardObject returns VSA_ERR_NO_BOARD_OBJECT when no ops table is linked, and ReqOpen
  // then fills no slot, so OpenCount stays 0.
  EXPECT_EQ(Open(handle, 1), VSA_ERR_NO_BOARD_OBJECT);
  EXPECT_EQ(Extension(node)->OpenCount, 0);
  // The device was never opened, so the interrupt is not claimed.
  EXPECT_FALSE(ks::RaiseInterrupt(0x65));
}

TEST_F(EcuLinkTest, FirstOpenBuildsTheObjectTheInterruptQueuesTheDpcAndTheLastCloseFreesIt) {
  VsaEcuBoardOps = &kFakeOps;
  auto* node = AddAndStart(LegacyBoard(u"VSA EX-0030A", 0x66));
  PDEVICE_EXTENSION extension = Extension(node);
  KS_HANDLE handle = Handle(node, 1);
  DEVICE_PARAM_BLOCK open{};
  open.ProcessId = 1;
  open.BoardId = 3;
  // The first open allocates the object, calls Init once with the block's BoardId, and puts
  // process 1 in a slot.
  ASSERT_EQ(Device(handle, IOCTL_VSA_OPEN, open).Result, VSA_OK);
  EXPECT_EQ(g_fake.inits, 1);
  EXPECT_EQ(g_fake.boardId, 3);
  EXPECT_EQ(g_fake.boardType, 30);
  EXPECT_EQ(g_fake.portBase1, 0x300u);
  EXPECT_EQ(g_fake.version, "0000");
  // Exactly one block under the ECU tag: the board object, ObjectSize bytes long.
  EXPECT_EQ(ks::PoolOutstanding(VSA_TAG_ECU_BOARD).blocks, 1);

  EXPECT_STREQ(Device(handle, IOCTL_VSA_VERSION, DEVICE_PARAM_BLOCK{}).VersionText, "1234");
  DEVICE_PARAM_BLOCK address = Device(handle, IOCTL_VSA_IO_ADDRESS, DEVICE_PARAM_BLOCK{});
  EXPECT_EQ(address.IoAddress2, 0x400u);

  // (The output's wait works on the real board object; the stand-in object here has none.)
  EXPECT_TRUE(ks::RaiseInterrupt(0x66));
  // The claimed interrupt ran the Isr op once.
  EXPECT_EQ(g_fake.interrupts, 1);
  EXPECT_NE(extension->Pending.EventFlagWord & VSA_EVENT_AO, 0);  // no waiter: stays raised

  // Process 1 holds the only slot, so this is the last close. DrvReleaseProcess clears Opened
  // under the interrupt, then FreeBoardObjects calls FreeBuffers once and nulls EcuBoard, after
  // which the interrupt is no longer claimed.
  EXPECT_EQ(Close(handle, 1), VSA_OK);
  EXPECT_EQ(g_fake.frees, 1);
  EXPECT_EQ(extension->EcuBoard, nullptr);
  EXPECT_EQ(extension->Opened, 0);
  EXPECT_FALSE(ks::RaiseInterrupt(0x66));
}

TEST_F(EcuLinkTest, ControlFilterChecksSupportTargetRunningAndValueInThatOrder) {
  VsaEcuBoardOps = &kFakeOps;
  auto* node = AddAndStart(LegacyBoard(u"VSA EX-0011A", 0x67));
  KS_HANDLE handle = Handle(node, 1);
  ASSERT_EQ(Open(handle, 1), VSA_OK);
  // Direction 0 sets the filter value; direction 1 reads it back into FilterValue, as the last two
  // checks show.
  auto filter = [&](USHORT direction, USHORT target, ULONG value) {
    DEVICE_PARAM_BLOCK block{};
    block.Direction = direction;
    block.FilterTarget = target;
    block.FilterValue = value;
    return Device(handle, IOCTL_VSA_CONTROL_FILTER, block);
  };
  // Target 3 fails IsValidFilterTarget before the value is looked at.
  EXPECT_EQ(filter(0, 3, 128).Result, VSA_ERR_FILTER_TARGET);
  EXPECT_EQ(filter(1, 3, 0).Result, VSA_ERR_FILTER_GET_TARGET);
  g_fake.aiRunning = true;
  // Value 7 is invalid too, yet the running check answers first, which shows that it comes before
  // the value check.
  EXPECT_EQ(filter(0, 0xFFFF, 7).Result, VSA_ERR_RUNNING);
  g_fake.aiRunning = false;
  EXPECT_EQ(filter(0, 0xFFFF, 7).Result, VSA_ERR_FILTER_VALUE);
  EXPECT_EQ(filter(0, 0xFFFF, 128).Result, VSA_OK);
  DEVICE_PARAM_BLOCK got = filter(1, 0xFFFF, 0);
  EXPECT_EQ(got.Result, VSA_OK);
  EXPECT_EQ(got.FilterValue, 128u);
}

TEST_F(EcuLinkTest, RoutingChecksItsRangesAndSetsTheFollowUpSettings) {
  VsaEcuBoardOps = &kFakeOps;
  auto* node = AddAndStart(LegacyBoard(u"VSA EX-0030A", 0x68));
  KS_HANDLE handle = Handle(node, 1);
  ASSERT_EQ(Open(handle, 1), VSA_OK);
  auto route = [&](USHORT direction, USHORT destination, USHORT source) {
    DEVICE_PARAM_BLOCK block{};
    block.Direction = direction;
    block.EcuDestination = destination;
    block.EcuSource = source;
    return Device(handle, IOCTL_VSA_ECU_SIGNAL, block);
  };
  // Destination 216 and source 466 are refused by range checks. Destination 7 passes those checks
  // and is then refused by IsEcuRouteAllowed.
  EXPECT_EQ(route(0, 216, 1).Result, VSA_ERR_ECU_DESTINATION);
  EXPECT_EQ(route(0, 3, 466).Result, VSA_ERR_ECU_SOURCE);
  EXPECT_EQ(route(0, 7, 1).Result, VSA_ERR_ECU_ROUTE);
  EXPECT_EQ(route(1, 0, 0).Result, VSA_ERR_NOT_SUPPORTED);  // this board has no get

  // A successful route is written through SetEcuSignal and also changes the dependent trigger,
  // clock or enable setting checked below.
  EXPECT_EQ(route(0, 0, 384).Result, VSA_OK);  // software start routed to the input start
  EXPECT_EQ(g_fake.routes[0], 384);
  EXPECT_EQ(g_fake.aiStartTrigger, 10);
  EXPECT_EQ(route(0, 36, 146).Result, VSA_OK);
  EXPECT_EQ(g_fake.aoClockType, 10);
  EXPECT_EQ(g_fake.inputEnable, 0x40000u);  // source 146 enables its input

  // On this type-30 board HasTerminalUnit is TRUE, so routing to a terminal also sets the output
  // enable mask and that terminal's source.
  EXPECT_EQ(route(0, 105, 2).Result, VSA_OK);  // a terminal output
  EXPECT_EQ(g_fake.outputEnable, 0x200u);
  EXPECT_EQ(g_fake.outputSource[17], 1);
  EXPECT_EQ(route(0, 3, 137).Result, VSA_OK);  // a terminal input
  // Input enable bits accumulate across routes: each check keeps the earlier bits and adds one,
  // from 0x40000 to 0x1840200.
  EXPECT_EQ(g_fake.inputEnable, 0x40200u);
  EXPECT_EQ(route(0, 3, 152).Result, VSA_OK);
  EXPECT_EQ(g_fake.inputEnable, 0x840200u);
  EXPECT_EQ(route(0, 3, 151).Result, VSA_OK);
  EXPECT_EQ(g_fake.inputEnable, 0x1840200u);
}

}  // namespace
}  // namespace frame_test
