/*
 * Holds the registered analysis callbacks; each registration replaces the whole set.
 */
#include "recorder/core/analysis_link.h"

namespace {
WvAnalysisLink g_link;
}

void SetAnalysisLink(const WvAnalysisLink& link) { g_link = link; }
const WvAnalysisLink& GetAnalysisLink() { return g_link; }
