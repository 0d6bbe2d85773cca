// The waveform edits and their event-mark upkeep on a 100-frame record.
#include <gtest/gtest.h>

#include <cstring>

#include <functional>

#include "recorder/core/tests/core_fixture.h"

class Edits : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    // Channels 0 and 3 become slots 0 and 1, at clock 15, with seven marks, so each edit's mark
    // upkeep shows.
    MakeRecord({0, 3}, 100, 15);
    for (int p : {10, 20, 25, 29, 30, 31, 45}) AddMark(1, p);
  }
  // Checks both recorded channels; the first frame that differs stops the loop.
  void ExpectFramesFrom(int newFrame, int oldFrame, int count) {
    for (int i = 0; i < count; ++i) {
      ASSERT_EQ(Sample(0, newFrame + i), Pattern(0, oldFrame + i)) << i;
      ASSERT_EQ(Sample(3, newFrame + i), Pattern(3, oldFrame + i)) << i;
    }
  }
};

TEST_F(Edits, DeleteLeft) {
  boxes->Expect("サーチカーソルの左側を削除しますか？", IDYES);
  // Frames 0–29 go and 70 remain, 0.07 s at 1 ms each; marks before 30 are dropped and 30, 31, 45
  // move down by 30.
  EXPECT_EQ(rc->DeleteLeftOfCursor(30), 1);
  EXPECT_EQ(answer, IDYES);
  EXPECT_EQ(Live().samplesPerChannel, 70);
  EXPECT_DOUBLE_EQ(Live().recordLengthSec, 0.07);
  ExpectFramesFrom(0, 30, 70);
  EXPECT_EQ(MarkPositions(), (std::vector<int>{0, 1, 15}));
}

TEST_F(Edits, DeleteRight) {
  boxes->Expect("サーチカーソルの右側を削除しますか？", IDYES);
  // Frames 0–30 are kept, so 31 remain; marks past 30 are dropped.
  EXPECT_EQ(rc->DeleteRightOfCursor(30), 1);
  EXPECT_EQ(Live().samplesPerChannel, 31);
  EXPECT_EQ(MarkPositions(), (std::vector<int>{10, 20, 25, 29, 30}));
}

TEST_F(Edits, DeleteSectionInEitherCursorOrder) {
  boxes->Expect("2本カーソル区間を削除しますか？", IDYES);
  // Cursors 29, 20 act as 20, 29: ten frames go, marks 20–29 are dropped, and 30, 31, 45 move down
  // by 10.
  EXPECT_EQ(rc->DeleteSection(29, 20), 1);
  EXPECT_EQ(Live().samplesPerChannel, 90);
  ExpectFramesFrom(0, 0, 20);
  ExpectFramesFrom(20, 30, 70);
  EXPECT_EQ(MarkPositions(), (std::vector<int>{10, 20, 21, 35}));
}

TEST_F(Edits, DeleteSectionOfOneFrame) {
  boxes->Expect("2本カーソル区間を削除しますか？", IDYES);
  // Equal cursors still remove one frame.
  EXPECT_EQ(rc->DeleteSection(5, 5), 1);
  EXPECT_EQ(Live().samplesPerChannel, 99);
  EXPECT_EQ(Sample(0, 5), Pattern(0, 6));
}

TEST_F(Edits, CutSection) {
  boxes->Expect("2本カーソル区間を切り取りますか？", IDYES);
  // Cut keeps only frames 20–29; marks 20, 25, 29 become 0, 5, 9 and all others are dropped.
  EXPECT_EQ(rc->CutSection(20, 29), 1);
  EXPECT_EQ(Live().samplesPerChannel, 10);
  ExpectFramesFrom(0, 20, 10);
  EXPECT_EQ(MarkPositions(), (std::vector<int>{0, 5, 9}));
}

TEST_F(Edits, ZeroSectionTouchesDisplayedChannelsOnly) {
  displayOrder.count = 1;  // only channel 1 (index 0) shown
  boxes->Expect("2本カーソル区間にゼロを代入しますか？", IDYES);
  // Zeroing changes neither the frame count nor the marks.
  EXPECT_EQ(rc->ZeroSection(40, 42), 1);
  EXPECT_EQ(Sample(0, 41), 0);
  EXPECT_EQ(Sample(0, 43), Pattern(0, 43));
  EXPECT_EQ(Sample(3, 41), Pattern(3, 41));
  EXPECT_EQ(Live().eventMarkCount, 7);
}

TEST_F(Edits, NoOrInvalidFramesChangeNothing) {
  const std::vector<int> marks = MarkPositions();
  struct Attempt {
    const char* question;
    int answer;
    std::function<int()> run;
  };
  // Each attempt either gets a no answer or has a cursor outside frames 0–99.
  const Attempt attempts[] = {
      {"サーチカーソルの左側を削除しますか？", IDNO, [&] { return rc->DeleteLeftOfCursor(30); }},
      {"サーチカーソルの左側を削除しますか？", IDYES, [&] { return rc->DeleteLeftOfCursor(100); }},
      {"サーチカーソルの右側を削除しますか？", IDYES, [&] { return rc->DeleteRightOfCursor(-1); }},
      {"2本カーソル区間を削除しますか？", IDYES, [&] { return rc->DeleteSection(5, 100); }},
      {"2本カーソル区間を切り取りますか？", IDNO, [&] { return rc->CutSection(5, 10); }},
      {"2本カーソル区間にゼロを代入しますか？", IDYES, [&] { return rc->ZeroSection(-3, 10); }},
  };
  for (const Attempt& a : attempts) {
    boxes->Expect(a.question, a.answer);
    EXPECT_EQ(a.run(), 0) << a.question;
    // The answer is recorded even when the edit is refused.
    EXPECT_EQ(answer, a.answer);
  }
  EXPECT_EQ(Live().samplesPerChannel, 100);
  EXPECT_EQ(MarkPositions(), marks);
  ExpectFramesFrom(0, 0, 100);
  EXPECT_EQ(wv::WaitCursorDepth(), 0);
}

