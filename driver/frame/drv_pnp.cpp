// Plug and Play requests: start on the assigned resources, stop, removal.
#include <cstring>

#include "driver/board/legacy_board.h"
#include "driver/frame/drv_bus_master.h"
#include "driver/frame/drv_frame.h"
#include "driver/frame/ecu_link.h"

namespace {

NTSTATUS PassDown(PDEVICE_EXTENSION extension, PIRP irp) {
  IoCopyCurrentIrpStackLocationToNext(irp);
  return IoCallDriver(extension->LowerDevice, irp);
}

NTSTATUS SkipDown(PDEVICE_EXTENSION extension, PIRP irp) {
  IoSkipCurrentIrpStackLocation(irp);
  return IoCallDriver(extension->LowerDevice, irp);
}

NTSTATUS CompleteWith(PIRP irp, NTSTATUS status) {
  irp->IoStatus.Status = status;
  IoCompleteRequest(irp, IO_NO_INCREMENT);
  return status;
}

// The first full descriptor's partial descriptors of a resource list, or null.
PCM_PARTIAL_RESOURCE_LIST PartialsOf(PCM_RESOURCE_LIST list) {
  if (!list || list->Count == 0) return nullptr;
  return &list->List[0].PartialResourceList;
}

NTSTATUS ConnectInterrupt(PDEVICE_EXTENSION extension, const CM_PARTIAL_RESOURCE_DESCRIPTOR& descriptor) {
  extension->InterruptLevel = static_cast<UCHAR>(descriptor.u.Interrupt.Level);
  extension->InterruptVector = descriptor.u.Interrupt.Vector;
  extension->InterruptAffinity = descriptor.u.Interrupt.Affinity;
  const bool latched = (descriptor.Flags & CM_RESOURCE_INTERRUPT_LATCHED) != 0;
  const KIRQL level = static_cast<KIRQL>(extension->InterruptLevel);
  NTSTATUS status = IoConnectInterrupt(&extension->InterruptObject, DrvIsr, extension, nullptr,
                                       extension->InterruptVector, level, level, latched ? Latched : LevelSensitive,
                                       latched ? FALSE : TRUE, extension->InterruptAffinity, FALSE);
  if (NT_SUCCESS(status)) {
    extension->InterruptConnected = 1;
  } else {
    extension->InterruptObject = nullptr;
    extension->DeviceErrorState = VSA_DEVSTATE_NO_INTERRUPT;
  }
  return status;
}

void InitializeDeferredWork(PDEVICE_EXTENSION extension) {
  KeInitializeDpc(&extension->EventDpc, DrvEventDpc, extension);
  KeInitializeSpinLock(&extension->DeviceLock);
  KeInitializeSpinLock(&extension->ModuleBoard.ModuleLock);
  KeInitializeSpinLock(&extension->PollLock);
  KeInitializeDpc(&extension->DemoAiDpc, DrvDemoAiTimerDpc, extension);
  KeInitializeTimer(&extension->DemoAiTimer);
  KeInitializeDpc(&extension->DemoAoDpc, DrvDemoAoTimerDpc, extension);
  KeInitializeTimer(&extension->DemoAoTimer);
  KeInitializeEvent(&extension->PollThreadExit, NotificationEvent, FALSE);
  extension->LegacyBoard = nullptr;
  extension->EcuBoard = nullptr;
}

void DisconnectInterrupt(PDEVICE_EXTENSION extension) {
  if (extension->InterruptConnected) {
    IoDisconnectInterrupt(extension->InterruptObject);
    extension->InterruptObject = nullptr;
    extension->InterruptConnected = 0;
  }
}

}  // namespace

