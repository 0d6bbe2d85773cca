// The table of the index-data list: three rows of column titles (index kinds, column titles,
// units), the two switches of the heading rows and the cells; it formats them for the list and
// for the index-data text export.
#pragma once

#include <string>

inline constexpr int kIndexListColumns = 60;
inline constexpr int kIndexListRows = 50;

class CWvIndexListTable {
 public:
  std::string GetColumnTitle1(int column) const;  // index kinds
  std::string GetColumnTitle2(int column) const;  // column titles
  std::string GetColumnTitle3(int column) const;  // units
  std::string FormatCell(int row, int column) const;
  static std::string FormatRowNumber(int row);

  int unitRowShown = 1;
  int kindRowShown = 1;
  std::string kindTitles[kIndexListColumns];
  std::string columnTitles[kIndexListColumns];
  std::string unitTitles[kIndexListColumns];
  double cells[kIndexListRows][kIndexListColumns] = {};
};
