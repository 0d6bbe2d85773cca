// Frequency analysis: interval and segment counts, FFT and MEM spectra of the segments,
// interval spectra, band powers, MPF/MdPF, CVRR and the pages of interval graphs.
#include <cmath>
#include <cstring>

#include "recorder/analysis/analysis_func.h"
#include "recorder/analysis/range_clamp.h"
#include "recorder/analysis/spectra/analysis_window.h"
#include "recorder/analysis/spectra/band_powers.h"
#include "recorder/analysis/spectra/mem_spectrum.h"

using wv::analysis::ClampInt;
using wv::analysis::ClampReal;
using wv::analysis::WvAnalysisMonitor;

// ---- counts ----

int CWvAnalysisFunc::CountIntervals() {
  // Asked for by count, the interval count comes from the count table at the chosen index;
  // otherwise it is derived from the interval width. The stored count is kept within
  // 0..kWvMaxIntervals, while the caller gets the count as computed.
  const int count = m_freq.intervalMode == kWvIntervalsByCount ? GetIntervalCountValue(m_freq.intervalCountIndex)
                                                               : CountIntervalsByWidth();
  m_freq.intervalCount = ClampInt(count, 0, kWvMaxIntervals);
  return count;
}

int CWvAnalysisFunc::CountIntervalsByWidth() {
  // A negative width marks it as unset and becomes 10 s. A zero width gives no intervals.
  // Otherwise the count is the span divided by the width, truncated: a 95 s span with 10 s
  // intervals gives 9.
  const double ts = PeriodSec();
  if (m_freq.intervalSec < 0.0) {
    m_freq.intervalSec = 10.0;
    m_freq.intervalSamples = static_cast<int>(m_freq.intervalSec / ts);
  }
  if (m_freq.intervalSec == 0.0) return 0;
  const double span = std::fabs(m_freq.endSec - m_freq.startSec);
  const double ratio = span / m_freq.intervalSec;
  // Too many intervals: the width grows to span / kWvMaxIntervals and the sample width follows it,
  // so the maximum count then covers the whole span.
  if (ratio > kWvMaxIntervals) {
    m_freq.intervalSec = span / kWvMaxIntervals > 0.0 ? span / kWvMaxIntervals : 0.0;
    m_freq.intervalSamples = static_cast<int>(m_freq.intervalSec / ts);
    return kWvMaxIntervals;
  }
  return static_cast<int>(ratio);
}

void CWvAnalysisFunc::UpdateIntervalStep() {
  // In count mode the intervals are spread evenly: the free room, spanSamples minus one interval,
  // is shared over count - 1 gaps, so the last interval ends at the span's end. Example: 1000
  // samples, 100-sample intervals, 10 intervals give (1000 - 100) / 9 = 100. The divisor is at
  // least 1, and a negative result becomes 0.
  const double ts = PeriodSec();
  const double span = m_freq.endSec - m_freq.startSec > 0.0 ? m_freq.endSec - m_freq.startSec : 0.0;
  const long long spanSamples = static_cast<long long>(span / ts);
  const int divisor = m_freq.intervalCount - 1 > 1 ? m_freq.intervalCount - 1 : 1;
  const long long step = (spanSamples - m_freq.intervalStep) / divisor;
  m_freq.spreadStep = step > 0 ? static_cast<int>(step) : 0;
}

double CWvAnalysisFunc::GetIntervalStartTime(int n) const {
  // Count mode places intervals by the spread step, width mode back to back by the interval width.
  const int step = m_freq.intervalMode == kWvIntervalsByCount ? m_freq.spreadStep : m_freq.intervalStep;
  return (static_cast<double>(m_freq.firstSample) + static_cast<double>(n) * step) * PeriodSec();
}

