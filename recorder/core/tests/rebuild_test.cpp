// Channel selection, empty channels for a merge, interleaved copies and rate changes.
#include <gtest/gtest.h>

#include <cstring>

#include "recorder/core/tests/core_fixture.h"

using Rebuilds = CoreFixture;

// With selection {1, 1, 0}, channel 0 was recorded and keeps its samples, channel 1 was not and
// becomes a zeroed channel, and channel 2 is dropped with its input flag cleared.
TEST_F(Rebuilds, SelectionCopiesZeroesAndDrops) {
  MakeRecord({0, 2}, 50, 15);
  const int selection[16] = {1, 1, 0};
  ASSERT_EQ(rc->ApplyChannelSelection(selection), 1);
  EXPECT_EQ(Live().activeChannelCount, 2);
  EXPECT_EQ(Live().samplesPerChannel, 50);
  for (int f = 0; f < 50; ++f) {
    ASSERT_EQ(Sample(0, f), Pattern(0, f));
    ASSERT_EQ(Sample(1, f), 0);
  }
  EXPECT_EQ(Live().inputFlags[2], 0);
}

TEST_F(Rebuilds, SelectionThatDoesNotFitIsRefusedUntouched) {
  // Selecting all 16 channels would need 16 + 8 values per frame, about 24 × frames >
  // UsableValues, so the call returns 0 and both the header image and the last sample must be
  // unchanged.
  const int frames = static_cast<int>(mem->UsableValues() / 10);  // fits 2 channels, not 16 + 8 areas
  MakeRecord({0, 1}, frames, 15);
  int all[16];
  std::fill(all, all + 16, 1);
  auto before = std::make_unique<WvWaveHeader>(Live());
  EXPECT_EQ(rc->ApplyChannelSelection(all), 0);
  EXPECT_EQ(std::memcmp(before.get(), &Live(), sizeof *before), 0);
  EXPECT_EQ(Sample(1, frames - 1), Pattern(1, frames - 1));
}

// Inputs 1 and 4 move to slots 0 and 1 with their names, two zeroed channels follow,
// previousChannelCount keeps the count before the addition, and condition set 4 ends up reset.
TEST_F(Rebuilds, EmptyChannelsAppendZeroSlots) {
  MakeRecord({1, 4}, 30, 15);
  rc->SetChannelName(4, "four");
  ASSERT_EQ(rc->AddEmptyChannels(2), 1);
  EXPECT_EQ(Live().activeChannelCount, 4);
  EXPECT_EQ(channelList.previousChannelCount, 2);
  EXPECT_EQ(wv::ReadTextField(Live().channels[1].name), "four");
  for (int f = 0; f < 30; ++f) {
    ASSERT_EQ(Sample(0, f), Pattern(1, f));
    ASSERT_EQ(Sample(1, f), Pattern(4, f));
    ASSERT_EQ(Sample(2, f), 0);
    ASSERT_EQ(Sample(3, f), 0);
  }
  EXPECT_EQ(rc->GetSet(4).header.activeChannelCount, 0);  // set 4 reset afterwards
}

// 3 + 14 = 17 channels exceeds 16 and -1 is negative; both are refused without touching the
// header, the samples or movedFrames.
TEST_F(Rebuilds, EmptyChannelsBeyondSixteenLeaveTheRecordAsItWas) {
  MakeRecord({0, 1, 2}, 30, 15);
  auto before = std::make_unique<WvWaveHeader>(Live());
  std::vector<std::int16_t> frames(mem->buffer, mem->buffer + 90);
  EXPECT_EQ(rc->AddEmptyChannels(14), 0);
  EXPECT_EQ(rc->AddEmptyChannels(-1), 0);
  EXPECT_EQ(std::memcmp(before.get(), &Live(), sizeof *before), 0);
  EXPECT_TRUE(std::equal(frames.begin(), frames.end(), mem->buffer));
  EXPECT_EQ(mem->movedFrames, nullptr);
}

TEST_F(Rebuilds, InterleavedCopyRefusesFramesBeyondTheLimit) {
  MakeRecord({0, 1, 2}, 10, 15);
  const std::int16_t source[] = {1, 2, 3, 4, 5, 6, 7, 8};
  const int offsets[] = {0, 1};
  // Four two-value frames from source land in slots 1 and 2 of frames 6 to 9 of the three-wide
  // record, slot 0 is untouched, and the result 10 is the frame after the last one written.
  EXPECT_EQ(CopyInterleavedChannel(1, 2, 2, 4, 3, 10, offsets, 6, source), 10);
  EXPECT_EQ(Sample(1, 6), 1);
  EXPECT_EQ(Sample(2, 6), 2);
  EXPECT_EQ(Sample(2, 9), 8);
  EXPECT_EQ(Sample(0, 6), Pattern(0, 6));
  EXPECT_EQ(CopyInterleavedChannel(1, 2, 2, 4, 3, 10, offsets, 10, source), -1);  // f = L
  EXPECT_EQ(CopyInterleavedChannel(1, 2, 2, 4, 3, 10, offsets, 7, source), -1);   // f + n > L
  EXPECT_EQ(CopyInterleavedChannel(2, 2, 2, 4, 3, 10, offsets, 0, source), -1);   // slots past the frame
  // The refused calls wrote nothing over the first copy.
  EXPECT_EQ(Sample(1, 7), 3);
}

