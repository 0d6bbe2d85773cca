#include "outside/kvsa/ai_run.h"

#include <cstring>

#include "driver/interface/vsa_codes.h"
#include "platform/base/winerror.h"

namespace kvsa {
namespace {

// A run whose every wait completes at once without an end gives up after this many tries
// rather than spin.
constexpr int kImmediateCompletionLimit = 4;

// Reads (and clears) the raised events and the end flag; true when the run has ended.
bool ReadEventInfo(OpenBoard& board) {
  AI_PARAM_BLOCK info{};
  if (AiRequest(board, IOCTL_VSA_AI_EVENT_INFO, info) != KVSA_OK) return true;
  board.eventFlags |= info.EventFlags;
  return info.EventStopFlag != 0;
}

// Frees the completed wait's state; its final status stays in wait.Internal.
void CollectWait(OpenBoard& board) {
  ULONG bytes = 0;
  KsGetOverlappedResult(board.handle, &board.wait, &bytes, FALSE);
  board.waiting = false;
}

// Issues the event wait; answers false when the driver refused it.
bool IssueWait(OpenBoard& board) {
  for (int attempt = 0; attempt < kImmediateCompletionLimit; ++attempt) {
    std::memset(&board.waitBlock, 0, sizeof board.waitBlock);
    board.wait = KS_OVERLAPPED{};
    BOOL done = KsDeviceIoControl(board.handle, IOCTL_VSA_AI_AWAIT_EVENT, &board.waitBlock, sizeof board.waitBlock,
                                  &board.waitBlock, sizeof board.waitBlock, nullptr, &board.wait);
    if (!done && KsGetLastError() != ERROR_IO_PENDING) {
      board.wait = KS_OVERLAPPED{};
      return false;
    }
    board.waiting = true;
    if (KsIsPending(&board.wait)) return true;
    CollectWait(board);
    if (ReadEventInfo(board)) {
      board.ended = true;
      return true;
    }
  }
  return true;
}

}  // namespace

void ServiceAiWait(OpenBoard& board) {
  if (!board.waiting || KsIsPending(&board.wait)) return;
  CollectWait(board);
  const bool cancelled = board.wait.Internal != STATUS_SUCCESS;
  if (ReadEventInfo(board) || cancelled) {
    board.ended = true;
    return;
  }
  IssueWait(board);
}

LONG StartAiRun(OpenBoard& board) {
  ServiceAiWait(board);
  AI_PARAM_BLOCK start{};
  if (LONG result = AiRequest(board, IOCTL_VSA_AI_START, start); result != KVSA_OK) return result;
  ReadEventInfo(board);
  board.eventFlags = 0;
  board.ended = false;
  if (!IssueWait(board)) {
    board.ended = true;
    return KVSA_ERR_DEVICE_IO;
  }
  return KVSA_OK;
}

LONG StopAiRun(OpenBoard& board) {
  AI_PARAM_BLOCK stop{};
  stop.EventMask = board.eventMask;
  const LONG result = AiRequest(board, IOCTL_VSA_AI_STOP, stop);
  if (board.waiting) {
    // The stop completes the pended wait; a board whose stop does not gets it cancelled.
    if (KsIsPending(&board.wait)) KsCancelIo(board.handle);
    ULONG bytes = 0;
    KsGetOverlappedResult(board.handle, &board.wait, &bytes, TRUE);
    board.wait = KS_OVERLAPPED{};
    board.waiting = false;
  }
  ReadEventInfo(board);
  board.ended = true;
  return result;
}

}  // namespace kvsa
