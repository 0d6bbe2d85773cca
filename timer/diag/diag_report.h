// The diagnosis report "TicoraWRep.txt": the system, the versions of the timer files and of
// the device libraries, and raw counts of the time base. Lines end in "\n"; the file is
// written in text mode, so they become CR LF.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/base/registry.h"

namespace ticoradiag {

// Where the processor descriptions are: one key per processor, numbered from 0.
constexpr const char* kProcessorKeyFormat = "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\%d";
// The product name the timer library gives when it runs on the system tick.
constexpr const char* kSystemTimerProduct = "SYSTEM TIMER";

// A string value of at most 255 bytes, cut at its first zero or its stored length (a value
// need not be stored with its terminator), leading spaces removed. "" when it cannot be read.
std::string ReadRegistryText(HKEY key, const char* valueName);
// The processor blocks of the report (at most four), read from `root`\`keyFormat`.
std::vector<std::string> ProcessorLines(HKEY root, const char* keyFormat);
// "     <path padded to 55> <FileVersion>   <yyyy/mm/dd hh:mm>", or the path with
// "File not found" / "Get file version failed". An empty name stands for the directory itself.
std::string FileLine(const std::string& directory, const std::string& name);
// (directory, name) of the timer files' lines: the library and the control (and their 32-bit
// copies on an x64 processor), then the program itself.
std::vector<std::pair<std::string, std::string>> BasicFiles(bool x64);
std::vector<std::pair<std::string, std::string>> OptionFiles(bool x64);
// The message of a failed TimInit, whatever the length of the error text.
std::string InitFailureText(LONG code, const char* errorText);

// The whole report, for the names the dialog found at its start.
std::string BuildReport(const std::string& deviceName, const std::string& productName);

}  // namespace ticoradiag
