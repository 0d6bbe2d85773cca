// The boards this process has opened with VsaInit, by id, and the requests sent to them.
#pragma once

#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>  // the steady clock

#include "driver/kvsa_types.h"
#include "outside/kvsa/kvsa.h"
#include "platform/kernel/user_io.h"

namespace kvsa {

struct OpenBoard {
  std::mutex mutex;  // one library call at a time per board
  bool closed = false;
  KS_HANDLE handle = nullptr;
  std::string name;
  USHORT number = 0;
  USHORT boardType = 0xFFFF;
  ULONG processId = 0;
  USHORT resolution = 16;

  // Analog input's event wait (see ai_run.h). The block stays here while the wait pends.
  KS_OVERLAPPED wait{};
  AI_PARAM_BLOCK waitBlock{};
  bool waiting = false;
  bool ended = true;
  ULONG eventFlags = 0;  // raised since the run started
  ULONG eventMask = 0;
  HWND eventWindow = nullptr;

  // The library calls made on the board so far, and the sampling count read together with the
  // last status (one round trip for both): the call straight after, when it asks for the
  // count soon enough, takes it instead of asking again.
  std::uint64_t calls = 0;
  std::uint64_t statusCall = 0;
  std::chrono::steady_clock::time_point statusTime;
  ULONG countWithStatus = 0;
  LONG countResult = -1;
};

constexpr SHORT kFirstBoardId = 1;
constexpr SHORT kMaxBoards = 64;

// Opens the board of that name (ignoring case) for this process; an open board gives its id.
LONG OpenBoardByName(const std::string& name, SHORT* id);
// Stops what runs, sends the close request and frees the id.
LONG CloseBoard(SHORT id);
void CloseAllBoards();

// The board behind an id, or null.
std::shared_ptr<OpenBoard> FindBoard(SHORT id);

// Runs fn(board) with the board's lock held; KVSA_ERR_INVALID_ID for an id that is not open.
template <typename Fn>
LONG WithBoard(SHORT id, Fn&& fn) {
  std::shared_ptr<OpenBoard> board = FindBoard(id);
  if (!board) return KVSA_ERR_INVALID_ID;
  std::lock_guard<std::mutex> lock(board->mutex);
  if (board->closed) return KVSA_ERR_INVALID_ID;
  ++board->calls;
  return fn(*board);
}

// One request of the analog-input family: the block's result, or KVSA_ERR_DEVICE_IO when the
// driver did not take it.
LONG AiRequest(OpenBoard& board, ULONG code, AI_PARAM_BLOCK& block);
// Analog-input requests sent together, in order (one round trip through the shared kernel
// host); each result as AiRequest answers it.
struct AiPart {
  ULONG code;
  AI_PARAM_BLOCK* block;
  LONG result = KVSA_ERR_DEVICE_IO;
};
void AiRequests(OpenBoard& board, std::span<AiPart> parts);
// One request of the device family with its fixed-size block.
template <typename Block>
LONG DeviceRequest(OpenBoard& board, ULONG code, Block& block) {
  ULONG bytes = 0;
  if (!KsDeviceIoControl(board.handle, code, &block, sizeof block, &block, sizeof block, &bytes, nullptr))
    return KVSA_ERR_DEVICE_IO;
  return block.Result;
}

}  // namespace kvsa
