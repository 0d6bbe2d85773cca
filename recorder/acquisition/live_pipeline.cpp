/*
 * Turns each frame of channel values into averaged latest values, an optional 16-bit record and a
 * scrolling display, shared by a worker thread and the user-interface thread under one lock. The
 * worker calls ProcessFrame per frame: it averages, stores the latest values and may post a
 * readout, appends to the record while recording, and puts a display point into the worker ring.
 * When a screen holds more frames than kScreenPoints, that point is a min/max pair per column. The
 * user-interface thread copies new worker-ring points into the display ring with FlushDisplayRings
 * and reads them with SnapshotDisplay. ResetForMeasurement sets the run that every later step
 * reads.
 */
#include "recorder/acquisition/live_pipeline.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/window/winuser.h"
#include "recorder/acquisition/ad_record_func.h"

namespace wv::persp {

// Choices 0, 1 and 2 average 10, 5 and 2 frames; any other choice, negative ones included, takes
// each frame as it comes.
int AveragingCount(int samplingChoice) {
  switch (samplingChoice) {
    case 0: return 10;
    case 1: return 5;
    case 2: return 2;
    default: return 1;
  }
}

int StopEndCount(int recorded, double periodMs) {
  if (periodMs <= 0.0) periodMs = 1.0;
  // At a 1 ms period an end of 9,999 frames spans 9.999 s and gives 0, while 10,000 frames span 10
  // s and are returned.
  const int end = CWvADRecordFunc::WholeSecondsEndCount(recorded, recorded, periodMs);
  return end * periodMs / 1000.0 < 10.0 ? 0 : end;  // under 10 seconds nothing is kept
}

}  // namespace wv::persp

using namespace wv::persp;

int CWvSerialPortMeasuredFunc::ChannelCount() const { return std::clamp(run.channels, 0, kChannels); }

void CWvSerialPortMeasuredFunc::ResetForMeasurement(const WvPipelineRun& newRun) {
  run = newRun;
  keptCount = 1;
  compressedScrollStart = 0;
  scrolled = 0;
  // ResetEnvelope clears compressed, so it must run before ComputeDisplayGeometry sets it again.
  ResetEnvelope();
  ComputeDisplayGeometry();
  ClearDisplayRings();
  stopRequest = 0;
  state = 0;
  framesTaken = 0;
  recorded = 0;
  endCount = 0;
}

void CWvSerialPortMeasuredFunc::ComputeDisplayGeometry() {
  const double period = run.periodMs > 0.0 ? run.periodMs : 1.0;
  // g frames fill one screen: a 10 s span at 1 ms gives 10,000.
  const int g = std::max(0, static_cast<int>(std::floor(run.spanSec * 1000.0 / period)));
  framesPerScreen = g;
  if (g + 1 <= kScreenPoints) {
    compressed = 0;
    columnFactor = pointFactor = 1.0;
  } else {
    compressed = 1;
    // Frames map onto 1,200 columns, each written as two ring points (minimum and maximum), hence
    // twice the factor for points; g = 10,000 gives about 0.12 and 0.24.
    columnFactor = 1200.0 / (g + 1);
    pointFactor = 2400.0 / (g + 1);
  }
  // A scroll keeps the newest three quarters of the screen; with factors of 1 these give start g -
  // h and h + 1 kept points, as the uncompressed scroll uses. For g = 10,000 compressed: h =
  // 7,500, start 599, 1,801 points kept.
  const int h = 3 * g / 4;
  const int l = std::max(0, static_cast<int>(std::floor((g - h) * pointFactor)));
  compressedScrollStart = l;
  keptCount = std::max(0, std::max(l, static_cast<int>(std::floor(g * pointFactor))) - l + 1);
  liveAfterCompressedScroll = h;
}

void CWvSerialPortMeasuredFunc::ResetEnvelopeValues() {
  envelopeCounter = 0;
  for (int i = 0; i < kChannels; ++i) {
    minPosition[i] = maxPosition[i] = 0;
    // These start past any 16-bit sample, so the first frame after a reset sets both extremes.
    minimum[i] = 32768;
    maximum[i] = -32768;
  }
}

