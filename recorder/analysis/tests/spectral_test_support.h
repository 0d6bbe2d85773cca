// Test support of the spectrum analyses: a synthetic recording behind the engine's host
// interface, a monitor that records its progress, and the reader of the reference vectors.
#pragma once

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "recorder/analysis/analysis_func.h"
#include "recorder/analysis/sample_convert.h"
#include "recorder/analysis/tests/recording_monitor.h"

namespace wv::analysis::testing {

// Rows of whitespace-separated numbers of a reference file; '#' lines are skipped.
inline std::vector<std::vector<double>> ReadVectors(const std::string& name) {
  // Reads the named file from the WV_ANALYSIS_TESTDATA directory; a missing or unreadable file
  // yields no lines, so the result is empty and the callers' size assertions fail instead of
  // reading garbage.
  std::ifstream in(std::string(WV_ANALYSIS_TESTDATA) + "/" + name);
  std::vector<std::vector<double>> rows;
  std::string line;
  while (std::getline(in, line)) {
    // Only a '#' in the very first column marks a comment; an indented '#' line is parsed as data
    // and ends up as an empty or partial row.
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    std::vector<double> row;
    double v;
    while (s >> v) row.push_back(v);
    rows.push_back(row);
  }
  return rows;
}

inline std::vector<double> Column(const std::vector<std::vector<double>>& rows, std::size_t c) {
  std::vector<double> out;
  // at() throws std::out_of_range when a row has fewer than c + 1 numbers, so a short or empty row
  // aborts the whole column instead of padding it.
  for (const auto& r : rows) out.push_back(r.at(c));
  return out;
}

// A recording of 16 channels held as engineering values with an identity scale: the raw
// sample of a value is the value truncated to 16 bits.
class FakeRecording : public WvAnalysisHost {
 public:
  // Every one of the 16 channels gets `samples` zero values; tests then fill them through
  // Values().
  explicit FakeRecording(int samples = 0, double periodMs = 1.0) : periodMs_(periodMs) { SetSamples(samples); }
  void SetSamples(int samples) {
    // Resizing discards all earlier values: every channel is refilled with zeros.
    for (auto& v : values_) v.assign(static_cast<std::size_t>(samples), 0.0);
  }
  // The returned reference is live: what a test writes here is what ReadChannelValues,
  // ReadRawSamples and MoveDataToTail see. c is not range-checked.
  std::vector<double>& Values(int c) { return values_[c]; }
  void Record(int c, bool on = true) { recorded_[c] = on; }

  double periodMs_ = 1.0;
  // These three are returned unchanged by JobKind, AnalysisType and RatePosition; tests overwrite
  // them directly, as the transfer test sets analysisType_ to 2.
  int jobKind_ = 5;
  int analysisType_ = 1;
  int ratePosition_ = 9;
  std::string units_[16];
  std::string names_[16];
  // No channel starts recorded, so RecordedChannelCount is 0 and the work areas start at offset 0
  // until Record or SetRecorded is called.
  bool recorded_[16] = {};
  // Snapshot taken by SaveLiveToSet; the set number is ignored, so every set reports the same
  // flags and sample count.
  bool setRecorded_[16] = {};
  int setSamples_ = 0;
  WvChannelScale scales_[16];
  // Empty until AllocateMemory, in which case WorkAreaCapacity is 0 and every work area starts at
  // the buffer's start.
  std::vector<std::int16_t> memory_;  // sample buffer with work areas
  // Call counters of SaveLiveToSet, MoveDataToTail and ApplyAfterRecording, for tests to assert
  // on.
  int saves_ = 0, tailMoves_ = 0, afterRecording_ = 0;
  std::vector<std::int16_t> tail_;

  // Lays out a sample buffer of `values` 16-bit places: frames, then eight work areas of
  // values / (recorded + 8) places each.
  void AllocateMemory(std::int64_t values) { memory_.assign(static_cast<std::size_t>(values), 0); }

