// The analog-input functions, each one request of the driver's analog-input family.
#include <algorithm>

#include "driver/interface/vsa_codes.h"
#include "outside/kvsa/ai_run.h"
#include "outside/kvsa/ai_values.h"
#include "outside/kvsa/board_table.h"

using namespace kvsa;

namespace {

// Sends one request on an open board: fill sets the block's fields, read takes the answer
// when the request succeeded. A completed event wait is collected first.
template <typename Fill, typename Read>
LONG AiCall(SHORT id, ULONG code, Fill fill, Read read) {
  // WithBoard hands over the open board for this id. ServiceAiWait runs before the new request so
  // that an event wait that has completed is collected, its events read, and a fresh wait issued
  // (or the run marked ended). This keeps the board's wait state current for every analog-input
  // call.
  return WithBoard(id, [&](OpenBoard& board) {
    ServiceAiWait(board);
    AI_PARAM_BLOCK block{};
    fill(block);
    // read runs only when the driver answered KVSA_OK, so on any failure the caller's outputs and
    // the board's stored fields stay untouched.
    LONG result = AiRequest(board, code, block);
    if (result == KVSA_OK) read(block, board);
    return result;
  });
}

template <typename Fill>
LONG AiSet(SHORT id, ULONG code, Fill fill) {
  // The comma operator stores the set direction first and then runs fill, so fill writes only the
  // value fields. The read step does nothing, because a set returns only the status.
  return AiCall(
      id, code, [&](AI_PARAM_BLOCK& block) { block.Direction = VSA_DIRECTION_SET, fill(block); },
      [](const AI_PARAM_BLOCK&, OpenBoard&) {});
}

template <typename Out, typename Read>
LONG AiGet(SHORT id, ULONG code, Out* out, Read read) {
  // A null output is rejected here, before the board is looked up, so no request reaches the
  // driver.
  if (out == nullptr) return KVSA_ERR_INVALID_PARAMETER;
  // The read lambda casts the block's field to the caller's type. For example, the ULONG
  // MemorySize is stored through a LONG* and RepeatTimes the same way.
  return AiCall(
      id, code, [](AI_PARAM_BLOCK& block) { block.Direction = VSA_DIRECTION_READ; },
      [&](const AI_PARAM_BLOCK& block, OpenBoard&) { *out = static_cast<Out>(read(block)); });
}

template <typename Out, typename Read, typename Fill>
LONG AiGetWith(SHORT id, ULONG code, Out* out, Fill fill, Read read) {
  // Like AiGet, but fill can also name what to read, such as the channel whose range is wanted,
  // while the direction stays read.
  if (out == nullptr) return KVSA_ERR_INVALID_PARAMETER;
  return AiCall(
      id, code, [&](AI_PARAM_BLOCK& block) { block.Direction = VSA_DIRECTION_READ, fill(block); },
      [&](const AI_PARAM_BLOCK& block, OpenBoard&) { *out = static_cast<Out>(read(block)); });
}

template <typename Out>
LONG ClockGet(SHORT id, ULONG code, Out* out, bool scan) {
  // scan picks the ScanClock/ScanClockNs pair, otherwise the SamplingClock pair. The minimum
  // sampling clock reuses the sampling pair. JoinMicroseconds turns the chosen pair back into one
  // float of microseconds.
  return AiGet(id, code, out, [scan](const AI_PARAM_BLOCK& b) {
    return scan ? JoinMicroseconds(b.ScanClock, b.ScanClockNs) : JoinMicroseconds(b.SamplingClock, b.SamplingClockNs);
  });
}

}  // namespace

