/*
 * Finds the R points of the graph engine's edit channel and moves them between the detector's list
 * and the graph engine's line cursors, then builds RR statistics from the placed cursors.
 * DetectRPoints converts the parameters into sample counts and filters the raw ECG into the
 * detection signal in work area 2. It then lays the range out in blocks, searches every block on
 * several threads and accepts the candidates block by block into m_list before publishing them as
 * cursors. The statistics read the cursors, not m_list, so CollectRPointsFromGraph and
 * PublishRPoints keep the two in step. LoadBlock, ComputeThresholds, FindCandidates and
 * ValidateCandidate are the single-block steps and share m_block, m_blockStart and m_thresholds.
 */
#include "recorder/analysis/rpoint_detect_func.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

#include "recorder/analysis/analysis_func.h"
#include "recorder/analysis/ecg/rr_statistics.h"
#include "recorder/analysis/sample_convert.h"
#include "recorder/core/channel_number.h"
#include "recorder/core/graph_edit_seam.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/line_cursor_set.h"

namespace an = wv::analysis;

namespace {

// Derivative window (ms) of the detection by clock; 0 keeps the previous one.
int DerivativeWindowForClock(int clock) {
  if (clock >= 0 && clock <= 7) return 60;
  if (clock == 8 || clock == 9) return 30;
  if (clock >= 10 && clock <= 23) return 17;
  return 0;
}

// Example: 10 s at a 2 ms period gives 10 * 1000 / 2 = 5000 samples; fractions are truncated and a
// negative result becomes 0.
int SecondsToSamples(double seconds, double periodMs) {
  return std::max(0, an::TruncToInt32(seconds * 1000.0 / periodMs));
}

}  // namespace

double CWvRPointDetectFunc::PeriodMs() const {
  // With no host, or a period of zero or below, 1000 ms is used, so every division by the period
  // in this file has a positive divisor.
  const double dt = m_host ? m_host->PeriodMs() : 0.0;
  return dt > 0.0 ? dt : 1000.0;
}

void CWvRPointDetectFunc::SetDefaults() {
  ResetRriWave();
  // Blocks of 10 s taken every 9 s overlap by 1 s, the overlapSec value.
  m_para.blockSec = 10;
  m_para.overlapSec = 1;
  m_para.stepSec = 9;
  m_para.derivativeWindowMs = 35;
  m_para.firstSmoothIndex = 2;
  m_para.secondSmoothIndex = 2;
  m_para.gain = 10;
  m_para.bandDivisor = 2;
  ClearWorkState();
  m_state = 0;
  m_list.count = 0;
  std::fill(std::begin(m_list.points), std::end(m_list.points), 0);
}

void CWvRPointDetectFunc::ForgetRPoints() {
  m_list.count = 0;
  std::fill(std::begin(m_list.points), std::end(m_list.points), 0);
  m_state = 0;
  // A default-built object clears the mean, SD, limits, counts and search position; only the two
  // gains are carried over.
  CWvRRStatistics fresh;
  fresh.lowerGain = m_rr.lowerGain;
  fresh.upperGain = m_rr.upperGain;
  m_rr = fresh;
}

void CWvRPointDetectFunc::SetRrDefaults() {
  m_replacement = CWvReplacementWave{};
  // Clamping to the record makes start, end and rIndex all 0, even for a record with no samples.
  SetReplacementRange(0, 0);
  m_replaceType = 0;
  m_rr = CWvRRStatistics{};
}

// m_blockCount, m_block and m_blockLength are left as they are.
void CWvRPointDetectFunc::ClearWorkState() {
  m_rangeStartSec = m_rangeEndSec = 0;
  m_blockSamples = m_overlapSamples = m_derivativeSamples = 0;
  m_widthMinSamples = m_widthMaxSamples = m_rrMinSamples = 0;
  m_thresholds = an::WvRThresholds{};
  m_lastBlockPoints = 0;
  m_blockStart = 0;
}

