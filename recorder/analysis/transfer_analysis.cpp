// Transfer-function run over the segments of one range, and the sweep-sine generator.
#include <cmath>
#include <cstring>

#include "recorder/analysis/analysis_func.h"
#include "recorder/analysis/spectra/analysis_window.h"
#include "recorder/analysis/spectra/sweep_generator.h"
#include "recorder/analysis/spectra/transfer_function.h"
#include "recorder/core/channel_number.h"

using wv::analysis::WvAnalysisMonitor;

// Zeroes the saved input spectrum and all six cross-spectrum accumulators, so each run sums only
// its own segments.
void CWvAnalysisFunc::ClearTransferBuffers() {
  std::memset(m_inputRe, 0, sizeof m_inputRe);
  std::memset(m_inputIm, 0, sizeof m_inputIm);
  std::memset(m_transAcc, 0, sizeof m_transAcc);
}

// Subtracts the average of the first fftPoints values, so a constant offset does not reach the low
// bins; for 1, 2, 3, 6 the mean 3 leaves -2, -1, 0, 3.
void CWvAnalysisFunc::RemoveMean(double* array) const {
  const int n = m_freq.fftPoints;
  double mean = 0.0;
  for (int i = 0; i < n; ++i) mean += array[i];
  mean /= n;
  for (int i = 0; i < n; ++i) array[i] -= mean;
}

// The input channel's spectrum is copied out here because the output channel's transform reuses
// m_fftRe and m_fftIm.
void CWvAnalysisFunc::SaveInputSpectrum() {
  std::memcpy(m_inputRe, m_fftRe, sizeof(double) * m_freq.fftPoints);
  std::memcpy(m_inputIm, m_fftIm, sizeof(double) * m_freq.fftPoints);
}

void CWvAnalysisFunc::ComputeTransferSpectra(WvAnalysisMonitor* monitor, int input, int output) {
  const int points = m_freq.fftPoints;
  const int bins = points / 2 + 1;
  // Kept within 0 .. points, so the read, the move and the mean below stay inside the segment
  // buffer.
  int used = m_freq.usedSegmentSamples;
  if (used > points) used = points;
  if (used < 0) used = 0;
  // The segment sits where the window sits, so a short range is not cut away by the window.
  const int place = wv::analysis::CentredStart(points, used);
  ClearTransferBuffers();
  auto transform = [&](int channel, long long start) {
    std::memset(m_segment, 0, sizeof(double) * points);
    // A start beyond the int range reads nothing and leaves the segment all zeros.
    if (m_host && start <= 0x7FFFFFFF)
      m_nValuesRead = m_host->ReadChannelValues(channel, static_cast<int>(start), used, points, m_segment);
    // The samples are read to the buffer's start and then moved up; memmove is needed because
    // source and target overlap when used exceeds place.
    if (place > 0) {
      std::memmove(m_segment + place, m_segment, sizeof(double) * used);
      std::memset(m_segment, 0, sizeof(double) * place);
    }
    RemoveMean(m_segment);
    Fft(m_freq.windowIndex, m_segment);
  };
  double* acc[6];
  for (int i = 0; i < 6; ++i) acc[i] = m_transAcc[i];
  // Segment s starts s * stepSamples after firstSample, and both channels are read from that same
  // start, so their spectra line up bin by bin.
  for (int s = 0; s < m_freq.averages; ++s) {
    // A stop in the monitor ends the run between two segments; the monitor puts the previous
    // result back.
    if (monitor && monitor->StopRequested()) break;
    const long long start = m_freq.firstSample + static_cast<long long>(s) * m_freq.stepSamples;
    transform(input, start);
    SaveInputSpectrum();
    transform(output, start);
    // Bin 0 of both spectra is zeroed, so the zero-frequency term adds nothing to the accumulated
    // cross-spectra.
    m_inputRe[0] = m_inputIm[0] = m_fftRe[0] = m_fftIm[0] = 0.0;
    wv::analysis::AccumulateCrossSpectra(m_inputRe, m_inputIm, m_fftRe, m_fftIm, bins, acc);
    ++m_freq.doneBlocks;
    StepProgress(monitor, m_freq.doneBlocks, m_freq.progressStep);
  }
  // Called once more after the loop, so the progress shown also covers a run ended by a stop.
  StepProgress(monitor, m_freq.doneBlocks, m_freq.progressStep);
  // Turns the sums into averages, for example dividing by 16 after 16 segments; a count of 0 or 1
  // leaves them as they are.
  const double divisor = m_freq.averages > 1 ? m_freq.averages : 1;
  for (int i = 0; i < 6; ++i)
    for (int k = 0; k < bins; ++k) m_transAcc[i][k] /= divisor;
  m_transResult.inputChannel = input;
  m_transResult.outputChannel = output;
}

