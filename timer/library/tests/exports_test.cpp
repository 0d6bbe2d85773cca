// TICORAW.DLL itself, loaded by its Windows name as the control and the diagnostic program do.
#include <gtest/gtest.h>

#include "platform/base/modules.h"
#include "timer/library/tests/timer_test_support.h"
#include "timer/library/ticoraw.h"

namespace ticoraw::testing {
namespace {

class ExportsTest : public ::testing::Test {
 protected:
  // The DLL is loaded by its module name. module_ may be null, so each test asserts it first and
  // reports the loader's error.
  ExportsTest() : module_(LoadLibrary("TICORAW.DLL")) {}
  ~ExportsTest() override {
    // The module is freed only when the load succeeded.
    if (module_ != nullptr) FreeLibrary(module_);
  }
  template <class Function>
  Function Export(const char* name) {
    // The cast goes through void* to turn the proc address into the wanted function-pointer type.
    // A missing export gives null.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
  }

  // Declared before module_, so the board is constructed before the constructor's LoadLibrary
  // runs.
  StandInBoard zfq_{"KZFQ.DLL", "Zfq"};
  HMODULE module_;
};

TEST_F(ExportsTest, EveryExportIsThere) {
  ASSERT_NE(module_, nullptr) << wv::LastModuleError();
  for (const char* name : {"TimInit", "TimExit", "TimGetTimerDeviceInfo", "TimGetErrorString", "TimReadTickCount",
                           "TimWait", "TimCountStart", "TimCountStop", "TimCountLap", "TimCountReset", "TimStartTimer",
                           "TimTimerCallBackProc", "TimStopTimer", "TimIsTimer", "TimGetTimerType",
                           "TimSelectTimerType", "TimGetMeasureMode", "TimSetMeasureMode"}) {
    EXPECT_NE(GetProcAddress(module_, name), nullptr) << name;
  }
  // The platform code linked into the library stays inside it.
  EXPECT_EQ(GetProcAddress(module_, "GetTickCount"), nullptr);
}

TEST_F(ExportsTest, BindsTheFirstBoardLibraryThatAcceptsAndMeasuresOnItsCounter) {
  ASSERT_NE(module_, nullptr) << wv::LastModuleError();
  auto init = Export<decltype(&TimInit)>("TimInit");
  auto exit = Export<decltype(&TimExit)>("TimExit");
  auto countStart = Export<decltype(&TimCountStart)>("TimCountStart");
  auto countStop = Export<decltype(&TimCountStop)>("TimCountStop");
  auto errorString = Export<decltype(&TimGetErrorString)>("TimGetErrorString");

  // Zfq accepts with a count period of 500.
  zfq_.Accept(500);
  char device[TIM_NAME_SIZE] = "";
  char product[TIM_NAME_SIZE] = "";
  ASSERT_EQ(init(device, product), TIM_SUCCESS);
  EXPECT_STREQ(device, "ZFQ00");
  EXPECT_STREQ(product, "Zfq counter stand-in");

  zfq_->count = 1000;
  short id = -1;
  ASSERT_EQ(countStart(&id), TIM_SUCCESS);
  zfq_->count = 3000;
  DWORD elapsed = 0;
  EXPECT_EQ(countStop(id, &elapsed), TIM_SUCCESS);
  // The counter moved 2000 counts × 500 ns = 1,000,000 ns, and CountStop reports this as 1000,
  // that is in microseconds.
  EXPECT_EQ(elapsed, 1000u);

  EXPECT_EQ(exit(), TIM_SUCCESS);
  // A second Exit through the export is refused as well.
  EXPECT_EQ(exit(), TIM_ERR_NOT_INITIALIZED);
  EXPECT_FALSE(zfq_->bound);

  char text[TIM_NAME_SIZE] = "";
  // Error texts are still available after Exit.
  EXPECT_EQ(errorString(TIM_ERR_NOT_INITIALIZED, text), TIM_SUCCESS);
  EXPECT_NE(text[0], '\0');
}

TEST_F(ExportsTest, DeviceNameThatNoLibraryAcceptsIsRefused) {
  ASSERT_NE(module_, nullptr) << wv::LastModuleError();
  auto init = Export<decltype(&TimInit)>("TimInit");
  zfq_.Accept();
  char device[TIM_NAME_SIZE] = "NOSUCHBOARD";
  char product[TIM_NAME_SIZE] = "";
  // The named device is refused even though Zfq accepts an Init that names no device.
  EXPECT_EQ(init(device, product), TIM_ERR_NO_DEVICE);
}

}  // namespace
}  // namespace ticoraw::testing

// The 32-bit build's option alone makes 32-bit code: the 32-bit library has the 4-byte
// pointers its callers expect.
TEST(BuildWidth, ThePointerWidthFollowsTheBuild) {
#ifdef WV_M32_BUILD
  EXPECT_EQ(sizeof(void*), 4u);
#else
  EXPECT_EQ(sizeof(void*), 8u);
#endif
}
