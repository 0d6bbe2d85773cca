// The foreign files of the wave bar's file popup imported into the running recorder with the
// demo board installed (a 12-bit converter): a refused or empty file leaves the open record as it
// was, an imported one is a record of its own (length, marks, name), and its counts keep the
// 16-bit conversion its layout assumes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/files.h"
#include "platform/commdlg/commdlg.h"
#include "recorder/acquisition/ad_record_func.h"
#include "recorder/app/tests/data_folder.h"
#include "recorder/app/tests/foreign_files.h"
#include "recorder/app/tests/wave_side_bars.h"
#include "recorder/bars/view_state.h"
#include "recorder/bars/wave_job_bar.h"
#include "recorder/core/analog_input_range.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/sample_memory.h"
#include "recorder/core/wave_header.h"
#include "recorder/display/wave_graph.h"
#include "recorder/files/bin_import.h"
#include "recorder/files/data_file_func.h"
#include "recorder/files/meter_import.h"
#include "recorder/files/text_export.h"

namespace {

using wv::apptest::BinFile;
using wv::apptest::BinFileBytes;
using wv::apptest::DataPath;
using wv::apptest::DatasetData;
using wv::apptest::DatasetHeader;
using wv::apptest::MeterFileText;
using wv::apptest::MeterText;
using wv::apptest::ReadDataFile;
using wv::apptest::WriteDataFile;
namespace bars = wv::bars;

constexpr double kSixteenBitVoltsPerCount = 20.0 / 65536.0;

// A text field of a header image: the text, then NULs to its width.
void PutField(ByteImage& image, std::size_t offset, std::size_t width, const std::string& text) {
  image.Text(offset, text + std::string(width - text.size(), '\0'));
}

// A record of three channels whose calibrations are far from a perspiration channel's: slopes
// 1000, 0.5 and 10 with the offset 20. Its experimenter is "Tester", its comment "walk-io A".
ByteImage SteepRecord() {
  ByteImage image = MakeWaveImage(3000, 3);
  PutField(image, offsetof(WvWaveHeader, experimenter), 22, "Tester");
  PutField(image, offsetof(WvWaveHeader, comment), 256, "walk-io A");
  const struct { double slope, offset; } lines[] = {{1000.0, 0.0}, {0.5, 0.0}, {10.0, 20.0}};
  for (int c = 0; c < 3; ++c) {
    const std::size_t record = offsetof(WvWaveHeader, channels) + sizeof(WvChannelRecord) * c;
    image.F64(record + offsetof(WvChannelRecord, x1), 0.0).F64(record + offsetof(WvChannelRecord, x2), 1.0);
    image.F64(record + offsetof(WvChannelRecord, y1), lines[c].offset);
    image.F64(record + offsetof(WvChannelRecord, y2), lines[c].offset + lines[c].slope);
    image.F64(record + offsetof(WvChannelRecord, slope), lines[c].slope);
    image.F64(record + offsetof(WvChannelRecord, offset), lines[c].offset);
    image.F64(record + offsetof(WvChannelRecord, inverseSlope), 1.0 / lines[c].slope);
    image.F64(record + offsetof(WvChannelRecord, inverseOffset), -lines[c].offset / lines[c].slope);
  }
  return image;
}

// The header block of a saved waveform file.
WvWaveHeader SavedHeader(const std::string& name) {
  const std::string bytes = ReadDataFile(name);
  WvWaveHeader h{};
  if (bytes.size() >= sizeof h) std::memcpy(&h, bytes.data(), sizeof h);
  return h;
}

class Imports : public WaveSideBars {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(WaveSideBars::SetUp());
    // What these tests are about shows only with a board whose converter is not a 16-bit one.
    ASSERT_EQ(g_pADRecord->boardPresent, 1) << "the demo board is found";
    ASSERT_EQ(g_pAnalogRange->countRange, 4096.0) << "the demo board's converter is a 12-bit one";
  }

