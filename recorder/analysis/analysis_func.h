// The analysis engine of the recorder: every analysis setting with its option lists, the
// results of the frequency analysis, the transfer function and the Gabor wavelet analysis,
// the transform work arrays and the pseudo-colour ramp. One plain object owned by the
// document and reached through the published global pointer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/wintypes.h"
#include "recorder/analysis/analysis_host.h"
#include "recorder/analysis/analysis_monitor.h"
#include "recorder/analysis/spectra/fft.h"
#include "recorder/analysis/spectra/mem_spectrum.h"
#include "recorder/core/wave_header.h"

// Fixed capacities of the engine's arrays.
inline constexpr int kWvMaxFftPoints = 2048;
inline constexpr int kWvMaxBins = kWvMaxFftPoints / 2 + 1;  // 1025
inline constexpr int kWvMaxIntervals = 200;
inline constexpr int kWvMaxGaborLevels = 300;
inline constexpr int kWvGaborLines = 500;
inline constexpr int kWvGaborDataSize = 65600;
inline constexpr int kWvGaborKernelSize = 6000;
inline constexpr int kWvExportTableSize = 1024;
inline constexpr int kWvRampColours = 256;
inline constexpr int kWvPercentSteps = 20;

// What the spectrum results are shown as (CWvFreqDisplayPara::displayType,
// CWvGaborWaveletPara::displayType).
inline constexpr int kWvDisplaySpectrumGraphs = 0;
inline constexpr int kWvDisplayBirdsEye = 1;
inline constexpr int kWvDisplayNone = 9;  // neither chosen yet

// Scale of the frequency and power axes (freqScaleType, powerScaleType).
enum WvAxisScale { kWvScaleLinear = 0, kWvScaleLog = 1 };
// What the FIR filter dialog designs (CWvFilterPara::kind) and the notch's base frequency
// (humBaseType): a quarter of the sampling frequency, 50 Hz or 60 Hz.
enum WvFilterKind { kWvLowPass = 0, kWvHighPass = 1, kWvNotch = 2 };
enum WvHumBase { kWvHumQuarterFs = 0, kWvHum50Hz = 1, kWvHum60Hz = 2 };

// Spectrum estimate of the frequency analysis (calculation type).
enum WvCalcType { kWvCalcFft = 0, kWvCalcMem = 1 };
// Segment overlap: a fixed percentage, or worked out from the interval (AUTO).
enum WvOverlapMode { kWvOverlapFixed = 0, kWvOverlapAuto = 1 };
// Intervals of the analysis range: one interval as wide as the range, intervals of the typed
// width, or as many as the interval-count list gives, spread over the range. The analysis cuts
// the first two alike, by the interval width.
enum WvIntervalMode { kWvIntervalsOfRange = 0, kWvIntervalsByWidth = 1, kWvIntervalsByCount = 2 };

// Settings and run state of the frequency analysis (and of the transfer function, which
// shares the segment machinery).
struct CWvFreqAnalysisPara {
  int resultFlag = 0;
  int channel = 0;
  int calcType = kWvCalcFft;
  int fftSizeIndex = 2;  // 0..3 for 256..2048 points (stored 0..7)
  int windowIndex = 1;   // 0 RECTANGLE .. 4 BARTLET
  int overlapMode = kWvOverlapAuto;
  double overlapPercent = 0.0;
  int fftPoints = 1024;  // N
  int binCount = 513;    // N / 2 + 1
  double firstBinHz = 0.0;
  double nyquistHz = 500.0;
  double resolutionHz = 500.0 / 512;
  double segmentSec = 1.024;
  double windowNormaliser = 1.0;
  int memOrder = 64;
  int memChosenOrder = 1;
  double memPower = 0.0;
  double startSec = 0.0, endSec = 0.0, spanSec = 0.0;
  int intervalMode = kWvIntervalsOfRange;
  double intervalSec = 60.0;
  int intervalSamples = 0;
  int intervalCountIndex = 2;
  int intervalCount = 0;
  double overlapSec = 0.0;
  int overlapSamples = 0;
  double stepSec = 0.0;
  int stepSamples = 0;
  double usedSegmentSec = 0.0;
  int usedSegmentSamples = 0;  // L
  int averages = 0;
  int transferInput = 0, transferOutput = 0;

  // Run state of the last preparation.
  int runChannel = 0;
  int firstSample = 0, lastSample = 0;
  int intervalStep = 0;
  int spreadStep = 0;
  int totalBlocks = 0;
  int progressStep = 1;
  int doneBlocks = 0;
};

