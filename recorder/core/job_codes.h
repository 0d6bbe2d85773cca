// Job codes, display commands and user messages of the job protocol (the job kinds are
// wv::JobKind of job_state.h).
#pragma once

#include <cstdint>

#include "recorder/core/job_state.h"

namespace wv::job {

// Job codes.
enum Code : std::int64_t {
  kOpenRecording = 100,
  kCloseRecording = 101,
  kOpenWave = 110,
  kCloseWave = 111,
  kOpenFilterDesign = 122,
  kCloseFilterDesign = 123,
  kOpenFrequency = 124,
  kCloseFrequency = 125,
  kCloseFilterParameters = 149,
  kOpenFilterParameters = 148,
  kCloseEcg = 160,
  kOpenEcg = 161,
  kCloseSine = 162,
  kOpenSine = 163,
  kCloseSweepSine = 166,
  kOpenSweepSine = 167,
  kCloseTimeBaseCorrection = 170,
  kOpenTimeBaseCorrection = 171,
  kCloseChannelSynthesis = 172,
  kOpenChannelSynthesis = 173,
  kCloseFourOperations = 176,
  kOpenFourOperations = 177,
  kCloseIndexList = 180,
  kOpenIndexList = 181,
  kCloseJob = 199,
  kRecordingEnded = 203,
  kRedraw = 204,
  kRedrawAfterChange = 206,
  kRedrawAnalysis = 208,
  kRefreshChannelSelect = 404,
  kBeginEdit = 405,
  kEndEdit = 406,
  kFilterResponse = 500,
  kPrint = 510,
};

// Sub-codes: the display command of the waveform graph that qualifies a job code (the frequency
// and filter jobs read kRedrawFromStartSubCode as "draw the graph anew").
inline constexpr std::int64_t kNoSubCode = 0;
inline constexpr std::int64_t kRecordedStartSubCode = 1;    // window at the start of what is recorded so far
inline constexpr std::int64_t kRedrawFromStartSubCode = 2;  // window at the record start
inline constexpr std::int64_t kIdleSubCode = 3;             // window kept
inline constexpr std::int64_t kNewSpanSubCode = 4;          // window kept at its start, with a new span
inline constexpr std::int64_t kRereadSubCode = 6;           // trace cache cleared, window read again
inline constexpr std::int64_t kOperationSubCode = 7;
inline constexpr std::int64_t kCentredSubCode = 20;  // window centred on the line cursors' centre sample
inline constexpr std::int64_t kStartSubCode = 21;

// User messages of the view (WM_USER = 1024).
inline constexpr unsigned kMsgRecordTick = 1024 + 201;       // 1225
inline constexpr unsigned kMsgJobOperation = 1024 + 203;     // 1227
inline constexpr unsigned kMsgVkmEvent = 1024 + 204;         // 1228, to the perspiration readout bar
inline constexpr unsigned kMsgJobDrawNow = 1024 + 205;       // 1229
inline constexpr unsigned kMsgJobInvalidate = 1024 + 206;    // 1230
inline constexpr unsigned kMsgJobSwitch = 1024 + 208;        // 1232
inline constexpr unsigned kMsgJobPanelCommand = 1024 + 210;  // 1234
inline constexpr unsigned kMsgShowMessage = 1024 + 216;      // 1240
// Posted by the job-bar manager when a job's bars are not part of this build (wParam: kind);
// the view answers it after the paint with a message box and ends the job.
inline constexpr unsigned kMsgJobUnavailable = 1024 + 222;  // 1246

// wParam of message 1227.
enum Operation : unsigned {
  kOpMeasureJob = 1,
  kOpWaveJob = 3,
  kOpReadout = 4,
  kOpEventMark = 5,
  kOpFile = 6,
  kOpSmoothing = 7,
  kOpDifferentiation = 8,
  kOpIntegral = 9,
  kOpFirFilter = 10,
  kOpRelayout = 11,
  kOpBitmapSave = 12,
};

// wParam of message 1232.
enum Switch : unsigned {
  kSwitchToWave = 1,
  kSwitchToFrequency = 3,
  kSwitchEndJob = 5,
  kSwitchToEcg = 6,
  // The filter-design job (kind 20) with the code in lParam; the current job's bars close first.
  kSwitchToFilterDesign = 7,
};

// wParam of message 1234.
enum PanelCommand : unsigned {
  kPanelCloseExtra = 168,
  kPanelCloseRPointSheet = 174,
  kPanelOpenRPointSheet = 175,
};

// wParam of message 1240.
enum MessageKind : unsigned { kBoxWarning = 0, kBoxInformation = 1, kBoxError = 2, kBoxYesNo = 3 };

// String ids other parts send with message 1240.
inline constexpr unsigned kStringNoBoard = 62400;
inline constexpr unsigned kStringMonitorQuestion = 62401;

}  // namespace wv::job
