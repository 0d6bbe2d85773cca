/*
 * Runs the file menu's operations. Each one asks for a path with a file dialog set up from its
 * entry in the file-type table, opens the file through WithFile and hands it to a reader or
 * writer. On success it stores the path and title back in the table; loads also set currentType
 * and, where they replace the record, recordReplaced. RunFileOperation maps an operation number to
 * these members. Writes go through SaveReplacing, and file exceptions are reported and become a
 * failure result. Results differ by operation: -1, 0, 1, IDOK or kNoOutcome.
 */
#include "recorder/files/data_file_func.h"

#include <optional>

#include "platform/afx/afxwin.h"
#include "platform/base/file_replace.h"
#include "platform/base/files.h"
#include "platform/base/msgbox.h"
#include "platform/commdlg/afx_dialogs.h"
#include "recorder/core/message_helpers.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/sample_memory.h"
#include "recorder/display/bmp_capture.h"
#include "recorder/display/wave_graph.h"
#include "recorder/files/bin_import.h"
#include "recorder/files/channel_merge.h"
#include "recorder/files/dataset_import.h"
#include "recorder/files/index_data.h"
#include "recorder/files/settings_file_io.h"
#include "recorder/files/text_export.h"
#include "recorder/files/wave_file_io.h"
#include "recorder/files/wave_text_export.h"

namespace {
using namespace wv::files;

// Stored folder paths are cut to at most 259 characters.
constexpr std::size_t kFolderPathKeep = 259;
constexpr DWORD kCaptureSettleMs = 350;

struct ChosenFile {
  std::string path;
  std::string title;
};

// Returns nothing when the dialog is cancelled. A save proposes the table's current file name; an
// open also refuses a path that no longer exists, after CheckFileExists shows its box.
std::optional<ChosenFile> AskFile(CWvFileTypeTable& table, int type, bool save) {
  CWvFileTypeEntry& entry = table.Entry(type);
  if (save) entry.lastFileTitle = table.GetCurrentFileName();
  CFileDialog dialog(save ? FALSE : TRUE, entry.defaultExtension.c_str(), entry.lastFileTitle.c_str(),
                     OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, entry.filter.c_str(), nullptr);
  dialog.m_ofn.lpstrInitialDir = entry.initialDirectory.c_str();
  if (dialog.DoModal() != IDOK) return std::nullopt;
  ChosenFile chosen{std::string(dialog.GetPathName()), std::string(dialog.GetFileTitle())};
  if (!save && !CheckFileExists(chosen.path, AfxGetMainWnd())) return std::nullopt;
  return chosen;
}

// Runs `body` on the file opened with `flags`; a file error is reported and gives false. A file
// being written replaces the one of that name only when it is complete: a save that fails leaves
// the earlier file as it was.
template <class File, class Body>
bool WithFile(const std::string& path, UINT flags, Body body) {
  // The wait cursor lasts for the whole read or write, including the replacing save.
  CWaitCursor wait;
  try {
    // A created file is written through SaveReplacing; reads open the file directly and close it
    // after the body.
    if (flags & CFile::modeCreate) return wv::SaveReplacing<File>(path.c_str(), flags, body);
    File file(path.c_str(), flags);
    const bool done = body(file);
    file.Close();
    return done;
  } catch (CFileException* e) {
    ReportFileException(e, AfxGetMainWnd());
    return false;
  }
}

constexpr UINT kReadBinary = CFile::modeRead | CFile::typeBinary;
constexpr UINT kWriteBinary = CFile::modeCreate | CFile::modeWrite | CFile::typeBinary;
constexpr UINT kReadText = CFile::modeRead | CFile::typeText;
constexpr UINT kWriteText = CFile::modeCreate | CFile::modeWrite | CFile::typeText;

bool Exists(const std::string& path) {
  WIN32_FIND_DATA data{};
  // FindFirstFile also matches folders, so Exists serves both files and the folders that
  // PrepareFolder checks.
  HANDLE found = ::FindFirstFile(path.c_str(), &data);
  if (found == INVALID_HANDLE_VALUE) return false;
  ::FindClose(found);
  return true;
}

// Stores the folder when it exists or could be made; empty otherwise.
bool PrepareFolder(const std::string& path, std::string& stored) {
  stored.clear();
  // A missing folder is created, but only one level deep. If that fails, `stored` stays empty.
  if (!Exists(path) && !::CreateDirectory(path.c_str(), nullptr)) return false;
  stored = path.substr(0, kFolderPathKeep);
  return true;
}

// Read and save of a block file of the table's entry `type`.
int ReadBlockFile(CWvFileTypeTable& table, int type, bool (*read)(CFile&)) {
  const auto chosen = AskFile(table, type, false);
  if (!chosen) return -1;
  // The path is remembered and the type made current only when the reader returns true and no file
  // exception occurred.
  if (!WithFile<CFile>(chosen->path, kReadBinary, read)) return -1;
  table.Remember(type, chosen->path, chosen->title);
  table.currentType = type;
  return 0;
}

int SaveBlockFile(CWvFileTypeTable& table, int type, void (*write)(CFile&)) {
  const auto chosen = AskFile(table, type, true);
  if (!chosen) return -1;
  // The writer returns nothing, so the comma expression turns it into true; only a file exception
  // fails the save.
  if (!WithFile<CFile>(chosen->path, kWriteBinary, [&](CFile& f) { return write(f), true; })) return -1;
  table.Remember(type, chosen->path, chosen->title);
  // A successful save returns IDOK, whereas ReadBlockFile returns 0 on success.
  return IDOK;
}
}  // namespace

