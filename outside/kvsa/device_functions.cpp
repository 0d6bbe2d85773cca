// The device functions: enumeration, open, reset and close, and the device-family requests.
#include <cstring>

#include "driver/interface/vsa_codes.h"
#include "outside/kvsa/ai_run.h"
#include "outside/kvsa/board_table.h"
#include "outside/kvsa/device_list.h"
#include "platform/base/mbcs.h"

using namespace kvsa;

namespace {
constexpr const char* kLibraryVersion = "1.10";

// The analog-input status bit of a conversion that runs (or waits for its start).
constexpr ULONG kAiStatusRunning = 0x1;

// Whether analog input runs on the board. Asked after this program's own run has stopped, so
// a run found here is another program's.
bool AiRuns(OpenBoard& board) {
  AI_PARAM_BLOCK status{};
  status.Direction = VSA_DIRECTION_READ;
  return AiRequest(board, IOCTL_VSA_AI_STATUS, status) == KVSA_OK && (status.Status & kAiStatusRunning) != 0;
}
}  // namespace

LONG VsaQueryDeviceName(SHORT index, LPSTR deviceName, LPSTR boardModel) {
  if (deviceName == nullptr || boardModel == nullptr) return KVSA_ERR_INVALID_PARAMETER;
  if (index < 0) return KVSA_ERR_NO_DEVICE;
  std::vector<DeviceEntry> devices = ListDevices();
  if (static_cast<size_t>(index) >= devices.size()) return KVSA_ERR_NO_DEVICE;
  wv::mbcs::CopyToField(deviceName, KVSA_NAME_FIELD, devices[index].name);
  wv::mbcs::CopyToField(boardModel, KVSA_NAME_FIELD, devices[index].model);
  return KVSA_OK;
}

LONG VsaGetDeviceType(LPSTR boardModel, SHORT* type) {
  if (boardModel == nullptr || type == nullptr) return KVSA_ERR_INVALID_PARAMETER;
  const USHORT code = BoardTypeOfModel(boardModel);
  if (code == 0xFFFF) return KVSA_ERR_NO_DEVICE;
  *type = static_cast<SHORT>(code);
  return KVSA_OK;
}

LONG VsaInit(LPSTR deviceName, SHORT* id) {
  if (deviceName == nullptr || id == nullptr) return KVSA_ERR_INVALID_PARAMETER;
  return OpenBoardByName(deviceName, id);
}

LONG VsaExit(SHORT id) { return CloseBoard(id); }

// The driver's reset rebuilds the board for every program that has it open: while another
// program records from the board the reset would end its recording, so the board is left as
// it is and the caller hears that another program uses it (the code whose text says so).
LONG VsaResetDevice(SHORT id) {
  return WithBoard(id, [](OpenBoard& board) {
    if (!board.ended || board.waiting) StopAiRun(board);
    if (AiRuns(board)) return static_cast<LONG>(VSA_ERR_NOT_OWNER);
    DEVICE_PARAM_BLOCK reset{};
    reset.ProcessId = board.processId;
    reset.BoardId = board.number;
    return DeviceRequest(board, IOCTL_VSA_RESET, reset);
  });
}

LONG VsaGetBusyState(SHORT id) {
  return WithBoard(id, [](OpenBoard& board) {
    DEVICE_PARAM_BLOCK busy{};
    return DeviceRequest(board, IOCTL_VSA_BUSY_STATE, busy);
  });
}

LONG VsaGetIoAddress(SHORT id, LONG* address1, LONG* address2) {
  if (address1 == nullptr || address2 == nullptr) return KVSA_ERR_INVALID_PARAMETER;
  return WithBoard(id, [&](OpenBoard& board) {
    DEVICE_PARAM_BLOCK block{};
    LONG result = DeviceRequest(board, IOCTL_VSA_IO_ADDRESS, block);
    if (result == KVSA_OK) {
      *address1 = static_cast<LONG>(block.IoAddress1);
      *address2 = static_cast<LONG>(block.IoAddress2);
    }
    return result;
  });
}

LONG VsaGetDriverVersion(SHORT id, LPSTR version) {
  if (version == nullptr) return KVSA_ERR_INVALID_PARAMETER;
  return WithBoard(id, [&](OpenBoard& board) {
    DEVICE_PARAM_BLOCK block{};
    LONG result = DeviceRequest(board, IOCTL_VSA_VERSION, block);
    if (result == KVSA_OK)
      wv::mbcs::CopyToField(version, sizeof block.VersionText, wv::mbcs::CopyFromField(block.VersionText));
    return result;
  });
}

LONG VsaGetDllVersion(LPSTR version) {
  if (version == nullptr) return KVSA_ERR_INVALID_PARAMETER;
  std::strcpy(version, kLibraryVersion);
  return KVSA_OK;
}

// The counter functions the timer library binds. No board served here has a counter the
// timer library can read, so initialisation reports that none is available.
LONG VsaTimInit(LPSTR deviceName, LPSTR productName, DWORD* periodNs) {
  if (deviceName == nullptr || productName == nullptr || periodNs == nullptr) return KVSA_ERR_INVALID_PARAMETER;
  return KVSA_ERR_NO_COUNTER;
}

LONG VsaTimExit() { return KVSA_OK; }

LONG VsaTimReadCount(DWORD* count) {
  if (count == nullptr) return KVSA_ERR_INVALID_PARAMETER;
  return KVSA_ERR_NO_COUNTER;
}
