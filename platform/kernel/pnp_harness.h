// A small Plug and Play manager for configured boards.
//
// It loads a driver through its entry routine, creates a physical device object for each
// configured board (owned by the harness's own bus driver, which answers the requests a
// bus driver answers: start, capabilities, configuration-space reads, removal, power),
// calls the driver's add-device routine, starts the device with the board's resources, and
// sends removal and power requests on demand. Each board's driver key lives in the
// registry under the device setup class the harness is given.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/kernel.h"

namespace ks {

struct PortResource {
  ULONG start = 0;
  ULONG length = 0;
};
struct InterruptResource {
  ULONG level = 5;
  ULONG vector = 0x50;
  KAFFINITY affinity = 1;
  bool latched = false;
  // Values of the raw list, when they differ from the translated ones.
  std::optional<ULONG> rawLevel, rawVector;
};

struct BoardConfig {
  std::u16string description = u"VSA Demo Device";
  std::u16string hardwareId = u"demo\\VSA_DEMO";
  std::u16string instance = u"0000";  // driver key: "{class}\<instance>"
  bool withResources = false;         // false: the start carries no resource lists
  std::vector<PortResource> ports;
  std::vector<InterruptResource> interrupts;
  std::array<UCHAR, 256> pciConfig{};
  bool pciConfigReadFails = false;
  // Capabilities the bus driver answers; without, it answers STATUS_NOT_SUPPORTED.
  std::optional<DEVICE_CAPABILITIES> capabilities;
  bool failAllocateIrp = false;
};

// The boards of the default configuration: one simulated demo board.
std::vector<BoardConfig> DefaultConfiguration();

class PnpHarness {
 public:
  struct Node;
  // Loads the driver (runs its entry routine). The device setup class key name is
  // "{...}" under "\Registry\Machine\System\CurrentControlSet\Control\Class\".
  PnpHarness(PDRIVER_INITIALIZE driverEntry, std::u16string setupClass);
  ~PnpHarness();  // removes every board still present
  PnpHarness(const PnpHarness&) = delete;
  PnpHarness& operator=(const PnpHarness&) = delete;

  // Creates the board's physical device and runs the driver's add-device routine.
  NTSTATUS AddBoard(const BoardConfig& config, Node** node = nullptr);
  // Adds and starts every board of a configuration; answers the first failure.
  NTSTATUS AddAndStart(const std::vector<BoardConfig>& boards);
  NTSTATUS Start(Node* node);
  // Sends a Plug and Play request with the given minor function (no parameters).
  NTSTATUS SendPnp(Node* node, UCHAR minor);
  NTSTATUS Remove(Node* node);
  NTSTATUS SetSystemPower(Node* node, SYSTEM_POWER_STATE state);
  NTSTATUS SetDevicePower(Node* node, DEVICE_POWER_STATE state);
  NTSTATUS WaitWake(Node* node, SYSTEM_POWER_STATE state);
  NTSTATUS QueryPower(Node* node, SYSTEM_POWER_STATE state);

  std::vector<Node*> Boards() const;
  PDEVICE_OBJECT FunctionDevice(Node* node) const;  // the driver's device (top of the stack)
  PDEVICE_OBJECT PhysicalDevice(Node* node) const;
  PDRIVER_OBJECT Driver() const;
  // Requests the bus driver answered, as (major, minor) pairs, in order.
  std::vector<std::pair<UCHAR, UCHAR>> BusRequests(Node* node) const;

 private:
  NTSTATUS SendPower(Node* node, UCHAR minor, POWER_STATE_TYPE type, POWER_STATE state);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ks
