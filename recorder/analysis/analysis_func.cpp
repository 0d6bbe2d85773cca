// The engine object: construction, start-up defaults, reset after a recording change and the
// transform set-up.
#include "recorder/analysis/analysis_func.h"

#include <cmath>
#include <cstring>

#include "platform/base/mbcs.h"
#include "recorder/analysis/copy_members.h"
#include "recorder/analysis/spectra/analysis_window.h"
#include "recorder/core/channel_number.h"

using wv::analysis::CopyMembers;
using wv::analysis::WvAnalysisMonitor;

// The strings and buffers are set before the pens. If CreateColorPens throws, the destructor does
// not run for this object, so the catch empties the strings itself before rethrowing;
// m_pensCreated is cleared before the pens are made.
CWvAnalysisFunc::CWvAnalysisFunc() {
  ConstructStringMembers();
  SetOperationConstructDefaults();
  ClearSpectrumBuffers();
  m_gabor.maxWaveletValue = 1.0;
  m_rampColourCount = kWvRampColours;
  m_pensCreated = 0;
  try {
    CreateColorPens();
  } catch (...) {
    DestroyMembers();
    throw;
  }
}

// The pens are released before the strings are emptied.
CWvAnalysisFunc::~CWvAnalysisFunc() {
  DeleteColorPens();
  DestroyMembers();
}

void CWvAnalysisFunc::DestroyMembers() { DestroyStringMembers(); }

void CWvAnalysisFunc::ConstructStringMembers() {
  m_freqUnitLabel.Empty();
  m_powerUnitLabel.Empty();
  for (CString& text : m_percentTexts) text.Empty();
}

void CWvAnalysisFunc::DestroyStringMembers() { ConstructStringMembers(); }

void CWvAnalysisFunc::ClearSpectrumBuffers() {
  std::memset(m_segment, 0, sizeof m_segment);
  std::memset(m_fftRe, 0, sizeof m_fftRe);
  std::memset(m_fftIm, 0, sizeof m_fftIm);
  std::memset(m_window, 0, sizeof m_window);
  std::memset(m_spectrum, 0, sizeof m_spectrum);
  std::memset(m_accumulator, 0, sizeof m_accumulator);
  std::memset(m_memCoeffs, 0, sizeof m_memCoeffs);
  std::memset(m_gaborData, 0, sizeof m_gaborData);
}

double CWvAnalysisFunc::PeriodSec() const {
  const double dt = m_host ? m_host->PeriodMs() : 1.0;
  // A period of 0 gives 1 s rather than a division by zero; 1 ms gives 0.001 s.
  return dt != 0.0 ? dt / 1000.0 : 1.0;
}

void CWvAnalysisFunc::Initialize() {
  // The frequency defaults come before SetFreqAxisDefaults because the axis reads nyquistHz, which
  // SetupFft sets through UpdateFreqResolution.
  SetFreqAnalysisDefaults();
  SetBandDefaults();
  SetPowerAxisDefaults();
  SetFreqAxisDefaults();
  InitPercentSteps();
  using G = CWvGaborWaveletPara;
  CopyMembers(m_gabor, G{}, &G::lfChannel, &G::hfChannel, &G::ratioChannel, &G::pointsPerTrend, &G::maxLfSum,
              &G::maxHfSum, &G::maxRatio);
  SetGaborDefaults();
  SetOperationDefaults();
  m_freq.transferInput = m_freq.transferOutput = 0;
  SetTransferGraphDefaults();
  SetDisplayRangeDefaults();
}

// The channel, the interval layout and the result display as a fresh analysis starts them; both
// the first defaults and a reset for a new recording begin here.
void CWvAnalysisFunc::SetIntervalDisplayDefaults() {
  m_freq.resultFlag = 0;
  m_freq.channel = 0;
  m_freq.intervalMode = kWvIntervalsOfRange;
  m_freq.intervalCount = 0;
  m_freq.intervalCountIndex = 2;
  m_disp.slopeShow = 1;
  m_disp.displayType = kWvDisplayNone;
  m_disp.graphCountIndex = 0;
  m_disp.graphsPerPage = 1;
  m_disp.lineCountIndex = 0;
  m_disp.birdsEyeLines = 60;
  m_disp.baseSlot = 20;
  m_disp.firstShown = m_disp.lastShown = 0;
  m_disp.maxIntervalPower = 1.0;
}

void CWvAnalysisFunc::SetFreqAnalysisDefaults() {
  SetIntervalDisplayDefaults();
  m_freq.calcType = kWvCalcFft;
  // Size index 2 (1024 points), window index 1, automatic overlap and MEM order 64; with a 1 ms
  // period, 60 s below gives 60000 interval samples.
  SetupFft(2, 1, kWvOverlapAuto, 64);
  m_freq.intervalSec = 60.0;
  m_freq.intervalSamples = static_cast<int>(60.0 / PeriodSec());
}

