// Device objects, requests with their stack locations, completion and cancel.
#include <unistd.h>

#include <cstring>

#include "platform/kernel/kernel_host.h"
#include "platform/kernel/ks_internal.h"

namespace {

// One cancel spin lock is shared by every request. IoCancelIrp holds it while it swaps out the
// cancel routine, and the routine it then calls must release it.
KSPIN_LOCK g_cancelLock = 0;
constexpr ULONG kDeviceExtensionTag = 0x4B737844;  // 'KsxD'
constexpr ULONG kDeviceObjectTag = 0x4B73446F;     // 'KsDo'

// The cancel bit wins when SL_INVOKE_ON_CANCEL is set; otherwise the status picks the bit. For
// example, a cancelled request completing with STATUS_CANCELLED and only invoke-on-error set still
// runs its routine, because that status fails NT_SUCCESS.
bool ShouldInvoke(UCHAR control, NTSTATUS status, BOOLEAN cancelled) {
  if (cancelled && (control & SL_INVOKE_ON_CANCEL)) return true;
  if (NT_SUCCESS(status)) return (control & SL_INVOKE_ON_SUCCESS) != 0;
  return (control & SL_INVOKE_ON_ERROR) != 0;
}

}  // namespace

// ---- Device objects ----

NTSTATUS IoCreateDevice(PDRIVER_OBJECT driverObject, ULONG extensionSize, PUNICODE_STRING, ULONG deviceType,
                        ULONG characteristics, BOOLEAN, PDEVICE_OBJECT* deviceObject) {
  // The device name and the exclusive flag are ignored. The object is zeroed, and so is the
  // extension.
  auto* device =
      static_cast<PDEVICE_OBJECT>(ExAllocatePoolWithTag(NonPagedPool, sizeof(DEVICE_OBJECT), kDeviceObjectTag));
  if (!device) return STATUS_INSUFFICIENT_RESOURCES;
  std::memset(device, 0, sizeof *device);
  if (extensionSize) {
    device->DeviceExtension = ExAllocatePoolZero(NonPagedPool, extensionSize, kDeviceExtensionTag);
    // Linking into the driver's list happens only after both allocations succeed, so on this
    // failure the list is untouched and only the device object needs freeing.
    if (!device->DeviceExtension) {
      ExFreePoolWithTag(device, kDeviceObjectTag);
      return STATUS_INSUFFICIENT_RESOURCES;
    }
  }
  device->DriverObject = driverObject;
  device->DeviceType = deviceType;
  device->Characteristics = characteristics;
  device->Flags = DO_DEVICE_INITIALIZING;
  // A lone device needs one stack location; IoAttachDeviceToDeviceStack raises this for devices
  // put on top.
  device->StackSize = 1;
  // The new device goes to the head of the list, so the driver's DeviceObject is always the newest
  // device.
  device->NextDevice = driverObject->DeviceObject;
  driverObject->DeviceObject = device;
  *deviceObject = device;
  return STATUS_SUCCESS;
}

// The walk goes over pointers to the links, which removes the head the same way as any other
// entry. A device not in the list leaves the list unchanged.
void IoDeleteDevice(PDEVICE_OBJECT deviceObject) {
  PDRIVER_OBJECT driver = deviceObject->DriverObject;
  for (PDEVICE_OBJECT* link = &driver->DeviceObject; *link; link = &(*link)->NextDevice) {
    if (*link == deviceObject) {
      *link = deviceObject->NextDevice;
      break;
    }
  }
  if (deviceObject->DeviceExtension) ExFreePoolWithTag(deviceObject->DeviceExtension, kDeviceExtensionTag);
  ExFreePoolWithTag(deviceObject, kDeviceObjectTag);
}

// The source is put on the current top, not necessarily on the target. For example, with a target
// of StackSize 1 and a filter of 2 above it, the source gets 3: one location for each device a
// request passes through. The returned device is the one to forward requests to.
PDEVICE_OBJECT IoAttachDeviceToDeviceStack(PDEVICE_OBJECT source, PDEVICE_OBJECT target) {
  PDEVICE_OBJECT top = ks::internal::TopOfStack(target);
  top->AttachedDevice = source;
  source->StackSize = static_cast<CCHAR>(top->StackSize + 1);
  return top;
}

