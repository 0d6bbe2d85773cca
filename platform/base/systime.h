// Time, memory status, version and system information, and the user's language.
//
// Everything a test may need to fix is injectable: the monotonic clock behind GetTickCount and
// QueryPerformanceCounter (wv::FakeClock), the wall clock behind GetLocalTime (wv::FakeWallClock),
// the memory status (wv::SetMemoryStatusOverride), the version and processor description
// (wv::SetSystemProfile) and the language (wv::SetLanguageOverride, or WV_LANGID=1041/1033 in
// the environment).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/wintypes.h"

// ---- Ticks and the performance counter ----
DWORD GetTickCount();
ULONGLONG GetTickCount64();
// The counter runs at 10 MHz (the frequency current Windows reports).
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
DWORD timeGetTime();

// ---- Wall clock ----
void GetLocalTime(LPSYSTEMTIME time);
void GetSystemTime(LPSYSTEMTIME time);
void GetSystemTimeAsFileTime(LPFILETIME time);
BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime);
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime);
BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime);
BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime);
// DOS date: bits 0-4 day, 5-8 month, 9-15 years since 1980; DOS time: bits 0-4 seconds/2,
// 5-10 minutes, 11-15 hours. FALSE for times before 1980 or after 2107.
BOOL FileTimeToDosDateTime(const FILETIME* fileTime, LPWORD dosDate, LPWORD dosTime);
BOOL DosDateTimeToFileTime(WORD dosDate, WORD dosTime, LPFILETIME fileTime);
LONG CompareFileTime(const FILETIME* a, const FILETIME* b);

// The clock interrupt's step of the time of day: *increment is the interval between two
// updates (100-ns units; the resolution of the coarse system clock), *adjustment what each
// update adds, and *disabled is TRUE: the system keeps the clock in step by its own means, so
// the adjustment equals the increment.
BOOL GetSystemTimeAdjustment(PDWORD adjustment, PDWORD increment, PBOOL disabled);

// ---- Memory status ----
struct MEMORYSTATUSEX {
  DWORD dwLength;
  DWORD dwMemoryLoad;
  DWORDLONG ullTotalPhys;
  DWORDLONG ullAvailPhys;
  DWORDLONG ullTotalPageFile;
  DWORDLONG ullAvailPageFile;
  DWORDLONG ullTotalVirtual;
  DWORDLONG ullAvailVirtual;
  DWORDLONG ullAvailExtendedVirtual;
};
using LPMEMORYSTATUSEX = MEMORYSTATUSEX*;
struct MEMORYSTATUS {
  DWORD dwLength;
  DWORD dwMemoryLoad;
  SIZE_T dwTotalPhys;
  SIZE_T dwAvailPhys;
  SIZE_T dwTotalPageFile;
  SIZE_T dwAvailPageFile;
  SIZE_T dwTotalVirtual;
  SIZE_T dwAvailVirtual;
};
using LPMEMORYSTATUS = MEMORYSTATUS*;
// Fails (FALSE, ERROR_INVALID_PARAMETER) unless dwLength is sizeof(MEMORYSTATUSEX).
BOOL GlobalMemoryStatusEx(LPMEMORYSTATUSEX status);
// Values above the SIZE_T range are clamped, as Windows does for 32-bit callers.
void GlobalMemoryStatus(LPMEMORYSTATUS status);

// ---- Version and system information ----
struct OSVERSIONINFO {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
};
struct OSVERSIONINFOEX {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
  WORD wServicePackMajor;
  WORD wServicePackMinor;
  WORD wSuiteMask;
  BYTE wProductType;
  BYTE wReserved;
};
using LPOSVERSIONINFO = OSVERSIONINFO*;
using LPOSVERSIONINFOEX = OSVERSIONINFOEX*;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;
constexpr BYTE VER_NT_WORKSTATION = 1;
// Accepts OSVERSIONINFO or OSVERSIONINFOEX by their dwOSVersionInfoSize; FALSE otherwise.
BOOL GetVersionEx(LPOSVERSIONINFO info);
inline BOOL GetVersionEx(LPOSVERSIONINFOEX info) { return GetVersionEx(reinterpret_cast<LPOSVERSIONINFO>(info)); }
DWORD GetVersion();

