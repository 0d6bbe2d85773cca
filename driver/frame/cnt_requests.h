// Counter and timer requests: the two channels of the counter/timer unit of the
// event-control boards, each serving as counter n or timer n. The older boards have
// neither: their requests answer as a missing function.
#pragma once

#include "driver/kvsa_types.h"

// Counter (cnt_requests.cpp).
NTSTATUS ReqCntComparisonMode(PDEVICE_EXTENSION extension, PCNT_PARAM_BLOCK block);
NTSTATUS ReqCntSetPresetReg(PDEVICE_EXTENSION extension, PCNT_PARAM_BLOCK block);
NTSTATUS ReqCntSetComparisonReg(PDEVICE_EXTENSION extension, PCNT_PARAM_BLOCK block);
NTSTATUS ReqCntInputSignal(PDEVICE_EXTENSION extension, PCNT_PARAM_BLOCK block);
NTSTATUS ReqCntEvent(PDEVICE_EXTENSION extension, PCNT_PARAM_BLOCK block);
NTSTATUS ReqCntSetCallBackProc(PDEVICE_EXTENSION extension, PCNT_PARAM_BLOCK block);
NTSTATUS ReqCntFilter(PDEVICE_EXTENSION extension, PCNT_PARAM_BLOCK block);
NTSTATUS ReqCntStart(PDEVICE_EXTENSION extension, PCNT_PARAM_BLOCK block);
NTSTATUS ReqCntStop(PDEVICE_EXTENSION extension, PCNT_PARAM_BLOCK block);
NTSTATUS ReqCntPreset(PDEVICE_EXTENSION extension, PCNT_PARAM_BLOCK block);
NTSTATUS ReqCntGetStatus(PDEVICE_EXTENSION extension, PCNT_PARAM_BLOCK block);
NTSTATUS ReqCntGetCount(PDEVICE_EXTENSION extension, PCNT_PARAM_BLOCK block);
NTSTATUS ReqCntResetStatus(PDEVICE_EXTENSION extension, PCNT_PARAM_BLOCK block);
NTSTATUS ReqCntGetChannels(PDEVICE_EXTENSION extension, PCNT_PARAM_BLOCK block);
// The wait runs after the dispatch stored it in its slot; it completes it when the event is
// already there, else arms the channel and leaves it pending.
NTSTATUS ReqCntAwaitEvent(PDEVICE_EXTENSION extension, PCNT_PARAM_BLOCK block);
NTSTATUS ReqCntGetEventInfo(PDEVICE_EXTENSION extension, PCNT_PARAM_BLOCK block);

// Timer (tm_requests.cpp).
NTSTATUS ReqTmEvent(PDEVICE_EXTENSION extension, PTM_PARAM_BLOCK block);
NTSTATUS ReqTmSetCallBackProc(PDEVICE_EXTENSION extension, PTM_PARAM_BLOCK block);
NTSTATUS ReqTmStartTimer(PDEVICE_EXTENSION extension, PTM_PARAM_BLOCK block);
NTSTATUS ReqTmStopTimer(PDEVICE_EXTENSION extension, PTM_PARAM_BLOCK block);
NTSTATUS ReqTmStartCount(PDEVICE_EXTENSION extension, PTM_PARAM_BLOCK block);
NTSTATUS ReqTmStopCount(PDEVICE_EXTENSION extension, PTM_PARAM_BLOCK block);
NTSTATUS ReqTmLapCount(PDEVICE_EXTENSION extension, PTM_PARAM_BLOCK block);
NTSTATUS ReqTmResetCount(PDEVICE_EXTENSION extension, PTM_PARAM_BLOCK block);
NTSTATUS ReqTmWait(PDEVICE_EXTENSION extension, PTM_PARAM_BLOCK block);
NTSTATUS ReqTmGetState(PDEVICE_EXTENSION extension, PTM_PARAM_BLOCK block);
// Called with the device lock held: STATUS_SUCCESS completes the wait at once,
// STATUS_PENDING leaves it pending.
NTSTATUS ReqTmAwaitEvent(PDEVICE_EXTENSION extension, PTM_PARAM_BLOCK block);
NTSTATUS ReqTmGetEventInfo(PDEVICE_EXTENSION extension, PTM_PARAM_BLOCK block);

// Result codes beyond the ones every request shares.
#define CNT_ERR_PRESET_BUFFER 25022      // the caller's preset values could not be read
#define CNT_ERR_COMPARISON_BUFFER 25042  // the caller's comparison values could not be read
#define CNT_ERR_EVENT_CHANNEL 25260      // event information of a channel the board lacks
#define TM_ERR_WAIT_STALLED 26161        // the timed wait's count stood still
#define TM_ERR_EVENT_TIMER 26200         // event information of a timer the board lacks
