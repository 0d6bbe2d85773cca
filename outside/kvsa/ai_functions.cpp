// The analog-input functions, each one request of the driver's analog-input family.
#include <algorithm>

#include "outside/kvsa/ai_codes.h"
#include "outside/kvsa/ai_run.h"
#include "outside/kvsa/ai_values.h"
#include "outside/kvsa/board_table.h"

using namespace kvsa;

namespace {

// Sends one request on an open board: fill sets the block's fields, read takes the answer
// when the request succeeded. A completed event wait is collected first.
template <typename Fill, typename Read>
LONG AiCall(SHORT id, ULONG code, Fill fill, Read read) {
  return WithBoard(id, [&](OpenBoard& board) {
    ServiceAiWait(board);
    AI_PARAM_BLOCK block{};
    fill(block);
    LONG result = AiRequest(board, code, block);
    if (result == KVSA_OK) read(block, board);
    return result;
  });
}

template <typename Fill>
LONG AiSet(SHORT id, ULONG code, Fill fill) {
  return AiCall(
      id, code, [&](AI_PARAM_BLOCK& block) { block.Direction = ai::kSet, fill(block); },
      [](const AI_PARAM_BLOCK&, OpenBoard&) {});
}

template <typename Out, typename Read>
LONG AiGet(SHORT id, ULONG code, Out* out, Read read) {
  if (out == nullptr) return KVSA_ERR_INVALID_PARAMETER;
  return AiCall(
      id, code, [](AI_PARAM_BLOCK& block) { block.Direction = ai::kGet; },
      [&](const AI_PARAM_BLOCK& block, OpenBoard&) { *out = static_cast<Out>(read(block)); });
}

template <typename Out, typename Read, typename Fill>
LONG AiGetWith(SHORT id, ULONG code, Out* out, Fill fill, Read read) {
  if (out == nullptr) return KVSA_ERR_INVALID_PARAMETER;
  return AiCall(
      id, code, [&](AI_PARAM_BLOCK& block) { block.Direction = ai::kGet, fill(block); },
      [&](const AI_PARAM_BLOCK& block, OpenBoard&) { *out = static_cast<Out>(read(block)); });
}

template <typename Out>
LONG ClockGet(SHORT id, ULONG code, Out* out, bool scan) {
  return AiGet(id, code, out, [scan](const AI_PARAM_BLOCK& b) {
    return scan ? JoinMicroseconds(b.ScanClock, b.ScanClockNs) : JoinMicroseconds(b.SamplingClock, b.SamplingClockNs);
  });
}

}  // namespace

