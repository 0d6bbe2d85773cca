// The launcher's table of the analog I/O library: one row per function of the library's
// function list, bound into typed slots.
#pragma once

#include <string>
#include <vector>

#include "outside/kvsa/kvsa.h"
#include "tools/calibrate/function_binder.h"

struct KvsaFunctions {
#define KVSA_SLOT(kind, version, name, parameters) decltype(&::name) name = nullptr;
  KVSA_FUNCTIONS(KVSA_SLOT)
#undef KVSA_SLOT
};

// The rows binding every function of `libraryFile` (normally "KVSA.DLL") into `functions`,
// ended by the end row.
std::vector<FUNCTION_BIND_ROW> KvsaBindingTable(KvsaFunctions& functions, const char* libraryFile);
