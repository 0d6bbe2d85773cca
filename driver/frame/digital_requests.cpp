// Digital input and output: one bit or the byte of a port, and the digital-input filter, on
// the request's own 24-byte record. The demo board keeps its 256 bits in memory; the other
// older boards have one input and one output port; the event-control boards have the
// terminal input and output words, whose input lines are enabled before each read.
#include "driver/frame/ai_ecu.h"
#include "driver/frame/ao_common.h"
#include "driver/frame/ao_requests.h"

namespace {

enum DigitalCapability : USHORT {
  kDiCapInputBit = 500,
  kDiCapOutputBit = 501,
  kDiCapInputByte = 502,
  kDiCapOutputByte = 503,
  kDiCapFilterSet = 504,
  kDiCapFilterGet = 505,
};

constexpr ULONG kErrInputBit = 24000;
constexpr ULONG kErrInputPort = 24010;
constexpr ULONG kErrOutputBit = 24020;
constexpr ULONG kErrOutputPort = 24030;
constexpr ULONG kErrFilterValue = 24041;
constexpr ULONG kDigitalInputLines = 0xFF;   // input-enable bits of the digital inputs
constexpr USHORT kDigitalFilterKind = 1;     // the digital inputs' filter
constexpr USHORT kAllChannels = 0xFFFF;
constexpr USHORT kDemoLastPort = DEMO_DIGITAL_BYTES - 1;

bool IsInput(const DIGITAL_PARAM_BLOCK* block) { return block->Selector != 0; }

using DigitalHalf = ULONG (*)(PDEVICE_EXTENSION extension, PDIGITAL_PARAM_BLOCK block, PLEGACY_BOARD board);
using DigitalEcuHalf = ULONG (*)(PDEVICE_EXTENSION extension, PDIGITAL_PARAM_BLOCK block, ECU_BOARD* board);

// The checks every digital request makes: the device error state and the capability word
// of the direction (no running check); then the half of the board's generation.
NTSTATUS DigitalServe(PDEVICE_EXTENSION extension, PVOID systemBuffer, USHORT inputCapability, USHORT outputCapability,
                      DigitalHalf legacy, DigitalEcuHalf ecu) {
  auto* block = static_cast<PDIGITAL_PARAM_BLOCK>(systemBuffer);
  const USHORT capability = IsInput(block) ? inputCapability : outputCapability;
  ECU_BOARD* ecuBoard = extension->BoardGeneration == VSA_GENERATION_ECU ? extension->EcuBoard : nullptr;
  if (extension->DeviceErrorState != VSA_DEVSTATE_OK) {
    block->Result = static_cast<LONG>(extension->DeviceErrorState);
  } else if (ecuBoard != nullptr) {
    block->Result = BrdEcbGetCapability(ecuBoard, capability) == 0 ? VSA_ERR_NOT_SUPPORTED
                                                                    : static_cast<LONG>(ecu(extension, block, ecuBoard));
  } else if (extension->BoardGeneration == VSA_GENERATION_ECU || extension->LegacyBoard == nullptr ||
             legacy == nullptr || BrdGetCapability(extension->LegacyBoard, capability) == 0) {
    block->Result = VSA_ERR_NOT_SUPPORTED;
  } else {
    block->Result = static_cast<LONG>(legacy(extension, block, extension->LegacyBoard));
  }
  return STATUS_SUCCESS;
}

// The terminal input word with the digital input lines enabled first.
ULONG ReadEcuInputs(PDEVICE_EXTENSION extension) {
  ULONG word = 0;
  EcuSynchronize(extension, [&](ECU_BOARD* b) {
    BrdEcbSetInputEnable(b, BrdEcbGetInputEnable(b) | kDigitalInputLines);
    word = BrdEcbReadInputPort(b);
    return true;
  });
  return word;
}

ULONG EcuBit(PDEVICE_EXTENSION extension, PDIGITAL_PARAM_BLOCK block, ECU_BOARD* board) {
  const USHORT bit = block->BitNumber;
  if (IsInput(block)) {
    if (bit >= BrdEcbGetDiChannels(board)) return kErrInputBit;
    block->Value = static_cast<USHORT>((ReadEcuInputs(extension) >> (bit % 32)) & 1u);
    return VSA_OK;
  }
  if (bit >= BrdEcbGetDoChannels(board)) return kErrOutputBit;
  const bool on = block->OutputValue == 1;
  EcuSynchronize(extension, [&](ECU_BOARD* b) {
    const ULONG mask = 1u << (bit % 32);
    const ULONG word = BrdEcbGetOutput(b);
    BrdEcbWriteOutput(b, on ? word | mask : word & ~mask);
    return true;
  });
  return VSA_OK;
}

ULONG EcuByte(PDEVICE_EXTENSION extension, PDIGITAL_PARAM_BLOCK block, ECU_BOARD* board) {
  if (IsInput(block)) {
    if (block->PortNumber != 0) return kErrInputPort;
    const USHORT lines = BrdEcbGetDiChannels(board);
    const ULONG word = ReadEcuInputs(extension);
    block->Value = static_cast<USHORT>(lines >= 16 ? word : word & ((1u << lines) - 1u));
    return VSA_OK;
  }
  if (block->PortNumber != 0) return kErrOutputPort;
  const USHORT value = block->OutputValue;
  EcuSynchronize(extension, [&](ECU_BOARD* b) {
    BrdEcbWriteOutput(b, value);
    return true;
  });
  return VSA_OK;
}

// The digital-input filter: the selector 0 sets, any other value gets.
ULONG EcuFilter(PDEVICE_EXTENSION extension, PDIGITAL_PARAM_BLOCK block, ECU_BOARD* board) {
  block->BitNumber = 0;
  if (block->Selector != 0) {
    block->FilterValue = BrdEcbGetFilterValue(board, kDigitalFilterKind, kAllChannels);
    return VSA_OK;
  }
  if (!BrdEcbIsValidFilterValue(board, block->FilterValue)) return kErrFilterValue;
  const ULONG value = block->FilterValue;
  EcuSynchronize(extension, [&](ECU_BOARD* b) {
    BrdEcbSetFilterValue(b, kDigitalFilterKind, kAllChannels, value);
    return true;
  });
  return VSA_OK;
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
  return DigitalServe(extension, systemBuffer, kDiCapInputBit, kDiCapOutputBit, LegacyBit, EcuBit);
}

NTSTATUS ReqDigitalByte(PDEVICE_EXTENSION extension, PVOID systemBuffer) {
  return DigitalServe(extension, systemBuffer, kDiCapInputByte, kDiCapOutputByte, LegacyByte, EcuByte);
}

// No older board has the filter: its capability words 504 and 505 are 0.
// The filter's selector reads 0 as set, as the output direction of the bit requests does.
NTSTATUS ReqDiFilter(PDEVICE_EXTENSION extension, PVOID systemBuffer) {
  return DigitalServe(extension, systemBuffer, kDiCapFilterGet, kDiCapFilterSet, nullptr, EcuFilter);
}
