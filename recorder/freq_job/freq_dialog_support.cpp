/*
 * Gives the dialogs the published analysis engine and reports whether a channel's input flag is
 * set in the live recording header.
 */
#include "recorder/freq_job/freq_dialog_support.h"

#include "recorder/core/channel_number.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"

CWvAnalysisFunc& wv::freqjob::Engine() { return *g_pAnalysis; }

bool wv::freqjob::Recorded(int channel) {
  return g_pRecCondition && g_pRecCondition->LiveHeader().inputFlags[ClampChannel(channel)] != 0;
}
