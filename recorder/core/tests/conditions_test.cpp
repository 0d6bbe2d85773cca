// Condition sets, the active-channel map, event comments and the settings-file blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "recorder/core/tests/core_fixture.h"

using Conditions = CoreFixture;

TEST_F(Conditions, ActiveChannelMapFromInputFlags) {
  std::memset(Live().inputFlags, 0, sizeof Live().inputFlags);
  Live().inputFlags[0] = 1;
  Live().inputFlags[2] = 1;
  Live().inputFlags[5] = 2;  // only exactly 1 counts
  // Channels 0 and 2 have flag 1 and channel 5 has flag 2, so two slots result.
  EXPECT_EQ(rc->BuildActiveChannelMap(), 2);
  EXPECT_EQ(rc->Live().slotToChannel[0], 0);
  EXPECT_EQ(rc->Live().slotToChannel[1], 2);
  EXPECT_EQ(rc->Live().channelToSlot[0], 0);
  // Unrecorded channel 1 maps to slot 0, the same column as channel 0.
  EXPECT_EQ(rc->Live().channelToSlot[1], 0);
  EXPECT_EQ(rc->Live().channelToSlot[2], 1);
  Live().slotCount = 1;  // only channel 1 is examined
  EXPECT_EQ(rc->BuildActiveChannelMap(), 1);
  Live().slotCount = 40;  // out of range counts as 16
  EXPECT_EQ(rc->BuildActiveChannelMap(), 2);
}

// A 0.3 ms period is snapped to 1000 ms and a time-axis index of 95 to 81 on save; on restore, an
// index of −2 becomes 0.
TEST_F(Conditions, SaveAndRestoreSnapThePeriodAndClampTheAxis) {
  Live().samplingPeriodMs = 0.3;
  rc->Live().timeAxisIndex = 95;
  rc->SaveToSet(3);
  EXPECT_EQ(rc->GetSet(3).header.samplingPeriodMs, 1000.0);
  EXPECT_EQ(rc->GetSet(3).timeAxisIndex, 81);
  // Saving to set 0 also rewrites the live header's period.
  rc->SaveToSet(0);
  EXPECT_EQ(Live().samplingPeriodMs, 1000.0);
  rc->GetSet(4).header.samplingPeriodMs = 0.3;
  rc->GetSet(4).timeAxisIndex = -2;
  rc->RestoreFromSet(4);
  EXPECT_EQ(Live().samplingPeriodMs, 1000.0);
  EXPECT_EQ(rc->Live().timeAxisIndex, 0);
  // Index 9 returns the very same set object as index 5.
  EXPECT_EQ(&rc->GetSet(9), &rc->GetSet(5));
}

// In overlay mode with mV selected, only channel 1, whose unit strips down to mV, enters the
// display order; channel 3 in V stays out.
TEST_F(Conditions, FollowUpUpdatesDisplayOrderStartAndRatioTable) {
  graphSettings.displayMode = wv::graph::kOverlay;
  rc->InitDefaultUnits();
  rc->SelectUnitByName("mV");
  rc->SetChannelUnit(1, " mV\x81\x40");  // blanks, the double-byte one included, are stripped
  rc->SetChannelUnit(3, "V");
  Live().recordStart = 123456;
  MakeRecord({1, 3}, 10, 15);
  EXPECT_EQ(displayOrder.count, 1);
  EXPECT_EQ(displayOrder.order[0], 1);
  EXPECT_EQ(displayOrder.selection[3], 0);
  // The follow-up copies recordStart into startDate.
  EXPECT_EQ(Live().startDate, 123456);
  EXPECT_EQ(graphScale.inputEnabled[3], 1);
  EXPECT_EQ(graphScale.inputEnabled[2], 0);
  EXPECT_EQ(channelList.rateRatio[14], 1);
}

TEST_F(Conditions, EventCommentIndicesAndSlots) {
  rc->SetEventComment(0, "first");
  // Index 25 reads back what index 0 holds, and index −1 stores and reads the same slot.
  EXPECT_EQ(rc->GetEventComment(25, 0), "first");
  rc->SetEventComment(-1, "last");
  EXPECT_EQ(rc->GetEventComment(-1, 0), "last");
  EXPECT_EQ(rc->GetEventComment(2, 1), "C");
  EXPECT_EQ(rc->GetEventComment(2, 0), "");
  // A comment already stored returns its own index; a new one takes the next empty slot.
  EXPECT_EQ(rc->AddEventComment("first"), 0);
  EXPECT_EQ(rc->AddEventComment("new"), 1);
  for (int i = 0; i < 20; ++i) rc->SetEventComment(i, "c" + std::to_string(i));
  EXPECT_EQ(rc->AddEventComment("c7"), 7);
  // With all 20 slots filled, a new comment takes slot 0 and replaces it.
  EXPECT_EQ(rc->AddEventComment("other"), 0);
  EXPECT_EQ(rc->GetEventComment(0, 0), "other");
}

