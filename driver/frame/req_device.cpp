// The device requests other than open, close, reset and ownership.
#include <cstdio>
#include <cstring>

#include "driver/board/legacy_board.h"
#include "driver/board/legacy_regs.h"
#include "driver/frame/drv_frame.h"
#include "driver/frame/ecu_link.h"
#include "driver/frame/legacy_interrupt.h"

namespace {

constexpr ULONG kErrPortOutsideRange = 20200;  // port access beyond the selected I/O range

// The device error state as the request's result; TRUE when there is one.
bool AnswerDeviceState(PDEVICE_EXTENSION extension, LONG* result) {
  if (extension->DeviceErrorState == VSA_DEVSTATE_OK) return false;
  *result = static_cast<LONG>(extension->DeviceErrorState);
  return true;
}

bool IsEcu(PDEVICE_EXTENSION extension) { return extension->BoardGeneration == VSA_GENERATION_ECU; }

// Capability word of an older board; a device without board object supports nothing.
USHORT LegacyCapability(PDEVICE_EXTENSION extension, USHORT code) {
  return extension->LegacyBoard ? BrdGetCapability(extension->LegacyBoard, code) : 0;
}

// False when there is no board object, so devices without one never report a running acquisition.
bool LegacyAiRunning(PDEVICE_EXTENSION extension) {
  return extension->LegacyBoard && (BrdGetAiStatus(extension->LegacyBoard) & AI_STATUS_RUNNING) != 0;
}

// The older boards accept control filters and signal routing only as settings they ignore.
void AnswerLegacyIgnoredSetting(PDEVICE_EXTENSION extension, PDEVICE_PARAM_BLOCK block, USHORT setCode,
                                USHORT getCode) {
  if (!LegacyCapability(extension, block->Direction == 0 ? setCode : getCode))
    block->Result = VSA_ERR_NOT_SUPPORTED;
  else if (LegacyAiRunning(extension))
    block->Result = VSA_ERR_RUNNING;
  else
    block->Result = VSA_OK;
}

// Width 1 gives 0xFF and width 2 gives 0xFFFF; any other width keeps all 32 bits.
ULONG WidthMask(USHORT width) { return width == 1 ? 0xFFu : width == 2 ? 0xFFFFu : 0xFFFFFFFFu; }

}  // namespace

// Gives the raw error state. Only when that is OK does an older board with acquisition running
// answer VSA_ERR_RUNNING; ECU boards never get that answer here.
NTSTATUS ReqGetBusyState(PDEVICE_EXTENSION extension, PVOID systemBuffer) {
  auto* block = static_cast<PDEVICE_PARAM_BLOCK>(systemBuffer);
  block->Result = static_cast<LONG>(extension->DeviceErrorState);
  if (block->Result == VSA_OK && !IsEcu(extension) && LegacyAiRunning(extension)) block->Result = VSA_ERR_RUNNING;
  return STATUS_SUCCESS;
}

// Checks run in order: device state, width, board kind, then range. A width other than 1, 2 or 4,
// or a non-byte width on an older board, returns with the result left at VSA_OK and no port
// touched.
NTSTATUS ReqAccessPort(PDEVICE_EXTENSION extension, PVOID systemBuffer) {
  auto* block = static_cast<PDEVICE_PARAM_BLOCK>(systemBuffer);
  if (AnswerDeviceState(extension, &block->Result)) return STATUS_SUCCESS;
  const USHORT width = block->AccessWidth;
  block->Result = VSA_OK;
  if (width != 1 && width != 2 && width != 4) return STATUS_SUCCESS;
  if (!IsEcu(extension) && width != 1) return STATUS_SUCCESS;  // older boards: bytes only
  // Only ECU boards can pick the second range; older boards always use the first.
  const bool second = IsEcu(extension) && block->PortRange != 0;
  const ULONG base = second ? extension->PortBase2 : extension->PortBase1;
  const ULONG length = second ? extension->PortLength2 : extension->PortLength1;
  // Never reach outside the range the board was given.
  if (static_cast<ULONG>(block->PortOffset) + width > length) {
    block->Result = kErrPortOutsideRange;
    return STATUS_SUCCESS;
  }
  const ULONG port = base + block->PortOffset;
  // Older boards go straight to byte port I/O, with the value truncated to a byte on write.
  if (!IsEcu(extension)) {
    if (block->Direction == 0)
      BrdOutByte(port, static_cast<UCHAR>(block->PortValue));
    else
      block->PortValue = BrdInByte(port);
    return STATUS_SUCCESS;
  }
  // Without ECU board operations the access is skipped and the result stays VSA_OK.
  if (!VsaEcuBoardOps) return STATUS_SUCCESS;
  if (block->Direction == 0)
    VsaEcuBoardOps->PortWrite(port, width, block->PortValue & WidthMask(width));
  else
    block->PortValue = VsaEcuBoardOps->PortRead(port, width) & WidthMask(width);
  return STATUS_SUCCESS;
}

