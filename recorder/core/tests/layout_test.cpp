// Byte-level images of the file blocks and the header fields' text rules.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>

#include "recorder/core/graph_scale_block.h"
#include "recorder/core/settings_blocks.h"
#include "recorder/core/tests/core_fixture.h"

namespace {
// Copies a T out of the raw bytes at a byte offset, so the offset needs no alignment and the check
// is on the file image rather than on the member layout the compiler chose.
template <typename T>
T At(const void* block, std::size_t offset) {
  T value;
  std::memcpy(&value, static_cast<const unsigned char*>(block) + offset, sizeof value);
  return value;
}
}  // namespace

// The header is zeroed and built on the heap; the offsets pin the image: channel records start at
// 1760 and are 128 bytes each, so channel 2's slope is at 1760 + 256 + 72 = 2088; marks start at
// 8608 with 8 bytes each and the position in the second four; comments are 20-byte fields from
// 9408.
TEST(BlockLayout, HeaderFieldsLandAtTheirFileOffsets) {
  auto h = std::make_unique<WvWaveHeader>();
  std::memset(h.get(), 0, sizeof *h);
  h->activeChannelCount = 3;
  h->samplingPeriodMs = 0.5;
  h->samplesPerChannel = 1234;
  h->inputFlags[15] = 1;
  h->waveEditProhibit = 1;
  h->channels[2].slope = 2.5;
  h->channels[15].countsPerVolt = 7.0;
  h->eventMarks[99].position = 77;
  h->eventComments[19][0] = 'T';
  EXPECT_EQ(At<std::int32_t>(h.get(), 1404), 3);
  EXPECT_EQ(At<double>(h.get(), 1416), 0.5);
  EXPECT_EQ(At<std::int32_t>(h.get(), 1432), 1234);
  EXPECT_EQ(At<std::int32_t>(h.get(), 1440 + 15 * 4), 1);
  EXPECT_EQ(At<std::int32_t>(h.get(), 1504), 1);
  EXPECT_EQ(At<double>(h.get(), 1760 + 2 * 128 + 72), 2.5);
  EXPECT_EQ(At<double>(h.get(), 1760 + 15 * 128 + 120), 7.0);
  EXPECT_EQ(At<std::int32_t>(h.get(), 8608 + 99 * 8 + 4), 77);
  EXPECT_EQ(At<char>(h.get(), 9408 + 19 * 20), 'T');
  EXPECT_EQ(sizeof(WvWaveHeader), 11456u);
}

// Calibration entries start at offset 88 and take 80 bytes each, with x2 48 bytes and the unit 22
// bytes into an entry; the whole block is 3416 bytes.
TEST(BlockLayout, RecordItemsCalibrationAndGraphScaleBlocks) {
  WvRecordItemsBlock items{};
  items.samplingPeriodMs = 2.0;
  items.inputFlags[1] = 1;
  items.calibration.entries[1].x2 = 4.096;
  std::memcpy(items.calibration.entries[15].unit, "mV", 3);
  EXPECT_EQ(At<double>(&items, 16), 2.0);
  EXPECT_EQ(At<std::int32_t>(&items, 28), 1);
  EXPECT_EQ(At<double>(&items, 88 + 80 + 48), 4.096);
  EXPECT_EQ(At<char>(&items, 88 + 15 * 80 + 22), 'm');
  EXPECT_EQ(sizeof items, 3416u);

  // After SetGraphScaleDefaults the per-channel ranges begin at 200 with 48 bytes each; these
  // lines pin default bytes inside the first range and the last range's value at offset 8.
  WvGraphScaleBlock scale;
  SetGraphScaleDefaults(scale);
  EXPECT_EQ(At<std::int32_t>(&scale, 128), 1);
  EXPECT_EQ(At<std::uint32_t>(&scale, 136 + 4), 0xFF0000u);
  EXPECT_EQ(At<double>(&scale, 200 + 15 * 48 + 8), 5.0);
  EXPECT_EQ(At<std::int32_t>(&scale, 200 + 28), 1);
  EXPECT_EQ(At<std::uint8_t>(&scale, 200 + 40), 0x6C);
  EXPECT_EQ(At<std::uint8_t>(&scale, 200 + 41), 0);
  EXPECT_TRUE(IsGraphScaleBlockSane(scale));
  // A single NaN step in one range is enough for the sanity check to fail.
  scale.ranges[3].step = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(IsGraphScaleBlockSane(scale));
}

// The field width comes from the array itself, so eight bytes with no terminator read back as all
// eight and nothing past the array.
TEST(TextFields, ReadingStopsAtTheFieldWidthWithoutTerminator) {
  char field[8];
  std::memset(field, 'x', sizeof field);
  EXPECT_EQ(wv::ReadTextField(field), std::string(8, 'x'));
}

using HeaderFields = CoreFixture;