  // Imports `name` through the file popup's item `item`, its .dat written beside a header.
  void Import(int item, const std::string& name, const std::string& bytes) {
    WriteDataFile(name, bytes);
    wv::commdlg::ExpectFile(DataPath(name));
    ChooseFromPopup(bars::kFileButton, item);
  }
  // Saves the record through 波形保存 under `name`.
  void Save(const std::string& name) {
    std::filesystem::remove(*wv::ToLinuxPath(DataPath(name)));
    wv::commdlg::ExpectFile(DataPath(name));
    ChooseFromPopup(bars::kFileButton, bars::kSaveWaveItem);
  }
  // Writes `image` and opens it through 波形読込.
  void Open(const std::string& name, const ByteImage& image) {
    WriteDataFile(name, image.Str());
    wv::commdlg::ExpectFile(DataPath(name));
    ChooseFromPopup(bars::kFileButton, bars::kReadWaveItem);
    ASSERT_EQ(g_pADRecord->fileLoaded, 1);
  }
  // Writes the record through テキスト保存 (the type dialog's choice kept) under `name`; the file's text.
  std::string ExportText(const std::string& name) {
    std::filesystem::remove(*wv::ToLinuxPath(DataPath(name)));
    run.Driver().WhenIdle([] {
      HWND d = wv::uitest::UiDriver::FindByCaption("テキスト書き込みタイプ選択");
      if (!d || !::IsWindowVisible(d)) return false;
      ::PostMessage(d, WM_COMMAND, IDOK, 0);
      return true;
    });
    wv::commdlg::ExpectFile(DataPath(name));
    ChooseFromPopup(bars::kFileButton, bars::kSaveTextItem);
    return ReadDataFile(name);
  }
  std::string Caption() const { return Text(run.FrameHwnd()); }
  static std::string HeaderBytes() {
    const auto* p = reinterpret_cast<const char*>(&g_pRecCondition->LiveHeader());
    return std::string(p, p + sizeof(WvWaveHeader));
  }
  static std::string SampleBytes(std::size_t bytes) {
    const auto* p = reinterpret_cast<const char*>(g_pSampleMem->buffer);
    return std::string(p, p + bytes);
  }
  // The view's picture, every other pixel of every other row.
  std::vector<COLORREF> Picture() const {
    HWND view = run.View()->m_hWnd;
    RECT client{};
    ::GetClientRect(view, &client);
    HDC dc = ::GetDC(view);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < client.bottom; y += 2)
      for (int x = 0; x < client.right; x += 2) pixels.push_back(::GetPixel(dc, x, y));
    ::ReleaseDC(view, dc);
    return pixels;
  }
};