void IoDetachDevice(PDEVICE_OBJECT targetDevice) { targetDevice->AttachedDevice = nullptr; }

namespace ks::internal {
// The walk follows AttachedDevice to its end and returns the device itself when nothing is
// attached.
PDEVICE_OBJECT TopOfStack(PDEVICE_OBJECT device) {
  while (device->AttachedDevice) device = device->AttachedDevice;
  return device;
}
}  // namespace ks::internal

PDEVICE_OBJECT IoGetAttachedDeviceReference(PDEVICE_OBJECT deviceObject) {
  return ks::internal::TopOfStack(deviceObject);
}

// ---- Requests ----

PIRP IoAllocateIrp(CCHAR stackSize, BOOLEAN) {
  // CurrentLocation starts one past the last location, so the first IoCallDriver decrements it
  // onto the last one. The array gets at least one element even for a stack size of zero. The
  // issuer's process id is recorded at allocation.
  auto* irp = new IRP{};
  irp->StackCount = stackSize;
  irp->CurrentLocation = static_cast<CCHAR>(stackSize + 1);
  irp->Stack = new IO_STACK_LOCATION[stackSize > 0 ? stackSize : 1]{};
  irp->Ks = new KsIrpContext{};
  irp->Ks->processId = ks::internal::CurrentProcessId();
  irp->RequestorMode = KernelMode;
  irp->IoStatus.Status = STATUS_SUCCESS;
  return irp;
}

void IoFreeIrp(PIRP irp) {
  delete[] irp->Stack;
  delete irp->Ks;
  delete irp;
}

// Only the major function reaches the next location; the buffer goes to UserBuffer, and the length
// and offset are not stored. Because of freeOnComplete, IoCompleteRequest frees the request, so
// the caller afterwards reads only the status block and the event.
PIRP IoBuildSynchronousFsdRequest(ULONG majorFunction, PDEVICE_OBJECT deviceObject, PVOID buffer, ULONG length,
                                  PLARGE_INTEGER, PKEVENT event, PIO_STATUS_BLOCK ioStatus) {
  PIRP irp = IoAllocateIrp(deviceObject->StackSize, FALSE);
  irp->UserEvent = event;
  irp->UserIosb = ioStatus;
  irp->UserBuffer = buffer;
  irp->Ks->freeOnComplete = true;
  PIO_STACK_LOCATION next = IoGetNextIrpStackLocation(irp);
  next->MajorFunction = static_cast<UCHAR>(majorFunction);
  (void)length;
  return irp;
}

// Locations are numbered from 1, and next is the one below. With StackCount 3 and a fresh request,
// CurrentLocation is 4 and next is Stack[2]; after IoCallDriver, that same entry is current.
PIO_STACK_LOCATION IoGetCurrentIrpStackLocation(PIRP irp) { return &irp->Stack[irp->CurrentLocation - 1]; }
PIO_STACK_LOCATION IoGetNextIrpStackLocation(PIRP irp) { return &irp->Stack[irp->CurrentLocation - 2]; }

// The following IoCallDriver decrements CurrentLocation back, so the lower driver sees this
// location and its parameters unchanged.
void IoSkipCurrentIrpStackLocation(PIRP irp) { irp->CurrentLocation++; }

// The completion fields are cleared so that the upper driver's routine is not run a second time
// from the lower location, and so that a pending mark is not copied down.
void IoCopyCurrentIrpStackLocationToNext(PIRP irp) {
  PIO_STACK_LOCATION current = IoGetCurrentIrpStackLocation(irp);
  PIO_STACK_LOCATION next = IoGetNextIrpStackLocation(irp);
  *next = *current;
  next->CompletionRoutine = nullptr;
  next->Context = nullptr;
  next->Control = 0;
}

