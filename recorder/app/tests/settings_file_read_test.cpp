// Files read in the running recorder whose stored values are unusual: a recording-items file
// with an input flag of 2, and waveform and calibration files whose calibration points give no
// finite slope once it is computed again from them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/base/files.h"
#include "platform/commdlg/commdlg.h"
#include "platform/testing/file_bytes.h"
#include "recorder/app/tests/recorder_run.h"
#include "recorder/bars/wave_job_bar.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/settings_blocks.h"
#include "recorder/files/data_file_func.h"
#include "recorder/files/settings_file_io.h"
#include "recorder/files/testing/wave_image.h"
#include "recorder/files/wave_file_io.h"

namespace {

namespace fs = std::filesystem;
using namespace wv::files;

// Checks how the running recorder reads settings and waveform files holding unusual values. Each
// test gets a file the program wrote itself (a save through the view, or a built wave image),
// patches a few fields by copying bytes in and out of the block struct, writes it back under
// C:\data and reads it again. Reads go through the view's file operations or the wave bar's popup.
// A refused read is seen as the expected message box plus live header or calibration values left
// as they were.
void WriteBytes(const std::string& windowsPath, const std::string& bytes) {
  fs::create_directories(*wv::ToLinuxPath("C:\\data"));
  std::ofstream(*wv::ToLinuxPath(windowsPath), std::ios::binary) << bytes;
}

// The file category is fixed here; `operation` alone picks the save or read command.
void ThroughView(int operation) { g_pViewWnd->SendMessage(wv::job::kMsgJobOperation, wv::job::kOpFile, operation); }

class SettingsFileRead : public ::testing::Test {
 protected:
  // A failed start stops the test here, so `bar` is only looked up once the wave bar exists.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartInWaveDisplay(run));
    bar = g_pJobBar->Bar(wv::bars::kWaveBar)->m_hWnd;
  }
  // The file name is queued before the popup item is chosen, so that the file dialog the item
  // opens finds it waiting.
  void OpenWave(const std::string& file) {
    wv::commdlg::ExpectFile(file);
    ChooseFromBarPopup(run.Driver(), bar, wv::bars::kWaveBarButtonIds[wv::bars::kFileButton], wv::bars::kReadWaveItem);
  }
  RecorderRun run;
  HWND bar = nullptr;
};

TEST_F(SettingsFileRead, AStoredInputFlagOfTwoIsReadAsAnInput) {
  const std::string file = "C:\\data\\items.WRP";
  fs::create_directories(*wv::ToLinuxPath("C:\\data"));
  wv::commdlg::ExpectFile(file);
  ThroughView(kOpSaveRecordItems);
  // Patching a file the program just saved keeps every other field valid, so only the input flags
  // can explain how the read turns out.
  std::string bytes = wv::testing::ReadFileBytes(*wv::ToLinuxPath(file));
  ASSERT_GE(bytes.size(), sizeof(WvRecordItemsBlock));
  const std::int32_t flags[wv::kChannelCount] = {1, 2, 0, 2};
  std::memcpy(bytes.data() + offsetof(WvRecordItemsBlock, inputFlags), flags, sizeof flags);
  WriteBytes(file, bytes);

  wv::commdlg::ExpectFile(file);
  ThroughView(kOpReadRecordItems);
  run.Driver().PumpUntilIdle();
  EXPECT_TRUE(run.Driver().MessageBoxesShown().empty()) << "accepted";
  const WvWaveHeader& live = g_pRecCondition->LiveHeader();
  // Each stored 2 comes back as 1, the 0 stays 0, and the fifth entry must read 0; no box may
  // appear, because the file is accepted.
  EXPECT_EQ(std::vector<int>(live.inputFlags, live.inputFlags + 5), (std::vector<int>{1, 1, 0, 1, 0}));
}

struct Points {
  const char* what;
  double x1, y1, x2, y2;
};
// A channel record or a calibration entry.
template <class Record>
void PutPoints(Record& r, const Points& p) {
  r.x1 = p.x1;
  r.y1 = p.y1;
  r.x2 = p.x2;
  r.y2 = p.y2;
}

// Computed again as (y2-y1)/(x2-x1), both pairs overflow. In the first, 1e308-(-1e308) = 2e308
// exceeds the largest double, giving inf/inf = NaN. In the second, 1e300/1e-300 = 1e600, which
// becomes infinity.
const Points kNoFiniteSlope[] = {
    {"points at the ends of the number range", -1e308, -1e308, 1e308, 1e308},
    {"a steep line through tiny and huge numbers", 0.0, 0.0, 1e-300, 1e300},
};

TEST_F(SettingsFileRead, AWaveformFileWhosePointsGiveNoFiniteSlopeIsRefused) {
  const ByteImage image = MakeWaveImage(1000);
  WriteBytes("C:\\data\\good.WAD", image.Str());
  OpenWave("C:\\data\\good.WAD");
  // Kept to compare byte for byte after every refused read, so a partial copy of the bad header
  // would also fail.
  const WvWaveHeader before = g_pRecCondition->LiveHeader();
  ASSERT_EQ(before.samplesPerChannel, 1000);
  for (const Points& p : kNoFiniteSlope) {
    SCOPED_TRACE(p.what);
    std::string bytes = image.Str();
    WvWaveHeader header;
    // The header goes out of and back into the image's bytes, so only channel 1's points differ
    // from the good file.
    std::memcpy(&header, bytes.data(), sizeof header);
    PutPoints(header.channels[1], p);
    std::memcpy(bytes.data(), &header, sizeof header);
    WriteBytes("C:\\data\\bad.WAD", bytes);
    run.Driver().ExpectMessageBox(WaveBadHeaderText("収録条件"), IDOK);
    OpenWave("C:\\data\\bad.WAD");
    run.Driver().MessageBoxes().VerifyAllShown();
    EXPECT_EQ(std::memcmp(&g_pRecCondition->LiveHeader(), &before, sizeof before), 0) << "the record stays";
  }
}

TEST_F(SettingsFileRead, ACalibrationFileWhosePointsGiveNoFiniteSlopeIsRefused) {
  const std::string file = "C:\\data\\cal.CAP";
  fs::create_directories(*wv::ToLinuxPath("C:\\data"));
  wv::commdlg::ExpectFile(file);
  ThroughView(kOpSaveCalibrations);
  const std::string saved = wv::testing::ReadFileBytes(*wv::ToLinuxPath(file));
  // The saved file is exactly one block, so copying it into `block` fills every field.
  ASSERT_EQ(saved.size(), sizeof(WvCalibrationBlock));
  for (const Points& p : kNoFiniteSlope) {
    SCOPED_TRACE(p.what);
    WvCalibrationBlock block;
    std::memcpy(&block, saved.data(), sizeof block);
    PutPoints(block.entries[2], p);
    WriteBytes(file, std::string(reinterpret_cast<const char*>(&block), sizeof block));
    run.Driver().ExpectMessageBox(BadSettingsText("校正値"), IDOK);
    wv::commdlg::ExpectFile(file);
    ThroughView(kOpReadCalibrations);
    run.Driver().MessageBoxes().VerifyAllShown();
    const WvChannelRecord& r = g_pRecCondition->LiveHeader().channels[2];
    // Channel 2's live slope and offset stay finite, so the bad entry was not applied.
    EXPECT_TRUE(std::isfinite(r.slope) && std::isfinite(r.offset)) << "the channel keeps its calibration";
  }
}

}  // namespace
