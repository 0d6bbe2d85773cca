// Binds a table of functions of outside libraries by name at run time and composes a
// bilingual message for the last function that failed to bind. Programs call the bound
// functions only through the addresses stored in the slots.
#pragma once

#include <string>

#include "platform/base/wintypes.h"

// One row of a binding table; a table ends with a row whose library file is "".
struct FUNCTION_BIND_ROW {
  const char* libraryFile;  // loaded by name
  const char* function;     // exported function name
  FARPROC* slot;            // receives the function's address (null when not found)
  const char* version;      // library version from which the function exists; "" for none
};

// Binds every row, in order; TRUE only when every row was bound. A failing row overwrites
// *message, so it describes the last row that failed; an all-bound table leaves it alone.
BOOL BindLibraryTable(const FUNCTION_BIND_ROW* rows, std::string* message);
// Binds one row. Libraries are never released.
BOOL BindLibraryFunction(const char* libraryFile, const char* function, FARPROC* slot, std::string* message,
                         const char* version);
