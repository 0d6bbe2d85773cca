// The real common dialogs, built from the platform's controls and run modally.
#pragma once

#include "platform/commdlg/commdlg.h"

namespace wv::commdlg {

// Each returns what the API returns: TRUE after OK with the caller's record filled in.
BOOL RunFileDialog(LPOPENFILENAME ofn, bool save);
BOOL RunPrintDialog(LPPRINTDLG pd);
BOOL RunColorDialog(CHOOSECOLOR* cc);

// Hands chosen printer settings to the caller as both ways of answering do: the device mode,
// the copies and, with PD_RETURNDC, a printer DC.
void ReturnPrintSettings(LPPRINTDLG pd, const print::PrinterSettings& settings);

}  // namespace wv::commdlg