// Display settings of the spectrum graphs, the bird's-eye view and the line exports.
struct CWvFreqDisplayPara {
  int displayType = kWvDisplayNone;
  int graphCountIndex = 0;
  int graphsPerPage = 1;
  int lineCountIndex = 0;
  int birdsEyeLines = 60;
  int baseSlot = 20;
  int firstShown = 0, lastShown = 0;
  int areaLeft = 0, areaTop = 0, areaRight = 0, areaBottom = 0;
  int freqScaleType = kWvScaleLinear;  // shared with the transfer graphs
  double freqMin = 0.0, freqMax = 500.0, freqStep = 100.0;
  int freqTickStyle = 1, freqDecimals = 0, freqGrid = 1;
  int powerScaleType = kWvScaleLinear;
  double powerMin = 0.0, powerMax = 100.0, powerStep = 20.0;
  int powerTickStyle = 1, powerDecimals = 0, powerGrid = 1;
  int powerPrecisionClass = 4, valuePrecisionClass = 0;
  double maxIntervalPower = 1.0;
  int percentStepIndex = 13;
  int percentStepCount = 19;
  int exportFirst = 0, exportLast = 0, exportThinning = 0;
  COLORREF graphColour = 0xFF0000;
  COLORREF regLineColour = 0x0000FF;
  int slopeCompute = 0, slopeShow = 1;
  double slopeLowHz = 5.0, slopeHighHz = 450.0;
  double slope = 0.0, intercept = 0.0;
};

// One axis of the transfer-function graphs.
struct CWvAxisRange {
  double min = 0.0, max = 1.0, step = 0.2;
  int tickStyle = 1, decimals = 0, grid = 1;
};

// The transfer-function graph axes; the initialisers are SetTransferGraphDefaults'.
struct CWvTransGraphPara {
  CWvAxisRange gain{-80.0, 20.0, 20.0, 1, 0, 1};
  CWvAxisRange phase{-180.0, 180.0, 45.0, 1, 0, 1};
  CWvAxisRange coherence{0.0, 1.2, 0.2, 1, 0, 1};
};

// Band edges and band results; the initialisers are the defaults Initialize sets.
struct CWvFreqBandPara {
  int bandDisplay = 0;
  double lowStartHz = 0.0, lowMidHz = 45.0, midHighHz = 80.0, highEndHz = 250.0;
  int lfhfDisplay = 0;
  double lfStartHz = 0.04, lfhfEdgeHz = 0.15, hfEndHz = 1.0;
  int mpfDisplay = 0;
  double mpfLowHz = 0.0, mpfHighHz = 500.0;

  int bandBins[4] = {0, 0, 0, 0};
  int lfhfBins[3] = {0, 0, 0};
  double totalPower = 0.0, lowPower = 0.0, midPower = 0.0, highPower = 0.0;
  double lowPercent = 0.0, midPercent = 0.0, highPercent = 0.0;
  double lfPower = 0.0, hfPower = 0.0, lfhfRatio = 0.0;
  double cvrr = 0.0;
  double mpfHz = 0.0, mdpfHz = 0.0;
};

// Gabor wavelet and LF/HF trend settings; the initialisers are the engine's own defaults
// (SetGaborDefaults, Reset, Initialize), the profile's are in the settings store.
struct CWvGaborWaveletPara {
  int channel = 0;
  int workCopyFlag = 0;
  int resultFlag = 0;
  double cycleConstant = 5.5;  // G
  int baseLength = 44;
  int octaves = 7;
  int subdivisions = 42;
  double lowestHz = 0.0, highestHz = 0.0;
  double startSec = 0.0;
  int timePitch = 1;
  int timeLineIndex = 3;
  int timeLines = kWvGaborLines;
  double timeSpanSec = 0.5;
  int displayType = kWvDisplaySpectrumGraphs;
  int xDirection = 0, yDirection = 1;
  int lfChannel = 2, hfChannel = 3, ratioChannel = 4;
  int pointsPerTrend = 20;
  float maxLfSum = 0.0f, maxHfSum = 0.0f, maxRatio = 0.0f;
  double maxWaveletValue = 1.0;
  // Run state.
  int runChannel = 0;
  int totalBlocks = 0;
  int progressStep = 1;
  int doneBlocks = 0;
};

// Transfer-function result per bin.
struct CWvTransFuncResult {
  int inputChannel = 0, outputChannel = 0;
  double gainDb[kWvMaxBins] = {};
  double phaseDeg[kWvMaxBins] = {};
  double coherence[kWvMaxBins] = {};
};