TEST(TruncateMbcsText, KeepsTheOldRulesAndNeverSplitsACharacter) {
  struct Case {
    std::string text;
    int n;
    std::string expected;
  };
  const std::string sixteenAscii = "ABCDEFGHIJKLMNOP";
  const Case cases[] = {
      {sixteenAscii, 16, sixteenAscii},
      {sixteenAscii + "Q", 16, sixteenAscii},
      {"ABCDEFGHIJKLMNO\x82\xA0", 16, "ABCDEFGHIJKLMNO"},  // lead byte at the cut
      {"ABCDEFGHIJKLMN\x82\xA0", 16, "ABCDEFGHIJKLMN"},    // trail byte 0xA0 at the cut: whole char goes
      {"ABCDEFGHIJKLMN\x82\x60"
       "Z",
       16, "ABCDEFGHIJKLMN\x82\x60"},                   // trail byte below 0x80 stays
      {"ABCDEFGHIJKLMNO\xB1Z", 16, "ABCDEFGHIJKLMNO"},  // half-width kana at the cut
      {"A", 1, "A"},
      {"short", 16, "short"},
  };
  // A failing case prints its input text next to the mismatch.
  for (const Case& c : cases) EXPECT_EQ(TruncateMbcsText(c.text, c.n), c.expected) << c.text;
}

