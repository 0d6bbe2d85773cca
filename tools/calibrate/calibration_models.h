// The board models for which the calibration program exists.
#pragma once

#include <string_view>

// Exact, case-sensitive comparison with the model names the analog I/O library reports.
bool HasCalibrationProgram(std::string_view boardModel);
