// TICORAW.DLL: microsecond stop-watches and periodic timers over one time base per process,
// either the free-running counter of a board (reached through a board maker's device library)
// or the system millisecond tick.
//
// Every export returns a 32-bit error code, 0 for success; TimGetErrorString gives its text.
// Buffers belong to the caller: device and product names and error texts are 256 bytes.
#pragma once

#include "platform/base/wintypes.h"

#define TICORAW_API extern "C" __attribute__((visibility("default")))

// Sent (measure mode 0) or posted (measure mode 1) to a timer's window once per elapsed
// interval: wParam = timer id, lParam = 0.
constexpr UINT TIM_TIMER_MESSAGE = 0x8900;

// Called on the library's worker thread once per elapsed interval with the timer id, two
// zeros and the parameter given to TimTimerCallBackProc. The result is not used.
using TIM_CALLBACK = LONG(CALLBACK*)(DWORD timerId, DWORD reserved, DWORD_PTR reserved2, void* parameter);

// Timer types and measure modes.
constexpr short TIM_TYPE_BOARD = 0;
constexpr short TIM_TYPE_SYSTEM = 1;
constexpr short TIM_MODE_HIGH_PRECISION = 0;    // busy polling, messages sent
constexpr short TIM_MODE_NORMAL_PRECISION = 1;  // 1 ms pauses, messages posted

// Error codes the library produces itself; device libraries add their own, passed through.
constexpr LONG TIM_SUCCESS = 0;
constexpr LONG TIM_ERR_INVALID_ID = 10001;
constexpr LONG TIM_ERR_CREATE_THREAD = 10005;
constexpr LONG TIM_ERR_NOT_INITIALIZED = 10010;
constexpr LONG TIM_ERR_NO_DEVICE = 10051;
constexpr LONG TIM_ERR_BUFFER = 10100;
constexpr LONG TIM_ERR_CALLBACK = 10400;
constexpr LONG TIM_ERR_WAIT_TIME = 10550;
constexpr LONG TIM_ERR_TIMER_TYPE = 10551;
constexpr LONG TIM_ERR_MEASURE_MODE = 10552;
constexpr LONG TIM_ERR_TOO_MANY = 10553;
constexpr LONG TIM_ERR_RESERVED = 55555;  // the text shown for every unknown code

constexpr int TIM_NAME_SIZE = 256;

// ---- Initialisation and binding ----
TICORAW_API LONG WINAPI TimInit(char* deviceName, char* productName);
TICORAW_API LONG WINAPI TimExit();
TICORAW_API LONG WINAPI TimGetTimerDeviceInfo(char* deviceName, char* productName);
TICORAW_API LONG WINAPI TimGetErrorString(LONG code, char* text);
TICORAW_API LONG WINAPI TimIsTimer(short timerType, short* usable);
TICORAW_API LONG WINAPI TimGetTimerType(short* timerType);
TICORAW_API LONG WINAPI TimSelectTimerType(short timerType);

// ---- Raw count, wait and stop-watches ----
TICORAW_API LONG WINAPI TimReadTickCount(DWORD* count);
TICORAW_API LONG WINAPI TimWait(DWORD microseconds);
TICORAW_API LONG WINAPI TimCountStart(short* id);
TICORAW_API LONG WINAPI TimCountStop(short id, DWORD* microseconds);
TICORAW_API LONG WINAPI TimCountLap(short id, DWORD* microseconds);
TICORAW_API LONG WINAPI TimCountReset(short id);

// ---- Periodic timers ----
TICORAW_API LONG WINAPI TimStartTimer(short* id, DWORD intervalMicroseconds, HWND window);
TICORAW_API LONG WINAPI TimTimerCallBackProc(short id, TIM_CALLBACK callback, void* parameter);
TICORAW_API LONG WINAPI TimStopTimer(short id);
TICORAW_API LONG WINAPI TimGetMeasureMode(short* mode);
TICORAW_API LONG WINAPI TimSetMeasureMode(short mode);
