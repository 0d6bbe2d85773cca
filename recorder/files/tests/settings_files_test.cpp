// The settings files from fixtures laid out by offsets: read, written back byte for byte,
// shorter (older) files, refused contents, and the two text files with their CR CR LF lines.
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/commdlg/commdlg.h"

#include "recorder/core/rec_condition.h"
#include "recorder/files/settings_file_io.h"
#include "recorder/files/tests/files_fixture.h"

namespace {
using namespace wv::files;

// The 1,280-byte calibration block at `at`: channel c is named "入力c", unit "mV", points
// (0, 0) and (1, c + 1).
void PutCalibration(ByteImage& image, std::size_t at) {
  // Each channel takes an 80-byte entry, so sixteen channels fill the 1,280 bytes: name at +0,
  // unit at +22 and five doubles from +40. For c = 3 the entry starts at at + 240 and its double
  // at +64 is 4.0, which the first test reads back as channel 3's y2.
  for (int c = 0; c < wv::kChannelCount; ++c) {
    const std::size_t e = at + 80 * c;
    image.Text(e, "入力" + std::to_string(c)).Text(e + 22, "mV");
    image.F64(e + 40, 0.0).F64(e + 48, 1.0).F64(e + 56, 0.0).F64(e + 64, c + 1.0).F64(e + 72, 0.0);
  }
}

// The 968-byte graph-scale block at `at`.
void PutGraphScales(ByteImage& image, std::size_t at) {
  // Per channel there are two int flags at 4c and 64 + 4c, a colour at 136 + 4c and a 48-byte
  // range at 200 + 48c, so sixteen ranges end at 200 + 768 = 968.
  for (int c = 0; c < wv::kChannelCount; ++c) {
    // Colours run 0x80 + c, so channel 3 holds 0x83, as the shorter-file test checks.
    image.I32(at + 4 * c, c % 2).I32(at + 64 + 4 * c, c < 4 ? 1 : 0).U32(at + 136 + 4 * c, 0x000080u + c);
    const std::size_t r = at + 200 + 48 * c;
    // Range c spans -1 - c to 1 + c, so range 5 has maximum 6.0, which is checked after the .WRP
    // read.
    image.F64(r, -1.0 - c).F64(r + 8, 1.0 + c).F64(r + 16, 0.5).I32(r + 24, 1).I32(r + 28, 1);
    image.I32(r + 32, 1).I32(r + 36, 0);
    image.Raw(r + 40, "\x6C", 1);
  }
  // Two ints at 128 and 132 sit between the second flag array and the colours, and are written
  // once rather than per channel.
  image.I32(at + 128, 1).I32(at + 132, 0);
}

// A 4,384-byte record-items file: counts at 4 and 8, a double at 16, flags for the first four
// inputs from 24, the calibration block at 88..1367 and the graph-scale block at 3416..4383,
// ending exactly at 3416 + 968.
ByteImage RecordItemsImage() {
  ByteImage image(4384);
  // The 4 at offset 4 is what the read shows as activeChannelCount; a refusal case below raises it
  // to 17 to go out of range.
  image.I32(4, 4).I32(8, 16).F64(16, 1.0);
  for (int c = 0; c < 4; ++c) image.I32(24 + 4 * c, 1);
  PutCalibration(image, 88);
  PutGraphScales(image, 3416);
  return image;
}

class SettingsFiles : public FilesFixture {};

TEST_F(SettingsFiles, RecordItemsAreReadAndWrittenBackByteForByte) {
  MakeRecord({0}, 10);
  const ByteImage image = RecordItemsImage();
  WriteFile("items.WRP", image.Str());
  Pick("items.WRP");
  ASSERT_EQ(dataFile.RunFileOperation(kOpReadRecordItems), 0);
  EXPECT_EQ(rc->LiveHeader().activeChannelCount, 4);
  EXPECT_EQ(wv::ReadTextField(rc->LiveHeader().channels[3].name), "入力3");
  EXPECT_DOUBLE_EQ(rc->LiveHeader().channels[3].y2, 4.0);
  EXPECT_DOUBLE_EQ(graphScale.ranges[5].maximum, 6.0);
  EXPECT_EQ(dataFile.fileTypes.currentType, kRecordItemsFile);

  Pick("again.WRP");
  ASSERT_EQ(dataFile.RunFileOperation(kOpSaveRecordItems), IDOK);
  // FirstDifference gives -1 when no byte differs, so the saved .WRP is exactly the one read.
  EXPECT_EQ(FirstDifference(ReadFile("again.WRP"), image.Str()), -1);
  EXPECT_EQ(wv::commdlg::FileDialogsShown().back().initialName, "items");  // the .WRP read last

  // A calibration file saved right after holds the .WRP's bytes 88..1367.
  Pick("cal.CAP");
  ASSERT_EQ(dataFile.RunFileOperation(kOpSaveCalibrations), IDOK);
  EXPECT_EQ(FirstDifference(ReadFile("cal.CAP"), image.Str().substr(88, 1280)), -1);
}

TEST_F(SettingsFiles, CalibrationAndGraphScaleFilesAreReadAndWrittenBackByteForByte) {
  MakeRecord({0, 1}, 10);
  ByteImage cal;
  PutCalibration(cal, 0);
  WriteFile("c.CAP", cal.Str());
  Pick("c.CAP");
  // The block reads report success as 0, while the saves report IDOK.
  ASSERT_EQ(dataFile.ReadCalibrationFile(), 0);
  EXPECT_EQ(wv::ReadTextField(rc->LiveHeader().channels[15].name), "入力15");
  Pick("c2.CAP");
  ASSERT_EQ(dataFile.SaveCalibrationFile(), IDOK);
  EXPECT_EQ(FirstDifference(ReadFile("c2.CAP"), cal.Str()), -1);

  ByteImage scales(968);
  PutGraphScales(scales, 0);
  WriteFile("g.GSP", scales.Str());
  Pick("g.GSP");
  ASSERT_EQ(dataFile.ReadGraphScaleFile(), 0);
  // The in-memory graph-scale block compares equal to the file's 968 bytes, so after the read it
  // holds them as they stand.
  EXPECT_EQ(std::memcmp(&graphScale, scales.bytes.data(), 968), 0);
  Pick("g2.GSP");
  ASSERT_EQ(dataFile.SaveGraphScaleFile(), IDOK);
  EXPECT_EQ(FirstDifference(ReadFile("g2.GSP"), scales.Str()), -1);
  EXPECT_EQ(dataFile.fileTypes.currentType, kGraphScaleFile);
}

TEST_F(SettingsFiles, AShorterBlockFileReplacesItsPartAndLeavesTheRest) {
  MakeRecord({0}, 10);
  ByteImage scales(968);
  PutGraphScales(scales, 0);
  scales.bytes.resize(200 + 48);  // flags, colours and the first range only
  const WvGraphScaleBlock before = graphScale;
  WriteFile("old.GSP", scales.Str());
  Pick("old.GSP");
  ASSERT_EQ(dataFile.ReadGraphScaleFile(), 0);
  // Channel 3's colour comes from the 248 bytes read, 0x80 + 3.
  EXPECT_EQ(graphScale.stockColours[3], 0x83u);
  EXPECT_DOUBLE_EQ(graphScale.ranges[0].maximum, 1.0);
  // Ranges 1..15, the 15 × 48 bytes past the file's end, keep the values they had before the read.
  EXPECT_EQ(std::memcmp(&graphScale.ranges[1], &before.ranges[1], 15 * 48), 0);
}

TEST_F(SettingsFiles, BlockFilesWithNumbersOutOfRangeAreRefusedAndChangeNothing) {
  MakeRecord({0, 1}, 10);
  const std::string header = LiveHeaderBytes();
  const WvGraphScaleBlock scalesBefore = graphScale;
  struct Case {
    const char* name;
    ByteImage image;
    int operation;
    const char* what;
  };
  ByteImage nanScale(968);
  PutGraphScales(nanScale, 0);
  nanScale.F64(200 + 48 * 7 + 8, std::numeric_limits<double>::infinity());
  ByteImage nanCal;
  PutCalibration(nanCal, 0);
  nanCal.F64(80 * 2 + 48, std::nan(""));
  // Each case spoils one field of an otherwise valid image: the counts at 4 and 8, the first flag
  // at 24, the double at 16, range 0's minimum inside the .WRP's graph block, range 7's maximum,
  // or one calibration double.
  const Case cases[] = {
      {"a.WRP", RecordItemsImage().I32(4, 17), kOpReadRecordItems, "収録項目"},
      {"b.WRP", RecordItemsImage().I32(8, -1), kOpReadRecordItems, "収録項目"},
      {"c.WRP", RecordItemsImage().I32(24, 7), kOpReadRecordItems, "収録項目"},
      {"d.WRP", RecordItemsImage().F64(16, 1e300), kOpReadRecordItems, "収録項目"},
      {"e.WRP", RecordItemsImage().F64(3416 + 200, std::nan("")), kOpReadRecordItems, "収録項目"},
      {"f.GSP", nanScale, kOpReadGraphScales, "グラフスケール"},
      {"g.CAP", nanCal, kOpReadCalibrations, "校正値"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(c.name, c.image.Str());
    // The refusal must show the message naming the kind of file; the fixture's box answers it with
    // IDOK.
    boxes->Expect(BadSettingsText(c.what), IDOK);
    Pick(c.name);
    EXPECT_EQ(dataFile.RunFileOperation(c.operation), -1);
    // A refused file leaves the live header and the graph-scale block untouched byte for byte,
    // with nothing partly read.
    EXPECT_EQ(FirstDifference(LiveHeaderBytes(), header), -1);
    EXPECT_EQ(std::memcmp(&graphScale, &scalesBefore, sizeof graphScale), 0);
  }
}

TEST_F(SettingsFiles, NamesWithoutTheirEndAreCutToTheirStoredLength) {
  MakeRecord({0}, 10);
  ByteImage cal;
  PutCalibration(cal, 0);
  cal.Text(0, std::string(22, 'N')).Text(80 + 22, std::string(18, 'U'));  // no NUL in the fields
  WriteFile("long.CAP", cal.Str());
  Pick("long.CAP");
  ASSERT_EQ(dataFile.ReadCalibrationFile(), 0);
  // A 22-byte name field with no terminator, or a unit filling +22..+39, still comes back no
  // longer than 10 bytes.
  EXPECT_LE(wv::ReadTextField(rc->LiveHeader().channels[0].name).size(), 10u);
  EXPECT_LE(wv::ReadTextField(rc->LiveHeader().channels[1].unit).size(), 10u);
}

// Each line ends in CR CR LF, the terminator both text files use when read and when saved.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\r\n";
  return text;
}

TEST_F(SettingsFiles, EventCommentsAreLinesEndingInCrCrLf) {
  std::vector<std::string> lines(20);
  lines[0] = "開始";
  lines[1] = "ｱﾙｺｰﾙ負荷";
  lines[19] = "最後";
  WriteFile("ev.MSG", Lines(lines));
  Pick("ev.MSG");
  dataFile.ReadEventCommentFile();
  EXPECT_EQ(rc->GetEventComment(0, 0), "開始");
  EXPECT_EQ(rc->GetEventComment(1, 0), "ｱﾙｺｰﾙ負荷");
  EXPECT_EQ(rc->GetEventComment(19, 0), "最後");
  Pick("ev2.MSG");
  dataFile.SaveEventCommentFile();
  // The saved file matches the written lines, so all 20 comments, the empty ones included, go out
  // as CR CR LF lines.
  EXPECT_EQ(FirstDifference(ReadFile("ev2.MSG"), Lines(lines)), -1);

  // Fewer lines empty the other comments; a very long line is cut like a typed one.
  WriteFile("few.MSG", Lines({"一", std::string(100000, 'x')}));
  Pick("few.MSG");
  dataFile.ReadEventCommentFile();
  EXPECT_EQ(rc->GetEventComment(0, 0), "一");
  // The 100,000-byte line comes back at 16 bytes or fewer.
  EXPECT_LE(rc->GetEventComment(1, 0).size(), 16u);
  EXPECT_EQ(rc->GetEventComment(19, 0), "");
  EXPECT_EQ(dataFile.fileTypes.Entry(17).lastFileTitle, "few");
}

TEST_F(SettingsFiles, ChannelNamesAreAMarkedTextOfSixteenLines) {
  MakeRecord({0}, 10);
  std::vector<std::string> lines = {"Wv<チャンネル名>ファイル"};
  for (int k = 1; k <= 16; ++k) lines.push_back(std::to_string(k) + ",心拍" + std::to_string(k));
  WriteFile("names.CSV", Lines(lines));
  Pick("names.CSV");
  // On success this read reports kNoOutcome rather than 0.
  EXPECT_EQ(dataFile.RunFileOperation(kOpReadChannelNames), kNoOutcome);
  EXPECT_EQ(wv::ReadTextField(rc->LiveHeader().channels[15].name), "心拍16");
  EXPECT_EQ(dataFile.fileTypes.Entry(kCsvFile).lastFileTitle, "names");
  Pick("names2.CSV");
  EXPECT_EQ(dataFile.RunFileOperation(kOpSaveChannelNames), IDOK);
  EXPECT_EQ(FirstDifference(ReadFile("names2.CSV"), Lines(lines)), -1);

  // "5," empties channel 4 and goes on; "," ends the reading; the file is then not remembered.
  lines[5] = "5,";
  lines[8] = ",";
  WriteFile("part.CSV", Lines(lines));
  rc->SetChannelName(9, "残る");
  Pick("part.CSV");
  dataFile.ReadChannelNameFile();
  EXPECT_EQ(wv::ReadTextField(rc->LiveHeader().channels[4].name), "");
  EXPECT_EQ(wv::ReadTextField(rc->LiveHeader().channels[6].name), "心拍7");
  EXPECT_EQ(wv::ReadTextField(rc->LiveHeader().channels[9].name), "残る");
  // The cut read leaves the remembered title at the last complete file, names2.
  EXPECT_EQ(dataFile.fileTypes.Entry(kCsvFile).lastFileTitle, "names2");

  WriteFile("other.CSV", Lines({"time,value", "1,2"}));
  // A first line without the marker brings this message, and the read changes no name.
  boxes->Expect(kNotChannelNameFileText, IDOK);
  Pick("other.CSV");
  dataFile.ReadChannelNameFile();
  EXPECT_EQ(wv::ReadTextField(rc->LiveHeader().channels[0].name), "心拍1");
}

}  // namespace
