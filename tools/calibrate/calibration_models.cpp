#include "tools/calibrate/calibration_models.h"

#include <array>

namespace {

// The analog-input models with adjustable trims, and the demo board, whose simulated trims
// let the calibration program be tried without hardware.
constexpr std::array<std::string_view, 32> kCalibrationModels = {
    "AD-0000A", "AD-0001A", "AD-0002A", "AD-0003A", "AD-0004A", "AD-0005A", "AD-0006A", "AD-0007A",
    "AD-0008A", "AD-0009A", "AD-0016A", "AD-0017A", "AD-0018A", "AD-0019A", "AD-0024A", "AD-0025A",
    "AD-1000A", "AD-2000A", "AD-2001A", "AD-2002A", "AD-2003A", "EX-0010A", "EX-0011A", "EX-0012A",
    "EX-0013A", "EX-0014A", "EX-0015A", "EX-0020A", "EX-0021A", "EX-0022A", "EX-0023A", "Demo Device",
};

}  // namespace

bool HasCalibrationProgram(std::string_view boardModel) {
  for (std::string_view model : kCalibrationModels)
    if (model == boardModel) return true;
  return false;
}
