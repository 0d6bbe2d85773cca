// A recording in memory that stands in for the core and the graph engine in the tests and
// benchmarks of the channel operations, wave edits and the R-point detector: 16 channels,
// the eight work areas, calibrations, a saved ECG condition set and the edit state.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "recorder/analysis/analysis_host.h"
#include "recorder/analysis/channel_edit_host.h"
#include "recorder/core/graph_edit_seam.h"
#include "recorder/core/line_cursor_set.h"

namespace wv::analysis::testing {

// A recording of 16 channels in memory with its work areas, calibrations and the graph
// engine's edit state.
class SyntheticRecording : public WvAnalysisHost, public WvChannelEditHost, public WvGraphEditSeam {
 public:
  // Channels start as zeros and only channel 0 is recorded. The eight work areas have a fixed
  // capacity of samples + 64 places, independent of the recorded channels, plus 8 spare places at
  // the end.
  SyntheticRecording(int samples, double periodMs, int clock)
      : samples_(samples),
        periodMs_(periodMs),
        clock_(clock),
        channels_(16, std::vector<std::int16_t>(samples, 0)),
        workCapacity_(samples + 64),
        work_(static_cast<size_t>(workCapacity_) * 8 + 8),
        cursors_(std::make_unique<CWvLineCursorSet>()) {
    for (auto& s : scales_) s = WvChannelScale{};
    recorded_[0] = true;
  }

  std::vector<std::int16_t>& Channel(int ch) { return channels_[ch]; }
  void SetRecordedFlag(int ch, bool on) { recorded_[ch] = on; }
  void SetScale(int ch, const WvChannelScale& s) { scales_[ch] = s; }
  // Answers of set 2 in SamplesInSet, PeriodMsOfSet and SamplesOfSet; every other set number
  // reports the live recording.
  void SetEcgSet(double periodMs, int samples) {
    ecgPeriodMs_ = periodMs;
    ecgSamples_ = samples;
  }
  // Returned by EditKind, EditChannel and DetrendReference.
  void SetEdit(int kind, int channel, int reference) {
    editKind_ = kind;
    editChannel_ = channel;
    reference_ = reference;
  }
  // Copies the positions into the cursor set and sets its count to match; Cursors() reads back
  // exactly that many.
  void SetCursors(const std::vector<int>& positions) {
    cursors_->cursorCount = static_cast<int>(positions.size());
    std::copy(positions.begin(), positions.end(), cursors_->cursorPositions);
  }
  std::vector<int> Cursors() const {
    return std::vector<int>(cursors_->cursorPositions, cursors_->cursorPositions + cursors_->cursorCount);
  }
  // Sets the world width and pixel width that PixelToSample scales by.
  void SetPane(double worldWidth, int pixels) {
    paneWorld_ = worldWidth;
    panePixels_ = pixels;
  }

  // Calls made into the core.
  std::vector<std::pair<int, double>> derivativeUnits, integralUnits;
  std::vector<int> normalised;
  int workAreaUpdates = 0;
  std::vector<int> centred;
  int repaints = 0;

