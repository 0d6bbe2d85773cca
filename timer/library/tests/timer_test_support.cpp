#include "timer/library/tests/timer_test_support.h"

#include <thread>

#include "platform/base/modules.h"
#include "platform/testing/wait_until.h"

namespace ticoraw::testing {

StandInBoard::StandInBoard(const char* fileName, const char* prefix) {
  module_ = LoadLibrary(fileName);
  if (module_ == nullptr) throw std::runtime_error(std::string("stand-in not found: ") + fileName);
  auto control = Export<StandInControl>(std::string(prefix) + "StandInControl");
  reset_ = Export<StandInReset>(std::string(prefix) + "StandInReset");
  if (control == nullptr || reset_ == nullptr) throw std::runtime_error(std::string("not a stand-in: ") + fileName);
  state_ = control();
  reset_();
}

StandInBoard::~StandInBoard() {
  reset_();
  FreeLibrary(module_);
}

void StandInBoard::Accept(DWORD periodNs) {
  state_->initAnswer = 0;
  state_->periodNs = periodNs;
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound) {
  return wv::testing::WaitUntil(condition, std::chrono::microseconds(200), bound);
}

bool WaitForPasses(const TimerLibrary& library, unsigned passes) {
  // The target is taken from the current count, so only passes made after the call are counted.
  const unsigned target = library.WorkerPasses() + passes;
  return WaitUntil([&] { return library.WorkerPasses() >= target; });
}

LONG TimerLibraryTest::InitAny() {
  device_[0] = '\0';
  product_[0] = '\0';
  return library_->Init(device_, product_);
}

void TimerLibraryTest::InitSystemTimer() {
  ASSERT_EQ(InitAny(), TIM_SUCCESS);
  // This product name shows that TimInit fell back to the system tick.
  ASSERT_STREQ(product_, "SYSTEM TIMER");
}

void TimerLibraryTest::InitBoardTimer(DWORD periodNs) {
  zfq_.Accept(periodNs);
  ASSERT_EQ(InitAny(), TIM_SUCCESS);
  ASSERT_STREQ(device_, "ZFQ00");
}

}  // namespace ticoraw::testing
