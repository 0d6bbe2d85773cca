// The kind of the job that runs now, read through the published job state.
#pragma once

#include "recorder/core/job_state.h"
#include "recorder/core/published.h"

namespace wv {

// kJobNone until the document has published its job state.
inline int CurrentJobKind() { return g_pJobState ? g_pJobState->jobKind : kJobNone; }

}  // namespace wv
