// Digital input and output: one bit or the byte of a port, on the request's own 24-byte
// record. The demo board keeps its 256 bits in memory; the other older boards have one
// input and one output port. The event-control boards' half is not part of this build.
#include "driver/frame/ao_common.h"
#include "driver/frame/ao_requests.h"

namespace {

enum DigitalCapability : USHORT {
  kDiCapInputBit = 500,
  kDiCapOutputBit = 501,
  kDiCapInputByte = 502,
  kDiCapOutputByte = 503,
};

constexpr ULONG kErrInputBit = 24000;
constexpr ULONG kErrInputPort = 24010;
constexpr ULONG kErrOutputBit = 24020;
constexpr ULONG kErrOutputPort = 24030;
constexpr USHORT kDemoLastPort = DEMO_DIGITAL_BYTES - 1;

bool IsInput(const DIGITAL_PARAM_BLOCK* block) { return block->Selector != 0; }

using DigitalHalf = ULONG (*)(PDEVICE_EXTENSION extension, PDIGITAL_PARAM_BLOCK block, PLEGACY_BOARD board);

// The checks every digital request makes: the device error state and the capability word
// of the direction (no running check); then the older board's half.
NTSTATUS DigitalServe(PDEVICE_EXTENSION extension, PVOID systemBuffer, USHORT inputCapability, USHORT outputCapability,
                      DigitalHalf legacy) {
  auto* block = static_cast<PDIGITAL_PARAM_BLOCK>(systemBuffer);
  const USHORT capability = IsInput(block) ? inputCapability : outputCapability;
  if (extension->DeviceErrorState != VSA_DEVSTATE_OK) {
    block->Result = static_cast<LONG>(extension->DeviceErrorState);
  } else if (extension->BoardGeneration == VSA_GENERATION_ECU || extension->LegacyBoard == nullptr ||
             BrdGetCapability(extension->LegacyBoard, capability) == 0) {
    block->Result = VSA_ERR_NOT_SUPPORTED;
  } else {
    block->Result = static_cast<LONG>(legacy(extension, block, extension->LegacyBoard));
  }
  return STATUS_SUCCESS;
}

ULONG LegacyBit(PDEVICE_EXTENSION extension, PDIGITAL_PARAM_BLOCK block, PLEGACY_BOARD board) {
  const USHORT bit = block->BitNumber, value = block->OutputValue;
  if (IsInput(block)) {
    if (bit >= BrdGetDiBits(board)) return kErrInputBit;
    block->Value = LegacyReadInStep(extension, [bit](PLEGACY_BOARD b) {
      return BrdIsDemoBoard(b) ? BrdGetDemoDigitalBit(b, bit) : BrdReadDiBit(b, bit);
    });
    return VSA_OK;
  }
  if (bit >= BrdGetDoBits(board)) return kErrOutputBit;
  LegacySynchronize(extension, [&](PLEGACY_BOARD b) {
    if (BrdIsDemoBoard(b))
      BrdSetDemoDigitalBit(b, bit, value == 1 ? 1 : 0);
    else
      BrdWriteDoBit(b, bit, value);
    return true;
  });
  return VSA_OK;
}

// The demo board has 32 byte ports; the other older boards one.
bool PortExists(const LEGACY_BOARD* board, USHORT port) {
  return BrdIsDemoBoard(board) ? port <= kDemoLastPort : port == 0;
}

ULONG LegacyByte(PDEVICE_EXTENSION extension, PDIGITAL_PARAM_BLOCK block, PLEGACY_BOARD board) {
  const USHORT port = block->PortNumber, value = block->OutputValue;
  if (IsInput(block)) {
    if (!PortExists(board, port)) return kErrInputPort;
    block->Value = LegacyReadInStep(extension, [port](PLEGACY_BOARD b) {
      return BrdIsDemoBoard(b) ? BrdGetDemoDigitalByte(b, port) : BrdReadDiPort(b, port);
    });
    return VSA_OK;
  }
  if (!PortExists(board, port)) return kErrOutputPort;
  LegacySynchronize(extension, [&](PLEGACY_BOARD b) {
    if (BrdIsDemoBoard(b))
      BrdSetDemoDigitalByte(b, port, static_cast<UCHAR>(value));
    else
      BrdWriteDoPort(b, port, value);
    return true;
  });
  return VSA_OK;
}

}  // namespace

NTSTATUS ReqDigitalBit(PDEVICE_EXTENSION extension, PVOID systemBuffer) {
  return DigitalServe(extension, systemBuffer, kDiCapInputBit, kDiCapOutputBit, LegacyBit);
}

NTSTATUS ReqDigitalByte(PDEVICE_EXTENSION extension, PVOID systemBuffer) {
  return DigitalServe(extension, systemBuffer, kDiCapInputByte, kDiCapOutputByte, LegacyByte);
}
