// KVsaCal: the calibration launcher. Its command line is the device name.
#include <cstdlib>
#include <string>

#include "platform/screen/screen.h"
#include "tools/calibrate/calibration_launcher.h"
#include "tools/calibrate/standin_install.h"

int main(int argc, char** argv) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  // Out of the box the emulated system folder has no calibration program yet.
  InstallCalibrationProgram(KVSACALF_BUILD_FILE);
  const bool started = RunCalibrationLauncher(commandLine).Started();
  wv::screen::Stop();
  // A launch that did not start the calibration program is a failure to whoever started us.
  return started ? EXIT_SUCCESS : EXIT_FAILURE;
}