std::string wv::files::BitmapNotWrittenText(const std::string& path) {
  return "画像ファイル「" + path + "」を書き込めませんでした。";
}

int CheckFileExists(const std::string& path, CWnd* window) {
  if (Exists(path)) return 1;
  if (window) window->SetFocus();
  AfxMessageBox(kMissingFileText, MB_OK | MB_ICONERROR);
  return 0;
}

CWvDataFileFunc::CWvDataFileFunc() { fileTypes.Build(); }

int CWvDataFileFunc::PrepareFolders() {
  tempFolder.clear();
  char windows[MAX_PATH] = {};
  ::GetWindowsDirectory(windows, MAX_PATH);
  // The drive is the first letter of the Windows directory, or C when the call gives nothing;
  // "C:\Windows" gives "C:".
  const std::string drive = std::string(1, windows[0] ? windows[0] : 'C') + ":";
  const std::string programFiles = drive + "\\Program Files";
  const std::string base = Exists(programFiles) ? programFiles : drive;
  // The system folder goes under Program Files when that exists, otherwise in the drive's root.
  // When it cannot be prepared, the temp folder is not tried.
  if (!PrepareFolder(base + "\\VoDozedu", systemFolder)) return 0;
  // Returns 1 only when both folders exist or were created.
  return PrepareFolder(systemFolder + "\\WvTmpData", tempFolder) ? 1 : 0;
}

int CWvDataFileFunc::ReadWaveFile() {
  // Cleared first, so a cancel or failure reports that the loaded record was not replaced.
  recordReplaced = false;
  const auto chosen = AskFile(fileTypes, kWaveFile, false);
  if (!chosen) return -1;
  WaveLoadReport report;
  const bool opened = WithFile<CFile>(chosen->path, kReadBinary, [&](CFile& f) {
    report = LoadWave(f);
    return true;
  });
  // Only kRefused and kNoMemory count as failures; every other outcome marks the record replaced
  // and the file current.
  if (!opened || report.outcome == WaveLoad::kRefused || report.outcome == WaveLoad::kNoMemory) return -1;
  recordReplaced = true;
  fileTypes.Remember(kWaveFile, chosen->path, chosen->title);
  fileTypes.currentType = kWaveFile;
  return 0;
}

int CWvDataFileFunc::SaveWaveFile() {
  const auto chosen = AskFile(fileTypes, kWaveFile, true);
  if (!chosen) return -1;
  if (!WithFile<CFile>(chosen->path, kWriteBinary, [](CFile& f) { return SaveWave(f), true; })) return -1;
  fileTypes.Remember(kWaveFile, chosen->path, chosen->title);
  return 0;
}

int CWvDataFileFunc::SaveThinnedWaveFile() {
  const auto chosen = AskFile(fileTypes, kWaveFile, true);
  if (!chosen) return -1;
  if (!WithFile<CFile>(chosen->path, kWriteBinary, [](CFile& f) { return SaveThinnedWave(f), true; })) return -1;
  fileTypes.Remember(kWaveFile, chosen->path, chosen->title);
  return IDOK;
}

