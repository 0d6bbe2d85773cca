// The timer libraries the control module binds by name at load: the older TICORA.DLL, then
// the 32-bit build of TICORAW.DLL. Every property and method uses the one bound last.
#pragma once

#include <string>
#include <vector>

#include "outside/ticora/ticora.h"
#include "timer/library/ticoraw.h"
#include "tools/calibrate/function_binder.h"

// Which library the module bound.
enum class LibraryMode { None = 0, Ticora = 1, Ticoraw = 2 };

struct TicoraFunctions {
  decltype(&::TmCountStart) TmCountStart = nullptr;
  decltype(&::TmCountLap) TmCountLap = nullptr;
  decltype(&::TmCountReset) TmCountReset = nullptr;
  decltype(&::TmCountStop) TmCountStop = nullptr;
  decltype(&::TmGetFreeCountID) TmGetFreeCountID = nullptr;
  decltype(&::TmStartTimer) TmStartTimer = nullptr;
  decltype(&::TmStopTimer) TmStopTimer = nullptr;
  decltype(&::TmIsCountUp) TmIsCountUp = nullptr;
  decltype(&::TmResetCountUp) TmResetCountUp = nullptr;
  decltype(&::TmIsOverRun) TmIsOverRun = nullptr;
  decltype(&::TmResetOverRun) TmResetOverRun = nullptr;
  decltype(&::TmGetFreeTimerID) TmGetFreeTimerID = nullptr;
  decltype(&::TmWait) TmWait = nullptr;
  decltype(&::TmIsTimer) TmIsTimer = nullptr;
  decltype(&::TmGetTimerType) TmGetTimerType = nullptr;
  decltype(&::TmSelectTimerType) TmSelectTimerType = nullptr;
  decltype(&::TmGetMeasureMode) TmGetMeasureMode = nullptr;
  decltype(&::TmSetMeasureMode) TmSetMeasureMode = nullptr;
  decltype(&::TmOpen) TmOpen = nullptr;
  decltype(&::TmClose) TmClose = nullptr;
  decltype(&::TmGetHandle) TmGetHandle = nullptr;
  decltype(&::TmGetInterval) TmGetInterval = nullptr;
  decltype(&::TmGetBoard) TmGetBoard = nullptr;
  decltype(&::TmReadCount) TmReadCount = nullptr;
  decltype(&::TmGetTickCount) TmGetTickCount = nullptr;
  decltype(&::TmSetCorrectValue) TmSetCorrectValue = nullptr;
  decltype(&::TmGetCorrectValue) TmGetCorrectValue = nullptr;
};

struct TicorawFunctions {
  decltype(&::TimInit) TimInit = nullptr;
  decltype(&::TimExit) TimExit = nullptr;
  decltype(&::TimGetErrorString) TimGetErrorString = nullptr;
  decltype(&::TimWait) TimWait = nullptr;
  decltype(&::TimCountStart) TimCountStart = nullptr;
  decltype(&::TimCountStop) TimCountStop = nullptr;
  decltype(&::TimCountLap) TimCountLap = nullptr;
  decltype(&::TimCountReset) TimCountReset = nullptr;
  decltype(&::TimStartTimer) TimStartTimer = nullptr;
  decltype(&::TimTimerCallBackProc) TimTimerCallBackProc = nullptr;
  decltype(&::TimStopTimer) TimStopTimer = nullptr;
  decltype(&::TimIsTimer) TimIsTimer = nullptr;
  decltype(&::TimGetTimerType) TimGetTimerType = nullptr;
  decltype(&::TimSelectTimerType) TimSelectTimerType = nullptr;
  decltype(&::TimGetMeasureMode) TimGetMeasureMode = nullptr;
  decltype(&::TimSetMeasureMode) TimSetMeasureMode = nullptr;
  decltype(&::TimGetTimerDeviceInfo) TimGetTimerDeviceInfo = nullptr;
};

// The binding tables, in the libraries' order, each ended by the end row.
std::vector<FUNCTION_BIND_ROW> TicoraBindingTable(TicoraFunctions& functions);
std::vector<FUNCTION_BIND_ROW> TicorawBindingTable(TicorawFunctions& functions);

// The module's state: the mode and both tables.
struct TimerLibraries {
  LibraryMode mode = LibraryMode::None;
  TicoraFunctions tm;
  TicorawFunctions tim;
  // Binds TICORA.DLL, then TICORAW.DLL; the binder's messages are not shown.
  void Bind();
  // Whether the board timer can be used (TmIsTimer(0) / TimIsTimer(0, ...)).
  bool BoardTimerUsable() const;
};

TimerLibraries& Libraries();
