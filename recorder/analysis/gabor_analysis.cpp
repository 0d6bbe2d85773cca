// Gabor wavelet map and the LF/HF trend channels built from the same kernels.
#include <cstring>

#include "platform/base/msgbox.h"
#include "recorder/analysis/analysis_func.h"
#include "recorder/analysis/range_clamp.h"
#include "recorder/analysis/spectra/gabor_trend.h"
#include "recorder/analysis/spectra/gabor_wavelet.h"
#include "recorder/analysis/spectra/sweep_generator.h"
#include "recorder/core/channel_number.h"
#include "recorder/core/wave_header.h"

using wv::analysis::ClampInt;
using wv::analysis::WvAnalysisMonitor;

namespace {
// Packs base length, octaves and subdivisions into the layout that every level and kernel query
// below is computed from, so those answers always follow the current m_gabor settings.
wv::analysis::WvGaborLayout LayoutOf(const CWvGaborWaveletPara& g) { return {g.baseLength, g.octaves, g.subdivisions}; }

// Indexed by kind: 0 LF, 1 HF, 2 ratio. Kinds below 2 get the power unit label, and the ratio gets
// no unit.
const char* const kTrendNames[3] = {"LF Power", "HF Power", "LF/HF"};
}  // namespace

// ---- levels and kernels ----

int CWvAnalysisFunc::GetGaborLevelCount() const { return wv::analysis::GaborLevelCount(LayoutOf(m_gabor)); }

int CWvAnalysisFunc::GetGaborKernelLength(int level) const {
  return wv::analysis::GaborKernelLength(LayoutOf(m_gabor), level);
}

int CWvAnalysisFunc::GetGaborMaxKernelLength() const { return wv::analysis::GaborMaxKernelLength(LayoutOf(m_gabor)); }

// Level 0 sets highestHz and the last level sets lowestHz. The result depends on the sample
// period, so it is recomputed before any use.
void CWvAnalysisFunc::UpdateGaborFreqRange() {
  const double ts = PeriodSec();
  const int last = GetGaborLevelCount() - 1;
  m_gabor.lowestHz = wv::analysis::GaborCentreHz(m_gabor.cycleConstant, GetGaborKernelLength(last), ts);
  m_gabor.highestHz = wv::analysis::GaborCentreHz(m_gabor.cycleConstant, GetGaborKernelLength(0), ts);
}

// Clamps hz into the map's range, then walks from level 0 downward. Level i is chosen when its
// centre fc satisfies fc <= hz < the previous level's centre. Level 0's upper bound is 2 *
// highestHz, so hz == highestHz returns 0. If no level matches, the last level is returned.
int CWvAnalysisFunc::GetGaborLevelForFreq(double hz) {
  UpdateGaborFreqRange();
  const double ts = PeriodSec();
  if (hz < m_gabor.lowestHz) hz = m_gabor.lowestHz;
  if (hz > m_gabor.highestHz) hz = m_gabor.highestHz;
  const int count = GetGaborLevelCount();
  double upper = 2.0 * m_gabor.highestHz;
  for (int i = 0; i < count; ++i) {
    const double fc = wv::analysis::GaborCentreHz(m_gabor.cycleConstant, GetGaborKernelLength(i), ts);
    if (fc <= hz && hz < upper) return i;
    upper = fc;
  }
  return count - 1;
}

// Overwrites the shared m_kernelCos and m_kernelSin buffers, so a kernel must be built just before
// it is used.
int CWvAnalysisFunc::BuildGaborKernel(int level) {
  const int m = GetGaborKernelLength(level);
  wv::analysis::BuildGaborKernel(m, m_gabor.cycleConstant, PeriodSec(), m_kernelCos, m_kernelSin);
  return m;
}

double CWvAnalysisFunc::GetGaborPowerFactor(int level) const {
  return wv::analysis::GaborPowerFactor(GetGaborKernelLength(level), m_gabor.cycleConstant, PeriodSec());
}

