// Binding a time base at TimInit, releasing it at TimExit, and the timer-type functions.
#include <gtest/gtest.h>

#include "timer/library/tests/timer_test_support.h"

namespace ticoraw::testing {
namespace {

using BindingTest = TimerLibraryTest;

// With a library list whose DLLs cannot be loaded, Init still succeeds by binding the system
// timer. The device name stays empty, the product gets the fixed text, and the board type is
// neither usable nor selectable.
TEST_F(BindingTest, NoDeviceLibraryFoundFallsBackToTheSystemTimer) {
  // Neither name is a board DLL the fixture provides, such as KZFQ.DLL, so no board library can
  // answer.
  static constexpr TIM_DEVICE_LIBRARY kMissing[] = {{"KNOTHERE.DLL", "Nth"}, {"KALSONOT.DLL", "Aln"}, {"", ""}};
  // Built here rather than through the fixture's library_ so that it searches this list instead of
  // the fixture's.
  TimerLibrary library(windows_, kMissing);
  char device[TIM_NAME_SIZE] = "";
  char product[TIM_NAME_SIZE] = "";
  // An empty device name asks for no particular device, so any time base may be bound.
  ASSERT_EQ(library.Init(device, product), TIM_SUCCESS);
  EXPECT_STREQ(device, "");
  EXPECT_STREQ(product, "SYSTEM TIMER");

  // Both outputs start at -1, so a call that leaves them untouched fails the checks below.
  short type = -1, usable = -1;
  EXPECT_EQ(library.GetTimerType(&type), TIM_SUCCESS);
  EXPECT_EQ(type, TIM_TYPE_SYSTEM);
  EXPECT_EQ(library.IsTimer(TIM_TYPE_BOARD, &usable), TIM_SUCCESS);
  EXPECT_EQ(usable, 0);
  EXPECT_EQ(library.IsTimer(TIM_TYPE_SYSTEM, &usable), TIM_SUCCESS);
  EXPECT_EQ(usable, 1);
  // With no board bound, selecting the board type is refused with the timer-type error and the
  // timer does not switch.
  EXPECT_EQ(library.SelectTimerType(TIM_TYPE_BOARD), TIM_ERR_TIMER_TYPE);

  // The "x" preset shows that GetTimerDeviceInfo overwrites the buffer with the empty device name
  // stored at Init.
  char storedDevice[TIM_NAME_SIZE] = "x";
  char storedProduct[TIM_NAME_SIZE] = "";
  EXPECT_EQ(library.GetTimerDeviceInfo(storedDevice, storedProduct), TIM_SUCCESS);
  EXPECT_STREQ(storedDevice, "");
  EXPECT_STREQ(storedProduct, "SYSTEM TIMER");
}

TEST_F(BindingTest, RefusingLibraryIsSkippedAndTheNextOneBinds) {
  // Zfq answers Init with 20001, the code for a function the device cannot serve, so Init moves on
  // to Jvb, which accepts with a count period of 250.
  zfq_->initAnswer = 20001;
  jvb_.Accept(250);
  ASSERT_EQ(InitAny(), TIM_SUCCESS);
  EXPECT_STREQ(device_, "JVB00");
  EXPECT_STREQ(product_, "Jvb counter stand-in");
  // Zfq was asked exactly once and was not left bound after refusing.
  EXPECT_EQ(zfq_->initCalls, 1);
  EXPECT_FALSE(zfq_->bound);
  EXPECT_TRUE(jvb_->bound);

  short type = -1, usable = -1;
  EXPECT_EQ(library_->GetTimerType(&type), TIM_SUCCESS);
  EXPECT_EQ(type, TIM_TYPE_BOARD);
  EXPECT_EQ(library_->IsTimer(TIM_TYPE_BOARD, &usable), TIM_SUCCESS);
  EXPECT_EQ(usable, 1);

  // A board read returns the raw counter value with all 32 bits unchanged.
  jvb_->count = 0x12345678;
  DWORD count = 0;
  EXPECT_EQ(library_->ReadTickCount(&count), TIM_SUCCESS);
  EXPECT_EQ(count, 0x12345678u);
}

TEST_F(BindingTest, NamedDeviceBindsTheLibraryThatDrivesIt) {
  zfq_.Accept();
  jvb_.Accept();
  // Both libraries accept, yet the lowercase name picks Jvb. The name is written back in the
  // stored upper-case form.
  char device[TIM_NAME_SIZE] = "jvb00";
  char product[TIM_NAME_SIZE] = "";
  ASSERT_EQ(library_->Init(device, product), TIM_SUCCESS);
  EXPECT_STREQ(device, "JVB00");
  EXPECT_STREQ(product, "Jvb counter stand-in");
  // Zfq comes first in the list but is not bound, because the name chose Jvb.
  EXPECT_FALSE(zfq_->bound);
}

TEST_F(BindingTest, DeviceNameNobodyAcceptsIsRefusedAndLeavesTheLibraryUninitialised) {
  zfq_.Accept();
  char device[TIM_NAME_SIZE] = "NOSUCHBOARD";
  // The "left over" preset shows that a refused Init clears the product buffer.
  char product[TIM_NAME_SIZE] = "left over";
  EXPECT_EQ(library_->Init(device, product), TIM_ERR_NO_DEVICE);
  EXPECT_STREQ(product, "");
  short type = -1;
  // The refusal leaves the library uninitialised, so the other calls keep reporting
  // TIM_ERR_NOT_INITIALIZED.
  EXPECT_EQ(library_->GetTimerType(&type), TIM_ERR_NOT_INITIALIZED);
  EXPECT_FALSE(zfq_->bound);
}

TEST_F(BindingTest, SecondInitKeepsTheFirstBinding) {
  // Zfq is bound first. The second Init names JVB00 and still succeeds, but it writes back the
  // first binding's names.
  InitBoardTimer();
  char device[TIM_NAME_SIZE] = "JVB00";
  char product[TIM_NAME_SIZE] = "";
  jvb_.Accept();
  EXPECT_EQ(library_->Init(device, product), TIM_SUCCESS);
  EXPECT_STREQ(device, "ZFQ00");
  EXPECT_STREQ(product, "Zfq counter stand-in");
  // The call counts show that the second Init asked no library at all.
  EXPECT_EQ(jvb_->initCalls, 0);
  EXPECT_EQ(zfq_->initCalls, 1);
}

TEST_F(BindingTest, ExitReleasesTheBoardAndASecondExitIsRefused) {
  InitBoardTimer();
  // Exit calls the board library's exit once and unbinds it.
  EXPECT_EQ(library_->Exit(), TIM_SUCCESS);
  EXPECT_EQ(zfq_->exitCalls, 1);
  EXPECT_FALSE(zfq_->bound);
  // A second Exit is refused and does not call the board's exit again.
  EXPECT_EQ(library_->Exit(), TIM_ERR_NOT_INITIALIZED);
  EXPECT_EQ(zfq_->exitCalls, 1);

  char device[TIM_NAME_SIZE] = "x";
  char product[TIM_NAME_SIZE] = "x";
  // After Exit the device info still answers, with both names cleared.
  EXPECT_EQ(library_->GetTimerDeviceInfo(device, product), TIM_SUCCESS);
  EXPECT_STREQ(device, "");
  EXPECT_STREQ(product, "");
}

// After TimExit released the board library, a later system-timer fallback must not let the
// board timer be selected: that would read a counter through a library no longer bound.
TEST_F(BindingTest, BoardTimerIsNotSelectableAfterItsLibraryWasReleased) {
  // The order is: bind Zfq, release it, then make Zfq report no device so that the next Init falls
  // back to the system timer.
  InitBoardTimer();
  ASSERT_EQ(library_->Exit(), TIM_SUCCESS);
  zfq_->initAnswer = STANDIN_NO_DEVICE;
  InitSystemTimer();

  short usable = -1;
  // The board type must read as unusable even though Zfq was bound earlier.
  EXPECT_EQ(library_->IsTimer(TIM_TYPE_BOARD, &usable), TIM_SUCCESS);
  EXPECT_EQ(usable, 0);
  EXPECT_EQ(library_->SelectTimerType(TIM_TYPE_BOARD), TIM_ERR_TIMER_TYPE);
  DWORD count = 0;
  EXPECT_EQ(library_->ReadTickCount(&count), TIM_SUCCESS);
  // The read comes from the system tick at the clock's starting value, not from Zfq.
  EXPECT_EQ(count, static_cast<DWORD>(kStartMilliseconds));
  // Counts the reads of Zfq made while it was unbound; zero proves the counter was never touched.
  EXPECT_EQ(zfq_->readsWhileUnbound, 0u);
}

// A counter without a count period would divide by zero and make every wait endless.
TEST_F(BindingTest, BoardReportingACountPeriodOfZeroIsNotBound) {
  // Zfq accepts with a count period of 0 and Jvb with 500. Init exits Zfq again (one exit call)
  // and binds Jvb instead.
  zfq_.Accept(0);
  jvb_.Accept(500);
  ASSERT_EQ(InitAny(), TIM_SUCCESS);
  EXPECT_STREQ(device_, "JVB00");
  EXPECT_EQ(zfq_->exitCalls, 1);
  EXPECT_FALSE(zfq_->bound);

  char device[TIM_NAME_SIZE] = "ZFQ00";
  char product[TIM_NAME_SIZE] = "";
  // A fresh library that names ZFQ00 finds no device, because the only library driving that name
  // reports a zero period.
  TimerLibrary named(windows_, kTwoBoards);
  EXPECT_EQ(named.Init(device, product), TIM_ERR_NO_DEVICE);
}

TEST_F(BindingTest, TimerTypeSwitchesBetweenBoardAndSystem) {
  InitBoardTimer();
  // The value 777 tells a board read apart from a system-tick read.
  zfq_->count = 777;
  short type = -1;
  DWORD count = 0;

  // After switching to the system type, reads return the tick's starting value.
  ASSERT_EQ(library_->SelectTimerType(TIM_TYPE_SYSTEM), TIM_SUCCESS);
  EXPECT_EQ(library_->GetTimerType(&type), TIM_SUCCESS);
  EXPECT_EQ(type, TIM_TYPE_SYSTEM);
  EXPECT_EQ(library_->ReadTickCount(&count), TIM_SUCCESS);
  EXPECT_EQ(count, static_cast<DWORD>(kStartMilliseconds));

  // Switching back makes reads return the board count again.
  ASSERT_EQ(library_->SelectTimerType(TIM_TYPE_BOARD), TIM_SUCCESS);
  EXPECT_EQ(library_->GetTimerType(&type), TIM_SUCCESS);
  EXPECT_EQ(type, TIM_TYPE_BOARD);
  EXPECT_EQ(library_->ReadTickCount(&count), TIM_SUCCESS);
  EXPECT_EQ(count, 777u);

  // Type values 5 and 2 are outside the accepted range for both calls.
  EXPECT_EQ(library_->SelectTimerType(5), TIM_ERR_TIMER_TYPE);
  short usable = 0;
  EXPECT_EQ(library_->IsTimer(2, &usable), TIM_ERR_TIMER_TYPE);
}

TEST_F(BindingTest, ExportsRefuseToWorkBeforeInit) {
  short value = 0;
  DWORD count = 0;
  HWND noWindow = nullptr;
  // Every export except Init, GetTimerDeviceInfo and GetErrorString is called before Init. The
  // lambda is non-null because TimerCallBackProc checks a null callback before the initialisation
  // state.
  const LONG results[] = {
      library_->Exit(),
      library_->IsTimer(TIM_TYPE_SYSTEM, &value),
      library_->GetTimerType(&value),
      library_->SelectTimerType(TIM_TYPE_SYSTEM),
      library_->ReadTickCount(&count),
      library_->Wait(10),
      library_->CountStart(&value),
      library_->CountStop(0, &count),
      library_->CountLap(0, &count),
      library_->CountReset(0),
      library_->StartTimer(&value, 1000, noWindow),
      library_->TimerCallBackProc(
          0, [](DWORD, DWORD, DWORD_PTR, void*) -> LONG { return 0; }, nullptr),
      library_->StopTimer(0),
      library_->GetMeasureMode(&value),
      library_->SetMeasureMode(TIM_MODE_NORMAL_PRECISION),
  };
  // The "call i" message names the failing entry by its position in the array.
  for (size_t i = 0; i < std::size(results); ++i) EXPECT_EQ(results[i], TIM_ERR_NOT_INITIALIZED) << "call " << i;

  char device[TIM_NAME_SIZE] = "x";
  char product[TIM_NAME_SIZE] = "x";
  // Device info needs no Init and returns empty names.
  EXPECT_EQ(library_->GetTimerDeviceInfo(device, product), TIM_SUCCESS);
  EXPECT_STREQ(device, "");
  EXPECT_STREQ(product, "");
}

TEST_F(BindingTest, NullBuffersAreRefused) {
  char name[TIM_NAME_SIZE] = "";
  // The null checks of Init and GetTimerDeviceInfo come first; they take effect without any
  // binding.
  EXPECT_EQ(library_->Init(nullptr, name), TIM_ERR_BUFFER);
  EXPECT_EQ(library_->Init(name, nullptr), TIM_ERR_BUFFER);
  EXPECT_EQ(library_->GetTimerDeviceInfo(nullptr, name), TIM_ERR_BUFFER);
  EXPECT_EQ(library_->GetTimerDeviceInfo(name, nullptr), TIM_ERR_BUFFER);
  // The timer is initialised first so that the remaining calls get past the initialisation check
  // and the buffer check is what fails.
  InitSystemTimer();
  const LONG results[] = {
      library_->IsTimer(TIM_TYPE_SYSTEM, nullptr),
      library_->GetTimerType(nullptr),
      library_->ReadTickCount(nullptr),
      library_->CountStart(nullptr),
      library_->CountStop(0, nullptr),
      library_->CountLap(0, nullptr),
      library_->StartTimer(nullptr, 1000, nullptr),
      library_->GetMeasureMode(nullptr),
  };
  for (size_t i = 0; i < std::size(results); ++i) EXPECT_EQ(results[i], TIM_ERR_BUFFER) << "call " << i;
}

}  // namespace
}  // namespace ticoraw::testing
