/*
 * Builds the name tables that fill the function-pointer slots of TicoraFunctions and
 * TicorawFunctions, and holds a function-local static TimerLibraries that binds them and asks
 * whether the board timer answers. Bind tries TICORA.DLL first and TICORAW.DLL second, so when
 * both bind the mode ends as Ticoraw. BoardTimerUsable only reads the mode, so Bind must run
 * first; while the mode is None it calls nothing and returns false.
 */
#include "timer/control/timer_libraries.h"

namespace {

constexpr const char* kTicora = "TICORA.DLL";
constexpr const char* kTicoraw = "TICORAW.DLL";
// Every function of both libraries exists from their first release.
constexpr const char* kFirstVersion = "1.00";

// Casts the address of a typed pointer slot to FARPROC* so one table type can hold slots of every
// signature; each row also records the library file, the exported name and the version.
template <typename F>
FUNCTION_BIND_ROW Row(const char* file, const char* name, F& slot) {
  return {file, name, reinterpret_cast<FARPROC*>(&slot), kFirstVersion};
}

}  // namespace

std::vector<FUNCTION_BIND_ROW> TicoraBindingTable(TicoraFunctions& f) {
// Stringizing the member name means the exported name that is looked up and the slot that is
// filled cannot differ.
#define TM_ROW(name) Row(kTicora, #name, f.name)
  // The final row of empty names and a null slot ends the table; BindLibraryTable receives only
  // data() and no count.
  return {TM_ROW(TmCountStart),
          TM_ROW(TmCountLap),
          TM_ROW(TmCountReset),
          TM_ROW(TmCountStop),
          TM_ROW(TmGetFreeCountID),
          TM_ROW(TmStartTimer),
          TM_ROW(TmStopTimer),
          TM_ROW(TmIsCountUp),
          TM_ROW(TmResetCountUp),
          TM_ROW(TmIsOverRun),
          TM_ROW(TmResetOverRun),
          TM_ROW(TmGetFreeTimerID),
          TM_ROW(TmWait),
          TM_ROW(TmIsTimer),
          TM_ROW(TmGetTimerType),
          TM_ROW(TmSelectTimerType),
          TM_ROW(TmGetMeasureMode),
          TM_ROW(TmSetMeasureMode),
          TM_ROW(TmOpen),
          TM_ROW(TmClose),
          TM_ROW(TmGetHandle),
          TM_ROW(TmGetInterval),
          TM_ROW(TmGetBoard),
          TM_ROW(TmReadCount),
          TM_ROW(TmGetTickCount),
          TM_ROW(TmSetCorrectValue),
          TM_ROW(TmGetCorrectValue),
          {"", "", nullptr, ""}};
#undef TM_ROW
}

std::vector<FUNCTION_BIND_ROW> TicorawBindingTable(TicorawFunctions& f) {
#define TIM_ROW(name) Row(kTicoraw, #name, f.name)
  return {TIM_ROW(TimInit),
          TIM_ROW(TimExit),
          TIM_ROW(TimGetErrorString),
          TIM_ROW(TimWait),
          TIM_ROW(TimCountStart),
          TIM_ROW(TimCountStop),
          TIM_ROW(TimCountLap),
          TIM_ROW(TimCountReset),
          TIM_ROW(TimStartTimer),
          TIM_ROW(TimTimerCallBackProc),
          TIM_ROW(TimStopTimer),
          TIM_ROW(TimIsTimer),
          TIM_ROW(TimGetTimerType),
          TIM_ROW(TimSelectTimerType),
          TIM_ROW(TimGetMeasureMode),
          TIM_ROW(TimSetMeasureMode),
          TIM_ROW(TimGetTimerDeviceInfo),
          {"", "", nullptr, ""}};
#undef TIM_ROW
}

void TimerLibraries::Bind() {
  mode = LibraryMode::None;
  std::string message;
  // The temporary vector lives until the end of the full expression, so its data() stays valid for
  // the whole call.
  if (BindLibraryTable(TicoraBindingTable(tm).data(), &message)) mode = LibraryMode::Ticora;
  // A successful second bind overrides Ticora; a failed one keeps whatever mode the first bind
  // set.
  if (BindLibraryTable(TicorawBindingTable(tim).data(), &message)) mode = LibraryMode::Ticoraw;
}

bool TimerLibraries::BoardTimerUsable() const {
  switch (mode) {
    case LibraryMode::Ticora: return tm.TmIsTimer(0) == 1;
    case LibraryMode::Ticoraw: {
      // TimIsTimer reports through an out parameter; starting at 0 means anything but a written 1
      // yields false.
      short usable = 0;
      tim.TimIsTimer(0, &usable);
      return usable == 1;
    }
    default: return false;
  }
}

TimerLibraries& Libraries() {
  static TimerLibraries libraries;
  return libraries;
}