void CWvRPointDetectFunc::ConvertParams() {
  const int clock = m_host ? m_host->RatePosition() : 0;
  // A negative rate position is treated as 0 and so gets the 60 ms window.
  const int window = DerivativeWindowForClock(clock < 0 ? 0 : clock);
  if (window > 0) m_para.derivativeWindowMs = window;
  // The gain is forced back to 10 on every conversion, whatever was stored.
  m_para.gain = 10;
  const double dt = PeriodMs();
  m_blockSamples = SecondsToSamples(m_para.blockSec, dt);
  m_overlapSamples = SecondsToSamples(m_para.overlapSec, dt);
  // Example at dt = 2 ms: a 17 ms window gives 8 samples, widthMin 2 ms gives 1, widthMax 50 ms
  // gives 25, rrMin 100 ms gives 50. The floors of 1 and 5 samples keep the widths usable at slow
  // rates.
  m_derivativeSamples = std::max(0, an::TruncToInt32(m_para.derivativeWindowMs / dt));
  m_widthMinSamples = std::max(1, an::TruncToInt32(m_para.widthMinMs / dt));
  m_widthMaxSamples = std::max(5, an::TruncToInt32(m_para.widthMaxMs / dt));
  m_rrMinSamples = std::max(0, an::TruncToInt32(m_para.rrMinMs / dt));
}

void CWvRPointDetectFunc::PrepareBlocks() {
  // m_rangeStartSec and m_rangeEndSec must be set first; the block count and the last block's
  // seconds come from their span and the step.
  const an::WvBlockLayout layout = an::LayoutDetectionBlocks(m_rangeEndSec - m_rangeStartSec, m_para.stepSec);
  m_blockCount = layout.count;
  m_para.lastBlockSec = layout.lastSeconds;
}

bool CWvRPointDetectFunc::FilterEcg() {
  if (!m_host || !m_graph || !m_analysis) return false;
  const int n = m_host->SamplesPerChannel();
  // Work areas 6 (raw ECG), 0 (intermediate) and 2 (detection signal) must each hold the whole
  // channel.
  if (n < 1 || m_host->WorkAreaCapacity(m_host->RecordedChannelCount()) < n) return false;
  std::int16_t* ecg = m_host->WorkArea(6);
  std::int16_t* work = m_host->WorkArea(0);
  std::int16_t* detection = m_host->WorkArea(2);
  const int channel = wv::ClampChannel(m_graph->EditChannel());
  if (m_host->ReadRawSamples(channel, 0, n, ecg) != n) return false;
  // The analysis engine's smoothing index is shared state: it is set before each pass and stays at
  // the second value afterwards.
  m_analysis->m_smoothingIndex = std::clamp(m_para.firstSmoothIndex, 0, 18);
  if (!m_analysis->MovingAverage(n, ecg, work)) return false;
  an::AmplifiedDifference(work, n, m_para.gain);
  m_analysis->m_smoothingIndex = std::clamp(m_para.secondSmoothIndex, 0, 18);
  return m_analysis->MovingAverage(n, work, detection);
}

namespace {

// Takes the sample counts made by ConvertParams, so that must run first.
an::WvRDetectCounts DetectCounts(const CWvRPointDetectFunc& d) {
  an::WvRDetectCounts counts;
  counts.derivativeWindow = d.m_derivativeSamples;
  counts.widthMin = d.m_widthMinSamples;
  counts.widthMax = d.m_widthMaxSamples;
  counts.rrMin = d.m_rrMinSamples;
  counts.bandDivisor = d.m_para.bandDivisor;
  return counts;
}

// One block searched on its own: its place, its thresholds and its candidate R points.
struct BlockSearch {
  int start = 0, length = 0;
  an::WvRThresholds thresholds;
  std::vector<std::int32_t> candidates;
};

// Runs search(b) for b = 0..count-1 on the processors; every call touches only its own block.
template <typename Search>
void SearchBlocksInParallel(int count, Search search) {
  // hardware_concurrency may report 0, which the clamp turns into 1 worker. Example: 8 cores and 3
  // blocks give 3 workers; 32 cores and 40 blocks give 16.
  const int workers = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, std::min(count, 16));
  std::atomic<int> next{0};
  auto work = [&] {
    // Each worker claims the next unclaimed block from the shared counter until all are taken, so
    // blocks finish in any order.
    for (int b = next++; b < count; b = next++) search(b);
  };
  std::vector<std::thread> threads;
  threads.reserve(static_cast<size_t>(workers) - 1);
  for (int t = 1; t < workers; ++t) threads.emplace_back(work);
  // The calling thread is one of the workers, hence only workers - 1 extra threads.
  work();
  // Every thread is joined before returning, so all results are complete for the caller.
  for (std::thread& thread : threads) thread.join();
}

}  // namespace

