// Requests through a two-driver stack: completion routines, pending and cancel.
#include <gtest/gtest.h>

#include "platform/kernel/kernel_host.h"

namespace {

// The lower driver completes everything at once, except control code 2, which it pends
// with a cancel routine.
PIRP g_lowerPended = nullptr;

// The cancel spin lock is released first, at the IRQL saved in the request; clearing g_lowerPended
// lets tests see the cancel ran.
void LowerCancel(PDEVICE_OBJECT, PIRP irp) {
  IoReleaseCancelSpinLock(irp->CancelIrql);
  g_lowerPended = nullptr;
  irp->IoStatus.Status = STATUS_CANCELLED;
  irp->IoStatus.Information = 0;
  IoCompleteRequest(irp, IO_NO_INCREMENT);
}

// Control code 1 fails with STATUS_UNSUCCESSFUL, code 2 pends, and any other code succeeds;
// completed requests report 3 bytes of information.
NTSTATUS LowerDispatch(PDEVICE_OBJECT, PIRP irp) {
  PIO_STACK_LOCATION location = IoGetCurrentIrpStackLocation(irp);
  if (location->Parameters.DeviceIoControl.IoControlCode == 2) {
    IoMarkIrpPending(irp);
    g_lowerPended = irp;
    IoSetCancelRoutine(irp, LowerCancel);
    // If the cancel came before the routine was set, taking the routine back (non-null) means no
    // cancel routine will run, so the request is completed here. It was marked pending, so
    // STATUS_PENDING is still returned.
    if (irp->Cancel && IoSetCancelRoutine(irp, nullptr)) {
      g_lowerPended = nullptr;
      irp->IoStatus.Status = STATUS_CANCELLED;
      IoCompleteRequest(irp, IO_NO_INCREMENT);
    }
    return STATUS_PENDING;
  }
  irp->IoStatus.Status = location->Parameters.DeviceIoControl.IoControlCode == 1 ? STATUS_UNSUCCESSFUL : STATUS_SUCCESS;
  irp->IoStatus.Information = 3;
  IoCompleteRequest(irp, IO_NO_INCREMENT);
  return irp->IoStatus.Status;
}

// answer is the routine's return value. STATUS_MORE_PROCESSING_REQUIRED keeps the request, so the
// test can inspect it and must free it.
struct Routine {
  int calls = 0;
  PDEVICE_OBJECT device = nullptr;
  NTSTATUS sawStatus = 0;
  NTSTATUS answer = STATUS_SUCCESS;
};

NTSTATUS RecordCompletion(PDEVICE_OBJECT device, PIRP irp, PVOID context) {
  auto* routine = static_cast<Routine*>(context);
  ++routine->calls;
  routine->device = device;
  routine->sawStatus = irp->IoStatus.Status;
  return routine->answer;
}

// upper is attached over lower, giving a stack size of 2, one location for each device. TearDown
// detaches and deletes both, then checks that no pool block is left.
struct Stack : ::testing::Test {
  DRIVER_OBJECT lowerDriver{};
  DRIVER_OBJECT upperDriver{};
  PDEVICE_OBJECT lower = nullptr;
  PDEVICE_OBJECT upper = nullptr;

  void SetUp() override {
    lowerDriver.MajorFunction[IRP_MJ_DEVICE_CONTROL] = LowerDispatch;
    ASSERT_EQ(IoCreateDevice(&lowerDriver, 0, nullptr, FILE_DEVICE_UNKNOWN, 0, FALSE, &lower), STATUS_SUCCESS);
    ASSERT_EQ(IoCreateDevice(&upperDriver, 16, nullptr, FILE_DEVICE_UNKNOWN, 0, FALSE, &upper), STATUS_SUCCESS);
    EXPECT_EQ(IoAttachDeviceToDeviceStack(upper, lower), lower);
    EXPECT_EQ(upper->StackSize, 2);
  }
  void TearDown() override {
    IoDetachDevice(lower);
    IoDeleteDevice(upper);
    IoDeleteDevice(lower);
    EXPECT_EQ(ks::PoolOutstandingByTag().size(), 0u);
  }

  // Sends a control request from the upper device down with a completion routine.
  PIRP Send(ULONG code, Routine* routine, NTSTATUS* status) {
    // The routine goes in the location the lower driver uses, set to run on success, error and
    // cancel; the request goes straight to lower.
    PIRP irp = IoAllocateIrp(upper->StackSize, FALSE);
    PIO_STACK_LOCATION next = IoGetNextIrpStackLocation(irp);
    next->MajorFunction = IRP_MJ_DEVICE_CONTROL;
    next->Parameters.DeviceIoControl.IoControlCode = code;
    IoSetCompletionRoutine(irp, RecordCompletion, routine, TRUE, TRUE, TRUE);
    *status = IoCallDriver(lower, irp);
    return irp;
  }
};

TEST_F(Stack, CompletionRoutineThatKeepsTheRequestStopsTheWalk) {
  Routine routine;
  routine.answer = STATUS_MORE_PROCESSING_REQUIRED;
  NTSTATUS status;
  PIRP irp = Send(0, &routine, &status);
  EXPECT_EQ(status, STATUS_SUCCESS);
  EXPECT_EQ(routine.calls, 1);
  EXPECT_EQ(routine.sawStatus, STATUS_SUCCESS);
  EXPECT_EQ(irp->IoStatus.Information, 3u);
  IoFreeIrp(irp);
}

TEST_F(Stack, RoutineSetForSuccessOnlyIsSkippedOnError) {
  Routine routine;
  PIRP irp = IoAllocateIrp(upper->StackSize, FALSE);
  PIO_STACK_LOCATION next = IoGetNextIrpStackLocation(irp);
  next->MajorFunction = IRP_MJ_DEVICE_CONTROL;
  next->Parameters.DeviceIoControl.IoControlCode = 1;
  // Set to run on success only; the request fails, so the routine is skipped.
  IoSetCompletionRoutine(irp, RecordCompletion, &routine, TRUE, FALSE, FALSE);
  EXPECT_EQ(IoCallDriver(lower, irp), STATUS_UNSUCCESSFUL);
  EXPECT_EQ(routine.calls, 0);
  IoFreeIrp(irp);
}

TEST_F(Stack, CancelRunsTheCancelRoutineAndTheCompletionSeesCancelled) {
  Routine routine;
  routine.answer = STATUS_MORE_PROCESSING_REQUIRED;
  NTSTATUS status;
  PIRP irp = Send(2, &routine, &status);
  EXPECT_EQ(status, STATUS_PENDING);
  EXPECT_EQ(routine.calls, 0);
  // TRUE because a cancel routine was set; LowerCancel completes the request with STATUS_CANCELLED
  // before IoCancelIrp returns.
  EXPECT_TRUE(IoCancelIrp(irp));
  EXPECT_EQ(routine.calls, 1);
  EXPECT_EQ(routine.sawStatus, STATUS_CANCELLED);
  EXPECT_EQ(g_lowerPended, nullptr);
  EXPECT_FALSE(IoCancelIrp(irp));  // no cancel routine any more
  IoFreeIrp(irp);
}

TEST_F(Stack, CompletingTwiceIsABugCheck) {
  ks::ThrowOnBugCheck(true);
  Routine routine;
  NTSTATUS status;
  PIRP irp = Send(0, &routine, &status);  // completed all the way up
  // The request already completed all the way up, so completing it again is a bug check.
  EXPECT_THROW(IoCompleteRequest(irp, IO_NO_INCREMENT), ks::BugCheck);
  ks::ThrowOnBugCheck(false);
  IoFreeIrp(irp);
}

}  // namespace