struct SYSTEM_INFO {
  union {
    DWORD dwOemId;
    struct {
      WORD wProcessorArchitecture;
      WORD wReserved;
    };
  };
  DWORD dwPageSize;
  LPVOID lpMinimumApplicationAddress;
  LPVOID lpMaximumApplicationAddress;
  DWORD_PTR dwActiveProcessorMask;
  DWORD dwNumberOfProcessors;
  DWORD dwProcessorType;
  DWORD dwAllocationGranularity;
  WORD wProcessorLevel;
  WORD wProcessorRevision;
};
using LPSYSTEM_INFO = SYSTEM_INFO*;
constexpr WORD PROCESSOR_ARCHITECTURE_INTEL = 0;
constexpr WORD PROCESSOR_ARCHITECTURE_AMD64 = 9;
constexpr DWORD PROCESSOR_INTEL_386 = 386;
constexpr DWORD PROCESSOR_INTEL_PENTIUM = 586;
constexpr DWORD PROCESSOR_AMD_X8664 = 8664;
// The process's view (x86 in the 32-bit build) and the machine's view (always x64 here).
void GetSystemInfo(LPSYSTEM_INFO info);
void GetNativeSystemInfo(LPSYSTEM_INFO info);
BOOL IsWow64Process(HANDLE process, PBOOL wow64);

// ---- Language ----
// 1041 (Japanese) when the locale (LC_ALL, LC_MESSAGES, LANG) names Japanese, else 1033.
LANGID GetUserDefaultLangID();
LANGID GetSystemDefaultLangID();
LANGID GetUserDefaultUILanguage();
LANGID GetSystemDefaultUILanguage();
LCID GetUserDefaultLCID();
LCID GetThreadLocale();

namespace wv {

// ---- Test clock for GetTickCount, GetTickCount64, timeGetTime and QueryPerformanceCounter ----
// While an instance lives it replaces the monotonic clock. With sleepAdvances, Sleep(ms)
// advances it by ms and returns at once.
class FakeClock {
 public:
  explicit FakeClock(std::uint64_t startNanoseconds = 0, bool sleepAdvances = false);
  ~FakeClock();
  FakeClock(const FakeClock&) = delete;
  FakeClock& operator=(const FakeClock&) = delete;
  void AdvanceNanoseconds(std::uint64_t ns);
  void AdvanceMilliseconds(std::uint64_t ms) { AdvanceNanoseconds(ms * 1000000ull); }
  void SetNanoseconds(std::uint64_t ns);
  std::uint64_t Nanoseconds() const;
};
// Monotonic nanoseconds of the (possibly fake) clock.
std::uint64_t MonotonicNanoseconds();
// True while a FakeClock with sleepAdvances is installed; Sleep then advances it instead.
bool FakeSleep(DWORD milliseconds);

// ---- Test wall clock for GetLocalTime/GetSystemTime: a fixed local time that can advance ----
class FakeWallClock {
 public:
  explicit FakeWallClock(const SYSTEMTIME& localTime);
  ~FakeWallClock();
  FakeWallClock(const FakeWallClock&) = delete;
  FakeWallClock& operator=(const FakeWallClock&) = delete;
  void AdvanceMilliseconds(std::int64_t ms);
};
// Seconds since 1970 (UTC) of the (possibly fake) wall clock; what time() gives on Windows.
std::int64_t WallClockSeconds();

// ---- Memory status ----
// Parses /proc/meminfo text (MemTotal, MemAvailable or MemFree+Buffers+Cached, SwapTotal,
// SwapFree). FALSE when MemTotal is missing or a line is malformed.
bool ParseMemInfo(std::string_view text, MEMORYSTATUSEX* status);
// Replaces what GlobalMemoryStatus(Ex) report (nullptr restores /proc/meminfo).
void SetMemoryStatusOverride(const MEMORYSTATUSEX* status);

// ---- Version and processor description ----
struct SystemProfile {
  DWORD majorVersion = 10;
  DWORD minorVersion = 0;
  DWORD buildNumber = 19045;
  std::string servicePack;          // CP932, at most 127 bytes used
  DWORD numberOfProcessors = 0;     // 0: the machine's count
  std::string processorName;        // "" : from /proc/cpuinfo ("model name")
  std::string processorIdentifier;  // "" : "Intel64 Family 6 Model m Stepping s" from /proc/cpuinfo
  std::string processorVendor;      // "" : from /proc/cpuinfo ("vendor_id")
  DWORD processorMHz = 0;           // 0  : from /proc/cpuinfo ("cpu MHz")
};
// The profile with every empty field filled from the machine.
SystemProfile GetSystemProfile();
// Replaces the configurable values (empty/zero fields stay taken from the machine).
void SetSystemProfile(const SystemProfile& profile);
void ResetSystemProfile();

// ---- Language ----
// 0 restores the locale's choice.
void SetLanguageOverride(LANGID language);
// The language from a locale name such as "ja_JP.UTF-8": 1041 for Japanese, else 1033.
LANGID LanguageFromLocaleName(std::string_view locale);

}  // namespace wv