int CWvRPointDetectFunc::DetectRPoints(an::WvAnalysisMonitor* monitor) {
  m_state = 0;
  m_list.count = 0;
  m_lastBlockPoints = 0;
  m_blockStart = 0;
  std::fill(std::begin(m_list.points), std::end(m_list.points), 0);
  ConvertParams();
  // PrepareBlocks runs even when filtering failed, so m_blockCount stays current; only the search
  // itself is skipped.
  const bool filtered = FilterEcg();
  PrepareBlocks();
  if (monitor) monitor->SetTitle("Ｒ点検出実行中");
  if (filtered && m_blockCount > 0) {
    // The blocks are searched side by side (what LoadBlock, ComputeThresholds and
    // FindCandidates do for one block, with the same kernels); their R points are then
    // accepted block by block in order, which is where a block depends on the one before.
    const std::int16_t* detection = m_host->WorkArea(2);
    const std::int16_t* ecg = m_host->WorkArea(6);
    const int n = m_host->SamplesPerChannel();
    const an::WvRDetectCounts counts = DetectCounts(*this);
    std::vector<BlockSearch> searches(static_cast<size_t>(m_blockCount));
    // PlaceBlock is const, and each call writes only its own entry of searches, so the workers
    // share nothing writable.
    SearchBlocksInParallel(m_blockCount, [&](int b) {
      BlockSearch& s = searches[static_cast<size_t>(b)];
      PlaceBlock(b, s.start, s.length);
      if (s.length <= 0) return;
      s.thresholds = an::ComputeBlockThresholds(detection + s.start, s.length, m_para.levelNumber, m_para.sdGain);
      an::FindBlockRCandidates(detection + s.start, s.length, s.thresholds, counts, ecg, n, s.start, s.candidates);
    });
    an::WvRPointSink sink{m_list.points, 0, an::kMaxRPoints};
    for (int b = 0; b < m_blockCount && sink.count < sink.capacity; ++b) {
      const BlockSearch& s = searches[static_cast<size_t>(b)];
      m_blockStart = s.start;
      // The first block with no samples ends acceptance, as a LoadBlock length of 0 ends the
      // step-by-step detection.
      if (s.length <= 0) break;
      // After the loop, m_blockStart and m_thresholds hold the last block that was processed.
      m_thresholds = s.thresholds;
      const int before = sink.count;
      for (std::int32_t r : s.candidates) {
        if (sink.count >= sink.capacity) break;
        // Candidates are accepted in block order, so acceptance within a block depends on points
        // already accepted from earlier blocks, including those in the overlap.
        an::AcceptRPoint(r, counts.rrMin, sink);
      }
      m_lastBlockPoints = sink.count - before;
      if (monitor) {
        // The progress value is the block number capped at 100, not a share of m_blockCount, and
        // it is sent only when it grows.
        const int position = std::min(b + 1, 100);
        if (position > monitor->LastPercent()) {
          monitor->SetLastPercent(position);
          an::SendProgressPercent(monitor->ProgressBar(), position);
        }
      }
    }
    m_list.count = sink.count;
  }
  // The parallel search never loads a block, so FindCandidates and ValidateCandidate do nothing
  // until LoadBlock is called again.
  m_block = nullptr;
  m_blockLength = 0;
  return PublishRPoints();
}