void CWvSerialPortMeasuredFunc::ResetEnvelope() {
  compressed = 0;
  CSingleLock hold(&lock, TRUE);
  flushedPosition = 0;
  ResetEnvelopeValues();
}

void CWvSerialPortMeasuredFunc::ClearDisplayRings() {
  CSingleLock hold(&lock, TRUE);
  firstData = 0;
  std::memset(latest, 0, sizeof latest);
  std::memset(workerRing, 0, sizeof workerRing);
  std::memset(displayRing, 0, sizeof displayRing);
  averagingCounter = 0;
  // Only the first frame passes unaveraged; AverageSampleLocked then takes the count from the
  // run's choice.
  averagingCount = 1;
  std::memset(sums, 0, sizeof sums);
  flushPending = 0;
  // In kReadoutOff, StoreLatestValuesLocked posts nothing.
  readoutHandshake = kReadoutOff;
  std::memset(readoutValues, 0, sizeof readoutValues);
  sweepPosition = 0;
}

void CWvSerialPortMeasuredFunc::BeginRecording(int recordLength) {
  CSingleLock hold(&lock, TRUE);
  run.recordLength = recordLength;
  stopRequest = 0;
  recorded = 0;
  endCount = 0;
  sweepPosition = 0;
  firstData = 0;
  std::memset(latest, 0, sizeof latest);
  // State 1 makes ProcessFrame append frames to the record.
  state = 1;
  averagingCounter = 0;
  // Averaging restarts here, so the first recorded value averages a full set of frames.
  averagingCount = AveragingCount(run.samplingChoice);
  std::memset(sums, 0, sizeof sums);
}

int CWvSerialPortMeasuredFunc::HasData() {
  CSingleLock hold(&lock, TRUE);
  return firstData;
}

void CWvSerialPortMeasuredFunc::GetLatestValues(int values[kChannels]) {
  CSingleLock hold(&lock, TRUE);
  for (int i = 0; i < kChannels; ++i) values[i] = firstData ? latest[i] : 0;
}

int CWvSerialPortMeasuredFunc::GetLatestValuesForDisplay(int* position, int values[kChannels]) {
  // The worker reads the geometry under the lock while it puts points and scrolls.
  CSingleLock hold(&lock, TRUE);
  ComputeDisplayGeometry();
  if (firstData) {
    *position = std::min(framesPerScreen, std::max(sweepPosition - 1, 0));
    std::copy(latest, latest + kChannels, values);
  } else {
    *position = 0;
    std::fill(values, values + kChannels, 0);
  }
  return ChannelCount();
}

bool CWvSerialPortMeasuredFunc::TakeReadout(int values[kChannels]) {
  // Only values the worker announced are taken; a stop (0) or a message already answered (1)
  // leaves the word as it is.
  int posted = kReadoutPosted;
  // The worker moves the word from armed to posted, this moves it to showing while copying, and
  // the next step arms it again for the next value.
  if (!readoutHandshake.compare_exchange_strong(posted, kReadoutShowing)) return false;
  {
    CSingleLock hold(&lock, TRUE);
    std::copy(readoutValues, readoutValues + kChannels, values);
  }
  int showing = kReadoutShowing;
  readoutHandshake.compare_exchange_strong(showing, kReadoutArmed);  // a stop may have ended it
  return true;
}

// ---- Worker -----------------------------------------------------------------------------------

void CWvSerialPortMeasuredFunc::ProcessFrame(const int* values) {
  bool postReadout = false;
  bool recording = false;
  {
    CSingleLock hold(&lock, TRUE);
    recording = state == 1;
    ++framesTaken;
    // An unfinished average has still counted the frame in framesTaken, but nothing is stored,
    // recorded or drawn for it.
    if (AverageSampleLocked(values) == 0) return;
    StoreLatestValuesLocked(latest, &postReadout);
  }
  // The message goes out after the lock is released.
  if (postReadout && run.readoutWindow) ::PostMessage(run.readoutWindow, kReadoutMessage, 0, 0);
  // AppendToRecord reads the values through GetLatestValues, which takes the lock itself.
  if (recording) AppendToRecord();
  CSingleLock hold(&lock, TRUE);
  if (compressed) {
    PutDisplayPointCompressedLocked();
  } else {
    PutDisplayPointLocked();
  }
}