void CWvAnalysisFunc::SetPowerAxisDefaults() {
  m_disp.powerPrecisionClass = 4;
  m_disp.powerScaleType = kWvScaleLinear;
  m_disp.powerMin = 0.0;
  m_disp.powerMax = 100.0;
  m_disp.powerStep = 20.0;
  m_disp.powerTickStyle = 1;
  m_disp.powerGrid = 1;
  m_powerUnitLabel.Empty();
}

void CWvAnalysisFunc::SetFreqAxisDefaults() {
  // For example, Nyquist 500 Hz gives an axis of 0..500 Hz in steps of 100 and a slope range of
  // 5..450 Hz.
  const double nyq = m_freq.nyquistHz;
  m_disp.valuePrecisionClass = 0;
  m_disp.freqScaleType = kWvScaleLinear;
  m_disp.freqMin = 0.0;
  m_disp.freqMax = nyq;
  m_disp.freqStep = nyq / 5.0;
  m_disp.freqTickStyle = 1;
  m_disp.freqGrid = 1;
  m_freqUnitLabel = "Hz";
  m_disp.slopeCompute = 0;
  m_disp.slopeLowHz = nyq / 100.0;
  m_disp.slopeHighHz = 0.9 * nyq > 0.0 ? 0.9 * nyq : 0.0;
  m_disp.slope = m_disp.intercept = 0.0;
}

// The band edges, flags and MPF range as CWvFreqBandPara's initialisers give them.
void CWvAnalysisFunc::SetBandDefaults() {
  using B = CWvFreqBandPara;
  CopyMembers(m_band, B{}, &B::bandDisplay, &B::lfhfDisplay, &B::mpfDisplay, &B::lowStartHz, &B::lowMidHz,
              &B::midHighHz, &B::highEndHz, &B::lfStartHz, &B::lfhfEdgeHz, &B::hfEndHz, &B::mpfLowHz, &B::mpfHighHz);
}

// The part of the Gabor settings that a change of the recording resets as well.
void CWvAnalysisFunc::ResetGaborRun() {
  using G = CWvGaborWaveletPara;
  CopyMembers(m_gabor, G{}, &G::channel, &G::workCopyFlag, &G::resultFlag, &G::cycleConstant, &G::baseLength,
              &G::startSec);
  ClearGaborRows();
}

// The Gabor settings as CWvGaborWaveletPara's initialisers give them; the time span follows
// the live sampling period.
void CWvAnalysisFunc::SetGaborDefaults() {
  using G = CWvGaborWaveletPara;
  ResetGaborRun();
  CopyMembers(m_gabor, G{}, &G::displayType, &G::octaves, &G::timePitch, &G::timeLineIndex, &G::timeLines,
              &G::xDirection, &G::yDirection, &G::subdivisions);
  // With the default 500 time lines and a 1 ms period, the span is 0.5 s.
  m_gabor.timeSpanSec = m_gabor.timeLines * PeriodSec();
}

void CWvAnalysisFunc::SetTransferGraphDefaults() { m_transGraph = CWvTransGraphPara{}; }

void CWvAnalysisFunc::Reset() {
  // The record length is read first so the interval can cover the whole record: 120 s at 1 ms
  // gives intervalSamples = 120000; a length of 0 or less gives an interval of 0.
  const double t = m_host ? m_host->RecordSeconds() : 0.0;
  SetIntervalDisplayDefaults();
  m_transResult = CWvTransFuncResult{};  // the transfer function of the previous recording
  ResetGaborRun();
  SetupFft(m_freq.fftSizeIndex, m_freq.windowIndex, m_freq.overlapMode, 64);
  m_freq.startSec = 0.0;
  m_freq.endSec = t;
  m_freq.spanSec = t;
  m_freq.intervalSec = t > 0.0 ? t : 0.0;
  m_freq.intervalSamples = static_cast<int>(m_freq.intervalSec / PeriodSec());
  CountIntervals();
  // Called after SetupFft so that the axis follows the Nyquist frequency of the new period.
  SetFreqAxisDefaults();
  UpdateUnitLabel();
}

