// Whole driver scenarios as programs could send them: requests of every served code with any
// lengths and contents, pended waits, cancels, closes and reopens, time passing, on the demo
// board and an older board. After each scenario every handle is closed, the boards removed and
// every pool tag must have given back what it took.
//
// Pointer fields inside the blocks name "caller memory": they resolve in a forked, idle copy
// of this process, so whatever the driver writes through them cannot disturb the fuzzer.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "driver/frame/drv_frame.h"
#include "driver/frame/drv_ioctl_table.h"
#include "platform/base/registry.h"
#include "platform/kernel/kernel_host.h"
#include "platform/kernel/pnp_harness.h"
#include "platform/kernel/user_io.h"
#include "platform/kernel/user_memory.h"

namespace {

pid_t g_callerProcess = 0;
std::string g_scratchRoot;

void EndCallerProcess() {
  if (g_callerProcess > 0) {
    kill(g_callerProcess, SIGKILL);
    waitpid(g_callerProcess, nullptr, 0);
  }
  if (!g_scratchRoot.empty()) std::filesystem::remove_all(g_scratchRoot);
}

// The driver writes its device list into the settings store at every start and removal, and
// the store saves each change to disk: a scratch store in memory keeps scenarios fast.
void UseScratchPlatformRoot() {
  if (!std::filesystem::is_directory("/dev/shm")) return;
  g_scratchRoot = "/dev/shm/wv_driver_fuzz_" + std::to_string(getpid());
  std::filesystem::create_directories(g_scratchRoot);
  setenv("WV_PLATFORM_ROOT", g_scratchRoot.c_str(), 1);
}

// Reads the input front to back; past its end every read gives 0.
struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  bool More() const { return at < size; }
  std::uint8_t Byte() { return at < size ? data[at++] : 0; }
  std::uint16_t Word() { return static_cast<std::uint16_t>(Byte() | (Byte() << 8)); }
};

ks::BoardConfig DemoBoard() {
  ks::BoardConfig config;
  config.instance = u"0000";
  return config;
}

ks::BoardConfig OlderBoard() {
  ks::BoardConfig config;
  config.description = u"VSA-AD12-16";
  config.hardwareId = u"ISA\\VSA_BOARD";
  config.instance = u"0001";
  config.withResources = true;
  config.ports = {{0x300, 0x20}};
  ks::InterruptResource interrupt;
  interrupt.vector = 0x61;
  config.interrupts = {interrupt};
  return config;
}

// Requests that can stay pended until a later request, a cancel or a close ends them. A
// program sends these overlapped: sent synchronously, its only thread would wait for ever,
// as it would on the system (a bus-master loan lasts until it is released, for one).
bool MayPendUntilEnded(VSA_REQUEST_KIND kind) {
  switch (kind) {
    case VsaKindAiWait:
    case VsaKindAoWait:
    case VsaKindCntWait:
    case VsaKindTmWait:
    case VsaKindModuleWait:
    case VsaKindDirect: return true;
    default: return false;
  }
}

struct Open {
  KS_HANDLE handle = nullptr;
  std::u16string link;
  ULONG processId = 0;
  bool is32bit = false;
};

struct Pending {
  std::unique_ptr<KS_OVERLAPPED> overlapped;
  std::vector<std::uint8_t> buffer;  // must outlive the request
};

void RunScenario(Reader& in) {
  for (const char* key :
       {"Software\\TESSARY", "System\\CurrentControlSet\\Control\\Class", "System\\CurrentControlSet\\Services\\Class"})
    wv::Registry::Instance().DeleteTree(wv::Hive::LocalMachine, key);
  ks::RecordingPortSpace ports;
  ks::SetPortSpace(&ports);
  std::vector<Open> opens;
  std::vector<Pending> pending;
  {
    ks::PnpHarness harness(DriverEntry, VSA_SETUP_CLASS_TEXT);
    for (const ks::BoardConfig& config : {DemoBoard(), OlderBoard()}) {
      ks::PnpHarness::Node* node = nullptr;
      if (harness.AddBoard(config, &node) != STATUS_SUCCESS || harness.Start(node) != STATUS_SUCCESS) continue;
      PDEVICE_EXTENSION extension = DrvExtension(harness.FunctionDevice(node));
      std::u16string link(extension->InterfaceLink.Buffer, extension->InterfaceLink.Length / sizeof(WCHAR));
      for (ULONG process : {100u, 200u}) {
        const bool is32bit = process == 200u;
        opens.push_back({KsCreateFile(link, process, is32bit), link, process, is32bit});
      }
    }
    if (opens.empty()) std::abort();

    for (int steps = 0; in.More() && steps < 64; ++steps) {
      Open& open = opens[in.Byte() % opens.size()];
      switch (in.Byte() % 8) {
        case 5: ks::AdvanceClockMs(in.Byte()); break;
        case 6:
          if (open.handle) KsCancelIo(open.handle);
          break;
        case 7:
          if (open.handle) KsCloseHandle(open.handle);
          open.handle = KsCreateFile(open.link, open.processId, open.is32bit);
          break;
        default: {
          if (!open.handle) break;
          const VSA_IOCTL_ENTRY& entry = *DrvIoctlAt(in.Byte() % DrvIoctlCount());
          const ULONG inLength = in.Word() % 1025u;
          const ULONG outLength = in.Word() % 1025u;
          const bool overlapped = (in.Byte() & 1) != 0 || MayPendUntilEnded(entry.Kind);
          Pending request{nullptr, std::vector<std::uint8_t>(std::max(inLength, outLength))};
          for (auto& b : request.buffer) b = in.Byte();
          if (overlapped) request.overlapped = std::make_unique<KS_OVERLAPPED>();
          ULONG returned = 0;
          const BOOL done = KsDeviceIoControl(open.handle, entry.Code, request.buffer.data(), inLength,
                                              request.buffer.data(), outLength, &returned, request.overlapped.get());
          // A pended request's result is collected at the end, as a program would collect it
          // (it may have completed already, in a DPC that ran before this line).
          if (!done && overlapped && KsGetLastError() == ERROR_IO_PENDING) pending.push_back(std::move(request));
          break;
        }
      }
    }
    for (Open& open : opens)
      if (open.handle) KsCloseHandle(open.handle);  // ends what each handle still had pending
    for (Pending& request : pending) {
      if (KsIsPending(request.overlapped.get())) std::abort();  // a wait outlived its handle
      ULONG transferred = 0;
      KsGetOverlappedResult(nullptr, request.overlapped.get(), &transferred, FALSE);
    }
  }
  ks::SetPortSpace(nullptr);
  if (!ks::JoinSystemThreads()) std::abort();
  if (!ks::PoolOutstandingByTag().empty()) std::abort();  // a scenario kept pool it took
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  UseScratchPlatformRoot();
  const pid_t fuzzer = getpid();
  g_callerProcess = fork();
  if (g_callerProcess == 0) {
    // The idle copy ends with the fuzzer however the fuzzer ends (a time-out or a crash leaves
    // without its exit handlers), and holds none of its output open for whoever waits on it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != fuzzer) _exit(0);
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
      dup2(null, STDIN_FILENO);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
    }
    for (;;) pause();
  }
  std::atexit(EndCallerProcess);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ks::BindUserAddressSpace(g_callerProcess);
  Reader in{data, size};
  RunScenario(in);
  ks::BindUserAddressSpace(0);
  return 0;
}
