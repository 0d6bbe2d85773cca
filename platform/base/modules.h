// LoadLibrary, GetModuleHandle, GetProcAddress and FreeLibrary over dlopen.
//
// The name rule
// -------------
// A Windows module keeps its Windows file name on Linux: our build of "KVSA.DLL" is a shared
// library file named exactly KVSA.DLL (CMake: PREFIX "", OUTPUT_NAME "KVSA", SUFFIX ".DLL";
// platform/base/WvDll.cmake gives `wv_windows_dll(<target> <FILE NAME>)`, which sets them and
// puts the file in <build>/dll). Without CMake: link the .so with that file name, e.g.
// `g++ -shared -o KVSA.DLL ...`. LoadLibrary("kvsa.dll"), LoadLibrary("KVSA") and
// LoadLibrary("Kvsa.Dll") all find it, because names are compared case-insensitively and a
// name without an extension gets ".DLL".
//
// Search order for a bare name: the program's folder, the system folder of the platform root
// (C:\Windows\System32), the Windows folder, then the folders of $WV_DLL_PATH (':'-separated
// Linux paths) and last the build tree's dll folder (<build>/dll, compiled in). A name with a
// folder ("C:\Program Files\VoDozedu\kvsa.dll") is resolved as a Windows path and nothing else
// is searched. The current directory is deliberately not searched (a planted library there
// would be loaded instead of ours).
//
// Exported functions are looked up by their plain names (extern "C"); loading by ordinal is
// not supported (GetProcAddress gives nullptr with ERROR_PROC_NOT_FOUND).
#pragma once

#include <string>
#include <string_view>

#include "platform/base/wintypes.h"

HMODULE LoadLibrary(LPCSTR fileName);
HMODULE LoadLibraryEx(LPCSTR fileName, HANDLE reserved, DWORD flags);
BOOL FreeLibrary(HMODULE module);
// nullptr: the program itself. A name: a module already loaded by LoadLibrary (no new load).
HMODULE GetModuleHandle(LPCSTR moduleName);
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);

namespace wv {

// The file LoadLibrary would load for that name (Linux path), or "" when none is found.
std::string FindModuleFile(std::string_view windowsName);
// Adds a folder (Linux path) to the end of the search order, for this process.
void AddModuleSearchFolder(const std::string& linuxFolder);
// The loader's message for the last failed LoadLibrary of the calling thread.
std::string LastModuleError();
// The Linux path of a loaded module (the program for nullptr), "" when unknown.
std::string ModulePath(HMODULE module);

}  // namespace wv