int CWvAnalysisFunc::ComputeOverlap() {
  // a is one FFT segment in seconds. In auto mode, when the interval is at least 1.1 segments, e =
  // trunc((0.9a + t) / a) segments are laid so that they exactly fill it: e a - (e - 1) overlap =
  // t. Example: a = 2 s, t = 5 s gives e = 3, overlap 0.5 s, step 1.5 s, segments at 0, 1.5 and 3
  // s ending at 5 s. Shorter intervals get no overlap. In manual mode the overlap is a percentage
  // of a.
  const double ts = PeriodSec();
  const double a = m_freq.fftPoints * ts;
  double t = m_freq.intervalSec;
  if (t < 0.0) t = 10.0;
  double overlap = 0.0;
  if (m_freq.overlapMode == kWvOverlapAuto) {
    if (t >= 1.1 * a && a > 0.0) {
      const int e = static_cast<int>((0.9 * a + t) / a);
      if (e > 1) overlap = (e * a - t) / (e - 1);
    }
  } else {
    overlap = m_freq.overlapPercent / 100.0 * a;
  }
  m_freq.overlapSec = overlap;
  m_freq.stepSec = a - overlap;
  m_freq.overlapSamples = static_cast<int>(overlap / ts);
  m_freq.stepSamples = static_cast<int>(m_freq.stepSec / ts);
  // An interval shorter than a segment is analysed as one shorter segment of the interval's
  // length.
  m_freq.usedSegmentSec = a < t ? a : t;
  m_freq.usedSegmentSamples = static_cast<int>(m_freq.usedSegmentSec / ts);
  return m_freq.usedSegmentSamples;
}

int CWvAnalysisFunc::CountAverages() {
  // The segments averaged per interval. None when the used segment has under 5 samples or the
  // interval step is under a twentieth of the FFT size. One when the step equals the segment.
  const int l = m_freq.usedSegmentSamples;
  const int step = m_freq.intervalStep;
  int averages;
  if (l < 5 || step < m_freq.fftPoints / 20) {
    averages = 0;
  } else if (step == l) {
    averages = 1;
  } else if (m_freq.overlapSamples != 0) {
    // A segment step under one sample would place every segment on the same start.
    averages = m_freq.stepSamples > 0 ? (step - m_freq.overlapSamples) / m_freq.stepSamples : 0;
    if (averages < 0) averages = 0;
  } else {
    // Without overlap the segments sit end to end.
    averages = step / m_freq.fftPoints;
  }
  m_freq.averages = averages;
  return averages;
}

// ---- preparation and runs ----

void CWvAnalysisFunc::PrepareRun(WvAnalysisMonitor* monitor) {
  const double ts = PeriodSec();
  // The order below matters. CountIntervals may widen the interval, ComputeOverlap reads the width
  // and returns the segment length the window is built for, CountAverages reads the overlap and
  // step it set, and UpdateIntervalStep needs the final count and step.
  m_freq.resultFlag = 0;
  m_freq.runChannel = m_freq.channel;
  m_freq.firstSample = static_cast<int>(m_freq.startSec / ts);
  m_freq.lastSample = static_cast<int>(m_freq.endSec / ts);
  m_freq.intervalCount = 0;
  CountIntervals();
  // The interval step follows the width that the count may just have widened, and the
  // segment layout and window follow the width as it stands now.
  m_freq.intervalStep = m_freq.intervalSamples;
  BuildWindow(ComputeOverlap());
  CountAverages();
  // Progress counts one block per segment and is reported every twentieth of the total, at least
  // every block.
  m_freq.totalBlocks = m_freq.averages * m_freq.intervalCount;
  m_freq.progressStep = m_freq.totalBlocks / 20 > 1 ? m_freq.totalBlocks / 20 : 1;
  m_freq.doneBlocks = 0;
  UpdateIntervalStep();
  if (!monitor) return;
  if (m_host && m_host->JobKind() == wv::kJobFrequencyDisplay) {
    if (m_host->AnalysisType() == wv::kAnalysisPowerSpectrum) {
      monitor->SetTitle("周波数解析");
      monitor->SetCaptions("区間番号    ：", "ｱﾍﾞﾚｰｼﾞ回数 ：");
    } else if (m_host->AnalysisType() == wv::kAnalysisTransferFunction) {
      // A transfer function is one set of averages, so its total is the average count alone.
      m_freq.totalBlocks = m_freq.averages;
      m_freq.progressStep = m_freq.totalBlocks / 20 > 1 ? m_freq.totalBlocks / 20 : 1;
      monitor->SetTitle("伝達関数解析");
      monitor->SetCaptions("伝達関数の数:", "ｱﾍﾞﾚｰｼﾞ回数 :");
    }
  }
  monitor->SetCounters(m_freq.intervalCount, m_freq.averages, m_freq.totalBlocks);
  monitor->SetLastPercent(0);
  wv::analysis::SendProgressPercent(monitor->ProgressBar(), 0);
}

void CWvAnalysisFunc::PrepareFreqAnalysisMonitor(WvAnalysisMonitor* monitor) { PrepareRun(monitor); }