// Averages over N frames; 1 when `latest` holds a new value.
int CWvSerialPortMeasuredFunc::AverageSampleLocked(const int* values) {
  const int n = ChannelCount();
  // A count of 0 is taken as 1.
  const int count = averagingCount == 0 ? 1 : averagingCount;
  if (count < 2) {
    for (int i = 0; i < kChannels; ++i) latest[i] = i < n ? values[i] : 0;
  } else {
    for (int i = 0; i < kChannels; ++i) sums[i] = i < n ? sums[i] + values[i] : 0;
    // With a count of 5, frames 1 to 4 only add; the fifth divides, so values 1, 2, 3, 4 and 5
    // give 3, and sums of -7 over 2 give -3.
    if (averagingCounter + 1 < count) {
      ++averagingCounter;
      return 0;
    }
    for (int i = 0; i < kChannels; ++i) latest[i] = sums[i] / count;  // truncates toward zero
  }
  averagingCounter = 0;
  // The count is read again from the run's choice after each value.
  averagingCount = AveragingCount(run.samplingChoice);
  std::memset(sums, 0, sizeof sums);
  return 1;
}

void CWvSerialPortMeasuredFunc::StoreLatestValuesLocked(const int* values, bool* postReadout) {
  const int n = ChannelCount();
  for (int i = 0; i < kChannels; ++i) latest[i] = i < n ? values[i] : 0;
  int armed = kReadoutArmed;
  // Only an armed word takes new values, so values already posted or showing stay unchanged until
  // the readout is taken.
  if (readoutHandshake.compare_exchange_strong(armed, kReadoutPosted)) {
    std::copy(latest, latest + kChannels, readoutValues);
    *postReadout = true;
  }
  firstData = 1;
}

void CWvSerialPortMeasuredFunc::AppendToRecord() {
  const int n = ChannelCount();
  const int length = run.recordLength;
  const int stop = stopRequest.load();
  int r = recorded.load();
  // Frame r goes to row r, n interleaved 16-bit values; the cast keeps only the low 16 bits of
  // each value.
  if (r < length && run.samples) {
    int values[kChannels];
    GetLatestValues(values);
    for (int i = 0; i < n; ++i)
      run.samples[static_cast<std::int64_t>(r) * n + i] = static_cast<std::int16_t>(values[i]);
  }
  // With length 3, frames fill rows 0 to 2 and r stops at 3; later frames store nothing and set
  // endCount to 3 again.
  r = std::min(r + 1, length);
  recorded = r;
  // The stop flag was read before storing, so the frame being processed is still recorded.
  if (r >= length || stop == 1) {
    endCount = r;
    stopRequest = 1;
  }
}

void CWvSerialPortMeasuredFunc::PutDisplayPointLocked() {
  const int n = ChannelCount();
  const int p = sweepPosition;
  if (p >= 0 && p < kRingPoints) {
    for (int i = 0; i < n; ++i) workerRing[i][p] = static_cast<std::int16_t>(latest[i]);
  }
  sweepPosition = p + 1;
  // A full screen scrolls; the user-interface thread redraws from the rings on its next tick.
  if (p >= framesPerScreen) ScrollDisplayRingsLocked(false);
}

void CWvSerialPortMeasuredFunc::PutDisplayPointCompressedLocked() {
  const int p = sweepPosition;
  AccumulateEnvelope();
  const int column = static_cast<int>(std::floor(std::max(p, 0) * columnFactor));
  // A column is emitted on its last frame: at a factor near 0.12, frames 0 to 8 fall in column 0
  // and frame 8 emits it.
  if (static_cast<int>(std::floor((p + 1) * columnFactor)) > column) EmitEnvelopePoint(column);
  sweepPosition = p + 1;
  // Scrolls on the same frame as the uncompressed path, when p reaches g.
  if (p + 1 >= framesPerScreen + 1) ScrollDisplayRingsLocked(true);
}

