// The Plug and Play harness: a bus driver for configured boards and the requests the
// Plug and Play and power managers send to a device stack.
#include "platform/kernel/pnp_harness.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/base/mbcs.h"
#include "platform/kernel/ks_internal.h"

namespace ks {

// Board state: the PdoInfo base is what the physical device's KsNode points at, so the kernel side
// reads description, ids and paths from it. The rest is the harness's own: the board's
// configuration, its physical device (null after Remove), the removal flag and the log of requests
// the bus driver answered.
struct PnpHarness::Node : internal::PdoInfo {
  BoardConfig config;
  PDEVICE_OBJECT pdo = nullptr;
  bool removed = false;
  std::vector<std::pair<UCHAR, UCHAR>> busRequests;
};

namespace {

using Node = PnpHarness::Node;

// Reverses the casts AddBoard used when it stored the node: Node to PdoInfo into KsNode, then back
// through PdoInfo. It is valid only for physical devices the harness created.
Node* NodeOf(PDEVICE_OBJECT pdo) { return static_cast<Node*>(static_cast<internal::PdoInfo*>(pdo->KsNode)); }

// The bus driver sits at the bottom of the stack, so it completes every request itself. It keeps
// the status already in the request for minor functions it does not handle; SendAndWait presets
// that to STATUS_NOT_SUPPORTED.
NTSTATUS BusDispatchPnp(PDEVICE_OBJECT pdo, PIRP irp) {
  Node* node = NodeOf(pdo);
  PIO_STACK_LOCATION location = IoGetCurrentIrpStackLocation(irp);
  node->busRequests.emplace_back(location->MajorFunction, location->MinorFunction);
  NTSTATUS status = irp->IoStatus.Status;
  switch (location->MinorFunction) {
    case IRP_MN_START_DEVICE:
    case IRP_MN_STOP_DEVICE:
    case IRP_MN_QUERY_STOP_DEVICE:
    case IRP_MN_CANCEL_STOP_DEVICE:
    case IRP_MN_QUERY_REMOVE_DEVICE:
    case IRP_MN_CANCEL_REMOVE_DEVICE:
    case IRP_MN_REMOVE_DEVICE:
    case IRP_MN_SURPRISE_REMOVAL: status = STATUS_SUCCESS; break;
    case IRP_MN_QUERY_CAPABILITIES:
      // Without configured capabilities the status stays as it came in, and the caller's
      // capability block is left untouched.
      if (node->config.capabilities) {
        *location->Parameters.DeviceCapabilities.Capabilities = *node->config.capabilities;
        status = STATUS_SUCCESS;
      }
      break;
    case IRP_MN_READ_CONFIG: {
      auto& config = location->Parameters.ReadWriteConfig;
      // Only configuration space is readable, and a board can be configured to fail every read.
      if (node->config.pciConfigReadFails || config.WhichSpace != PCI_WHICHSPACE_CONFIG) {
        status = STATUS_UNSUCCESSFUL;
        break;
      }
      // Clamps the read to the 256-byte configuration image. For example, Offset 250 with Length
      // 16 copies 6 bytes, and Offset 300 becomes 256 with length 0. Information reports the
      // clamped count.
      ULONG offset = std::min<ULONG>(config.Offset, 256);
      ULONG length = std::min<ULONG>(config.Length, 256 - offset);
      std::memcpy(config.Buffer, node->config.pciConfig.data() + offset, length);
      irp->IoStatus.Information = length;
      status = STATUS_SUCCESS;
      break;
    }
    default: break;
  }
  irp->IoStatus.Status = status;
  IoCompleteRequest(irp, IO_NO_INCREMENT);
  return status;
}

// Every power request succeeds after being logged; the bus driver keeps no power state.
NTSTATUS BusDispatchPower(PDEVICE_OBJECT pdo, PIRP irp) {
  Node* node = NodeOf(pdo);
  PIO_STACK_LOCATION location = IoGetCurrentIrpStackLocation(irp);
  node->busRequests.emplace_back(location->MajorFunction, location->MinorFunction);
  irp->IoStatus.Status = STATUS_SUCCESS;
  IoCompleteRequest(irp, IO_NO_INCREMENT);
  return STATUS_SUCCESS;
}

// A resource list with one full descriptor holding the given partial descriptors.
std::vector<UCHAR> BuildResourceList(const BoardConfig& config, bool raw) {
  // Port descriptors come first, then interrupts, in configuration order; drivers that walk the
  // list by index see this order.
  std::vector<CM_PARTIAL_RESOURCE_DESCRIPTOR> partials;
  for (const PortResource& port : config.ports) {
    CM_PARTIAL_RESOURCE_DESCRIPTOR d{};
    d.Type = CmResourceTypePort;
    d.ShareDisposition = CmResourceShareDeviceExclusive;
    d.u.Port.Start.QuadPart = port.start;
    d.u.Port.Length = port.length;
    partials.push_back(d);
  }
  for (const InterruptResource& interrupt : config.interrupts) {
    CM_PARTIAL_RESOURCE_DESCRIPTOR d{};
    d.Type = CmResourceTypeInterrupt;
    // A latched interrupt is claimed exclusively, and a level-sensitive one as shared.
    d.ShareDisposition = interrupt.latched ? CmResourceShareDeviceExclusive : CmResourceShareShared;
    d.Flags = interrupt.latched ? CM_RESOURCE_INTERRUPT_LATCHED : CM_RESOURCE_INTERRUPT_LEVEL_SENSITIVE;
    // Only the raw list takes the raw overrides; the translated list always uses level and vector.
    d.u.Interrupt.Level = raw && interrupt.rawLevel ? *interrupt.rawLevel : interrupt.level;
    d.u.Interrupt.Vector = raw && interrupt.rawVector ? *interrupt.rawVector : interrupt.vector;
    d.u.Interrupt.Affinity = interrupt.affinity;
    partials.push_back(d);
  }
  // CM_RESOURCE_LIST already holds one partial descriptor, so only the rest are added. With 3
  // partials the buffer is the base size plus 2 descriptors; with none it is the base size with
  // Count 0.
  size_t extra = partials.empty() ? 0 : partials.size() - 1;
  std::vector<UCHAR> buffer(sizeof(CM_RESOURCE_LIST) + extra * sizeof(CM_PARTIAL_RESOURCE_DESCRIPTOR), 0);
  auto* list = reinterpret_cast<PCM_RESOURCE_LIST>(buffer.data());
  list->Count = 1;
  list->List[0].InterfaceType = PCIBus;
  list->List[0].PartialResourceList.Version = 1;
  list->List[0].PartialResourceList.Revision = 1;
  list->List[0].PartialResourceList.Count = static_cast<ULONG>(partials.size());
  if (!partials.empty())
    std::memcpy(list->List[0].PartialResourceList.PartialDescriptors, partials.data(),
                partials.size() * sizeof(CM_PARTIAL_RESOURCE_DESCRIPTOR));
  return buffer;
}

// Sends a request built by `setup` to the top of the node's stack and waits for it.
template <typename Setup>
NTSTATUS SendAndWait(Node* node, Setup setup) {
  // The request is sized for the top device's stack, and setup fills the next location, which the
  // top device sees as current. The event and status block live on this frame, which stays valid
  // because the call waits. The result is read from the status block named by UserIosb, not from
  // the request, which is marked freeOnComplete.
  PDEVICE_OBJECT top = internal::TopOfStack(node->pdo);
  PIRP irp = IoAllocateIrp(top->StackSize, FALSE);
  KEVENT done;
  KeInitializeEvent(&done, NotificationEvent, FALSE);
  IO_STATUS_BLOCK status{};
  irp->UserEvent = &done;
  irp->UserIosb = &status;
  irp->Ks->freeOnComplete = true;
  // This is the status a request keeps when no driver in the stack handles it.
  irp->IoStatus.Status = STATUS_NOT_SUPPORTED;
  setup(IoGetNextIrpStackLocation(irp));
  IoCallDriver(top, irp);
  KeWaitForSingleObject(&done, Executive, KernelMode, FALSE, nullptr);
  return status.Status;
}

}  // namespace

// One board with every default: no resources, and an all-zero configuration image.
std::vector<BoardConfig> DefaultConfiguration() { return {BoardConfig{}}; }

// driver is the loaded driver's object, and bus is the harness's own bus driver, which owns every
// physical device. registryPath must outlive the driver, because the entry routine gets a counted
// text pointing into it.
struct PnpHarness::Impl {
  DRIVER_OBJECT driver{};
  DRIVER_OBJECT bus{};
  std::u16string setupClass;
  std::vector<std::unique_ptr<Node>> nodes;
  std::u16string registryPath = u"\\Registry\\Machine\\System\\CurrentControlSet\\Services\\kvsa";
};

// DriverExtension is pointed at in-object storage before the entry routine runs, so that the
// routine can set AddDevice there. The bus driver answers only Plug and Play and power requests.
PnpHarness::PnpHarness(PDRIVER_INITIALIZE driverEntry, std::u16string setupClass) : impl_(new Impl) {
  impl_->setupClass = std::move(setupClass);
  impl_->driver.DriverExtension = &impl_->driver.ExtensionStorage;
  impl_->driver.ExtensionStorage.DriverObject = &impl_->driver;
  impl_->bus.DriverExtension = &impl_->bus.ExtensionStorage;
  impl_->bus.MajorFunction[IRP_MJ_PNP] = BusDispatchPnp;
  impl_->bus.MajorFunction[IRP_MJ_POWER] = BusDispatchPower;
  UNICODE_STRING path;
  RtlInitUnicodeString(&path, impl_->registryPath.c_str());
  driverEntry(&impl_->driver, &path);
}

// Boards are removed before the unload routine so that the driver sees each removal while it is
// still loaded.
PnpHarness::~PnpHarness() {
  for (auto& node : impl_->nodes)
    if (!node->removed) Remove(node.get());
  if (impl_->driver.DriverUnload) impl_->driver.DriverUnload(&impl_->driver);
}

// For setup class C and instance 0000, the driver key is "C\0000" and the link path is
// "KSBUS#VSA#0000". The physical device has no extension or name.
NTSTATUS PnpHarness::AddBoard(const BoardConfig& config, Node** nodeOut) {
  auto node = std::make_unique<Node>();
  node->config = config;
  node->description = config.description;
  node->hardwareId = config.hardwareId;
  node->driverKeyName = impl_->setupClass + u"\\" + config.instance;
  node->instancePath = u"KSBUS#VSA#" + config.instance;
  NTSTATUS status = IoCreateDevice(&impl_->bus, 0, nullptr, FILE_DEVICE_UNKNOWN, 0, FALSE, &node->pdo);
  if (!NT_SUCCESS(status)) return status;
  node->pdo->Flags &= ~DO_DEVICE_INITIALIZING;
  node->pdo->KsNode = static_cast<internal::PdoInfo*>(node.get());
  // Installing the device creates its driver key under the setup class.
  std::string classKey = "System\\CurrentControlSet\\Control\\Class\\" + wv::mbcs::Utf16ToCp932(node->driverKeyName);
  // The class key is created and flushed before the add-device routine runs, so it already exists
  // when the driver looks for it.
  wv::Registry::Instance().CreateKey(wv::Hive::LocalMachine, classKey);
  wv::Registry::Instance().Flush();
  // The node is owned by the harness before AddDevice runs, so it stays listed even when AddDevice
  // fails or is missing. An IoCreateDevice failure drops the node.
  Node* raw = node.get();
  impl_->nodes.push_back(std::move(node));
  if (nodeOut) *nodeOut = raw;
  PDRIVER_ADD_DEVICE addDevice = impl_->driver.DriverExtension->AddDevice;
  return addDevice ? addDevice(&impl_->driver, raw->pdo) : STATUS_NOT_SUPPORTED;
}

// Boards added or started before a failure stay in place.
NTSTATUS PnpHarness::AddAndStart(const std::vector<BoardConfig>& boards) {
  for (const BoardConfig& config : boards) {
    Node* node = nullptr;
    NTSTATUS status = AddBoard(config, &node);
    if (!NT_SUCCESS(status)) return status;
    status = Start(node);
    if (!NT_SUCCESS(status)) return status;
  }
  return STATUS_SUCCESS;
}

// The resource buffers live on this frame until SendAndWait returns, so the pointers placed in the
// request stay valid for the whole request.
NTSTATUS PnpHarness::Start(Node* node) {
  std::vector<UCHAR> raw, translated;
  if (node->config.withResources) {
    raw = BuildResourceList(node->config, true);
    translated = BuildResourceList(node->config, false);
  }
  return SendAndWait(node, [&](PIO_STACK_LOCATION next) {
    next->MajorFunction = IRP_MJ_PNP;
    next->MinorFunction = IRP_MN_START_DEVICE;
    next->Parameters.StartDevice.AllocatedResources =
        raw.empty() ? nullptr : reinterpret_cast<PCM_RESOURCE_LIST>(raw.data());
    next->Parameters.StartDevice.AllocatedResourcesTranslated =
        translated.empty() ? nullptr : reinterpret_cast<PCM_RESOURCE_LIST>(translated.data());
  });
}

// The capability block is prepared for every request but attached only to a capability query.
NTSTATUS PnpHarness::SendPnp(Node* node, UCHAR minor) {
  DEVICE_CAPABILITIES capabilities{};
  capabilities.Size = sizeof capabilities;
  capabilities.Version = 1;
  return SendAndWait(node, [&](PIO_STACK_LOCATION next) {
    next->MajorFunction = IRP_MJ_PNP;
    next->MinorFunction = minor;
    if (minor == IRP_MN_QUERY_CAPABILITIES) next->Parameters.DeviceCapabilities.Capabilities = &capabilities;
  });
}

// The device is marked removed and deleted whatever status the removal request returns.
NTSTATUS PnpHarness::Remove(Node* node) {
  NTSTATUS status = SendPnp(node, IRP_MN_REMOVE_DEVICE);
  node->removed = true;
  IoDeleteDevice(node->pdo);
  node->pdo = nullptr;
  return status;
}

NTSTATUS PnpHarness::SendPower(Node* node, UCHAR minor, POWER_STATE_TYPE type, POWER_STATE state) {
  return SendAndWait(node, [&](PIO_STACK_LOCATION next) {
    next->MajorFunction = IRP_MJ_POWER;
    next->MinorFunction = minor;
    next->Parameters.Power.Type = type;
    next->Parameters.Power.State = state;
    if (minor == IRP_MN_WAIT_WAKE) next->Parameters.WaitWake.PowerState = state.SystemState;
  });
}

NTSTATUS PnpHarness::SetSystemPower(Node* node, SYSTEM_POWER_STATE state) {
  POWER_STATE power;
  power.SystemState = state;
  return SendPower(node, IRP_MN_SET_POWER, SystemPowerState, power);
}

NTSTATUS PnpHarness::SetDevicePower(Node* node, DEVICE_POWER_STATE state) {
  POWER_STATE power;
  power.DeviceState = state;
  return SendPower(node, IRP_MN_SET_POWER, DevicePowerState, power);
}

NTSTATUS PnpHarness::WaitWake(Node* node, SYSTEM_POWER_STATE state) {
  POWER_STATE power;
  power.SystemState = state;
  return SendPower(node, IRP_MN_WAIT_WAKE, SystemPowerState, power);
}

NTSTATUS PnpHarness::QueryPower(Node* node, SYSTEM_POWER_STATE state) {
  POWER_STATE power;
  power.SystemState = state;
  return SendPower(node, IRP_MN_QUERY_POWER, SystemPowerState, power);
}

// Removed nodes stay owned by the harness, so their pointers remain usable until the harness is
// destroyed.
std::vector<PnpHarness::Node*> PnpHarness::Boards() const {
  std::vector<Node*> boards;
  for (auto& node : impl_->nodes)
    if (!node->removed) boards.push_back(node.get());
  return boards;
}

// This is null after Remove, because the physical device is gone.
PDEVICE_OBJECT PnpHarness::FunctionDevice(Node* node) const {
  return node->pdo ? internal::TopOfStack(node->pdo) : nullptr;
}
PDEVICE_OBJECT PnpHarness::PhysicalDevice(Node* node) const { return node->pdo; }
PDRIVER_OBJECT PnpHarness::Driver() const { return &impl_->driver; }
// Returns a copy, so later requests do not change a list already taken.
std::vector<std::pair<UCHAR, UCHAR>> PnpHarness::BusRequests(Node* node) const { return node->busRequests; }

}  // namespace ks
