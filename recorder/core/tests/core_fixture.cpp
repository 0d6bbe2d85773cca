#include "recorder/core/tests/core_fixture.h"

#include "recorder/core/analysis_link.h"
#include "recorder/core/view_link.h"

void CoreFixture::SetUp() {
  boxes = std::make_unique<wv::ScriptedMessageBoxes>(
      [](const std::string& message) { ADD_FAILURE() << "unexpected message box: " << message; });
  rc = std::make_unique<CWvRecConditionFunc>();
  mem = std::make_unique<CWvSampleMemFunc>();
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
  ASSERT_EQ(mem->AllocateBytes(bufferBytes), 1);
}

void CoreFixture::TearDown() {
  boxes->VerifyAllShown();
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
  boxes.reset();
}

void CoreFixture::MakeRecord(const std::vector<int>& channels, int frames, int clock) {
  WvWaveHeader& h = rc->LiveHeader();
  for (int c = 0; c < wv::kChannelCount; ++c) h.inputFlags[c] = 0;
  for (int c : channels) h.inputFlags[c] = 1;
  h.samplingPeriodMs = wv::RatePeriodMs(clock);
  h.samplesPerChannel = frames;
  h.recordLengthSec = frames * h.samplingPeriodMs / 1000.0;
  rc->ApplyAfterChange();
  const int width = h.activeChannelCount;
  for (int f = 0; f < frames; ++f) {
    for (int c : channels)
      mem->buffer[static_cast<std::int64_t>(f) * width + rc->Live().channelToSlot[c]] = Pattern(c, f);
  }
}

void CoreFixture::AddMark(int type, int position) {
  WvWaveHeader& h = rc->LiveHeader();
  h.eventMarks[h.eventMarkCount].type = type;
  h.eventMarks[h.eventMarkCount].position = position;
  ++h.eventMarkCount;
}

std::vector<int> CoreFixture::MarkPositions() {
  std::vector<int> positions;
  for (int i = 0; i < rc->LiveHeader().eventMarkCount; ++i)
    positions.push_back(rc->LiveHeader().eventMarks[i].position);
  return positions;
}
