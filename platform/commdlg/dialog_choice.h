// Who answers a common dialog: a scripted answer when one is queued, else a person through
// the real dialog when real dialogs are on, else nobody (the dialog is cancelled).
#pragma once

#include <optional>
#include <string>

#include "platform/commdlg/commdlg.h"

namespace wv::commdlg {

// The next scripted answer of a kind: nullopt when none is queued; an empty inner value is a
// scripted Cancel.
std::optional<std::optional<std::string>> TakeScriptedFile();
std::optional<std::optional<print::PrinterSettings>> TakeScriptedPrint();
std::optional<std::optional<COLORREF>> TakeScriptedColor();
// Keeps what tests learn of a file dialog that is being shown.
void RecordShownFileDialog(const ShownFileDialog& shown);

// True when the real dialogs are shown: the screen's presenter runs, or a test turned them on.
bool RealDialogsOn();

}  // namespace wv::commdlg
