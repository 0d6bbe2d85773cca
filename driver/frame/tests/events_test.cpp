// Pended event waits: completion from the DPC, cancel, close and removal, and the
// interrupt service routine's claim.
#include "driver/frame/tests/frame_fixture.h"

namespace frame_test {
namespace {

using EventTest = FrameTest;

// Raises an event flag and runs the event DPC, as the interrupt path does.
void RaiseAndRunDpc(PDEVICE_EXTENSION extension, LONG flag) {
  // Sets the flag the way the interrupt does. The tests check the outcome right after this call
  // with no wait, as if the queued DPC has already run.
  InterlockedOr(&extension->Pending.EventFlagWord, flag);
  KeInsertQueueDpc(&extension->EventDpc, nullptr, nullptr);
}

// A pended input wait is kept in Pending.AiRequest until the DPC sees the input flag.
TEST_F(EventTest, PendedAnalogInputWaitIsCompletedByTheDpc) {
  auto* node = AddAndStart(DemoBoard());
  PDEVICE_EXTENSION extension = Extension(node);
  KS_HANDLE handle = Handle(node, 1);
  ASSERT_EQ(Open(handle, 1), VSA_OK);
  KS_OVERLAPPED overlapped;
  ASSERT_FALSE(AiWait(handle, &overlapped));
  ASSERT_EQ(KsGetLastError(), ERROR_IO_PENDING);
  EXPECT_NE(extension->Pending.AiRequest, nullptr);

  // The output flag alone does not complete the input wait.
  RaiseAndRunDpc(extension, VSA_EVENT_AO);  // another source's event leaves the wait alone
  EXPECT_TRUE(KsIsPending(&overlapped));

  RaiseAndRunDpc(extension, VSA_EVENT_AI);
  ULONG bytes = 99;
  // FALSE means no wait: the request must already be done, and it reports 0 bytes.
  EXPECT_TRUE(KsGetOverlappedResult(handle, &overlapped, &bytes, FALSE));
  EXPECT_EQ(bytes, 0u);
  EXPECT_EQ(extension->Pending.AiRequest, nullptr);
  // The DPC clears only the flag whose wait it completed.
  EXPECT_EQ(extension->Pending.EventFlagWord & VSA_EVENT_AI, 0);
  // The output event had no waiter: its flag stays raised for the next wait to see.
  EXPECT_NE(extension->Pending.EventFlagWord & VSA_EVENT_AO, 0);
}

TEST_F(EventTest, CancelledWaitCompletesAsCancelledAndLeavesTheFlags) {
  auto* node = AddAndStart(DemoBoard());
  PDEVICE_EXTENSION extension = Extension(node);
  KS_HANDLE handle = Handle(node, 1);
  ASSERT_EQ(Open(handle, 1), VSA_OK);
  KS_OVERLAPPED overlapped;
  ASSERT_FALSE(AiWait(handle, &overlapped));
  // Snapshot taken before the cancel, to show that the cancel changes no event flag.
  const LONG flags = extension->Pending.EventFlagWord;
  EXPECT_TRUE(KsCancelIo(handle));
  ULONG bytes = 0;
  // The cancelled wait fails with ERROR_OPERATION_ABORTED and clears AiRequest.
  EXPECT_FALSE(KsGetOverlappedResult(handle, &overlapped, &bytes, TRUE));
  EXPECT_EQ(KsGetLastError(), ERROR_OPERATION_ABORTED);
  EXPECT_EQ(extension->Pending.AiRequest, nullptr);
  EXPECT_EQ(extension->Pending.EventFlagWord, flags);

  // The next event with no waiter keeps its flag raised.
  RaiseAndRunDpc(extension, VSA_EVENT_AI);
  EXPECT_NE(extension->Pending.EventFlagWord & VSA_EVENT_AI, 0);
}

TEST_F(EventTest, SecondWaitOfOneSourceIsRefusedAndTheFirstStaysPended) {
  auto* node = AddAndStart(DemoBoard());
  PDEVICE_EXTENSION extension = Extension(node);
  KS_HANDLE handle = Handle(node, 1);
  ASSERT_EQ(Open(handle, 1), VSA_OK);
  KS_OVERLAPPED first, second;
  ASSERT_FALSE(AiWait(handle, &first));
  PIRP pended = extension->Pending.AiRequest;
  // One wait per source: the second is refused outright rather than pended, and the first request
  // stays stored.
  EXPECT_FALSE(AiWait(handle, &second));
  EXPECT_NE(KsGetLastError(), ERROR_IO_PENDING);
  EXPECT_EQ(extension->Pending.AiRequest, pended);
  EXPECT_TRUE(KsIsPending(&first));
  RaiseAndRunDpc(extension, VSA_EVENT_AI);
  ULONG bytes = 0;
  EXPECT_TRUE(KsGetOverlappedResult(handle, &first, &bytes, FALSE));
}

TEST_F(EventTest, WaitCancelledBeforeItsCancelRoutineIsSetCompletesAsCancelled) {
  auto* node = AddAndStart(DemoBoard());
  PDEVICE_EXTENSION extension = Extension(node);
  PDEVICE_OBJECT device = harness->FunctionDevice(node);
  AI_PARAM_BLOCK block{};
  // Built by hand so that Cancel can be set before dispatch, which KsDeviceIoControl cannot do.
  PIRP irp = IoAllocateIrp(device->StackSize, FALSE);
  irp->AssociatedIrp.SystemBuffer = &block;
  PIO_STACK_LOCATION next = IoGetNextIrpStackLocation(irp);
  next->MajorFunction = IRP_MJ_DEVICE_CONTROL;
  next->Parameters.DeviceIoControl.IoControlCode = IOCTL_VSA_AI_AWAIT_EVENT;
  next->Parameters.DeviceIoControl.InputBufferLength = sizeof block;
  next->Parameters.DeviceIoControl.OutputBufferLength = sizeof block;
  irp->Cancel = TRUE;  // the caller cancelled while the request was on its way
  // The dispatch still returns STATUS_PENDING, but the request is already completed as cancelled,
  // with no cancel routine left set and nothing stored. The test owns the IRP and frees it.
  EXPECT_EQ(IoCallDriver(device, irp), STATUS_PENDING);
  EXPECT_EQ(irp->IoStatus.Status, STATUS_CANCELLED);
  EXPECT_EQ(irp->CancelRoutine, nullptr);
  EXPECT_EQ(extension->Pending.AiRequest, nullptr);
  IoFreeIrp(irp);
}

TEST_F(EventTest, WaitsForChannelsOutsideTheSlotsAreRefused) {
  auto* node = AddAndStart(DemoBoard());
  KS_HANDLE handle = Handle(node, 1);
  CNT_PARAM_BLOCK counter{};
  // Channel 2 and timer 0xFFFF lie outside the slots and fail with ERROR_INVALID_PARAMETER, with
  // or without an overlapped structure.
  counter.Channel = 2;
  KS_OVERLAPPED overlapped;
  EXPECT_FALSE(KsDeviceIoControl(handle, IOCTL_VSA_CNT_AWAIT_EVENT, &counter, sizeof counter, &counter, sizeof counter,
                                 nullptr, &overlapped));
  EXPECT_EQ(KsGetLastError(), ERROR_INVALID_PARAMETER);
  TM_PARAM_BLOCK timer{};
  timer.Timer = 0xFFFF;
  EXPECT_FALSE(KsDeviceIoControl(handle, IOCTL_VSA_TM_AWAIT_EVENT, &timer, sizeof timer, &timer, sizeof timer, nullptr,
                                 nullptr));
  EXPECT_EQ(KsGetLastError(), ERROR_INVALID_PARAMETER);

  // Channel 1 is a slot; with no counter in this build the wait ends at once.
  counter.Channel = 1;
  ULONG bytes = 99;
  EXPECT_TRUE(KsDeviceIoControl(handle, IOCTL_VSA_CNT_AWAIT_EVENT, &counter, sizeof counter, &counter, sizeof counter,
                                &bytes, nullptr));
  EXPECT_EQ(bytes, 0u);
  timer.Timer = 1;
  EXPECT_TRUE(
      KsDeviceIoControl(handle, IOCTL_VSA_TM_AWAIT_EVENT, &timer, sizeof timer, &timer, sizeof timer, &bytes, nullptr));
  EXPECT_EQ(bytes, 0u);
}

TEST_F(EventTest, CloseCompletesTheWaitsOfEveryProcess) {
  auto* node = AddAndStart(DemoBoard());
  PDEVICE_EXTENSION extension = Extension(node);
  KS_HANDLE a = Handle(node, 1), b = Handle(node, 2);
  // Process 1 takes slot 0 and process 2 takes slot 1, since ReqOpen fills the first free slot.
  ASSERT_EQ(Open(a, 1), VSA_OK);
  ASSERT_EQ(Open(b, 2), VSA_OK);
  KS_OVERLAPPED overlapped;
  ASSERT_FALSE(AiWait(b, &overlapped));
  // Not the last close: OpenCount drops from 2 to 1, so the board object stays. DrvReleaseProcess
  // still completes every pended event wait, including the one process 2 made.
  EXPECT_EQ(Close(a, 1), VSA_OK);
  ULONG bytes = 0;
  EXPECT_TRUE(KsGetOverlappedResult(b, &overlapped, &bytes, FALSE));
  EXPECT_NE(extension->LegacyBoard, nullptr);
  EXPECT_EQ(extension->ProcessSlots[1], 2u);
}

TEST_F(EventTest, RemovalWithAWaitPendingCompletesItAndFreesEverything) {
  auto* node = AddAndStart(DemoBoard());
  KS_HANDLE handle = Handle(node, 1);
  ASSERT_EQ(Open(handle, 1), VSA_OK);
  KS_OVERLAPPED overlapped;
  ASSERT_FALSE(AiWait(handle, &overlapped));
  // Removal must complete the pended wait, free the board object and remove the device interface.
  EXPECT_EQ(harness->Remove(node), STATUS_SUCCESS);
  ULONG bytes = 0;
  EXPECT_TRUE(KsGetOverlappedResult(handle, &overlapped, &bytes, FALSE));
  EXPECT_EQ(ks::PoolOutstanding(VSA_TAG_LEGACY_BOARD).blocks, 0);
  EXPECT_TRUE(KsListDeviceInterfaces(VSA_INTERFACE_CLASS).empty());
  // The handle outlives the device: requests through it fail cleanly.
  DEVICE_PARAM_BLOCK block{};
  EXPECT_FALSE(
      KsDeviceIoControl(handle, IOCTL_VSA_BUSY_STATE, &block, sizeof block, &block, sizeof block, nullptr, nullptr));
}

TEST_F(EventTest, InterruptIsClaimedOnlyWhileTheBoardIsOpen) {
  // Type 1000 has a non-zero bus code: its interrupts are claimed even without enabled bits.
  auto* node = AddAndStart(LegacyBoard(u"VSA AD-1000A", 0x63));
  PDEVICE_EXTENSION extension = Extension(node);
  ASSERT_EQ(extension->BoardType, 1000);
  ASSERT_EQ(extension->InterruptConnected, 1);
  // Claims follow the Opened flag: ReqOpen sets it and the last close clears it, so the same
  // interrupt is claimed only between these two calls.
  EXPECT_FALSE(ks::RaiseInterrupt(0x63));  // not opened
  KS_HANDLE handle = Handle(node, 1);
  ASSERT_EQ(Open(handle, 1), VSA_OK);
  EXPECT_TRUE(ks::RaiseInterrupt(0x63));
  EXPECT_EQ(Close(handle, 1), VSA_OK);
  EXPECT_FALSE(ks::RaiseInterrupt(0x63));
}

TEST_F(EventTest, OlderBoardWithNoEnabledStatusAndBusCode0IsNotClaimed) {
  auto* node = AddAndStart(LegacyBoard(u"VSA AD-0016A", 0x64));
  PDEVICE_EXTENSION extension = Extension(node);
  ASSERT_EQ(extension->BoardType, 16);
  KS_HANDLE handle = Handle(node, 1);
  ASSERT_EQ(Open(handle, 1), VSA_OK);
  // With bus code 0 the claim depends on the status register reads queued below.
  EXPECT_EQ(BrdGetBusCode(extension->LegacyBoard), 0);
  // The status register (command 27, two bytes at base + 7) shows nothing enabled.
  ports.QueueRead(0x307, 0x00);
  ports.QueueRead(0x307, 0x00);
  EXPECT_FALSE(ks::RaiseInterrupt(0x64));
}

TEST_F(EventTest, DemoBoardCloseStopsItsTimers) {
  auto* node = AddAndStart(DemoBoard());
  PDEVICE_EXTENSION extension = Extension(node);
  KS_HANDLE handle = Handle(node, 1);
  ASSERT_EQ(Open(handle, 1), VSA_OK);
  LARGE_INTEGER due;
  // A negative due time is relative, in 100-ns units: 10000 is 1 ms, and the period is also 1 ms.
  due.QuadPart = -10000;
  KeSetTimerEx(&extension->DemoAiTimer, due, 1, &extension->DemoAiDpc);
  // For the demo board the last close clears Opened and StopDemoTimers cancels both demo timers,
  // so this cancel finds nothing queued.
  EXPECT_EQ(Close(handle, 1), VSA_OK);
  EXPECT_FALSE(KeCancelTimer(&extension->DemoAiTimer));  // already cancelled by the close
  // Advancing past several periods gives a timer that was left set the chance to fire after the
  // board object is gone.
  ks::AdvanceClockMs(5);
}

TEST_F(EventTest, SleepStopsTheRunningFunctionsThroughTheirStopHandlers) {
  auto* node = AddAndStart(DemoBoard());
  KS_HANDLE handle = Handle(node, 1);
  ASSERT_EQ(Open(handle, 1), VSA_OK);
  PDEVICE_EXTENSION extension = Extension(node);
  // Set by hand so that the power-down has a running conversion to stop.
  extension->LegacyBoard->AiStatus |= 1;  // a conversion runs
  // Going to D3 must stop the conversion and free every block allocated under the four power tags.
  EXPECT_EQ(harness->SetDevicePower(node, PowerDeviceD3), STATUS_SUCCESS);
  EXPECT_EQ(extension->LegacyBoard->AiStatus & 1, 0u);
  for (ULONG tag : {VSA_TAG_POWER_AI, VSA_TAG_POWER_AO, VSA_TAG_POWER_CNT, VSA_TAG_POWER_TM})
    EXPECT_EQ(ks::PoolOutstanding(tag).blocks, 0);
}

}  // namespace
}  // namespace frame_test
