// What the control's tests share: a private platform root with the server registered, a
// container on a virtual clock, and direct calls into the timer library the control bound.
#pragma once

#include <time.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/base/modules.h"
#include "platform/base/systime.h"
#include "platform/base/testing/temp_root.h"
#include "platform/base/threads.h"
#include "platform/testing/test_steps.h"
#include "platform/testing/ui_driver.h"
#include "timer/control/bqxtimer_ids.h"
#include "timer/control/tests/test_container.h"
#include "timer/library/ticoraw.h"

namespace bqxtimer::testing {

// The program id a host creates the control by.
constexpr const char* kProgId = "BQXTIMER.BqxTimerCtrl.1";

class ControlTest : public ::testing::Test {
 protected:
  ControlTest() {
    wv::SetLanguageOverride(1033);
    HRESULT registered = E_FAIL;
    server_ = TestContainer::LoadServer(&registered);
    EXPECT_NE(server_, nullptr) << wv::LastModuleError();
    EXPECT_EQ(registered, S_OK);
  }
  ~ControlTest() override { wv::SetLanguageOverride(0); }

  template <typename F>
  F Export(const char* module, const char* name) {
    HMODULE handle = GetModuleHandle(module);
    return handle ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(handle, name))) : nullptr;
  }

  // Moves the virtual clock in 1 ms steps until `done` holds, giving the library's worker
  // (a real thread, pausing 1 ms between passes) a few real milliseconds to see each step;
  // fails when `limitMs` of virtual time do not bring it. A worker a busy machine held back
  // may see the last steps late: once the clock stands at the limit, what fell due by then
  // still gets a bound of real time no busy machine comes near to arrive.
  template <typename Done>
  void AdvanceUntil(Done done, unsigned limitMs = 1000) {
    for (unsigned ms = 0; ms < limitMs && !done(); ++ms) {
      driver_.AdvanceClock(1, 1);
      PumpUntil(done, 0.003);
    }
    PumpUntil(done, 20.0);
    ASSERT_TRUE(done()) << "not reached within " << limitMs << " ms";
  }
  // Handles messages until `done` holds or `seconds` of real time pass.
  template <typename Done>
  void PumpUntil(Done done, double seconds) {
    const double until = RealSeconds() + seconds;
    while (!done() && RealSeconds() < until) {
      usleep(100);
      driver_.PumpUntilIdle();
    }
  }

  // The real monotonic clock (the platform's clock is the virtual one here).
  static double RealSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
  }
  void Steps(std::vector<std::function<bool()>> steps) { wv::uitest::RunSteps(driver_, std::move(steps)); }
  static std::function<bool()> Do(std::function<void()> f) { return wv::uitest::Do(std::move(f)); }
  // $WV_SHOT_DIR/<name>.png, else under the test root.
  static std::string Shot(const std::string& name) { return wv::uitest::ScreenshotPath(name); }

  wv::testing::ScopedPlatformRoot root_;
  wv::uitest::UiDriver driver_{true, [](const std::string& m) { ADD_FAILURE() << m; }};
  HMODULE server_ = nullptr;
};

}  // namespace bqxtimer::testing
