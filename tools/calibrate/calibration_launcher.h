// KVsaCal: finds the analog I/O device named on the command line through the analog I/O
// library and starts the calibration program for it, when its board model has one.
//
// The calibration program is "<system directory>\KVsaCalF.exe", that is
// <platform root>/drive_c/Windows/System32/KVsaCalF.exe. The build makes the stand-in in
// <build>/outside/kvsacalf/KVsaCalF.exe; copying it there installs it (the tests do so).
#pragma once

#include <sys/types.h>

#include <string>

struct LauncherOptions {
  const char* libraryFile = "KVSA.DLL";  // the library bound at run time
};

struct LauncherOutcome {
  int shellResult = 0;  // the shell's answer when the program was asked to start, else 0
  pid_t process = 0;    // the calibration program, when it started

  bool Started() const { return shellResult > 32; }
};

// Runs the launcher once; every outcome other than a start is told in a message box (a real
// window under a display: the screen is started for it; the program stops it at its end).
LauncherOutcome RunCalibrationLauncher(const std::string& commandLine, const LauncherOptions& options = {});