void CWvAnalysisFunc::PrepareFreqAnalysisQuiet() { PrepareRun(nullptr); }

void CWvAnalysisFunc::StepProgress(WvAnalysisMonitor* monitor, int done, int step) {
  // Only every step-th block is reported. The percentage is of the monitor's total and is sent to
  // the bar only when it rises: block 40 of 200 sends 20.
  if (!monitor || step <= 0 || done % step != 0) return;
  const int total = monitor->Total();
  const int percent = total != 0 ? static_cast<int>(static_cast<double>(done) / total * 100.0) : 0;
  if (percent > monitor->LastPercent()) wv::analysis::SendProgressPercent(monitor->ProgressBar(), percent);
  monitor->SetLastPercent(percent);
}

int CWvAnalysisFunc::RunFreqAnalysis(WvAnalysisMonitor* monitor) {
  // Nothing to average returns 0 with no result set.
  if (m_freq.intervalCount == 0 || m_freq.averages == 0) return 0;
  m_stopped = false;
  if (monitor) monitor->SetTitle("周波数解析実行中");
  // Cleared so that a run without the LF/HF display reports no CVRR.
  m_band.cvrr = 0.0;
  // The spread step is taken again from the current count and width, which AnalyseSegments reads.
  UpdateIntervalStep();
  for (int n = 0; n < m_freq.intervalCount; ++n) {
    // Each interval starts from an empty sum of segment spectra.
    std::memset(m_accumulator, 0, sizeof m_accumulator);
    AnalyseSegments(monitor, n);
    if (m_stopped) return 0;  // stopped by the user: no result
  }
  FindMaxIntervalPower();
  m_freq.resultFlag = 1;
  // A record read since the last choice of display leaves none chosen: the result is shown as
  // the spectrum graphs then, as when the job starts.
  if (m_disp.displayType == kWvDisplayNone) m_disp.displayType = kWvDisplaySpectrumGraphs;
  if (m_band.lfhfDisplay == 1) {
    const double cv = ComputeMeanBlockCv(m_freq.firstSample, m_freq.lastSample);
    m_band.cvrr = cv > 0.0 ? cv : 0.0;
  }
  return 1;
}

int CWvAnalysisFunc::RunFreqAnalysisQuiet() {
  PrepareFreqAnalysisQuiet();
  return RunFreqAnalysis(nullptr);
}

void CWvAnalysisFunc::AnalyseInterval(WvAnalysisMonitor* monitor, int n) { AnalyseSegments(monitor, n); }

void CWvAnalysisFunc::AnalyseIntervalQuiet(int n) { AnalyseSegments(nullptr, n); }

void CWvAnalysisFunc::AnalyseSegments(WvAnalysisMonitor* monitor, int n) {
  // Each segment starts stepSamples after the last. It is read into a zeroed buffer of fftPoints
  // values, so a short read leaves zeros. Its mean is removed and it is centred, then its FFT or
  // MEM spectrum is added to the interval's sum. The stop request is checked after every segment.
  const int points = m_freq.fftPoints;
  const int bins = points / 2 + 1;
  int used = m_freq.usedSegmentSamples;
  if (used > points) used = points;
  const long long step = m_freq.intervalMode == kWvIntervalsByCount ? m_freq.spreadStep : m_freq.intervalStep;
  const long long intervalStart = m_freq.firstSample + static_cast<long long>(n) * step;
  const bool mem = m_freq.calcType != kWvCalcFft;
  for (int s = 0; s < m_freq.averages; ++s) {
    const long long start = intervalStart + static_cast<long long>(s) * m_freq.stepSamples;
    std::memset(m_segment, 0, sizeof(double) * points);
    // A start beyond the int range is not read; that segment stays all zeros.
    if (m_host && start <= 0x7FFFFFFF)
      m_nValuesRead = m_host->ReadChannelValues(m_freq.runChannel, static_cast<int>(start), used, points, m_segment);
    PrepareSegment(used, m_segment);
    if (mem) {
      ComputeBurgCoeffs(used, m_segment);
      ComputeMemSpectrum(m_segment, m_spectrum);
    } else {
      ComputeFftSpectrum(m_segment, m_spectrum);
    }
    for (int k = 0; k < bins; ++k) m_accumulator[k] += m_spectrum[k];
    ++m_freq.doneBlocks;
    StepProgress(monitor, m_freq.doneBlocks, m_freq.progressStep);
    if (monitor && monitor->StopRequested()) {
      m_stopped = true;
      return;
    }
  }
  StepProgress(monitor, m_freq.doneBlocks, m_freq.progressStep);
  // The window's normalising factor applies to windowed FFT spectra only and leaves bin 0 as it
  // is.
  if (!mem && m_freq.windowIndex > 0)
    for (int k = 1; k <= points / 2; ++k) m_accumulator[k] *= m_freq.windowNormaliser;
  StoreIntervalSpectrum(n);
}