class CWvAnalysisFunc {
 public:
  CWvAnalysisFunc();
  ~CWvAnalysisFunc();
  CWvAnalysisFunc(const CWvAnalysisFunc&) = delete;
  CWvAnalysisFunc& operator=(const CWvAnalysisFunc&) = delete;

  // Binding to the recorder; the engine reads the live recording only through it.
  void AttachHost(wv::analysis::WvAnalysisHost* host) { m_host = host; }
  wv::analysis::WvAnalysisHost* Host() const { return m_host; }

  // ---- object, defaults and option lists ----
  void DestroyMembers();
  void ConstructStringMembers();
  void DestroyStringMembers();
  void ClearSpectrumBuffers();
  void Initialize();
  void Reset();
  void SetIntervalDisplayDefaults();
  void SetFreqAnalysisDefaults();
  void SetFreqAxisDefaults();
  void SetPowerAxisDefaults();
  void SetBandDefaults();
  void SetGaborDefaults();
  void ResetGaborRun();
  void SetTransferGraphDefaults();
  void SetDisplayRangeDefaults();
  // Defaults of the channel operations, filters and wave edits, defined with those
  // operations: the construction defaults, and those of Initialize (100 % list emptied).
  void SetOperationConstructDefaults();
  void SetOperationDefaults();
  void SetupFft(int sizeIndex, int windowIndex, int overlapMode, int memOrder);
  int SetFftPoints(int sizeIndex);
  int UpdateFreqResolution();

  static CString GetCalcTypeText(int type);
  static CString GetFftPointsText(int index);
  static int ParseFftPointsText(const CString& text);
  static CString GetWindowText(int index);
  static int ParseWindowText(const CString& text);
  static CString GetOverlapText(int flag);
  static int ParseOverlapText(const CString& text);
  void SetGraphCount(int index);
  CString GetGraphCountText(int index);
  int ParseGraphCountText(const CString& text);
  void SetIntervalCountIndex(int index);
  static CString GetIntervalCountText(int index);
  static int ParseIntervalCountText(const CString& text);
  static int GetIntervalCountValue(int index);
  static int ParseIntervalCountValue(const CString& text);
  void SetLineCountIndex(int index);
  static CString GetLineCountText(int index);
  int ParseLineCountText(const CString& text);
  CString GetXScaleTypeText(int index);
  int ParseXScaleTypeText(const CString& text);
  CString GetYScaleTypeText(int index);
  int ParseYScaleTypeText(const CString& text);
  void InitPercentSteps();
  CString GetPercentStepText(int index) const;
  int ParsePercentStepText(const CString& text) const;
  static double GetPercentStepValue(int index);
  static CString GetGaborLineText(int index);
  CString GetFreqUnitLabel() const { return m_freqUnitLabel; }
  CString GetPowerUnitLabel() const { return m_powerUnitLabel; }
  void SetPowerUnitLabel(const CString& label) { m_powerUnitLabel = label; }
  CString GetChannelPowerUnit(int channel) const;
  CString GetSelectedPowerUnit() const;
  void UpdateUnitLabel();
  RECT GetGraphAreaRect(const RECT& plotRect, int leftMargin, int rightAdjust);
  static int CopyStringLimited(const char* text, char* destination, int size);

  // ---- axis rules ----
  static double RoundToDecade(double value, int mode);
  static int GetAxisLabelFormat(int precisionClass, double value);
  void NormalizeFreqAxis();
  double ClampFreqAxisMax(double value) const;
  void ApplyFreqAxisRange(int scaleType, double& min, double& max, double& step);
  void NormalizePowerAxis();
  void NormalizeValueAxis(int selector, double& min, double& max, double& step, int& decimals) const;

  // ---- colour ramp ----
  void CreateColorPens();
  void DeleteColorPens();
  static COLORREF GetRampColor(int value);