// The routine is stored in the lower driver's location. IoCompleteRequest runs it after leaving
// that location and passes the device of the location above.
void IoSetCompletionRoutine(PIRP irp, PIO_COMPLETION_ROUTINE routine, PVOID context, BOOLEAN invokeOnSuccess,
                            BOOLEAN invokeOnError, BOOLEAN invokeOnCancel) {
  PIO_STACK_LOCATION next = IoGetNextIrpStackLocation(irp);
  next->CompletionRoutine = routine;
  next->Context = context;
  next->Control = 0;
  if (invokeOnSuccess) next->Control |= SL_INVOKE_ON_SUCCESS;
  if (invokeOnError) next->Control |= SL_INVOKE_ON_ERROR;
  if (invokeOnCancel) next->Control |= SL_INVOKE_ON_CANCEL;
}

// IoCompleteRequest turns this bit into PendingReturned as it leaves the location.
void IoMarkIrpPending(PIRP irp) { IoGetCurrentIrpStackLocation(irp)->Control |= SL_PENDING_RETURNED; }

NTSTATUS IoCallDriver(PDEVICE_OBJECT deviceObject, PIRP irp) {
  irp->CurrentLocation--;
  // For example, a request allocated with StackCount 1 goes from 2 to 1 on the first call; a
  // second call without a skip goes to 0 and bug-checks.
  if (irp->CurrentLocation <= 0) KeBugCheckEx(NO_MORE_IRP_STACK_LOCATIONS, reinterpret_cast<ULONG_PTR>(irp), 0, 0, 0);
  PIO_STACK_LOCATION location = IoGetCurrentIrpStackLocation(irp);
  location->DeviceObject = deviceObject;
  PDRIVER_DISPATCH dispatch = deviceObject->DriverObject->MajorFunction[location->MajorFunction];
  // A driver with no handler for the major function gets the request completed here, so it never
  // stays outstanding.
  if (!dispatch) {
    irp->IoStatus.Status = STATUS_INVALID_DEVICE_REQUEST;
    irp->IoStatus.Information = 0;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return STATUS_INVALID_DEVICE_REQUEST;
  }
  return dispatch(deviceObject, irp);
}

NTSTATUS PoCallDriver(PDEVICE_OBJECT deviceObject, PIRP irp) { return IoCallDriver(deviceObject, irp); }

void IoCompleteRequest(PIRP irp, CCHAR) {
  if (KeGetCurrentIrql() > DISPATCH_LEVEL) KeBugCheckEx(IRQL_NOT_LESS_OR_EQUAL, KeGetCurrentIrql(), 0, 0, 9);
  // The completed flag is set only after the walk, so a second completion after a full walk
  // bug-checks.
  if (irp->Ks->completed) KeBugCheckEx(MULTIPLE_IRP_COMPLETE_REQUESTS, reinterpret_cast<ULONG_PTR>(irp), 0, 0, 0);
  // A driver must clear its cancel routine with IoSetCancelRoutine before completing.
  if (irp->CancelRoutine) KeBugCheckEx(CANCEL_STATE_IN_COMPLETED_IRP, reinterpret_cast<ULONG_PTR>(irp), 0, 0, 0);
  // Walk up the stack, running each completion routine in the location of the driver
  // below the one that set it.
  while (irp->CurrentLocation <= irp->StackCount) {
    PIO_STACK_LOCATION location = IoGetCurrentIrpStackLocation(irp);
    PIO_COMPLETION_ROUTINE routine = location->CompletionRoutine;
    PVOID context = location->Context;
    UCHAR control = location->Control;
    irp->PendingReturned = (control & SL_PENDING_RETURNED) ? TRUE : FALSE;
    irp->CurrentLocation++;
    PDEVICE_OBJECT upper =
        irp->CurrentLocation <= irp->StackCount ? IoGetCurrentIrpStackLocation(irp)->DeviceObject : nullptr;
    // A routine returning STATUS_MORE_PROCESSING_REQUIRED stops the walk and leaves the request
    // not completed. A later IoCompleteRequest resumes from the location above, because
    // CurrentLocation was already advanced.
    if (routine && ShouldInvoke(control, irp->IoStatus.Status, irp->Cancel)) {
      if (routine(upper, irp, context) == STATUS_MORE_PROCESSING_REQUIRED) return;
    } else if (irp->PendingReturned && irp->CurrentLocation <= irp->StackCount) {
      IoMarkIrpPending(irp);
    }
  }
  irp->Ks->completed = true;
  // The caller's pages are unlocked with the request; a system mapping of them goes too.
  if (irp->MdlAddress && (irp->MdlAddress->MdlFlags & MDL_MAPPED_TO_SYSTEM_VA))
    MmUnmapLockedPages(irp->MdlAddress->MappedSystemVa, irp->MdlAddress);
  if (irp->UserIosb) *irp->UserIosb = irp->IoStatus;
  // Copy what the completion callback needs before signalling: a waiter may free the request.
  bool freeOnComplete = irp->Ks->freeOnComplete;
  PKEVENT event = irp->UserEvent;
  // onComplete runs while the request still exists, before the free below.
  if (irp->Ks->onComplete) irp->Ks->onComplete(irp);
  if (freeOnComplete) IoFreeIrp(irp);
  // The event pointer was saved at 538, because the request may already be freed here.
  if (event) KeSetEvent(event, IO_NO_INCREMENT, FALSE);
}