// A record is open; each of these files is refused (or holds nothing) and says so. Afterwards the
// record, its samples, its picture, its name and its menus are exactly as they were, and 波形保存
// writes it sample for sample.
TEST_F(Imports, ARefusedOrEmptyImportSaysSoAndLeavesTheOpenRecordAsItWas) {
  const int frames = 3000;
  const ByteImage record = MakeWaveImage(frames);
  WriteDataFile("rec.WAD", record.Str());
  wv::commdlg::ExpectFile(DataPath("rec.WAD"));
  ChooseFromPopup(bars::kFileButton, bars::kReadWaveItem);
  ASSERT_EQ(g_pADRecord->fileLoaded, 1);

  std::string cutMeter = MeterText();
  cutMeter.resize(cutMeter.rfind("10.000000") + 5);  // the file ends inside its last data line
  // Three channels, the last line cut inside its fields: one value of three.
  const std::string cutInFields =
      MeterFileText(3, {"0.000,1.5,2.0,0.1", "1.000,1.5,2.0,0.1", "2.000,1.5,2.0,0.1", "3.000,1."});
  struct Refused {
    const char* what;
    int item;
    std::string name, bytes, message;
  };
  const std::string bin = wv::files::kBinRefusedText;
  const std::string meter = wv::files::kMeterRefusedText;
  const Refused files[] = {
      {"a rate not in the table", bars::kReadBinaryItem, "rate.bin", BinFileBytes(BinFile{.rateHz = 1200.0f}), bin},
      {"a bad channel range", bars::kReadBinaryItem, "range.bin", BinFileBytes(BinFile{.range = "3:0"}), bin},
      {"20 bytes", bars::kReadBinaryItem, "short.bin", BinFileBytes().substr(0, 20), bin},
      {"an empty file", bars::kReadBinaryItem, "empty.bin", "", bin},
      {"a head without samples", bars::kReadBinaryItem, "head.bin", BinFileBytes(BinFile{.frames = 0}), bin},
      {"an empty header", bars::kReadDatasetItem, "empty.hdr", "", "DATASETエラー"},
      {"a header without a DATASET line", bars::kReadDatasetItem, "nodataset.hdr",
       DatasetHeader({"SERIES a", "NUM_SERIES 1", "NUM_SAMPS 10", "RATE 1000"}), "DATASETエラー"},
      {"a header without series", bars::kReadDatasetItem, "noseries.hdr",
       DatasetHeader({"DATASET x", "NUM_SAMPS 10", "RATE 1000"}), "NUM_SERIESエラー"},
      {"a header without samples", bars::kReadDatasetItem, "nosamples.hdr",
       DatasetHeader({"DATASET x", "SERIES a", "NUM_SERIES 1", "RATE 1000"}), "NUM_SAMPSエラー"},
      {"another meter's file", bars::kReadMeterTextItem, "other.csv", MeterText("Krt-990"), meter},
      {"an empty meter file", bars::kReadMeterTextItem, "empty.csv", "", meter},
      {"a meter file cut in a data line", bars::kReadMeterTextItem, "cut.csv", cutMeter, meter},
      {"a meter file cut inside the fields of a data line", bars::kReadMeterTextItem, "mshort2.csv", cutInFields,
       meter},
  };
  WriteDataFile("nodataset.dat", DatasetData(std::vector<std::int16_t>(10, 100)));
  WriteDataFile("noseries.dat", DatasetData(std::vector<std::int16_t>(10, 100)));
  WriteDataFile("nosamples.dat", DatasetData(std::vector<std::int16_t>(10, 100)));
  const std::string header = HeaderBytes();
  const std::string caption = Caption();
  ASSERT_NE(caption.find("file = rec"), std::string::npos) << caption;
  const std::vector<COLORREF> picture = Picture();
  for (const Refused& file : files) {
    SCOPED_TRACE(file.what);
    run.Driver().ExpectMessageBoxContaining(file.message, IDOK);
    Import(file.item, file.name, file.bytes);
    run.Driver().MessageBoxes().VerifyAllShown();
    EXPECT_TRUE(HeaderBytes() == header);
    EXPECT_TRUE(SampleBytes(4 * frames) == record.Str().substr(sizeof(WvWaveHeader)));
    EXPECT_EQ(g_pADRecord->fileLoaded, 1);
    EXPECT_TRUE(bars::IsWavePopupItemEnabled(bars::kFilePopup, bars::kSaveWaveItem, bars::RecordLoaded()));
    EXPECT_EQ(Caption(), caption);
    EXPECT_EQ(g_pDataFile->GetCurrentFileName(), "rec");
    EXPECT_TRUE(Picture() == picture) << "the traces are drawn as before";
  }
  ScreenShot("import_refused_record_kept");

  Save("kept.WAD");
  EXPECT_EQ(wv::commdlg::FileDialogsShown().back().initialName, "rec");
  EXPECT_TRUE(ReadDataFile("kept.WAD") == record.Str()) << "the record is saved as it was read";
}

