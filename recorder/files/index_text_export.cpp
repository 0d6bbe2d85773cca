/*
 * Writes the index-data text export in a fixed order: a title line, the waveform's identity from
 * the live header, the index block's own header, then the table. SaveIndexDataText first checks
 * that the recording condition and the index data exist, because each writer dereferences them
 * without checking. It then runs the writers inside RunTextExport. The table takes its headings
 * and cells from the list and only the interval widths from the index block.
 */
#include "recorder/files/index_text_export.h"

#include <algorithm>
#include <string>

#include "recorder/core/published.h"
#include "recorder/core/rate_tables.h"
#include "recorder/core/rec_condition.h"
#include "recorder/files/data_file_func.h"
#include "recorder/files/index_data.h"
#include "recorder/files/index_list_table.h"
#include "recorder/files/text_export.h"

namespace wv::files {
namespace {
constexpr int kWidthColumn = 2;  // the interval width stands before value column 2

using TitleOf = std::string (CWvIndexListTable::*)(int) const;

// One heading row: title 0, then for each value column its title, the width column's heading
// before the third.
std::string HeadingRow(const CWvIndexListTable& list, TitleOf title, int columns, const char* widthHeading) {
  // Title 0 heads the row-number column, and titles 1..columns follow; with columns 4 the row
  // reads t0,t1,t2,width,t3,t4.
  std::string row = (list.*title)(0);
  for (int k = 1; k <= columns; ++k) {
    if (k == kWidthColumn + 1) row += widthHeading;
    row += "," + (list.*title)(k);
  }
  return row;
}
}  // namespace

void WriteIndexWaveInfo(const CWvDataFileFunc& dataFile, WvExportLines& out) {
  WvWaveHeader& h = g_pRecCondition->LiveHeader();
  out.Line("---<波形データ情報>---");
  out.Line("\"ファイル名:\"," + dataFile.GetCurrentFileName());
  out.Line(Printf("\"実験No:\",%d", ClampedExperimentNumber()));
  out.Line("\"日付：\"," + LocalDateText(h.recordStart));
  out.Line("\"時刻：\"," + LocalTimeText(h.recordStart));
  out.Line("\"実験者：\"," + g_pRecCondition->GetExperimenter());
  out.Line("\"ｻﾝﾌﾟﾘﾝｸﾞ周期:\"," + g_pRecCondition->GetRateName(FindClockOfPeriod(h.samplingPeriodMs)));
  out.Line(Printf("\"収録時間：\",%-10.1f,\"(sec)\"", h.recordLengthSec));
  out.Line("\"コメント\",\"" + g_pRecCondition->GetComment() + "\"", LineEnd::kCrCrLf);
}

void WriteIndexInfo(WvExportLines& out) {
  CWvIndexDataFunc& index = *g_pIndexData;
  // A negative analysis number is written back as 0 into the block itself before it is printed.
  if (index.block.analysisNumber < 0) index.block.analysisNumber = 0;
  out.Line("---<指標データ情報>---");
  out.Line(Printf("\"指標作成No:\",%d", index.block.analysisNumber));
  out.Line("\"日付：\"," + LocalDateText(static_cast<std::int32_t>(index.block.date)));
  out.Line("\"時刻：\"," + LocalTimeText(static_cast<std::int32_t>(index.block.time)));
  // GetAnalystName and GetComment also shorten the stored fields as a side effect.
  out.Line("\"指標作成者名：\"," + index.GetAnalystName());
  out.Line("\"コメント\",\"" + index.GetComment() + "\"", LineEnd::kCrCrLf);
}

void WriteIndexTable(WvExportLines& out, const CWvIndexListTable& list) {
  const WvIndexDataBlock& block = g_pIndexData->block;
  // Rows and columns beyond the list's table are not the list's: they are left out.
  const int rows = std::clamp(block.rowCount, 0, kIndexListRows);
  // Capped at 59 so that the headings' titles 0..columns stay within the list's 60 columns.
  const int columns = std::clamp(block.valueColumnCount, 0, kIndexListColumns - 1);
  out.Line("---< 指標データ :: [平均振幅値]  [最大振幅値]  [面積] >---", LineEnd::kCrCrLf);
  out.Line(HeadingRow(list, &CWvIndexListTable::GetColumnTitle2, columns, ",区間時間幅"));
  if (list.unitRowShown == 1) out.Line(HeadingRow(list, &CWvIndexListTable::GetColumnTitle3, columns, ",(sec)"));
  if (list.kindRowShown == 1) out.Line(HeadingRow(list, &CWvIndexListTable::GetColumnTitle1, columns, ",  "));
  for (int r = 0; r < rows; ++r) {
    std::string row = Printf("%4d", r + 1);
    for (int j = 0; j < columns; ++j) {
      // The width goes before cell 2, under the heading's width column before title 3; headings
      // run one ahead because title 0 sits over the row number.
      if (j == kWidthColumn) row += "," + g_pIndexData->FormatIntervalWidth(r);
      row += "," + list.FormatCell(r, j);
    }
    out.Line(row);
  }
  out.Line("", LineEnd::kCrCrLf);
}

}  // namespace wv::files

using namespace wv::files;

int CWvDataFileFunc::SaveIndexDataText(const CWvIndexListTable& list) {
  // Returns -1 when either global is missing; otherwise it returns RunTextExport's result.
  if (!g_pRecCondition || !g_pIndexData) return -1;
  return RunTextExport([&](WvExportLines& out) {
    out.Line("<< 指標データ >>", LineEnd::kCrCrLf);
    WriteIndexWaveInfo(*this, out);
    WriteIndexInfo(out);
    WriteIndexTable(out, list);
  });
}