LONG VsaSetAiInputMethod(SHORT id, SHORT method) {
  return AiSet(id, IOCTL_VSA_AI_INPUT_METHOD, [&](AI_PARAM_BLOCK& b) { b.InputMethod = static_cast<USHORT>(method); });
}
LONG VsaGetAiInputMethod(SHORT id, SHORT* method) {
  return AiGet(id, IOCTL_VSA_AI_INPUT_METHOD, method, [](const AI_PARAM_BLOCK& b) { return b.InputMethod; });
}
LONG VsaSetAiChannels(SHORT id, SHORT channels) {
  // Zero or negative counts are turned away here, so the driver never receives them.
  if (channels <= 0) return KVSA_ERR_INVALID_PARAMETER;  // the driver divides by the count
  return AiSet(id, IOCTL_VSA_AI_CHANNELS, [&](AI_PARAM_BLOCK& b) { b.Channels = static_cast<USHORT>(channels); });
}
LONG VsaGetAiChannels(SHORT id, SHORT* channels) {
  return AiGet(id, IOCTL_VSA_AI_CHANNELS, channels, [](const AI_PARAM_BLOCK& b) { return b.Channels; });
}
LONG VsaSetAiRange(SHORT id, SHORT channel, SHORT range) {
  // Channel and range travel in one block, so one request sets the range of one channel.
  return AiSet(id, IOCTL_VSA_AI_RANGE, [&](AI_PARAM_BLOCK& b) {
    b.Channel = static_cast<USHORT>(channel);
    b.Range = static_cast<USHORT>(range);
  });
}
LONG VsaGetAiRange(SHORT id, SHORT channel, SHORT* range) {
  return AiGetWith(
      id, IOCTL_VSA_AI_RANGE, range, [&](AI_PARAM_BLOCK& b) { b.Channel = static_cast<USHORT>(channel); },
      [](const AI_PARAM_BLOCK& b) { return b.Range; });
}
LONG VsaSetAiRangeAll(SHORT id, SHORT range) {
  return AiSet(id, IOCTL_VSA_AI_SET_RANGE_ALL, [&](AI_PARAM_BLOCK& b) { b.Range = static_cast<USHORT>(range); });
}
LONG VsaGetAiChannelRanges(SHORT id, SHORT channels, SHORT* ranges) {
  // Up to 256 channels are accepted. A count of 0 passes the check, sends the request and then
  // copies nothing.
  if (ranges == nullptr || channels < 0 || channels > 256) return KVSA_ERR_INVALID_PARAMETER;
  return AiCall(
      id, IOCTL_VSA_AI_GET_CHANNEL_RANGES,
      [&](AI_PARAM_BLOCK& b) {
        b.Direction = VSA_DIRECTION_READ;
        b.Channels = static_cast<USHORT>(channels);
      },
      [&](const AI_PARAM_BLOCK& b, OpenBoard&) { std::copy_n(b.Ranges, channels, reinterpret_cast<USHORT*>(ranges)); });
}
LONG VsaSetAiMemoryType(SHORT id, SHORT type) {
  return AiSet(id, IOCTL_VSA_AI_MEMORY_TYPE, [&](AI_PARAM_BLOCK& b) { b.MemoryType = static_cast<USHORT>(type); });
}
LONG VsaGetAiMemoryType(SHORT id, SHORT* type) {
  return AiGet(id, IOCTL_VSA_AI_MEMORY_TYPE, type, [](const AI_PARAM_BLOCK& b) { return b.MemoryType; });
}
LONG VsaSetAiMemorySize(SHORT id, LONG size) {
  return AiSet(id, IOCTL_VSA_AI_MEMORY_SIZE, [&](AI_PARAM_BLOCK& b) { b.MemorySize = static_cast<ULONG>(size); });
}
LONG VsaGetAiMemorySize(SHORT id, LONG* size) {
  return AiGet(id, IOCTL_VSA_AI_MEMORY_SIZE, size, [](const AI_PARAM_BLOCK& b) { return b.MemorySize; });
}
LONG VsaSetAiRepeatTimes(SHORT id, LONG times) {
  return AiSet(id, IOCTL_VSA_AI_REPEAT_TIMES, [&](AI_PARAM_BLOCK& b) { b.RepeatTimes = static_cast<ULONG>(times); });
}
LONG VsaGetAiRepeatTimes(SHORT id, LONG* times) {
  return AiGet(id, IOCTL_VSA_AI_REPEAT_TIMES, times, [](const AI_PARAM_BLOCK& b) { return b.RepeatTimes; });
}
LONG VsaSetAiClockType(SHORT id, SHORT type) {
  return AiSet(id, IOCTL_VSA_AI_CLOCK_TYPE, [&](AI_PARAM_BLOCK& b) { b.ClockType = static_cast<USHORT>(type); });
}
LONG VsaGetAiClockType(SHORT id, SHORT* type) {
  return AiGet(id, IOCTL_VSA_AI_CLOCK_TYPE, type, [](const AI_PARAM_BLOCK& b) { return b.ClockType; });
}
LONG VsaSetAiSamplingClock(SHORT id, float microseconds) {
  ULONG whole = 0, ns = 0;
  // When SplitMicroseconds cannot split the value, the call fails here and no request is sent.
  if (!SplitMicroseconds(microseconds, &whole, &ns)) return KVSA_ERR_INVALID_PARAMETER;
  return AiSet(id, IOCTL_VSA_AI_SAMPLING_CLOCK, [&](AI_PARAM_BLOCK& b) {
    b.SamplingClock = whole;
    b.SamplingClockNs = ns;
  });
}
LONG VsaGetAiSamplingClock(SHORT id, float* microseconds) {
  return ClockGet(id, IOCTL_VSA_AI_SAMPLING_CLOCK, microseconds, false);
}
LONG VsaSetAiScanClock(SHORT id, float microseconds) {
  ULONG whole = 0, ns = 0;
  // Same split as the sampling clock, stored in the scan-clock pair of fields.
  if (!SplitMicroseconds(microseconds, &whole, &ns)) return KVSA_ERR_INVALID_PARAMETER;
  return AiSet(id, IOCTL_VSA_AI_SCAN_CLOCK, [&](AI_PARAM_BLOCK& b) {
    b.ScanClock = whole;
    b.ScanClockNs = ns;
  });
}
LONG VsaGetAiScanClock(SHORT id, float* microseconds) {
  return ClockGet(id, IOCTL_VSA_AI_SCAN_CLOCK, microseconds, true);
}
LONG VsaGetAiMinSamplingClock(SHORT id, float* microseconds) {
  return ClockGet(id, IOCTL_VSA_AI_GET_MIN_SAMPLING_CLOCK, microseconds, false);
}
LONG VsaSetAiStartTrigger(SHORT id, SHORT trigger) {
  return AiSet(id, IOCTL_VSA_AI_START_TRIGGER,
               [&](AI_PARAM_BLOCK& b) { b.StartTrigger = static_cast<USHORT>(trigger); });
}
LONG VsaGetAiStartTrigger(SHORT id, SHORT* trigger) {
  return AiGet(id, IOCTL_VSA_AI_START_TRIGGER, trigger, [](const AI_PARAM_BLOCK& b) { return b.StartTrigger; });
}
LONG VsaSetAiStopTrigger(SHORT id, SHORT trigger) {
  return AiSet(id, IOCTL_VSA_AI_STOP_TRIGGER, [&](AI_PARAM_BLOCK& b) { b.StopTrigger = static_cast<USHORT>(trigger); });
}
LONG VsaGetAiStopTrigger(SHORT id, SHORT* trigger) {
  return AiGet(id, IOCTL_VSA_AI_STOP_TRIGGER, trigger, [](const AI_PARAM_BLOCK& b) { return b.StopTrigger; });
}
LONG VsaSetAiStopTimes(SHORT id, LONG times) {
  return AiSet(id, IOCTL_VSA_AI_STOP_TIMES, [&](AI_PARAM_BLOCK& b) { b.StopTimes = static_cast<ULONG>(times); });
}
LONG VsaGetAiStopTimes(SHORT id, LONG* times) {
  return AiGet(id, IOCTL_VSA_AI_STOP_TIMES, times, [](const AI_PARAM_BLOCK& b) { return b.StopTimes; });
}
LONG VsaSetAiStopDelayTimes(SHORT id, LONG times) {
  return AiSet(id, IOCTL_VSA_AI_STOP_DELAY_TIMES,
               [&](AI_PARAM_BLOCK& b) { b.StopDelayTimes = static_cast<ULONG>(times); });
}
LONG VsaGetAiStopDelayTimes(SHORT id, LONG* times) {
  return AiGet(id, IOCTL_VSA_AI_STOP_DELAY_TIMES, times, [](const AI_PARAM_BLOCK& b) { return b.StopDelayTimes; });
}
// The mask goes to the driver, whose events end the library's event waits; the window is
// kept for VsaGetAiEvent only: the library posts no window messages.
LONG VsaSetAiEvent(SHORT id, HWND window, LONG eventMask) {
  // The mask is stored on the board only after the driver accepts it. StopAiRun later sends
  // board.eventMask in its stop request, so this value reaches the driver again at every stop.
  return AiCall(
      id, IOCTL_VSA_AI_EVENT,
      [&](AI_PARAM_BLOCK& b) {
        b.Direction = VSA_DIRECTION_SET;
        b.EventMask = static_cast<ULONG>(eventMask);
      },
      [&](const AI_PARAM_BLOCK&, OpenBoard& board) {
        board.eventMask = static_cast<ULONG>(eventMask);
        board.eventWindow = window;
      });
}
LONG VsaGetAiEvent(SHORT id, HWND* window, LONG* eventMask) {
  // The window output is required and the mask output is optional. The window comes from the
  // board's stored copy, not from the driver's answer.
  if (window == nullptr) return KVSA_ERR_INVALID_PARAMETER;
  return AiCall(
      id, IOCTL_VSA_AI_EVENT, [](AI_PARAM_BLOCK& b) { b.Direction = VSA_DIRECTION_READ; },
      [&](const AI_PARAM_BLOCK& b, OpenBoard& board) {
        if (eventMask) *eventMask = static_cast<LONG>(b.EventMask);
        *window = board.eventWindow;
      });
}
LONG VsaSetAiEventSamplingTimes(SHORT id, LONG times) {
  return AiSet(id, IOCTL_VSA_AI_EVENT_SAMPLING_TIMES,
               [&](AI_PARAM_BLOCK& b) { b.EventSamplingTimes = static_cast<ULONG>(times); });
}
LONG VsaGetAiEventSamplingTimes(SHORT id, LONG* times) {
  return AiGet(id, IOCTL_VSA_AI_EVENT_SAMPLING_TIMES, times,
               [](const AI_PARAM_BLOCK& b) { return b.EventSamplingTimes; });
}

