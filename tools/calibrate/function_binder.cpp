/*
 * Resolves exported functions of libraries by name into caller-owned slots. BindLibraryTable walks
 * a table up to its end row and calls BindLibraryFunction for each row. That call fills one slot
 * and, on failure, rewrites the caller's message in Japanese when the user's language id is 1041,
 * and in English otherwise.
 */
#include "tools/calibrate/function_binder.h"

#include "platform/base/format.h"
#include "platform/base/modules.h"
#include "platform/base/systime.h"

namespace {

bool JapaneseUser() { return GetUserDefaultLangID() == 1041; }

}  // namespace

BOOL BindLibraryTable(const FUNCTION_BIND_ROW* rows, std::string* message) {
  BOOL allBound = TRUE;
  // Keeps going after a failure so that every row is tried; the end row itself is never bound.
  for (const FUNCTION_BIND_ROW* row = rows; row->libraryFile[0] != '\0'; ++row)
    if (!BindLibraryFunction(row->libraryFile, row->function, row->slot, message, row->version)) allBound = FALSE;
  return allBound;
}

BOOL BindLibraryFunction(const char* libraryFile, const char* function, FARPROC* slot, std::string* message,
                         const char* version) {
  const bool japanese = JapaneseUser();
  HMODULE module = GetModuleHandle(libraryFile);
  // A library that is already loaded is reused; only otherwise is it loaded by name.
  if (module == nullptr) module = LoadLibrary(libraryFile);
  if (module == nullptr) {
    *slot = nullptr;
    *message = japanese ? wv::fmt::Format("次のファイルがありません。<%s>", libraryFile)
                        : wv::fmt::Format("No file : %s", libraryFile);
    return FALSE;
  }
  *slot = GetProcAddress(module, function);
  if (*slot != nullptr) return TRUE;
  *message = japanese ? wv::fmt::Format("ライブラリ<%s>に関数<%s>がありません。", libraryFile, function)
                      : wv::fmt::Format("Function <%s> is not included in DLL file <%s>", function, libraryFile);
  // A null or empty version adds no second line.
  if (version != nullptr && version[0] != '\0')
    *message =
        japanese ? wv::fmt::Format("%s\nこの関数はバージョン %s からサポートされています。", message->c_str(), version)
                 : wv::fmt::Format("%s\nThis function is supported from Ver.%s", message->c_str(), version);
  return FALSE;
}