// The event comment holds all 16 bytes; the round trip through the block keeps only the first 15.
TEST_F(Conditions, CommentsTravelThroughTheHeaderCutTo15Bytes) {
  rc->SetEventComment(4, "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(rc->GetEventComment(4, 0).size(), 16u);
  rc->StoreCommentsToBlock();
  rc->LoadCommentsFromBlock();
  EXPECT_EQ(rc->GetEventComment(4, 0), "ABCDEFGHIJKLMNO");
}

TEST_F(Conditions, SnapshotRoundTripAndDamagedBlocks) {
  MakeRecord({0, 3}, 20, 8);
  rc->SetChannelName(3, "ABCDEFGHIJKL");
  rc->SetChannelCalibration(3, 0, 0, 2, 50);
  Live().channels[3].x2 = 0.0;  // repaired by the snapshot's check
  // The snapshot check turns x2 = 0 into 1 and cuts the 12-byte name to 9 bytes; clock 8 gives a
  // 10 ms period.
  rc->TakeChannelSnapshot();
  const WvRecordItemsBlock& snap = rc->Snapshot();
  EXPECT_EQ(snap.activeChannelCount, 2);
  EXPECT_EQ(snap.samplingPeriodMs, 10.0);
  EXPECT_EQ(snap.calibration.entries[3].x2, 1.0);
  EXPECT_EQ(wv::ReadTextField(snap.calibration.entries[3].name), "ABCDEFGHI");

  WvRecordItemsBlock fromFile = snap;
  std::memset(fromFile.inputFlags, 0, sizeof fromFile.inputFlags);
  fromFile.inputFlags[5] = 2;  // a stored 2 turns into 1
  fromFile.samplingPeriodMs = 0.3;
  wv::WriteTextField(fromFile.calibration.entries[5].name, 22, "ABCDEFGHIJKL", 21);
  // The load applies the same repairs as the snapshot: flag 2 becomes 1, 0.3 ms becomes 1000 ms,
  // and the name is cut to 9 bytes.
  ASSERT_TRUE(rc->LoadRecordItemsBlock(fromFile));
  EXPECT_EQ(Live().inputFlags[5], 1);
  EXPECT_EQ(Live().activeChannelCount, 1);
  EXPECT_EQ(Live().samplingPeriodMs, 1000.0);
  EXPECT_EQ(wv::ReadTextField(Live().channels[5].name), "ABCDEFGHI");

  // A block with NaN or infinity is refused as a whole; the live header stays byte-for-byte the
  // same.
  WvWaveHeader before = Live();
  WvRecordItemsBlock damaged = fromFile;
  damaged.calibration.entries[2].y1 = std::nan("");
  EXPECT_FALSE(rc->LoadRecordItemsBlock(damaged));
  WvCalibrationBlock badCal = fromFile.calibration;
  badCal.entries[0].x1 = INFINITY;
  EXPECT_FALSE(rc->LoadCalibrationBlock(badCal));
  EXPECT_EQ(std::memcmp(&before, &Live(), sizeof before), 0);
}

TEST_F(Conditions, HeaderFromAFileIsCheckedBeforeItIsTaken) {
  MakeRecord({0, 1}, 20, 15);
  auto candidate = std::make_unique<WvWaveHeader>(Live());
  candidate->samplesPerChannel = 500;
  // An undamaged copy of the live header is accepted and replaces the live sample count.
  EXPECT_TRUE(rc->LoadHeaderBlock(*candidate));
  EXPECT_EQ(Live().samplesPerChannel, 500);

  WvWaveHeader before = Live();
  const auto damage = std::vector<void (*)(WvWaveHeader&)>{
      [](WvWaveHeader& h) { h.activeChannelCount = 17; },
      [](WvWaveHeader& h) { h.activeChannelCount = 5; },  // disagrees with the input flags
      [](WvWaveHeader& h) { h.eventMarkCount = 101; },
      [](WvWaveHeader& h) { h.samplesPerChannel = -1; },
      [](WvWaveHeader& h) { h.samplingPeriodMs = std::nan(""); },
      [](WvWaveHeader& h) { h.channels[9].slope = INFINITY; },
      [](WvWaveHeader& h) { h.formatVersion += 1; },
  };
  // Each damage is applied to a fresh copy; every one is refused, with the live header unchanged,
  // and again with the second argument 1.
  for (auto hurt : damage) {
    WvWaveHeader bad = before;
    hurt(bad);
    EXPECT_FALSE(rc->LoadHeaderBlock(bad));
    EXPECT_EQ(std::memcmp(&before, &Live(), sizeof before), 0);
    EXPECT_FALSE(rc->LoadHeaderBlock(bad, 1));  // the second file of a merge is checked alike
  }
}

TEST_F(Conditions, PerspirationSettingsSetFlagsPeriodAndDisplay) {
  // Channel count 3 sets flags on channels 0 to 2 only; sampling choice 2 gives 200 ms, that is
  // 1000 / 200 = 5 Hz.
  rc->Live().vkmChannelCount = 3;
  rc->Live().vkmSamplingChoice = 2;
  rc->ApplyVKMSettings();
  for (int c = 0; c < wv::kChannelCount; ++c) EXPECT_EQ(Live().inputFlags[c], c < 3 ? 1 : 0);
  EXPECT_EQ(Live().samplingPeriodMs, 200.0);
  EXPECT_DOUBLE_EQ(GetSamplingFrequency(), 5.0);
  displayOrder.displayOn[12] = 1;
  rc->ApplyVKMDisplayChannels();
  EXPECT_EQ(displayOrder.displayOn[2], 1);
  EXPECT_EQ(displayOrder.displayOn[3], 0);
  EXPECT_EQ(displayOrder.displayOn[12], 1);  // channels 9..16 untouched
}

TEST_F(Conditions, ShortFollowUpDerivesTheRecordLength) {
  MakeRecord({0, 1}, 500, 8);  // 100 Hz
  Live().recordLengthSec = 99.0;
  // 500 frames at 10 ms give 5.0 s, which replaces the stale 99.
  rc->ApplyAfterChannelRebuild();
  EXPECT_DOUBLE_EQ(Live().recordLengthSec, 5.0);
}

TEST_F(Conditions, CopyFramesStepsByTheThinningRatio) {
  MakeRecord({0, 1}, 10, 15);
  std::int16_t out[8] = {};
  // Ratio 2 takes frames 1, 3, 5 and 7 of both channels, so the eight values fill out; the return
  // is 2 + 4 × 2 × 2 = 18.
  EXPECT_EQ(CopyFrames(2, 4, 2, out), 2 + 4 * 2 * 2);
  EXPECT_EQ(out[0], Pattern(0, 1));  // position 2 is frame 1
  EXPECT_EQ(out[2], Pattern(0, 3));
  EXPECT_EQ(out[7], Pattern(1, 7));
}