NTSTATUS DrvStartDevice(PDEVICE_OBJECT deviceObject, PIRP irp) {
  PDEVICE_EXTENSION extension = DrvExtension(deviceObject);
  PIO_STACK_LOCATION location = IoGetCurrentIrpStackLocation(irp);
  PCM_RESOURCE_LIST raw = location->Parameters.StartDevice.AllocatedResources;
  PCM_RESOURCE_LIST translated = location->Parameters.StartDevice.AllocatedResourcesTranslated;

  // A start after a stop finds the interrupt of the first start still connected; it is
  // connected anew over the same resources.
  DisconnectInterrupt(extension);

  NTSTATUS status = STATUS_SUCCESS;
  if (!raw && !translated) {
    if (extension->BoardType != VSA_BOARD_TYPE_DEMO) {
      extension->DeviceErrorState = VSA_DEVSTATE_NO_RESOURCES;
      return STATUS_INSUFFICIENT_RESOURCES;
    }
  } else {
    bool firstPort = true;
    if (PCM_PARTIAL_RESOURCE_LIST partials = PartialsOf(translated)) {
      for (ULONG i = 0; i < partials->Count; ++i) {
        const CM_PARTIAL_RESOURCE_DESCRIPTOR& descriptor = partials->PartialDescriptors[i];
        if (descriptor.Type == CmResourceTypePort) {
          const ULONG start = descriptor.u.Port.Start.u.LowPart;
          if (firstPort) {
            extension->PortBase1 = extension->ModuleBoard.PortBase1 = start;
            extension->PortLength1 = extension->ModuleBoard.PortLength1 = descriptor.u.Port.Length;
            firstPort = false;
          } else {
            extension->PortBase2 = extension->ModuleBoard.PortBase2 = start;
            extension->PortLength2 = extension->ModuleBoard.PortLength2 = descriptor.u.Port.Length;
          }
        } else if (descriptor.Type == CmResourceTypeInterrupt) {
          DisconnectInterrupt(extension);  // a second interrupt descriptor replaces the first
          status = ConnectInterrupt(extension, descriptor);
        }
      }
    }
    if (extension->BoardType != VSA_BOARD_TYPE_DEMO && !extension->InterruptConnected)
      extension->DeviceErrorState = VSA_DEVSTATE_NO_INTERRUPT;
    // The raw values of the interrupt are what the older board object is given at open.
    if (PCM_PARTIAL_RESOURCE_LIST partials = PartialsOf(raw)) {
      for (ULONG i = 0; i < partials->Count; ++i) {
        const CM_PARTIAL_RESOURCE_DESCRIPTOR& descriptor = partials->PartialDescriptors[i];
        if (descriptor.Type == CmResourceTypeInterrupt) {
          extension->InterruptLevel = static_cast<UCHAR>(descriptor.u.Interrupt.Level);
          extension->InterruptVector = descriptor.u.Interrupt.Vector;
          extension->InterruptAffinity = descriptor.u.Interrupt.Affinity;
        }
      }
    }
  }
  InitializeDeferredWork(extension);
  return status;
}

NTSTATUS DrvDispatchPnp(PDEVICE_OBJECT deviceObject, PIRP irp) {
  PDEVICE_EXTENSION extension = DrvExtension(deviceObject);
  const UCHAR minor = IoGetCurrentIrpStackLocation(irp)->MinorFunction;
  switch (minor) {
    case IRP_MN_START_DEVICE: {
      DrvForwardAndWait(extension, irp);
      NTSTATUS status = DrvStartDevice(deviceObject, irp);
      // A set-up that cannot be made is reported; without a register range or an adapter
      // the board works on without its bus master. The device error state stays as the
      // start left it: a failed start is never turned into a clean one.
      if (extension->BoardGeneration == VSA_GENERATION_ECU && DrvHasBusMaster(extension->BoardType)) {
        const ULONG answer = DrvBmInit(&extension->BusMaster, extension->PortBase2, extension->PortBase1,
                                       extension->PhysicalDevice, u"VSA", extension->DeviceName);
        if (answer != BM_OK)
          DbgPrint("VSA WDM: bus-master set-up failed (%u), board type %u\n", answer, extension->BoardType);
      }
      extension->Started = 1;
      return CompleteWith(irp, status);
    }
    case IRP_MN_STOP_DEVICE: extension->Started = 0; return PassDown(extension, irp);
    case IRP_MN_QUERY_CAPABILITIES: {
      NTSTATUS status = DrvForwardAndWait(extension, irp);
      return CompleteWith(irp, status);
    }
    case IRP_MN_SURPRISE_REMOVAL: irp->IoStatus.Status = STATUS_SUCCESS; return SkipDown(extension, irp);
    case IRP_MN_QUERY_REMOVE_DEVICE:
    case IRP_MN_CANCEL_REMOVE_DEVICE:
    case IRP_MN_QUERY_STOP_DEVICE:
    case IRP_MN_CANCEL_STOP_DEVICE: return extension->Started ? PassDown(extension, irp) : SkipDown(extension, irp);
    case IRP_MN_REMOVE_DEVICE: {
      DrvDeleteDeviceEntry(deviceObject);
      // Bring the device to rest before the request goes down: nothing may run on it or
      // wait on it once the lower drivers have let the hardware go.
      DrvQuiesceDevice(extension);
      if (extension->BoardGeneration == VSA_GENERATION_ECU && VsaEcuBoardOps && VsaEcuBoardOps->AiCommandZero)
        VsaEcuBoardOps->AiCommandZero(extension->BoardType, extension->PortBase1);
      // The bus-master state goes; a caller's memory lent by a direct-I/O request comes back
      // with its request on every board (the requests take no checks, so any board may hold
      // one), before its cancel routine could meet a deleted device.
      DrvBmFree(&extension->BusMaster);
      PDEVICE_OBJECT lower = extension->LowerDevice;
      NTSTATUS status = PassDown(extension, irp);
      DisconnectInterrupt(extension);
      IoSetDeviceInterfaceState(&extension->InterfaceLink, FALSE);
      RtlFreeUnicodeString(&extension->InterfaceLink);
      if (lower) IoDetachDevice(lower);
      IoDeleteDevice(deviceObject);
      return status;
    }
    default: return PassDown(extension, irp);
  }
}
