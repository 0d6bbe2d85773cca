// The wavelet, RR-interval and maximum-amplitude exports.
#pragma once

#include <string>

class CWvAnalysisFunc;

namespace wv::files {
class WvExportLines;

inline constexpr int kGaborBlockLines = 250;
inline constexpr int kCommentFirstLineBytes = 120;

void WriteGaborHeader(WvExportLines& out, CWvAnalysisFunc& engine);
// One block of wavelet time lines first..last (0-based) in steps of `step`.
void WritePowerLineBlock(WvExportLines& out, CWvAnalysisFunc& engine, int first, int last, int step);
// The heart rate of an RR interval in ms as its row shows it: blanks when the interval is 0.
std::string HeartRateText(float rriMs);
}  // namespace wv::files