LONG VsaSetAiInputMethod(SHORT id, SHORT method) {
  return AiSet(id, ai::kInputMethod, [&](AI_PARAM_BLOCK& b) { b.InputMethod = static_cast<USHORT>(method); });
}
LONG VsaGetAiInputMethod(SHORT id, SHORT* method) {
  return AiGet(id, ai::kInputMethod, method, [](const AI_PARAM_BLOCK& b) { return b.InputMethod; });
}
LONG VsaSetAiChannels(SHORT id, SHORT channels) {
  if (channels <= 0) return KVSA_ERR_INVALID_PARAMETER;  // the driver divides by the count
  return AiSet(id, ai::kChannels, [&](AI_PARAM_BLOCK& b) { b.Channels = static_cast<USHORT>(channels); });
}
LONG VsaGetAiChannels(SHORT id, SHORT* channels) {
  return AiGet(id, ai::kChannels, channels, [](const AI_PARAM_BLOCK& b) { return b.Channels; });
}
LONG VsaSetAiRange(SHORT id, SHORT channel, SHORT range) {
  return AiSet(id, ai::kRange, [&](AI_PARAM_BLOCK& b) {
    b.Channel = static_cast<USHORT>(channel);
    b.Range = static_cast<USHORT>(range);
  });
}
LONG VsaGetAiRange(SHORT id, SHORT channel, SHORT* range) {
  return AiGetWith(
      id, ai::kRange, range, [&](AI_PARAM_BLOCK& b) { b.Channel = static_cast<USHORT>(channel); },
      [](const AI_PARAM_BLOCK& b) { return b.Range; });
}
LONG VsaSetAiRangeAll(SHORT id, SHORT range) {
  return AiSet(id, ai::kSetRangeAll, [&](AI_PARAM_BLOCK& b) { b.Range = static_cast<USHORT>(range); });
}
LONG VsaGetAiChannelRanges(SHORT id, SHORT channels, SHORT* ranges) {
  if (ranges == nullptr || channels < 0 || channels > 256) return KVSA_ERR_INVALID_PARAMETER;
  return AiCall(
      id, ai::kChannelRanges,
      [&](AI_PARAM_BLOCK& b) {
        b.Direction = ai::kGet;
        b.Channels = static_cast<USHORT>(channels);
      },
      [&](const AI_PARAM_BLOCK& b, OpenBoard&) { std::copy_n(b.Ranges, channels, reinterpret_cast<USHORT*>(ranges)); });
}
LONG VsaSetAiMemoryType(SHORT id, SHORT type) {
  return AiSet(id, ai::kMemoryType, [&](AI_PARAM_BLOCK& b) { b.MemoryType = static_cast<USHORT>(type); });
}
LONG VsaGetAiMemoryType(SHORT id, SHORT* type) {
  return AiGet(id, ai::kMemoryType, type, [](const AI_PARAM_BLOCK& b) { return b.MemoryType; });
}
LONG VsaSetAiMemorySize(SHORT id, LONG size) {
  return AiSet(id, ai::kMemorySize, [&](AI_PARAM_BLOCK& b) { b.MemorySize = static_cast<ULONG>(size); });
}
LONG VsaGetAiMemorySize(SHORT id, LONG* size) {
  return AiGet(id, ai::kMemorySize, size, [](const AI_PARAM_BLOCK& b) { return b.MemorySize; });
}
LONG VsaSetAiRepeatTimes(SHORT id, LONG times) {
  return AiSet(id, ai::kRepeatTimes, [&](AI_PARAM_BLOCK& b) { b.RepeatTimes = static_cast<ULONG>(times); });
}
LONG VsaGetAiRepeatTimes(SHORT id, LONG* times) {
  return AiGet(id, ai::kRepeatTimes, times, [](const AI_PARAM_BLOCK& b) { return b.RepeatTimes; });
}
LONG VsaSetAiClockType(SHORT id, SHORT type) {
  return AiSet(id, ai::kClockType, [&](AI_PARAM_BLOCK& b) { b.ClockType = static_cast<USHORT>(type); });
}
LONG VsaGetAiClockType(SHORT id, SHORT* type) {
  return AiGet(id, ai::kClockType, type, [](const AI_PARAM_BLOCK& b) { return b.ClockType; });
}
LONG VsaSetAiSamplingClock(SHORT id, float microseconds) {
  ULONG whole = 0, ns = 0;
  if (!SplitMicroseconds(microseconds, &whole, &ns)) return KVSA_ERR_INVALID_PARAMETER;
  return AiSet(id, ai::kSamplingClock, [&](AI_PARAM_BLOCK& b) {
    b.SamplingClock = whole;
    b.SamplingClockNs = ns;
  });
}
LONG VsaGetAiSamplingClock(SHORT id, float* microseconds) {
  return ClockGet(id, ai::kSamplingClock, microseconds, false);
}
LONG VsaSetAiScanClock(SHORT id, float microseconds) {
  ULONG whole = 0, ns = 0;
  if (!SplitMicroseconds(microseconds, &whole, &ns)) return KVSA_ERR_INVALID_PARAMETER;
  return AiSet(id, ai::kScanClock, [&](AI_PARAM_BLOCK& b) {
    b.ScanClock = whole;
    b.ScanClockNs = ns;
  });
}
LONG VsaGetAiScanClock(SHORT id, float* microseconds) { return ClockGet(id, ai::kScanClock, microseconds, true); }
LONG VsaGetAiMinSamplingClock(SHORT id, float* microseconds) {
  return ClockGet(id, ai::kMinSamplingClock, microseconds, false);
}
LONG VsaSetAiStartTrigger(SHORT id, SHORT trigger) {
  return AiSet(id, ai::kStartTrigger, [&](AI_PARAM_BLOCK& b) { b.StartTrigger = static_cast<USHORT>(trigger); });
}
LONG VsaGetAiStartTrigger(SHORT id, SHORT* trigger) {
  return AiGet(id, ai::kStartTrigger, trigger, [](const AI_PARAM_BLOCK& b) { return b.StartTrigger; });
}
LONG VsaSetAiStopTrigger(SHORT id, SHORT trigger) {
  return AiSet(id, ai::kStopTrigger, [&](AI_PARAM_BLOCK& b) { b.StopTrigger = static_cast<USHORT>(trigger); });
}
LONG VsaGetAiStopTrigger(SHORT id, SHORT* trigger) {
  return AiGet(id, ai::kStopTrigger, trigger, [](const AI_PARAM_BLOCK& b) { return b.StopTrigger; });
}
LONG VsaSetAiStopTimes(SHORT id, LONG times) {
  return AiSet(id, ai::kStopTimes, [&](AI_PARAM_BLOCK& b) { b.StopTimes = static_cast<ULONG>(times); });
}
LONG VsaGetAiStopTimes(SHORT id, LONG* times) {
  return AiGet(id, ai::kStopTimes, times, [](const AI_PARAM_BLOCK& b) { return b.StopTimes; });
}
LONG VsaSetAiStopDelayTimes(SHORT id, LONG times) {
  return AiSet(id, ai::kStopDelayTimes, [&](AI_PARAM_BLOCK& b) { b.StopDelayTimes = static_cast<ULONG>(times); });
}
LONG VsaGetAiStopDelayTimes(SHORT id, LONG* times) {
  return AiGet(id, ai::kStopDelayTimes, times, [](const AI_PARAM_BLOCK& b) { return b.StopDelayTimes; });
}
// The mask goes to the driver, whose events end the library's event waits; the window is
// kept for VsaGetAiEvent only: the library posts no window messages.
LONG VsaSetAiEvent(SHORT id, HWND window, LONG eventMask) {
  return AiCall(
      id, ai::kEvent,
      [&](AI_PARAM_BLOCK& b) {
        b.Direction = ai::kSet;
        b.EventMask = static_cast<ULONG>(eventMask);
      },
      [&](const AI_PARAM_BLOCK&, OpenBoard& board) {
        board.eventMask = static_cast<ULONG>(eventMask);
        board.eventWindow = window;
      });
}
LONG VsaGetAiEvent(SHORT id, HWND* window, LONG* eventMask) {
  if (window == nullptr) return KVSA_ERR_INVALID_PARAMETER;
  return AiCall(
      id, ai::kEvent, [](AI_PARAM_BLOCK& b) { b.Direction = ai::kGet; },
      [&](const AI_PARAM_BLOCK& b, OpenBoard& board) {
        if (eventMask) *eventMask = static_cast<LONG>(b.EventMask);
        *window = board.eventWindow;
      });
}
LONG VsaSetAiEventSamplingTimes(SHORT id, LONG times) {
  return AiSet(id, ai::kEventSamplingTimes,
               [&](AI_PARAM_BLOCK& b) { b.EventSamplingTimes = static_cast<ULONG>(times); });
}
LONG VsaGetAiEventSamplingTimes(SHORT id, LONG* times) {
  return AiGet(id, ai::kEventSamplingTimes, times, [](const AI_PARAM_BLOCK& b) { return b.EventSamplingTimes; });
}

