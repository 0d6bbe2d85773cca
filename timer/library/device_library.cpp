#include "timer/library/device_library.h"

#include <cstdio>
#include <string>

#include "platform/base/mbcs.h"
#include "platform/base/modules.h"

namespace ticoraw {
namespace {

template <class Function>
Function LookUp(HMODULE module, const char* prefix, const char* name) {
  char fullName[256];
  std::snprintf(fullName, sizeof fullName, "%s%s", prefix, name);
  // GetProcAddress gives an untyped function pointer; the library's own signature is known.
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, fullName)));
}

}  // namespace

bool DeviceLibrary::Bind(const TIM_DEVICE_LIBRARY& row, char* deviceName, char* productName, DWORD* periodNs) {
  Release();
  HMODULE module = LoadLibrary(row.fileName);
  if (module == nullptr) return false;
  auto init = LookUp<InitFunction>(module, row.prefix, "TimInit");
  auto exit = LookUp<ExitFunction>(module, row.prefix, "TimExit");
  auto readCount = LookUp<ReadCountFunction>(module, row.prefix, "TimReadCount");
  if (init == nullptr || exit == nullptr || readCount == nullptr) {
    FreeLibrary(module);
    return false;
  }
  const std::string requestedDevice = wv::mbcs::CopyFromField(deviceName, TIM_NAME_SIZE);
  DWORD period = 0;
  if (init(deviceName, productName, &period) != 0) {
    FreeLibrary(module);
    return false;
  }
  // A counter without a count period cannot time anything (and would divide by zero): the
  // library is let go, and the next one is asked for the device the caller asked for.
  if (period == 0) {
    exit();
    FreeLibrary(module);
    wv::mbcs::CopyToField(deviceName, TIM_NAME_SIZE, requestedDevice);
    return false;
  }
  module_ = module;
  exit_ = exit;
  readCount_ = readCount;
  *periodNs = period;
  return true;
}

void DeviceLibrary::Release() {
  if (module_ == nullptr) return;
  readCount_ = nullptr;
  exit_();
  FreeLibrary(module_);
  module_ = nullptr;
  exit_ = nullptr;
}

LONG DeviceLibrary::ReadCount(DWORD* count) const { return readCount_.load()(count); }

}  // namespace ticoraw