void CWvRPointDetectFunc::PlaceBlock(int block, int& start, int& length) const {
  const int n = m_host ? m_host->SamplesPerChannel() : 0;
  const double dt = PeriodMs();
  // Example at dt = 2 ms with a step of 9 s: block 3 starts 3 * 4500 = 13500 samples after the
  // range start and is 5000 samples long unless it is the last one.
  start = SecondsToSamples(m_rangeStartSec, dt) + block * SecondsToSamples(m_para.stepSec, dt);
  length = block == m_blockCount - 1 ? SecondsToSamples(m_para.lastBlockSec, dt) : m_blockSamples;
  // A block never reads past the detection signal.
  length = std::max(0, std::min(length, n - start));
}

int CWvRPointDetectFunc::LoadBlock(int block) {
  PlaceBlock(block, m_blockStart, m_blockLength);
  // m_block points into the detection signal and is null for an empty block.
  m_block = m_blockLength > 0 ? m_host->WorkArea(2) + m_blockStart : nullptr;
  return m_blockLength;
}

void CWvRPointDetectFunc::ComputeThresholds() {
  m_thresholds = an::ComputeBlockThresholds(m_block, m_blockLength, m_para.levelNumber, m_para.sdGain);
}

int CWvRPointDetectFunc::FindCandidates() {
  if (!m_block) return 0;
  // Found points are appended after those already in the list.
  an::WvRPointSink sink{m_list.points, m_list.count, an::kMaxRPoints};
  const int found = an::FindBlockRPoints(m_block, m_blockLength, m_thresholds, DetectCounts(*this), m_host->WorkArea(6),
                                         m_host->SamplesPerChannel(), m_blockStart, sink);
  m_list.count = sink.count;
  return found;
}

bool CWvRPointDetectFunc::ValidateCandidate(int index, int p, int q) {
  // p and q are indices within the loaded block and must both lie inside it.
  if (!m_block || p < 0 || q < 0 || p >= m_blockLength || q >= m_blockLength) return false;
  const an::WvRDetectCounts counts = DetectCounts(*this);
  if (!an::ValidateRPair(m_block, p, q, m_thresholds, counts)) return false;
  // The sink starts at index, not at the current count, so the list's count becomes whatever the
  // sink reaches from there.
  an::WvRPointSink sink{m_list.points, std::clamp(index, 0, an::kMaxRPoints), an::kMaxRPoints};
  if (!an::AppendRPoint(p, q, m_host->WorkArea(6), m_host->SamplesPerChannel(), m_blockStart, counts.rrMin, sink)) {
    return false;
  }
  m_list.count = sink.count;
  return true;
}

void CWvRPointDetectFunc::PrepareDetectMonitor(an::WvAnalysisMonitor* monitor) {
  PrepareBlocks();
  if (!monitor) return;
  // The monitor's block counter runs up to m_blockCount.
  monitor->SetCounters(0, 0, m_blockCount);
  monitor->SetTitle("Ｒ点検出");
  char second[64];
  std::snprintf(second, sizeof second, "検出ﾌﾞﾛｯｸ数：%d", m_blockCount);
  monitor->SetCaptions("", second);
  // Resetting the last percent lets the "only when larger" check in DetectRPoints start from zero.
  monitor->SetLastPercent(0);
  an::SendProgressPercent(monitor->ProgressBar(), 0);
}

// ---- R points as line cursors ----

int CWvRPointDetectFunc::PublishRPoints() {
  if (!m_graph) return 0;
  CWvLineCursorSet& cursors = m_graph->LineCursors();
  // Clamping keeps the copy inside both arrays even when the count is negative or too large.
  const int count = std::clamp(m_list.count, 0, an::kMaxRPoints);
  std::copy(m_list.points, m_list.points + count, cursors.cursorPositions);
  cursors.cursorCount = count;
  return count;
}

