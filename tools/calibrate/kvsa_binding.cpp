/*
 * Builds one row per entry of the library's function list, in list order, followed by the end row.
 */
#include "tools/calibrate/kvsa_binding.h"

std::vector<FUNCTION_BIND_ROW> KvsaBindingTable(KvsaFunctions& functions, const char* libraryFile) {
  return {
#define KVSA_ROW(kind, version, name, parameters) \
  {libraryFile, #name, reinterpret_cast<FARPROC*>(&functions.name), version},
      KVSA_FUNCTIONS(KVSA_ROW)
#undef KVSA_ROW
          {"", "", nullptr, ""},
  };
}