  // ---- frequency analysis ----
  void PrepareFreqAnalysisMonitor(wv::analysis::WvAnalysisMonitor* monitor);
  void PrepareFreqAnalysisQuiet();
  int RunFreqAnalysis(wv::analysis::WvAnalysisMonitor* monitor);
  int RunFreqAnalysisQuiet();
  void AnalyseInterval(wv::analysis::WvAnalysisMonitor* monitor, int n);
  void AnalyseIntervalQuiet(int n);
  int CountIntervals();
  int CountIntervalsByWidth();
  void UpdateIntervalStep();
  double GetIntervalStartTime(int n) const;
  int ComputeOverlap();
  int CountAverages();
  void BuildWindow(int length);
  void PrepareSegment(int count, double* array) const;
  void Fft(int windowIndex, const double* array);
  void ComputeFftSpectrum(const double* array, double* spectrum);
  void ComputeBurgCoeffs(int count, const double* array);
  void ComputeMemSpectrum(const double* array, double* spectrum);
  void ComputeMemNormalisation(const double* array, double* spectrum) const;
  void StoreIntervalSpectrum(int n);
  void FindMaxIntervalPower();
  double ComputeMeanBlockCv(int firstSample, int lastSample);
  const double* GetIntervalSpectrum(int n);
  const double* GetIntervalExportTable(int bin);
  int GetBinRange(int& first, int& last) const;
  int FindLogStartBin(int& first, int& last);
  void NormalizeBandRanges();
  void ClampLfHfBands();
  void UpdateBandBins();
  void ComputeBandPowers(const double* spectrum);
  void ComputeMpfMdpf(const double* spectrum);
  int ResetIntervalPage();
  int ClampIntervalPage();
  int ShowNextInterval();
  int ShowPrevInterval();
  int ClampDisplayFirst();
  int ClampDisplayLast();
  // The line-thinning number of the line exports kept within 0..lines and 0..100; the exports
  // step through the lines by this value + 1.
  int ClampLineThinning();
  int ClampDisplayCursor() { return ClampLineThinning(); }
  // Whether the slope of the spectrum is computed (and so written by the spectrum export).
  bool IsSlopeComputed() const;
  const float* IntervalRow(int n) const { return m_intervalSpectra[n < 0 ? 0 : (n > 199 ? 199 : n)]; }

  // The results of a frequency analysis as they stand (settings, interval spectra, bands),
  // kept aside before a run so that a stopped run can put them back.
  struct FreqResultCopy {
    CWvFreqAnalysisPara freq;
    CWvFreqDisplayPara disp;
    CWvFreqBandPara band;
    CString powerUnit;
    CWvTransFuncResult transfer;
    float spectra[kWvMaxIntervals][kWvMaxBins];
  };
  std::unique_ptr<FreqResultCopy> SaveFreqResult() const;
  void RestoreFreqResult(const FreqResultCopy& copy);
  // The same for the wavelet map and its settings.
  struct GaborResultCopy {
    CWvGaborWaveletPara gabor;
    float rows[kWvMaxGaborLevels][kWvGaborLines];
  };
  std::unique_ptr<GaborResultCopy> SaveGaborResult() const;
  void RestoreGaborResult(const GaborResultCopy& copy);