// A board without a sequence of its own samples its channels in their natural order, so a
// sequence that asks for exactly that order is already in force.
LONG VsaSetAiChannelSequence(SHORT id, SHORT position, SHORT channel) {
  return WithBoard(id, [&](OpenBoard& board) {
    ServiceAiWait(board);
    AI_PARAM_BLOCK block{};
    block.Direction = ai::kSet;
    block.SequencePosition = static_cast<USHORT>(position);
    block.Channel = static_cast<USHORT>(channel);
    LONG result = AiRequest(board, ai::kChannelSequence, block);
    if (result != VSA_ERR_NOT_SUPPORTED || position != channel || channel < 0) return result;
    AI_PARAM_BLOCK max{};
    if (AiRequest(board, ai::kMaxChannels, max) != KVSA_OK || channel >= max.Channels) return result;
    return KVSA_OK;
  });
}
LONG VsaGetAiChannelSequence(SHORT id, SHORT position, SHORT* channel) {
  if (channel == nullptr) return KVSA_ERR_INVALID_PARAMETER;
  return WithBoard(id, [&](OpenBoard& board) {
    ServiceAiWait(board);
    AI_PARAM_BLOCK block{};
    block.Direction = ai::kGet;
    block.SequencePosition = static_cast<USHORT>(position);
    LONG result = AiRequest(board, ai::kChannelSequence, block);
    if (result == VSA_ERR_NOT_SUPPORTED && position >= 0) {
      *channel = position;  // the natural order
      return KVSA_OK;
    }
    if (result == KVSA_OK) *channel = static_cast<SHORT>(block.Channel);
    return result;
  });
}

