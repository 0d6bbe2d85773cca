// What the channel operations, the wave edits and the R-point detector need of the
// recorder beyond the analysis host: the scale updates that follow an operation, the
// work-area layout and the ECG record kept in a saved condition set. The recorder binds it
// to the recording conditions; tests bind a synthetic recording.
#pragma once

class WvChannelEditHost {
 public:
  virtual ~WvChannelEditHost() = default;
  // Unit + "/s" (or + "･s") and a calibration whose 16-bit full scale reads fullScale.
  virtual void SetDerivativeUnit(int channel, double fullScale) = 0;
  virtual void SetIntegralUnit(int channel, double fullScale) = 0;
  // Keeps the channel's slope and drops its offset.
  virtual void NormalizeCalibrationToSlope(int channel) = 0;
  // Recomputes the work-area offsets of the sample memory for the live recording.
  virtual void UpdateWorkAreaOffsets() = 0;
  // Sampling period (ms) and samples per channel of a saved condition set.
  virtual double PeriodMsOfSet(int set) const = 0;
  virtual int SamplesOfSet(int set) const = 0;
};
