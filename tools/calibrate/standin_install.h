// The first start of the launcher on a platform root puts the board maker's calibration
// program (our stand-in, from this build) where the emulated Windows keeps it: the system
// folder, C:\Windows\System32.
#pragma once

#include <string>

// Links the stand-in into the system folder when it is missing there (or the link went
// stale); a program put there by hand is left alone. Answers whether the program is there.
bool InstallCalibrationProgram(const std::string& buildFile);