  // ---- analysis graphs and reports ----
  // Drawn through the graph engine's slots on any device context (screen or printer). These
  // are defined in recorder/analysis_graphs, a layer above this engine and the graph engine:
  // only the parts that draw (the frequency job and printing) link it.
  void DrawAnalysis(HDC dc, int clear);
  void DrawFreqGraphs(HDC dc, int clear);
  RECT GetGraphRect(int leftMargin);
  void LayoutFreqGraphs(const RECT& area);
  void SetFreqGraphWorldRanges();
  void DrawFreqGraphAxes(HDC dc);
  void DrawFreqSpectra(HDC dc);
  void PlotCurveLogX(HDC dc, int slot, int first, int last, const double* values);
  void PlotCurveLinearX(HDC dc, int slot, int first, int last, const double* values);
  void DrawSlopeLine(HDC dc, int slot, int first, int last, double* values);
  void DrawRegressionLine(HDC dc, int slot, int first, int last);
  void DrawIntervalCaption(HDC dc, int slot, int interval);
  void DrawPowerAxisCaption(HDC dc, int slot, int graphCountIndex);
  void DrawFreqAxisCaption(HDC dc, int slot);
  void DrawSpectrumReport(HDC dc, int slot);
  void DrawFreqConditionBlock(HDC dc, int slot);
  void DrawFreqConditionPrint(HDC dc, int x, int y, int rowStep);
  void DrawFreqCalcCondition(int mode, HDC dc, int slot, int x, int y, int extra, int rowStep);
  void DrawFreqBaseCondition(int mode, HDC dc, int slot, int x, int y, int extra, int rowStep);
  int DrawSlopeResult(int mode, HDC dc, int slot, int x, int y, int extra, int rowStep);
  int DrawLfHfResult(int mode, HDC dc, int slot, int x, int y, int extra, int rowStep);
  int DrawBandPowerResult(int mode, HDC dc, int slot, int x, int y, int extra, int rowStep);
  int DrawMpfMdpfResult(int mode, HDC dc, int slot, int x, int y, int extra, int rowStep);
  void FormatFreqConditionTexts(CString texts[10]);
  void FormatFreqCalcConditionTexts(CString texts[5]) const;
  // Transfer-function graphs (gain, phase, coherence stacked) and their report.
  void DrawTransferGraphs(HDC dc, int clear);
  void NormalizeTransferAxes();
  void LayoutTransferGraphs(const RECT& area);
  void SetTransferWorldRanges();
  void DrawTransferAxes(HDC dc);
  void DrawTransferAxis(HDC dc, int slot, int freqCaption, int freqGrid, double min, double max, double step,
                        int tickStyle, int decimals, int grid, const char* caption, const char* unit);
  void DrawTransferCurves(HDC dc);
  void DrawTransferReport(HDC dc, int slot);
  void DrawTransferCondition(HDC dc, int slot);
  void FormatTransferConditionTexts(CString texts[6]);
  // Bird's-eye view: the interval spectra stacked with hidden parts removed.
  void DrawBirdsEyeView(HDC dc, int clear);
  void SetBirdsEyeLayout();
  void PlaceBirdsEyeBase(int slot, int count);
  void PlaceBirdsEyeLine(int slot, int k);
  void DrawBirdsEyeLine(HDC dc, int slot, int k, int count, const double* values);
  void DrawBirdsEyeAxes(HDC dc, int slot);
  CString FormatBirdsEyeTimeLabel(int interval) const;
  struct CWvBirdsEyeLayout {
    int lines = 60, lineWidth = 513, lineHeight = 170, xStep = 2, yStep = 7;
    RECT base{0, 0, 0, 0};
  };
  CWvBirdsEyeLayout m_birdsEye;
  // Highest point drawn so far in each device column of the bird's-eye view; sized to the
  // columns the view's boxes cover on the device it draws on (screen or printer page).
  std::vector<int> m_horizon;
  // First drawn bin and last drawn bin of the page (both inclusive), the world ranges.
  int m_firstDrawnBin = 0, m_lastDrawnBin = 0;
  double m_worldXMin = 0.0, m_worldXMax = 1.0, m_worldYMin = 0.0, m_worldYMax = 1.0;

  // ---- transfer function and sweep ----
  void ClearTransferBuffers();
  void RemoveMean(double* array) const;
  void SaveInputSpectrum();
  void ComputeTransferSpectra(wv::analysis::WvAnalysisMonitor* monitor, int input, int output);
  int ComputeTransferFunction();
  int RunTransferFunction(wv::analysis::WvAnalysisMonitor* monitor);
  void GenerateSweepSine(int channel, double f1, double f2, double amplitude);
  // Overwrites channel c (clamped to 0..15) with amplitude x sin(h), h starting at phaseDeg and
  // growing by 2 pi frequency T per sample (T the sampling period, 1 ms when it is 0), converted
  // with the channel's inverse calibration and saturated to 16 bits.
  void GenerateSine(int channel, double frequency, double phaseDeg, double amplitude);

  // ---- Gabor wavelet and LF/HF ----
  void PrepareGaborMonitor(wv::analysis::WvAnalysisMonitor* monitor);
  int RunGaborWavelet(wv::analysis::WvAnalysisMonitor* monitor);
  void PrepareGaborLfHfMonitor(wv::analysis::WvAnalysisMonitor* monitor);
  int RunGaborLfHf(wv::analysis::WvAnalysisMonitor* monitor);
  int GetGaborLevelCount() const;
  int GetGaborKernelLength(int level) const;
  int GetGaborMaxKernelLength() const;
  void UpdateGaborFreqRange();
  int GetGaborLevelForFreq(double hz);
  int BuildGaborKernel(int level);
  double GetGaborPowerFactor(int level) const;
  int GetGaborWindowOffset(int level) const;
  void ComputeGaborLevel(int level, const double* data, int lines, double* out);
  void StoreGaborLevelRow(int level, const double* values);
  void LoadGaborLevelRow(int level, double* values) const;
  const double* GetGaborLevelRow(int level);
  void ClearGaborRows();
  void FindMaxGaborMagnitude();
  int ValidateGaborChannel();
  void ValidateGaborChannels();
  int HasUnrecordedGaborChannel() const;
  int BuildLfHfTrendChannels();
  void ApplyTrendChannelNames();
  int RepackTrendChannels();
  std::int16_t* CopyChannelToWork(int channel);
  void ClearWorkArea();