// An imported record is one of its own: the open record's length, event marks and name do not
// stay with it.
TEST_F(Imports, AnImportedRecordHasItsOwnLengthNoMarksOfAnotherAndItsOwnName) {
  struct Case {
    const char* what;
    int item;
    std::string name;
    double lengthSec;
  };
  const Case cases[] = {
      {"a DATASET series of 2 s", bars::kReadDatasetItem, "set", 2.0},
      {"a binary file of 3 s", bars::kReadBinaryItem, "rec", 3.0},
  };
  WriteDataFile("set.dat", DatasetData(std::vector<std::int16_t>(1000, 500)));
  const std::string dataset = DatasetHeader({"DATASET x", "SERIES a", "NUM_SERIES 1", "NUM_SAMPS 1000", "RATE 500"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteDataFile("five.WAD", MakeWaveImage(5000).Str());  // 5 s with two event marks
    wv::commdlg::ExpectFile(DataPath("five.WAD"));
    ChooseFromPopup(bars::kFileButton, bars::kReadWaveItem);
    ASSERT_EQ(g_pRecCondition->LiveHeader().eventMarkCount, 2);

    Import(c.item, c.name + (c.item == bars::kReadDatasetItem ? ".hdr" : ".bin"),
           c.item == bars::kReadDatasetItem ? dataset : BinFileBytes());
    const WvWaveHeader& h = g_pRecCondition->LiveHeader();
    ASSERT_EQ(g_pADRecord->fileLoaded, 1);
    EXPECT_DOUBLE_EQ(h.recordLengthSec, c.lengthSec);
    EXPECT_EQ(h.eventMarkCount, 0);
    EXPECT_EQ(g_pDataFile->GetCurrentFileName(), c.name);
    EXPECT_NE(Caption().find("file = " + c.name), std::string::npos) << Caption();
    ScreenShot(std::string("import_own_record_") + c.name);

    // The text export's head gives the record's own length.
    char length[64];
    std::snprintf(length, sizeof length, "\"収録時間：\",%-10.1f,", c.lengthSec);
    EXPECT_NE(ExportText(c.name + ".CSV").find(length), std::string::npos) << length;
    EXPECT_EQ(wv::commdlg::FileDialogsShown().back().initialName, c.name);
  }
}

// With the demo board's 12-bit converter installed, an import still holds 16-bit counts: a
// DATASET series reads its volts and a binary file its millivolts, and the saved record keeps
// 20 V / 65536 per count.
TEST_F(Imports, ImportedCountsKeepTheSixteenBitConversionWhateverTheBoard) {
  // A 2 V series: 25000 file counts over the range, so a count of 754 is 0.06032 V.
  const std::vector<std::int16_t> counts = {754, -754, 12500, -25000, 0, 3};
  WriteDataFile("twovolt.dat", DatasetData(counts));
  Import(bars::kReadDatasetItem, "twovolt.hdr",
         DatasetHeader({"DATASET x", "SERIES a", "NUM_SERIES 1", "NUM_SAMPS 6", "RATE 1000", "VERT_UNITS V",
                        "SLOT1_AMP AD_AMP,1"},
                       {"CH1_1 RANGE=2V"}));
  ASSERT_EQ(g_pRecCondition->LiveHeader().samplesPerChannel, 6);
  for (int f = 0; f < 6; ++f)
    EXPECT_NEAR(g_pRecCondition->SampleToValue(0, f), counts[f] * 2.0 / 25000.0, kSixteenBitVoltsPerCount) << f;
  ScreenShot("import_dataset_volts");
  Save("twovolt.WAD");
  EXPECT_DOUBLE_EQ(SavedHeader("twovolt.WAD").channels[0].voltsPerCount, kSixteenBitVoltsPerCount);
  EXPECT_DOUBLE_EQ(SavedHeader("twovolt.WAD").channels[0].countsPerVolt, 1.0 / kSixteenBitVoltsPerCount);

  // A binary file of 0.5 mV per count.
  Import(bars::kReadBinaryItem, "half.bin", BinFileBytes(BinFile{.frames = 4, .value = [](int f, int c) {
                                                                   return static_cast<std::int16_t>(f * 1000 - c * 7);
                                                                 }}));
  ASSERT_EQ(g_pRecCondition->LiveHeader().samplesPerChannel, 4);
  for (int f = 0; f < 4; ++f)
    for (int c = 0; c < 2; ++c)
      EXPECT_NEAR(g_pRecCondition->SampleToValue(c, f), (f * 1000 - c * 7) * 0.5, 1e-9) << f << " " << c;
  Save("half.WAD");
  for (int c = 0; c < 2; ++c)
    EXPECT_DOUBLE_EQ(SavedHeader("half.WAD").channels[c].voltsPerCount, kSixteenBitVoltsPerCount);
}

// A meter file holds its values in mg/min to the thousandth. Whatever record was open before
// (none, one with slopes 1000, 0.5 and 10 + 20, one of slope 1), its import holds every value
// to within the meter's resolution: its channels get the calibration of a perspiration recording
// on the meter's 16-bit counts, widened for a channel whose values go beyond 10 mg/min.
TEST_F(Imports, AMeterFileKeepsItsValuesWhateverRecordWasOpenBefore) {
  std::vector<std::string> lines;
  std::vector<std::vector<double>> values;
  for (int i = 0; i <= 30; ++i) {
    char line[96];
    const double v[3] = {0.05 * i, std::round((1.5 + 0.5 * std::sin(i / 5.0)) * 1000.0) / 1000.0, 0.8 * i + 0.001};
    std::snprintf(line, sizeof line, "%.3f,%.3f,%.3f,%.3f", i / 10.0, v[0], v[1], v[2]);
    lines.push_back(line);
    values.push_back({v[0], v[1], v[2]});
  }
  const std::string meter = MeterFileText(3, lines);
  struct Before {
    const char* what;
    std::optional<ByteImage> record;
  };
  const Before befores[] = {
      {"no record open", std::nullopt},
      {"a record of slopes 1000, 0.5 and 10 + 20", SteepRecord()},
      {"a record of slope 1", MakeWaveImage(3000)},
  };
  for (const Before& before : befores) {
    SCOPED_TRACE(before.what);
    if (before.record) {
      ASSERT_NO_FATAL_FAILURE(Open("before.WAD", *before.record));
    }
    Import(bars::kReadMeterTextItem, "sweat.csv", meter);
    const WvWaveHeader& h = g_pRecCondition->LiveHeader();
    ASSERT_EQ(g_pDataFile->GetCurrentFileName(), "sweat");
    ASSERT_EQ(h.activeChannelCount, 3);
    ASSERT_EQ(h.samplesPerChannel, 31);
    for (int f = 0; f < 31; ++f)
      for (int c = 0; c < 3; ++c)
        ASSERT_NEAR(g_pRecCondition->SampleToValue(c, f), values[f][c], c < 2 ? 0.0004 : 0.0005)
            << "frame " << f << " Ch" << c + 1;
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(wv::ReadTextField(h.channels[c].unit), "mg/min");
      EXPECT_DOUBLE_EQ(h.channels[c].voltsPerCount, kSixteenBitVoltsPerCount);
      EXPECT_DOUBLE_EQ(h.channels[c].offset, 0.0);
    }
    EXPECT_DOUBLE_EQ(h.channels[0].slope, 1.0) << "1 mg/min a volt, as a perspiration recording";
    EXPECT_DOUBLE_EQ(h.channels[1].slope, 1.0);
    EXPECT_DOUBLE_EQ(h.channels[2].slope, 3.0) << "24 mg/min needs three times the span";
    if (&before == &befores[1]) ScreenShot("import_meter_after_steep_record");
  }
  // Saved and read again, the record gives the same values.
  Save("sweat.WAD");
  wv::commdlg::ExpectFile(DataPath("sweat.WAD"));
  ChooseFromPopup(bars::kFileButton, bars::kReadWaveItem);
  ASSERT_EQ(g_pRecCondition->LiveHeader().samplesPerChannel, 31);
  for (int f = 0; f < 31; ++f)
    for (int c = 0; c < 3; ++c)
      ASSERT_NEAR(g_pRecCondition->SampleToValue(c, f), values[f][c], c < 2 ? 0.0004 : 0.0005) << f << " " << c;
}

