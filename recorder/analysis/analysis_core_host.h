// The analysis engine bound to the recorder core: the live condition set, the sample memory
// and the job state reached through the published pointers.
#pragma once

#include "recorder/analysis/analysis_host.h"

class CWvAnalysisFunc;

namespace wv::analysis {

class WvCoreAnalysisHost : public WvAnalysisHost {
 public:
  double PeriodMs() const override;
  double RecordSeconds() const override;
  int SamplesPerChannel() const override;
  int RatePosition() const override;
  std::string ChannelUnit(int channel) const override;
  bool IsRecorded(int channel) const override;
  int RecordedChannelCount() const override;
  WvChannelScale ChannelScale(int channel) const override;
  int JobKind() const override;
  int AnalysisType() const override;
  int ReadChannelValues(int channel, int first, int count, int clearCount, double* out) override;
  int ReadChannelValuesFrom(int channel, int lead, int first, int count, int bufferSize, double* out) override;
  int ReadRawSamples(int channel, int first, int count, std::int16_t* out) const override;
  int WriteRawSamples(int channel, int first, int count, const std::int16_t* in) override;
  std::int16_t* WorkArea(int n) override;
  float* WorkAreaFloats(int n) override;
  std::int64_t WorkAreaCapacity(int recordedChannels) const override;
  void SaveLiveToSet(int set) override;
  bool IsRecordedInSet(int set, int channel) const override;
  int SamplesInSet(int set) const override;
  void MoveDataToTail() override;
  const std::int16_t* TailCopy() const override;
  std::int16_t* SampleBuffer() override;
  void SetRecorded(int channel, bool recorded) override;
  std::string ChannelName(int channel) const override;
  void SetChannelName(int channel, const std::string& text) override;
  void SetChannelUnit(int channel, const std::string& text) override;
  void SetCalibrationPoints(int channel, double x1, double y1, double x2, double y2) override;
  void CheckChannelCalibrations() override;
  void ApplyAfterRecording() override;
  void FocusView() override;
};

// Attaches the engine to the core (one host for the program) and gives the core the engine's
// reset and its count of values read, keeping the other entries of the core's link.
void BindAnalysisEngineToCore(CWvAnalysisFunc* engine);

}  // namespace wv::analysis