int CWvDataFileFunc::ReadMergeFileHeader() {
  const auto chosen = AskFile(fileTypes, kMergeWaveFile, false);
  // Cancel and failure both return 0; 1 means the header was taken.
  if (!chosen) return 0;
  bool taken = false;
  if (!WithFile<CFile>(chosen->path, kReadBinary, [&](CFile& f) { return taken = ReadMergeHeader(f); })) {
    // A file exception during the read leaves `taken` false, so set 1 is reset here as well.
    if (!taken && g_pRecCondition) g_pRecCondition->GetSet(1).Reset();
    return 0;
  }
  // The merge source is remembered for the merge; the record keeps its own name.
  fileTypes.Remember(kMergeWaveFile, chosen->path, chosen->title);
  return 1;
}

int CWvDataFileFunc::MergeFileChannels() {
  // Merged channels start at the previous channel count, that is, at the first channel appended to
  // the loaded recording.
  const int firstChannel = g_pChannelList ? g_pChannelList->previousChannelCount : 0;
  bool merged = false;
  // Reopens the merge source remembered by ReadMergeHeader; MergeChannels reads its header again
  // before the samples.
  WithFile<CFile>(fileTypes.Entry(kMergeWaveFile).lastFullPath, kReadBinary,
                  [&](CFile& f) { return merged = MergeChannels(f, firstChannel); });
  // Any failure, including a file exception, resets set 1.
  if (!merged && g_pRecCondition) g_pRecCondition->GetSet(1).Reset();
  return merged ? 1 : 0;
}

std::string CWvDataFileFunc::GetMergeFileName() const { return fileTypes.Entry(kMergeWaveFile).lastFileTitle; }

int CWvDataFileFunc::ImportBinFile() {
  recordReplaced = false;
  const auto chosen = AskFile(fileTypes, kBinImportFile, false);
  if (!chosen) return -1;
  bool accepted = false;
  const bool opened =
      WithFile<CFile>(chosen->path, kReadBinary, [&](CFile& f) { return accepted = LoadBinFile(f), true; });
  // Focus returns to the main window whether the import was accepted, refused or failed.
  if (CWnd* main = AfxGetMainWnd()) main->SetFocus();
  if (!opened) return -1;
  // Only a file that was read becomes the current file; a refused one leaves the loaded record's.
  if (accepted) {
    recordReplaced = true;
    fileTypes.Remember(kBinImportFile, chosen->path, chosen->title);
    fileTypes.currentType = kBinImportFile;
  }
  // Returns 0 whether the file was accepted or refused; -1 only for cancel or a file error.
  return 0;
}

int CWvDataFileFunc::ImportDatasetFile() {
  recordReplaced = false;
  // The reader is reset first, so nothing of an earlier header text survives into this import.
  datasetReader.Reset();
  const auto chosen = AskFile(fileTypes, kDatasetHeaderFile, false);
  if (!chosen) return kNoOutcome;
  int result = 0;
  const bool opened = WithFile<CFile>(chosen->path, kReadBinary, [&](CFile& f) {
    std::string text(static_cast<std::size_t>(f.GetLength()), '\0');
    // The whole file is read as text, and the string is cut to the bytes actually read.
    text.resize(f.Read(text.data(), static_cast<UINT>(text.size())));
    result = datasetReader.ReadHeaderText(text);
    return true;
  });
  if (!opened) return kNoOutcome;
  // The header file is remembered even when it does not describe a loadable record.
  fileTypes.Remember(kDatasetHeaderFile, chosen->path, chosen->title);
  if (result != 1 || !DatasetGivesRecord(datasetReader)) return kNoOutcome;
  // The samples come from a second file whose path DatasetDataPath derives from the header's path.
  const std::string dataPath = DatasetDataPath(chosen->path);
  bool loaded = false;
  WithFile<CFile>(dataPath, kReadBinary, [&](CFile& f) { return loaded = LoadDatasetData(datasetReader.header, f); });
  // Only a recording whose samples were read counts as loaded; it is named after its header.
  if (!loaded) return kNoOutcome;
  recordReplaced = true;
  if (GetRecordEngineLink().setFileLoaded) GetRecordEngineLink().setFileLoaded();
  fileTypes.currentType = kDatasetHeaderFile;
  // Returns kNoOutcome in every case; the outcome shows only in recordReplaced.
  return kNoOutcome;
}