void CWvAnalysisFunc::PrepareSegment(int count, double* array) const {
  // Removes the segment's mean and centres the count values in a zero-padded run of fftPoints.
  const int points = m_freq.fftPoints;
  if (count <= 0) return;
  if (count > points) {
    // Only the last N values remain.
    std::memmove(array, array + (count - points), sizeof(double) * points);
    count = points;
  }
  double mean = 0.0;
  for (int i = 0; i < count; ++i) mean += array[i];
  // The mean is taken over the data values only, before padding, so the zeros added below do not
  // bias it.
  mean /= count;
  for (int i = 0; i < count; ++i) array[i] -= mean;
  if (count == points) return;
  const int start = wv::analysis::CentredStart(points, count);
  std::memmove(array + start, array, sizeof(double) * count);
  for (int i = 0; i < start; ++i) array[i] = 0.0;
  for (int i = start + count; i < points; ++i) array[i] = 0.0;
}

void CWvAnalysisFunc::Fft(int windowIndex, const double* array) {
  const int points = m_freq.fftPoints;
  if (windowIndex > 0) {
    // Window index 0 means no window: the segment is transformed as it is.
    for (int i = 0; i < points; ++i) m_fftRe[i] = array[i] * m_window[i];
  } else {
    std::memcpy(m_fftRe, array, sizeof(double) * points);
  }
  // Every segment is real: bins 0..N/2 through the real-input transform.
  m_fft.RealForward(m_fftRe, m_fftRe, m_fftIm);
}

void CWvAnalysisFunc::ComputeFftSpectrum(const double* array, double* spectrum) {
  const int points = m_freq.fftPoints;
  Fft(m_freq.windowIndex, array);
  // Bin 0 is set to zero. The other bins hold the one-sided power 2 |X[k] / N|^2, so a sine of
  // amplitude A centred on a bin gives A^2 / 2, its mean square.
  spectrum[0] = 0.0;
  const double inv = 1.0 / points;
  for (int k = 1; k <= points / 2; ++k) {
    const double re = m_fftRe[k] * inv, im = m_fftIm[k] * inv;
    spectrum[k] = 2.0 * (re * re + im * im);
  }
}

void CWvAnalysisFunc::ComputeBurgCoeffs(int count, const double* array) {
  const int points = m_freq.fftPoints;
  // The length is limited to 1..fftPoints to match what PrepareSegment kept.
  int n = count < points ? count : points;
  if (n < 1) n = 1;
  // The segment itself, wherever PrepareSegment placed it among the zeros.
  const double* segment = array + wv::analysis::CentredStart(points, n);
  const auto r = wv::analysis::BurgEstimate(segment, n, m_freq.memOrder, m_memCoeffs, m_burg);
  // The chosen order and the model power are kept for ComputeMemSpectrum, so this must run before
  // it for each segment.
  m_freq.memChosenOrder = r.order;
  m_freq.memPower = r.power;
}

// Each bin holds the model spectrum's mean over the bin's width, not its value at the bin
// centre, and every bin (0 included) is scaled alike to the segment's mean square: the sharp
// peaks of the chosen models fall between bin centres, and their power must stay in its band
// for the band powers, graphs, exports and the bird's-eye view that read these bins.
void CWvAnalysisFunc::ComputeMemSpectrum(const double* array, double* spectrum) {
  wv::analysis::MemBinMeans(m_memCoeffs, m_freq.memChosenOrder, m_freq.memPower, PeriodSec(), m_fft, m_fftRe, m_fftIm,
                            spectrum);
  ComputeMemNormalisation(array, spectrum);
}

void CWvAnalysisFunc::ComputeMemNormalisation(const double* array, double* spectrum) const {
  // Scaled by the segment's used length, not by the padded FFT size.
  wv::analysis::NormaliseMemBinMeans(spectrum, m_freq.fftPoints, array, m_freq.usedSegmentSamples);
}

