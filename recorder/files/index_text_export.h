// The index-data export: the waveform's identity, the index record's own header and the table
// of the index-data list as the list shows it.
#pragma once

class CWvDataFileFunc;
class CWvIndexListTable;

namespace wv::files {
class WvExportLines;

void WriteIndexWaveInfo(const CWvDataFileFunc& dataFile, WvExportLines& out);
void WriteIndexInfo(WvExportLines& out);
void WriteIndexTable(WvExportLines& out, const CWvIndexListTable& list);
}  // namespace wv::files