// A board without a sequence of its own samples its channels in their natural order, so a
// sequence that asks for exactly that order is already in force.
LONG VsaSetAiChannelSequence(SHORT id, SHORT position, SHORT channel) {
  // This is written by hand rather than with AiCall, because a refusal may need a second request
  // on the same board.
  return WithBoard(id, [&](OpenBoard& board) {
    ServiceAiWait(board);
    AI_PARAM_BLOCK block{};
    block.Direction = VSA_DIRECTION_SET;
    block.SequencePosition = static_cast<USHORT>(position);
    block.Channel = static_cast<USHORT>(channel);
    LONG result = AiRequest(board, IOCTL_VSA_AI_CHANNEL_SEQUENCE, block);
    // Any result other than not-supported is returned as it is. A not-supported refusal becomes
    // success only when the channel sits at its own position and is not negative. For example,
    // position 3 with channel 3 may succeed, but position 3 with channel 5 returns the refusal.
    if (result != VSA_ERR_NOT_SUPPORTED || position != channel || channel < 0) return result;
    AI_PARAM_BLOCK max{};
    // The channel must also be below the board's channel maximum. If max.Channels is 16, channel
    // 15 succeeds and channel 16 gets the original refusal. If the maximum cannot be read, the
    // refusal stands as well.
    if (AiRequest(board, IOCTL_VSA_AI_GET_MAX_CHANNELS, max) != KVSA_OK || channel >= max.Channels) return result;
    return KVSA_OK;
  });
}
LONG VsaGetAiChannelSequence(SHORT id, SHORT position, SHORT* channel) {
  if (channel == nullptr) return KVSA_ERR_INVALID_PARAMETER;
  return WithBoard(id, [&](OpenBoard& board) {
    ServiceAiWait(board);
    AI_PARAM_BLOCK block{};
    block.Direction = VSA_DIRECTION_READ;
    block.SequencePosition = static_cast<USHORT>(position);
    LONG result = AiRequest(board, IOCTL_VSA_AI_CHANNEL_SEQUENCE, block);
    // A negative position keeps the not-supported result, because there is no natural-order answer
    // for it.
    if (result == VSA_ERR_NOT_SUPPORTED && position >= 0) {
      *channel = position;  // the natural order
      return KVSA_OK;
    }
    if (result == KVSA_OK) *channel = static_cast<SHORT>(block.Channel);
    return result;
  });
}

