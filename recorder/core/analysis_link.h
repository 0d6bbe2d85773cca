// What the recording conditions need of the analysis engine and the R-point detector, reached
// through callbacks that those engines register at start-up. The core builds and runs without
// them: an unset callback does nothing (or yields 0).
#pragma once

struct WvAnalysisLink {
  // CWvAnalysisFunc::Reset: no result of the previous record survives.
  void (*resetAnalysisState)() = nullptr;
  // Stores the number of values last read for analysis into the analysis engine.
  void (*storeReadValueCount)(int count) = nullptr;
  // R-point detector: sampling period (ms) chosen for the RR-interval wave.
  double (*rriPeriodMs)() = nullptr;
  // R-point detector: CWvRPointDetectFunc::GetRecordSpanSec.
  double (*rPointSpanSec)() = nullptr;
  // R-point detector: frame position of the first R point (0 when none).
  int (*firstRPointFrame)() = nullptr;
};

void SetAnalysisLink(const WvAnalysisLink& link);
const WvAnalysisLink& GetAnalysisLink();
