// The channel operations, wave edits and the R-point detector bound to the recorder core:
// the scale updates and work-area layout of the recording conditions, and the R-point
// detector's entries of the core's analysis link.
#pragma once

#include "recorder/analysis/channel_edit_host.h"

class CWvAnalysisFunc;
class CWvRPointDetectFunc;
class WvGraphEditSeam;

namespace wv::analysis {

class WvCoreChannelEditHost : public WvChannelEditHost {
 public:
  void SetDerivativeUnit(int channel, double fullScale) override;
  void SetIntegralUnit(int channel, double fullScale) override;
  void NormalizeCalibrationToSlope(int channel) override;
  void UpdateWorkAreaOffsets() override;
  double PeriodMsOfSet(int set) const override;
  int SamplesOfSet(int set) const override;
};

// Gives the engine the core's scale updates (after BindAnalysisEngineToCore) and, when the
// graph engine is there, its edit state.
void BindChannelEditsToCore(CWvAnalysisFunc* engine, WvGraphEditSeam* graph);

// Attaches the detector to the engine's host, the core and the graph engine, and gives the
// core's RRI record the detector's output period, R-point span and first R point.
void BindRPointDetectorToCore(CWvRPointDetectFunc* detector, CWvAnalysisFunc* engine, WvGraphEditSeam* graph);

}  // namespace wv::analysis
