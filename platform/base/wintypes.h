// The Windows integer, handle and record types with their exact Windows widths.
//
// The code of the system was written against the Windows data model (LLP64 on 64-bit,
// ILP32 on 32-bit): LONG and DWORD are always 32 bits, the *_PTR types and WPARAM/LPARAM
// are pointer-sized. Linux "long" is 64 bits on x86-64, so nothing here is built on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/base/winerror.h"

// ---- Calling conventions and string macros (no meaning on this platform) ----
#define WINAPI
#define APIENTRY
#define CALLBACK
#define PASCAL
#define WINAPIV
#define STDAPICALLTYPE
#define AFXAPI
#define STDMETHODCALLTYPE
#define _T(x) x
#define TEXT(x) x
#define _countof(a) (sizeof(a) / sizeof((a)[0]))

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// ---- Integer types ----
using BYTE = std::uint8_t;
using UCHAR = std::uint8_t;
using CHAR = char;
using BOOLEAN = BYTE;
using WORD = std::uint16_t;
using USHORT = std::uint16_t;
using SHORT = std::int16_t;
using DWORD = std::uint32_t;
using ULONG = std::uint32_t;
using LONG = std::int32_t;
using INT = int;
using UINT = unsigned int;
using BOOL = int;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using DWORD64 = std::uint64_t;
using DWORDLONG = std::uint64_t;
using INT8 = std::int8_t;
using UINT8 = std::uint8_t;
using INT16 = std::int16_t;
using UINT16 = std::uint16_t;
using INT32 = std::int32_t;
using UINT32 = std::uint32_t;
using INT64 = std::int64_t;
using UINT64 = std::uint64_t;
using LONG32 = std::int32_t;
using ULONG32 = std::uint32_t;
using LONG64 = std::int64_t;
using ULONG64 = std::uint64_t;
using FLOAT = float;
using DOUBLE = double;

using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using DWORD_PTR = ULONG_PTR;
using SIZE_T = std::size_t;
using SSIZE_T = std::ptrdiff_t;

using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using HRESULT = LONG;
using LSTATUS = LONG;
using ATOM = WORD;
using COLORREF = DWORD;
using LANGID = WORD;
using LCID = DWORD;

// Narrow text is CP932 bytes; the wide character of the Windows API is UTF-16.
using WCHAR = char16_t;
using TCHAR = char;
using VOID = void;

// ---- Pointer types ----
using PVOID = void*;
using LPVOID = void*;
using LPCVOID = const void*;
using PBYTE = BYTE*;
using LPBYTE = BYTE*;
using LPCBYTE = const BYTE*;
using PWORD = WORD*;
using LPWORD = WORD*;
using PDWORD = DWORD*;
using LPDWORD = DWORD*;
using PLONG = LONG*;
using LPLONG = LONG*;
using PULONG = ULONG*;
using PINT = int*;
using LPINT = int*;
using PUINT = UINT*;
using LPUINT = UINT*;
using PBOOL = BOOL*;
using LPBOOL = BOOL*;
using PSHORT = SHORT*;
using PUSHORT = USHORT*;
using PCHAR = char*;
using PSTR = char*;
using LPSTR = char*;
using PCSTR = const char*;
using LPCSTR = const char*;
using LPTSTR = char*;
using LPCTSTR = const char*;
using PTSTR = char*;
using PCTSTR = const char*;
using PWSTR = WCHAR*;
using LPWSTR = WCHAR*;
using PCWSTR = const WCHAR*;
using LPCWSTR = const WCHAR*;
using PLONGLONG = LONGLONG*;
using PULONGLONG = ULONGLONG*;
using PDWORD_PTR = DWORD_PTR*;
using PSIZE_T = SIZE_T*;

// ---- Handles ----
// HANDLE is untyped, as in Windows. The others are distinct pointer types so that the
// compiler tells a window from a device context; all of them convert to void*.
using HANDLE = void*;
using PHANDLE = HANDLE*;
using LPHANDLE = HANDLE*;
#define WV_DECLARE_HANDLE(name) \
  struct name##__ {             \
    int unused;                 \
  };                            \
  using name = name##__*