// Centres a shorter kernel inside the window of the longest one. With a maximum of 512 and a level
// length of 128, the offset is 256 - 64 = 192. The offset never goes below 0.
int CWvAnalysisFunc::GetGaborWindowOffset(int level) const {
  const int h = GetGaborMaxKernelLength() / 2;
  const int offset = h - GetGaborKernelLength(level) / 2;
  return offset > 0 ? offset : 0;
}

// The factor, the kernel and the offset all come from the same level. The powers are written for
// `lines` output points spaced timePitch samples apart.
void CWvAnalysisFunc::ComputeGaborLevel(int level, const double* data, int lines, double* out) {
  const double e = GetGaborPowerFactor(level);
  const int m = BuildGaborKernel(level);
  const int w = GetGaborWindowOffset(level);
  wv::analysis::GaborLevelPowers(data, w, m, m_gabor.timePitch, lines, m_kernelCos, m_kernelSin, e, out);
}

// ---- rows ----

void CWvAnalysisFunc::StoreGaborLevelRow(int level, const double* values) {
  // An out-of-range level is clamped to the first or last row instead of being rejected. Rows are
  // kept in single precision.
  const int row = ClampInt(level, 0, GetGaborLevelCount() - 1);
  for (int t = 0; t < kWvGaborLines; ++t) m_gaborRows[row][t] = static_cast<float>(values[t]);
}

void CWvAnalysisFunc::LoadGaborLevelRow(int level, double* values) const {
  const int row = ClampInt(level, 0, GetGaborLevelCount() - 1);
  for (int t = 0; t < kWvGaborLines; ++t) values[t] = m_gaborRows[row][t];
}

// Returns a member buffer, so the next call overwrites what an earlier caller still points at.
const double* CWvAnalysisFunc::GetGaborLevelRow(int level) {
  LoadGaborLevelRow(level, m_gaborRow);
  return m_gaborRow;
}

void CWvAnalysisFunc::ClearGaborRows() { std::memset(m_gaborRows, 0, sizeof m_gaborRows); }

void CWvAnalysisFunc::FindMaxGaborMagnitude() {
  const int count = GetGaborLevelCount();
  // Only the first timeLines points of each row are scanned. The maximum starts at 0, so an
  // all-negative or empty map gives 0.
  const int lines = ClampInt(m_gabor.timeLines, 0, kWvGaborLines);
  double largest = 0.0;
  for (int l = 0; l < count; ++l)
    for (int t = 0; t < lines; ++t)
      if (m_gaborRows[l][t] > largest) largest = m_gaborRows[l][t];
  m_gabor.maxWaveletValue = largest;
}

// ---- wavelet map ----

void CWvAnalysisFunc::StartProgress(WvAnalysisMonitor* monitor, int octaves, int levels, int total) {
  // Takes a snapshot of the channel, so a change to m_gabor.channel during a run does not affect
  // the data being read.
  m_gabor.runChannel = m_gabor.channel;
  m_gabor.totalBlocks = total;
  // Gives about 20 progress steps. A total of 100 gives a step of 5, and any total under 40 gives
  // a step of 1.
  m_gabor.progressStep = total / 20 > 1 ? total / 20 : 1;
  m_gabor.doneBlocks = 0;
  if (!monitor) return;
  monitor->SetTitle("ｶﾞﾎﾞｰﾙｳｪｰﾌﾞﾚｯﾄ解析");
  monitor->SetCaptions("周波数ﾚﾍﾞﾙ :", "ｳｪｰﾌﾞﾚｯﾄ数：");
  monitor->SetCounters(octaves, levels, total);
  monitor->SetLastPercent(0);
  wv::analysis::SendProgressPercent(monitor->ProgressBar(), 0);
}

void CWvAnalysisFunc::PrepareGaborMonitor(WvAnalysisMonitor* monitor) {
  // Clears the result flag before a run; only a finished RunGaborWavelet sets it back to 1.
  m_gabor.resultFlag = 0;
  const int v = GetGaborLevelCount();
  StartProgress(monitor, m_gabor.octaves, v, v);
}

