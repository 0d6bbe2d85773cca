// The recording conditions: six condition sets (set 0 live), the record-items snapshot and the
// 20 event-comment texts, with every operation on the live header and on the samples.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "recorder/core/analog_input_range.h"
#include "recorder/core/index_row.h"
#include "recorder/core/rec_condition_set.h"
#include "recorder/core/settings_blocks.h"
#include "recorder/core/wave_header.h"

class CWvRecConditionFunc {
 public:
  CWvRecConditionFunc();
  CWvRecConditionFunc(const CWvRecConditionFunc&) = delete;
  CWvRecConditionFunc& operator=(const CWvRecConditionFunc&) = delete;

  // ---- Condition sets -------------------------------------------------------------------
  WvRecConditionSet& GetSet(int k);  // k clamped to 0..5
  WvRecConditionSet& Live() { return sets_[0]; }
  WvWaveHeader& LiveHeader() { return sets_[0].header; }
  void SaveToSet(int k);
  void RestoreFromSet(int k);
  void ResetSavedSets();

  // ---- Active-channel map and follow-ups ------------------------------------------------
  int BuildActiveChannelMap(int set = 0);
  void ApplyChannelChanges();
  void ApplyAfterChange();
  void ApplyAfterChannelRebuild();
  // The name the analysis engine knows the shorter follow-up by.
  void ApplyAfterRecording() { ApplyAfterChannelRebuild(); }

  // ---- Perspiration settings --------------------------------------------------------------
  void ApplyVKMSettings();
  void ApplyVKMDisplayChannels();

  // ---- Snapshot and settings-file blocks --------------------------------------------------
  WvRecordItemsBlock& Snapshot() { return snapshot_; }
  void TakeChannelSnapshot();
  void StoreCalibrationSnapshot();
  void RestoreChannelSnapshot();
  void ApplyCalibrationSnapshot();
  // Blocks read from files: refused (nothing changes, false) when they fail their checks.
  static bool IsRecordItemsBlockSane(const WvRecordItemsBlock& block);
  static bool IsCalibrationBlockSane(const WvCalibrationBlock& block);
  static bool IsHeaderBlockSane(const WvWaveHeader& header);
  // False when the points, or the slope and offset recomputed from them, are not finite numbers:
  // such a channel would turn every value into an infinity or NaN.
  static bool GivesFiniteCalibration(double x1, double y1, double x2, double y2);
  bool LoadRecordItemsBlock(const WvRecordItemsBlock& block);  // then RestoreChannelSnapshot
  bool LoadCalibrationBlock(const WvCalibrationBlock& block);  // then ApplyCalibrationSnapshot
  // Copies a header read from a file into set k after the identity and sanity checks; a header
  // that fails them changes nothing.
  bool LoadHeaderBlock(const WvWaveHeader& header, int k = 0);

  // ---- Event comments -------------------------------------------------------------------
  std::string GetEventComment(int index, int letterFlag) const;
  void SetEventComment(int index, std::string_view text);
  int AddEventComment(std::string_view text);
  void ClearComments();
  void LoadCommentsFromBlock();
  void StoreCommentsToBlock();

  // ---- Header fields ----------------------------------------------------------------------
  bool CheckHeaderIdentity() const;  // on the block of set 0
  static bool HasAcceptedIdentity(const WvWaveHeader& header);
  void SetExperimenter(std::string_view text);
  std::string GetExperimenter();
  void SetComment(std::string_view text);
  std::string GetComment();
  void SetChannelName(int channel, std::string_view text, int set = 0);
  void SetChannelUnit(int channel, std::string_view text, int set = 0);
  void SetEventMarkType(int slot, int type);
  void SetEventMarkPosition(int slot, int position);

