// A modeless panel of the waveform job (constant arithmetic, channel synthesis, time-base
// correction, the generators): created from its own template over the view, shown by the
// job-bar manager, and closed by asking the view, whose manager destroys it.
#pragma once

#include "platform/dialog/afx_dialog.h"

class CWvWaveJobPanel : public CDialog {
 public:
  // `closeCode` is the wave-job operation with which the view closes this panel.
  CWvWaveJobPanel(UINT templateId, int closeCode, CWnd* parent)
      : CDialog(templateId, parent), templateId_(templateId), closeCode_(closeCode) {}

  BOOL CreatePanel(CWnd* parent) { return Create(templateId_, parent); }
  BOOL DestroyWindow() override { return CDialog::DestroyWindow(); }

 protected:
  // Posted: the panel must not be destroyed inside its own handler.
  void AskViewToClose() const;

 private:
  UINT templateId_;
  int closeCode_;
};