// ---- Cancel ----

PDRIVER_CANCEL IoSetCancelRoutine(PIRP irp, PDRIVER_CANCEL routine) {
  // The exchange returns the previous routine. Between IoCancelIrp and a driver clearing the
  // routine, only one side sees it non-null and owns the request's cancellation.
  return __atomic_exchange_n(&irp->CancelRoutine, routine, __ATOMIC_SEQ_CST);
}

void IoAcquireCancelSpinLock(PKIRQL irql) { KeAcquireSpinLock(&g_cancelLock, irql); }
void IoReleaseCancelSpinLock(KIRQL irql) { KeReleaseSpinLock(&g_cancelLock, irql); }

BOOLEAN IoCancelIrp(PIRP irp) {
  KIRQL irql;
  IoAcquireCancelSpinLock(&irql);
  // Cancel is set even when there is no routine, so a driver checking it later still sees the
  // cancellation.
  irp->Cancel = TRUE;
  PDRIVER_CANCEL routine = IoSetCancelRoutine(irp, nullptr);
  if (!routine) {
    IoReleaseCancelSpinLock(irql);
    return FALSE;
  }
  // The routine receives the IRQL through CancelIrql so that it can release the lock with it.
  irp->CancelIrql = irql;
  // The device is null when the request has not been dispatched or has walked past its top
  // location.
  PDEVICE_OBJECT device =
      irp->CurrentLocation <= irp->StackCount ? IoGetCurrentIrpStackLocation(irp)->DeviceObject : nullptr;
  routine(device, irp);  // releases the cancel spin lock
  return TRUE;
}

void ks::SetRequestFrom32bitProcess(PIRP irp, bool is32bit) { irp->Ks->is32bit = is32bit; }

BOOLEAN IoIs32bitProcess(PIRP irp) { return irp && irp->Ks && irp->Ks->is32bit ? TRUE : FALSE; }
ULONG IoGetRequestorProcessId(PIRP irp) { return irp && irp->Ks ? irp->Ks->processId : 0; }

// ---- Caller memory of direct I/O ----

namespace ks::internal {
// A Process of 0 means the kernel's own process, which is this host process.
int MdlProcess(const MDL* mdl) { return mdl->Process != 0 ? static_cast<int>(mdl->Process) : getpid(); }
}  // namespace ks::internal

// An existing system mapping is used first. Otherwise StartVa is usable only when the pages belong
// to this process. The priority is ignored.
PVOID MmGetSystemAddressForMdlSafe(PMDL mdl, ULONG) {
  if (mdl->MappedSystemVa) return mdl->MappedSystemVa;
  return ks::internal::MdlProcess(mdl) != getpid() ? nullptr : mdl->StartVa;
}
ULONG MmGetMdlByteCount(PMDL mdl) { return mdl->ByteCount; }
PVOID MmGetMdlVirtualAddress(PMDL mdl) { return mdl->StartVa; }
