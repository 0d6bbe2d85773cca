// Saves over an existing file that fail midway, as on a disk that fills up: the earlier file stays
// byte for byte as it was, nothing is left beside it, and the user is told which file and why.
// The full disk is a limit on the size of the files this process writes (the platform ignores
// SIGXFSZ, so a write past it fails as on a full disk).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/base/files.h"
#include "platform/base/testing/file_size_limit.h"
#include "platform/commdlg/commdlg.h"
#include "platform/testing/file_bytes.h"
#include "recorder/app/tests/recorder_run.h"
#include "recorder/bars/wave_job_bar.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/published.h"
#include "recorder/files/data_file_func.h"
#include "recorder/files/testing/wave_image.h"

namespace {

namespace fs = std::filesystem;
using namespace wv::files;

const char* const kFolder = "C:\\data";

// Files of the data folder, by name.
std::vector<std::string> FolderNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(*wv::ToLinuxPath(kFolder))) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// What the user is told when a file could not be written.
std::string DiskFullText(const std::string& file) { return file + ":\nディスク フル"; }

struct SaveCase {
  const char* what;
  const char* name;  // in the data folder
  std::function<void(RecorderRun&, HWND waveBar)> save;
  std::string (*told)(const std::string& file) = DiskFullText;
};

void ThroughView(int operation) { g_pViewWnd->SendMessage(wv::job::kMsgJobOperation, wv::job::kOpFile, operation); }

const SaveCase kSaves[] = {
    {"waveform from the file popup", "rec.WAD",
     [](RecorderRun& run, HWND bar) {
       ChooseFromBarPopup(run.Driver(), bar, wv::bars::kWaveBarButtonIds[wv::bars::kFileButton],
                          wv::bars::kSaveWaveItem);
     }},
    {"recording items", "items.WRP", [](RecorderRun&, HWND) { ThroughView(kOpSaveRecordItems); }},
    {"calibrations", "cal.CAP", [](RecorderRun&, HWND) { ThroughView(kOpSaveCalibrations); }},
    {"graph scales", "scales.GSP", [](RecorderRun&, HWND) { ThroughView(kOpSaveGraphScales); }},
    {"channel names", "names.CSV", [](RecorderRun&, HWND) { ThroughView(kOpSaveChannelNames); }},
    {"waveform text export", "wave.CSV",
     [](RecorderRun& run, HWND) {
       run.Driver().WhenIdle([&run] {  // the kind of text: as it is offered
         HWND dialog = WindowWithControl(IDOK);
         if (!dialog) return false;
         run.Driver().ClickControl(wv::uitest::UiDriver::FindControl(dialog, IDOK));
         return true;
       });
       ThroughView(kOpWaveText);
     }},
    {"index data", "index.IDX", [](RecorderRun&, HWND) { g_pDataFile->SaveIndexDataFile(); }},
    {"event comments", "comments.TXT", [](RecorderRun&, HWND) { g_pDataFile->SaveEventCommentFile(); }},
    {"picture of the screen", "screen.BMP",
     [](RecorderRun& run, HWND bar) {
       ChooseFromBarPopup(run.Driver(), bar, wv::bars::kWaveBarButtonIds[wv::bars::kFileButton],
                          wv::bars::kSaveScreenItem);
     },
     BitmapNotWrittenText},
};

TEST(RecorderFailedSave, AFullDiskLeavesTheEarlierFileAsItWasAndSaysSo) {
  RecorderRun run;
  ASSERT_NO_FATAL_FAILURE(StartInWaveDisplay(run));
  HWND bar = g_pJobBar->Bar(wv::bars::kWaveBar)->m_hWnd;
  fs::create_directories(*wv::ToLinuxPath(kFolder));
  const std::string source = std::string(kFolder) + "\\source.WAD";
  { std::ofstream(*wv::ToLinuxPath(source), std::ios::binary) << MakeWaveImage(20000).Str(); }
  wv::commdlg::ExpectFile(source);
  ChooseFromBarPopup(run.Driver(), bar, wv::bars::kWaveBarButtonIds[wv::bars::kFileButton], wv::bars::kReadWaveItem);
  ASSERT_EQ(g_pRecCondition->LiveHeader().samplesPerChannel, 20000);

  for (const SaveCase& c : kSaves) {
    SCOPED_TRACE(c.what);
    const std::string file = std::string(kFolder) + "\\" + c.name;
    const fs::path onDisk = fs::path(*wv::ToLinuxPath(kFolder)) / c.name;
    wv::commdlg::ExpectFile(file);
    c.save(run, bar);
    run.Driver().PumpUntilIdle();
    const std::string good = wv::testing::ReadFileBytes(onDisk);
    ASSERT_GT(good.size(), 2u) << "the first save wrote the file";
    const auto namesBefore = FolderNames();

    wv::commdlg::ExpectFile(file);
    run.Driver().ExpectMessageBoxContaining("は既に存在します。", IDYES);
    run.Driver().ExpectMessageBox(c.told(file), IDOK);
    {
      FileSizeLimit full(good.size() / 2);
      c.save(run, bar);
      run.Driver().PumpUntilIdle();
    }
    run.Driver().MessageBoxes().VerifyAllShown();
    EXPECT_TRUE(wv::testing::ReadFileBytes(onDisk) == good) << "the earlier file is whole";
    EXPECT_EQ(FolderNames(), namesBefore) << "no piece of the failed save is left";
  }
  run.Shot("failed_save_after");
}

}  // namespace