  // ---- public state (read by the graphs, reports, exports and dialogs) ----
  CWvFreqAnalysisPara m_freq;
  CWvFreqDisplayPara m_disp;
  CWvTransGraphPara m_transGraph;
  CWvFreqBandPara m_band;
  CWvGaborWaveletPara m_gabor;
  CWvTransFuncResult m_transResult;

  int m_nValuesRead = 0;  // count of values last read for analysis, stored by the core's readers

  // Interval spectra: row n holds the averaged power of interval n, one value per bin.
  float m_intervalSpectra[kWvMaxIntervals][kWvMaxBins] = {};
  // Wavelet map: row l holds the power of level l at every time line.
  float m_gaborRows[kWvMaxGaborLevels][kWvGaborLines] = {};

  COLORREF m_rampColours[kWvRampColours] = {};
  HPEN m_rampPens[kWvRampColours] = {};  // solid, width 1, one per ramp colour
  int m_rampColourCount = kWvRampColours;
  int m_pensCreated = 0;

  // ---- channel operations, filters and wave edits: begin ----
  // (The two hooks SetOperationConstructDefaults and SetOperationDefaults declared above are
  // defined with these operations.)

  // Bindings beyond the host: scale updates of the core and the graph engine's edit state.
  void AttachEditHost(class WvChannelEditHost* host) { m_editHost = host; }
  void AttachGraphSeam(class WvGraphEditSeam* seam) { m_graphSeam = seam; }

  // Option lists and settings of the channel operations.
  void LoadIntegralTimeConstants();
  int GetIntegralTimeConstPoints();
  CString GetIntegralTimeConstText(int n);
  int ParseIntegralTimeConstText(const CString& text);
  void LoadDiffTimeConstants();
  int GetDiffPoints();
  void PrepareDiffKernel();
  CString GetDiffTimeText(int n);
  int ParseDiffTimeText(const CString& text);
  int GetSmoothingPoints() const;
  static CString GetSmoothingPointsText(int n);
  static int ParseSmoothingPointsText(const CString& text);
  static int SmoothingIndexFromPoints(int points);
  int CountProcessChannels() const;

  // Operations on one channel (0..15, clamped).
  void SmoothChannel(int channel);
  void DifferentiateChannel(int channel);
  void IntegrateRunning(int channel);
  void IntegrateWithTimeConst(int channel);
  // Smooth count 16-bit samples with the stored smoothing index; false when refused (a run
  // shorter than the smoothing width).
  bool MovingAverage(int count, const std::int16_t* source, std::int16_t* destination);
  bool PolynomialSmooth(int count, const std::int16_t* source, std::int16_t* destination);
  int BuildSmoothingCoeffs();
  float GetMaxAbsWork();

  void SetAmpMaxEntry(int entry, const char* name, double value);
  void ClearAmpMaxEntries();
  int ComputeSlope(const double* logPowers);
  static bool FitLine(int first, int last, const double* x, const double* y, double& slope, double& intercept);
  void FormatArithmeticCondition(wv::analysis::WvAnalysisMonitor* monitor);

  // FIR and hum filters.
  void InitFilterCutoffTables();
  void LoadLowPassTables();
  void LoadHighPassTables();
  int ClampLowPassCutoffIndex();
  int ClampHighPassCutoffIndex();
  CString GetLowPassCutoffText(int n);
  CString GetHighPassCutoffText(int n);
  void ParseLowPassCutoffText(const CString& text);
  void ParseHighPassCutoffText(const CString& text);
  void PrepareFirFilter();
  void ApplyFirFilter(int channel);
  void DesignLowPass(int halfLength, double cutoffHz);
  void DesignHighPass(int halfLength, double cutoffHz);
  double DesignLowPassForPlot(double cutoffHz);
  double DesignHighPassForPlot(double cutoffHz);
  double FirResponseDb(int taps, double frequencyHz, double& gainDb, double& phaseDeg) const;
  static double GetSearchStep(double cutoffHz);
  void SetHumFilterSize(int window, int period);
  void ResetHumFilterState();
  int HumFilterStep(int sample);
  void ApplyHumFilter(int channel);
  int GetHumDesignQuarterFs(int& window, int& period, double& notchWidth);
  int GetHumDesign50Hz(int& window, int& period, double& notchWidth);
  int GetHumDesign60Hz(int& window, int& period, double& notchWidth);
  int SelectHumFilterDesign(int requested);
  int GetHumPeriodPoints(int clock, int baseType) const;
  void GetHumPlotAxisDefaults(int graph, int baseType, double& min, double& max, double& step) const;
  // Width of the hum notch at 0 Hz where the current geometry's amplitude reaches `level` (Hz).
  double FindNotchWidth(double level) const;

