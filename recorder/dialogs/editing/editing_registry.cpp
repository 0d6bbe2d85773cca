#include "recorder/dialogs/editing/editing_registry.h"

#include "recorder/bars/pending_jobs.h"
#include "recorder/dialogs/editing/channel_operation_dlgs.h"
#include "recorder/dialogs/editing/waveform_dialogs.h"

void wv::editing::RegisterEditingDialogs() {
  using namespace wv::bars;
  SetDialogRunner(kSmoothingDialog, RunSmoothingDialog);
  SetDialogRunner(kDifferentiationDialog, RunDifferentiationDialog);
  SetDialogRunner(kIntegralDialog, RunIntegralDialog);
  RegisterWaveformDialogs();
}
