// Power requests: the driver owns the power policy of its stack.
#include <cstring>

#include "driver/frame/drv_frame.h"
#include "driver/frame/drv_ioctl_table.h"

namespace {

// Lets the next power request start and hands this one to the lower driver unchanged, with no
// completion routine.
NTSTATUS PassPowerDown(PDEVICE_EXTENSION extension, PIRP irp) {
  PoStartNextPowerIrp(irp);
  IoSkipCurrentIrpStackLocation(irp);
  return PoCallDriver(extension->LowerDevice, irp);
}

// Runs a family's stop handler on a zeroed block of its own tag; a block that cannot be
// had skips that stop.
template <typename Block, typename Handler, typename Prepare>
void RunStop(PDEVICE_EXTENSION extension, ULONG tag, Handler handler, Prepare prepare) {
  // A family whose stop row carries no handler is skipped.
  if (!handler) return;
  auto* block = static_cast<Block*>(ExAllocatePoolWithTag(NonPagedPool, sizeof(Block), tag));
  if (!block) return;
  // The block is zeroed, so every field except the one prepare sets is 0. It lives only for the
  // handler call and is freed afterwards.
  std::memset(block, 0, sizeof *block);
  prepare(block);
  handler(extension, block);
  ExFreePoolWithTag(block, tag);
}

// Ends whatever runs before the device sleeps: analog input and output, both counter
// channels and both timers.
void StopRunningFunctions(PDEVICE_EXTENSION extension) {
  // The stop handlers come from the control-code table, so a stop for sleep runs the same handler,
  // on the same block type, as the matching request would.
  const VSA_IOCTL_ENTRY* ai = DrvFindIoctl(IOCTL_VSA_AI_STOP);
  const VSA_IOCTL_ENTRY* ao = DrvFindIoctl(IOCTL_VSA_AO_STOP);
  const VSA_IOCTL_ENTRY* cnt = DrvFindIoctl(IOCTL_VSA_CNT_STOP);
  const VSA_IOCTL_ENTRY* tm = DrvFindIoctl(IOCTL_VSA_TM_STOP_TIMER);
  RunStop<AI_PARAM_BLOCK>(extension, VSA_TAG_POWER_AI, ai->Handler.Ai, [](PAI_PARAM_BLOCK) {});
  RunStop<AO_PARAM_BLOCK>(extension, VSA_TAG_POWER_AO, ao->Handler.Ao, [](PAO_PARAM_BLOCK) {});
  // Each counter channel, and below each timer, gets a fresh block whose only nonzero field is its
  // channel or timer number.
  for (USHORT channel = 0; channel < VSA_CNT_CHANNELS; ++channel)
    RunStop<CNT_PARAM_BLOCK>(extension, VSA_TAG_POWER_CNT, cnt->Handler.Cnt,
                             [channel](PCNT_PARAM_BLOCK block) { block->Channel = channel; });
  for (USHORT timer = 0; timer < VSA_TM_CHANNELS; ++timer)
    RunStop<TM_PARAM_BLOCK>(extension, VSA_TAG_POWER_TM, tm->Handler.Tm,
                            [timer](PTM_PARAM_BLOCK block) { block->Timer = timer; });
}

}  // namespace

// Returns TRUE only for D0. D1 and D2 just record the state. D3 records it and, when a legacy or
// ECU board object exists, stops every running function first.
BOOLEAN DrvStopForSleep(PDEVICE_OBJECT deviceObject, ULONG devicePowerState) {
  PDEVICE_EXTENSION extension = DrvExtension(deviceObject);
  switch (devicePowerState) {
    case PowerDeviceD0: return TRUE;
    case PowerDeviceD1:
    case PowerDeviceD2: extension->DevicePowerState = devicePowerState; return FALSE;
    case PowerDeviceD3:
      extension->DevicePowerState = devicePowerState;
      if (extension->LegacyBoard || extension->EcuBoard) StopRunningFunctions(extension);
      return FALSE;
    default: return FALSE;
  }
}

NTSTATUS DrvOnDevicePowerComplete(PDEVICE_OBJECT deviceObject, PIRP irp, PVOID) {
  // Propagates the pending mark, as a completion routine that does not return
  // STATUS_MORE_PROCESSING_REQUIRED must.
  if (irp->PendingReturned) IoMarkIrpPending(irp);
  // Back in D0 after the lower drivers finished; the next power request may then start.
  DrvExtension(deviceObject)->DevicePowerState = PowerDeviceD0;
  irp->IoStatus.Status = STATUS_SUCCESS;
  PoStartNextPowerIrp(irp);
  return STATUS_SUCCESS;
}