// Without a finished run it returns 0 and leaves the earlier gain, phase and coherence untouched;
// otherwise it turns the averaged spectra of fftPoints / 2 + 1 bins into them.
int CWvAnalysisFunc::ComputeTransferFunction() {
  if (!m_freq.resultFlag) return 0;
  const double* acc[6];
  for (int i = 0; i < 6; ++i) acc[i] = m_transAcc[i];
  wv::analysis::ComputeTransfer(acc, m_freq.fftPoints / 2 + 1, m_transResult.gainDb, m_transResult.phaseDeg,
                                m_transResult.coherence);
  return 1;
}

// The monitor is prepared first; with no interval or no segment nothing is computed and 0 is
// returned, otherwise the result flag is set before the spectra are turned into the transfer
// function.
int CWvAnalysisFunc::RunTransferFunction(WvAnalysisMonitor* monitor) {
  PrepareFreqAnalysisMonitor(monitor);
  if (m_freq.intervalCount == 0 || m_freq.averages == 0) return 0;
  if (monitor) monitor->SetTitle("伝達関数解析実行中");
  ComputeTransferSpectra(monitor, m_freq.transferInput, m_freq.transferOutput);
  m_freq.resultFlag = 1;
  return ComputeTransferFunction();
}

// Overwrites the whole channel with the sweep, 4096 samples per write; each value is scaled by
// amplitude and then turned into counts through the channel's inverse calibration, saturating at
// the 16-bit limits.
void CWvAnalysisFunc::GenerateSweepSine(int channel, double f1, double f2, double amplitude) {
  if (!m_host) return;
  channel = wv::ClampChannel(channel);
  const int n = m_host->SamplesPerChannel();
  const double fs = 1.0 / PeriodSec();
  const wv::analysis::WvChannelScale scale = m_host->ChannelScale(channel);
  constexpr int kChunk = 4096;
  std::int16_t chunk[kChunk];
  for (int first = 0; first < n; first += kChunk) {
    const int count = n - first < kChunk ? n - first : kChunk;
    for (int j = 0; j < count; ++j) {
      const double v = wv::analysis::SweepValue(first + j, n, fs, f1, f2);
      chunk[j] =
          wv::analysis::ValueToSample(v * amplitude, scale.inverseSlope, scale.inverseOffset, scale.countsFactor);
    }
    m_host->WriteRawSamples(channel, first, count, chunk);
  }
}

// Like the sweep, but with a fixed frequency; the phase is carried across chunks in h, and a
// period of 0 is taken as 1 ms.
void CWvAnalysisFunc::GenerateSine(int channel, double frequency, double phaseDeg, double amplitude) {
  if (!m_host) return;
  channel = wv::ClampChannel(channel);
  const int n = m_host->SamplesPerChannel();
  const double periodMs = m_host->PeriodMs() != 0.0 ? m_host->PeriodMs() : 1.0;
  const wv::analysis::WvChannelScale scale = m_host->ChannelScale(channel);
  // The phase grows by a whole turn per period of the sine, counted in samples.
  const double step = 6.283185308 * frequency * periodMs / 1000.0;
  // Degrees to radians: 90 becomes about 1.5708.
  double h = phaseDeg / 360.0 * 2.0 * 3.141592654;
  constexpr int kChunk = 4096;
  std::int16_t chunk[kChunk];
  for (int first = 0; first < n; first += kChunk) {
    const int count = n - first < kChunk ? n - first : kChunk;
    for (int j = 0; j < count; ++j, h += step)
      chunk[j] = wv::analysis::ValueToSample(std::sin(h) * amplitude, scale.inverseSlope, scale.inverseOffset,
                                             scale.countsFactor);
    m_host->WriteRawSamples(channel, first, count, chunk);
  }
}