LONG VsaStartAi(SHORT id) {
  // StartAiRun issues the event wait that later calls collect through ServiceAiWait. If the driver
  // refuses that wait, it marks the run ended and returns KVSA_ERR_DEVICE_IO.
  return WithBoard(id, [](OpenBoard& board) { return StartAiRun(board); });
}
LONG VsaStopAi(SHORT id) {
  // StopAiRun finishes any pended wait and marks the run ended. It returns the driver's answer to
  // the stop request itself.
  return WithBoard(id, [](OpenBoard& board) { return StopAiRun(board); });
}

// A program polls the status, then the count: both are read with one round trip, and the
// count waits for the call straight after (no older than this) to take it.
constexpr auto kCountWithStatusFreshness = std::chrono::milliseconds(2);

LONG VsaGetAiStatus(SHORT id, LONG* status) {
  if (status == nullptr) return KVSA_ERR_INVALID_PARAMETER;
  return WithBoard(id, [&](OpenBoard& board) {
    ServiceAiWait(board);
    AI_PARAM_BLOCK state{}, count{};
    state.Direction = count.Direction = VSA_DIRECTION_READ;
    // AiRequests sends both parts as a batch and gives each part its own result.
    AiPart parts[] = {{IOCTL_VSA_AI_STATUS, &state}, {IOCTL_VSA_AI_GET_SAMPLING_COUNT, &count}};
    AiRequests(board, parts);
    // The call counter and the time are recorded even when the status read fails. Together they
    // let the next count call decide whether the batched count is fresh.
    board.statusCall = board.calls;
    board.statusTime = std::chrono::steady_clock::now();
    // The count's own result is kept, so a count that failed here makes the later count call ask
    // the driver itself.
    board.countResult = parts[1].result;
    board.countWithStatus = count.SamplingCount;
    if (parts[0].result == KVSA_OK) *status = static_cast<LONG>(state.Status);
    return parts[0].result;
  });
}
LONG VsaResetAiStatus(SHORT id) {
  // A reset sends only the set direction and carries no value.
  return AiSet(id, IOCTL_VSA_AI_RESET_STATUS, [](AI_PARAM_BLOCK&) {});
}
LONG VsaResetAiMemory(SHORT id) {
  return AiSet(id, IOCTL_VSA_AI_RESET_MEMORY, [](AI_PARAM_BLOCK&) {});
}
LONG VsaGetAiSamplingCount(SHORT id, LONG* count) {
  if (count == nullptr) return KVSA_ERR_INVALID_PARAMETER;
  return WithBoard(id, [&](OpenBoard& board) {
    ServiceAiWait(board);
    // The cached count counts as fresh only when the board's call counter is exactly one past the
    // status call and less than 2 ms have passed. For example, a count read 1 ms after the status,
    // with no call in between, returns the cached value without a driver request.
    const bool fresh = board.calls == board.statusCall + 1 &&
                       std::chrono::steady_clock::now() - board.statusTime < kCountWithStatusFreshness;
    if (fresh && board.countResult == KVSA_OK) {
      *count = static_cast<LONG>(board.countWithStatus);
      return KVSA_OK;
    }
    AI_PARAM_BLOCK block{};
    block.Direction = VSA_DIRECTION_READ;
    const LONG result = AiRequest(board, IOCTL_VSA_AI_GET_SAMPLING_COUNT, block);
    if (result == KVSA_OK) *count = static_cast<LONG>(block.SamplingCount);
    return result;
  });
}
LONG VsaGetAiStopTriggerCount(SHORT id, LONG* count) {
  return AiGet(id, IOCTL_VSA_AI_GET_STOP_TRIGGER_COUNT, count,
               [](const AI_PARAM_BLOCK& b) { return b.StopTriggerCount; });
}
LONG VsaGetAiRepeatCount(SHORT id, LONG* count) {
  return AiGet(id, IOCTL_VSA_AI_GET_REPEAT_COUNT, count, [](const AI_PARAM_BLOCK& b) { return b.RepeatCount; });
}
LONG VsaGetAiMaxChannels(SHORT id, SHORT* channels) {
  // The maximum arrives in the same Channels field that holds the configured count.
  return AiGet(id, IOCTL_VSA_AI_GET_MAX_CHANNELS, channels, [](const AI_PARAM_BLOCK& b) { return b.Channels; });
}
LONG VsaGetAiResolution(SHORT id, SHORT* bits) {
  return AiGet(id, IOCTL_VSA_AI_GET_RESOLUTION, bits, [](const AI_PARAM_BLOCK& b) { return b.Resolution; });
}