  double PeriodMs() const override { return periodMs_; }
  // Example: 2048 samples at 1 ms give 2.048 s, the endSec the transfer test sets.
  double RecordSeconds() const override { return Samples() * periodMs_ / 1000.0; }
  int SamplesPerChannel() const override { return Samples(); }
  int RatePosition() const override { return ratePosition_; }
  std::string ChannelUnit(int c) const override { return units_[c]; }
  bool IsRecorded(int c) const override { return recorded_[c]; }
  int RecordedChannelCount() const override {
    int n = 0;
    for (bool r : recorded_) n += r ? 1 : 0;
    return n;
  }
  WvChannelScale ChannelScale(int c) const override { return scales_[c]; }
  int JobKind() const override { return jobKind_; }
  int AnalysisType() const override { return analysisType_; }

  int ReadChannelValues(int c, int first, int count, int clearCount, double* out) override {
    // The first clearCount places are zeroed even when nothing is read; then min(count, samples -
    // first) values are copied. Example: 2048 samples, first 2000, count 256 copies 48 and returns
    // 48.
    for (int i = 0; i < clearCount; ++i) out[i] = 0.0;
    const int s = Samples();
    if (first < 0 || first >= s) return 0;
    const int n = count < s - first ? count : s - first;
    for (int i = 0; i < n; ++i) out[i] = values_[c][first + i];
    return n;
  }
  int ReadChannelValuesFrom(int c, int lead, int first, int count, int size, double* out) override {
    for (int i = 0; i < size; ++i) out[i] = 0.0;
    const int s = Samples();
    // The read window starts `lead` samples before `first`; places outside the recording stay 0
    // until the padding below.
    const int begin = first - lead;
    int read = 0, firstIn = -1, lastIn = -1;
    for (int i = 0; i < count && i < size; ++i) {
      const int pos = begin + i;
      if (pos >= 0 && pos < s) {
        out[i] = values_[c][pos];
        if (firstIn < 0) firstIn = i;
        lastIn = i;
        ++read;
      }
    }
    if (read == 0) return 0;
    // Places before the recording are filled with the mean of the firstIn values that follow them.
    // Example: begin -3 gives firstIn 3, so out[0..2] become the mean of out[3..5].
    double head = 0.0;
    for (int i = 0; i < firstIn && firstIn + i < size; ++i) head += out[firstIn + i];
    if (firstIn > 0) {
      head /= firstIn;
      for (int i = 0; i < firstIn; ++i) out[i] = head;
    }
    // Past the end, the rest up to `size` gets the mean of the last min(samples, lead) values
    // read, counted back from lastIn; with lead 0 that mean is 0.
    if (begin + count > s) {
      const int n = s < lead ? s : lead;
      double tail = 0.0;
      for (int i = 0; i < n; ++i) tail += out[lastIn - i];
      tail /= n > 0 ? n : 1;
      for (int i = lastIn + 1; i < size; ++i) out[i] = tail;
    }
    return read;
  }
  int ReadRawSamples(int c, int first, int count, std::int16_t* out) const override {
    const int s = Samples();
    int n = 0;
    for (; n < count && first + n < s; ++n) out[n] = TruncToInt16(values_[c][first + n]);
    return n;
  }
  int WriteRawSamples(int c, int first, int count, const std::int16_t* in) override {
    const int s = Samples();
    int n = 0;
    // The raw count is stored as the value itself, matching the identity scale, so integer values
    // within 16 bits survive a raw write and read.
    for (; n < count && first + n < s; ++n) values_[c][first + n] = in[n];
    return n;
  }
  std::int16_t* WorkArea(int n) override {
    // The areas move with the channel count, as the core recomputes them.
    const int channels = RecordedChannelCount();
    // Capacity is size / (recorded + 8) and area n starts after `channels` frame areas. Example:
    // 1000 places, 2 recorded: capacity 100, area 0 at 200, area 7 at 900; a change of the
    // recorded set moves every area.
    return memory_.data() + WorkAreaCapacity(channels) * (channels + n);
  }
  float* WorkAreaFloats(int n) override {
    std::int16_t* p = WorkArea(n);
    // A start that is not float-aligned is moved one 16-bit place on, so the float view begins at
    // most one place after the area.
    if (reinterpret_cast<std::uintptr_t>(p) % alignof(float) != 0) ++p;
    return reinterpret_cast<float*>(p);
  }
  std::int64_t WorkAreaCapacity(int recorded) const override {
    return static_cast<std::int64_t>(memory_.size()) / (recorded + 8);
  }
  void SaveLiveToSet(int) override {
    ++saves_;
    // Copies the live recorded flags and sample count; these answer IsRecordedInSet and
    // SamplesInSet for any set number.
    for (int c = 0; c < wv::kChannelCount; ++c) setRecorded_[c] = recorded_[c];
    setSamples_ = Samples();
  }
  bool IsRecordedInSet(int, int c) const override { return setRecorded_[c]; }
  int SamplesInSet(int) const override { return setSamples_; }
  // The frames are the interleaved raw samples of the recorded channels.
  void MoveDataToTail() override {
    ++tailMoves_;
    // Rebuilt on each call, frame by frame, recorded channels in ascending order; a pointer from
    // TailCopy may not survive the next call, since the vector is cleared and refilled.
    tail_.clear();
    for (int i = 0; i < Samples(); ++i)
      for (int c = 0; c < wv::kChannelCount; ++c)
        if (recorded_[c]) tail_.push_back(TruncToInt16(values_[c][i]));
  }
  const std::int16_t* TailCopy() const override { return tail_.data(); }
  std::int16_t* SampleBuffer() override { return memory_.data(); }
  void SetRecorded(int c, bool on) override { recorded_[c] = on; }
  std::string ChannelName(int c) const override { return names_[c]; }
  void SetChannelName(int c, const std::string& t) override { names_[c] = t; }
  void SetChannelUnit(int c, const std::string& t) override { units_[c] = t; }
  void SetCalibrationPoints(int c, double x1, double y1, double x2, double y2) override {
    // Engineering value = slope * volts, 10 V at 32768 counts.
    const double slope = (x2 != x1) ? (y2 - y1) / (x2 - x1) : 1.0;
    WvChannelScale s;
    s.voltsPerCount = 10.0 / 32768.0;
    // 3276.8 counts per volt is the reciprocal of voltsPerCount, 32768 / 10.
    s.countsFactor = 3276.8;
    s.slope = slope != 0.0 ? slope : 1.0;
    s.offset = y1 - s.slope * x1;
    s.inverseSlope = 1.0 / s.slope;
    s.inverseOffset = -s.offset / s.slope;
    scales_[c] = s;
  }
  void CheckChannelCalibrations() override {}
  void ApplyAfterRecording() override { ++afterRecording_; }
  void FocusView() override {}

 private:
  // The sample count is channel 0's length; SetSamples keeps all channels the same length.
  int Samples() const { return static_cast<int>(values_[0].size()); }
  std::vector<double> values_[16];
};

// Progress percentages sent while a test runs.
inline std::vector<int>& SentPercents() {
  // One list for the whole test process; nothing here clears it, so entries pile up across tests
  // unless a test clears it first.
  static std::vector<int> sent;
  return sent;
}
inline void CaptureProgress(HWND, UINT message, WPARAM wParam, LPARAM) {
  // Only position messages are kept, with wParam taken as the percentage; every other message is
  // dropped.
  if (message == kWvProgressSetPos) SentPercents().push_back(static_cast<int>(wParam));
}

// A fresh engine bound to a recording, with start-up defaults.
inline std::unique_ptr<CWvAnalysisFunc> MakeEngine(FakeRecording& rec) {
  auto engine = std::make_unique<CWvAnalysisFunc>();
  // The host is attached before Initialize so that Initialize sees the recording, as the
  // engine-defaults test relies on for its Gabor time span.
  engine->AttachHost(&rec);
  engine->Initialize();
  return engine;
}

}  // namespace wv::analysis::testing
