// The core's small recorder with the data-file object and the index data published, scripted
// message boxes and file dialogs, and helpers for files on the emulated C: drive.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/base/msgbox.h"
#include "recorder/core/testing/published_core.h"
#include "recorder/files/data_file_func.h"
#include "recorder/files/index_data.h"
#include "recorder/files/testing/wave_image.h"

class FilesFixture : public ::testing::Test, public WvPublishedCore {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Windows path under C:\data and its file's bytes.
  static std::string WinPath(const std::string& name) { return "C:\\data\\" + name; }
  static void WriteFile(const std::string& name, const std::string& bytes);
  static std::string ReadFile(const std::string& name);
  // The next file dialog picks this file (or is cancelled with nullopt).
  static void Pick(const std::string& name);
  std::string LiveHeaderBytes() const;
  // The monotonic clock in seconds, for the time the large-file tests print.
  static double MonotonicSeconds();
  // What a large import may take: only a read gone quadratic or byte by byte comes near it, never
  // a loaded machine under the sanitizers (about a second for the largest). How fast the imports are is
  // measured by recorder_files_bench.
  static constexpr double kLargeImportSafetySeconds = 60.0;

  static ByteImage WaveImage(int frames, int channels = 2) { return MakeWaveImage(frames, channels); }

  std::unique_ptr<wv::ScriptedMessageBoxes> boxes;
  CWvDataFileFunc dataFile;
  CWvIndexDataFunc indexData;
  std::int64_t memoryBytes = 4 * 1024 * 1024;
};

// The fixture with a record engine that counts the waveforms it is told were loaded.
class LoadCountingFixture : public FilesFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  static int loadedCount;
};
