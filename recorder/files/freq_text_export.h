// The frequency-analysis exports: the power spectrum of the shown interval with the analysis
// conditions and results, the spectra of a range of intervals side by side, and the transfer
// function. The blocks are separate so that the exports share them.
#pragma once

class CWvAnalysisFunc;

namespace wv::files {
class WvExportLines;

void WriteSpectrumHeader(WvExportLines& out, CWvAnalysisFunc& engine, int withIntervalLines);
void WriteTransferFunctionHeader(WvExportLines& out, CWvAnalysisFunc& engine);
void WriteAnalysisConditions(WvExportLines& out, const CWvAnalysisFunc& engine);
void WriteAnalysisBasicConditions(WvExportLines& out, const CWvAnalysisFunc& engine);
void WriteSlopeBlock(WvExportLines& out, const CWvAnalysisFunc& engine);
void WriteLfHfBlock(WvExportLines& out, const CWvAnalysisFunc& engine);
void WriteBandPowerBlock(WvExportLines& out, const CWvAnalysisFunc& engine);
void WriteMeanFrequencyBlock(WvExportLines& out, const CWvAnalysisFunc& engine);
// The three heading lines of a line export: line numbers, line times and the column titles.
void WriteLineHeadings(WvExportLines& out, int first, int last, int step, double secondsPerLine);
}  // namespace wv::files