int CWvAnalysisFunc::RunGaborWavelet(WvAnalysisMonitor* monitor) {
  if (monitor) monitor->SetTitle("周波数解析実行中");
  ClearGaborRows();
  const double ts = PeriodSec();
  // The clamped pitch is written back so that timeSpanSec and the exports use the value actually
  // applied.
  const int pitch = ClampInt(m_gabor.timePitch, 1, 110);
  m_gabor.timePitch = pitch;
  const int lines = ClampInt(m_gabor.timeLines, 1, kWvGaborLines);
  // The exports describe the map by its frequency range and time width.
  UpdateGaborFreqRange();
  m_gabor.timeSpanSec = lines * pitch * ts;
  const int mmax = GetGaborMaxKernelLength();
  const int half = mmax / 2;
  // The start time is converted to a sample index by truncation.
  const int first = static_cast<int>(m_gabor.startSec / ts);
  // Reads lines*pitch samples plus one full maximum kernel for padding. For example, 100 lines at
  // pitch 10 with a maximum kernel of 512 gives 1512 samples.
  const int count = lines * pitch + mmax;
  // The buffer is zeroed first, so any part the host does not fill (or all of it, when there is no
  // host) convolves as zeros.
  std::memset(m_gaborData, 0, sizeof m_gaborData);
  if (m_host)
    m_nValuesRead =
        m_host->ReadChannelValuesFrom(m_gabor.runChannel, half, first, count, kWvGaborDataSize, m_gaborData);
  const int levels = GetGaborLevelCount();
  for (int l = 0; l < levels; ++l) {
    ComputeGaborLevel(l, m_gaborData, lines, m_linePowers);
    // Points past `lines` are zeroed so that a shorter map leaves no values from a longer earlier
    // run in the stored row.
    for (int t = lines; t < kWvGaborLines; ++t) m_linePowers[t] = 0.0;
    StoreGaborLevelRow(l, m_linePowers);
    ++m_gabor.doneBlocks;
    StepProgress(monitor, m_gabor.doneBlocks, m_gabor.progressStep);
    // Rows computed before the stop stay stored, but resultFlag stays as it was and no maximum is
    // found.
    if (monitor && monitor->StopRequested()) return 0;  // stopped by the user: no map
  }
  StepProgress(monitor, m_gabor.doneBlocks, m_gabor.progressStep);
  m_gabor.resultFlag = 1;
  FindMaxGaborMagnitude();
  return 1;
}

// ---- LF/HF trend channels ----

void CWvAnalysisFunc::GaborBandLevels(int& lo, int& mid, int& hi) {
  // Higher frequencies map to lower level indices, so normally lo >= mid >= hi.
  lo = GetGaborLevelForFreq(m_band.lfStartHz);
  mid = GetGaborLevelForFreq(m_band.lfhfEdgeHz);
  hi = GetGaborLevelForFreq(m_band.hfEndHz);
}

// 1 LF only, 2 HF only, 3 LF and HF, 4 all three, 0 any other combination.
int CWvAnalysisFunc::GaborTrendCombination() const {
  // A ratio channel with only one of LF and HF set, or no channels at all, falls through to 0.
  const bool lf = m_gabor.lfChannel != -1, hf = m_gabor.hfChannel != -1, r = m_gabor.ratioChannel != -1;
  if (lf && !hf && !r) return 1;
  if (!lf && hf && !r) return 2;
  if (lf && hf) return r ? 4 : 3;
  return 0;
}

// The totals follow the level ranges summed in RunGaborLfHf. Cases 3 and 4 count (lo - mid + 1) +
// (mid - hi) = lo - hi + 1 blocks. The ratio itself adds no blocks.
void CWvAnalysisFunc::PrepareGaborLfHfMonitor(WvAnalysisMonitor* monitor) {
  int lo, mid, hi;
  GaborBandLevels(lo, mid, hi);
  int total = 0;
  switch (GaborTrendCombination()) {
    case 1: total = lo - mid + 1; break;
    case 2: total = mid - hi + 1; break;
    case 3:
    case 4: total = lo - hi + 1; break;
    default: total = 0; break;
  }
  StartProgress(monitor, m_gabor.octaves, GetGaborLevelCount(), total);
}

