// vsa-kernel-host: the one kernel of a platform root. The analog I/O library starts it when a
// program first needs a board and none runs; it loads the driver with the simulated boards on
// the real-time clock, serves every program (kernel_sharing.h), and ends a while after the
// last program went away, removing its boards from the device list.
//
//   vsa-kernel-host --root <platform root> [--linger-ms N] [--board <description>]...
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver/frame/drv_frame.h"
#include "outside/kvsa/board_configs.h"
#include "outside/kvsa/published_values.h"
#include "platform/base/files.h"
#include "platform/base/mbcs.h"
#include "platform/base/registry.h"
#include "platform/kernel/kernel_host.h"
#include "platform/kernel/kernel_sharing.h"
#include "platform/kernel/pnp_harness.h"

namespace {

// How long the host stays after the last program, so that programs started one after the
// other (a launcher and the program it starts) find the same boards.
constexpr unsigned kDefaultLingerMs = 2000;

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::u16string> boards;
  unsigned lingerMs = kDefaultLingerMs;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i], value = argv[i + 1];
    if (option == "--root")
      wv::SetPlatformRoot(value);
    else if (option == "--linger-ms")
      lingerMs = static_cast<unsigned>(std::strtoul(value.c_str(), nullptr, 10));
    else if (option == "--board")
      boards.push_back(wv::mbcs::Utf8ToUtf16(value));
  }
  if (boards.empty()) boards.push_back(u"VSA Demo Device");

  ks::KernelHostServer server;
  if (!server.Listen()) return 0;  // another host serves this platform root
  // A host that is still ending (removing its boards) finishes before this one adds them.
  const std::string lockPath = wv::PlatformRoot() + "/kernel-host.lock";
  int lock = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (lock >= 0) flock(lock, LOCK_EX);

  ks::UseRealTimeClock(true);
  {
    kvsa::PublishedValues published;
    published.NoteBefore();
    ks::PnpHarness harness(DriverEntry, VSA_SETUP_CLASS_TEXT);
    NTSTATUS status = harness.AddAndStart(kvsa::BoardConfigs(boards));
    if (!NT_SUCCESS(status)) std::fprintf(stderr, "vsa-kernel-host: boards did not start (0x%08X)\n", status);
    wv::Registry::Instance().Flush();
    published.NoteAfter();
    // Each program finds the boards listed when it connects, even after the store was emptied.
    server.Serve(lingerMs, [&published] { published.RestoreMissing(); });
  }
  ks::UseRealTimeClock(false);
  ks::JoinSystemThreads();
  wv::Registry::Instance().Flush();
  if (lock >= 0) close(lock);
  return 0;
}
