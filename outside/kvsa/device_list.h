// The boards of the machine as the driver lists them in the registry: one "VSA%03d" key per
// board under the maker's device list, and in the board's driver key (a subkey of the maker's
// device setup class) the same name as "DeviceName" beside the interface's "SymbolicName".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/wintypes.h"

namespace kvsa {

struct DeviceEntry {
  std::string name;            // "VSA000"
  USHORT number = 0;           // 0 for "VSA000"
  std::u16string link;         // the device interface to open
  std::u16string description;  // "VSA Demo Device"
  std::string model;           // the description behind its first blank: "Demo Device"
  USHORT boardType = 0xFFFF;
};

// The present boards in the order of their numbers.
std::vector<DeviceEntry> ListDevices();
// The board of that name, compared without regard to case.
std::optional<DeviceEntry> FindDevice(std::string_view name);
// The board type of a model name ("Demo Device" or "VSA Demo Device"); 0xFFFF when unknown.
USHORT BoardTypeOfModel(std::string_view model);

}  // namespace kvsa
