/*
 * Builds a fresh set of core engines, points every global engine pointer at them, and sizes and
 * zeroes the sample memory. Unpublish withdraws those pointers, and MakeRecord fills a synthetic
 * record through them. Publish must run before MakeRecord, because MakeRecord reaches the header
 * and the samples only through rc and mem.
 */
#include "recorder/core/testing/published_core.h"

#include <cstring>

#include "recorder/core/analysis_link.h"
#include "recorder/core/view_link.h"

int WvPublishedCore::Publish(std::int64_t bufferBytes) {
  rc = std::make_unique<CWvRecConditionFunc>();
  if (!mem) mem = std::make_unique<CWvSampleMemFunc>();  // kept by a second Publish, emptied below
  cursors = std::make_unique<CWvLineCursorSet>();
  SetGraphScaleDefaults(graphScale);
  channelList.Reset();
  g_pJobState = &jobState;
  g_pAnswerWord = &answer;
  g_pRecCondition = rc.get();
  g_pSampleMem = mem.get();
  g_pChannelList = &channelList;
  g_pDisplayOrder = &displayOrder;
  g_pLineCursors = cursors.get();
  g_pGraphScale = &graphScale;
  g_pSingleAxis = &singleAxis;
  g_pGraphSettings = &graphSettings;
  g_pSerialSettings = &serial;
  g_pAnalogRange = &analogRange;
  SetAnalysisLink(WvAnalysisLink{});
  SetViewLink(WvViewLink{});
  ResetWholeRecordTimeAxis();
  for (int k = 0; k < wv::kConditionSetCount; ++k) rc->GetSet(k).Reset();
  rc->SetBoardConversion();
  // A block of another size is freed so AllocateBytes starts over; a block of the requested size
  // is kept and only zeroed.
  if (mem->buffer && mem->bufferBytes != bufferBytes) mem->Free();
  const int allocated = mem->AllocateBytes(bufferBytes);
  // Zeroing runs only when the allocation reports 1, so a failed allocation never touches the
  // buffer.
  if (allocated == 1) std::memset(mem->buffer, 0, static_cast<std::size_t>(mem->bufferBytes));
  return allocated;
}

void WvPublishedCore::Unpublish() {
  // Clears nothing when the globals already point at another object's engine, so this object's
  // destructor leaves a later publisher in place.
  if (g_pRecCondition != rc.get() || rc == nullptr) return;
  g_pJobState = nullptr;
  g_pAnswerWord = nullptr;
  g_pRecCondition = nullptr;
  g_pSampleMem = nullptr;
  g_pChannelList = nullptr;
  g_pDisplayOrder = nullptr;
  g_pLineCursors = nullptr;
  g_pGraphScale = nullptr;
  g_pSingleAxis = nullptr;
  g_pGraphSettings = nullptr;
  g_pSerialSettings = nullptr;
  g_pAnalogRange = nullptr;
  ResetWholeRecordTimeAxis();
}

void WvPublishedCore::MakeRecord(const std::vector<int>& channels, int frames, int clock) {
  WvWaveHeader& h = rc->LiveHeader();
  for (int c = 0; c < wv::kChannelCount; ++c) h.inputFlags[c] = 0;
  for (int c : channels) h.inputFlags[c] = 1;
  h.samplingPeriodMs = wv::RatePeriodMs(clock);
  h.samplesPerChannel = frames;
  // Worked number: clock 8 gives 10 ms, so 500 frames give 500 × 10 / 1000 = 5.0 s.
  h.recordLengthSec = frames * h.samplingPeriodMs / 1000.0;
  rc->ApplyAfterChange();
  // Width and slot map are read only after ApplyAfterChange, so they follow the new input flags;
  // frames are interleaved, frame f starting at f × width.
  const int width = h.activeChannelCount;
  for (int f = 0; f < frames; ++f) {
    for (int c : channels)
      mem->buffer[static_cast<std::int64_t>(f) * width + rc->Live().channelToSlot[c]] = Pattern(c, f);
  }
}