LONG VsaStartAi(SHORT id) {
  return WithBoard(id, [](OpenBoard& board) { return StartAiRun(board); });
}
LONG VsaStopAi(SHORT id) {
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
    state.Direction = count.Direction = ai::kGet;
    AiPart parts[] = {{ai::kStatus, &state}, {ai::kSamplingCount, &count}};
    AiRequests(board, parts);
    board.statusCall = board.calls;
    board.statusTime = std::chrono::steady_clock::now();
    board.countResult = parts[1].result;
    board.countWithStatus = count.SamplingCount;
    if (parts[0].result == KVSA_OK) *status = static_cast<LONG>(state.Status);
    return parts[0].result;
  });
}
LONG VsaResetAiStatus(SHORT id) {
  return AiSet(id, ai::kResetStatus, [](AI_PARAM_BLOCK&) {});
}
LONG VsaResetAiMemory(SHORT id) {
  return AiSet(id, ai::kResetMemory, [](AI_PARAM_BLOCK&) {});
}
LONG VsaGetAiSamplingCount(SHORT id, LONG* count) {
  if (count == nullptr) return KVSA_ERR_INVALID_PARAMETER;
  return WithBoard(id, [&](OpenBoard& board) {
    ServiceAiWait(board);
    const bool fresh = board.calls == board.statusCall + 1 &&
                       std::chrono::steady_clock::now() - board.statusTime < kCountWithStatusFreshness;
    if (fresh && board.countResult == KVSA_OK) {
      *count = static_cast<LONG>(board.countWithStatus);
      return KVSA_OK;
    }
    AI_PARAM_BLOCK block{};
    block.Direction = ai::kGet;
    const LONG result = AiRequest(board, ai::kSamplingCount, block);
    if (result == KVSA_OK) *count = static_cast<LONG>(block.SamplingCount);
    return result;
  });
}
LONG VsaGetAiStopTriggerCount(SHORT id, LONG* count) {
  return AiGet(id, ai::kStopTriggerCount, count, [](const AI_PARAM_BLOCK& b) { return b.StopTriggerCount; });
}
LONG VsaGetAiRepeatCount(SHORT id, LONG* count) {
  return AiGet(id, ai::kRepeatCount, count, [](const AI_PARAM_BLOCK& b) { return b.RepeatCount; });
}
LONG VsaGetAiMaxChannels(SHORT id, SHORT* channels) {
  return AiGet(id, ai::kMaxChannels, channels, [](const AI_PARAM_BLOCK& b) { return b.Channels; });
}
LONG VsaGetAiResolution(SHORT id, SHORT* bits) {
  return AiGet(id, ai::kResolution, bits, [](const AI_PARAM_BLOCK& b) { return b.Resolution; });
}

// The samplings come frame after frame in sequence order, re-centred to 32768.
LONG VsaGetAiSamplingData(SHORT id, LONG* count, LONG* data) {
  if (count == nullptr || data == nullptr || *count < 0) return KVSA_ERR_INVALID_PARAMETER;
  return WithBoard(id, [&](OpenBoard& board) {
    ServiceAiWait(board);
    // The channel count (for re-centring) and the samplings travel together.
    AI_PARAM_BLOCK channels{};
    channels.Direction = ai::kGet;
    AI_PARAM_BLOCK block{};
    block.SamplingTimes = static_cast<ULONG>(*count);
    block.DataBuffer = data;
    AiPart parts[] = {{ai::kChannels, &channels}, {ai::kSamplingData, &block}};
    AiRequests(board, parts);
    if (parts[0].result != KVSA_OK) return parts[0].result;
    LONG result = parts[1].result;
    if (result == KVSA_OK || result == 21580) {  // 21580: fewer were stored; those came
      *count = static_cast<LONG>(block.SamplingTimes);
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
      id, ai::kSingle,
      [&](AI_PARAM_BLOCK& b) {
        b.Channel = static_cast<USHORT>(channel);
        b.DataBuffer = value;
      },
      [&](const AI_PARAM_BLOCK&, OpenBoard& board) { RecentreSamples(value, 1, board.resolution); });
}

LONG VsaMultiAi(SHORT id, SHORT channels, LONG* values) {
  if (values == nullptr || channels <= 0) return KVSA_ERR_INVALID_PARAMETER;
  return AiCall(
      id, ai::kMulti,
      [&](AI_PARAM_BLOCK& b) {
        b.Channels = static_cast<USHORT>(channels);
        b.DataBuffer = values;
      },
      [&](const AI_PARAM_BLOCK& b, OpenBoard& board) { RecentreSamples(values, b.Channels, board.resolution); });
}
