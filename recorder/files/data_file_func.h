// The data-file object: the one object through which the recorder reads and writes its files.
// It owns the file-type table, makes the program's folders at start-up and maps the operation
// codes of the work bars onto the operations.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "recorder/files/dataset_header.h"
#include "recorder/files/file_type_table.h"
#include "recorder/files/meter_import.h"

class CWnd;
class CWvIndexListTable;
namespace wv::files {
class WvExportLines;
}

namespace wv::files {
enum FileOperation : int {
  kOpReadWave = 0,
  kOpSaveWave = 1,
  kOpReadRecordItems = 2,
  kOpSaveRecordItems = 3,
  kOpReadCalibrations = 4,
  kOpSaveCalibrations = 5,
  kOpReadGraphScales = 6,
  kOpSaveGraphScales = 7,
  kOpWaveText = 9,
  kOpPowerSpectrumText = 10,
  kOpPowerLineText = 11,
  kOpTransferFunctionText = 12,
  kOpGaborText = 13,
  kOpRRIntervalText = 14,
  kOpSaveThinnedWave = 15,
  kOpDatasetImport = 18,
  kOpBinImport = 21,
  kOpMaxAmplitudeText = 22,
  kOpReadChannelNames = 23,
  kOpSaveChannelNames = 24,
  kLastFileOperation = 25,
};
inline constexpr std::int64_t kNoOutcome = 6;
// What the waveform text export writes (the text-save-type dialog's choice).
enum TextExportMode : int { kExportAllSamples = 0, kExportDisplayedPoints = 1, kExportThinned = 2 };
inline constexpr const char* kMissingFileText = "読み込み指定ファイルがありません。";
// Shown when the picture could not be written (the path is put in).
std::string BitmapNotWrittenText(const std::string& path);
}  // namespace wv::files

class CWvDataFileFunc {
 public:
  CWvDataFileFunc();

  // The system folder ("\VoDozedu" under the Windows drive's "\Program Files", or its root
  // without one) and "\WvTmpData" in it, each created when missing; 1 when both exist.
  int PrepareFolders();
  std::int64_t RunFileOperation(int operation);

  int ReadWaveFile();
  int SaveWaveFile();
  int SaveThinnedWaveFile();
  // The channel merge's two steps: choosing the second waveform file (1 taken, 0 cancelled,
  // refused or failed) and copying its selected channels into the channels appended to the
  // loaded recording (1 done, 0 failed); condition set 1 holds the second file's header.
  int ReadMergeFileHeader();
  int MergeFileChannels();
  std::string GetMergeFileName() const;
  // The big-endian binary import: 0 when done (also after a refused file), -1 when cancelled,
  // missing or failed with a file error.
  int ImportBinFile();
  // The DATASET import (header, then the .dat of the same name): always answers 6. An imported
  // record becomes the current file under its header's name.
  int ImportDatasetFile();
  // The perspiration meter's text file: 1 imported, 0 cancelled, refused or failed.
  int ImportMeterTextFile();
  int ReadRecordItemFile();
  int SaveRecordItemFile();
  int ReadCalibrationFile();
  int SaveCalibrationFile();
  int ReadGraphScaleFile();
  int SaveGraphScaleFile();
  int ReadIndexDataFile();
  int SaveIndexDataFile();
  void ReadEventCommentFile();
  void SaveEventCommentFile();
  void ReadChannelNameFile();
  int SaveChannelNameFile();
  // The waveform plot area as a .BMP file: captured first, then the save dialog. 0 saved; -1
  // when there was nothing to capture, the dialog was cancelled or the file could not be written.
  int SaveScreenBitmap();

  // Text exports: 1 when the file was written, -1 when refused, cancelled or failed.
  // Operation 9: the waveform text export the export mode chooses; 0 for an unknown mode.
  int SaveWaveTextByMode();
  int SaveWaveText(int step, int type);
  int SaveCompressedWaveText();
  int SavePowerSpectrumText();
  int SavePowerLineText();
  int SaveTransferFunctionText();
  int SaveGaborText();
  int SaveRRIntervalText();
  int SaveMaxAmplitudeText();
  int SaveIndexDataText(const CWvIndexListTable& list);
  // The frame every text export runs its content in: the save dialog of the .CSV entry
  // (proposing the current file's name), the file in text mode under the wait cursor, a file
  // error reported, the chosen file remembered. 1 written, -1 cancelled or failed.
  int RunTextExport(const std::function<void(wv::files::WvExportLines&)>& content);

  std::string GetCurrentFileName() const { return fileTypes.GetCurrentFileName(); }

  CWvFileTypeTable fileTypes;
  // Whether the last waveform read or import replaced the loaded record (a refused, empty or
  // cancelled one leaves it): the operation results of the two imports do not tell.
  bool recordReplaced = false;
  CWvDatasetReader datasetReader;  // the DATASET import's state
  wv::files::WvMeterPositions meterPositions;
  int exportMode = wv::files::kExportAllSamples;
  int thinningNumber = 9;  // 0..99999
  std::string systemFolder;
  std::string tempFolder;
};

// 1 when the path names an existing file or folder; else the missing-file box (after the focus
// went to `window`) and 0.
int CheckFileExists(const std::string& path, CWnd* window);