// The samplings come frame after frame in sequence order, re-centred to 32768.
LONG VsaGetAiSamplingData(SHORT id, LONG* count, LONG* data) {
  // A negative requested count is rejected. A null pointer is rejected as well, before the board
  // is looked up.
  if (count == nullptr || data == nullptr || *count < 0) return KVSA_ERR_INVALID_PARAMETER;
  return WithBoard(id, [&](OpenBoard& board) {
    ServiceAiWait(board);
    // The channel count (for re-centring) and the samplings travel together.
    AI_PARAM_BLOCK channels{};
    channels.Direction = VSA_DIRECTION_READ;
    AI_PARAM_BLOCK block{};
    // SamplingTimes carries the requested number of frames in, and the driver writes back the
    // number it delivered. DataBuffer points the driver straight at the caller's array.
    block.SamplingTimes = static_cast<ULONG>(*count);
    block.DataBuffer = data;
    AiPart parts[] = {{IOCTL_VSA_AI_CHANNELS, &channels}, {IOCTL_VSA_AI_GET_SAMPLING_DATA, &block}};
    AiRequests(board, parts);
    // When the channel count cannot be read, that failure is returned and *count is left as the
    // caller set it, because the frame size is unknown.
    if (parts[0].result != KVSA_OK) return parts[0].result;
    LONG result = parts[1].result;
    if (result == KVSA_OK || result == 21580) {  // 21580: fewer were stored; those came
      *count = static_cast<LONG>(block.SamplingTimes);
      // Each frame holds one value per channel, so the caller's buffer must hold *count × channels
      // LONGs. For example, 100 frames on 4 channels gives 400 values to re-centre with the
      // board's resolution.
      RecentreSamples(data, static_cast<size_t>(block.SamplingTimes) * channels.Channels, board.resolution);
    } else {
      *count = 0;
    }
    return result;
  });
}

LONG VsaSingleAi(SHORT id, SHORT channel, LONG* value) {
  if (value == nullptr) return KVSA_ERR_INVALID_PARAMETER;
  return AiCall(
      id, IOCTL_VSA_AI_SINGLE,
      [&](AI_PARAM_BLOCK& b) {
        // The driver writes the one sample through DataBuffer. It is re-centred only when the
        // request succeeds.
        b.Channel = static_cast<USHORT>(channel);
        b.DataBuffer = value;
      },
      [&](const AI_PARAM_BLOCK&, OpenBoard& board) { RecentreSamples(value, 1, board.resolution); });
}

LONG VsaMultiAi(SHORT id, SHORT channels, LONG* values) {
  if (values == nullptr || channels <= 0) return KVSA_ERR_INVALID_PARAMETER;
  return AiCall(
      id, IOCTL_VSA_AI_MULTI,
      [&](AI_PARAM_BLOCK& b) {
        b.Channels = static_cast<USHORT>(channels);
        b.DataBuffer = values;
      },
      [&](const AI_PARAM_BLOCK& b, OpenBoard& board) { RecentreSamples(values, b.Channels, board.resolution); });
}
