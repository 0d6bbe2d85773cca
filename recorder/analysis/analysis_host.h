// What the analysis engine reaches of the rest of the recorder: the live recording
// (period, channels, samples, scales, work areas) and the job state. The recorder binds the
// engine to the core's condition set and sample memory; tests bind a synthetic recording.
#pragma once

#include <cstdint>
#include <string>

#include "recorder/core/job_state.h"

namespace wv::analysis {

// Scale of one channel record: value = slope * (raw * voltsPerCount) + offset and
// raw = trunc((value * inverseSlope + inverseOffset) * countsFactor).
struct WvChannelScale {
  double voltsPerCount = 1.0;
  double slope = 1.0;
  double offset = 0.0;
  double inverseSlope = 1.0;
  double inverseOffset = 0.0;
  double countsFactor = 1.0;
};

class WvAnalysisHost {
 public:
  virtual ~WvAnalysisHost() = default;

  // Live condition set.
  virtual double PeriodMs() const = 0;       // sampling period dt in ms
  virtual double RecordSeconds() const = 0;  // record length in s
  virtual int SamplesPerChannel() const = 0;
  virtual int RatePosition() const = 0;                    // index of dt in the 31-rate table, -1 when none
  virtual std::string ChannelUnit(int channel) const = 0;  // CP932 text
  virtual bool IsRecorded(int channel) const = 0;
  virtual int RecordedChannelCount() const = 0;
  virtual WvChannelScale ChannelScale(int channel) const = 0;

  // Job state: a wv::JobKind and a wv::AnalysisType.
  virtual int JobKind() const = 0;
  virtual int AnalysisType() const = 0;

  // Engineering values of a channel section (the core's ReadChannelValues and
  // ReadChannelValuesFrom); both return the number of values read.
  virtual int ReadChannelValues(int channel, int first, int count, int clearCount, double* out) = 0;
  virtual int ReadChannelValuesFrom(int channel, int lead, int first, int count, int bufferSize, double* out) = 0;
  // Raw 16-bit samples of a channel; both clip to the record and return the count moved.
  virtual int ReadRawSamples(int channel, int first, int count, std::int16_t* out) const = 0;
  virtual int WriteRawSamples(int channel, int first, int count, const std::int16_t* in) = 0;

  // Sample memory: one-channel work area n (0..7); the same area as single-precision values
  // (its start, moved up by one 16-bit place when needed for alignment); the 16-bit places of
  // one work area when the given number of channels is recorded.
  virtual std::int16_t* WorkArea(int n) = 0;
  virtual float* WorkAreaFloats(int n) = 0;
  virtual std::int64_t WorkAreaCapacity(int recordedChannels) const = 0;

  // Layout changes of the LF/HF trend channels.
  virtual void SaveLiveToSet(int set) = 0;
  virtual bool IsRecordedInSet(int set, int channel) const = 0;
  virtual int SamplesInSet(int set) const = 0;
  virtual void MoveDataToTail() = 0;
  virtual const std::int16_t* TailCopy() const = 0;
  virtual std::int16_t* SampleBuffer() = 0;
  virtual void SetRecorded(int channel, bool recorded) = 0;
  virtual std::string ChannelName(int channel) const = 0;
  virtual void SetChannelName(int channel, const std::string& text) = 0;
  virtual void SetChannelUnit(int channel, const std::string& text) = 0;
  virtual void SetCalibrationPoints(int channel, double x1, double y1, double x2, double y2) = 0;
  virtual void CheckChannelCalibrations() = 0;
  virtual void ApplyAfterRecording() = 0;
  virtual void FocusView() = 0;
};

}  // namespace wv::analysis