// Runs when the device power request made in DrvDispatchPower completes, and releases the system
// request held until then. With none held it does nothing.
void DrvOnPowerRequestComplete(PDEVICE_OBJECT, UCHAR, POWER_STATE, PVOID context, PIO_STATUS_BLOCK) {
  auto* deviceObject = static_cast<PDEVICE_OBJECT>(context);
  PDEVICE_EXTENSION extension = DrvExtension(deviceObject);
  PIRP held = extension->HeldSystemPowerRequest;
  if (!held) return;
  extension->HeldSystemPowerRequest = nullptr;
  PassPowerDown(extension, held);
}

NTSTATUS DrvDispatchPower(PDEVICE_OBJECT deviceObject, PIRP irp) {
  PDEVICE_EXTENSION extension = DrvExtension(deviceObject);
  PIO_STACK_LOCATION location = IoGetCurrentIrpStackLocation(irp);

  // A system set-power is translated into a device state. The system request is held pending until
  // the device request for that state has completed.
  if (location->MinorFunction == IRP_MN_SET_POWER && location->Parameters.Power.Type == SystemPowerState) {
    const SYSTEM_POWER_STATE system = location->Parameters.Power.State.SystemState;
    // The default is D3 and working maps to D0. While wait-wake is active the device state comes
    // from the capabilities' table indexed by the system state, e.g.
    // DeviceState[PowerSystemSleeping3] for S3.
    ULONG device = PowerDeviceD3;
    if (system == PowerSystemWorking)
      device = PowerDeviceD0;
    else if (extension->WaitWakeActive && system < PowerSystemMaximum)
      device = extension->Capabilities.DeviceState[system];
    // The device is already in that state, so no device request is needed.
    if (device == extension->DevicePowerState) return PassPowerDown(extension, irp);
    // The request is marked pending and stored before the device request is made, because
    // DrvOnPowerRequestComplete may run before PoRequestPowerIrp returns.
    IoMarkIrpPending(irp);
    extension->HeldSystemPowerRequest = irp;
    POWER_STATE state;
    state.DeviceState = static_cast<DEVICE_POWER_STATE>(device);
    NTSTATUS status = PoRequestPowerIrp(extension->PhysicalDevice, IRP_MN_SET_POWER, state, DrvOnPowerRequestComplete,
                                        deviceObject, nullptr);
    return status;
  }

  if (location->MinorFunction == IRP_MN_SET_POWER && location->Parameters.Power.Type == DevicePowerState) {
    const DEVICE_POWER_STATE device = location->Parameters.Power.State.DeviceState;
    if (device == PowerDeviceD0) {
      IoCopyCurrentIrpStackLocationToNext(irp);
      // The completion routine is asked for on success, error and cancel alike.
      IoSetCompletionRoutine(irp, DrvOnDevicePowerComplete, nullptr, TRUE, TRUE, TRUE);
      // Back from a low-power state the board must be opened or reset again.
      extension->DeviceErrorState = VSA_DEVSTATE_POWERED_UP;
      return PoCallDriver(extension->LowerDevice, irp);
    }
    // For any state below D0, running functions are stopped before the request goes down.
    DrvStopForSleep(deviceObject, device);
    return PassPowerDown(extension, irp);
  }

  if (location->MinorFunction == IRP_MN_WAIT_WAKE) {
    // Refused in D0, or when DeviceWake is numerically above the current state. For example,
    // DeviceWake D3 with the device in D2 is refused, while DeviceWake D2 with the device in D3
    // goes on.
    if (extension->DevicePowerState == PowerDeviceD0 ||
        static_cast<ULONG>(extension->Capabilities.DeviceWake) > extension->DevicePowerState) {
      irp->IoStatus.Status = STATUS_INVALID_DEVICE_STATE;
      IoCompleteRequest(irp, IO_NO_INCREMENT);
      return STATUS_INVALID_DEVICE_STATE;
    }
    extension->WaitWakeActive = 1;
    // The event is handed to DrvOnLowerIrpComplete and waited on only when the lower driver
    // returns STATUS_PENDING.
    KEVENT done;
    KeInitializeEvent(&done, NotificationEvent, FALSE);
    IoCopyCurrentIrpStackLocationToNext(irp);
    IoSetCompletionRoutine(irp, DrvOnLowerIrpComplete, &done, TRUE, TRUE, TRUE);
    PoStartNextPowerIrp(irp);
    NTSTATUS status = PoCallDriver(extension->LowerDevice, irp);
    if (status == STATUS_PENDING) KeWaitForSingleObject(&done, Executive, KernelMode, FALSE, nullptr);
    // WaitWakeActive is set only for the time the wait-wake request is outstanding below, which is
    // when system set-power uses the capabilities table.
    extension->WaitWakeActive = 0;
    // The status returned is the one the lower drivers left in the request.
    status = irp->IoStatus.Status;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return status;
  }

  return PassPowerDown(extension, irp);
}