void CWvAnalysisFunc::StoreIntervalSpectrum(int n) {
  // An index past the table writes its last row. The stored row is the mean over the averages, at
  // least a divisor of 1, in single precision.
  const int row = ClampInt(n, 0, kWvMaxIntervals - 1);
  const int bins = m_freq.fftPoints / 2 + 1;
  const double divisor = m_freq.averages > 1 ? m_freq.averages : 1;
  for (int k = 0; k < bins; ++k) m_intervalSpectra[row][k] = static_cast<float>(m_accumulator[k] / divisor);
}

void CWvAnalysisFunc::FindMaxIntervalPower() {
  const int bins = m_freq.fftPoints / 2 + 1;
  // Bin 0 is left out of the maximum. The maximum is 0 when no bin is positive.
  double largest = 0.0;
  for (int n = 0; n < m_freq.intervalCount; ++n)
    for (int k = 1; k < bins; ++k)
      if (m_intervalSpectra[n][k] > largest) largest = m_intervalSpectra[n][k];
  m_disp.maxIntervalPower = largest;
}

namespace {
// The data that MeanBlockCv passes back through its void pointer to the two callbacks.
struct CvContext {
  wv::analysis::WvAnalysisHost* host;
  int first;
  wv::analysis::WvChannelScale scale;
  float* cvArea;
};

void FillCvBlock(void* ctx, int start, int size, float* out) {
  auto* c = static_cast<CvContext*>(ctx);
  std::int16_t raw[100];
  // Reads raw counts of channel 0 from the block's offset past the first sample and turns them
  // into scaled values. Positions past those read are filled with 0.
  const int got = c->host->ReadRawSamples(0, c->first + start, size, raw);
  const float vpc = static_cast<float>(c->scale.voltsPerCount), slope = static_cast<float>(c->scale.slope),
              offset = static_cast<float>(c->scale.offset);
  for (int i = 0; i < size; ++i) out[i] = i < got ? slope * (raw[i] * vpc) + offset : 0.0f;
}

void StoreBlockCv(void* ctx, int index, float cv) {
  auto* c = static_cast<CvContext*>(ctx);
  // With no work area the block CVs are computed but not kept.
  if (c->cvArea) c->cvArea[index] = cv;
}
}  // namespace

double CWvAnalysisFunc::ComputeMeanBlockCv(int firstSample, int lastSample) {
  if (!m_host) return 0.0;
  const int samples = m_host->SamplesPerChannel();
  // The range is limited to the record, and a record or range under 10 samples gives 0, as does a
  // last sample before the first.
  if (samples < 10) return 0.0;
  firstSample = ClampInt(firstSample, 0, samples - 1);
  lastSample = ClampInt(lastSample, 0, samples - 1);
  const int count = lastSample - firstSample + 1;
  if (count < 10) return 0.0;
  // The RR intervals of the RRI record lie in channel 0; the block CVs go to the third work
  // area as single-precision values.
  CvContext ctx{m_host, firstSample, m_host->ChannelScale(0), m_host->WorkAreaFloats(2)};
  return wv::analysis::MeanBlockCv(count, FillCvBlock, StoreBlockCv, &ctx);
}

// ---- rows and bins ----

const double* CWvAnalysisFunc::GetIntervalSpectrum(int n) {
  const int row = ClampInt(n, 0, kWvMaxIntervals - 1);
  // Copies one stored row as doubles, with at most kWvMaxBins bins and a zero after the last, so
  // m_workRow holds one more entry than the row.
  const int bins = m_freq.binCount > kWvMaxBins ? kWvMaxBins : m_freq.binCount;
  for (int k = 0; k < bins; ++k) m_workRow[k] = m_intervalSpectra[row][k];
  m_workRow[bins] = 0.0;
  return m_workRow;
}

const double* CWvAnalysisFunc::GetIntervalExportTable(int bin) {
  // Any bin of a row can be asked for (rows hold up to 1025 bins).
  bin = ClampInt(bin, 0, kWvMaxBins - 1);
  // The table takes one bin from every row, including rows beyond the current interval count.
  std::memset(m_exportTable, 0, sizeof m_exportTable);
  for (int m = 0; m < kWvMaxIntervals; ++m) m_exportTable[m] = m_intervalSpectra[m][bin];
  return m_exportTable;
}