int CWvAnalysisFunc::ValidateGaborChannel() {
  const int c = wv::ClampChannel(m_gabor.channel);
  // Falls back first to the lowest recorded channel, then to channel 0. The chosen channel is
  // stored and returned.
  if (m_host && m_host->IsRecorded(c)) return m_gabor.channel = c;
  for (int i = 0; i < wv::kChannelCount; ++i)
    if (m_host && m_host->IsRecorded(i)) return m_gabor.channel = i;
  return m_gabor.channel = 0;
}

// Drops the ratio channel when it equals the source channel, LF when it equals the source or ratio
// channel, and HF when it equals the source, LF or ratio channel. Each is then clamped to -1..15.
// A ratio needs both LF and HF. Example: source 0, LF 3, HF 3, ratio 5 leaves LF 3, drops HF, and
// then drops the ratio.
void CWvAnalysisFunc::ResolveTrendChannels(int& lf, int& hf, int& r) const {
  const int g = m_gabor.channel;
  lf = m_gabor.lfChannel;
  hf = m_gabor.hfChannel;
  r = m_gabor.ratioChannel;
  if (r == g) r = -1;
  if (lf == g || lf == r) lf = -1;
  if (hf == g || hf == lf || hf == r) hf = -1;
  lf = ClampInt(lf, -1, 15);
  hf = ClampInt(hf, -1, 15);
  r = ClampInt(r, -1, 15);
  if (lf == -1 || hf == -1) r = -1;
}

void CWvAnalysisFunc::ValidateGaborChannels() {
  ResolveTrendChannels(m_gabor.lfChannel, m_gabor.hfChannel, m_gabor.ratioChannel);
}

// Checks the channels as configured, before they are resolved. Without a host, any channel in
// range counts as unrecorded.
int CWvAnalysisFunc::HasUnrecordedGaborChannel() const {
  for (int c : {m_gabor.lfChannel, m_gabor.hfChannel, m_gabor.ratioChannel})
    if (c >= 0 && c < wv::kChannelCount && !(m_host && m_host->IsRecorded(c))) return 1;
  return 0;
}

// Trend channels get their name and unit, an identity calibration of (0,0)-(1,1), and are marked
// recorded. Other channels that are not recorded lose their name and unit. Calls the host without
// a null check.
void CWvAnalysisFunc::ApplyTrendChannelNames() {
  const int trend[3] = {m_gabor.lfChannel, m_gabor.hfChannel, m_gabor.ratioChannel};
  for (int c = 0; c < wv::kChannelCount; ++c) {
    int kind = -1;
    for (int t = 0; t < 3; ++t)
      if (trend[t] == c) kind = t;
    if (kind >= 0) {
      m_host->SetChannelName(c, kTrendNames[kind]);
      m_host->SetChannelUnit(c, kind < 2 ? std::string(m_powerUnitLabel.GetString()) : std::string());
      m_host->SetCalibrationPoints(c, 0.0, 0.0, 1.0, 1.0);
      m_host->SetRecorded(c, true);
    } else if (!m_host->IsRecorded(c)) {
      m_host->SetChannelName(c, "");
      m_host->SetChannelUnit(c, "");
    }
  }
  m_host->CheckChannelCalibrations();
  m_host->ApplyAfterRecording();
}

// Set 2 holds the layout saved before the trend channels were marked recorded, and the live flags
// give the new layout. RepackFrames moves the frames from the tail copy into the sample buffer
// between the two layouts.
int CWvAnalysisFunc::RepackTrendChannels() {
  bool oldRecorded[wv::kChannelCount], newRecorded[wv::kChannelCount], isTrend[wv::kChannelCount];
  for (int c = 0; c < wv::kChannelCount; ++c) {
    oldRecorded[c] = m_host->IsRecordedInSet(2, c);
    newRecorded[c] = m_host->IsRecorded(c);
    isTrend[c] = c == m_gabor.lfChannel || c == m_gabor.hfChannel || c == m_gabor.ratioChannel;
  }
  wv::analysis::RepackFrames(m_host->TailCopy(), oldRecorded, m_host->SampleBuffer(), newRecorded, isTrend,
                             m_host->SamplesInSet(2));
  return 1;
}

