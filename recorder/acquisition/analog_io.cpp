/*
 * Puts one table of the analog I/O library's exports in place as the table in use; the recorder
 * reaches the library through AnalogIo(), and SetAnalogIoLibrary moves the pointer to another
 * table, as tests do.
 */
#include "recorder/acquisition/analog_io.h"

#include "outside/kvsa/kvsa.h"

namespace {

const WvAnalogIoLibrary kKvsa{
    VsaQueryDeviceName,
    VsaGetDeviceType,
    VsaInit,
    VsaExit,
    VsaResetDevice,
    VsaGetErrorString,
    VsaGetAiMaxChannels,
    VsaGetAiResolution,
    VsaGetAiRange,
    VsaSetAiInputMethod,
    VsaSetAiMemoryType,
    VsaSetAiRangeAll,
    VsaSetAiClockType,
    VsaSetAiSamplingClock,
    VsaSetAiStartTrigger,
    VsaSetAiStopTrigger,
    VsaSetAiChannels,
    VsaSetAiChannelSequence,
    VsaSetAiStopTimes,
    VsaSetAiRepeatTimes,
    VsaResetAiStatus,
    VsaResetAiMemory,
    VsaStartAi,
    VsaStopAi,
    VsaGetAiStatus,
    VsaGetAiSamplingCount,
    VsaGetAiSamplingData,
};

// Starts at the exports table, so AnalogIo() works before any call to SetAnalogIoLibrary.
const WvAnalogIoLibrary* current = &kKvsa;

}  // namespace

const WvAnalogIoLibrary& AnalogIo() { return *current; }
const WvAnalogIoLibrary& KvsaLibrary() { return kKvsa; }
// A null argument puts the exports back, so the pointer is never null.
void SetAnalogIoLibrary(const WvAnalogIoLibrary* library) { current = library ? library : &kKvsa; }