int CWvDataFileFunc::ImportMeterTextFile() {
  recordReplaced = false;
  const auto chosen = AskFile(fileTypes, kMeterTextFile, false);
  if (!chosen) return 0;
  MeterLoad load = MeterLoad::kRefused;
  const bool opened = WithFile<CFile>(chosen->path, kReadBinary, [&](CFile& f) {
    std::string text(static_cast<std::size_t>(f.GetLength()), '\0');
    text.resize(f.Read(text.data(), static_cast<UINT>(text.size())));
    // Fills meterPositions; only kLoaded counts as a replaced record.
    load = LoadMeterText(text, meterPositions);
    return true;
  });
  if (!opened || load != MeterLoad::kLoaded) return 0;
  recordReplaced = true;
  fileTypes.Remember(kMeterTextFile, chosen->path, chosen->title);
  fileTypes.currentType = kMeterTextFile;
  return 1;
}

int CWvDataFileFunc::RunTextExport(const std::function<void(WvExportLines&)>& content) {
  const auto chosen = AskFile(fileTypes, kCsvFile, true);
  if (!chosen) return -1;
  // The export is written in text mode through CStdioFile, and the content callback writes its
  // lines through WvExportLines.
  const bool written = WithFile<CStdioFile>(chosen->path, kWriteText, [&](CStdioFile& f) {
    WvExportLines lines(f);
    content(lines);
    return true;
  });
  if (!written) return -1;
  fileTypes.Remember(kCsvFile, chosen->path, chosen->title);
  return 1;
}

int CWvDataFileFunc::ReadRecordItemFile() { return ReadBlockFile(fileTypes, kRecordItemsFile, ReadRecordItems); }
int CWvDataFileFunc::SaveRecordItemFile() { return SaveBlockFile(fileTypes, kRecordItemsFile, WriteRecordItems); }
int CWvDataFileFunc::ReadCalibrationFile() { return ReadBlockFile(fileTypes, kCalibrationFile, ReadCalibrations); }
int CWvDataFileFunc::SaveCalibrationFile() { return SaveBlockFile(fileTypes, kCalibrationFile, WriteCalibrations); }
int CWvDataFileFunc::ReadGraphScaleFile() { return ReadBlockFile(fileTypes, kGraphScaleFile, ReadGraphScales); }
int CWvDataFileFunc::SaveGraphScaleFile() { return SaveBlockFile(fileTypes, kGraphScaleFile, WriteGraphScales); }

int CWvDataFileFunc::ReadIndexDataFile() {
  const auto chosen = AskFile(fileTypes, kIndexDataFile, false);
  if (!chosen) return 0;
  // The reader's own result decides between 1 and 0. Unlike the other reads, the path is not
  // remembered.
  return WithFile<CFile>(chosen->path, kReadBinary, ReadIndexData) ? 1 : 0;
}

int CWvDataFileFunc::SaveIndexDataFile() {
  const auto chosen = AskFile(fileTypes, kIndexDataFile, true);
  if (!chosen) return -1;
  return WithFile<CFile>(chosen->path, kWriteBinary, [](CFile& f) { return WriteIndexData(f), true; }) ? IDOK : -1;
}

void CWvDataFileFunc::ReadEventCommentFile() {
  const auto chosen = AskFile(fileTypes, kEventCommentFile, false);
  if (!chosen) return;
  if (WithFile<CStdioFile>(chosen->path, kReadText, [](CStdioFile& f) { return ReadEventComments(f), true; }))
    fileTypes.Remember(kEventCommentFile, chosen->path, chosen->title);
}

void CWvDataFileFunc::SaveEventCommentFile() {
  const auto chosen = AskFile(fileTypes, kEventCommentFile, true);
  if (!chosen) return;
  if (WithFile<CStdioFile>(chosen->path, kWriteText, [](CStdioFile& f) { return WriteEventComments(f), true; }))
    fileTypes.Remember(kEventCommentFile, chosen->path, chosen->title);
}