// The unrecorded check runs before validation, on the raw settings. SaveLiveToSet(2) must come
// before ApplyTrendChannelNames so that set 2 still holds the old recorded flags that
// RepackTrendChannels compares against. The data is moved to the tail before the repack, which
// reads from there.
int CWvAnalysisFunc::BuildLfHfTrendChannels() {
  const int unrecorded = HasUnrecordedGaborChannel();
  ValidateGaborChannels();
  m_host->FocusView();
  m_host->SaveLiveToSet(2);
  if (unrecorded) m_host->MoveDataToTail();
  ApplyTrendChannelNames();
  if (unrecorded) RepackTrendChannels();
  return 1;
}

// New trend channels shrink every work area; the power sums (single precision from the first
// work area) and the padded channel (from the third) must still fit, or they would overwrite
// the recorded frames.
int CWvAnalysisFunc::CheckTrendMemory() {
  int lf, hf, r;
  ResolveTrendChannels(lf, hf, r);
  int channels = 0;
  for (int c = 0; c < wv::kChannelCount; ++c)
    if (m_host->IsRecorded(c) || c == lf || c == hf || c == r) ++channels;
  // Work area capacity per channel for the layout that will exist once the trend channels are
  // added.
  const long long capacity = m_host->WorkAreaCapacity(channels);
  const long long samples = m_host->SamplesPerChannel();
  const long long padded = samples + GetGaborMaxKernelLength();
  // One 16-bit place of slack for the alignment of the single-precision arrays.
  return samples + 1 <= capacity && padded + 1 <= 3 * capacity ? 1 : 0;
}

// Converts counts to values as raw * voltsPerCount * slope + offset, in chunks of 4096. A count of
// 10000 is read as 4096, 4096 and 1808. Places beyond what the host returns become 0.
void CWvAnalysisFunc::ReadChannelFloats(int channel, int first, int count, float* out) const {
  const wv::analysis::WvChannelScale s = m_host->ChannelScale(channel);
  const float vpc = static_cast<float>(s.voltsPerCount), slope = static_cast<float>(s.slope),
              offset = static_cast<float>(s.offset);
  constexpr int kChunk = 4096;
  std::int16_t raw[kChunk];
  for (int done = 0; done < count; done += kChunk) {
    const int n = count - done < kChunk ? count - done : kChunk;
    const int got = m_host->ReadRawSamples(channel, first + done, n, raw);
    for (int i = 0; i < n; ++i) out[done + i] = i < got ? raw[i] * vpc * slope + offset : 0.0f;
  }
}

// Needs room for samples + mmax floats.
void CWvAnalysisFunc::PrepareGaborLfHfData(int channel, float* padded) {
  // The channel at H .. H+S-1, the means of its first and last H values around it.
  const int samples = m_host->SamplesPerChannel();
  const int mmax = GetGaborMaxKernelLength();
  const int half = mmax / 2;
  ReadChannelFloats(channel, 0, samples, padded + half);
  // With fewer samples than half a kernel, the means cover all samples. With no samples, both pads
  // stay 0.
  const int edge = half < samples ? half : samples;
  float head = 0.0f, tail = 0.0f;
  for (int i = 0; i < edge; ++i) {
    head += padded[half + i];
    tail += padded[half + samples - 1 - i];
  }
  if (edge > 0) {
    head /= edge;
    tail /= edge;
  }
  for (int i = 0; i < half; ++i) padded[i] = head;
  // Example: 1000 samples with mmax 512 place the data at 256..1255, the head mean at 0..255 and
  // the tail mean at 1256..1511.
  for (int i = samples + half; i < samples + mmax; ++i) padded[i] = tail;
}

