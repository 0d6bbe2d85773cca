/*
 * Posts the panel's close code to the view, which closes the panel later.
 */
#include "recorder/dialogs/editing/wave_job_panel.h"

#include "recorder/core/job_codes.h"
#include "recorder/core/published.h"

void CWvWaveJobPanel::AskViewToClose() const {
  if (g_pViewWnd) g_pViewWnd->PostMessage(wv::job::kMsgJobOperation, wv::job::kOpWaveJob, closeCode_);
}
