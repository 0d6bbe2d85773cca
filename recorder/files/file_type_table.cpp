/*
 * Fills and looks up the per-type dialog entries. Build sets each filled entry's default extension
 * and a filter made from it, then replaces entry 18's filter with one offering CSV, TXT and all
 * files. Entry clamps any type number into 0..19, so a type out of range reaches the first or the
 * last entry instead of running past the array. Remember and the name getters read and write these
 * same entries.
 */
#include "recorder/files/file_type_table.h"

#include <algorithm>

namespace {
// One extension per type index: CSV appears at 6, 11 and 18, WAD at 0 and 16, and entry 19 is
// empty.
constexpr const char* kExtensions[wv::files::kFileTypeCount] = {".WAD", ".BID", ".WRP", ".CAP", ".GSP", ".TXT", ".CSV",
                                                                ".BMP", ".RRD", ".HDH", ".HDD", ".CSV", ".hdr", ".dat",
                                                                ".bin", ".EDF", ".WAD", ".MSG", ".CSV", ""};
constexpr int kMeterEntry = 18;
constexpr int kLastFilledEntry = 18;
}  // namespace

void CWvFileTypeTable::Build() {
  for (int i = 0; i <= kLastFilledEntry; ++i) {
    CWvFileTypeEntry& e = entries_[i];
    e.defaultExtension = kExtensions[i];
    const std::string pattern = std::string("*") + kExtensions[i];
    // For example, ".CSV" gives "ﾃﾞｰﾀﾌｧｲﾙ(*.CSV)|*.CSV||".
    e.filter = "ﾃﾞｰﾀﾌｧｲﾙ(" + pattern + ")|" + pattern + "||";
  }
  entries_[kMeterEntry].filter = "ﾃﾞｰﾀﾌｧｲﾙ(*.CSV)|*.CSV|ﾃﾞｰﾀﾌｧｲﾙ(*.TXT)|*.TXT|すべて(*.*)|*.*||";
}

CWvFileTypeEntry& CWvFileTypeTable::Entry(int type) {
  return entries_[std::clamp(type, 0, wv::files::kFileTypeCount - 1)];
}
const CWvFileTypeEntry& CWvFileTypeTable::Entry(int type) const {
  return entries_[std::clamp(type, 0, wv::files::kFileTypeCount - 1)];
}

std::string CWvFileTypeTable::GetCurrentFileName() const { return Entry(currentType).lastFileTitle; }
std::string CWvFileTypeTable::GetWaveFileName() const { return Entry(wv::files::kWaveFile).lastFileTitle; }

void CWvFileTypeTable::Remember(int type, const std::string& fullPath, const std::string& title) {
  CWvFileTypeEntry& e = Entry(type);
  e.lastFullPath = fullPath;
  e.lastFileTitle = title;
}
