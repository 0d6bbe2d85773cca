/*
 * Installs the editing dialogs' run functions and the constant arithmetic panel's factory in the
 * job-bar tables, each under its own code. Nine dialogs get a runner, the arithmetic panel gets a
 * bar factory, and the waveform dialogs register through their own function, called last.
 */
#include "recorder/dialogs/editing/editing_registry.h"

#include "recorder/bars/job_bar_func.h"
#include "recorder/bars/pending_jobs.h"
#include "recorder/dialogs/editing/channel_operation_dlgs.h"
#include "recorder/dialogs/editing/channel_select_dlg.h"
#include "recorder/dialogs/editing/channel_sort_dlg.h"
#include "recorder/dialogs/editing/four_operations_dlg.h"
#include "recorder/dialogs/editing/option_dlgs.h"
#include "recorder/dialogs/editing/waveform_dialogs.h"

void wv::editing::RegisterEditingDialogs() {
  using namespace wv::bars;
  SetDialogRunner(kSmoothingDialog, RunSmoothingDialog);
  SetDialogRunner(kDifferentiationDialog, RunDifferentiationDialog);
  SetDialogRunner(kIntegralDialog, RunIntegralDialog);
  SetDialogRunner(kChannelSelectDialog, RunChannelSelectDialog);
  SetDialogRunner(kChannelSortDialog, RunChannelSortDialog);
  // The arithmetic panel is modeless, so it takes a factory that builds the panel with the view as
  // parent, rather than a runner.
  SetBarFactory(kFourOperationsPanel, MakeFourOperationsPanel);
  SetDialogRunner(kDetrendReferenceDialog, RunDetrendReferenceDialog);
  SetDialogRunner(kEditPermissionDialog, RunEditPermissionDialog);
  SetDialogRunner(kTextSaveTypeDialog, RunTextSaveTypeDialog);
  SetDialogRunner(kThinningSaveDialog, RunThinningSaveDialog);
  RegisterWaveformDialogs();
}
