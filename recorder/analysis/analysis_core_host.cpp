/*
 * Answers the engine's queries about the live recording from the recorder core's published
 * globals: the live header of g_pRecCondition, the job state, the sample memory and g_pAnalysis.
 * When a global is not published, each query falls back to a neutral value (a 1 ms period, zero
 * seconds or samples, empty text, position -1) or leaves the data alone. Channel numbers are
 * passed through ClampChannel before any header array is indexed. One static host is bound to the
 * engine by BindAnalysisEngineToCore, which also gives the core's analysis link two functions that
 * reach the engine through g_pAnalysis.
 */
#include "recorder/analysis/analysis_core_host.h"

#include <algorithm>
#include <cstdint>

#include "platform/base/mbcs.h"
#include "recorder/analysis/analysis_func.h"
#include "recorder/core/analysis_link.h"
#include "recorder/core/channel_number.h"
#include "recorder/core/job_state.h"
#include "recorder/core/published.h"
#include "recorder/core/rate_tables.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/sample_memory.h"
#include "recorder/core/view_link.h"
#include "recorder/core/wave_header.h"

namespace wv::analysis {

namespace {
// Looked up again on every call rather than cached, so a condition set published after binding is
// seen; callers must test it before dereferencing.
const WvWaveHeader* Live() { return g_pRecCondition ? &g_pRecCondition->LiveHeader() : nullptr; }
}  // namespace

// The 1.0 fallback keeps the engine's divisions by the period finite when no recording is
// published.
double WvCoreAnalysisHost::PeriodMs() const { return Live() ? Live()->samplingPeriodMs : 1.0; }

double WvCoreAnalysisHost::RecordSeconds() const { return Live() ? Live()->recordLengthSec : 0.0; }

// A negative stored count is reported as 0, so callers can use the result as a loop bound.
int WvCoreAnalysisHost::SamplesPerChannel() const { return Live() ? std::max(0, Live()->samplesPerChannel) : 0; }

int WvCoreAnalysisHost::RatePosition() const {
  // Exact floating-point equality: a period that differs from a table entry only by rounding gives
  // -1, the same as no live header.
  if (!Live()) return -1;
  // The table position of the live period, by exact equality.
  for (int i = 0; i < wv::kRateCount; ++i)
    if (wv::RatePeriodMs(i) == Live()->samplingPeriodMs) return i;
  return -1;
}

std::string WvCoreAnalysisHost::ChannelUnit(int c) const {
  return Live() ? wv::mbcs::CopyFromField(Live()->channels[ClampChannel(c)].unit) : std::string();
}

std::string WvCoreAnalysisHost::ChannelName(int c) const {
  return Live() ? wv::mbcs::CopyFromField(Live()->channels[ClampChannel(c)].name) : std::string();
}

bool WvCoreAnalysisHost::IsRecorded(int c) const { return Live() && Live()->inputFlags[ClampChannel(c)] == 1; }

// Only an input flag of exactly 1 counts, through IsRecorded; every index 0..kChannelCount-1 is
// tested.
int WvCoreAnalysisHost::RecordedChannelCount() const {
  int n = 0;
  for (int c = 0; c < wv::kChannelCount; ++c) n += IsRecorded(c) ? 1 : 0;
  return n;
}

WvChannelScale WvCoreAnalysisHost::ChannelScale(int c) const {
  WvChannelScale s;
  // With no live header the caller gets a default-constructed scale.
  if (!Live()) return s;
  const WvChannelRecord& r = Live()->channels[ClampChannel(c)];
  s.voltsPerCount = r.voltsPerCount;
  s.slope = r.slope;
  s.offset = r.offset;
  s.inverseSlope = r.inverseSlope;
  s.inverseOffset = r.inverseOffset;
  s.countsFactor = r.countsPerVolt;
  return s;
}

int WvCoreAnalysisHost::JobKind() const { return g_pJobState ? g_pJobState->jobKind : 0; }

int WvCoreAnalysisHost::AnalysisType() const { return g_pJobState ? g_pJobState->analysisGraphKind : 0; }

int WvCoreAnalysisHost::ReadChannelValues(int c, int first, int count, int clearCount, double* out) {
  // Without a condition set, the first clearCount values of out are zeroed (a negative count
  // clears nothing) and 0 values are reported read.
  if (!g_pRecCondition) {
    std::fill(out, out + std::max(0, clearCount), 0.0);
    return 0;
  }
  return g_pRecCondition->ReadChannelValues(c, first, count, clearCount, out);
}

int WvCoreAnalysisHost::ReadChannelValuesFrom(int c, int lead, int first, int count, int size, double* out) {
  if (!g_pRecCondition) {
    std::fill(out, out + std::max(0, size), 0.0);
    return 0;
  }
  return g_pRecCondition->ReadChannelValuesFrom(c, lead, first, count, size, out);
}

int WvCoreAnalysisHost::ReadRawSamples(int c, int first, int count, std::int16_t* out) const {
  const int samples = SamplesPerChannel();
  // A start outside the record or a count of 0 or less returns 0 without touching out; otherwise
  // the count is cut to what remains, e.g. 1000 samples, first 990, count 50 gives n = 10.
  if (!g_pRecCondition || first < 0 || first >= samples || count <= 0) return 0;
  const int n = std::min(count, samples - first);
  g_pRecCondition->ReadChannelSection(ClampChannel(c), first, n, out);
  return n;
}

int WvCoreAnalysisHost::WriteRawSamples(int c, int first, int count, const std::int16_t* in) {
  const int samples = SamplesPerChannel();
  // The same bounds as ReadRawSamples, so a write never runs past the record's end.
  if (!g_pRecCondition || first < 0 || first >= samples || count <= 0) return 0;
  const int n = std::min(count, samples - first);
  g_pRecCondition->WriteChannelSection(ClampChannel(c), first, n, in);
  return n;
}

std::int16_t* WvCoreAnalysisHost::WorkArea(int n) { return g_pSampleMem ? g_pSampleMem->GetArea(n) : nullptr; }

float* WvCoreAnalysisHost::WorkAreaFloats(int n) {
  std::int16_t* p = WorkArea(n);
  if (!p) return nullptr;
  // If the 16-bit area starts on an address that is not float-aligned, the float view starts one
  // 16-bit element in, so the first 2 bytes of the area are not used.
  if (reinterpret_cast<std::uintptr_t>(p) % alignof(float) != 0) ++p;
  return reinterpret_cast<float*>(p);
}

std::int64_t WvCoreAnalysisHost::WorkAreaCapacity(int recordedChannels) const {
  // Clock 0 is used when no live header is published.
  const int clock = Live() ? wv::FindClockOfPeriod(Live()->samplingPeriodMs) : 0;
  return GetSamplesPerChannel(clock, recordedChannels, nullptr);
}

void WvCoreAnalysisHost::SaveLiveToSet(int set) {
  if (g_pRecCondition) g_pRecCondition->SaveToSet(set);
}

bool WvCoreAnalysisHost::IsRecordedInSet(int set, int c) const {
  // Reads the flags of the stored set's own header, not the live one.
  return g_pRecCondition && g_pRecCondition->GetSet(set).header.inputFlags[ClampChannel(c)] == 1;
}

int WvCoreAnalysisHost::SamplesInSet(int set) const {
  return g_pRecCondition ? std::max(0, g_pRecCondition->GetSet(set).header.samplesPerChannel) : 0;
}

void WvCoreAnalysisHost::MoveDataToTail() {
  if (g_pRecCondition) g_pRecCondition->MoveDataToTail();
}

const std::int16_t* WvCoreAnalysisHost::TailCopy() const { return g_pSampleMem ? g_pSampleMem->movedFrames : nullptr; }

std::int16_t* WvCoreAnalysisHost::SampleBuffer() { return g_pSampleMem ? g_pSampleMem->buffer : nullptr; }

void WvCoreAnalysisHost::SetRecorded(int c, bool recorded) {
  if (g_pRecCondition) g_pRecCondition->LiveHeader().inputFlags[ClampChannel(c)] = recorded ? 1 : 0;
}

void WvCoreAnalysisHost::SetChannelName(int c, const std::string& text) {
  if (g_pRecCondition) g_pRecCondition->SetChannelName(ClampChannel(c), text);
}

void WvCoreAnalysisHost::SetChannelUnit(int c, const std::string& text) {
  if (g_pRecCondition) g_pRecCondition->SetChannelUnit(ClampChannel(c), text);
}

void WvCoreAnalysisHost::SetCalibrationPoints(int c, double x1, double y1, double x2, double y2) {
  // The points with the slope, offset and inverses that follow from them.
  if (g_pRecCondition) g_pRecCondition->SetChannelCalibration(ClampChannel(c), x1, y1, x2, y2);
}

void WvCoreAnalysisHost::CheckChannelCalibrations() { ::CheckChannelCalibrations(); }

void WvCoreAnalysisHost::ApplyAfterRecording() {
  if (g_pRecCondition) g_pRecCondition->ApplyAfterRecording();
}

void WvCoreAnalysisHost::FocusView() { ::FocusView(); }

namespace {
// A function-local static: built on first use and shared by every binding until the program ends.
WvCoreAnalysisHost& CoreHost() {
  static WvCoreAnalysisHost host;
  return host;
}
// Free functions because the link holds plain function pointers; both do nothing until g_pAnalysis
// is published.
void ResetEngine() {
  if (g_pAnalysis) g_pAnalysis->Reset();
}
void StoreValuesRead(int count) {
  if (g_pAnalysis) g_pAnalysis->m_nValuesRead = count;
}
}  // namespace

void BindAnalysisEngineToCore(CWvAnalysisFunc* engine) {
  if (engine) engine->AttachHost(&CoreHost());
  // The current link is copied first so that its other entries are kept; only the two engine
  // entries are replaced.
  WvAnalysisLink link = GetAnalysisLink();
  link.resetAnalysisState = ResetEngine;
  link.storeReadValueCount = StoreValuesRead;
  SetAnalysisLink(link);
}

}  // namespace wv::analysis
