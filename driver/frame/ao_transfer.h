// Analog-output event settings, transfer mode, attached data and bus-master output
// (ao_transfer.cpp): the requests and their result codes.
#pragma once

#include "driver/kvsa_types.h"

#define AO_ERR_TRANSFER_MODE 23580         // the mode is not one of this board
#define AO_ERR_TRANSFER_SIZE 23600         // beyond 16,777,216 samples
#define AO_ERR_TRANSFER_NOT_COVERED 23601  // the caller's buffer does not hold the transfer
#define AO_ERR_TRANSFER_NO_MEMORY 23602
#define AO_ERR_TRANSFER_BAD_ARGUMENT 23603
#define AO_ERR_TRANSFER_RUNNING 23604
#define AO_ERR_TRANSFER_CHANNEL 23605      // the adapter gave no channel: nothing was started
#define AO_ERR_TRANSFER_NO_SAMPLING 23606  // no channels and no attached data: a sampling has no size
#define AO_ERR_EVENT_TRANSFER_TIMES 23661
#define AO_ERR_TRANSFER_COUNT_READ 23680
#define AO_ERR_TRANSFER_LAP_READ 23700
#define AO_ERR_START_BM_RESET 23325      // the bus-master output's counters: reset answered 1
#define AO_ERR_START_BM_RUNNING 23326    // and 5
#define AO_ERR_START_BM_NOT_READY 23327  // the bus master fetched no first sampling in time

NTSTATUS ReqAoEvent(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block);
NTSTATUS ReqAoEventSamplingTimes(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block);
NTSTATUS ReqAoSetCallBackProc(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block);
NTSTATUS ReqAoTransferMode(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block);
NTSTATUS ReqAoSetTransferData(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block);
NTSTATUS ReqAoAttachedData(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block);
NTSTATUS ReqAoGetSamplingDataSize(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block);
NTSTATUS ReqAoEventTransferTimes(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block);
NTSTATUS ReqAoGetTransferCount(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block);
NTSTATUS ReqAoGetTransferLap(PDEVICE_EXTENSION extension, PAO_PARAM_BLOCK block);
// The direct-I/O request that lends the caller's output data to the bus master; it pends.
NTSTATUS ReqAoAttachUserBuffer(PDEVICE_EXTENSION extension, PIRP irp);

// The bus-master part of the output start (event-control boards): makes the output direction
// ready and waits, bounded, until the controller holds a first sampling; answers the start's
// result code or 0.
ULONG DrvArmBusMasterOutput(PDEVICE_EXTENSION extension, ECU_BOARD* board);
// The bus-master part of the output stop: the output direction stops; answers a refusal of
// the bus master or 0.
ULONG EcuAoStopBusMaster(PDEVICE_EXTENSION extension, ECU_BOARD* board);

struct AoCall;
// The event information's sampling count of an output by bus master: its position in the
// caller's memory.
void EcuAoBusMasterSamplingCount(const AoCall& call, ECU_BOARD* board);