// The stored experimenter keeps 19 of the 25 bytes, but GetExperimenter returns only 10 and leaves
// the field holding those 10 as well.
TEST_F(HeaderFields, SettersKeepTheirByteLimitsWithoutSplittingCharacters) {
  rc->SetExperimenter("ABCDEFGHIJKLMNOPQRSTUVWXY");  // 25 bytes
  EXPECT_EQ(wv::ReadTextField(Live().experimenter), "ABCDEFGHIJKLMNOPQRS");
  EXPECT_EQ(rc->GetExperimenter(), "ABCDEFGHIJ");
  EXPECT_EQ(wv::ReadTextField(Live().experimenter), "ABCDEFGHIJ");

  rc->SetComment(std::string(300, 'c'));
  EXPECT_EQ(rc->GetComment(), std::string(239, 'c'));

  rc->SetChannelName(3, "ABCDEFGHIJKL");
  EXPECT_EQ(wv::ReadTextField(Live().channels[3].name), "ABCDEFGHI");
  // A channel index of 99 is clamped to the last channel, 15.
  rc->SetChannelName(99, "123456789");
  EXPECT_EQ(wv::ReadTextField(Live().channels[15].name), "123456789");

  // "ABCD" then kanji: byte 9 would be the first half of a character, so the cut comes before it.
  rc->SetChannelUnit(0, "ABCD波形波形");
  EXPECT_EQ(wv::ReadTextField(Live().channels[0].unit), "ABCD波形");
  rc->SetExperimenter("123456789波形");  // a 10-byte read would split the kanji
  EXPECT_EQ(rc->GetExperimenter(), "123456789");
}

// Slot 150 clamps to slot 99 and type 25 to 20; a negative slot and a negative position both clamp
// to 0.
TEST_F(HeaderFields, EventMarkSettersClampSlotTypeAndPosition) {
  rc->SetEventMarkType(150, 25);
  EXPECT_EQ(Live().eventMarks[99].type, 20);
  rc->SetEventMarkPosition(-4, -7);
  EXPECT_EQ(Live().eventMarks[0].position, 0);
}

// The sibling program name passes, one flipped bit of identityFlag fails, and after InitIdentity
// restores the fields a changed author name fails too.
TEST_F(HeaderFields, IdentityCheckAcceptsTheSiblingNamesOnly) {
  EXPECT_TRUE(rc->CheckHeaderIdentity());
  wv::WriteTextField(Live().programName, 40, wv::identity::kSiblingProgramName, 39);
  EXPECT_TRUE(rc->CheckHeaderIdentity());
  Live().identityFlag ^= 1;
  EXPECT_FALSE(rc->CheckHeaderIdentity());
  Live().InitIdentity();
  wv::WriteTextField(Live().authorName, 40, "someone", 39);
  EXPECT_FALSE(rc->CheckHeaderIdentity());
}

// Reset returns calibration to 1.0, clears the reserved bytes and restores 16 slots, a 1 ms period
// and time-axis index 32, but leaves waveEditProhibit and voltsPerCount as they were.
TEST_F(HeaderFields, ResetKeepsProhibitFlagAndBoardFactors) {
  Live().waveEditProhibit = 1;
  Live().channels[4].voltsPerCount = 0.25;
  Live().channels[4].slope = 9.0;
  std::memset(Live().reserved3808, 0xAB, 16);
  rc->Live().Reset();
  EXPECT_EQ(Live().waveEditProhibit, 1);
  EXPECT_EQ(Live().channels[4].voltsPerCount, 0.25);
  EXPECT_EQ(Live().channels[4].slope, 1.0);
  EXPECT_EQ(Live().channels[4].x2, 1.0);
  EXPECT_EQ(Live().reserved3808[0], 0);
  EXPECT_EQ(Live().slotCount, 16);
  EXPECT_EQ(Live().samplingPeriodMs, 1.0);
  EXPECT_EQ(rc->Live().timeAxisIndex, 32);
}

TEST(DateTimeTexts, ParsesDashesAndRefusesBadTexts) {
  std::int32_t stamp = 0;
  ASSERT_TRUE(ParseDateTimeTexts("2013-5-7", "8:05:09", stamp));
  // Converting back through localtime_r keeps the check free of the time zone the stamp was made
  // in.
  std::time_t t = static_cast<std::time_t>(stamp);
  std::tm tm{};
  localtime_r(&t, &tm);
  EXPECT_EQ(tm.tm_year + 1900, 2013);
  EXPECT_EQ(tm.tm_mon + 1, 5);
  EXPECT_EQ(tm.tm_mday, 7);
  EXPECT_EQ(tm.tm_hour, 8);
  EXPECT_EQ(tm.tm_min, 5);
  EXPECT_EQ(tm.tm_sec, 9);
  // A date or time text without its separators is refused.
  EXPECT_FALSE(ParseDateTimeTexts("2013/0507", "10:30:00", stamp));
  EXPECT_FALSE(ParseDateTimeTexts("2013/05/07", "1030", stamp));
  // A date the time stamp cannot express is a failure, not a garbage stamp.
  stamp = 42;
  EXPECT_FALSE(ParseDateTimeTexts("0000/00/00", "00:00:00", stamp));
  EXPECT_EQ(stamp, 42);
}
