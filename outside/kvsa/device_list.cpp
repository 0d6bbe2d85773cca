/*
 * Builds the list of openable boards from the settings store. Names under the device list key are
 * matched to the setup-class driver key whose DeviceName equals them, and that key's SymbolicName
 * link is kept only if the device is present in this process. Entries come back sorted by number,
 * with the description, the model and the board type.
 */
#include "outside/kvsa/device_list.h"

#include <algorithm>

#include "driver/interface/vsa_boards.h"
#include "outside/kvsa/board_host.h"
#include "platform/base/mbcs.h"
#include "platform/base/registry.h"
#include "platform/kernel/user_io.h"

namespace kvsa {
namespace {

constexpr const char* kDeviceListKey = "Software\\TESSARY\\DeviceList";
constexpr const char* kControlClassKey = "System\\CurrentControlSet\\Control\\Class\\";
constexpr const char* kServicesClassKey = "System\\CurrentControlSet\\Services\\Class\\Tessary";

// Uses the setup class's key under Control\Class when the store has it, otherwise the fixed
// Services\Class key.
std::string SetupClassKey() {
  wv::Registry& store = wv::Registry::Instance();
  std::string key = kControlClassKey + wv::mbcs::Utf16ToCp932(VSA_SETUP_CLASS_TEXT);
  return store.KeyExists(wv::Hive::LocalMachine, key) ? key : kServicesClassKey;
}

// "VSA%03d" with exactly three digits.
std::optional<USHORT> DeviceNumber(std::string_view name) {
  // The prefix ignores case and the three digits give the number: "vsa012" yields 12, while
  // "VSA12" or "VSA01a" yield nothing.
  if (name.size() != 6 || !wv::mbcs::EqualsNoCase(name.substr(0, 3), "VSA")) return std::nullopt;
  unsigned number = 0;
  for (char c : name.substr(3)) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + static_cast<unsigned>(c - '0');
  }
  return static_cast<USHORT>(number);
}

std::string ModelText(const std::u16string& description) {
  size_t blank = description.find(u' ');
  // The model is the text after the first blank, so "VSA Demo Device" gives "Demo Device"; a
  // description with no blank gives an empty model.
  std::u16string model = blank == std::u16string::npos ? std::u16string() : description.substr(blank + 1);
  return wv::mbcs::Utf16ToCp932(model);
}

}  // namespace

std::vector<DeviceEntry> ListDevices() {
  // Brings the simulated boards up first, so that their entries are in the store before it is
  // read.
  EnsureBoardsUp();
  wv::Registry& store = wv::Registry::Instance();
  const std::vector<std::u16string> present = KsListDeviceInterfaces(VSA_INTERFACE_CLASS);
  const std::string classKey = SetupClassKey();
  const std::vector<std::string> driverKeys = store.SubKeyNames(wv::Hive::LocalMachine, classKey);

  std::vector<DeviceEntry> devices;
  for (const std::string& name : store.SubKeyNames(wv::Hive::LocalMachine, kDeviceListKey)) {
    std::optional<USHORT> number = DeviceNumber(name);
    if (!number) continue;
    // Driver keys are tried in order until one has a matching DeviceName (compared with case), a
    // link, and presence in this process.
    for (const std::string& driverKey : driverKeys) {
      const std::string path = classKey + "\\" + driverKey;
      std::optional<std::string> deviceName = store.GetString(wv::Hive::LocalMachine, path, "DeviceName");
      std::optional<std::string> link = store.GetString(wv::Hive::LocalMachine, path, "SymbolicName");
      if (!deviceName || *deviceName != name || !link) continue;
      DeviceEntry entry;
      entry.name = name;
      entry.number = *number;
      entry.link = wv::mbcs::Cp932ToUtf16(*link);
      // A board listed by another process's driver is not present in this one.
      if (std::find(present.begin(), present.end(), entry.link) == present.end()) continue;
      entry.description = KsGetInterfaceDeviceDescription(entry.link);
      entry.model = ModelText(entry.description);
      entry.boardType = DrvLookupBoardType(entry.description.c_str());
      devices.push_back(std::move(entry));
      break;
    }
  }
  // Sorting by number makes the index VsaQueryDeviceName takes follow device numbers rather than
  // the store's key order.
  std::sort(devices.begin(), devices.end(),
            [](const DeviceEntry& a, const DeviceEntry& b) { return a.number < b.number; });
  return devices;
}

std::optional<DeviceEntry> FindDevice(std::string_view name) {
  // Lists the devices anew on each call and returns the first whose name matches ignoring case.
  for (DeviceEntry& entry : ListDevices())
    if (wv::mbcs::EqualsNoCase(entry.name, name)) return std::move(entry);
  return std::nullopt;
}

USHORT BoardTypeOfModel(std::string_view model) {
  std::string text(model);
  // A model without the prefix gets it, so "Demo Device" is looked up as "VSA Demo Device".
  if (text.rfind("VSA ", 0) != 0) text = "VSA " + text;
  // The whole name must match a row: the driver's lookup also accepts longer descriptions.
  for (const VSA_BOARD_MODEL& row : VsaBoardModels)
    if (wv::mbcs::Utf16ToCp932(row.Text) == text) return row.Type;
  // 0xFFFF means that no row matched; VsaGetDeviceType reports it as no device.
  return 0xFFFF;
}

}  // namespace kvsa
