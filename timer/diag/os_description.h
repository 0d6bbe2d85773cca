// The operating-system line of the diagnosis report, named from the version query.
#pragma once

#include <string>

#include "platform/base/systime.h"

// The native processor architecture of a 64-bit x86 system.
constexpr WORD kArchitectureX64 = 9;

// info: the extended version record (its 9x and NT forms alike); architecture: the native
// processor architecture (9 x64, 6 Itanium). CP932.
std::string OsDescription(const OSVERSIONINFOEX& info, WORD processorArchitecture);