int CWvAnalysisFunc::GetBinRange(int& first, int& last) const {
  // Display frequencies are rounded to the nearest bin, within 0..bins-1. With 0.5 Hz bins, 0.04
  // Hz maps to bin 0 and 1.3 Hz to bin 3. The return value counts both end bins.
  const double r = m_freq.resolutionHz;
  const int bins = m_freq.binCount;
  auto toBin = [&](double hz) {
    double x = r > 0.0 ? hz / r : 0.0;
    if (x < 0.0) x = 0.0;
    if (x >= bins) x = bins - 1;
    return static_cast<int>(x + 0.5);
  };
  first = toBin(m_disp.freqMin);
  last = toBin(m_disp.freqMax);
  return last - first + 1;
}

int CWvAnalysisFunc::FindLogStartBin(int& first, int& last) {
  GetBinRange(first, last);
  const int bins = m_freq.binCount > kWvMaxBins ? kWvMaxBins : m_freq.binCount;
  // Bin 0 has no logarithm and holds 0. The start becomes the first bin at or above the minimum
  // frequency, and a non-positive minimum is treated as 1e-8 Hz. If no bin reaches it, the start
  // stays as GetBinRange rounded it.
  m_logFreq[0] = 0.0;
  for (int k = 1; k < bins; ++k) m_logFreq[k] = std::log10(k * m_freq.resolutionHz);
  const double m = std::log10(m_disp.freqMin > 0.0 ? m_disp.freqMin : 1e-8);
  for (int k = 1; k < bins; ++k) {
    if (m_logFreq[k] >= m) {
      first = k;
      break;
    }
  }
  return first;
}

// ---- bands ----

void CWvAnalysisFunc::ClampLfHfBands() {
  const double nyq = m_freq.nyquistHz;
  m_band.lfStartHz = ClampReal(m_band.lfStartHz, 0.0, nyq);
  m_band.lfhfEdgeHz = ClampReal(m_band.lfhfEdgeHz, 0.0, nyq);
  m_band.hfEndHz = ClampReal(m_band.hfEndHz, 0.0, nyq);
}

void CWvAnalysisFunc::NormalizeBandRanges() {
  auto& b = m_band;
  const double nyq = m_freq.nyquistHz;
  // Only the enabled groups are limited to 0..Nyquist. The edges of every group are then put in
  // rising order by moving the lower edge: a low start of 5 Hz with a low-mid edge of 3 Hz becomes
  // 3 Hz.
  if (b.bandDisplay) {
    b.lowStartHz = ClampReal(b.lowStartHz, 0.0, nyq);
    b.lowMidHz = ClampReal(b.lowMidHz, 0.0, nyq);
    b.midHighHz = ClampReal(b.midHighHz, 0.0, nyq);
    b.highEndHz = ClampReal(b.highEndHz, 0.0, nyq);
  }
  if (b.mpfDisplay) {
    b.mpfLowHz = ClampReal(b.mpfLowHz, 0.0, nyq);
    b.mpfHighHz = ClampReal(b.mpfHighHz, 0.0, nyq);
  }
  if (b.lfhfDisplay) ClampLfHfBands();
  if (b.lfhfEdgeHz < b.lfStartHz) b.lfStartHz = b.lfhfEdgeHz;
  if (b.lfhfEdgeHz > b.hfEndHz) b.lfhfEdgeHz = b.hfEndHz;
  if (b.lowMidHz < b.lowStartHz) b.lowStartHz = b.lowMidHz;
  if (b.lowMidHz > b.midHighHz) b.lowMidHz = b.midHighHz;
  if (b.midHighHz > b.highEndHz) b.midHighHz = b.highEndHz;
}

void CWvAnalysisFunc::UpdateBandBins() {
  const double r = m_freq.resolutionHz;
  // An edge's bin is its frequency over the resolution, truncated and capped at the bin count. The
  // LF/HF edges are then moved up by one. With 0.01 Hz bins, LF from 0.04 Hz, an edge at 0.15 Hz
  // and HF to 0.4 Hz give bins 5, 16 and 41.
  const int bins = m_freq.binCount;
  auto bin = [&](double hz, int plus) {
    // A zero resolution (no clock yet) puts every edge on bin 0.
    const double x = r > 0.0 ? hz / r : 0.0;
    const int k = (x >= bins ? bins : static_cast<int>(x)) + plus;
    return ClampInt(k, 0, bins);
  };
  m_band.bandBins[0] = bin(m_band.lowStartHz, 0);
  m_band.bandBins[1] = bin(m_band.lowMidHz, 0);
  m_band.bandBins[2] = bin(m_band.midHighHz, 0);
  m_band.bandBins[3] = bin(m_band.highEndHz, 0);
  m_band.lfhfBins[0] = bin(m_band.lfStartHz, 1);
  m_band.lfhfBins[1] = bin(m_band.lfhfEdgeHz, 1);
  m_band.lfhfBins[2] = bin(m_band.hfEndHz, 1);
}