WV_DECLARE_HANDLE(HWND);
WV_DECLARE_HANDLE(HINSTANCE);
WV_DECLARE_HANDLE(HKEY);
WV_DECLARE_HANDLE(HDC);
WV_DECLARE_HANDLE(HPEN);
WV_DECLARE_HANDLE(HBRUSH);
WV_DECLARE_HANDLE(HFONT);
WV_DECLARE_HANDLE(HBITMAP);
WV_DECLARE_HANDLE(HPALETTE);
WV_DECLARE_HANDLE(HRGN);
WV_DECLARE_HANDLE(HMENU);
WV_DECLARE_HANDLE(HICON);
WV_DECLARE_HANDLE(HACCEL);
WV_DECLARE_HANDLE(HMONITOR);
WV_DECLARE_HANDLE(HRSRC);
WV_DECLARE_HANDLE(HGLRC);
#undef WV_DECLARE_HANDLE
using HMODULE = HINSTANCE;
using HCURSOR = HICON;
using HGDIOBJ = void*;
using HGLOBAL = HANDLE;
using HLOCAL = HANDLE;
using PHKEY = HKEY*;

// Function pointer as returned by GetProcAddress: cast to the real signature before a call.
// It is void (*)() (not INT_PTR (*)() as on Windows) because that is the generic function
// pointer type the compiler lets every cast go through without a -Wcast-function-type warning.
using FARPROC = void (*)();
using PROC = FARPROC;

#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)))

// ---- Constants ----
constexpr UINT MAX_PATH = 260;
constexpr DWORD INFINITE = 0xFFFFFFFFu;

// ---- Records ----
struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
using PRECT = RECT*;
using LPRECT = RECT*;
using LPCRECT = const RECT*;

struct POINT {
  LONG x;
  LONG y;
};
using PPOINT = POINT*;
using LPPOINT = POINT*;

struct SIZE {
  LONG cx;
  LONG cy;
};
using PSIZE = SIZE*;
using LPSIZE = SIZE*;

struct POINTS {
  SHORT x;
  SHORT y;
};

struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};
using PSYSTEMTIME = SYSTEMTIME*;
using LPSYSTEMTIME = SYSTEMTIME*;

// 100-nanosecond intervals since 1601-01-01, split in two 32-bit halves.
struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};
using PFILETIME = FILETIME*;
using LPFILETIME = FILETIME*;

union LARGE_INTEGER {
  struct {
    DWORD LowPart;
    LONG HighPart;
  } u;
  struct {
    DWORD LowPart;
    LONG HighPart;
  };
  LONGLONG QuadPart;
};
using PLARGE_INTEGER = LARGE_INTEGER*;

union ULARGE_INTEGER {
  struct {
    DWORD LowPart;
    DWORD HighPart;
  } u;
  struct {
    DWORD LowPart;
    DWORD HighPart;
  };
  ULONGLONG QuadPart;
};
using PULARGE_INTEGER = ULARGE_INTEGER*;

struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
};
using PSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