void CWvSerialPortMeasuredFunc::AccumulateEnvelope() {
  const int n = ChannelCount();
  const int k = envelopeCounter + 1;
  for (int i = 0; i < kChannels; ++i) {
    if (i >= n) {
      minimum[i] = maximum[i] = minPosition[i] = maxPosition[i] = 0;
      continue;
    }
    // Strict comparisons keep the earliest position of each extreme.
    if (latest[i] < minimum[i]) {
      minimum[i] = latest[i];
      minPosition[i] = k;
    }
    if (latest[i] > maximum[i]) {
      maximum[i] = latest[i];
      maxPosition[i] = k;
    }
  }
  envelopeCounter = k;
}

void CWvSerialPortMeasuredFunc::EmitEnvelopePoint(int column) {
  const int n = ChannelCount();
  if (column >= 0 && 2 * column + 1 < kRingPoints) {
    for (int i = 0; i < n; ++i) {
      // The pair is written in the order the extremes came, so the trace follows the signal; equal
      // positions put the minimum first.
      const bool maxFirst = maxPosition[i] < minPosition[i];
      workerRing[i][2 * column] = static_cast<std::int16_t>(maxFirst ? maximum[i] : minimum[i]);
      workerRing[i][2 * column + 1] = static_cast<std::int16_t>(maxFirst ? minimum[i] : maximum[i]);
    }
  }
  // The envelope restarts even when the column lies outside the ring.
  ResetEnvelopeValues();
}

void CWvSerialPortMeasuredFunc::ScrollDisplayRingsLocked(bool compressedScroll) {
  const int n = ChannelCount();
  const int g = framesPerScreen;
  const int h = 3 * g / 4;
  int kept, start, position;
  if (!compressedScroll) {
    kept = h + 1;
    start = g - h;
    position = h + 1;
  } else {
    kept = keptCount;
    start = compressedScrollStart;
    position = liveAfterCompressedScroll;
  }
  kept = std::clamp(kept, 0, kScreenPoints);
  // Keeps start + kept inside the ring whatever the geometry gives.
  start = std::clamp(start, 0, kRingPoints - kept);
  for (int i = 0; i < n; ++i) {
    std::copy(workerRing[i] + start, workerRing[i] + start + kept, displayRing[i]);
    std::fill(displayRing[i] + kept, displayRing[i] + kScreenPoints, std::int16_t{0});
    // Writing the result back keeps both rings the same after a scroll.
    std::copy(displayRing[i], displayRing[i] + kScreenPoints, workerRing[i]);
  }
  sweepPosition = position;
  flushedPosition = kept;
  scrolled = 1;
  // flushedPosition = kept marks the kept points as already shown, and the pending flag asks the
  // next tick to redraw.
  flushPending = 1;
}

// ---- User-interface thread --------------------------------------------------------------------

void CWvSerialPortMeasuredFunc::FlushDisplayRings() {
  const int n = ChannelCount();
  CSingleLock hold(&lock, TRUE);
  int c = sweepPosition;
  // A frame position becomes a ring-point count: at a factor near 0.24, frame 1,000 gives 238.
  if (compressed) c = static_cast<int>(std::floor(std::max(c, 0) * pointFactor)) - 1;
  c = std::min(c, kRingPoints);
  const int b = std::max(flushedPosition, 0);
  // When b is not below c there are no new points and nothing is copied.
  for (int i = 0; i < n && b < c; ++i) std::copy(workerRing[i] + b, workerRing[i] + c, displayRing[i] + b);
  flushedPosition = std::max(c, 0);
  flushPending = 1;
}

int CWvSerialPortMeasuredFunc::SnapshotDisplay(std::int16_t* out, int channels, int points) {
  channels = std::clamp(channels, 0, kRingChannels);
  points = std::clamp(points, 0, kRingPoints);
  CSingleLock hold(&lock, TRUE);
  // Channel-major: channel i fills out[i*points] to out[i*points + points - 1], so out must hold
  // channels times points values.
  for (int i = 0; i < channels; ++i) std::copy(displayRing[i], displayRing[i] + points, out + i * points);
  return channels;
}