  // ---- Rate, thinning and time-axis tables ------------------------------------------------
  std::string GetRateName(int clock);
  int FindRateIndex(std::string_view name);
  void SetThinningTarget(int sourceClock, std::string_view rateName);
  std::string GetThinningTargetName(int sourceClock);
  int GetThinningRatio();
  void PrepareThinnedHeader();
  void DivideEventPositions(int ratio);
  int ClampTimeAxisIndex(int set, int index);
  int ClampTimeAxisIndex(int index) { return ClampTimeAxisIndex(0, index); }

  // ---- Calibration and units (on set `set`, 0 unless stated) ------------------------------
  void RecalcChannelCalibration(int channel, int set = 0);
  void RecalcAllCalibrations(int set = 0);
  void SetChannelCalibration(int channel, double x1, double y1, double x2, double y2);
  // Voltages to -100..100, values to +-999,999,999.9, an x2 or y2 of 0 becomes 1 (set 0).
  void CheckCalibrationPoints();
  // Every channel's volts per count and counts per volt from the analog board's count range and
  // span: for what is recorded through the board.
  void SetBoardConversion();
  // The same from the 16-bit input of 20 V span (20 V / 65536 a count), whatever board is
  // installed: for the meter's readings and the imported layouts, whose counts are 16-bit ones.
  void SetSixteenBitConversion();
  double RawToValue(int channel, double raw) const;
  double RawCountToValue(int channel, double raw) const;
  double ValueToRaw(int channel, double value) const;
  void SetDefaultChannels(int set, int namesFlag, std::string_view unit);
  void CopyChannelText(int target, int source);
  void ClearChannel(int channel);
  static void ResetAllCalibrations(WvWaveHeader& header);
  void SetDerivativeUnit(int channel, double x);
  void SetIntegralUnit(int channel, double x);
  void NormalizeCalibrationToSlope(int channel);
  void InitDefaultUnits(int set = 0);
  void ClearUnitList(int set = 0);
  std::string GetUnitText(int index) const;
  std::string GetCurrentUnitText() const;
  int FindUnitIndex(std::string_view text) const;
  int SelectUnitByName(std::string_view text);

  // ---- Channel data access (live set and live buffer) -------------------------------------
  int GetRawSample(int channel, int frame) const;
  int CopyChannelOut(int channel, std::int16_t* out) const;
  void ReadChannelSection(int channel, int start, int count, std::int16_t* out) const;
  void WriteChannelSection(int channel, int start, int count, const std::int16_t* in);
  void CopyChannelSamples(int channel, int first, int last, std::int16_t* out) const;
  void CopyChannelToWorkArea(int channel);
  void CopyWorkAreaToChannel(int channel, int first, int last);
  void ChannelToFloatWorkArea(int channel);
  double SampleToValue(int channel, int frame) const;
  int ReadChannelValues(int channel, int start, int count, int outLength, double* out) const;
  int ReadChannelValuesFrom(int channel, int lead, int start, int count, int outLength, double* out) const;
  int ReadFrameValues(int frame, double* volts, double* values) const;
  // The readout of the live display at line cursor `cursor`'s screen column, from the graph
  // engine's point buffers; 0 when those buffers are not of the window on the screen. (Defined
  // with the graph engine, whose buffers it reads.)
  int ReadLiveColumnValues(int cursor, double* volts, double* values) const;
  int CountsToValues(int n, const std::int32_t* raw, double* values) const;
  int FindMaxSample(int channel, int start, int end) const;
  double GetMinBetweenCursors(int channel) const;
  double GetMaxBetweenCursors(int channel) const;
  double GetMeanBetween(int channel, int lo, int hi) const;
  double GetCursorReadout(int type, int channel) const;
  int ComputeSectionStatistics(int first, int second, WvIndexRow& row) const;

  // ---- Waveform edits and event-mark upkeep -----------------------------------------------
  int DeleteLeftOfCursor(int frame);
  int DeleteRightOfCursor(int frame);
  int DeleteSection(int first, int second);
  int CutSection(int first, int second);
  int ZeroSection(int first, int second);
  int ZeroNegativePerspiration();
  int ApplyConstantOperation(int channel, int type, double constant);
  int ShiftChannel(int channel, int directionLater, int count);
  void MarksAfterDeleteLeft(int a);
  void MarksAfterDeleteRight(int a);
  void MarksAfterDeleteSection(int lo, int hi);
  void MarksAfterCutSection(int lo, int hi);

