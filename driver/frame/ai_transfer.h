// Analog-input event settings, transfer mode, attached data and bus-master input
// (ai_transfer.cpp): the requests and their result codes.
#pragma once

#include "driver/kvsa_types.h"

#define AI_ERR_TRANSFER_MODE 21960  // the mode is not one of this board
#define AI_ERR_TRANSFER_MODE_WRITE 21961
#define AI_ERR_TRANSFER_SIZE 21980         // beyond 16,777,216 samples
#define AI_ERR_TRANSFER_NOT_COVERED 21981  // the caller's buffer does not hold the transfer
#define AI_ERR_TRANSFER_NO_MEMORY 21982
#define AI_ERR_TRANSFER_BAD_ARGUMENT 21983  // no buffer, no size, or no bus master to take it
#define AI_ERR_TRANSFER_RUNNING 21984
#define AI_ERR_TRANSFER_CHANNEL 21985  // the adapter gave no channel
#define AI_ERR_ATTACHED_DATA 22000
#define AI_ERR_EVENT_TRANSFER_TIMES 22121
#define AI_ERR_TRANSFER_COUNT_READ 22140
#define AI_ERR_TRANSFER_COUNT_SYNC 22141
#define AI_ERR_TRANSFER_LAP_READ 22160
#define AI_ERR_TRANSFER_LAP_SYNC 22161
#define AI_ERR_START_BM_RESET 21465    // the bus-master input's counters: reset answered 1
#define AI_ERR_START_BM_RUNNING 21466  // and 5

NTSTATUS ReqAiEvent(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);
NTSTATUS ReqAiSetCallBackProc(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);
NTSTATUS ReqAiEventSamplingTimes(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);
NTSTATUS ReqAiEventTransferTimes(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);
NTSTATUS ReqAiTransferMode(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);
NTSTATUS ReqAiSetTransferData(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);
NTSTATUS ReqAiAttachedData(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);
NTSTATUS ReqAiGetSamplingDataSize(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);
NTSTATUS ReqAiGetTransferCount(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);
NTSTATUS ReqAiGetTransferLap(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);
NTSTATUS ReqAiGetStopTriggerTransferCount(PDEVICE_EXTENSION extension, PAI_PARAM_BLOCK block);
// The direct-I/O request that lends the caller's sample memory to the bus master; it pends.
NTSTATUS ReqAiAttachUserBuffer(PDEVICE_EXTENSION extension, PIRP irp);

struct AiCall;
// With input by bus master, the event information's sampling count is the position in the
// caller's memory and its lap count the whole passes; otherwise nothing changes.
void EcuAiBusMasterSamplingCount(const AiCall& call, ECU_BOARD* board);

// The bus-master part of the input start (event-control boards): arms the input direction
// when the board takes input by bus master; answers the start's result code or 0.
ULONG DrvArmBusMasterInput(PDEVICE_EXTENSION extension, ECU_BOARD* board);