void CWvDataFileFunc::ReadChannelNameFile() {
  const auto chosen = AskFile(fileTypes, kCsvFile, false);
  if (!chosen) return;
  const bool complete = WithFile<CStdioFile>(chosen->path, kReadText,
                                             [](CStdioFile& f) { return ReadChannelNames(f) == kChannelNameLines; });
  if (complete) fileTypes.Remember(kCsvFile, chosen->path, chosen->title);
}

int CWvDataFileFunc::SaveChannelNameFile() {
  const auto chosen = AskFile(fileTypes, kCsvFile, true);
  if (!chosen) return -1;
  if (!WithFile<CStdioFile>(chosen->path, kWriteText, [](CStdioFile& f) { return WriteChannelNames(f), true; }))
    return -1;
  fileTypes.Remember(kCsvFile, chosen->path, chosen->title);
  return IDOK;
}

// The displayed-points mode uses the compressed export only when the graph's decimation flag is 1.
// The thinned mode passes thinningNumber + 1, so a setting of 0 gives 1. Unknown modes return 0.
int CWvDataFileFunc::SaveWaveTextByMode() {
  switch (exportMode) {
    case kExportAllSamples: return SaveWaveText(1, kRawWave);
    case kExportDisplayedPoints:
      if (g_pWaveGraph && g_pWaveGraph->decimationFlag == 1) return SaveCompressedWaveText();
      return SaveWaveText(1, kRawWave);
    case kExportThinned: return SaveWaveText(thinningNumber + 1, kThinnedWave);
    default: return 0;
  }
}

int CWvDataFileFunc::SaveScreenBitmap() {
  if (!g_pBmpCapture) return -1;
  CWvBmpCaptureFunc& capture = *g_pBmpCapture;
  {
    CWaitCursor wait;
    ::Sleep(kCaptureSettleMs);  // the menu that asked for the picture is gone from the screen by then
    // The capture is taken before the save dialog opens, so the dialog is not in the picture.
    capture.CaptureDesktopArea();
  }
  if (!capture.held) return -1;  // no graph window shown: nothing to save
  const auto chosen = AskFile(fileTypes, kBitmapFile, true);
  if (!chosen) {
    // A cancelled dialog releases the captured picture.
    capture.Release();
    return -1;
  }
  // The title is stored as soon as the path is chosen, before the write is attempted.
  fileTypes.Entry(kBitmapFile).lastFileTitle = chosen->title;
  CWaitCursor wait;
  if (!capture.WriteBmpFile(chosen->path.c_str())) {
    AfxMessageBox(BitmapNotWrittenText(chosen->path).c_str(), MB_OK | MB_ICONERROR);
    return -1;
  }
  return 0;
}

// Operations 8 and 25, and the two that return nothing, give kNoOutcome; unknown operations give
// -1. SaveRRIntervalText's result is dropped.
std::int64_t CWvDataFileFunc::RunFileOperation(int operation) {
  switch (operation) {
    case kOpReadWave: return ReadWaveFile();
    case kOpSaveWave: return SaveWaveFile();
    case kOpReadRecordItems: return ReadRecordItemFile();
    case kOpSaveRecordItems: return SaveRecordItemFile();
    case kOpReadCalibrations: return ReadCalibrationFile();
    case kOpSaveCalibrations: return SaveCalibrationFile();
    case kOpReadGraphScales: return ReadGraphScaleFile();
    case kOpSaveGraphScales: return SaveGraphScaleFile();
    case kOpSaveThinnedWave: return SaveThinnedWaveFile();
    case kOpBinImport: return ImportBinFile();
    case kOpDatasetImport: return ImportDatasetFile();
    case kOpReadChannelNames: ReadChannelNameFile(); return kNoOutcome;
    case kOpSaveChannelNames: return SaveChannelNameFile();
    case kOpWaveText: return SaveWaveTextByMode();
    case kOpPowerSpectrumText: return SavePowerSpectrumText();
    case kOpPowerLineText: return SavePowerLineText();
    case kOpTransferFunctionText: return SaveTransferFunctionText();
    case kOpGaborText: return SaveGaborText();
    case kOpRRIntervalText: SaveRRIntervalText(); return kNoOutcome;
    case kOpMaxAmplitudeText: return SaveMaxAmplitudeText();
    case 8:
    case 25: return kNoOutcome;
    default: return -1;
  }
}
