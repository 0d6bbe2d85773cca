#include "recorder/dialogs/editing/waveform_dialogs.h"

#include "recorder/bars/job_bar_func.h"
#include "recorder/bars/pending_jobs.h"
#include "recorder/dialogs/editing/ch_synthesis_dlg.h"
#include "recorder/dialogs/editing/generator_panels.h"
#include "recorder/dialogs/editing/new_file_dlg.h"
#include "recorder/dialogs/editing/resampling_dlg.h"
#include "recorder/dialogs/editing/time_base_correction_dlg.h"

namespace {
// A modeless panel of the waveform job made from its own template and shown; null when its
// window cannot be made.
template <typename Panel>
CWnd* MakePanel(CWnd* view, int) {
  auto* panel = new Panel(view);
  if (!panel->CreatePanel(view)) {
    delete panel;
    return nullptr;
  }
  panel->ShowWindow(SW_SHOW);
  return panel;
}
}  // namespace

void wv::editing::RegisterWaveformDialogs() {
  using namespace wv::bars;
  SetDialogRunner(kNewFileDialog, RunNewFileDialog);
  SetDialogRunner(kResamplingDialog, RunResamplingDialog);
  SetBarFactory(kSinePanel, MakePanel<CWvMakeSinWaveDlg>);
  SetBarFactory(kSweepSinePanel, MakePanel<CWvCreateSweepSinWaveDlg>);
  SetBarFactory(kTimeBaseCorrectionPanel, MakePanel<CWvTimeBaseCorrectionDlg>);
  SetBarFactory(kChannelSynthesisPanel, MakePanel<CWvFileCHSynthesisDlg>);
}