int CWvAnalysisFunc::SetFftPoints(int sizeIndex) {
  if (sizeIndex < 0) sizeIndex = 0;
  // Indices 2 and 4..7 all give 1024 points; only 0, 1 and 3 give 256, 512 and 2048.
  if (sizeIndex > 7) sizeIndex = 7;
  m_freq.fftSizeIndex = sizeIndex;
  const int previous = m_freq.fftPoints;
  switch (sizeIndex) {
    case 0: m_freq.fftPoints = 256; break;
    case 1: m_freq.fftPoints = 512; break;
    case 3: m_freq.fftPoints = 2048; break;
    default: m_freq.fftPoints = 1024; break;
  }
  // The interval spectra hold the bins of the size they were computed with: under another
  // size their bins would be drawn and reported at the wrong frequencies.
  if (m_freq.fftPoints != previous) m_freq.resultFlag = 0;
  // The FFT tables are rebuilt only when the size really changes.
  if (m_fft.Points() != m_freq.fftPoints) m_fft.Build(m_freq.fftPoints);
  return m_freq.fftPoints;
}

int CWvAnalysisFunc::UpdateFreqResolution() {
  const int n = SetFftPoints(m_freq.fftSizeIndex);
  // For example, n = 1024 and a 1 ms period give 513 bins, Nyquist 500 Hz, resolution 500/512 ≈
  // 0.977 Hz and a 1.024 s segment.
  const double ts = PeriodSec();
  m_freq.binCount = n / 2 + 1;
  m_freq.firstBinHz = 0.0;
  m_freq.nyquistHz = 1.0 / (2.0 * ts);
  m_freq.resolutionHz = m_freq.nyquistHz / (n / 2);
  m_freq.segmentSec = n * ts;
  return n;
}

void CWvAnalysisFunc::SetupFft(int sizeIndex, int windowIndex, int overlapMode, int memOrder) {
  const int n = SetFftPoints(sizeIndex);
  // The window and overlap are clamped before ComputeOverlap and BuildWindow read them;
  // UpdateFreqResolution calls SetFftPoints again with the same index, which changes nothing.
  m_freq.windowIndex = windowIndex < 0 ? 0 : (windowIndex > 4 ? 4 : windowIndex);
  m_freq.overlapMode = overlapMode < 0 ? 0 : (overlapMode > 1 ? 1 : overlapMode);
  m_freq.overlapPercent = 0.0;
  UpdateFreqResolution();
  const int used = ComputeOverlap();
  BuildWindow(used);
  // The MEM order is kept within 3..min(16·√n, n/2): n = 1024 gives √n = 32 and an upper bound of
  // 512, and n = 256 gives an upper bound of 128.
  const int root = static_cast<int>(std::sqrt(static_cast<double>(n)));
  const int upper = 16 * root < n / 2 ? 16 * root : n / 2;
  m_freq.memOrder = memOrder < 3 ? 3 : (memOrder > upper ? upper : memOrder);
}

void CWvAnalysisFunc::BuildWindow(int length) {
  // The window is built at the segment length actually used, and its normaliser is kept for
  // scaling the spectra.
  m_freq.windowNormaliser = wv::analysis::BuildCentredWindow(m_freq.windowIndex, m_freq.fftPoints, length, m_window);
}

CString CWvAnalysisFunc::GetChannelPowerUnit(int channel) const {
  channel = wv::ClampChannel(channel);
  // Without a host the unit is just "^2".
  CString unit = m_host ? CString(m_host->ChannelUnit(channel)) : CString();
  unit += "^2";
  return unit;
}

CString CWvAnalysisFunc::GetSelectedPowerUnit() const { return GetChannelPowerUnit(m_freq.channel); }

void CWvAnalysisFunc::UpdateUnitLabel() { m_powerUnitLabel = GetChannelPowerUnit(m_freq.channel); }

RECT CWvAnalysisFunc::GetGraphAreaRect(const RECT& plot, int leftMargin, int rightAdjust) {
  // The area is the plot rectangle less 15 pixels at the top and 45 at the bottom; it is stored in
  // m_disp for the drawing code.
  RECT r{plot.left + leftMargin, plot.top + 15, plot.right + rightAdjust, plot.bottom - 45};
  m_disp.areaLeft = r.left;
  m_disp.areaTop = r.top;
  m_disp.areaRight = r.right;
  m_disp.areaBottom = r.bottom;
  return r;
}

int CWvAnalysisFunc::CopyStringLimited(const char* text, char* destination, int size) {
  // Whenever size is positive, the destination is emptied first. It returns 1 only when text was
  // copied: a null or empty text, or a size of 1, leaves just the terminator and returns 0.
  if (size <= 0) return 0;
  destination[0] = '\0';
  if (!text || !*text || size == 1) return 0;
  // Cut on a character boundary so that no half of a double-byte character is left.
  wv::mbcs::CopyToField(destination, static_cast<std::size_t>(size), text);
  return 1;
}