TEST_F(Edits, NegativePerspirationToZero) {
  // The buffer index is frame × 2 + slot: channel 0 has slot 0 and channel 3 has slot 1.
  mem->buffer[5 * 2] = -40;     // channel 1, frame 5
  mem->buffer[6 * 2 + 1] = -7;  // channel 4, frame 6
  displayOrder.selection[0] = 1;
  boxes->Expect("<発汗波形>の負の数値にゼロを代入しますか？", IDYES);
  // Only the selected channel 0 is zeroed; channel 3's −7 stays.
  EXPECT_EQ(rc->ZeroNegativePerspiration(), 1);
  EXPECT_EQ(Sample(0, 5), 0);
  EXPECT_EQ(Sample(3, 6), -7);
}

TEST_F(Edits, ConstantOperations) {
  const int c = 3;
  Live().channels[c].voltsPerCount = 20.0 / 65536.0;
  Live().channels[c].countsPerVolt = 65536.0 / 20.0;
  rc->SetChannelCalibration(c, 0, 0, 1, 1);
  mem->buffer[0 * 2 + 1] = 3;
  mem->buffer[1 * 2 + 1] = -3;
  mem->buffer[2 * 2 + 1] = 30000;
  EXPECT_EQ(rc->ApplyConstantOperation(c, 0, 0.0), 1);
  EXPECT_EQ(Sample(c, 0), 3);
  // Operation 3 with 2.0 turns 3, −3 and 30000 into 1, −1 and 15000, cutting toward zero.
  EXPECT_EQ(rc->ApplyConstantOperation(c, 3, 2.0), 1);
  EXPECT_EQ(Sample(c, 0), 1);
  EXPECT_EQ(Sample(c, 1), -1);
  EXPECT_EQ(Sample(c, 2), 15000);
  // Operation 2 with 4.0 makes 15000 into 60000, which is then limited.
  EXPECT_EQ(rc->ApplyConstantOperation(c, 2, 4.0), 1);
  EXPECT_EQ(Sample(c, 2), 32767);  // limited to the 16-bit range
  boxes->Expect("ゼロ除算エラー", IDOK);
  EXPECT_EQ(rc->ApplyConstantOperation(c, 3, 0.0), 0);
  EXPECT_EQ(Sample(c, 2), 32767);
  // Operation 2 with 0 sets the sample to 0, while operation 3 with 0 is refused.
  EXPECT_EQ(rc->ApplyConstantOperation(c, 2, 0.0), 1);
  EXPECT_EQ(Sample(c, 2), 0);
  EXPECT_EQ(Sample(0, 2), Pattern(0, 2));
  // A channel that is not recorded has no column: refused, the first recorded channel (the
  // column an unrecorded channel falls back to) keeps its samples and every scale stays.
  ASSERT_EQ(Live().inputFlags[1], 0);
  const WvWaveHeader before = Live();
  for (const int op : {0, 1, 2, 3}) {
    boxes->Expect("設定された処理ＣＨは、使用出来ません。", IDOK);
    EXPECT_EQ(rc->ApplyConstantOperation(1, op, 7.0), 0) << op;
  }
  for (int f = 0; f < 100; ++f) EXPECT_EQ(Sample(0, f), Pattern(0, f)) << f;
  EXPECT_EQ(std::memcmp(&before, &Live(), sizeof before), 0);
}

TEST_F(Edits, ShiftChannel) {
  // A shift of 3 with direction 1 moves the samples three frames later and puts zeros in front;
  // channel 3 is not touched.
  EXPECT_EQ(rc->ShiftChannel(0, 1, 3), 1);
  EXPECT_EQ(Sample(0, 0), 0);
  EXPECT_EQ(Sample(0, 3), Pattern(0, 0));
  EXPECT_EQ(Sample(3, 3), Pattern(3, 3));
  // Direction 0 shifts back by 3, and the freed last frames become 0.
  EXPECT_EQ(rc->ShiftChannel(0, 0, 3), 1);
  EXPECT_EQ(Sample(0, 0), Pattern(0, 0));
  EXPECT_EQ(Sample(0, 99), 0);
  // A shift of the full 100 frames zeroes the whole channel, while a shift of 0 returns 0.
  EXPECT_EQ(rc->ShiftChannel(3, 1, 100), 1);
  for (int f = 0; f < 100; ++f) ASSERT_EQ(Sample(3, f), 0);
  EXPECT_EQ(rc->ShiftChannel(3, 1, 0), 0);
  // An unrecorded channel shifts nothing, least of all the channel in the first slot.
  EXPECT_EQ(rc->ShiftChannel(5, 1, 3), 0);
  EXPECT_EQ(Sample(0, 3), Pattern(0, 3));
}
