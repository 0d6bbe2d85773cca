#include "outside/kvsa/board_host.h"

#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include "driver/frame/drv_frame.h"
#include "outside/kvsa/board_table.h"
#include "platform/base/registry.h"
#include "platform/kernel/kernel_host.h"
#include "platform/kernel/pnp_harness.h"

namespace kvsa {
namespace {

// An older board that is not the demo board needs a port range and an interrupt line to
// start; each gets its own.
ks::BoardConfig ConfigFor(const std::u16string& description, size_t index) {
  ks::BoardConfig config;
  config.description = description;
  char16_t instance[8] = u"0000";
  instance[2] = static_cast<char16_t>(u'0' + index / 10 % 10);
  instance[3] = static_cast<char16_t>(u'0' + index % 10);
  config.instance = instance;
  if (description.rfind(u"VSA Demo Device", 0) == 0) return config;
  config.hardwareId = u"ISA\\VSA_BOARD";
  config.withResources = true;
  config.ports = {{static_cast<ULONG>(0x300 + 0x20 * index), 0x20}};
  ks::InterruptResource interrupt;
  interrupt.vector = static_cast<ULONG>(0x61 + index);
  config.interrupts = {interrupt};
  return config;
}

void ShutDownAtExit();

class BoardHost {
 public:
  void EnsureUp() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (harness_) return;
    ks::UseRealTimeClock(!virtualClock_);
    harness_ = std::make_unique<ks::PnpHarness>(DriverEntry, VSA_SETUP_CLASS_TEXT);
    std::vector<ks::BoardConfig> boards;
    for (size_t i = 0; i < descriptions_.size(); ++i) boards.push_back(ConfigFor(descriptions_[i], i));
    harness_->AddAndStart(boards);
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
    ks::UseRealTimeClock(false);
    ks::JoinSystemThreads();
    wv::Registry::Instance().Flush();
  }

 private:
  std::mutex mutex_;
  std::unique_ptr<ks::PnpHarness> harness_;
  std::vector<std::u16string> descriptions_{u"VSA Demo Device"};
  bool virtualClock_ = false;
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
