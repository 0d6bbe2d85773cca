/*
 * Checks the Windows time, memory, system-information and language calls of the platform layer.
 * While a FakeClock or FakeWallClock object exists it replaces the tick clock or the wall clock,
 * so the expected values are exact. Tests without a fake read the real clock or machine and check
 * only ranges. SetMemoryStatusOverride, SetSystemProfile and SetLanguageOverride install
 * process-wide values, and each test undoes these before it ends.
 */
#include "platform/base/systime.h"

#include <time.h>

#include <gtest/gtest.h>

#include "platform/base/registry.h"
#include "platform/base/threads.h"

namespace {

// Starting at 5,000,000,000 ns gives 5000 ms of ticks and 50,000,000 counter units, since one unit
// of the 10 MHz counter is 100 ns. The 1500 ns step adds 15 units but no whole millisecond.
// Because sleepAdvances is true, Sleep(250) moves the ticks to 5250.
TEST(Clock, FakeClockDrivesTicksAndTheCounter) {
  wv::FakeClock clock(5'000'000'000ull, /*sleepAdvances=*/true);
  EXPECT_EQ(GetTickCount(), 5000u);
  LARGE_INTEGER freq, count;
  ASSERT_TRUE(QueryPerformanceFrequency(&freq));
  EXPECT_EQ(freq.QuadPart, 10'000'000);
  QueryPerformanceCounter(&count);
  EXPECT_EQ(count.QuadPart, 50'000'000);
  clock.AdvanceNanoseconds(1'500);
  QueryPerformanceCounter(&count);
  EXPECT_EQ(count.QuadPart, 50'000'015);
  Sleep(250);  // advances the fake clock instead of sleeping
  EXPECT_EQ(GetTickCount(), 5250u);
  // 2^32 ms plus 7 ms: GetTickCount keeps the low 32 bits and gives 7, while GetTickCount64 keeps
  // the whole count.
  clock.SetNanoseconds((1ull << 32) * 1'000'000ull + 7'000'000ull);
  EXPECT_EQ(GetTickCount(), 7u);  // wraps after 49.7 days as on Windows
  EXPECT_EQ(GetTickCount64(), (1ull << 32) + 7u);
}

TEST(Clock, RealClockMovesForward) {
  const ULONGLONG a = GetTickCount64();
  Sleep(15);
  EXPECT_GE(GetTickCount64() - a, 10u);
}

// Only the date and time fields are filled in; wDayOfWeek stays 0, and the conversion fills it in.
SYSTEMTIME MakeTime(WORD y, WORD mo, WORD d, WORD h, WORD mi, WORD s, WORD ms) {
  SYSTEMTIME t{};
  t.wYear = y;
  t.wMonth = mo;
  t.wDay = d;
  t.wHour = h;
  t.wMinute = mi;
  t.wSecond = s;
  t.wMilliseconds = ms;
  return t;
}

TEST(WallClock, FileTimeConversionsRoundTrip) {
  const SYSTEMTIME in = MakeTime(2024, 2, 29, 12, 34, 56, 789);
  FILETIME ft;
  ASSERT_TRUE(SystemTimeToFileTime(&in, &ft));
  SYSTEMTIME out;
  ASSERT_TRUE(FileTimeToSystemTime(&ft, &out));
  EXPECT_EQ(out.wYear, 2024);
  EXPECT_EQ(out.wMonth, 2);
  EXPECT_EQ(out.wDay, 29);
  EXPECT_EQ(out.wDayOfWeek, 4);  // a Thursday
  EXPECT_EQ(out.wMilliseconds, 789);

  // FILETIME counts 100 ns units from 1 January 1601, and 1970 begins 116444736000000000 units
  // later.
  const SYSTEMTIME epoch = MakeTime(1970, 1, 1, 0, 0, 0, 0);
  ASSERT_TRUE(SystemTimeToFileTime(&epoch, &ft));
  EXPECT_EQ((static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime, 116444736000000000ull);

  // 2023 is not a leap year, and 24 is outside the hours 0 to 23, so both conversions fail.
  const SYSTEMTIME bad = MakeTime(2023, 2, 29, 0, 0, 0, 0);
  EXPECT_FALSE(SystemTimeToFileTime(&bad, &ft));
  const SYSTEMTIME badHour = MakeTime(2023, 1, 1, 24, 0, 0, 0);
  EXPECT_FALSE(SystemTimeToFileTime(&badHour, &ft));
}

TEST(WallClock, DosDateTime) {
  const SYSTEMTIME t = MakeTime(2021, 7, 15, 13, 45, 31, 0);
  FILETIME ft;
  ASSERT_TRUE(SystemTimeToFileTime(&t, &ft));
  WORD date = 0, time = 0;
  ASSERT_TRUE(FileTimeToDosDateTime(&ft, &date, &time));
  // A DOS date holds years since 1980 from bit 9 up, the month in bits 5 to 8 and the day in bits
  // 0 to 4. A DOS time holds the hour from bit 11 and the minute from bit 5, and stores seconds
  // halved, so 31 s becomes 15.
  EXPECT_EQ(date, ((2021 - 1980) << 9) | (7 << 5) | 15);
  EXPECT_EQ(time, (13 << 11) | (45 << 5) | 15);  // two-second resolution
  // 1979 comes before the DOS year origin of 1980, so this date has no DOS form.
  const SYSTEMTIME early = MakeTime(1979, 12, 31, 0, 0, 0, 0);
  ASSERT_TRUE(SystemTimeToFileTime(&early, &ft));
  EXPECT_FALSE(FileTimeToDosDateTime(&ft, &date, &time));
  FILETIME back;
  // The stored 15 comes back as 30 seconds, so the odd second is lost.
  ASSERT_TRUE(DosDateTimeToFileTime(date = ((2021 - 1980) << 9) | (7 << 5) | 15, time, &back));
  SYSTEMTIME st;
  FileTimeToSystemTime(&back, &st);
  EXPECT_EQ(st.wSecond, 30);
}

TEST(WallClock, FakeLocalTime) {
  wv::FakeWallClock clock(MakeTime(2025, 3, 1, 8, 30, 0, 0));
  SYSTEMTIME now;
  GetLocalTime(&now);
  EXPECT_EQ(now.wYear, 2025);
  EXPECT_EQ(now.wMonth, 3);
  EXPECT_EQ(now.wHour, 8);
  EXPECT_EQ(now.wMinute, 30);
  // 90,000 ms is 1 min 30 s, taking 08:30:00 to 08:31:30.
  clock.AdvanceMilliseconds(90'000);
  GetLocalTime(&now);
  EXPECT_EQ(now.wMinute, 31);
  EXPECT_EQ(now.wSecond, 30);
}

TEST(Memory, ParseMemInfo) {
  MEMORYSTATUSEX s{};
  ASSERT_TRUE(
      wv::ParseMemInfo("MemTotal:       16000000 kB\nMemFree:  1000 kB\nMemAvailable:    8000000 kB\n"
                       "SwapTotal: 2000 kB\nSwapFree: 1000 kB\nHugePages_Total:       0\n",
                       &s));
  EXPECT_EQ(s.ullTotalPhys, 16000000ull * 1024);
  EXPECT_EQ(s.ullAvailPhys, 8000000ull * 1024);
  // The load is the used share: (16,000,000 − 8,000,000) / 16,000,000 = 50 percent. The page file
  // total adds swap to physical memory, and kB values are multiplied by 1024.
  EXPECT_EQ(s.dwMemoryLoad, 50u);
  EXPECT_EQ(s.ullTotalPageFile, (16000000ull + 2000) * 1024);
  EXPECT_EQ(s.dwLength, sizeof(MEMORYSTATUSEX));
  // Without MemAvailable: free + buffers + cached.
  ASSERT_TRUE(wv::ParseMemInfo("MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 50 kB\nCached: 150 kB\n", &s));
  EXPECT_EQ(s.ullAvailPhys, 300ull * 1024);

  // 18014398509481984 is 2^54, and times 1024 it reaches 2^64, one past the 64-bit range.
  const char* bad[] = {
      "",                                     // nothing
      "MemFree: 100 kB\n",                    // no total
      "MemTotal: lots\n",                     // not a number
      "MemTotal 100 kB\n",                    // no colon
      "MemTotal: 100 MB\n",                   // unknown unit
      "MemTotal: 99999999999999999999 kB\n",  // overflows
      "MemTotal: 18014398509481984 kB\n",     // overflows when scaled
  };
  for (const char* text : bad) EXPECT_FALSE(wv::ParseMemInfo(text, &s)) << text;
}

TEST(Memory, OverrideAndLengthCheck) {
  MEMORYSTATUSEX fixed{};
  fixed.dwLength = sizeof(fixed);
  // 6 GiB does not fit a 32-bit SIZE_T, so GlobalMemoryStatus clamps it there and passes it
  // through on 64-bit builds.
  fixed.ullTotalPhys = 8ull << 30;
  fixed.ullAvailPhys = 6ull << 30;
  wv::SetMemoryStatusOverride(&fixed);
  MEMORYSTATUSEX s{};
  s.dwLength = sizeof(s);
  ASSERT_TRUE(GlobalMemoryStatusEx(&s));
  EXPECT_EQ(s.ullAvailPhys, 6ull << 30);
  MEMORYSTATUS small{};
  GlobalMemoryStatus(&small);
  if (sizeof(SIZE_T) == 4) {
    EXPECT_EQ(small.dwAvailPhys, static_cast<SIZE_T>(-1));  // clamped for 32-bit callers
  } else {
    EXPECT_EQ(small.dwAvailPhys, static_cast<SIZE_T>(6ull << 30));
  }
  wv::SetMemoryStatusOverride(nullptr);
  // A dwLength shorter than the structure is refused.
  s.dwLength = 12;
  EXPECT_FALSE(GlobalMemoryStatusEx(&s));
  s.dwLength = sizeof(s);
  ASSERT_TRUE(GlobalMemoryStatusEx(&s));  // the real machine
  EXPECT_GT(s.ullTotalPhys, 0u);
  EXPECT_LE(s.ullAvailPhys, s.ullTotalPhys);
}

TEST(SystemInfo, VersionAndProcessorAreConfigurable) {
  wv::SystemProfile p;
  p.majorVersion = 6;
  p.minorVersion = 1;
  p.buildNumber = 7601;
  p.servicePack = "Service Pack 1";
  p.processorName = "Test CPU @ 3.00GHz";
  p.processorMHz = 3000;
  p.numberOfProcessors = 2;
  // One profile feeds GetVersionEx, GetSystemInfo and the processor registry values;
  // ResetSystemProfile takes the test CPU out again.
  wv::SetSystemProfile(p);
  OSVERSIONINFOEX v{};
  v.dwOSVersionInfoSize = sizeof(v);
  ASSERT_TRUE(GetVersionEx(&v));
  EXPECT_EQ(v.dwMajorVersion, 6u);
  EXPECT_EQ(v.dwBuildNumber, 7601u);
  EXPECT_STREQ(v.szCSDVersion, "Service Pack 1");
  EXPECT_EQ(v.dwPlatformId, VER_PLATFORM_WIN32_NT);
  OSVERSIONINFO bad{};
  bad.dwOSVersionInfoSize = 3;
  EXPECT_FALSE(GetVersionEx(&bad));

  SYSTEM_INFO native, own;
  GetNativeSystemInfo(&native);
  GetSystemInfo(&own);
  // GetSystemInfo reports the architecture of the calling build, which is Intel when pointers are
  // 4 bytes.
  EXPECT_EQ(native.wProcessorArchitecture, PROCESSOR_ARCHITECTURE_AMD64);
  EXPECT_EQ(own.wProcessorArchitecture,
            sizeof(void*) == 8 ? PROCESSOR_ARCHITECTURE_AMD64 : PROCESSOR_ARCHITECTURE_INTEL);
  EXPECT_EQ(native.dwNumberOfProcessors, 2u);
  // Two processors set one mask bit each, which gives 3.
  EXPECT_EQ(native.dwActiveProcessorMask, 3u);

  // The processor description is where a Windows program reads it.
  auto& reg = wv::Registry::Instance();
  const char* cpu0 = "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";
  EXPECT_EQ(reg.GetString(wv::Hive::LocalMachine, cpu0, "ProcessorNameString"), "Test CPU @ 3.00GHz");
  EXPECT_EQ(reg.GetDword(wv::Hive::LocalMachine, cpu0, "~MHz"), 3000u);
  wv::ResetSystemProfile();
  EXPECT_NE(reg.GetString(wv::Hive::LocalMachine, cpu0, "ProcessorNameString"), "Test CPU @ 3.00GHz");
}

TEST(Language, FromLocaleAndOverride) {
  // 1041 and 1033 are the Windows IDs for Japanese and US English. jav_ID falls back to 1033, so a
  // name that only begins with "ja" does not count as Japanese.
  EXPECT_EQ(wv::LanguageFromLocaleName("ja_JP.UTF-8"), 1041);
  EXPECT_EQ(wv::LanguageFromLocaleName("ja"), 1041);
  EXPECT_EQ(wv::LanguageFromLocaleName("en_US.UTF-8"), 1033);
  EXPECT_EQ(wv::LanguageFromLocaleName("C"), 1033);
  EXPECT_EQ(wv::LanguageFromLocaleName("jav_ID"), 1033);
  wv::SetLanguageOverride(1041);
  EXPECT_EQ(GetUserDefaultLangID(), 1041);
  EXPECT_EQ(GetUserDefaultUILanguage(), 1041);
  wv::SetLanguageOverride(1033);
  EXPECT_EQ(GetUserDefaultLangID(), 1033);
  wv::SetLanguageOverride(0);
}

TEST(SystemTimeAdjustment, TheIncrementIsTheCoarseClocksStep) {
  DWORD adjustment = 0, increment = 0;
  BOOL disabled = FALSE;
  ASSERT_TRUE(GetSystemTimeAdjustment(&adjustment, &increment, &disabled));
  timespec resolution{};
  ASSERT_EQ(clock_getres(CLOCK_REALTIME_COARSE, &resolution), 0);
  // The resolution is turned into 100 ns units and rounded up: a 4,000,000 ns step gives 40,000,
  // and a 1 ns step still gives 1.
  EXPECT_EQ(increment, static_cast<DWORD>((resolution.tv_sec * 1000000000LL + resolution.tv_nsec + 99) / 100));
  EXPECT_GT(increment, 0u);
  EXPECT_EQ(adjustment, increment);
  EXPECT_TRUE(disabled);
  EXPECT_FALSE(GetSystemTimeAdjustment(nullptr, &increment, &disabled));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