// ---- Word and colour helpers ----
constexpr WORD MAKEWORD(unsigned a, unsigned b) { return static_cast<WORD>((a & 0xFFu) | ((b & 0xFFu) << 8)); }
constexpr LONG MAKELONG(unsigned a, unsigned b) { return static_cast<LONG>((a & 0xFFFFu) | ((b & 0xFFFFu) << 16)); }
constexpr WORD LOWORD(ULONG_PTR l) { return static_cast<WORD>(l & 0xFFFFu); }
constexpr WORD HIWORD(ULONG_PTR l) { return static_cast<WORD>((l >> 16) & 0xFFFFu); }
constexpr BYTE LOBYTE(ULONG_PTR w) { return static_cast<BYTE>(w & 0xFFu); }
constexpr BYTE HIBYTE(ULONG_PTR w) { return static_cast<BYTE>((w >> 8) & 0xFFu); }
constexpr WPARAM MAKEWPARAM(unsigned l, unsigned h) { return static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(l, h))); }
constexpr LPARAM MAKELPARAM(unsigned l, unsigned h) { return static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(l, h))); }
constexpr LRESULT MAKELRESULT(unsigned l, unsigned h) {
  return static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(l, h)));
}
// Signed coordinates packed in an LPARAM (mouse messages).
constexpr int GET_X_LPARAM(LPARAM lp) { return static_cast<SHORT>(LOWORD(static_cast<ULONG_PTR>(lp))); }
constexpr int GET_Y_LPARAM(LPARAM lp) { return static_cast<SHORT>(HIWORD(static_cast<ULONG_PTR>(lp))); }

constexpr COLORREF RGB(unsigned r, unsigned g, unsigned b) {
  return static_cast<COLORREF>((r & 0xFFu) | ((g & 0xFFu) << 8) | ((b & 0xFFu) << 16));
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFFu); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFFu); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFFu); }

constexpr LANGID MAKELANGID(unsigned primary, unsigned sub) { return static_cast<LANGID>((sub << 10) | primary); }
constexpr WORD PRIMARYLANGID(LANGID id) { return static_cast<WORD>(id & 0x3FFu); }
constexpr WORD SUBLANGID(LANGID id) { return static_cast<WORD>(id >> 10); }
constexpr WORD LANG_NEUTRAL = 0x00;
constexpr WORD LANG_ENGLISH = 0x09;
constexpr WORD LANG_JAPANESE = 0x11;
constexpr WORD SUBLANG_NEUTRAL = 0x00;
constexpr WORD SUBLANG_DEFAULT = 0x01;
constexpr WORD SUBLANG_SYS_DEFAULT = 0x02;
constexpr WORD SUBLANG_ENGLISH_US = 0x01;
constexpr WORD SUBLANG_JAPANESE_JAPAN = 0x01;

// ---- Memory helpers ----
inline void ZeroMemory(void* p, SIZE_T n) { std::memset(p, 0, n); }
inline void FillMemory(void* p, SIZE_T n, BYTE v) { std::memset(p, v, n); }
inline void CopyMemory(void* d, const void* s, SIZE_T n) { std::memcpy(d, s, n); }
inline void MoveMemory(void* d, const void* s, SIZE_T n) { std::memmove(d, s, n); }

// ---- Width checks: these are what the stored files and the 32-bit callers rely on ----
static_assert(sizeof(BYTE) == 1 && sizeof(WORD) == 2 && sizeof(DWORD) == 4 && sizeof(LONG) == 4);
static_assert(sizeof(ULONG) == 4 && sizeof(INT) == 4 && sizeof(UINT) == 4 && sizeof(BOOL) == 4);
static_assert(sizeof(LONGLONG) == 8 && sizeof(ULONGLONG) == 8);
static_assert(sizeof(LONG_PTR) == sizeof(void*) && sizeof(ULONG_PTR) == sizeof(void*));
static_assert(sizeof(INT_PTR) == sizeof(void*) && sizeof(UINT_PTR) == sizeof(void*));
static_assert(sizeof(WPARAM) == sizeof(void*) && sizeof(LPARAM) == sizeof(void*));
static_assert(sizeof(LRESULT) == sizeof(void*) && sizeof(HANDLE) == sizeof(void*));
static_assert(sizeof(WCHAR) == 2 && sizeof(COLORREF) == 4);
static_assert(sizeof(RECT) == 16 && sizeof(POINT) == 8 && sizeof(SIZE) == 8);
static_assert(sizeof(SYSTEMTIME) == 16 && sizeof(FILETIME) == 8);
static_assert(sizeof(LARGE_INTEGER) == 8 && sizeof(ULARGE_INTEGER) == 8);