// The band powers of the trend are sums of level powers, and the levels are spaced linearly
// within each octave: a band counts as many levels as fall inside it, not its width on the
// frequency axis. Two equal pure tones at 0.1 and 0.25 Hz therefore give an LF/HF of about
// 3.4, not the 4 of their spectra. This is the method the trend channels are defined by, kept
// as it is; the frequency analysis gives band powers by width.
void CWvAnalysisFunc::AccumulateGaborLevelPower(int level, const float* padded, int samples, float* sums) {
  // The double kernel is narrowed into float copies because the sums and the padded data are
  // single precision. The powers are added into sums, so the caller zeroes sums first.
  const float e = static_cast<float>(GetGaborPowerFactor(level));
  const int m = BuildGaborKernel(level);
  for (int n = 0; n < m; ++n) {
    m_kernelCosF[n] = static_cast<float>(m_kernelCos[n]);
    m_kernelSinF[n] = static_cast<float>(m_kernelSin[n]);
  }
  wv::analysis::GaborAccumulatePowers(padded, GetGaborWindowOffset(level), m, m_gabor.pointsPerTrend, samples,
                                      m_kernelCosF, m_kernelSinF, e, sums);
}

float CWvAnalysisFunc::HoldTrendValues(float* sums, int samples) const {
  // With no valid combination, sums is left untouched and 0 is returned.
  if (GaborTrendCombination() == 0) return 0.0f;
  return wv::analysis::HoldBlocks(sums, samples, m_gabor.pointsPerTrend);
}

void CWvAnalysisFunc::SetTrendChannelScale(int channel, double largest) {
  // Any channel that is neither LF nor HF is treated as the ratio.
  const int kind = channel == m_gabor.lfChannel ? 0 : (channel == m_gabor.hfChannel ? 1 : 2);
  m_host->SetChannelName(channel, kTrendNames[kind]);
  m_host->SetChannelUnit(channel, kind < 2 ? std::string(m_powerUnitLabel.GetString()) : std::string());
  // Maps 10.0 to 1.2 times the largest value, leaving 20% headroom. A largest value of 50 puts 60
  // at that point.
  m_host->SetCalibrationPoints(channel, 0.0, 0.0, 10.0, 1.2 * largest);
  m_host->CheckChannelCalibrations();
  m_host->ApplyAfterRecording();
  // Saves again so that set 2 carries the new scale.
  m_host->SaveLiveToSet(2);
}

// Uses the scale just set by SetTrendChannelScale, so the scale must be set before the samples are
// written.
void CWvAnalysisFunc::WriteTrendChannel(int channel, const float* sums, int samples) {
  const wv::analysis::WvChannelScale s = m_host->ChannelScale(channel);
  constexpr int kChunk = 4096;
  std::int16_t raw[kChunk];
  for (int done = 0; done < samples; done += kChunk) {
    const int n = samples - done < kChunk ? samples - done : kChunk;
    for (int i = 0; i < n; ++i)
      raw[i] = wv::analysis::ValueToSample(sums[done + i], s.inverseSlope, s.inverseOffset, s.countsFactor);
    m_host->WriteRawSamples(channel, done, n, raw);
  }
}

// Reads LF and HF back from the channels already written, so both must be written first. The ratio
// comes from their stored 16-bit values, not from the float sums.
float CWvAnalysisFunc::ComputeLfHfRatio(float* ratio, int samples) {
  constexpr int kChunk = 4096;
  float lf[kChunk], hf[kChunk];
  float largest = 0.0f;
  for (int done = 0; done < samples; done += kChunk) {
    const int n = samples - done < kChunk ? samples - done : kChunk;
    ReadChannelFloats(m_gabor.lfChannel, done, n, lf);
    ReadChannelFloats(m_gabor.hfChannel, done, n, hf);
    const float l = wv::analysis::RatioSeries(lf, hf, n, ratio + done);
    if (l > largest) largest = l;
  }
  return largest;
}

