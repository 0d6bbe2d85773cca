// The live-data pipeline of a perspiration recording: averaging the meter's (or the board's)
// frames, the latest values and the readout, the recording into the sample memory, and the two
// display rings the live drawing reads.
//
// Threads: the worker feeds frames in; the user-interface thread draws, flushes and resets.
// Everything both of them touch is either under the pipeline's lock or an atomic; the worker
// never draws (a full screen only scrolls the rings and raises the scrolled flag, and the
// user-interface thread's next tick redraws the view from them).
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/base/threads.h"
#include "platform/base/wintypes.h"

namespace wv::persp {
inline constexpr int kChannels = 8;
inline constexpr int kRingChannels = 16;
inline constexpr int kRingPoints = 6000;
inline constexpr int kScreenPoints = 2400;  // points of a ring that are used
inline constexpr UINT kReadoutMessage = 1242;
// The readout bar's handshake: at most one readout message is outstanding.
enum ReadoutHandshake : int { kReadoutOff = 0, kReadoutArmed = 1, kReadoutPosted = 2, kReadoutShowing = 3 };
// Frames averaged into one value by the sampling choice (0 1 Hz .. 3 10 Hz).
int AveragingCount(int samplingChoice);
// Frames a stopped recording keeps: whole seconds plus one frame, never more than were recorded,
// and none when that is under 10 seconds.
int StopEndCount(int recorded, double periodMs);
}  // namespace wv::persp

// What a run takes from the live set and the engines when it starts.
struct WvPipelineRun {
  int channels = 1;    // n: the live set's active channel count, 0..8
  int frameWidth = 1;  // values per board frame (the active channel count, up to 16)
  short boardId = 0;
  int samplingChoice = 3;
  double periodMs = 100.0;
  double spanSec = 60.0;  // the time-axis entry's span
  int timeAxisIndex = 0;
  int recordLength = 0;  // L frames
  std::int16_t* samples = nullptr;
  HWND readoutWindow = nullptr;  // the perspiration readout bar, when there is one
};

class CWvSerialPortMeasuredFunc {
 public:
  CWvSerialPortMeasuredFunc() = default;
  CWvSerialPortMeasuredFunc(const CWvSerialPortMeasuredFunc&) = delete;
  CWvSerialPortMeasuredFunc& operator=(const CWvSerialPortMeasuredFunc&) = delete;

  // ---- User-interface thread ---------------------------------------------------------------
  // Takes the run's inputs and resets geometry, envelope and rings (no worker runs).
  void ResetForMeasurement(const WvPipelineRun& run);
  void ComputeDisplayGeometry();
  void ResetEnvelope();
  void ClearDisplayRings();
  // The record button: averaging restarts and the recording counts from 0, in one step under
  // the lock, so the first recorded value is a full average of frames that came after it.
  void BeginRecording(int recordLength);
  // 1 once the latest values hold data (the first-data flag, read under the lock).
  int HasData();
  // The latest averaged values (zeros before the first); under the lock.
  void GetLatestValues(int values[wv::persp::kChannels]);
  // The live segment's position and values; the channel count filled.
  int GetLatestValuesForDisplay(int* position, int values[wv::persp::kChannels]);
  // Copies what the worker wrote since the last flush into the display ring.
  void FlushDisplayRings();
  // A copy of the display rings of the first `channels` channels (`points` each) for drawing.
  int SnapshotDisplay(std::int16_t* out, int channels, int points);
  // The readout values shown by the readout bar (handshake 2 -> 3 -> 1); false, with nothing
  // taken, unless the worker had posted them (handshake 2).
  bool TakeReadout(int values[wv::persp::kChannels]);

  // ---- Worker thread -----------------------------------------------------------------------
  // One frame of up to 8 values: averaged, kept, recorded while recording (state 1), put on the
  // rings.
  void ProcessFrame(const int* values);

  // ---- Shared state ------------------------------------------------------------------------
  CCriticalSection lock;
  std::atomic<int> stopRequest = 0;
  std::atomic<int> state = 0;        // 0 monitoring, 1 recording, 2 the worker has ended
  std::atomic<int> recorded = 0;     // recorded frames
  std::atomic<int> framesTaken = 0;  // frames that reached the pipeline since the reset
  std::atomic<int> endCount = 0;
  std::atomic<int> scrolled = 0;
  std::atomic<int> flushPending = 0;
  std::atomic<int> readoutHandshake = wv::persp::kReadoutOff;

  // Geometry (set on the user-interface thread: before the worker starts, or under the lock).
  WvPipelineRun run;
  int framesPerScreen = 0;  // g
  int compressed = 0;
  double columnFactor = 1.0;  // f
  double pointFactor = 1.0;   // e
  int liveAfterCompressedScroll = 0;
  int compressedScrollStart = 0;
  int keptCount = 1;

  // Under the lock.
  int sweepPosition = 0;
  int firstData = 0;
  int latest[wv::persp::kChannels] = {};
  int readoutValues[wv::persp::kChannels] = {};
  int flushedPosition = 0;
  std::int16_t workerRing[wv::persp::kRingChannels][wv::persp::kRingPoints] = {};
  std::int16_t displayRing[wv::persp::kRingChannels][wv::persp::kRingPoints] = {};

  // Worker's own (and the record button's reset, under the lock).
  int averagingCounter = 0;
  int averagingCount = 1;  // N
  int sums[wv::persp::kChannels] = {};
  int envelopeCounter = 0;
  int minPosition[wv::persp::kChannels] = {};
  int maxPosition[wv::persp::kChannels] = {};
  int minimum[wv::persp::kChannels] = {};
  int maximum[wv::persp::kChannels] = {};

 private:
  int ChannelCount() const;
  int AverageSampleLocked(const int* values);
  void StoreLatestValuesLocked(const int* values, bool* postReadout);
  void AppendToRecord();
  void PutDisplayPointLocked();
  void PutDisplayPointCompressedLocked();
  void AccumulateEnvelope();
  void EmitEnvelopePoint(int column);
  void ResetEnvelopeValues();
  void ScrollDisplayRingsLocked(bool compressedScroll);
};
