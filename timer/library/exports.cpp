// The exports of TICORAW.DLL: one library object per process, made when the library is loaded
// and stopped and released (as TimExit) when it is unloaded.
#include "platform/base/threads.h"
#include "timer/library/error_texts.h"
#include "timer/library/ticoraw.h"
#include "timer/library/timer_library.h"
#include "timer/library/window_port.h"

namespace {

// Static objects are destroyed in the reverse order of their construction. The platform's
// thread and handle services are made ready first, so that they outlive the library object
// whose unloading still stops timers and waits for the worker.
ticoraw::WindowPort& PreparePlatform() {
  CloseHandle(CreateEvent(nullptr, TRUE, FALSE, nullptr));
  return ticoraw::DefaultWindowPort();
}

ticoraw::TimerLibrary g_library(PreparePlatform());

}  // namespace

TICORAW_API LONG WINAPI TimInit(char* deviceName, char* productName) { return g_library.Init(deviceName, productName); }
TICORAW_API LONG WINAPI TimExit() { return g_library.Exit(); }
TICORAW_API LONG WINAPI TimGetTimerDeviceInfo(char* deviceName, char* productName) {
  return g_library.GetTimerDeviceInfo(deviceName, productName);
}
TICORAW_API LONG WINAPI TimGetErrorString(LONG code, char* text) { return ticoraw::GetErrorString(code, text); }
TICORAW_API LONG WINAPI TimIsTimer(short timerType, short* usable) { return g_library.IsTimer(timerType, usable); }
TICORAW_API LONG WINAPI TimGetTimerType(short* timerType) { return g_library.GetTimerType(timerType); }
TICORAW_API LONG WINAPI TimSelectTimerType(short timerType) { return g_library.SelectTimerType(timerType); }

TICORAW_API LONG WINAPI TimReadTickCount(DWORD* count) { return g_library.ReadTickCount(count); }
TICORAW_API LONG WINAPI TimWait(DWORD microseconds) { return g_library.Wait(microseconds); }
TICORAW_API LONG WINAPI TimCountStart(short* id) { return g_library.CountStart(id); }
TICORAW_API LONG WINAPI TimCountStop(short id, DWORD* microseconds) { return g_library.CountStop(id, microseconds); }
TICORAW_API LONG WINAPI TimCountLap(short id, DWORD* microseconds) { return g_library.CountLap(id, microseconds); }
TICORAW_API LONG WINAPI TimCountReset(short id) { return g_library.CountReset(id); }

TICORAW_API LONG WINAPI TimStartTimer(short* id, DWORD intervalMicroseconds, HWND window) {
  return g_library.StartTimer(id, intervalMicroseconds, window);
}
TICORAW_API LONG WINAPI TimTimerCallBackProc(short id, TIM_CALLBACK callback, void* parameter) {
  return g_library.TimerCallBackProc(id, callback, parameter);
}
TICORAW_API LONG WINAPI TimStopTimer(short id) { return g_library.StopTimer(id); }
TICORAW_API LONG WINAPI TimGetMeasureMode(short* mode) { return g_library.GetMeasureMode(mode); }
TICORAW_API LONG WINAPI TimSetMeasureMode(short mode) { return g_library.SetMeasureMode(mode); }
