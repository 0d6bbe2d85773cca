#include "outside/kvsa/board_host.h"

#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include "driver/frame/drv_frame.h"
#include "outside/kvsa/board_configs.h"
#include "outside/kvsa/board_table.h"
#include "platform/base/mbcs.h"
#include "platform/base/registry.h"
#include "platform/kernel/kernel_host.h"
#include "platform/kernel/kernel_sharing.h"
#include "platform/kernel/pnp_harness.h"

namespace kvsa {
namespace {

void ShutDownAtExit();

class BoardHost {
 public:
  void EnsureUp() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!virtualClock_) {
      // Real time: the one kernel host of the platform root serves every program.
      ks::KernelHostLaunch launch;
      const char* program = std::getenv("WV_KERNEL_HOST");
      launch.program = program && *program ? program : WV_KERNEL_HOST_PROGRAM;
      for (const std::u16string& description : descriptions_) {
        launch.arguments.push_back("--board");
        launch.arguments.push_back(wv::mbcs::Utf16ToUtf8(description));
      }
      ks::UseSharedKernelHost(launch);
      return;
    }
    ks::UseInProcessKernel();
    if (harness_) return;
    harness_ = std::make_unique<ks::PnpHarness>(DriverEntry, VSA_SETUP_CLASS_TEXT);
    harness_->AddAndStart(BoardConfigs(descriptions_));
    wv::Registry::Instance().Flush();
    // The boards go away at exit before the kernel stand-in's and the settings store's own
    // state does (exit handlers run in reverse order): their removal deletes their entries.
    std::atexit(ShutDownAtExit);
  }

  void Reconfigure(std::vector<std::u16string> descriptions, bool virtualClock) {
    ShutDown();
    std::lock_guard<std::mutex> lock(mutex_);
    descriptions_ = descriptions.empty() ? std::vector<std::u16string>{u"VSA Demo Device"} : std::move(descriptions);
    virtualClock_ = virtualClock;
  }

  void ShutDown() {
    CloseAllBoards();
    std::lock_guard<std::mutex> lock(mutex_);
    if (!harness_) return;
    harness_.reset();
    ks::JoinSystemThreads();
    wv::Registry::Instance().Flush();
  }

 private:
  std::mutex mutex_;
  std::unique_ptr<ks::PnpHarness> harness_;
  std::vector<std::u16string> descriptions_{u"VSA Demo Device"};
  bool virtualClock_ = false;  // false: the shared kernel host on the real-time clock
};

BoardHost& Host() {
  static BoardHost* host = new BoardHost;  // never destroyed: the exit handler ends it
  return *host;
}

// Runs on a thread of its own: the exiting thread's thread-local state (the text converters
// the kernel stand-in uses) is already gone when exit handlers run.
void ShutDownAtExit() {
  std::thread shutdown([] { Host().ShutDown(); });
  shutdown.join();
}

}  // namespace

void EnsureBoardsUp() { Host().EnsureUp(); }

void ReconfigureBoards(std::vector<std::u16string> descriptions, bool virtualClock) {
  Host().Reconfigure(std::move(descriptions), virtualClock);
}

void AdvanceBoardClock(unsigned milliseconds) { ks::AdvanceClockMs(milliseconds); }

}  // namespace kvsa
