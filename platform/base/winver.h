// The version resource of a module file: GetFileVersionInfoSize/GetFileVersionInfo read the
// block that the resource compiler stored in the file (its section ".wv_version"), and
// VerQueryValue finds the fixed part, the translation table and the string values in it.
//
// The block has the layout Windows gives it (UTF-16 keys and strings, 32-bit alignment). The
// buffer that GetFileVersionInfo fills is twice the block's size: its second half receives the
// CP932 forms of the strings that VerQueryValue hands out.
#pragma once

#include "platform/base/wintypes.h"

struct VS_FIXEDFILEINFO {
  DWORD dwSignature;  // 0xFEEF04BD
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
};
constexpr DWORD VS_FFI_SIGNATURE = 0xFEEF04BD;
constexpr DWORD VS_FFI_STRUCVERSION = 0x00010000;

constexpr std::uint32_t ERROR_RESOURCE_DATA_NOT_FOUND = 1812;
constexpr std::uint32_t ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;

// Size of the buffer GetFileVersionInfo needs; 0 (GetLastError says why) when the file is
// missing, unreadable or has no version block. *handle is set to 0.
DWORD GetFileVersionInfoSize(LPCSTR fileName, LPDWORD handle);
// Copies the version block (at most `size` bytes) into `data`.
BOOL GetFileVersionInfo(LPCSTR fileName, DWORD handle, DWORD size, LPVOID data);
// "\\" gives the VS_FIXEDFILEINFO, "\\VarFileInfo\\Translation" the language and code-page
// pairs, "\\StringFileInfo\\<lang><codepage>\\<name>" a string (CP932, terminated; *length
// counts its bytes with the terminator). Keys compare without regard to case.
BOOL VerQueryValue(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, PUINT length);

namespace wv {

// The section of a module file that holds its version block.
constexpr const char* kVersionSectionName = ".wv_version";

}  // namespace wv