// Each import replaces the open record whole: the saved record carries the file's own comment and
// start time where the file has them, and otherwise an empty experimenter and comment, the start
// of the import, no experiment number and no event comments; nothing of the record before it
// (experimenter "Tester", comment "walk-io A", experiment 7) or of the meter file read before.
TEST_F(Imports, AnImportedRecordCarriesNoTextsOrStartOfTheRecordBefore) {
  std::int32_t datasetStart = 0;
  ASSERT_TRUE(wv::MakeLocalStamp(2008, 7, 1, 9, 30, 15, datasetStart));
  WriteDataFile("walk.dat", DatasetData(std::vector<std::int16_t>(1000, 500)));
  WriteDataFile("bare.dat", DatasetData(std::vector<std::int16_t>(1000, 500)));
  struct Case {
    const char* what;
    int before;  // the record open before: the file popup's item that read it
    int item;
    std::string name, bytes, comment;
    std::int32_t start;  // 0: the time of the import
  };
  const Case cases[] = {
      {"a DATASET header with DATE, TIME and COMMENT", bars::kReadWaveItem, bars::kReadDatasetItem, "walk.hdr",
       DatasetHeader({"DATASET x", "SERIES a", "DATE 07-01-2008", "TIME 09:30:15", "COMMENT treadmill run",
                      "NUM_SERIES 1", "NUM_SAMPS 1000", "RATE 500"}),
       "treadmill run", datasetStart},
      {"a DATASET header without them", bars::kReadWaveItem, bars::kReadDatasetItem, "bare.hdr",
       DatasetHeader({"DATASET x", "SERIES a", "NUM_SERIES 1", "NUM_SAMPS 1000", "RATE 500"}), "", 0},
      {"a binary file", bars::kReadWaveItem, bars::kReadBinaryItem, "rec.bin", BinFileBytes(), "", 0},
      {"a binary file after a meter file", bars::kReadMeterTextItem, bars::kReadBinaryItem, "rec.bin", BinFileBytes(),
       "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.before == bars::kReadWaveItem) {
      ASSERT_NO_FATAL_FAILURE(Open("tester.WAD", SteepRecord()));
      ASSERT_EQ(g_pRecCondition->GetExperimenter(), "Tester");
    } else {
      std::string meter = MeterText();
      meter.replace(meter.find("Comment,"), 8, "Comment,after lunch");
      Import(bars::kReadMeterTextItem, "walk.csv", meter);
      ASSERT_EQ(g_pRecCondition->GetExperimenter(), "Ito");
      ASSERT_EQ(g_pRecCondition->GetComment(), "after lunch");
    }
    const std::int32_t importFrom = wv::CurrentStamp();
    Import(c.item, c.name, c.bytes);
    const std::int32_t importTo = wv::CurrentStamp();
    ASSERT_EQ(g_pDataFile->GetCurrentFileName(), c.name.substr(0, c.name.find('.')));
    if (&c == &cases[0]) ScreenShot("import_dataset_own_texts");
    Save("imported.WAD");
    const WvWaveHeader saved = SavedHeader("imported.WAD");
    EXPECT_EQ(wv::ReadTextField(saved.experimenter), "");
    EXPECT_EQ(wv::ReadTextField(saved.comment), c.comment);
    EXPECT_EQ(saved.experimentNumber, 0);
    for (const std::int32_t start : {saved.startDate, saved.startTime, saved.recordStart}) {
      if (c.start != 0) {
        EXPECT_EQ(start, c.start);
      } else {
        EXPECT_GE(start, importFrom);
        EXPECT_LE(start, importTo);
      }
    }
    for (const auto& comment : saved.eventComments) EXPECT_EQ(wv::ReadTextField(comment), "");
    const std::string bytes = ReadDataFile("imported.WAD").substr(0, sizeof(WvWaveHeader));
    // The text export's head names the record's own texts and start as well.
    const std::string head = ExportText("imported.CSV").substr(0, 400);
    EXPECT_NE(head.find("\"実験No:\",0"), std::string::npos) << head;
    EXPECT_NE(head.find("\"日付：\"," + wv::files::LocalDateText(saved.recordStart)), std::string::npos) << head;
    EXPECT_NE(head.find("\"コメント\",\"" + c.comment + "\""), std::string::npos) << head;
    for (const char* other : {"Tester", "walk-io A", "Ito", "after lunch"}) {
      EXPECT_EQ(bytes.find(other), std::string::npos) << other << " of the record before";
      EXPECT_EQ(head.find(other), std::string::npos) << other << " of the record before";
    }
  }
}

}  // namespace
