// The driver host of a program.
#include "driver/frame/drv_host.h"

#include <memory>
#include <mutex>

#include "driver/frame/drv_frame.h"
#include "platform/kernel/kernel_host.h"

namespace {
// Guards g_host and g_realTime, so that start, stop and lookup from different threads see one
// host.
std::mutex g_hostMutex;
std::unique_ptr<ks::PnpHarness> g_host;
bool g_realTime = false;
}  // namespace

NTSTATUS VsaStartDriverHost(const std::vector<ks::BoardConfig>& boards, bool realTime) {
  std::lock_guard<std::mutex> lock(g_hostMutex);
  if (g_host) return STATUS_SUCCESS;
  if (realTime) ks::UseRealTimeClock(true);
  g_realTime = realTime;
  g_host = std::make_unique<ks::PnpHarness>(DriverEntry, VSA_SETUP_CLASS_TEXT);
  return g_host->AddAndStart(boards);
}

void VsaStopDriverHost() {
  std::lock_guard<std::mutex> lock(g_hostMutex);
  // Destroying the harness removes the boards and unloads the driver before the wall clock is
  // given up.
  g_host.reset();
  if (g_realTime) ks::UseRealTimeClock(false);
  g_realTime = false;
}

ks::PnpHarness* VsaDriverHost() {
  std::lock_guard<std::mutex> lock(g_hostMutex);
  // The pointer is read under the lock but used after it, and it stays valid only until
  // VsaStopDriverHost.
  return g_host.get();
}