void CWvAnalysisFunc::ComputeBandPowers(const double* p) {
  using wv::analysis::SumBins;
  auto& b = m_band;
  // Every result starts at zero, so disabled groups read 0. The edges are normalised and turned
  // into bins before any sum.
  b.totalPower = b.lowPower = b.midPower = b.highPower = 0.0;
  b.lowPercent = b.midPercent = b.highPercent = 0.0;
  b.lfPower = b.hfPower = b.lfhfRatio = 0.0;
  b.mpfHz = b.mdpfHz = 0.0;
  NormalizeBandRanges();
  UpdateBandBins();
  const int bins = m_freq.binCount;
  if (b.bandDisplay) {
    b.totalPower = SumBins(p, bins, 0, bins);
    b.lowPower = SumBins(p, bins, b.bandBins[0], b.bandBins[1]);
    b.midPower = SumBins(p, bins, b.bandBins[1], b.bandBins[2]);
    // The high band includes its end bin, which is at most the last bin of the row.
    b.highPower = SumBins(p, bins, b.bandBins[2], b.bandBins[3] + 1);
    // Percentages are left at 0 when the total is too small to divide by.
    if (b.totalPower >= 1e-7) {
      b.lowPercent = b.lowPower / b.totalPower * 100.0;
      b.midPercent = b.midPower / b.totalPower * 100.0;
      b.highPercent = b.highPower / b.totalPower * 100.0;
    }
  }
  if (b.mpfDisplay) ComputeMpfMdpf(p);
  if (b.lfhfDisplay) {
    b.lfPower = SumBins(p, bins, b.lfhfBins[0], b.lfhfBins[1]);
    // The HF band includes its end bin but stops at the last bin of the row.
    b.hfPower = SumBins(p, bins, b.lfhfBins[1], b.lfhfBins[2] + 1);
    // A zero HF power gives a ratio of 0.
    b.lfhfRatio = b.hfPower > 0.0 ? b.lfPower / b.hfPower : 0.0;
  }
}

void CWvAnalysisFunc::ComputeMpfMdpf(const double* p) {
  // The mean and median power frequencies are computed from the row up to the upper MPF edge and
  // Nyquist; the lower MPF edge is not passed.
  const auto r = wv::analysis::MeanMedianPowerFrequency(p, m_freq.binCount, m_freq.resolutionHz, m_band.mpfHighHz,
                                                        m_freq.nyquistHz);
  m_band.mpfHz = r.mpfHz;
  m_band.mdpfHz = r.mdpfHz;
}

// ---- pages and export range ----

int CWvAnalysisFunc::ResetIntervalPage() {
  // Without a result nothing is shown. A page holds the bird's-eye line count for any display
  // other than the spectrum graphs, and the graph count for those graphs. The first page shows
  // intervals 0..min(count, page)-1.
  if (!m_freq.resultFlag) {
    m_disp.firstShown = m_disp.lastShown = 0;
    return 0;
  }
  const int p = m_disp.displayType != kWvDisplaySpectrumGraphs ? m_disp.birdsEyeLines : m_disp.graphsPerPage;
  const int c = m_freq.intervalCount;
  m_disp.firstShown = 0;
  const int last = c < p ? c : p;
  m_disp.lastShown = last > 0 ? last : 0;
  return 1;
}

int CWvAnalysisFunc::ClampIntervalPage() {
  if (!m_freq.resultFlag) {
    m_disp.firstShown = m_disp.lastShown = 0;
    return 0;
  }
  const int p = m_disp.displayType != kWvDisplaySpectrumGraphs ? m_disp.birdsEyeLines : m_disp.graphsPerPage;
  const int c = m_freq.intervalCount;
  // A page that would run past the last interval is moved back to end on it. With 10 intervals, 4
  // per page and a first of 8, the page becomes 6..10.
  int first = m_disp.firstShown, last = first + p;
  if (c < last) {
    last = c;
    first = c - p > 0 ? c - p : 0;
  }
  if (c < first) first = c - 1;
  m_disp.firstShown = first > 0 ? first : 0;
  m_disp.lastShown = last > 0 ? last : 0;
  return 1;
}

