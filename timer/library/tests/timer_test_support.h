// What the timer library tests share: control of the board library stand-ins, a wait for
// another thread with a generous bound, and a fixture with an injected tick.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>  // std::chrono durations (<chrono> itself cannot be built for a CP932 execution charset)

#include "outside/timerboards/timer_board_standin.h"
#include "platform/base/modules.h"
#include "platform/base/systime.h"
#include "timer/library/tests/fake_window_system.h"
#include "timer/library/timer_library.h"

namespace ticoraw::testing {

// One stand-in, loaded for the test's lifetime and put back to "no board here" around it.
class StandInBoard {
 public:
  StandInBoard(const char* fileName, const char* prefix);
  ~StandInBoard();
  StandInBoard(const StandInBoard&) = delete;
  StandInBoard& operator=(const StandInBoard&) = delete;

  TimerBoardStandIn* operator->() { return state_; }
  // An export of the stand-in by its full name.
  template <class Function>
  Function Export(const std::string& name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module_, name.c_str())));
  }
  // Lets TimInit bind this board with the given count period.
  void Accept(DWORD periodNs = 1000);

 private:
  HMODULE module_ = nullptr;
  TimerBoardStandIn* state_ = nullptr;
  StandInReset reset_ = nullptr;
};

// Polls `condition` until it holds or the bound (far above any expected delay) passes.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound = std::chrono::seconds(20));

// Waits until the worker threads have made `passes` more passes over the timer table.
bool WaitForPasses(const TimerLibrary& library, unsigned passes);

// A library over two stand-ins ("KZFQ.DLL", then "KJVB.DLL"), a window double and a tick that
// only moves when the test advances it.
class TimerLibraryTest : public ::testing::Test {
 protected:
  static constexpr std::uint64_t kStartMilliseconds = 1'000'000;
  static constexpr TIM_DEVICE_LIBRARY kTwoBoards[] = {{"KZFQ.DLL", "Zfq"}, {"KJVB.DLL", "Jvb"}, {"", ""}};

  TimerLibraryTest() : clock_(kStartMilliseconds * 1'000'000ull) {}

  // TimInit with an empty device name; the names it gives are kept in device_ and product_.
  LONG InitAny();
  void InitSystemTimer();
  void InitBoardTimer(DWORD periodNs = 1000);

  wv::FakeClock clock_;
  FakeWindowSystem windows_;
  StandInBoard zfq_{"KZFQ.DLL", "Zfq"};
  StandInBoard jvb_{"KJVB.DLL", "Jvb"};
  std::unique_ptr<TimerLibrary> library_ = std::make_unique<TimerLibrary>(windows_, kTwoBoards);
  char device_[TIM_NAME_SIZE] = {};
  char product_[TIM_NAME_SIZE] = {};
};

}  // namespace ticoraw::testing