  // ---- Channel and sampling-rate rebuilds -------------------------------------------------
  std::int16_t* MoveDataToTail();
  int ApplyChannelSelection(const int selection[wv::kChannelCount]);
  int AddEmptyChannels(int n);
  int DecimateSamplingRate(int targetClock);
  int ExpandSamplingRate(int targetClock);
  void RescaleEventMarks(double newPeriodMs);

  // ---- RR-interval record and replacement-wave splice -------------------------------------
  // Builds the RR-interval record from the R-point detector's results (through the link).
  int MakeRRIChannel();
  // The same from given inputs: RR period a (ms), R-point span L (s), first R-point frame.
  int MakeRRIChannel(double periodMs, double spanSec, int firstRFrame);
  void CopyRRMarks(double periodMs, double spanSec, int firstRFrame);
  void SpliceReplacementWave(int channel, int u, int o, int t, int s, int e, int rFrame);
  void PasteReplacementWave(int channel, int u, int o, int t, int s, int e, int rFrame) {
    SpliceReplacementWave(channel, u, o, t, s, e, rFrame);
  }
  void GetChannelTrend(int channel, int s, int e, double& slope, double& intercept);
  void GetReplacementTrend(int u, int o, double& slope, double& intercept) const;

 private:
  int FrameWidth() const;
  int SlotOf(int channel) const;
  std::int16_t* Buffer() const;
  // Moves frames [from, from+count) to frame `to` as whole frames, low to high.
  void MoveFrames(std::int64_t from, std::int64_t to, std::int64_t count);
  void FinishLengthChange(int newFrames);
  int AskEdit(const char* question);
  void SetConversion(const WvAnalogInputRange& range);
  // The graph engine's display order by its display mode (all channels, or the selected unit's).
  void RebuildDisplayOrderByMode();

  std::array<WvRecConditionSet, wv::kConditionSetCount> sets_;
  WvRecordItemsBlock snapshot_{};
  std::array<std::string, wv::kEventCommentCount> comments_;
};

// Cuts a text to n bytes the old way, but before a double-byte character instead of inside it.
std::string TruncateMbcsText(std::string_view text, int n);
// Builds a time stamp from texts such as 2013/05/07 and 10:30:00; false when it cannot.
bool ParseDateTimeTexts(std::string_view date, std::string_view time, std::int32_t& stamp);

// Live-set helpers reached through the published conditions.
int ClampTimeAxisIndexForClock(int index);
void UpdateWholeRecordTimeAxis();
void CheckChannelCalibrations();
// A calibration point typed on the calibration page: volts within -100..100, the scale within
// +-999999999.9; for point kind 1 a zero in either becomes 1.
void CheckScaleInput(int kind, double& volts, double& scale);
// Copies n frames from buffer position p, advancing A x max(k,1) per frame; returns the end.
std::int64_t CopyFrames(std::int64_t p, std::int64_t n, int k, std::int16_t* dest);
// Input flags := the values that are exactly 1, then the follow-up.
void SetInputFlags(const int flags[wv::kChannelCount]);
int CopyInterleavedChannel(int firstSlot, int channelCount, int sourceStride, int frameCount, int destStride,
                           int frameLimit, const int* sourceOffsets, int firstFrame, const std::int16_t* source);
int RobustWindowMean(int p, int n, const std::int16_t* values, int count);
std::string GetVKMChannelCountText(const WvRecConditionSet& set);
// Frequency in Hz of the live sampling period (the first entry's when none matches).
double GetSamplingFrequency();
// The live set's header through the published conditions; null before they exist.
WvWaveHeader* PublishedLiveHeader();
