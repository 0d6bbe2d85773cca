// The Plug and Play harness and the user-mode side, through a tiny echo driver.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/kernel/kernel_host.h"
#include "platform/kernel/pnp_harness.h"
#include "platform/kernel/user_io.h"

namespace {

// A small echo driver is run through the Plug and Play harness and reached only through the
// user-mode Ks calls. EchoEntry installs the handlers. AddDevice registers and enables the device
// interface, prepares the completion DPC and attaches to the physical device. The fixture adds and
// starts one board, and Link picks the first enabled interface. EchoDispatch records the
// requesting process and bitness and counts closes. For device control it either pends the IRP
// with a cancel routine, claims eight bytes without touching any buffer, or bumps the first four
// input bytes. The tests check output clipping, overlapped pending and completion by DPC,
// cancellation by CancelIo and by close, empty buffers and removal.
const GUID kEchoInterface = {0x1F2E3D4C, 0x5B6A, 0x7988, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
// All three codes use METHOD_BUFFERED, so DeviceIoControlNotify routes them through a system
// buffer that its completion hook copies back, clipped to the caller's output length.
constexpr ULONG kEcho = CTL_CODE(0x22, 0x900, METHOD_BUFFERED, FILE_ANY_ACCESS);
constexpr ULONG kPend = CTL_CODE(0x22, 0x901, METHOD_BUFFERED, FILE_ANY_ACCESS);
constexpr ULONG kClaimEight = CTL_CODE(0x22, 0x902, METHOD_BUFFERED, FILE_ANY_ACCESS);  // touches no buffer

// This struct lives in the device extension that IoCreateDevice sizes for it. pended holds the one
// IRP waiting for the DPC or a cancel, and completeDpc carries the extension as its context.
struct EchoExtension {
  PDEVICE_OBJECT lower;
  UNICODE_STRING link;
  PIRP pended;
  KDPC completeDpc;
  ULONG lastProcess;
  BOOLEAN last32bit;
  int closes;
};

// The cancel routine is entered holding the cancel spin lock and must release it at the IRP's
// CancelIrql before completing the IRP. STATUS_CANCELLED later becomes ERROR_OPERATION_ABORTED for
// the caller.
void EchoCancel(PDEVICE_OBJECT device, PIRP irp) {
  IoReleaseCancelSpinLock(irp->CancelIrql);
  static_cast<EchoExtension*>(device->DeviceExtension)->pended = nullptr;
  irp->IoStatus.Status = STATUS_CANCELLED;
  irp->IoStatus.Information = 0;
  IoCompleteRequest(irp, IO_NO_INCREMENT);
}

// IoSetCancelRoutine returns the routine it replaced. A null return means cancellation already
// owns the IRP, so the DPC backs off and the IRP is completed only once.
void CompletePended(PKDPC, PVOID context, PVOID, PVOID) {
  auto* extension = static_cast<EchoExtension*>(context);
  PIRP irp = extension->pended;
  if (!irp || !IoSetCancelRoutine(irp, nullptr)) return;
  extension->pended = nullptr;
  irp->IoStatus.Status = STATUS_SUCCESS;
  irp->IoStatus.Information = 0;
  IoCompleteRequest(irp, IO_NO_INCREMENT);
}

NTSTATUS EchoDispatch(PDEVICE_OBJECT device, PIRP irp) {
  auto* extension = static_cast<EchoExtension*>(device->DeviceExtension);
  PIO_STACK_LOCATION location = IoGetCurrentIrpStackLocation(irp);
  // These values are recorded for every major function, including close, so they reflect the most
  // recent request.
  extension->lastProcess = IoGetRequestorProcessId(irp);
  extension->last32bit = IoIs32bitProcess(irp);
  if (location->MajorFunction == IRP_MJ_CLOSE) ++extension->closes;
  if (location->MajorFunction == IRP_MJ_DEVICE_CONTROL) {
    if (location->Parameters.DeviceIoControl.IoControlCode == kPend) {
      // The IRP is stored in pended before the cancel routine is installed, so EchoCancel, once it
      // can run, always finds and clears it.
      IoMarkIrpPending(irp);
      extension->pended = irp;
      IoSetCancelRoutine(irp, EchoCancel);
      return STATUS_PENDING;
    }
    if (location->Parameters.DeviceIoControl.IoControlCode == kClaimEight) {
      irp->IoStatus.Status = STATUS_SUCCESS;
      irp->IoStatus.Information = 8;
      IoCompleteRequest(irp, IO_NO_INCREMENT);
      return STATUS_SUCCESS;
    }
    // Answers eight bytes whatever the caller's output size: the I/O manager must clip.
    auto* buffer = static_cast<UCHAR*>(irp->AssociatedIrp.SystemBuffer);
    // Only the first four bytes change, so the caller must send at least four. The test sends
    // {1,2,3,4} and reads back {2,3,4,5}.
    for (int i = 0; i < 4; ++i) buffer[i] = static_cast<UCHAR>(buffer[i] + 1);
    irp->IoStatus.Information = 8;
  }
  irp->IoStatus.Status = STATUS_SUCCESS;
  IoCompleteRequest(irp, IO_NO_INCREMENT);
  return STATUS_SUCCESS;
}

// Every PnP IRP is forwarded unchanged to the lower device. On removal, once the lower driver has
// handled it, the interface is disabled and its link freed, and the device is detached before it
// is deleted. The status is kept in a local because the extension is gone after IoDeleteDevice.
NTSTATUS EchoPnp(PDEVICE_OBJECT device, PIRP irp) {
  auto* extension = static_cast<EchoExtension*>(device->DeviceExtension);
  UCHAR minor = IoGetCurrentIrpStackLocation(irp)->MinorFunction;
  IoSkipCurrentIrpStackLocation(irp);
  NTSTATUS status = IoCallDriver(extension->lower, irp);
  if (minor == IRP_MN_REMOVE_DEVICE) {
    IoSetDeviceInterfaceState(&extension->link, FALSE);
    RtlFreeUnicodeString(&extension->link);
    IoDetachDevice(extension->lower);
    IoDeleteDevice(device);
  }
  return status;
}

// DO_DEVICE_INITIALIZING is cleared last, after the interface, the DPC and the lower device are in
// place.
NTSTATUS EchoAddDevice(PDRIVER_OBJECT driver, PDEVICE_OBJECT pdo) {
  PDEVICE_OBJECT device = nullptr;
  NTSTATUS status = IoCreateDevice(driver, sizeof(EchoExtension), nullptr, FILE_DEVICE_UNKNOWN, 0, FALSE, &device);
  if (!NT_SUCCESS(status)) return status;
  auto* extension = static_cast<EchoExtension*>(device->DeviceExtension);
  IoRegisterDeviceInterface(pdo, &kEchoInterface, nullptr, &extension->link);
  IoSetDeviceInterfaceState(&extension->link, TRUE);
  KeInitializeDpc(&extension->completeDpc, CompletePended, extension);
  extension->lower = IoAttachDeviceToDeviceStack(device, pdo);
  device->Flags &= ~DO_DEVICE_INITIALIZING;
  return STATUS_SUCCESS;
}

NTSTATUS EchoEntry(PDRIVER_OBJECT driver, PUNICODE_STRING) {
  driver->DriverExtension->AddDevice = EchoAddDevice;
  driver->MajorFunction[IRP_MJ_CREATE] = EchoDispatch;
  driver->MajorFunction[IRP_MJ_CLOSE] = EchoDispatch;
  driver->MajorFunction[IRP_MJ_DEVICE_CONTROL] = EchoDispatch;
  driver->MajorFunction[IRP_MJ_PNP] = EchoPnp;
  return STATUS_SUCCESS;
}

struct EchoFixture : ::testing::Test {
  std::unique_ptr<ks::PnpHarness> harness;
  ks::PnpHarness::Node* node = nullptr;
  void SetUp() override {
    // The harness gets the driver entry point and an identifier string. The first board of the
    // default configuration is added, and node receives the harness's handle for it.
    harness = std::make_unique<ks::PnpHarness>(EchoEntry, u"{00000000-0000-0000-0000-00000000E0E0}");
    ASSERT_EQ(harness->AddBoard(ks::DefaultConfiguration()[0], &node), STATUS_SUCCESS);
    ASSERT_EQ(harness->Start(node), STATUS_SUCCESS);
  }
  void TearDown() override {
    // The harness is destroyed first so the device and its allocations are released before the
    // pool is checked. Any tag still listed means something leaked.
    harness.reset();
    EXPECT_EQ(ks::PoolOutstandingByTag().size(), 0u);
  }
  EchoExtension* Extension() { return static_cast<EchoExtension*>(harness->FunctionDevice(node)->DeviceExtension); }
  // Returns an empty string when no interface is enabled, for example after Remove.
  std::u16string Link() {
    auto links = KsListDeviceInterfaces(kEchoInterface);
    return links.empty() ? std::u16string() : links[0];
  }
};

TEST_F(EchoFixture, BufferedReplyIsClippedToTheCallersOutputBuffer) {
  // Process id 1234 and the 32-bit flag reach the driver through IoGetRequestorProcessId and
  // IoIs32bitProcess, as checked below.
  KS_HANDLE handle = KsCreateFile(Link(), 1234, true);
  ASSERT_NE(handle, nullptr);
  UCHAR in[4] = {1, 2, 3, 4};
  UCHAR out[6] = {0, 0, 0, 0, 0xEE, 0xEE};
  ULONG returned = 0;
  // Only 4 of the 6 output bytes are offered. The driver claims 8, so the copy is min(8, 4, 4) = 4
  // bytes and the reported count is min(8, 4) = 4.
  ASSERT_TRUE(KsDeviceIoControl(handle, kEcho, in, 4, out, 4, &returned, nullptr));
  EXPECT_EQ(returned, 4u);
  EXPECT_EQ(out[0], 2);
  EXPECT_EQ(out[3], 5);
  EXPECT_EQ(out[4], 0xEE);  // nothing written past the buffer
  EXPECT_EQ(Extension()->lastProcess, 1234u);
  EXPECT_TRUE(Extension()->last32bit);
  EXPECT_TRUE(KsCloseHandle(handle));
  EXPECT_EQ(Extension()->closes, 1);
}

TEST_F(EchoFixture, OverlappedRequestPendsUntilADpcCompletesIt) {
  KS_HANDLE handle = KsCreateFile(Link(), 7);
  KS_OVERLAPPED overlapped;
  ULONG returned = 0;
  // With an overlapped structure and a driver that pends, the call returns FALSE with
  // ERROR_IO_PENDING and the structure keeps a reference to the request.
  EXPECT_FALSE(KsDeviceIoControl(handle, kPend, nullptr, 0, nullptr, 0, &returned, &overlapped));
  EXPECT_EQ(KsGetLastError(), ERROR_IO_PENDING);
  EXPECT_TRUE(KsIsPending(&overlapped));
  // A non-waiting query on an unfinished request fails with ERROR_IO_INCOMPLETE and leaves the
  // request collectable.
  EXPECT_FALSE(KsGetOverlappedResult(handle, &overlapped, &returned, FALSE));
  EXPECT_EQ(KsGetLastError(), ERROR_IO_INCOMPLETE);
  KeInsertQueueDpc(&Extension()->completeDpc, nullptr, nullptr);
  // Waiting blocks until the DPC's completion has called Finish.
  EXPECT_TRUE(KsGetOverlappedResult(handle, &overlapped, &returned, TRUE));
  KsCloseHandle(handle);
}

TEST_F(EchoFixture, CancelIoCompletesThePendedRequestAsAborted) {
  KS_HANDLE handle = KsCreateFile(Link(), 7);
  KS_OVERLAPPED overlapped;
  EXPECT_FALSE(KsDeviceIoControl(handle, kPend, nullptr, 0, nullptr, 0, nullptr, &overlapped));
  // KsCancelIo calls IoCancelIrp on the unfinished request, which runs EchoCancel.
  EXPECT_TRUE(KsCancelIo(handle));
  ULONG returned = 1;
  EXPECT_FALSE(KsGetOverlappedResult(handle, &overlapped, &returned, TRUE));
  EXPECT_EQ(KsGetLastError(), ERROR_OPERATION_ABORTED);
  EXPECT_EQ(Extension()->pended, nullptr);
  KsCloseHandle(handle);
}

// Closing a handle cancels what it has pending, as Windows does: the results can still be
// collected afterwards, without the handle.
TEST_F(EchoFixture, ClosingAHandleEndsItsPendingRequests) {
  KS_HANDLE handle = KsCreateFile(Link(), 7);
  KS_OVERLAPPED overlapped;
  EXPECT_FALSE(KsDeviceIoControl(handle, kPend, nullptr, 0, nullptr, 0, nullptr, &overlapped));
  ASSERT_TRUE(KsIsPending(&overlapped));
  // Closing runs CancelIo and then waits for the handle's pending requests before the handle is
  // freed.
  EXPECT_TRUE(KsCloseHandle(handle));
  EXPECT_FALSE(KsIsPending(&overlapped));
  ULONG returned = 1;
  // The handle is already freed, so null is passed; KsGetOverlappedResult never looks at the
  // handle.
  EXPECT_FALSE(KsGetOverlappedResult(nullptr, &overlapped, &returned, TRUE));
  EXPECT_EQ(KsGetLastError(), ERROR_OPERATION_ABORTED);
  // The cancelled request reports min(0, 0) = 0 bytes, overwriting the 1 set above.
  EXPECT_EQ(returned, 0u);
  EXPECT_EQ(overlapped.State, nullptr);
  EXPECT_EQ(Extension()->pended, nullptr);
}

// A request without buffers whose driver claims bytes anyway copies nothing.
TEST_F(EchoFixture, BuffersOfLengthZeroGetNothing) {
  KS_HANDLE handle = KsCreateFile(Link(), 7);
  UCHAR untouched = 0x5A;
  ULONG returned = 1;
  // With outLength 0 the system buffer is empty, so SystemBuffer is null. The copy size is min(8,
  // 0, 0) = 0, and the reported count is clipped from 8 to 0.
  EXPECT_TRUE(KsDeviceIoControl(handle, kClaimEight, nullptr, 0, &untouched, 0, &returned, nullptr));
  EXPECT_EQ(returned, 0u);
  EXPECT_EQ(untouched, 0x5A);
  KsCloseHandle(handle);
}

TEST_F(EchoFixture, RemovedDeviceCanNoLongerBeOpened) {
  std::u16string link = Link();
  ASSERT_FALSE(link.empty());
  EXPECT_EQ(KsGetInterfaceDeviceDescription(link), u"VSA Demo Device");
  EXPECT_EQ(harness->Remove(node), STATUS_SUCCESS);
  EXPECT_TRUE(KsListDeviceInterfaces(kEchoInterface).empty());
  // DeviceOf finds no enabled interface for the old link, so creation fails before any IRP is
  // built.
  EXPECT_EQ(KsCreateFile(link, 1), nullptr);
  EXPECT_EQ(KsGetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(KsGetInterfaceDeviceDescription(link).empty());
}

}  // namespace
