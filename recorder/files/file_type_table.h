// The 20 file types the recorder knows: per type the file-dialog texts and the last file chosen,
// and which type was read last (the main window's caption names its file).
#pragma once

#include <array>
#include <string>

namespace wv::files {
enum FileType : int {
  kWaveFile = 0,
  kIndexDataFile = 1,
  kRecordItemsFile = 2,
  kCalibrationFile = 3,
  kGraphScaleFile = 4,
  kTextFile = 5,
  kCsvFile = 6,
  kBitmapFile = 7,
  kDatasetHeaderFile = 12,
  kDatasetDataFile = 13,
  kBinImportFile = 14,
  kMergeWaveFile = 16,
  kEventCommentFile = 17,
  kMeterTextFile = 18,
  kFileTypeCount = 20,
};
}  // namespace wv::files

struct CWvFileTypeEntry {
  std::string initialDirectory;  // always empty: the dialog's own default folder applies
  std::string defaultExtension;  // with its leading point
  std::string lastFileTitle;     // proposed by the next dialog of this type
  std::string filter;            // "text|pattern|...||"
  std::string lastFullPath;
};

class CWvFileTypeTable {
 public:
  // Extensions and filters of entries 0..18 (entry 19 stays empty).
  void Build();
  CWvFileTypeEntry& Entry(int type);
  const CWvFileTypeEntry& Entry(int type) const;
  std::string GetCurrentFileName() const;
  std::string GetWaveFileName() const;
  // Remembers a file chosen for a type: its full path and its title (name less extension).
  void Remember(int type, const std::string& fullPath, const std::string& title);

  int currentType = wv::files::kWaveFile;  // 0..19

 private:
  std::array<CWvFileTypeEntry, wv::files::kFileTypeCount> entries_;
};
