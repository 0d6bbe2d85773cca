// Driver entry and device creation.
#include <cstring>

#include "driver/frame/drv_frame.h"

// Interface class that DrvAddDevice registers and enables for each device it creates; the boards
// are found through it.
const GUID VSA_INTERFACE_CLASS = {0x6D0F3A21, 0x4C7B, 0x4E58, {0x9A, 0x31, 0x2B, 0x7E, 0x50, 0xC4, 0x18, 0xA6}};
// Setup class text that VsaStartDriverHost hands to the Plug and Play harness together with
// DriverEntry.
const WCHAR VSA_SETUP_CLASS_TEXT[] = u"{6D0F3A22-4C7B-4E58-9A31-2B7E50C418A6}";

// Create, close and device-control requests all go to the single DrvDispatch, while Plug and Play
// and power requests have their own routines. Devices arrive only through AddDevice.
extern "C" NTSTATUS DriverEntry(PDRIVER_OBJECT driverObject, PUNICODE_STRING) {
  driverObject->DriverExtension->AddDevice = DrvAddDevice;
  driverObject->DriverUnload = DrvUnload;
  driverObject->MajorFunction[IRP_MJ_PNP] = DrvDispatchPnp;
  driverObject->MajorFunction[IRP_MJ_POWER] = DrvDispatchPower;
  driverObject->MajorFunction[IRP_MJ_CREATE] = DrvDispatch;
  driverObject->MajorFunction[IRP_MJ_CLOSE] = DrvDispatch;
  driverObject->MajorFunction[IRP_MJ_DEVICE_CONTROL] = DrvDispatch;
  return STATUS_SUCCESS;
}

void DrvUnload(PDRIVER_OBJECT) {}

// Completion routine for requests this driver waits on. It wakes the waiter and answers
// STATUS_MORE_PROCESSING_REQUIRED, which halts completion so the request stays with the waiting
// code; that code must then complete or free it.
NTSTATUS DrvOnLowerIrpComplete(PDEVICE_OBJECT, PIRP, PVOID event) {
  KeSetEvent(static_cast<PKEVENT>(event), IO_NO_INCREMENT, FALSE);
  return STATUS_MORE_PROCESSING_REQUIRED;
}

// The event lives on this stack, so on STATUS_PENDING the wait must finish before returning. The
// routine is set for success, error and cancel alike, so the event is always signalled. The caller
// must be at passive level, and it still owns the request afterwards.
NTSTATUS DrvForwardAndWait(PDEVICE_EXTENSION extension, PIRP irp) {
  KEVENT done;
  KeInitializeEvent(&done, NotificationEvent, FALSE);
  IoCopyCurrentIrpStackLocationToNext(irp);
  IoSetCompletionRoutine(irp, DrvOnLowerIrpComplete, &done, TRUE, TRUE, TRUE);
  NTSTATUS status = IoCallDriver(extension->LowerDevice, irp);
  if (status == STATUS_PENDING) {
    KeWaitForSingleObject(&done, Executive, KernelMode, FALSE, nullptr);
    status = irp->IoStatus.Status;
  }
  return status;
}

namespace {

// Asks the lower stack for the device's capabilities into the extension's record.
void QueryCapabilities(PDEVICE_EXTENSION extension) {
  DEVICE_CAPABILITIES& capabilities = extension->Capabilities;
  std::memset(&capabilities, 0, sizeof capabilities);
  PIRP irp = IoAllocateIrp(extension->LowerDevice->StackSize, FALSE);
  if (!irp) return;
  // Version 1, with Address and UINumber at MAXULONG, is how the query expects the record before
  // the lower drivers fill in what they know. The record was cleared first, so it stays zero when
  // no request could be allocated.
  capabilities.Size = sizeof(DEVICE_CAPABILITIES);
  capabilities.Version = 1;
  capabilities.Address = MAXULONG;
  capabilities.UINumber = MAXULONG;
  KEVENT done;
  KeInitializeEvent(&done, NotificationEvent, FALSE);
  // A Plug and Play request must start as STATUS_NOT_SUPPORTED; a lower driver that does not
  // handle the query leaves it so.
  irp->IoStatus.Status = STATUS_NOT_SUPPORTED;
  PIO_STACK_LOCATION next = IoGetNextIrpStackLocation(irp);
  next->MajorFunction = IRP_MJ_PNP;
  next->MinorFunction = IRP_MN_QUERY_CAPABILITIES;
  next->Parameters.DeviceCapabilities.Capabilities = &capabilities;
  IoSetCompletionRoutine(irp, DrvOnLowerIrpComplete, &done, TRUE, TRUE, TRUE);
  if (IoCallDriver(extension->LowerDevice, irp) == STATUS_PENDING)
    KeWaitForSingleObject(&done, Executive, KernelMode, FALSE, nullptr);
  // The request was allocated here, and the completion routine kept it from being finished, so it
  // is freed here once the lower drivers are done.
  IoFreeIrp(irp);
}

}  // namespace

NTSTATUS DrvAddDevice(PDRIVER_OBJECT driverObject, PDEVICE_OBJECT physicalDeviceObject) {
  PDEVICE_OBJECT deviceObject = nullptr;
  NTSTATUS status =
      IoCreateDevice(driverObject, sizeof(DEVICE_EXTENSION), nullptr, VSA_DEVICE_TYPE, 0, FALSE, &deviceObject);
  if (!NT_SUCCESS(status)) return status;

  // The extension arrives zero-filled: error state, counts, flags, slots and pended
  // requests all start at zero.
  PDEVICE_EXTENSION extension = DrvExtension(deviceObject);
  extension->PhysicalDevice = physicalDeviceObject;
  extension->Self = deviceObject;
  std::strcpy(extension->VersionText, "0000");

  status = IoRegisterDeviceInterface(physicalDeviceObject, &VSA_INTERFACE_CLASS, nullptr, &extension->InterfaceLink);
  if (!NT_SUCCESS(status)) {
    // Nothing else is set up yet, so deleting the device undoes everything.
    IoDeleteDevice(deviceObject);
    return status;
  }
  IoSetDeviceInterfaceState(&extension->InterfaceLink, TRUE);

  extension->LowerDevice = IoAttachDeviceToDeviceStack(deviceObject, physicalDeviceObject);
  if (!extension->LowerDevice) {
    DbgPrint("VSA WDM: IoAttachDeviceToDeviceStack Failed. Status = %x\n", status);
    // Unwinds in reverse order: the interface is disabled, its link string freed, then the device
    // deleted.
    IoSetDeviceInterfaceState(&extension->InterfaceLink, FALSE);
    RtlFreeUnicodeString(&extension->InterfaceLink);
    IoDeleteDevice(deviceObject);
    return STATUS_NO_SUCH_DEVICE;
  }

  // Needs LowerDevice, so it can only run after the attach.
  QueryCapabilities(extension);

  deviceObject->Flags |= DO_POWER_PAGABLE | DO_BUFFERED_IO;
  // Cleared last, once extension, interface and attachment are in place, so requests reach only a
  // fully built device.
  deviceObject->Flags &= ~DO_DEVICE_INITIALIZING;

  DrvWriteDeviceEntry(physicalDeviceObject, deviceObject);
  return STATUS_SUCCESS;
}
