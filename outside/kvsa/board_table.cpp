/*
 * Keeps the table of boards this process has open, where id is slot plus kFirstBoardId, and sends
 * requests to a board's handle. The table mutex guards only the slots, and each board's own mutex
 * serialises the calls on it. Closing empties the slot first so that later lookups fail. It then
 * takes the board lock, stops a run, sends the close request and marks the board closed for any
 * caller that already holds the pointer.
 */
#include "outside/kvsa/board_table.h"

#include <unistd.h>

#include <array>
#include <vector>

#include "driver/interface/vsa_codes.h"
#include "outside/kvsa/ai_run.h"
#include "outside/kvsa/device_list.h"
#include "platform/base/mbcs.h"

namespace kvsa {
namespace {

std::mutex g_tableMutex;
std::array<std::shared_ptr<OpenBoard>, kMaxBoards> g_boards;

SHORT IdOf(size_t slot) { return static_cast<SHORT>(slot + kFirstBoardId); }

LONG SendClose(OpenBoard& board) {
  DEVICE_PARAM_BLOCK close{};
  close.ProcessId = board.processId;
  close.BoardId = board.number;
  return DeviceRequest(board, IOCTL_VSA_CLOSE, close);
}

}  // namespace

std::shared_ptr<OpenBoard> FindBoard(SHORT id) {
  // Ids outside 1 to 64 are rejected before locking, and an empty slot gives null.
  if (id < kFirstBoardId || id >= kFirstBoardId + kMaxBoards) return nullptr;
  std::lock_guard<std::mutex> lock(g_tableMutex);
  return g_boards[static_cast<size_t>(id - kFirstBoardId)];
}

LONG OpenBoardByName(const std::string& name, SHORT* id) {
  std::optional<DeviceEntry> device = FindDevice(name);
  if (!device) return KVSA_ERR_NO_DEVICE;

  std::lock_guard<std::mutex> lock(g_tableMutex);
  // A board already open here, with its name compared ignoring case, returns its existing id, so a
  // second VsaInit opens nothing new.
  for (size_t slot = 0; slot < g_boards.size(); ++slot)
    if (g_boards[slot] && wv::mbcs::EqualsNoCase(g_boards[slot]->name, device->name)) {
      *id = IdOf(slot);
      return KVSA_OK;
    }
  // The lowest empty slot is taken, so freed ids are reused.
  size_t slot = 0;
  while (slot < g_boards.size() && g_boards[slot]) ++slot;
  if (slot == g_boards.size()) return KVSA_ERR_TOO_MANY_BOARDS;

  auto board = std::make_shared<OpenBoard>();
  board->name = device->name;
  board->number = device->number;
  board->boardType = device->boardType;
  board->processId = static_cast<ULONG>(getpid());
  board->handle = KsCreateFile(device->link, board->processId);
  if (board->handle == nullptr) return KVSA_ERR_OPEN_FAILED;
  DEVICE_PARAM_BLOCK open{};
  open.ProcessId = board->processId;
  open.BoardId = board->number;
  // If the driver refuses the open request, the handle is closed again and the driver's code is
  // passed on, leaving the slot free.
  if (LONG result = DeviceRequest(*board, IOCTL_VSA_OPEN, open); result != KVSA_OK) {
    KsCloseHandle(board->handle);
    return result;
  }
  AI_PARAM_BLOCK resolution{};
  // If the query fails, the board keeps the default of 16 bits, which RecentreSamples leaves
  // unshifted.
  if (AiRequest(*board, IOCTL_VSA_AI_GET_RESOLUTION, resolution) == KVSA_OK) board->resolution = resolution.Resolution;
  // The table lock is held for the whole open, so two callers cannot claim the same slot.
  g_boards[slot] = std::move(board);
  *id = IdOf(slot);
  return KVSA_OK;
}

LONG CloseBoard(SHORT id) {
  std::shared_ptr<OpenBoard> board;
  {
    std::lock_guard<std::mutex> lock(g_tableMutex);
    if (id < kFirstBoardId || id >= kFirstBoardId + kMaxBoards) return KVSA_ERR_INVALID_ID;
    // Moving the pointer out empties the slot under the table lock, so a second close of the id
    // finds nothing.
    board = std::move(g_boards[static_cast<size_t>(id - kFirstBoardId)]);
  }
  if (!board) return KVSA_ERR_INVALID_ID;
  // Waits for a call already running on the board; a WithBoard caller that fetched the board
  // earlier sees closed afterwards.
  std::lock_guard<std::mutex> lock(board->mutex);
  // Only a run this program started is stopped: another program may be recording on the
  // same board through the same driver.
  if (!board->ended || board->waiting) StopAiRun(*board);
  LONG result = SendClose(*board);
  KsCloseHandle(board->handle);
  board->closed = true;
  // A board that went away has nothing left to close.
  return result == KVSA_ERR_DEVICE_IO ? KVSA_OK : result;
}

void CloseAllBoards() {
  for (SHORT id = kFirstBoardId; id < kFirstBoardId + kMaxBoards; ++id) CloseBoard(id);
}

void AiRequests(OpenBoard& board, std::span<AiPart> parts) {
  std::vector<KS_CONTROL_REQUEST> requests(parts.size());
  for (std::size_t i = 0; i < parts.size(); ++i) {
    requests[i].IoControlCode = parts[i].code;
    // Each block is both input and output, so the driver's answer overwrites it in place.
    requests[i].InBuffer = requests[i].OutBuffer = parts[i].block;
    requests[i].InLength = requests[i].OutLength = sizeof(AI_PARAM_BLOCK);
  }
  const bool sent = KsDeviceIoControlBatch(board.handle, requests.data(), static_cast<ULONG>(requests.size()));
  for (std::size_t i = 0; i < parts.size(); ++i)
    parts[i].result = sent && requests[i].Succeeded ? static_cast<LONG>(parts[i].block->Result) : KVSA_ERR_DEVICE_IO;
}

LONG AiRequest(OpenBoard& board, ULONG code, AI_PARAM_BLOCK& block) {
  ULONG bytes = 0;
  if (!KsDeviceIoControl(board.handle, code, &block, sizeof block, &block, sizeof block, &bytes, nullptr))
    return KVSA_ERR_DEVICE_IO;
  return static_cast<LONG>(block.Result);
}

}  // namespace kvsa