  // ---- WvAnalysisHost ----
  double PeriodMs() const override { return periodMs_; }
  double RecordSeconds() const override { return samples_ * periodMs_ / 1000.0; }
  int SamplesPerChannel() const override { return samples_; }
  int RatePosition() const override { return clock_; }
  std::string ChannelUnit(int) const override { return "mV"; }
  // Channel numbers are masked with & 15, so 17 reads channel 1; Channel() and SetRecordedFlag do
  // not mask.
  bool IsRecorded(int channel) const override { return recorded_[channel & 15]; }
  int RecordedChannelCount() const override {
    return static_cast<int>(std::count(std::begin(recorded_), std::end(recorded_), true));
  }
  WvChannelScale ChannelScale(int channel) const override { return scales_[channel & 15]; }
  int JobKind() const override { return 4; }
  int AnalysisType() const override { return 0; }
  // Both value reads return 0 without touching `out`; only the raw sample paths carry data here.
  int ReadChannelValues(int, int, int, int, double*) override { return 0; }
  int ReadChannelValuesFrom(int, int, int, int, int, double*) override { return 0; }
  int ReadRawSamples(int channel, int first, int count, std::int16_t* out) const override {
    // A negative first, a count of 0 or less, or a first past the end moves nothing; otherwise
    // min(count, samples - first) samples move. Example: 1000 samples, first 990, count 20 move
    // 10.
    if (first < 0 || count <= 0 || first >= samples_) return 0;
    const int moved = std::min(count, samples_ - first);
    std::copy_n(channels_[channel & 15].begin() + first, moved, out);
    return moved;
  }
  int WriteRawSamples(int channel, int first, int count, const std::int16_t* in) override {
    if (first < 0 || count <= 0 || first >= samples_) return 0;
    const int moved = std::min(count, samples_ - first);
    std::copy_n(in, moved, channels_[channel & 15].begin() + first);
    return moved;
  }
  std::int16_t* WorkArea(int n) override {
    // Area numbers are clamped to 0..7, so -1 gives area 0 and 9 gives area 7.
    return work_.data() + static_cast<size_t>(std::clamp(n, 0, 7)) * workCapacity_;
  }
  float* WorkAreaFloats(int n) override {
    std::int16_t* start = WorkArea(n);
    if (reinterpret_cast<std::uintptr_t>(start) % alignof(float) != 0) ++start;
    return reinterpret_cast<float*>(start);
  }
  std::int64_t WorkAreaCapacity(int) const override { return workCapacity_; }
  void SaveLiveToSet(int) override {}
  bool IsRecordedInSet(int, int) const override { return false; }
  // Set 2 is the one SetEcgSet configures; every other set number reports the live sample count.
  int SamplesInSet(int set) const override { return set == 2 ? ecgSamples_ : samples_; }
  void MoveDataToTail() override {}
  // There is no tail copy or frame buffer here: both return null.
  const std::int16_t* TailCopy() const override { return nullptr; }
  std::int16_t* SampleBuffer() override { return nullptr; }
  void SetRecorded(int channel, bool recorded) override { recorded_[channel & 15] = recorded; }
  std::string ChannelName(int) const override { return {}; }
  void SetChannelName(int, const std::string&) override {}
  void SetChannelUnit(int, const std::string&) override {}
  void SetCalibrationPoints(int, double, double, double, double) override {}
  void CheckChannelCalibrations() override {}
  void ApplyAfterRecording() override {}
  void FocusView() override {}

  // ---- WvChannelEditHost ----
  void SetDerivativeUnit(int channel, double fullScale) override { derivativeUnits.emplace_back(channel, fullScale); }
  void SetIntegralUnit(int channel, double fullScale) override { integralUnits.emplace_back(channel, fullScale); }
  void NormalizeCalibrationToSlope(int channel) override { normalised.push_back(channel); }
  void UpdateWorkAreaOffsets() override { ++workAreaUpdates; }
  double PeriodMsOfSet(int set) const override { return set == 2 ? ecgPeriodMs_ : periodMs_; }
  int SamplesOfSet(int set) const override { return set == 2 ? ecgSamples_ : samples_; }

  // ---- WvGraphEditSeam ----
  int EditKind() const override { return editKind_; }
  int EditChannel() const override { return editChannel_; }
  int DetrendReference() const override { return reference_; }
  int ArithmeticOperation() const override { return arithmeticOp; }
  double ArithmeticConstant() const override { return arithmeticConstant; }
  CWvLineCursorSet& LineCursors() override { return *cursors_; }
  void CenterWindowAt(int sample) override { centred.push_back(sample); }
  int PixelToSample(int x) const override {
    // Truncates x * world / pixels. Example: SetPane(2000, 500) maps pixel 10 to sample 40; the
    // default 1000 / 1000 maps each pixel to itself, and 0 pixels returns x unchanged.
    return panePixels_ > 0 ? static_cast<int>(x * paneWorld_ / panePixels_) : x;
  }
  double PaneWorldWidth() const override { return paneWorld_; }
  int PanePixelWidth() const override { return panePixels_; }
  void EraseCursors() override {}
  // Only the number of repaints is kept; the job codes are dropped.
  void RepaintWithJobCode(int, int) override { ++repaints; }
  void RedrawCursorsInWindow() override {}
  void RefreshReadoutEditLabels() override {}

  // Set directly by tests; returned by ArithmeticOperation and ArithmeticConstant.
  int arithmeticOp = 0;
  double arithmeticConstant = 0.0;

 private:
  int samples_;
  double periodMs_;
  int clock_;
  std::vector<std::vector<std::int16_t>> channels_;
  bool recorded_[16] = {};
  WvChannelScale scales_[16];
  int workCapacity_;
  std::vector<std::int16_t> work_;
  std::unique_ptr<CWvLineCursorSet> cursors_;
  double ecgPeriodMs_ = 1.0;
  int ecgSamples_ = 0;
  int editKind_ = 0, editChannel_ = 0, reference_ = 0;
  double paneWorld_ = 1000.0;
  int panePixels_ = 1000;
};

}  // namespace wv::analysis::testing

#include "recorder/analysis/tests/recording_monitor.h"
