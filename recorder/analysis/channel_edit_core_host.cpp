/*
 * Binds the analysis engine and the R-point detector to the recorder core. WvCoreChannelEditHost
 * passes each scale and calibration call on to the global recording conditions and reads saved-set
 * headers from them. While those conditions are absent, its calls do nothing or return 0. Both
 * bind functions hand out one function-local host. BindRPointDetectorToCore also replaces three
 * entries of the core's analysis link with free functions that read the global R-point detector
 * each time they are called.
 */
#include "recorder/analysis/channel_edit_core_host.h"

#include "recorder/analysis/analysis_func.h"
#include "recorder/analysis/rpoint_detect_func.h"
#include "recorder/core/analysis_link.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/sample_memory.h"

namespace wv::analysis {

void WvCoreChannelEditHost::SetDerivativeUnit(int channel, double fullScale) {
  if (g_pRecCondition) g_pRecCondition->SetDerivativeUnit(channel, fullScale);
}

void WvCoreChannelEditHost::SetIntegralUnit(int channel, double fullScale) {
  if (g_pRecCondition) g_pRecCondition->SetIntegralUnit(channel, fullScale);
}

void WvCoreChannelEditHost::NormalizeCalibrationToSlope(int channel) {
  if (g_pRecCondition) g_pRecCondition->NormalizeCalibrationToSlope(channel);
}

void WvCoreChannelEditHost::UpdateWorkAreaOffsets() { ::UpdateWorkAreaOffsets(); }

double WvCoreChannelEditHost::PeriodMsOfSet(int set) const {
  // With no recording conditions the period reads as 0 and the sample count below as 0.
  return g_pRecCondition ? g_pRecCondition->GetSet(set).header.samplingPeriodMs : 0.0;
}

int WvCoreChannelEditHost::SamplesOfSet(int set) const {
  return g_pRecCondition ? g_pRecCondition->GetSet(set).header.samplesPerChannel : 0;
}

namespace {

WvCoreChannelEditHost& CoreEditHost() {
  // A function-local static, built on first use and the same object for both bind functions, so
  // the engine and the detector share one host.
  static WvCoreChannelEditHost host;
  return host;
}

double RriPeriodMs() { return g_pRPointDetect ? g_pRPointDetect->m_rri.periodMs : 0.0; }
double RPointSpanSec() { return g_pRPointDetect ? g_pRPointDetect->GetRecordSpanSec() : 0.0; }
// Gives 0 when there is no detector or its list is empty, so points[0] of an empty list is never
// read.
int FirstRPointFrame() {
  return g_pRPointDetect && g_pRPointDetect->m_list.count > 0 ? g_pRPointDetect->m_list.points[0] : 0;
}

}  // namespace

void BindChannelEditsToCore(CWvAnalysisFunc* engine, WvGraphEditSeam* graph) {
  if (!engine) return;
  engine->AttachEditHost(&CoreEditHost());
  engine->AttachGraphSeam(graph);
}

void BindRPointDetectorToCore(CWvRPointDetectFunc* detector, CWvAnalysisFunc* engine, WvGraphEditSeam* graph) {
  // The detector is attached even without an engine, then with a null analysis host.
  if (detector) detector->Attach(engine ? engine->Host() : nullptr, &CoreEditHost(), graph, engine);
  // Read, change, write back: the link's other entries keep their values and only the three
  // R-point entries are replaced.
  WvAnalysisLink link = GetAnalysisLink();
  link.rriPeriodMs = RriPeriodMs;
  link.rPointSpanSec = RPointSpanSec;
  link.firstRPointFrame = FirstRPointFrame;
  SetAnalysisLink(link);
}

}  // namespace wv::analysis
