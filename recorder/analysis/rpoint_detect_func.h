// The ECG R-point detector: finds the R points of the ECG channel (the graph engine's edit
// channel), keeps them in its R-point list, hands them to the graph engine as line cursors
// and takes the edited cursors back, computes the RR statistics with their limits and
// abnormal counts, steps through abnormal intervals, holds the replacement-wave settings
// and builds the RRI wave. One plain object owned by the document.
#pragma once

#include <cstdint>

#include "recorder/analysis/analysis_host.h"
#include "recorder/analysis/analysis_monitor.h"
#include "recorder/analysis/ecg/ecg_detect.h"

class CWvAnalysisFunc;
class WvChannelEditHost;
class WvGraphEditSeam;

// Detection parameters.
struct CWvRDetectPara {
  int levelNumber = 4;  // JudgeSDGainNo, 1..16: bands at +-0.25*n SD
  double sdGain = 2.0;  // fLeveMinAmplSDGain, 1..4
  int widthMinMs = 2;   // InflectMinTime_msec
  int widthMaxMs = 50;  // InflectMaxTime_msec
  int rrMinMs = 100;    // RRminTime_msec
  int blockSec = 10, stepSec = 9, overlapSec = 1, lastBlockSec = 0;
  int derivativeWindowMs = 35;
  int firstSmoothIndex = 2, secondSmoothIndex = 2;  // 9-point moving averages
  int gain = 10;
  int bandDivisor = 2;
};

struct CWvRPointList {
  int count = 0;
  std::int32_t points[wv::analysis::kMaxRPoints] = {};
};

struct CWvRRStatistics {
  int searchPos = 0;  // R index of the abnormal-interval search
  double meanMs = 0.0, sdMs = 0.0;
  double lowerGain = 3.0, upperGain = 3.0;
  double lowerLimitMs = 0.0, upperLimitMs = 0.0;  // 0 = derive from mean and SD
  int lowCount = 0, highCount = 0;
};

// Settings of the RRI wave.
struct CWvRriWavePara {
  int rateIndex = 1;  // 0..9 into the rate table (2 Hz)
  double periodMs = 500.0;
  double nyquistHz = 1.0;
  double blockSec = 600.0;  // ECG seconds per spline block
  int blockCount = 0;
  int samplesPerBlock = 1200;
};

struct CWvReplacementWave {
  int flag = 0;  // 1 while a wave is held in work area 4
  int channel = 0;
  int start = 0, end = 0, rIndex = 0;
};

class CWvRPointDetectFunc {
 public:
  // Bindings: the live recording, the core's saved ECG conditions, the graph engine and
  // the analysis engine whose moving average and spline the detector uses.
  void Attach(wv::analysis::WvAnalysisHost* host, WvChannelEditHost* editHost, WvGraphEditSeam* graph,
              CWvAnalysisFunc* analysis) {
    m_host = host;
    m_editHost = editHost;
    m_graph = graph;
    m_analysis = analysis;
  }

  void SetDefaults();
  void SetRrDefaults();
  // A new record: its R points and the statistics made of them are gone; the gains the user
  // chose for the limits stay.
  void ForgetRPoints();
  void ClearWorkState();

  // Detection.
  int DetectRPoints(wv::analysis::WvAnalysisMonitor* monitor);
  void PrepareDetectMonitor(wv::analysis::WvAnalysisMonitor* monitor);
  void PrepareBlocks();
  void ConvertParams();
  bool FilterEcg();
  // The steps of one block: its place in the detection signal (length 0 ends the detection),
  // its thresholds, the search for peak/valley pairs, and the check of one pair (peak p,
  // valley q) that appends its R point to the list at `index` when accepted.
  int LoadBlock(int block);
  void PlaceBlock(int block, int& start, int& length) const;  // where LoadBlock finds a block
  void ComputeThresholds();
  int FindCandidates();
  bool ValidateCandidate(int index, int p, int q);

  // R points and the graph engine's line cursors.
  int PublishRPoints();
  int CollectRPointsFromGraph(int sortFlag);
  void RedrawRPoints();
  int SnapToPeak(int paneX);

  // RR statistics over the placed cursors.
  int ComputeRrStatistics(double& sdMs);
  void FillMissingRrLimits();
  void ComputeRrLimits();
  void CountAbnormalRr();
  int FindNextAbnormalRr();
  int FindPrevAbnormalRr();

  void SetReplacementRange(int end, int rIndex);

  // RRI wave.
  void ResetRriWave();
  void SelectRriOutputRate(int index);
  double GetRecordSpanSec() const;
  void BuildRriWave();

  // ---- state, in the order of the record ----
  int m_state = 0;
  int m_replaceType = 0;  // ECGReplaceType: 0 click, 1 double-click paste
  CWvRDetectPara m_para;
  int m_rangeStartSec = 0, m_rangeEndSec = 0;
  int m_blockCount = 0;
  // Parameters in samples.
  int m_blockSamples = 0, m_overlapSamples = 0, m_derivativeSamples = 0;
  int m_widthMinSamples = 1, m_widthMaxSamples = 5, m_rrMinSamples = 0;
  wv::analysis::WvRThresholds m_thresholds;
  int m_lastBlockPoints = 0;
  int m_blockStart = 0;
  const std::int16_t* m_block = nullptr;  // the loaded block of the detection signal
  int m_blockLength = 0;
  CWvRPointList m_list;
  CWvRriWavePara m_rri;
  CWvRRStatistics m_rr;
  CWvReplacementWave m_replacement;

 private:
  double PeriodMs() const;  // live sampling period; 0 counts as 1 s
  int IntervalLimits(int& low, int& high) const;
  bool PlacedCursors(const std::int32_t*& positions, int& count);

  wv::analysis::WvAnalysisHost* m_host = nullptr;
  WvChannelEditHost* m_editHost = nullptr;
  WvGraphEditSeam* m_graph = nullptr;
  CWvAnalysisFunc* m_analysis = nullptr;
};