int CWvRPointDetectFunc::CollectRPointsFromGraph(int sortFlag) {
  if (!m_graph) return 0;
  CWvLineCursorSet& cursors = m_graph->LineCursors();
  int count = std::clamp(cursors.cursorCount, 0, an::kMaxRPoints);
  // Example with sorting: cursors 300, 120, 300, 500 become 120, 300, 500 with count 3, and the
  // freed slot is zeroed. Without sortFlag 1 the cursors are copied in their current order,
  // duplicates included.
  if (sortFlag == 1 && count > 1) {
    std::sort(cursors.cursorPositions, cursors.cursorPositions + count);
    // A cursor dragged onto another leaves one sample held twice: it is one R point, and an
    // interval of zero would spoil the statistics, the RRI wave and the RR-interval text.
    int* const end = cursors.cursorPositions + count;
    int* const kept = std::unique(cursors.cursorPositions, end);
    std::fill(kept, end, 0);
    count = static_cast<int>(kept - cursors.cursorPositions);
    cursors.cursorCount = count;
  }
  std::copy(cursors.cursorPositions, cursors.cursorPositions + count, m_list.points);
  m_list.count = count;
  return count;
}

void CWvRPointDetectFunc::RedrawRPoints() {
  if (!m_graph) return;
  // Erase, publish, repaint, draw cursors, then refresh the labels.
  m_graph->EraseCursors();
  PublishRPoints();
  m_graph->RepaintWithJobCode(wv::job::kRedraw, wv::job::kIdleSubCode);
  m_graph->RedrawCursorsInWindow();
  m_graph->RefreshReadoutEditLabels();
}

int CWvRPointDetectFunc::SnapToPeak(int paneX) {
  if (!m_host || !m_graph) return 0;
  const int n = m_host->SamplesPerChannel();
  if (n < 1) return 0;
  const int s = m_graph->PixelToSample(paneX);
  const int pixels = m_graph->PanePixelWidth();
  const double perPixel = pixels > 0 ? m_graph->PaneWorldWidth() / pixels : 0.0;
  // Four pixels' width in world units, rounded up: 2.3 gives 3. Example: a world width of 5000
  // over 1000 pixels gives w = trunc(20.99999) = 20. A zero pixel width gives w = 0, so only
  // sample s is read.
  const int w = an::TruncToInt32(4.0 * perPixel + 0.99999);
  const int lo = std::clamp(s - w, 0, n - 1);
  const int hi = std::clamp(s + w, 0, n - 1);
  std::int16_t* section = m_host->WorkArea(1);
  const int length = hi - lo + 1;
  if (!section || m_host->ReadRawSamples(wv::ClampChannel(m_graph->EditChannel()), lo, length, section) != length) {
    // If the section cannot be read, the clicked sample itself, clamped to the record, is
    // returned.
    return std::clamp(s, 0, n - 1);
  }
  // max_element returns the first of equal maxima, so ties snap to the earliest sample.
  const int best = static_cast<int>(std::max_element(section, section + length) - section);
  return std::clamp(lo + best, 0, n - 1);
}

// ---- RR statistics ----

bool CWvRPointDetectFunc::PlacedCursors(const std::int32_t*& positions, int& count) {
  // The positions point straight into the graph engine's cursor array.
  if (!m_graph) return false;
  const CWvLineCursorSet& cursors = m_graph->LineCursors();
  positions = cursors.cursorPositions;
  count = std::clamp(cursors.cursorCount, 0, an::kMaxRPoints);
  return true;
}

int CWvRPointDetectFunc::ComputeRrStatistics(double& sdMs) {
  const std::int32_t* p = nullptr;
  int count = 0;
  sdMs = 0.0;
  m_rr.meanMs = 0.0;
  if (!PlacedCursors(p, count)) return 0;
  double mean = 0.0;
  const bool done = an::ComputeRrMeanSd(p, count, PeriodMs(), &mean, &sdMs);
  // Mean and SD are stored even when the computation reports failure.
  m_rr.meanMs = mean;
  m_rr.sdMs = sdMs;
  return done ? 1 : 0;
}