int CWvAnalysisFunc::ShowNextInterval() {
  if (!m_freq.resultFlag) return 0;
  const int p = m_disp.displayType != kWvDisplaySpectrumGraphs ? m_disp.birdsEyeLines : m_disp.graphsPerPage;
  // Scrolls the page one interval later, returning 0 when the last interval is already shown.
  if (m_disp.lastShown >= m_freq.intervalCount) return 0;
  m_disp.lastShown += 1;
  m_disp.firstShown = m_disp.lastShown - p > 0 ? m_disp.lastShown - p : 0;
  return 1;
}

int CWvAnalysisFunc::ShowPrevInterval() {
  if (!m_freq.resultFlag) return 0;
  const int p = m_disp.displayType != kWvDisplaySpectrumGraphs ? m_disp.birdsEyeLines : m_disp.graphsPerPage;
  // Scrolls one interval earlier, returning 0 at the first.
  if (m_disp.firstShown == 0) return 0;
  m_disp.firstShown -= 1;
  const int last = m_disp.firstShown + p;
  m_disp.lastShown = m_freq.intervalCount < last ? m_freq.intervalCount : last;
  return 1;
}

namespace {
int ExportLineCount(const CWvAnalysisFunc& a) {
  // The lines that can be exported: the intervals of a power-spectrum result, the time lines of a
  // wavelet result, otherwise none.
  const int type = a.Host() ? a.Host()->AnalysisType() : 0;
  if (type == wv::kAnalysisPowerSpectrum && a.m_freq.resultFlag) return a.m_freq.intervalCount;
  if (type == wv::kAnalysisWavelet && a.m_gabor.resultFlag) return a.m_gabor.timeLines;
  return 0;
}
}  // namespace

int CWvAnalysisFunc::ClampDisplayFirst() {
  const int c = ExportLineCount(*this);
  // Kept within 1..line count, except that with no lines it becomes 0.
  int v = m_disp.exportFirst > 1 ? m_disp.exportFirst : 1;
  m_disp.exportFirst = v < c ? v : c;
  return m_disp.exportFirst;
}

int CWvAnalysisFunc::ClampDisplayLast() {
  const int c = ExportLineCount(*this);
  int v = m_disp.exportLast > 1 ? m_disp.exportLast : 1;
  m_disp.exportLast = v < c ? v : c;
  return m_disp.exportLast;
}

int CWvAnalysisFunc::ClampLineThinning() {
  const int c = ExportLineCount(*this);
  // Thinning stays within 0..line count and at most 100.
  int v = m_disp.exportThinning > 0 ? m_disp.exportThinning : 0;
  if (v > c) v = c;
  if (v > 100) v = 100;
  m_disp.exportThinning = v;
  return v;
}

void CWvAnalysisFunc::SetDisplayRangeDefaults() {
  const int c = ExportLineCount(*this);
  m_disp.exportFirst = m_disp.exportLast = c < 1 ? c : 1;
  m_disp.exportThinning = 0;
}

// ---- keeping a result across a stopped run ----

std::unique_ptr<CWvAnalysisFunc::FreqResultCopy> CWvAnalysisFunc::SaveFreqResult() const {
  // The copy holds the settings, display, bands, unit, transfer result and all interval rows, so
  // that a stopped run can put the last result back.
  auto copy = std::make_unique<FreqResultCopy>();
  copy->freq = m_freq;
  copy->disp = m_disp;
  copy->band = m_band;
  copy->powerUnit = m_powerUnitLabel;
  copy->transfer = m_transResult;
  std::memcpy(copy->spectra, m_intervalSpectra, sizeof m_intervalSpectra);
  return copy;
}

void CWvAnalysisFunc::RestoreFreqResult(const FreqResultCopy& copy) {
  m_freq = copy.freq;  // first, so that the window below is built for the saved interval
  m_disp = copy.disp;
  m_band = copy.band;
  m_powerUnitLabel = copy.powerUnit;
  m_transResult = copy.transfer;
  std::memcpy(m_intervalSpectra, copy.spectra, sizeof m_intervalSpectra);
  // The transform tables and the window follow the restored size and window again; the
  // settings are then exactly those that were saved.
  SetupFft(copy.freq.fftSizeIndex, copy.freq.windowIndex, copy.freq.overlapMode, copy.freq.memOrder);
  m_freq = copy.freq;
}
