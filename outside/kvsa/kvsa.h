// The analog I/O library KVSA.DLL: declarations of every export (see kvsa_functions.h) and the
// library's own result codes. The driver's result codes (20000 and up) pass through unchanged.
#pragma once

#include "outside/kvsa/kvsa_functions.h"

#define KVSA_DECLARE(kind, version, name, parameters) \
  extern "C" __attribute__((visibility("default"))) LONG name parameters;
KVSA_FUNCTIONS(KVSA_DECLARE)
#undef KVSA_DECLARE

// Result codes of the library itself.
constexpr LONG KVSA_OK = 0;
constexpr LONG KVSA_ERR_INVALID_ID = 10001;         // no board is open under this id
constexpr LONG KVSA_ERR_NO_DEVICE = 10002;          // no device of that name or index
constexpr LONG KVSA_ERR_INVALID_PARAMETER = 10003;  // a null pointer or a value out of range
constexpr LONG KVSA_ERR_OPEN_FAILED = 10004;        // the device interface could not be opened
constexpr LONG KVSA_ERR_TOO_MANY_BOARDS = 10005;    // every board id of this process is in use
constexpr LONG KVSA_ERR_DEVICE_IO = 10006;          // the driver did not take the request
constexpr LONG KVSA_ERR_NO_COUNTER = 10007;         // no board with a counter the timer library can read
constexpr LONG KVSA_ERR_NOT_SUPPORTED = 10010;      // the library has no such function for this board

// Data counts are frames (samplings), not values. A frame holds one value per channel in use,
// in the order of the channel sequence, so a buffer for n frames needs n x channels LONGs:
//   VsaGetAiSamplingCount(id, &count)   count = frames stored and not yet fetched
//   VsaGetAiSamplingData(id, &count, data)
//                                       in: count = frames wanted; data must hold
//                                       count x channels values. out: count = frames written.
//   VsaGetAiStopTriggerCount, VsaGetAiRepeatCount and the output counts count frames too.
// Passing the number of values as the count overruns the buffer by the channel count.

// Fields filled by VsaQueryDeviceName: 64 bytes each, at most 63 characters and the terminator.
constexpr int KVSA_NAME_FIELD = 64;
// VsaGetErrorString writes at most this many bytes, terminator included.
constexpr int KVSA_ERROR_TEXT = 256;