void CWvRPointDetectFunc::ComputeRrLimits() {
  // The gains are clamped and written back; the limits are always recomputed, unlike
  // FillMissingRrLimits.
  m_rr.lowerGain = std::clamp(m_rr.lowerGain, 0.0, 10.0);
  m_rr.upperGain = std::clamp(m_rr.upperGain, 0.0, 10.0);
  m_rr.lowerLimitMs = an::DeriveLowerRrLimit(m_rr.meanMs, m_rr.sdMs, m_rr.lowerGain);
  m_rr.upperLimitMs = an::DeriveUpperRrLimit(m_rr.meanMs, m_rr.sdMs, m_rr.upperGain);
}

void CWvRPointDetectFunc::FillMissingRrLimits() {
  // A limit of 0 stands for "derive from mean and SD", so only those are filled.
  if (m_rr.lowerLimitMs == 0.0) {
    m_rr.lowerLimitMs = an::DeriveLowerRrLimit(m_rr.meanMs, m_rr.sdMs, m_rr.lowerGain);
  }
  if (m_rr.upperLimitMs == 0.0) {
    m_rr.upperLimitMs = an::DeriveUpperRrLimit(m_rr.meanMs, m_rr.sdMs, m_rr.upperGain);
  }
}

int CWvRPointDetectFunc::IntervalLimits(int& low, int& high) const {
  low = an::RrLimitSamples(m_rr.lowerLimitMs, PeriodMs());
  high = an::RrLimitSamples(m_rr.upperLimitMs, PeriodMs());
  return 1;
}

void CWvRPointDetectFunc::CountAbnormalRr() {
  const std::int32_t* p = nullptr;
  int count = 0;
  // Counts are cleared first, so with no graph both read 0.
  m_rr.lowCount = m_rr.highCount = 0;
  if (!PlacedCursors(p, count)) return;
  int low = 0, high = 0;
  IntervalLimits(low, high);
  an::CountAbnormalRr(p, count, low, high, &m_rr.lowCount, &m_rr.highCount);
}

int CWvRPointDetectFunc::FindNextAbnormalRr() {
  const std::int32_t* p = nullptr;
  int count = 0;
  if (!PlacedCursors(p, count)) return 0;
  int low = 0, high = 0;
  IntervalLimits(low, high);
  // The search starts from the index found last time, so repeated calls step through the abnormal
  // intervals one by one.
  const int found = an::FindNextAbnormalRr(p, count, m_rr.searchPos, low, high);
  if (found < 0) return 0;
  m_rr.searchPos = found;
  // m_graph is not null here, because PlacedCursors succeeded.
  m_graph->CenterWindowAt(p[found]);
  return 1;
}

int CWvRPointDetectFunc::FindPrevAbnormalRr() {
  const std::int32_t* p = nullptr;
  int count = 0;
  if (!PlacedCursors(p, count)) return 0;
  int low = 0, high = 0;
  IntervalLimits(low, high);
  const int found = an::FindPrevAbnormalRr(p, count, m_rr.searchPos, low, high);
  if (found < 0) return 0;
  m_rr.searchPos = found;
  m_graph->CenterWindowAt(p[found]);
  return 1;
}

void CWvRPointDetectFunc::SetReplacementRange(int end, int rIndex) {
  const int samples = m_host ? m_host->SamplesPerChannel() : 0;
  int start = 0;
  // Example: with 1000 samples, end 2500 becomes 999, and an rIndex of 2000 falls outside, so it
  // becomes (0 + 999) / 2 = 499.
  end = std::max(0, std::min(end, samples - 1));
  if (end < start) std::swap(start, end);
  m_replacement.start = start;
  m_replacement.end = end;
  m_replacement.rIndex = (rIndex >= start && rIndex <= end) ? rIndex : (start + end) / 2;
}
