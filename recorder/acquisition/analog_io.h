// The 27 functions of the analog I/O library KVSA.DLL that the recorder calls, as one table.
// The program is linked against the library and the table points at its exports; tests put
// a table of their own in place to play a library without boards or with failing calls.
#pragma once

#include "platform/base/wintypes.h"

struct WvAnalogIoLibrary {
  LONG (*QueryDeviceName)(SHORT index, LPSTR deviceName, LPSTR deviceKind);
  LONG (*GetDeviceType)(LPSTR deviceKind, SHORT* type);
  LONG (*Init)(LPSTR deviceName, SHORT* id);
  LONG (*Exit)(SHORT id);
  LONG (*ResetDevice)(SHORT id);
  LONG (*GetErrorString)(LONG code, LPSTR text);
  LONG (*GetAiMaxChannels)(SHORT id, SHORT* channels);
  LONG (*GetAiResolution)(SHORT id, SHORT* bits);
  LONG (*GetAiRange)(SHORT id, SHORT channel, SHORT* range);
  LONG (*SetAiInputMethod)(SHORT id, SHORT method);
  LONG (*SetAiMemoryType)(SHORT id, SHORT type);
  LONG (*SetAiRangeAll)(SHORT id, SHORT range);
  LONG (*SetAiClockType)(SHORT id, SHORT type);
  LONG (*SetAiSamplingClock)(SHORT id, float microseconds);
  LONG (*SetAiStartTrigger)(SHORT id, SHORT trigger);
  LONG (*SetAiStopTrigger)(SHORT id, SHORT trigger);
  LONG (*SetAiChannels)(SHORT id, SHORT channels);
  LONG (*SetAiChannelSequence)(SHORT id, SHORT position, SHORT channel);
  LONG (*SetAiStopTimes)(SHORT id, LONG times);
  LONG (*SetAiRepeatTimes)(SHORT id, LONG times);
  LONG (*ResetAiStatus)(SHORT id);
  LONG (*ResetAiMemory)(SHORT id);
  LONG (*StartAi)(SHORT id);
  LONG (*StopAi)(SHORT id);
  LONG (*GetAiStatus)(SHORT id, LONG* status);
  LONG (*GetAiSamplingCount)(SHORT id, LONG* count);
  LONG (*GetAiSamplingData)(SHORT id, LONG* count, LONG* data);
};

// The table the recorder calls through: the library's exports unless a test set another.
const WvAnalogIoLibrary& AnalogIo();
// The library's own exports.
const WvAnalogIoLibrary& KvsaLibrary();
// Puts `library` in place (tests); nullptr puts the library's exports back.
void SetAnalogIoLibrary(const WvAnalogIoLibrary* library);

// Range codes of VsaGetAiRange / VsaSetAiRangeAll.
namespace wv::aio {
inline constexpr SHORT kRangeBipolar10V = 0;
inline constexpr SHORT kRangeBipolar5V = 1;
inline constexpr SHORT kRangeBipolar2_5V = 2;
inline constexpr SHORT kRangeUnipolar10V = 50;
inline constexpr SHORT kRangeUnipolar5V = 51;
inline constexpr SHORT kStopTriggerByTimes = 4;
inline constexpr LONG kEndlessStopTimes = 2147483647;
inline constexpr int kNameField = 64;
inline constexpr int kErrorTextField = 256;
}  // namespace wv::aio
