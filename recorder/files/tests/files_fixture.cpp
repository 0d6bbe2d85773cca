/*
 * Sets up a published recorder core for each files test, with the data-file and index objects
 * bound as globals, scripted dialogs reset and C:\data emptied on the emulated drive. The helpers
 * turn names under that folder into host paths for writing, reading and picking files. SetUp must
 * run before any helper that touches the core, and TearDown checks every scripted box before
 * unpublishing.
 */
#include "recorder/files/tests/files_fixture.h"

#include <time.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/base/files.h"
#include "platform/commdlg/commdlg.h"
#include "recorder/core/published.h"
#include "recorder/files/wave_file_io.h"

void FilesFixture::SetUp() {
  // A message box that was not scripted beforehand fails the test with its text instead of waiting
  // for an answer.
  boxes = std::make_unique<wv::ScriptedMessageBoxes>(
      [](const std::string& message) { ADD_FAILURE() << "unexpected message box: " << message; });
  // memoryBytes is read here, so a derived fixture must set it in its constructor, as the large
  // merge fixture does.
  ASSERT_EQ(Publish(memoryBytes), 1);
  g_pDataFile = &dataFile;
  g_pIndexData = &indexData;
  wv::commdlg::ResetScript();
  std::filesystem::remove_all(*wv::ToLinuxPath("C:\\data"));
  std::filesystem::create_directories(*wv::ToLinuxPath("C:\\data"));
}

void FilesFixture::TearDown() {
  // The boxes are checked while the core is still published, and both globals are cleared before
  // Unpublish.
  boxes->VerifyAllShown();
  g_pDataFile = nullptr;
  g_pIndexData = nullptr;
  Unpublish();
  boxes.reset();
}

int LoadCountingFixture::loadedCount = 0;

void LoadCountingFixture::SetUp() {
  FilesFixture::SetUp();
  loadedCount = 0;
  // Each load notification adds one to loadedCount, and the link's second member stays null.
  wv::files::SetRecordEngineLink({[] { ++loadedCount; }, nullptr});
}

void LoadCountingFixture::TearDown() {
  wv::files::SetRecordEngineLink({});
  FilesFixture::TearDown();
}

void FilesFixture::WriteFile(const std::string& name, const std::string& bytes) {
  std::ofstream(*wv::ToLinuxPath(WinPath(name)), std::ios::binary) << bytes;
}

std::string FilesFixture::ReadFile(const std::string& name) {
  std::ifstream in(*wv::ToLinuxPath(WinPath(name)), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void FilesFixture::Pick(const std::string& name) { wv::commdlg::ExpectFile(WinPath(name)); }

std::string FilesFixture::LiveHeaderBytes() const {
  // These are the raw bytes of the whole header, so a comparison catches a change to any field.
  const auto* p = reinterpret_cast<const char*>(&rc->LiveHeader());
  return std::string(p, p + sizeof(WvWaveHeader));
}

double FilesFixture::MonotonicSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}