int CWvAnalysisFunc::RunGaborLfHf(WvAnalysisMonitor* monitor) {
  if (!m_host) return 0;
  if (monitor) monitor->SetTitle("LF/HF比解析実行中");
  // Memory is checked before any channel is created, so a failure leaves the channel setup
  // unchanged.
  if (!CheckTrendMemory()) {
    AfxMessageBox("サンプルメモリが不足しているため、LF/HFのトレンドチャンネルを作成できません。",
                  MB_OK | MB_ICONERROR);
    return 0;
  }
  BuildLfHfTrendChannels();
  const int samples = m_host->SamplesPerChannel();
  // Work areas 0 and 2 are the ones whose sizes CheckTrendMemory checked.
  float* sums = m_host->WorkAreaFloats(0);
  float* padded = m_host->WorkAreaFloats(2);
  {
    CWaitCursor wait;
    PrepareGaborLfHfData(m_gabor.channel, padded);
  }
  int lo, mid, hi;
  GaborBandLevels(lo, mid, hi);
  const int combination = GaborTrendCombination();
  // The channels are already built at this point, even when nothing is computed.
  if (combination == 0) return 0;
  m_gabor.maxLfSum = m_gabor.maxHfSum = m_gabor.maxRatio = 0.0f;
  // Each band reuses the one sums buffer, so each channel must be written before the next band
  // starts. Level mid is summed into both LF (mid..lo) and HF (hi+1..mid).
  auto sumBand = [&](int fromLevel, int toLevel) {
    std::memset(sums, 0, sizeof(float) * samples);
    for (int l = fromLevel; l <= toLevel; ++l) {
      AccumulateGaborLevelPower(l, padded, samples, sums);
      ++m_gabor.doneBlocks;
      StepProgress(monitor, m_gabor.doneBlocks, m_gabor.progressStep);
    }
    return HoldTrendValues(sums, samples);
  };
  if (m_gabor.lfChannel != -1) {
    m_gabor.maxLfSum = sumBand(mid, lo);
    SetTrendChannelScale(m_gabor.lfChannel, m_gabor.maxLfSum);
    WriteTrendChannel(m_gabor.lfChannel, sums, samples);
  }
  if (m_gabor.hfChannel != -1) {
    m_gabor.maxHfSum = sumBand(hi + 1, mid);
    SetTrendChannelScale(m_gabor.hfChannel, m_gabor.maxHfSum);
    WriteTrendChannel(m_gabor.hfChannel, sums, samples);
  }
  if (combination == 4) {
    // The ratio also reuses sums, which is zeroed first.
    std::memset(sums, 0, sizeof(float) * samples);
    m_gabor.maxRatio = ComputeLfHfRatio(sums, samples);
    SetTrendChannelScale(m_gabor.ratioChannel, m_gabor.maxRatio);
    WriteTrendChannel(m_gabor.ratioChannel, sums, samples);
  }
  StepProgress(monitor, m_gabor.doneBlocks, m_gabor.progressStep);
  return 1;
}

// ---- channel copy for the plot context ----

std::int16_t* CWvAnalysisFunc::CopyChannelToWork(int channel) {
  if (!m_host) return nullptr;
  CWaitCursor wait;
  // An earlier copy is cleared before the new one is read into the same work area 4.
  if (m_gabor.workCopyFlag) ClearWorkArea();
  std::int16_t* area = m_host->WorkArea(4);
  m_host->ReadRawSamples(wv::ClampChannel(channel), 0, m_host->SamplesPerChannel(), area);
  m_gabor.workCopyFlag = 1;
  return area;
}

void CWvAnalysisFunc::ClearWorkArea() {
  m_gabor.workCopyFlag = 0;
  if (!m_host) return;
  const int channels = m_host->RecordedChannelCount();
  // The area is sized for the recorded channel count, with at least 1. The flag is reset even when
  // there is no host.
  const long long capacity = m_host->WorkAreaCapacity(channels > 0 ? channels : 1);
  std::memset(m_host->WorkArea(4), 0, sizeof(std::int16_t) * static_cast<std::size_t>(capacity));
}

// ---- keeping a map across a stopped run ----

std::unique_ptr<CWvAnalysisFunc::GaborResultCopy> CWvAnalysisFunc::SaveGaborResult() const {
  // Copies both the settings and the stored rows, so a run can be undone as a whole.
  auto copy = std::make_unique<GaborResultCopy>();
  copy->gabor = m_gabor;
  std::memcpy(copy->rows, m_gaborRows, sizeof m_gaborRows);
  return copy;
}

void CWvAnalysisFunc::RestoreGaborResult(const GaborResultCopy& copy) {
  // Restores the settings together with the rows, so resultFlag and maxWaveletValue match the rows
  // again.
  m_gabor = copy.gabor;
  std::memcpy(m_gaborRows, copy.rows, sizeof m_gaborRows);
}