  // Filter characteristic plots of the filter-design job, drawn through the graph engine's slots
  // on the screen or a printer page (defined with the analysis graphs). The plots set the live
  // sampling period to the design rate, as the designs read it.
  void DrawFilterResponse(HDC dc);
  void DrawLowPassResponse(HDC dc, int rateIndex, double cutoffHz);
  void DrawHighPassResponse(HDC dc, int rateIndex, double cutoffHz);
  void DrawFirResponseFrame(HDC dc);
  void DrawFirResponseCurve(HDC dc);
  void DrawFirPhaseCurve(HDC dc);
  void DrawHumResponse(HDC dc);
  void DrawHumResponseFrame(HDC dc, int baseType, int window, int period, int periods);
  void DrawHumResponseCurve(HDC dc, int baseType, int graph, int window, int period, int periods);
  // One page per doubled window from the current one; `pageEnd` prints the notch-parameter block
  // of the page (every page's, the last included) before the page ends. The geometry is put back.
  void PrintHumResponse(HDC dc, void (*pageEnd)(HDC dc, void* context), void* context);
  // Frequency range of the FIR plots for the current design (low-pass fc/20..10fc, high-pass
  // fc/10..20fc).
  void GetFirPlotRange(double& start, double& end) const;

  // Wave edits over the edit points placed as line cursors.
  int EditWaveCurveDetrend();
  int EditWaveMultiPointDetrend();
  int EditWaveLinearDetrend();
  int EditWaveSplineInterpolate();
  int SolveCubicSpline(int n, const double* x, const double* y);
  int ShiftAndSolveSpline(int n, double* x, const double* y);
  int ApplyCurveDetrend(int channel, int first, int last, int n, const double* x, const double* y, int referenceType);
  int ApplySplineCurve(int channel, int start, int end, int n, const double* x, const double* y);
  void RemoveTwoPointLine(int channel, int from, int to, int referenceCounts, int includeEnd);
  void ResampleLinear(int outputCount, int inputCount, double* values);
  void MakeHeartRateChannel();
  // Clears the knot values, the coefficients and the two further spline arrays.
  void ClearSplineArrays();
  // The sorted edit points of the edit `editKind` (5 to kSplineKnots, all within the record) as
  // knots: positions in m_splineX, the edit channel's values there in m_splineY. Their count; 0
  // when the edit is another or the points do not qualify.
  int LoadSplineKnots(int editKind);

  // Settings of the channel operations.
  static constexpr int kSplineKnots = 8200;
  static constexpr int kCoeffAreaSize = 6002;
  struct CWvAmpMaxEntry {
    char name[32];
    double value;
  };
  int m_opChannelFlags[wv::kChannelCount] = {};
  int m_smoothingType = 0;                  // 0 quadratic least squares, 1 moving average
  int m_smoothingIndex = 0;                 // 0..18
  int m_smoothingPoints = 0;                // points of the last quadratic weights
  double m_coeffArea[kCoeffAreaSize] = {};  // smoothing weights or the FIR impulse response
  int m_integrationType = 3;                // 0..3
  int m_integTimeConstIndex = 3;            // 0..4
  double m_integTimeConsts[5] = {};
  int m_integTimeConstSamples = 0;
  int m_diffSpanIndex = 0;  // 0..12
  double m_diffSpans[13] = {};
  int m_diffPoints = 0;
  CWvAmpMaxEntry m_ampMax[20] = {};

  // Filter settings and designs.
  struct CWvFirListEntry {
    int halfLength;
    double nominalHz;
    double designHz;
  };
  struct CWvFilterPara {
    int kind = kWvLowPass;
    int halfLength = 3;                  // M
    double coeffs[kCoeffAreaSize] = {};  // h_0..h_M
    double lowNominalHz = 0.0, highNominalHz = 0.0;
    double lowDesignHz = 0.0, highDesignHz = 0.0;
    int lowCount[31] = {};
    CWvFirListEntry lowLists[31][15] = {};
    int highCount[31] = {};
    CWvFirListEntry highLists[31][15] = {};
    int lowIndex = 0, highIndex = 0;
    int humBaseType = kWvHum60Hz;
    int humWindow = 64, humPeriod = 2, humPeriods = 32, humDelay = 62;
    int humDesignCount = 1;  // pages of the printed hum response
    double humDelayMs = 0.0, humWidth07 = 0.0, humWidth09 = 0.0;
    // The filter-design job's design: kind (0 low-pass, 1 high-pass, 2 notch), rate index
    // 0..30 and the FIR cut-off in Hz (at least 0.001).
    int designKind = 0;
    int designRateIndex = 15;
    double designCutoffHz = 100.0;
  };
  CWvFilterPara m_filter;

