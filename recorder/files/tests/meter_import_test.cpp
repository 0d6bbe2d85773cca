// The meter text import on files laid out by hand from the meter's format: key lines, comment,
// event markers and the measurement record; refusals that leave the loaded record as it was.
#include <cmath>

#include "platform/commdlg/commdlg.h"
#include "recorder/core/rec_condition.h"
#include "recorder/files/meter_import.h"
#include "recorder/files/tests/files_fixture.h"
#include "recorder/files/tests/import_file_images.h"
#include "recorder/files/wave_file_io.h"

namespace {
using namespace wv::files;

using wv::files_test::LargeMeterFile;
using wv::files_test::MeterFile;

// Counts loads through the fixture's loadedCount, so a refusal can be shown to have loaded
// nothing.
class MeterImport : public LoadCountingFixture {
 protected:
  void SetUp() override {
    LoadCountingFixture::SetUp();
    MakeRecord({0, 1}, 100, 15);
    for (int c = 0; c < 8; ++c) rc->SetChannelCalibration(c, 0.0, 0.0, 1.0, 2.0);  // 2 mg/min per volt
  }
  int Import(const std::string& bytes) {
    WriteFile("meter.csv", bytes);
    Pick("meter.csv");
    return dataFile.ImportMeterTextFile();
  }
  // Raw counts of a value as the import computes them from a channel's record.
  int Raw(int channel, double value) const {
    const WvChannelRecord& r = rc->LiveHeader().channels[channel];
    // The value goes through the inverse slope and offset, times counts per volt, then trunc(x +
    // 0.5) and a cut to 16 bits; trunc moves toward zero, so 2.4 gives 2 and -2.4 gives -1.
    return static_cast<std::int16_t>(
        static_cast<int>(std::trunc((value * r.inverseSlope + r.inverseOffset) * r.countsPerVolt + 0.5)));
  }
  // A refused file: the box, result 0, and nothing of the loaded record or its index data changed.
  void ExpectRefused(const std::string& bytes, const std::string& box = kMeterRefusedText) {
    // A marker comment on the index data shows that a refusal leaves it untouched; header bytes,
    // load count and remembered path are snapshotted for the same check.
    indexData.SetComment("of the loaded record");
    const std::string before = LiveHeaderBytes();
    const int loaded = loadedCount;
    const std::string remembered = dataFile.fileTypes.Entry(kMeterTextFile).lastFullPath;
    boxes->Expect(box, IDOK);
    EXPECT_EQ(Import(bytes), 0);
    boxes->VerifyAllShown();
    EXPECT_EQ(FirstDifference(LiveHeaderBytes(), before), -1);
    EXPECT_EQ(indexData.GetComment(), "of the loaded record");
    EXPECT_EQ(loadedCount, loaded);
    EXPECT_EQ(dataFile.fileTypes.Entry(kMeterTextFile).lastFullPath, remembered);
  }
};

TEST_F(MeterImport, AFileBecomesARecordingWithItsMarksAndSamples) {
  rc->Live().unitIndex = 3;
  // MeterFile{} has 601 rows, row i at i * 0.1 s with Ch1 = i * 0.01, Ch2 = 1.5 and Ch3 = -0.25 *
  // (i % 4), so the period is 100 ms and the length 60 s.
  ASSERT_EQ(Import(MeterFile{}.Bytes()), 1);
  const WvWaveHeader& h = rc->LiveHeader();
  EXPECT_EQ(rc->GetComment(), "before exercise");
  EXPECT_EQ(rc->GetExperimenter(), "Tanaka");
  std::int32_t stamp = 0;
  ASSERT_TRUE(wv::MakeLocalStamp(2008, 7, 1, 9, 30, 0, stamp));
  EXPECT_EQ(h.recordStart, stamp);
  EXPECT_EQ(h.startDate, stamp);
  EXPECT_EQ(h.activeChannelCount, 3);
  for (int c = 0; c < wv::kChannelCount; ++c) {
    EXPECT_EQ(h.inputFlags[c], c < 3 ? 1 : 0) << c;
    EXPECT_EQ(wv::ReadTextField(h.channels[c].name), c < 3 ? "Ch" + std::to_string(c + 1) : "") << c;
    EXPECT_EQ(wv::ReadTextField(h.channels[c].unit), c < 3 ? "mg/min" : "") << c;
  }
  EXPECT_NEAR(h.samplingPeriodMs, 100.0, 1e-9);
  EXPECT_DOUBLE_EQ(h.recordLengthSec, 60.0);
  EXPECT_EQ(h.samplesPerChannel, 601);
  // Marks: the same comment gives the same type; positions in samples of 100 ms.
  ASSERT_EQ(h.eventMarkCount, 3);
  EXPECT_EQ(h.eventMarks[0].type, 1);
  EXPECT_EQ(h.eventMarks[1].type, 2);
  EXPECT_EQ(h.eventMarks[2].type, 1);
  // A position is the time over the period, cut down: 0.25 / 0.1 is 2.5, so 2; 10.5 s gives 105
  // and 30 s gives 300.
  EXPECT_EQ(h.eventMarks[0].position, 2);
  EXPECT_EQ(h.eventMarks[1].position, 105);
  EXPECT_EQ(h.eventMarks[2].position, 300);
  EXPECT_EQ(rc->GetEventComment(0, 0), "start");
  EXPECT_EQ(rc->GetEventComment(1, 0), "sweat");
  for (int f : {0, 1, 3, 600}) {
    EXPECT_EQ(rc->GetRawSample(0, f), Raw(0, f * 0.01)) << f;
    EXPECT_EQ(rc->GetRawSample(1, f), Raw(1, 1.5)) << f;
    EXPECT_EQ(rc->GetRawSample(2, f), Raw(2, -0.25 * (f % 4))) << f;
  }
  EXPECT_NEAR(rc->RawCountToValue(1, rc->GetRawSample(1, 5)), 1.5, 1e-3);
  // The unit index set to 3 before the import is put back to 0, and the current file becomes the
  // meter text, named without its extension.
  EXPECT_EQ(rc->Live().unitIndex, 0);
  EXPECT_EQ(loadedCount, 1);
  EXPECT_EQ(dataFile.fileTypes.currentType, kMeterTextFile);
  EXPECT_EQ(dataFile.GetCurrentFileName(), "meter");
  // The recorded positions keep the file's order: the comment-time line after the event-markers
  // line, the Time_Sec line after the measurement-record line.
  EXPECT_GT(dataFile.meterPositions.commentTime, dataFile.meterPositions.eventMarkers);
  EXPECT_GT(dataFile.meterPositions.timeSec, dataFile.meterPositions.measurementRecord);
}

TEST_F(MeterImport, KeyLinesFileTypeAndBlankLines) {
  MeterFile file;
  file.head[0] = "Filetype,Krt-990";
  ExpectRefused(file.Bytes());
  // Two blank lines before a key line are passed over, a third is not.
  file = MeterFile{};
  // An empty line and a lone comma both count as blank: two are passed over; one more makes three
  // and the file is refused.
  file.head.insert(file.head.begin() + 1, {"", ","});
  ASSERT_EQ(Import(file.Bytes()), 1);
  file.head.insert(file.head.begin() + 1, "");
  ExpectRefused(file.Bytes());
  // LF line ends are read as well.
  file = MeterFile{};
  file.lineEnd = "\n";
  ASSERT_EQ(Import(file.Bytes()), 1);
  EXPECT_EQ(rc->LiveHeader().samplesPerChannel, 601);
}

TEST_F(MeterImport, StartTimesOutsideTheCalendarAreRefused) {
  std::int32_t stamp = 0;
  EXPECT_TRUE(ParseMeterStartTime("2008/07/01", "09:30:00", stamp));
  EXPECT_TRUE(ParseMeterStartTime("2008-7-1", "9:30:0", stamp));
  // Dates may use / or - and unpadded fields; month 13, day 32, year 1899, hour 24, minute 60, a
  // date or time without separators and a date of four parts are all refused.
  for (auto [date, begin] : {std::pair{"2008/13/01", "09:30:00"},
                             {"2008/07/32", "09:30:00"},
                             {"1899/07/01", "09:30:00"},
                             {"2008/07/01", "24:00:00"},
                             {"2008/07/01", "09:60:00"},
                             {"20080701", "09:30:00"},
                             {"2008/07/01", "0930"},
                             {"2008/07/01/01", "09:30:00"}})
    EXPECT_FALSE(ParseMeterStartTime(date, begin, stamp)) << date << " " << begin;
}

TEST_F(MeterImport, EventLinesEndAtTheFirstThatIsNotOne) {
  struct Case {
    std::vector<std::string> events;
    int marks;
  } cases[] = {
      {{"Event Markers", "CommentTime", "a,1", "no comma", "b,2"}, 1},
      {{"Event Markers", "CommentTime", "a,1", ",2", "b,3"}, 1},
      {{"Event Markers", "CommentTime", "a,-5"}, 1},
  };
  // Events stop at the first line without a comma or with an empty comment, keeping one mark;
  // "a,1" sits at 1 / 0.1 = 10 samples and a negative time at 0.
  for (const Case& c : cases) {
    MeterFile file;
    file.events = c.events;
    ASSERT_EQ(Import(file.Bytes()), 1);
    EXPECT_EQ(rc->LiveHeader().eventMarkCount, c.marks);
    EXPECT_EQ(rc->LiveHeader().eventMarks[0].position, c.events[2] == "a,-5" ? 0 : 10);
  }
  // The end of the section must come within 101 lines.
  MeterFile file;
  file.events = {"Event Markers", "CommentTime"};
  // With 101 mark lines the file is refused; with one fewer it loads all 100 marks.
  for (int i = 0; i < 101; ++i) file.events.push_back("m,1");
  ExpectRefused(file.Bytes());
  file.events.pop_back();
  ASSERT_EQ(Import(file.Bytes()), 1);
  EXPECT_EQ(rc->LiveHeader().eventMarkCount, 100);
}

TEST_F(MeterImport, AFileWithoutMarksLeavesNoneOfThePreviousRecording) {
  // Two marks and a comment left from before must not survive an import whose file has no event
  // section.
  WvWaveHeader& h = rc->LiveHeader();
  h.eventMarkCount = 2;
  h.eventMarks[0] = WvEventMark{1, 5};
  rc->SetEventComment(0, "old");
  MeterFile file;
  file.events.clear();
  ASSERT_EQ(Import(file.Bytes()), 1);
  EXPECT_EQ(h.eventMarkCount, 0);
  EXPECT_EQ(rc->GetEventComment(0, 0), "");
}

TEST_F(MeterImport, ColumnsGiveTheChannels) {
  struct Case {
    const char* columns;
    int channels;
  } cases[] = {{"Time_Sec,Ch1,Ch2,Ch4", 2}, {"Time_Sec,Ch1,Ch2,Ch3,Ch4,Ch5,Ch6,Ch7,Ch8,Ch9", 8}, {"Time_Sec,Ch1", 1}};
  // Channels are counted while the columns run Ch1, Ch2 and so on: Ch4 after Ch2 stops at 2, nine
  // columns stop at 8, and a file with no such column is refused.
  for (const Case& c : cases) {
    MeterFile file;
    file.columns = c.columns;
    for (std::string& row : file.data) row += ",0,0,0,0,0,0";  // a value for each of 9 columns
    ASSERT_EQ(Import(file.Bytes()), 1) << c.columns;
    EXPECT_EQ(rc->LiveHeader().activeChannelCount, c.channels) << c.columns;
  }
  MeterFile file;
  file.columns = "Time_Sec,Temp";
  ExpectRefused(file.Bytes());
}

TEST_F(MeterImport, EmptyOrUnreadableValuesAreZeroLinesMissingValuesAreRefused) {
  // A line with fewer fields than channels is a cut file, wherever the line stands.
  for (const auto& [at, line] : {std::pair{4, "0.400,0.04"}, std::pair{5, "0.500"}, std::pair{600, "60.000,1."}}) {
    SCOPED_TRACE(line);
    MeterFile cut;
    cut.data[at] = line;
    ExpectRefused(cut.Bytes());
  }
  MeterFile file;
  file.data[6] = "0.600,,x,0.25";  // empty and unreadable
  ASSERT_EQ(Import(file.Bytes()), 1);
  EXPECT_EQ(rc->GetRawSample(0, 6), Raw(0, 0.0));
  EXPECT_EQ(rc->GetRawSample(1, 6), Raw(1, 0.0));
  EXPECT_EQ(rc->GetRawSample(2, 6), Raw(2, 0.25));
  // Lines the file does not have are 0 too: an empty line ends the samples.
  file.data[10] = "";
  ASSERT_EQ(Import(file.Bytes()), 1);
  EXPECT_EQ(rc->GetRawSample(1, 9), Raw(1, 1.5));
  // Reading stops at the empty line: sample 9 keeps 1.5, while sample 10 and every later one up to
  // 600 are 0, though rows 11 to 600 are in the file.
  EXPECT_EQ(rc->GetRawSample(1, 10), Raw(1, 0.0));
  EXPECT_EQ(rc->GetRawSample(1, 600), Raw(1, 0.0));
}

TEST_F(MeterImport, PeriodsThatGiveNoSamplesAreRefused) {
  // The second line sets the period from its time; 0, a negative time or NaN gives none, and a
  // line with a time but no values is refused too.
  for (const char* second : {"0.000,1,1,1", "-0.100,1,1,1", "nan,1,1,1", "0.100"}) {
    SCOPED_TRACE(second);
    MeterFile file;
    file.data[1] = second;
    ExpectRefused(file.Bytes());
  }
}

TEST_F(MeterImport, TheLengthComesFromTheLastLine) {
  // Data at 0.0, 0.1, 0.2 s and a last line at 60.0 s: 60 s and 601 samples, whatever lies between.
  MeterFile file;
  file.data = {MeterFile::Row(0), MeterFile::Row(1), MeterFile::Row(2), "60.000,1,1,1"};
  ASSERT_EQ(Import(file.Bytes()), 1);
  // 601 = 60.0 / 0.1 + 1, from the last time and the period of the first two lines; the last
  // line's values land at sample 3, in file order, and sample 4 onward is 0.
  EXPECT_EQ(rc->LiveHeader().samplesPerChannel, 601);
  EXPECT_EQ(rc->GetRawSample(0, 3), Raw(0, 1.0));
  EXPECT_EQ(rc->GetRawSample(0, 4), Raw(0, 0.0));
  // A file shorter than the tail that is read: the whole file is read.
  const std::string small =
      "Filetype,Krt-880\nTitle\nName\nDate,2008/7/1\nBegin,9:30:00\nEnd\nTime Range\nComment\n"
      "Measurement Record\nTime_Sec,Ch1\n0,1\n1,2\n";
  // The small file is under the tail size read for the last line, so the whole file is read: times
  // 0 and 1 give a 1000 ms period and 1 / 1 + 1 = 2 samples.
  ASSERT_LT(small.size(), static_cast<std::size_t>(kMeterTailBytes));
  ASSERT_EQ(Import(small), 1);
  EXPECT_EQ(rc->LiveHeader().samplesPerChannel, 2);
  EXPECT_DOUBLE_EQ(rc->LiveHeader().samplingPeriodMs, 1000.0);
  // A last line without a comma is refused.
  file.data.back() = "end";
  ExpectRefused(file.Bytes());
}

TEST_F(MeterImport, ARecordingLargerThanTheSampleMemoryIsRefused) {
  MeterFile file;
  file.data.push_back("300000.000,1,1,1");  // 3,000,001 samples of 3 channels
  // 300000 / 0.1 + 1 = 3,000,001 samples of 3 channels do not fit, so the box is the
  // memory-shortage text rather than the refusal text.
  ExpectRefused(file.Bytes(), MemoryShortageText());
}

TEST_F(MeterImport, CancelledOrMissing) {
  // A cancelled dialog returns 0 with no box; a missing file shows the box first.
  wv::commdlg::ExpectFile(std::nullopt);
  EXPECT_EQ(dataFile.ImportMeterTextFile(), 0);
  boxes->Expect(kMissingFileText, IDOK);
  Pick("none.csv");
  EXPECT_EQ(dataFile.ImportMeterTextFile(), 0);
}

TEST_F(MeterImport, ALargeFileIsReadWhole) {
  const MeterFile file = LargeMeterFile();
  const std::string bytes = file.Bytes();
  const double start = MonotonicSeconds();
  ASSERT_EQ(Import(bytes), 1);
  const double seconds = MonotonicSeconds() - start;
  RecordProperty("import_seconds", std::to_string(seconds));
  std::printf("meter import of %zu bytes: %.3f s\n", bytes.size(), seconds);
  EXPECT_LT(seconds, kLargeImportSafetySeconds);
  // Rows from 0.00 to 2000.00 s in steps of 0.01 give 2000 / 0.01 + 1 = 200,001 samples.
  EXPECT_EQ(rc->LiveHeader().samplesPerChannel, 200001);
  // Channel 0 is (i % 1000) * 0.001: 0 at row 200,000 and 0.999 at row 199,999; channel 7 is 1.0
  // throughout, so the final row is read whole.
  EXPECT_EQ(rc->GetRawSample(0, 200000), Raw(0, 0.0));
  EXPECT_EQ(rc->GetRawSample(0, 199999), Raw(0, 0.999));
  EXPECT_EQ(rc->GetRawSample(7, 200000), Raw(7, 1.0));
}
}  // namespace
