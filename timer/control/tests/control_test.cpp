// The timer control over TICORAW.DLL (both libraries present, the newer one is used), hosted
// by the test container: registration, creation by program id, dispatch, events, the
// stop-watch, persistence and the mended faults.
#include "platform/base/registry.h"
#include "timer/control/tests/control_test_support.h"

namespace bqxtimer::testing {
namespace {

using wv::ole::BoolVariant;
using wv::ole::LongVariant;
using wv::ole::ShortVariant;
using wv::ole::StringVariant;

std::string ClassesRootValue(const std::string& path, const char* name = nullptr) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return "<missing>";
  char buffer[512] = {};
  DWORD size = sizeof buffer - 1;
  const LSTATUS status = RegQueryValueEx(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  return status == ERROR_SUCCESS ? buffer : "<no value>";
}

class TimerControlTest : public ControlTest {
 protected:
  // Timers of the library that run now (each probe stops the one it finds).
  int StopEveryRunningTimer() {
    auto stop = Export<decltype(&TimStopTimer)>("TICORAW.DLL", "TimStopTimer");
    int running = 0;
    for (short id = 0; id < 256; ++id)
      if (stop(id) == TIM_SUCCESS) ++running;
    return running;
  }
  void CreateRunning(TestContainer& host) {
    ASSERT_TRUE(host.Create(kProgId));
    // Normal precision: the worker pauses between passes and posts its messages.
    host.Put("MeasureMode", ShortVariant(TIM_MODE_NORMAL_PRECISION));
    host.ClearEvents();
  }
};

TEST_F(TimerControlTest, RegistersItsClassesAndTypeLibraryAndUnregistersThem) {
  const std::string clsid = wv::com::GuidText(CLSID_BqxTimer);
  const std::string lib = wv::com::GuidText(LIBID_BQXTIMERLib);
  EXPECT_EQ(ClassesRootValue(std::string(kProgId) + "\\CLSID"), clsid);
  EXPECT_EQ(ClassesRootValue("CLSID\\" + clsid), "Tessary BQX Timer Control");
  // The server's Windows path (a file outside the emulated drive is on Z:).
  const std::string server = ClassesRootValue("CLSID\\" + clsid + "\\InprocServer32");
  EXPECT_TRUE(server.ends_with("\\BQXTIMER.OCX")) << server;
  EXPECT_EQ(LoadLibrary(server.c_str()), server_);
  EXPECT_EQ(ClassesRootValue("CLSID\\" + clsid + "\\InprocServer32", "ThreadingModel"), "Apartment");
  EXPECT_EQ(ClassesRootValue("CLSID\\" + clsid + "\\MiscStatus\\1"), "132497");
  EXPECT_EQ(ClassesRootValue("CLSID\\" + clsid + "\\ToolboxBitmap32"), server + ", 1");
  EXPECT_EQ(ClassesRootValue("CLSID\\" + clsid + "\\TypeLib"), lib);
  EXPECT_EQ(ClassesRootValue("CLSID\\" + clsid + "\\Version"), "1.5");
  EXPECT_EQ(ClassesRootValue("CLSID\\" + clsid + "\\Control"), "<no value>") << "the key exists";
  EXPECT_EQ(ClassesRootValue("TypeLib\\" + lib + "\\1.5"), "Tessary BQX Timer Control");
  EXPECT_EQ(ClassesRootValue("TypeLib\\" + lib + "\\1.5\\0\\win32"), server);
  EXPECT_EQ(ClassesRootValue("Interface\\" + wv::com::GuidText(IID_DBqxTimerEvents)), "_DBqxTimerEvents");
  EXPECT_EQ(ClassesRootValue("BQXTIMER.BqxTimerPropPage.1"), "BqxTimer Property Page");
  EXPECT_EQ(ClassesRootValue("BqxTimer.CDetailPpg\\CLSID"), wv::com::GuidText(CLSID_DetailPpg));

  auto unregister = Export<HRESULT (*)()>("BQXTIMER.OCX", "DllUnregisterServer");
  ASSERT_EQ(unregister(), S_OK);
  EXPECT_EQ(ClassesRootValue(std::string(kProgId) + "\\CLSID"), "<missing>");
  EXPECT_EQ(ClassesRootValue("CLSID\\" + clsid), "<missing>");
  EXPECT_EQ(ClassesRootValue("TypeLib\\" + lib), "<missing>");
  {
    TestContainer host;
    EXPECT_FALSE(host.Create(kProgId));
  }
  // A second unregistration finds nothing to remove and still succeeds.
  EXPECT_EQ(unregister(), S_OK);
}

TEST_F(TimerControlTest, PropertiesAreSetAndReadThroughDispatchWithConversion) {
  TestContainer host;
  ASSERT_TRUE(host.Create(kProgId));
  EXPECT_EQ(host.GetLong("Interval"), 10000);
  EXPECT_EQ(host.GetLong("TimEnabled"), 0);
  EXPECT_EQ(host.GetLong("Enabled"), 0);

  // A host passes text or another integer type: dispatch converts it to the property's type.
  EXPECT_EQ(host.Put("Interval", StringVariant("25000")), S_OK);
  EXPECT_EQ(host.GetLong("Interval"), 25000);
  EXPECT_EQ(host.Put("interval", ShortVariant(300)), S_OK) << "names are case-insensitive";
  EXPECT_EQ(host.GetLong("Interval"), 300);
  EXPECT_EQ(host.Put("Interval", StringVariant("fast")), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(host.GetLong("Interval"), 300);

  // The names are read-only: a write fails with the set-not-supported error.
  EXCEPINFO exception{};
  EXPECT_EQ(host.Put("DeviceName", StringVariant("X"), &exception), DISP_E_EXCEPTION);
  EXPECT_EQ(exception.scode, CTL_E_SETNOTSUPPORTED);
  char device[TIM_NAME_SIZE] = {}, product[TIM_NAME_SIZE] = {};
  Export<decltype(&TimGetTimerDeviceInfo)>("TICORAW.DLL", "TimGetTimerDeviceInfo")(device, product);
  EXPECT_EQ(host.GetText("DeviceName"), device);
  EXPECT_EQ(host.GetText("ModelName"), product);
  EXPECT_FALSE(host.GetText("ModelName").empty());

  // Measure mode is the library's: a value it refuses is reported and not kept.
  host.ClearEvents();
  EXPECT_EQ(host.Put("MeasureMode", ShortVariant(1)), S_OK);
  EXPECT_EQ(host.GetLong("MeasureMode"), 1);
  EXPECT_EQ(host.Put("MeasureMode", ShortVariant(7)), S_OK);
  EXPECT_EQ(host.GetLong("MeasureMode"), 1);
  EXPECT_EQ(host.Arguments(eventidOnError), std::vector<LONG>{TIM_ERR_MEASURE_MODE});

  VARIANT result;
  VariantInit(&result);
  EXPECT_EQ(host.Call("NoSuchMember", {}, &result), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(host.Call("CountStart", {LongVariant(1)}, &result), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(host.Call("Wait", {StringVariant("soon")}, &result), DISP_E_TYPEMISMATCH);
}

TEST_F(TimerControlTest, ErrorsCarryTheLibrarysCodesAndTexts) {
  TestContainer host;
  ASSERT_TRUE(host.Create(kProgId));
  host.ClearEvents();
  VARIANT result;
  VariantInit(&result);
  ASSERT_EQ(host.Call("Wait", {LongVariant(0)}, &result), S_OK);
  EXPECT_EQ(result.boolVal, VARIANT_FALSE);
  EXPECT_EQ(host.Arguments(eventidOnError), std::vector<LONG>{TIM_ERR_WAIT_TIME});

  auto text = [&](VARIANT code) {
    VARIANT r;
    VariantInit(&r);
    host.Call("GetErrorString", {code}, &r);
    std::string s = wv::ole::Cp932FromBstr(r.bstrVal);
    VariantClear(&r);
    return s;
  };
  EXPECT_EQ(text(LongVariant(10550)), "It is outside the range where set time can be set. ");
  EXPECT_EQ(text(ShortVariant(10001)), "Invalid ID was specified");
  EXPECT_EQ(text(LongVariant(70000)), "Reserved error code which isn't being used at present");
  wv::SetLanguageOverride(1041);
  EXPECT_EQ(text(LongVariant(10550)), "設定時間が設定可能範囲外です。");
}

TEST_F(TimerControlTest, TimerFiresAtTheIntervalAndCountsFromOneAfterEachEnable) {
  TestContainer host;
  CreateRunning(host);
  host.Put("Interval", LongVariant(10000));
  host.Put("TimEnabled", BoolVariant(true));
  AdvanceUntil([&] { return host.Arguments(eventidTimer).size() >= 3; });
  EXPECT_EQ(host.Arguments(eventidTimer), (std::vector<LONG>{1, 2, 3}));
  // Three events need three whole intervals of virtual time, no fewer.
  host.ClearEvents();
  driver_.AdvanceClock(5, 1);
  Sleep(5);
  driver_.PumpUntilIdle();
  EXPECT_LE(host.Arguments(eventidTimer).size(), 1u);

  // A new interval restarts the timer but not the count.
  AdvanceUntil([&] { return !host.Arguments(eventidTimer).empty(); });
  const LONG before = host.Arguments(eventidTimer).back();
  host.Put("Interval", LongVariant(20000));
  EXPECT_EQ(host.GetLong("Interval"), 20000);
  AdvanceUntil([&] { return host.Arguments(eventidTimer).back() > before; });

  // Disabling and enabling again starts at 1.
  host.Put("TimEnabled", BoolVariant(false));
  host.ClearEvents();
  driver_.AdvanceClock(50, 1);
  Sleep(5);
  driver_.PumpUntilIdle();
  EXPECT_TRUE(host.Arguments(eventidTimer).empty());
  host.Put("TimEnabled", BoolVariant(true));
  AdvanceUntil([&] { return !host.Arguments(eventidTimer).empty(); });
  EXPECT_EQ(host.Arguments(eventidTimer).front(), 1);

  // Design mode stops the timer; run mode starts it again.
  host.SetUserMode(false);
  EXPECT_EQ(StopEveryRunningTimer(), 0);
  host.SetUserMode(true);
  host.ClearEvents();
  AdvanceUntil([&] { return !host.Arguments(eventidTimer).empty(); });
  host.Put("TimEnabled", BoolVariant(false));
  EXPECT_EQ(StopEveryRunningTimer(), 0);
}

TEST_F(TimerControlTest, EnablingThroughBothEnabledPropertiesRunsOneTimer) {
  TestContainer host;
  CreateRunning(host);
  host.Put("TimEnabled", BoolVariant(true));
  host.Put("Enabled", BoolVariant(true));  // the stock property shares the state
  EXPECT_EQ(host.GetLong("TimEnabled"), -1);
  host.Put("TimEnabled", BoolVariant(false));
  EXPECT_EQ(StopEveryRunningTimer(), 0) << "a timer was left running";
  EXPECT_TRUE(host.Arguments(eventidOnError).empty());
}

TEST_F(TimerControlTest, DisablingTwiceLeavesAnotherControlsTimerRunning) {
  TestContainer first, second;
  CreateRunning(first);
  CreateRunning(second);
  first.Put("TimEnabled", BoolVariant(true));
  first.Put("TimEnabled", BoolVariant(false));
  // The second control now gets the timer id the first one had.
  second.Put("TimEnabled", BoolVariant(true));
  first.Put("TimEnabled", BoolVariant(false));
  first.Put("Enabled", BoolVariant(false));
  AdvanceUntil([&] { return second.Arguments(eventidTimer).size() >= 2; });
  EXPECT_TRUE(first.Arguments(eventidOnError).empty());
  second.Put("TimEnabled", BoolVariant(false));
}

TEST_F(TimerControlTest, StopWatchMeasuresOnlyItsOwnCount) {
  // Another client of the library, which initialised it, holds stop-watch 255.
  auto init = Export<decltype(&TimInit)>("TICORAW.DLL", "TimInit");
  auto start = Export<decltype(&TimCountStart)>("TICORAW.DLL", "TimCountStart");
  auto stop = Export<decltype(&TimCountStop)>("TICORAW.DLL", "TimCountStop");
  char device[TIM_NAME_SIZE] = {}, product[TIM_NAME_SIZE] = {};
  ASSERT_EQ(init(device, product), TIM_SUCCESS);
  std::vector<short> taken;
  short id = -1;
  while (start(&id) == TIM_SUCCESS && id != 255) taken.push_back(id);
  ASSERT_EQ(id, 255);
  DWORD ignored = 0;
  for (short t : taken) stop(t, &ignored);

  TestContainer host;
  ASSERT_TRUE(host.Create(kProgId));
  host.ClearEvents();
  // Before the first CountStart there is no stop-watch of the control's.
  EXPECT_EQ(host.CallLong("CountLap"), 0);
  EXPECT_EQ(host.CallLong("CountStop"), 0);
  EXPECT_EQ(host.CallLong("CountReset"), TIM_ERR_INVALID_ID);
  EXPECT_EQ(host.Arguments(eventidOnError),
            (std::vector<LONG>{TIM_ERR_INVALID_ID, TIM_ERR_INVALID_ID, TIM_ERR_INVALID_ID}));
  EXPECT_EQ(stop(255, &ignored), TIM_SUCCESS) << "the other client's stop-watch was stopped";

  host.ClearEvents();
  EXPECT_EQ(host.CallLong("CountStart"), 0);
  driver_.AdvanceClock(7, 7);
  const LONG lap = host.CallLong("CountLap");
  EXPECT_GE(lap, 6000);
  EXPECT_LE(lap, 8000);
  EXPECT_EQ(host.CallLong("CountReset"), 0);
  driver_.AdvanceClock(3, 3);
  const LONG stopped = host.CallLong("CountStop");
  EXPECT_GE(stopped, 2000);
  EXPECT_LE(stopped, 4000);
  EXPECT_TRUE(host.Arguments(eventidOnError).empty());
  // A stopped stop-watch answers with the last value and the library's code.
  EXPECT_EQ(host.CallLong("CountLap"), stopped);
  EXPECT_EQ(host.Arguments(eventidOnError), std::vector<LONG>{TIM_ERR_INVALID_ID});
}

TEST_F(TimerControlTest, PropertiesAreSavedWithTheVersionAndOlderDataHasNoNames) {
  MemoryPropertyBag saved;
  {
    TestContainer host;
    ASSERT_TRUE(host.Create(kProgId));
    host.Put("Interval", LongVariant(5000));
    host.Put("MeasureMode", ShortVariant(1));
    ASSERT_EQ(host.Save(&saved), S_OK);
  }
  EXPECT_EQ(saved.Text("_Version"), "65541");
  EXPECT_EQ(saved.Text("Interval"), "5000");
  EXPECT_EQ(saved.Text("Enabled"), "0");
  EXPECT_EQ(saved.Text("MeasureMode"), "1");
  EXPECT_TRUE(saved.Has("DeviceName"));
  EXPECT_TRUE(saved.Has("ModelName"));

  // Data of version 1.4: names in it are not read; the library's are taken.
  MemoryPropertyBag older;
  older.Set("_Version", LongVariant(0x00010004));
  older.Set("Interval", LongVariant(40000));
  older.Set("Enabled", BoolVariant(true));
  older.Set("ModelName", StringVariant("OLD MODEL"));
  TestContainer host;
  ASSERT_TRUE(host.Create(kProgId, &older));
  EXPECT_EQ(host.GetLong("Interval"), 40000);
  EXPECT_EQ(host.GetLong("TimEnabled"), -1);
  EXPECT_NE(host.GetText("ModelName"), "OLD MODEL");
  host.Put("TimEnabled", BoolVariant(false));
}

}  // namespace
}  // namespace bqxtimer::testing

namespace bqxtimer::testing {
namespace {

TEST_F(TimerControlTest, ShowsItsFaceOnlyAtDesignTimeAndTheServerUnloadsOnlyWhenUnused) {
  auto canUnload = Export<HRESULT (*)()>("BQXTIMER.OCX", "DllCanUnloadNow");
  {
    TestContainer host;
    ASSERT_TRUE(host.Create(kProgId));
    EXPECT_EQ(canUnload(), S_FALSE);
    HWND face = GetWindow(host.Window(), GW_CHILD);
    ASSERT_NE(face, nullptr);
    EXPECT_FALSE(IsWindowVisible(face)) << "invisible at run time";
    host.SetUserMode(false);
    driver_.PumpUntilIdle();
    EXPECT_TRUE(IsWindowVisible(face));
    RECT r{};
    GetClientRect(face, &r);
    EXPECT_EQ(r.right - r.left, 28);
    EXPECT_EQ(r.bottom - r.top, 28);
    // A container that stretches the control gets it back at the face's size.
    SetWindowPos(face, nullptr, 0, 0, 80, 50, SWP_NOMOVE | SWP_NOZORDER);
    InvalidateRect(face, nullptr, TRUE);
    driver_.PumpUntilIdle();
    GetClientRect(face, &r);
    EXPECT_EQ(r.right - r.left, 28);
    EXPECT_TRUE(driver_.ScreenshotWindow(host.Window(), Shot("bqxtimer_design_time")));
  }
  EXPECT_EQ(canUnload(), S_OK);
}

}  // namespace
}  // namespace bqxtimer::testing