// An ECU board without a board object or operations answers not supported rather than falling back
// to the legacy path.
NTSTATUS ReqControlFilter(PDEVICE_EXTENSION extension, PVOID systemBuffer) {
  auto* block = static_cast<PDEVICE_PARAM_BLOCK>(systemBuffer);
  if (AnswerDeviceState(extension, &block->Result)) return STATUS_SUCCESS;
  if (IsEcu(extension)) {
    if (extension->EcuBoard && VsaEcuBoardOps) return DrvEcuControlFilter(extension, block);
    block->Result = VSA_ERR_NOT_SUPPORTED;
    return STATUS_SUCCESS;
  }
  AnswerLegacyIgnoredSetting(extension, block, kCapFilterSet, kCapFilterGet);
  return STATUS_SUCCESS;
}

NTSTATUS ReqEcuSignal(PDEVICE_EXTENSION extension, PVOID systemBuffer) {
  auto* block = static_cast<PDEVICE_PARAM_BLOCK>(systemBuffer);
  if (AnswerDeviceState(extension, &block->Result)) return STATUS_SUCCESS;
  if (IsEcu(extension)) {
    if (extension->EcuBoard && VsaEcuBoardOps) return DrvEcuSignal(extension, block);
    block->Result = VSA_ERR_NOT_SUPPORTED;
    return STATUS_SUCCESS;
  }
  AnswerLegacyIgnoredSetting(extension, block, kCapEcuSignalSet, kCapEcuSignalGet);
  return STATUS_SUCCESS;
}

// An ECU board without operations reports its stored bases truncated to USHORT. Older boards fill
// only IoAddress1 and leave IoAddress2 as the caller sent it.
NTSTATUS ReqGetIoAddress(PDEVICE_EXTENSION extension, PVOID systemBuffer) {
  auto* block = static_cast<PDEVICE_PARAM_BLOCK>(systemBuffer);
  if (AnswerDeviceState(extension, &block->Result)) return STATUS_SUCCESS;
  if (IsEcu(extension)) {
    if (extension->EcuBoard && VsaEcuBoardOps) {
      block->IoAddress1 = VsaEcuBoardOps->IoBase1(extension->EcuBoard);
      block->IoAddress2 = VsaEcuBoardOps->IoBase2(extension->EcuBoard);
    } else {
      block->IoAddress1 = static_cast<USHORT>(extension->PortBase1);
      block->IoAddress2 = static_cast<USHORT>(extension->PortBase2);
    }
  } else {
    block->IoAddress1 = static_cast<USHORT>(extension->PortBase1);
  }
  block->Result = VSA_OK;
  return STATUS_SUCCESS;
}

NTSTATUS ReqGetVersion(PDEVICE_EXTENSION extension, PVOID systemBuffer) {
  auto* block = static_cast<PDEVICE_PARAM_BLOCK>(systemBuffer);
  if (AnswerDeviceState(extension, &block->Result)) return STATUS_SUCCESS;
  std::memset(block->VersionText, 0, sizeof block->VersionText);
  // Only ECU boards of type 30 with operations report a number read from the board, written as
  // decimal text. All others copy the stored version text and force a terminator at its last byte.
  if (IsEcu(extension) && extension->BoardType == 30 && extension->EcuBoard && VsaEcuBoardOps) {
    std::snprintf(block->VersionText, sizeof block->VersionText, "%d",
                  static_cast<int>(VsaEcuBoardOps->ReadEcuVersion(extension->EcuBoard)));
  } else {
    std::memcpy(block->VersionText, extension->VersionText, sizeof extension->VersionText);
    block->VersionText[sizeof extension->VersionText - 1] = '\0';
  }
  block->Result = VSA_OK;
  return STATUS_SUCCESS;
}

// An info value of 0 means not supported. It is still written to InfoValue, but the description
// text is then left unfilled.
NTSTATUS ReqGetDeviceInfo(PDEVICE_EXTENSION extension, PVOID systemBuffer) {
  auto* block = static_cast<DEVICE_INFO_BLOCK*>(systemBuffer);
  if (AnswerDeviceState(extension, &block->Result)) return STATUS_SUCCESS;
  ULONG value = 0;
  if (!IsEcu(extension))
    value = BrdGetDeviceInfoValue(extension->BoardType);
  else if (VsaEcuBoardOps)
    value = VsaEcuBoardOps->DeviceInfoValue(extension->BoardType);
  block->InfoValue = static_cast<LONG>(value);
  if (value == 0) {
    block->Result = VSA_ERR_NOT_SUPPORTED;
    return STATUS_SUCCESS;
  }
  std::memcpy(block->DeviceText, extension->DeviceDescription, sizeof block->DeviceText);
  // Byte 99 is zeroed, so the text ends there at the latest.
  block->DeviceText[99] = 0;
  block->Result = VSA_OK;
  return STATUS_SUCCESS;
}

// Has no result field: on a device error the buffer is left untouched. Otherwise a 4-byte word is
// written at its start, and stays 0 for an ECU board without operations.
NTSTATUS ReqGetBoardWord(PDEVICE_EXTENSION extension, PVOID systemBuffer) {
  if (extension->DeviceErrorState != VSA_DEVSTATE_OK) return STATUS_SUCCESS;
  ULONG word = 0;
  if (!IsEcu(extension))
    word = BrdReadBoardWord(extension->BoardType, extension->PortBase1);
  else if (VsaEcuBoardOps)
    word = VsaEcuBoardOps->ReadBoardWord(extension->BoardType, extension->PortBase1);
  std::memcpy(systemBuffer, &word, sizeof word);
  return STATUS_SUCCESS;
}
