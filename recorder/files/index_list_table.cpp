/*
 * Formats the list's three title rows, its cells and its row numbers. Every column is clamped to
 * 0..59 and every row to 0..49, so an out-of-range index reads the nearest edge entry.
 */
#include "recorder/files/index_list_table.h"

#include <algorithm>

#include "recorder/files/text_export.h"

namespace {
int Column(int column) { return std::clamp(column, 0, kIndexListColumns - 1); }
}  // namespace

std::string CWvIndexListTable::GetColumnTitle1(int column) const { return kindTitles[Column(column)]; }
std::string CWvIndexListTable::GetColumnTitle2(int column) const { return columnTitles[Column(column)]; }
std::string CWvIndexListTable::GetColumnTitle3(int column) const { return unitTitles[Column(column)]; }

std::string CWvIndexListTable::FormatCell(int row, int column) const {
  return wv::files::Printf("%g", cells[std::clamp(row, 0, kIndexListRows - 1)][Column(column)]);
}

// Row numbers start at 1 and are padded to four characters: row 0 gives "   1".
std::string CWvIndexListTable::FormatRowNumber(int row) { return wv::files::Printf("%4d", row + 1); }