// Period 2.0 from a 1 ms record keeps frames 0, 2, …, 1000, so 1001 frames become 501 and the mark
// at 1000 moves to 500.
TEST_F(Rebuilds, DecimateKeepsEveryGthFrame) {
  MakeRecord({0, 5}, 1001, 15);
  AddMark(2, 1000);
  rc->RescaleEventMarks(2.0);
  EXPECT_EQ(MarkPositions(), (std::vector<int>{500}));
  ASSERT_EQ(ChangeSamplingRate(channelList, 2.0), 1);
  EXPECT_EQ(Live().samplesPerChannel, 501);
  EXPECT_EQ(Live().samplingPeriodMs, 2.0);
  for (int f = 0; f <= 500; ++f) ASSERT_EQ(Sample(5, f), Pattern(5, 2 * f)) << f;
  EXPECT_EQ(mem->buffer[501 * 2], 0);       // behind the new frames: cleared
  EXPECT_EQ(channelList.rateRatio[15], 2);  // ratio table follows the new clock
}

// One-second gaps expanded to 4 Hz give (3 − 1) × 4 + 1 = 9 frames; the expected values fit adding
// 0.5 and truncating toward zero (2.5 → 3, 7.5 → 8, −5 → −4), and 200 ms gives (3 − 1) × 5 + 1 =
// 11.
TEST_F(Rebuilds, ExpandInterpolatesInSinglePrecision) {
  MakeRecord({0}, 3, 0);  // 1 Hz
  mem->buffer[0] = 0;
  mem->buffer[1] = 10;
  mem->buffer[2] = -10;
  ASSERT_EQ(rc->ExpandSamplingRate(rc->FindRateIndex("4Hz")), 1);
  EXPECT_EQ(Live().samplesPerChannel, 9);
  const std::int16_t expected[] = {0, 3, 5, 8, 10, 5, 0, -4, -10};
  for (int f = 0; f < 9; ++f) EXPECT_EQ(mem->buffer[f], expected[f]) << f;
  MakeRecord({0}, 3, 0);
  ASSERT_EQ(ChangeSamplingRate(channelList, 200.0), 1);  // 5 Hz
  EXPECT_EQ(Live().samplesPerChannel, 11);
}

TEST_F(Rebuilds, ExpansionBeyondTheMemoryIsRefusedWithTheMessage) {
  // Five times this many frames do not fit the usable memory, so the 5 Hz expansion is refused
  // with the memory message and the record stays as it was.
  const int frames = static_cast<int>(mem->UsableValues() / 20);
  MakeRecord({0}, frames, 0);
  boxes->Expect("<メモリサイズオーバー>\n 本条件では、使用可能メモリサイズを超えます。", IDOK);
  EXPECT_EQ(ChangeSamplingRate(channelList, 200.0), 0);
  EXPECT_EQ(Live().samplesPerChannel, frames);
  EXPECT_EQ(Sample(0, frames - 1), Pattern(0, frames - 1));
  EXPECT_EQ(ChangeSamplingRate(channelList, 1000.0 / 1.5), 0);  // 1.5 Hz is no clock: no change
}

// The argument is the new period: from 10 ms to 5 ms, r = 2 doubles 99 and 10 to 198 and 20; at
// 1000 ms, r = 0.01 and both positions end at 0.
TEST_F(Rebuilds, RescaleMarksStaysBelowTheLimit) {
  MakeRecord({0}, 100, 8);  // 10 ms
  AddMark(0, 99);
  AddMark(0, 10);
  rc->RescaleEventMarks(5.0);
  EXPECT_EQ(MarkPositions(), (std::vector<int>{198, 20}));
  rc->RescaleEventMarks(10.0 * 100);  // r = 0.01: positions shrink, limit 1
  EXPECT_EQ(MarkPositions(), (std::vector<int>{0, 0}));
}

// Two channels of 40 frames are 80 values, placed to end exactly at UsableValues; a header that
// claims more samples than fit returns null and leaves movedFrames at the earlier block.
TEST_F(Rebuilds, MoveDataToTailEndsBeforeTheReserveOrRefuses) {
  MakeRecord({0, 1}, 40, 15);
  std::int16_t* tail = rc->MoveDataToTail();
  ASSERT_NE(tail, nullptr);
  EXPECT_EQ(tail, mem->buffer + mem->UsableValues() - 80);
  EXPECT_EQ(mem->movedFrames, tail);
  EXPECT_EQ(tail[79], Pattern(1, 39));
  Live().samplesPerChannel = static_cast<int>(mem->UsableValues());  // a header that claims too much
  EXPECT_EQ(rc->MoveDataToTail(), nullptr);
  EXPECT_EQ(mem->movedFrames, tail);
}