  // Spline and resampling work arrays.
  double m_splineX[kSplineKnots] = {}, m_splineY[kSplineKnots] = {};
  double m_splineB[kSplineKnots] = {}, m_splineC[kSplineKnots] = {}, m_splineD[kSplineKnots] = {};
  double m_splineWork1[kSplineKnots] = {}, m_splineWork2[kSplineKnots] = {};
  double m_resampleSlope[2048] = {}, m_resampleIntercept[2048] = {};

 private:
  // The hum filter's rings (about 0.5 MB), built once with the engine.
  class HumFilterSlot {
   public:
    HumFilterSlot();
    ~HumFilterSlot();
    HumFilterSlot(const HumFilterSlot&) = delete;
    HumFilterSlot& operator=(const HumFilterSlot&) = delete;
    struct Storage;
    Storage* storage = nullptr;
  };
  int ClockIndex() const;
  double SamplingHz() const;
  float* FloatWorkArea(int area, int count);
  bool ReadChannel(int channel, int count, std::int16_t* out);
  int SortedEditPoints(int minimum);

  class WvChannelEditHost* m_editHost = nullptr;
  class WvGraphEditSeam* m_graphSeam = nullptr;
  HumFilterSlot m_humSlot;

 public:
  // ---- channel operations, filters and wave edits: end ----

 private:
  void PrepareRun(wv::analysis::WvAnalysisMonitor* monitor);
  void AnalyseSegments(wv::analysis::WvAnalysisMonitor* monitor, int n);
  void StepProgress(wv::analysis::WvAnalysisMonitor* monitor, int done, int step);
  double PeriodSec() const;  // dt / 1000, 1 when dt is 0
  int GaborTrendCombination() const;
  void GaborBandLevels(int& lo, int& mid, int& hi);
  int CheckTrendMemory();
  void ResolveTrendChannels(int& lf, int& hf, int& ratio) const;
  void AccumulateGaborLevelPower(int level, const float* padded, int samples, float* sums);
  float HoldTrendValues(float* sums, int samples) const;
  void SetTrendChannelScale(int channel, double largest);
  void WriteTrendChannel(int channel, const float* sums, int samples);
  float ComputeLfHfRatio(float* ratio, int samples);
  void ReadChannelFloats(int channel, int first, int count, float* out) const;
  void PrepareGaborLfHfData(int channel, float* padded);
  void StartProgress(wv::analysis::WvAnalysisMonitor* monitor, int octaves, int levels, int total);

  wv::analysis::WvAnalysisHost* m_host = nullptr;
  bool m_stopped = false;  // the running analysis was stopped by the user

  CString m_freqUnitLabel;
  CString m_powerUnitLabel;
  CString m_percentTexts[kWvPercentSteps];

  // Transform work arrays.
  wv::analysis::WvFftTables m_fft;
  double m_segment[kWvMaxFftPoints] = {};
  double m_fftRe[kWvMaxFftPoints] = {};
  double m_fftIm[kWvMaxFftPoints] = {};
  double m_window[kWvMaxFftPoints] = {};
  double m_spectrum[kWvMaxFftPoints] = {};
  double m_accumulator[kWvMaxFftPoints] = {};
  double m_memCoeffs[kWvMaxFftPoints] = {};
  wv::analysis::WvBurgWork m_burg = {};
  double m_workRow[kWvMaxFftPoints + 1] = {};
  double m_exportTable[kWvExportTableSize] = {};
  double m_logFreq[kWvMaxBins] = {};

  // Transfer-function input spectrum and accumulators A0..A5.
  double m_inputRe[kWvMaxFftPoints] = {};
  double m_inputIm[kWvMaxFftPoints] = {};
  double m_transAcc[6][kWvMaxFftPoints] = {};

  // Gabor kernel of the level being computed, the padded data and one row of powers.
  double m_kernelCos[kWvGaborKernelSize] = {};
  double m_kernelSin[kWvGaborKernelSize] = {};
  float m_kernelCosF[kWvGaborKernelSize] = {};
  float m_kernelSinF[kWvGaborKernelSize] = {};
  double m_gaborData[kWvGaborDataSize] = {};
  double m_linePowers[kWvGaborLines] = {};
  double m_gaborRow[kWvGaborLines] = {};
};
