/*
 * Provides Win32-style time, memory, version, system-information and language calls on top of
 * Linux clocks, /proc files and the environment. Every time call draws on one of two shared
 * readings: MonotonicNanoseconds for ticks and counters, or WallMicroseconds for calendar time.
 * Each of these returns a fake value while a FakeClock or FakeWallClock is live, and each fake
 * state has its own mutex. Calendar conversions pass through microseconds since 1970 and day
 * arithmetic, and FILETIME is the same instant counted in 100 ns ticks from 1601. The profile,
 * memory and language calls each check a settable override before detecting values from the
 * system.
 */
#include "platform/base/systime.h"

#include <sys/sysinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/base/internal.h"
#include "platform/base/mbcs.h"

namespace {

// ---- Clocks ----
struct FakeClockState {
  // Every reader and writer of the fields below holds this.
  std::mutex mutex;
  // While true, MonotonicNanoseconds returns ns instead of reading the real clock.
  bool active = false;
  // While this and active are both true, FakeSleep adds the requested time to ns and returns true.
  bool sleepAdvances = false;
  std::uint64_t ns = 0;
};
FakeClockState& Fake() {
  static auto* state = new FakeClockState;  // never destroyed: used at exit
  return *state;
}

struct FakeWallState {
  std::mutex mutex;
  bool active = false;
  // The faked reading in microseconds since 1970 UTC, returned while active.
  std::int64_t unixMicroseconds = 0;
};
FakeWallState& FakeWall() {
  static auto* state = new FakeWallState;  // never destroyed: used at exit
  return *state;
}

// The single source for every wall-clock call below: the fake reading if a FakeWallClock is live,
// else CLOCK_REALTIME. The lock is dropped before the real clock is read.
std::int64_t WallMicroseconds() {
  {
    FakeWallState& f = FakeWall();
    std::lock_guard<std::mutex> lock(f.mutex);
    if (f.active) return f.unixMicroseconds;
  }
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  // Nanoseconds are cut to whole microseconds.
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// ---- Calendar arithmetic (proleptic Gregorian, days since 1970-01-01) ----
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Counts years from March, so the leap day falls at the end of the year: January and February
  // belong to the year before. Eras are 400-year blocks of 146097 days. Worked case 1970-01-01:
  // y=1969, era=4, yoe=369, doy=306, doe=135080, and 4*146097+135080-719468 = 0.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Inverse of DaysFromCivil: day 0 gives 1970-01-01, and day -1 gives 1969-12-31. The era division
// rounds toward minus infinity by hand, so negative days map to earlier years.
void CivilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp + (mp < 10 ? 3 : -9);
  y += m <= 2;
}

// A century year is leap only when divisible by 400, so 1900 is not leap and 2000 is.
bool IsLeap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned DaysInMonth(std::int64_t y, unsigned m) {
  static const unsigned days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // m must be 1-12. SystemTimeToMicroseconds checks the month before it gets here.
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

constexpr std::int64_t kFileTimeUnixOffsetSeconds = 11644473600LL;  // 1601-01-01 to 1970-01-01
constexpr std::int64_t kTicksPerSecond = 10000000LL;

// One 64-bit count of 100 ns ticks since 1601.
std::uint64_t FileTimeValue(const FILETIME* f) {
  return (static_cast<std::uint64_t>(f->dwHighDateTime) << 32) | f->dwLowDateTime;
}

void SetFileTimeValue(LPFILETIME f, std::uint64_t v) {
  f->dwLowDateTime = static_cast<DWORD>(v & 0xFFFFFFFFu);
  f->dwHighDateTime = static_cast<DWORD>(v >> 32);
}

// Microseconds since 1970 (UTC) -> SYSTEMTIME of the same clock reading.
void MicrosecondsToSystemTime(std::int64_t us, LPSYSTEMTIME st) {
  // Integer division truncates toward zero, so both remainders are adjusted downward. For us = -1,
  // secs becomes -1 and rem 999999, which gives 1969-12-31 23:59:59.999.
  std::int64_t secs = us / 1000000;
  std::int64_t rem = us % 1000000;
  if (rem < 0) {
    rem += 1000000;
    --secs;
  }
  std::int64_t days = secs / 86400;
  std::int64_t sod = secs % 86400;
  if (sod < 0) {
    sod += 86400;
    --days;
  }
  std::int64_t y;
  unsigned m, d;
  CivilFromDays(days, y, m, d);
  st->wYear = static_cast<WORD>(y);
  st->wMonth = static_cast<WORD>(m);
  st->wDay = static_cast<WORD>(d);
  // days % 7 lies in -6..6, and adding 11 keeps it positive. Day -1 gives (−1+11)%7 = 3, a
  // Wednesday.
  st->wDayOfWeek = static_cast<WORD>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday (4)
  st->wHour = static_cast<WORD>(sod / 3600);
  st->wMinute = static_cast<WORD>((sod / 60) % 60);
  st->wSecond = static_cast<WORD>(sod % 60);
  st->wMilliseconds = static_cast<WORD>(rem / 1000);
}

// Rejects any field out of range and any day the month does not have, so February 29 passes only
// in a leap year. wDayOfWeek is not checked. Years before 1970 give a negative count.
bool SystemTimeToMicroseconds(const SYSTEMTIME* st, std::int64_t& us) {
  if (st->wYear < 1601 || st->wYear > 30827 || st->wMonth < 1 || st->wMonth > 12 || st->wDay < 1 ||
      st->wDay > DaysInMonth(st->wYear, st->wMonth) || st->wHour > 23 || st->wMinute > 59 || st->wSecond > 59 ||
      st->wMilliseconds > 999) {
    return false;
  }
  const std::int64_t days = DaysFromCivil(st->wYear, st->wMonth, st->wDay);
  us = ((days * 86400 + st->wHour * 3600 + st->wMinute * 60 + st->wSecond) * 1000 + st->wMilliseconds) * 1000;
  return true;
}

// Offset of local time from UTC, in seconds, at a given UTC instant.
long LocalOffsetAt(std::int64_t unixSeconds) {
  const time_t t = static_cast<time_t>(unixSeconds);
  tm local{};
  if (localtime_r(&t, &local) == nullptr) return 0;
  return local.tm_gmtoff;
}

// ---- Memory status ----
std::mutex& MemoryMutex() {
  static auto* m = new std::mutex;  // never destroyed: used at exit
  return *m;
}
// Both are read and written only under MemoryMutex. When set, GlobalMemoryStatusEx returns
// memoryOverride instead of measuring.
bool memoryOverrideSet = false;
MEMORYSTATUSEX memoryOverride{};

// Reads in 4096-byte blocks and stops once `limit` bytes or more are held, so the result can pass
// limit by less than one block. A file that cannot be opened gives an empty string.
std::string ReadSmallFile(const char* path, std::size_t limit = 1 << 20) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string text;
  char buf[4096];
  while (text.size() < limit && in.read(buf, sizeof(buf)).gcount() > 0) {
    text.append(buf, static_cast<std::size_t>(in.gcount()));
  }
  return text;
}

DWORDLONG TotalVirtualForProcess() {
  if constexpr (sizeof(void*) == 4) {
    return 0x7FFE0000ull;  // 2 GB user space of a 32-bit process
  } else {
    return 0x7FFFFFFE0000ull;  // 128 TB
  }
}

// VmSize is given in kB and converted to bytes. "VmSize:   123456 kB" gives 126418944, and a
// missing line gives 0.
DWORDLONG ProcessVirtualSize() {
  const std::string status = ReadSmallFile("/proc/self/status");
  const std::size_t p = status.find("VmSize:");
  if (p == std::string::npos) return 0;
  return std::strtoull(status.c_str() + p + 7, nullptr, 10) * 1024ull;
}

// ---- System profile and language ----
std::mutex& ProfileMutex() {
  static auto* m = new std::mutex;  // never destroyed: used at exit
  return *m;
}
// Holds what SetSystemProfile was last given, guarded by ProfileMutex. Zero or empty fields are
// filled in by GetSystemProfile.
wv::SystemProfile& ConfiguredProfile() {
  static auto* profile = new wv::SystemProfile;  // never destroyed: used at exit
  return *profile;
}
// 0 means no override. GetUserDefaultLangID checks this before anything else.
std::atomic<LANGID> languageOverride{0};

struct CpuInfo {
  std::string vendor;
  std::string modelName;
  // Kept when /proc/cpuinfo has no "cpu family" line.
  unsigned family = 6;
  unsigned model = 0;
  unsigned stepping = 0;
  double mhz = 0;
};

CpuInfo ReadCpuInfo() {
  CpuInfo info;
  std::istringstream in(ReadSmallFile("/proc/cpuinfo"));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) break;  // first processor only
    // Lines without a colon are skipped. Keys lose trailing spaces and tabs, and values lose
    // leading spaces, before the exact key comparisons below.
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string key = line.substr(0, colon);
    while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.pop_back();
    std::string value = line.substr(colon + 1);
    while (!value.empty() && value.front() == ' ') value.erase(0, 1);
    if (key == "vendor_id")
      info.vendor = value;
    else if (key == "model name")
      info.modelName = value;
    else if (key == "cpu family")
      info.family = static_cast<unsigned>(std::strtoul(value.c_str(), nullptr, 10));
    else if (key == "model")
      info.model = static_cast<unsigned>(std::strtoul(value.c_str(), nullptr, 10));
    else if (key == "stepping")
      info.stepping = static_cast<unsigned>(std::strtoul(value.c_str(), nullptr, 10));
    else if (key == "cpu MHz")
      info.mhz = std::strtod(value.c_str(), nullptr);
  }
  return info;
}

// The processor does not change while the program runs, and reading /proc/cpuinfo costs the kernel
// a pass over every processor (milliseconds on a busy machine): it is read once. The settings store
// asks at every load of its file.
const CpuInfo& MachineCpuInfo() {
  static const auto* info = new CpuInfo(ReadCpuInfo());  // never destroyed: the store's save at exit asks
  return *info;
}

// With native set, the machine is reported as 64-bit even in a 32-bit build. Otherwise the report
// follows the pointer width. The processor level is the CPU family. The revision packs the model
// into the high byte and the stepping into the low byte, so model 158 and stepping 10 give 0x9E0A.
void FillSystemInfo(LPSYSTEM_INFO info, bool native) {
  std::memset(info, 0, sizeof(*info));
  const wv::SystemProfile profile = wv::GetSystemProfile();
  const CpuInfo& cpu = MachineCpuInfo();
  const bool x64 = native || sizeof(void*) == 8;
  info->wProcessorArchitecture = x64 ? PROCESSOR_ARCHITECTURE_AMD64 : PROCESSOR_ARCHITECTURE_INTEL;
  const long page = sysconf(_SC_PAGESIZE);
  info->dwPageSize = page > 0 ? static_cast<DWORD>(page) : 4096;
  info->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(static_cast<ULONG_PTR>(0x10000));
  info->lpMaximumApplicationAddress =
      reinterpret_cast<LPVOID>(static_cast<ULONG_PTR>(sizeof(void*) == 8 ? 0x7FFFFFFEFFFFull : 0x7FFEFFFFull));
  info->dwNumberOfProcessors = profile.numberOfProcessors;
  const unsigned bits = static_cast<unsigned>(sizeof(DWORD_PTR) * 8);
  // One bit per processor, so 4 processors give 0xF. At or above the word width every bit is set,
  // since shifting by the full width is undefined.
  info->dwActiveProcessorMask = profile.numberOfProcessors >= bits
                                    ? ~static_cast<DWORD_PTR>(0)
                                    : (static_cast<DWORD_PTR>(1) << profile.numberOfProcessors) - 1;
  info->dwProcessorType = x64 ? PROCESSOR_AMD_X8664 : PROCESSOR_INTEL_PENTIUM;
  info->dwAllocationGranularity = 65536;
  info->wProcessorLevel = static_cast<WORD>(cpu.family);
  info->wProcessorRevision = static_cast<WORD>((cpu.model << 8) | (cpu.stepping & 0xFF));
}

}  // namespace

namespace wv {

// ---- Clocks ----
FakeClock::FakeClock(std::uint64_t startNanoseconds, bool sleepAdvances) {
  // The fake state is shared by the whole process. A second FakeClock overwrites the first one's
  // time, and any destructor turns faking off for all of them.
  FakeClockState& f = Fake();
  std::lock_guard<std::mutex> lock(f.mutex);
  f.active = true;
  f.sleepAdvances = sleepAdvances;
  f.ns = startNanoseconds;
}

// ns is left as it was. MonotonicNanoseconds goes back to the real clock.
FakeClock::~FakeClock() {
  FakeClockState& f = Fake();
  std::lock_guard<std::mutex> lock(f.mutex);
  f.active = false;
  f.sleepAdvances = false;
}

// Seen by the next MonotonicNanoseconds call, and so by every tick and counter call below.
void FakeClock::AdvanceNanoseconds(std::uint64_t ns) {
  FakeClockState& f = Fake();
  std::lock_guard<std::mutex> lock(f.mutex);
  f.ns += ns;
}

void FakeClock::SetNanoseconds(std::uint64_t ns) {
  FakeClockState& f = Fake();
  std::lock_guard<std::mutex> lock(f.mutex);
  f.ns = ns;
}

std::uint64_t FakeClock::Nanoseconds() const {
  FakeClockState& f = Fake();
  std::lock_guard<std::mutex> lock(f.mutex);
  return f.ns;
}

// GetTickCount, GetTickCount64, timeGetTime and QueryPerformanceCounter all derive from this, so
// faking it moves all of them together.
std::uint64_t MonotonicNanoseconds() {
  {
    FakeClockState& f = Fake();
    std::lock_guard<std::mutex> lock(f.mutex);
    if (f.active) return f.ns;
  }
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<std::uint64_t>(ts.tv_nsec);
}

// Returns false when no fake clock is running or sleeping was not set to advance it, leaving the
// real sleep to the caller. A true result means ns has moved forward by the sleep instead.
bool FakeSleep(DWORD milliseconds) {
  FakeClockState& f = Fake();
  std::lock_guard<std::mutex> lock(f.mutex);
  if (!f.active || !f.sleepAdvances) return false;
  f.ns += static_cast<std::uint64_t>(milliseconds) * 1000000ull;
  return true;
}

// An invalid SYSTEMTIME is treated as 1970-01-01 00:00 local. The offset is first looked up at the
// local reading taken as UTC, then again at the UTC guess that produces. The second lookup matters
// near daylight-saving changes. At UTC+9, local 12:00 gives a guess of 03:00, and the offset there
// is also 9 h, so the result is 03:00 UTC.
FakeWallClock::FakeWallClock(const SYSTEMTIME& localTime) {
  std::int64_t localUs = 0;
  if (!SystemTimeToMicroseconds(&localTime, localUs)) localUs = 0;
  // The given reading is local; find the UTC instant whose local reading it is.
  const std::int64_t guess = localUs / 1000000;
  std::int64_t utcUs = localUs - static_cast<std::int64_t>(LocalOffsetAt(guess)) * 1000000;
  utcUs = localUs - static_cast<std::int64_t>(LocalOffsetAt(utcUs / 1000000)) * 1000000;
  FakeWallState& f = FakeWall();
  std::lock_guard<std::mutex> lock(f.mutex);
  f.active = true;
  f.unixMicroseconds = utcUs;
}

FakeWallClock::~FakeWallClock() {
  FakeWallState& f = FakeWall();
  std::lock_guard<std::mutex> lock(f.mutex);
  f.active = false;
}

void FakeWallClock::AdvanceMilliseconds(std::int64_t ms) {
  FakeWallState& f = FakeWall();
  std::lock_guard<std::mutex> lock(f.mutex);
  f.unixMicroseconds += ms * 1000;
}

// Rounds toward minus infinity, so -1 µs gives -1 s rather than 0.
std::int64_t WallClockSeconds() {
  const std::int64_t us = WallMicroseconds();
  return us >= 0 ? us / 1000000 : (us - 999999) / 1000000;
}

// ---- Memory ----
bool ParseMemInfo(std::string_view text, MEMORYSTATUSEX* status) {
  if (status == nullptr) return false;
  bool haveTotal = false, haveAvailable = false;
  DWORDLONG total = 0, available = 0, freeMem = 0, buffers = 0, cached = 0, swapTotal = 0, swapFree = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (line.empty()) continue;
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    const std::string_view key = line.substr(0, colon);
    std::string value(line.substr(colon + 1));
    const char* p = value.c_str();
    while (*p == ' ' || *p == '\t') ++p;
    // After spaces and tabs, the value must start with a digit, so empty or signed values fail.
    if (*p < '0' || *p > '9') return false;
    errno = 0;
    char* after = nullptr;
    const unsigned long long number = std::strtoull(p, &after, 10);
    if (errno == ERANGE) return false;
    while (*after == ' ' || *after == '\t') ++after;
    unsigned long long scale = 1;
    // Only "kB" or nothing may follow the number. "kB" scales by 1024.
    if (std::strcmp(after, "kB") == 0) {
      scale = 1024;
    } else if (*after != '\0') {
      return false;
    }
    // Overflow is checked before multiplying.
    if (number > ULLONG_MAX / scale) return false;
    const DWORDLONG bytes = number * scale;
    if (key == "MemTotal") {
      total = bytes;
      haveTotal = true;
    } else if (key == "MemAvailable") {
      available = bytes;
      haveAvailable = true;
    } else if (key == "MemFree") {
      freeMem = bytes;
    } else if (key == "Buffers") {
      buffers = bytes;
    } else if (key == "Cached") {
      cached = bytes;
    } else if (key == "SwapTotal") {
      swapTotal = bytes;
    } else if (key == "SwapFree") {
      swapFree = bytes;
    }
  }
  if (!haveTotal || total == 0) return false;
  if (!haveAvailable) available = freeMem + buffers + cached;
  // Clamping keeps dwMemoryLoad within 0-100. A total of 8 GiB with 2 GiB available gives 100 - 25
  // = 75.
  available = std::min(available, total);
  swapFree = std::min(swapFree, swapTotal);
  std::memset(status, 0, sizeof(*status));
  status->dwLength = sizeof(MEMORYSTATUSEX);
  status->ullTotalPhys = total;
  status->ullAvailPhys = available;
  status->dwMemoryLoad = static_cast<DWORD>(100 - (available * 100) / total);
  // Page-file figures add swap to physical memory.
  status->ullTotalPageFile = total + swapTotal;
  status->ullAvailPageFile = available + swapFree;
  status->ullTotalVirtual = TotalVirtualForProcess();
  const DWORDLONG used = ProcessVirtualSize();
  // Available virtual space is the fixed address-space total minus this process's VmSize, and
  // never drops below 0.
  status->ullAvailVirtual = used < status->ullTotalVirtual ? status->ullTotalVirtual - used : 0;
  status->ullAvailExtendedVirtual = 0;
  return true;
}

// A null pointer clears the override. Anything else is copied, so the caller's struct need not
// outlive the call.
void SetMemoryStatusOverride(const MEMORYSTATUSEX* status) {
  std::lock_guard<std::mutex> lock(MemoryMutex());
  memoryOverrideSet = status != nullptr;
  if (status) memoryOverride = *status;
}

// ---- Profile ----
SystemProfile GetSystemProfile() {
  // The configured profile is copied under the lock, and the gaps are filled in the copy after the
  // lock is released.
  SystemProfile p;
  {
    std::lock_guard<std::mutex> lock(ProfileMutex());
    p = ConfiguredProfile();
  }
  // 0 means use the online processor count, and at least 1.
  if (p.numberOfProcessors == 0) {
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    p.numberOfProcessors = n > 0 ? static_cast<DWORD>(n) : 1;
  }
  if (p.processorName.empty() || p.processorIdentifier.empty() || p.processorVendor.empty() || p.processorMHz == 0) {
    const CpuInfo& cpu = MachineCpuInfo();
    if (p.processorName.empty()) {
      // The model name from /proc/cpuinfo is converted from UTF-8 to CP932. Fixed text is used
      // when it is missing.
      p.processorName = cpu.modelName.empty() ? "Unknown processor" : mbcs::Utf8ToCp932(cpu.modelName);
    }
    if (p.processorVendor.empty()) p.processorVendor = cpu.vendor.empty() ? "GenuineIntel" : cpu.vendor;
    if (p.processorIdentifier.empty()) {
      const char* arch = p.processorVendor == "AuthenticAMD" ? "AMD64" : "Intel64";
      // For example, family 6, model 158 and stepping 10 give "<arch> Family 6 Model 158 Stepping
      // 10".
      p.processorIdentifier = std::string(arch) + " Family " + std::to_string(cpu.family) + " Model " +
                              std::to_string(cpu.model) + " Stepping " + std::to_string(cpu.stepping);
    }
    // Rounded to the nearest MHz, so 2893.43 gives 2893. 1000 is used when the frequency is
    // unknown.
    if (p.processorMHz == 0) p.processorMHz = cpu.mhz > 0 ? static_cast<DWORD>(cpu.mhz + 0.5) : 1000;
  }
  return p;
}

void SetSystemProfile(const SystemProfile& profile) {
  {
    std::lock_guard<std::mutex> lock(ProfileMutex());
    ConfiguredProfile() = profile;
  }
  // Runs after the lock is released. That lets it call GetSystemProfile, which takes the same
  // non-recursive mutex.
  internal::RefreshVolatileRegistryKeys();
}

// A default-constructed profile, whose empty fields GetSystemProfile fills by detection.
void ResetSystemProfile() { SetSystemProfile(SystemProfile{}); }

// ---- Language ----
void SetLanguageOverride(LANGID language) { languageOverride.store(language); }

// Matches "ja" in either case, either alone or followed by '_', '-', '.' or '@'. "ja_JP.UTF-8" and
// "JA" match, and "jav" does not. Every other name gives the second value.
LANGID LanguageFromLocaleName(std::string_view locale) {
  if (locale.size() >= 2 && (locale[0] == 'j' || locale[0] == 'J') && (locale[1] == 'a' || locale[1] == 'A') &&
      (locale.size() == 2 || locale[2] == '_' || locale[2] == '-' || locale[2] == '.' || locale[2] == '@')) {
    return 1041;
  }
  return 1033;
}

}  // namespace wv

// ---- Ticks ----
DWORD GetTickCount() { return static_cast<DWORD>(wv::MonotonicNanoseconds() / 1000000ull); }
// Milliseconds of the monotonic clock. GetTickCount truncates the same value to 32 bits and so
// wraps after about 49.7 days. timeGetTime wraps with it.
ULONGLONG GetTickCount64() { return wv::MonotonicNanoseconds() / 1000000ull; }
DWORD timeGetTime() { return GetTickCount(); }

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
  if (count == nullptr) return FALSE;
  // Counts in 100 ns units to match the fixed frequency below. 1.5 s of monotonic time gives
  // 15000000.
  count->QuadPart = static_cast<LONGLONG>(wv::MonotonicNanoseconds() / 100ull);
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (frequency == nullptr) return FALSE;
  frequency->QuadPart = 10000000;
  return TRUE;
}

// ---- Wall clock ----
void GetSystemTime(LPSYSTEMTIME time) {
  // Breaks down the UTC reading. A null pointer is ignored.
  if (time) MicrosecondsToSystemTime(WallMicroseconds(), time);
}

void GetLocalTime(LPSYSTEMTIME time) {
  if (time == nullptr) return;
  const std::int64_t us = WallMicroseconds();
  // The offset is looked up at the floored second, as in WallClockSeconds.
  const std::int64_t secs = us >= 0 ? us / 1000000 : (us - 999999) / 1000000;
  MicrosecondsToSystemTime(us + static_cast<std::int64_t>(LocalOffsetAt(secs)) * 1000000, time);
}

void GetSystemTimeAsFileTime(LPFILETIME time) {
  if (time == nullptr) return;
  const std::int64_t us = WallMicroseconds();
  // Shifts to the 1601 epoch, then turns microseconds into 100 ns ticks. Wall time 0 gives
  // 116444736000000000.
  SetFileTimeValue(time, static_cast<std::uint64_t>((us + kFileTimeUnixOffsetSeconds * 1000000) * 10));
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime) {
  if (fileTime == nullptr || systemTime == nullptr) return FALSE;
  const std::uint64_t v = FileTimeValue(fileTime);
  // Counts with the top bit set would be negative as signed values, so they are refused.
  if (v > 0x7FFFFFFFFFFFFFFFull) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Dividing by 10 drops the sub-microsecond ticks.
  const std::int64_t us = static_cast<std::int64_t>(v / 10) - kFileTimeUnixOffsetSeconds * 1000000;
  MicrosecondsToSystemTime(us, systemTime);
  return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime) {
  if (systemTime == nullptr || fileTime == nullptr) return FALSE;
  std::int64_t us = 0;
  if (!SystemTimeToMicroseconds(systemTime, us)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  SetFileTimeValue(fileTime, static_cast<std::uint64_t>((us + kFileTimeUnixOffsetSeconds * 1000000) * 10));
  return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime) {
  if (fileTime == nullptr || localFileTime == nullptr) return FALSE;
  const std::uint64_t v = FileTimeValue(fileTime);
  // The offset is taken at the UTC instant itself. Results before 1601 are clamped to 0.
  const std::int64_t unixSeconds = static_cast<std::int64_t>(v / kTicksPerSecond) - kFileTimeUnixOffsetSeconds;
  const std::int64_t shifted = static_cast<std::int64_t>(v) + LocalOffsetAt(unixSeconds) * kTicksPerSecond;
  SetFileTimeValue(localFileTime, static_cast<std::uint64_t>(std::max<std::int64_t>(shifted, 0)));
  return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime) {
  if (localFileTime == nullptr || fileTime == nullptr) return FALSE;
  const std::uint64_t v = FileTimeValue(localFileTime);
  const std::int64_t localSeconds = static_cast<std::int64_t>(v / kTicksPerSecond) - kFileTimeUnixOffsetSeconds;
  // The local count is first read as if it were UTC to get a guess, and the offset at that guess
  // is applied, the same two-step approach as FakeWallClock.
  const long offset = LocalOffsetAt(localSeconds - LocalOffsetAt(localSeconds));
  const std::int64_t shifted = static_cast<std::int64_t>(v) - offset * kTicksPerSecond;
  SetFileTimeValue(fileTime, static_cast<std::uint64_t>(std::max<std::int64_t>(shifted, 0)));
  return TRUE;
}

BOOL FileTimeToDosDateTime(const FILETIME* fileTime, LPWORD dosDate, LPWORD dosTime) {
  SYSTEMTIME st;
  // FileTimeToSystemTime runs only once every pointer has been checked. Every failure here sets
  // ERROR_INVALID_PARAMETER.
  if (fileTime == nullptr || dosDate == nullptr || dosTime == nullptr || !FileTimeToSystemTime(fileTime, &st)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The date packs year-1980 into bits 9-15, the month into bits 5-8 and the day into bits 0-4, so
  // years stop at 2107. The time packs the hour into bits 11-15, the minute into bits 5-10 and
  // seconds/2 into bits 0-4, so odd seconds are lost.
  if (st.wYear < 1980 || st.wYear > 2107) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *dosDate = static_cast<WORD>(((st.wYear - 1980) << 9) | (st.wMonth << 5) | st.wDay);
  *dosTime = static_cast<WORD>((st.wHour << 11) | (st.wMinute << 5) | (st.wSecond / 2));
  return TRUE;
}

// Unpacks the same layout without checking it. SystemTimeToFileTime then rejects month 0, day 0,
// hour above 23, minute above 59 or seconds of 60-62.
BOOL DosDateTimeToFileTime(WORD dosDate, WORD dosTime, LPFILETIME fileTime) {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(1980 + (dosDate >> 9));
  st.wMonth = static_cast<WORD>((dosDate >> 5) & 0x0F);
  st.wDay = static_cast<WORD>(dosDate & 0x1F);
  st.wHour = static_cast<WORD>(dosTime >> 11);
  st.wMinute = static_cast<WORD>((dosTime >> 5) & 0x3F);
  st.wSecond = static_cast<WORD>((dosTime & 0x1F) * 2);
  return SystemTimeToFileTime(&st, fileTime);
}

LONG CompareFileTime(const FILETIME* a, const FILETIME* b) {
  const std::uint64_t x = FileTimeValue(a), y = FileTimeValue(b);
  // Plain unsigned tick comparison, returning -1, 0 or 1.
  return x < y ? -1 : (x > y ? 1 : 0);
}

// ---- Memory ----
BOOL GlobalMemoryStatusEx(LPMEMORYSTATUSEX status) {
  // The caller must set dwLength to the struct size before calling.
  if (status == nullptr || status->dwLength != sizeof(MEMORYSTATUSEX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  {
    std::lock_guard<std::mutex> lock(MemoryMutex());
    if (memoryOverrideSet) {
      *status = memoryOverride;
      // dwLength is restored whatever the override held.
      status->dwLength = sizeof(MEMORYSTATUSEX);
      return TRUE;
    }
  }
  // /proc/meminfo is read afresh on each call. An unreadable file gives empty text, which
  // ParseMemInfo rejects, so the code falls through to sysinfo.
  if (wv::ParseMemInfo(ReadSmallFile("/proc/meminfo"), status)) return TRUE;
  // No readable /proc: fall back to the kernel's summary.
  struct sysinfo si {};
  if (sysinfo(&si) != 0) {
    SetLastError(ERROR_GEN_FAILURE);
    return FALSE;
  }
  // Every sysinfo count is in mem_unit units, and 0 is treated as 1.
  const DWORDLONG unit = si.mem_unit ? si.mem_unit : 1;
  std::memset(status, 0, sizeof(*status));
  status->dwLength = sizeof(MEMORYSTATUSEX);
  status->ullTotalPhys = si.totalram * unit;
  // Without MemAvailable, free plus buffer memory stands in for available memory.
  status->ullAvailPhys = (si.freeram + si.bufferram) * unit;
  status->dwMemoryLoad =
      status->ullTotalPhys ? static_cast<DWORD>(100 - status->ullAvailPhys * 100 / status->ullTotalPhys) : 0;
  status->ullTotalPageFile = status->ullTotalPhys + si.totalswap * unit;
  status->ullAvailPageFile = status->ullAvailPhys + si.freeswap * unit;
  status->ullTotalVirtual = TotalVirtualForProcess();
  // With no VmSize to subtract, the whole address space counts as available.
  status->ullAvailVirtual = status->ullTotalVirtual;
  return TRUE;
}

// On failure status is left untouched. Each field is clamped to the largest SIZE_T, which only
// matters where SIZE_T is 32 bits.
void GlobalMemoryStatus(LPMEMORYSTATUS status) {
  if (status == nullptr) return;
  MEMORYSTATUSEX ex{};
  ex.dwLength = sizeof(ex);
  if (!GlobalMemoryStatusEx(&ex)) return;
  auto clamp = [](DWORDLONG v) {
    return static_cast<SIZE_T>(std::min<DWORDLONG>(v, static_cast<DWORDLONG>(static_cast<SIZE_T>(-1))));
  };
  status->dwLength = sizeof(MEMORYSTATUS);
  status->dwMemoryLoad = ex.dwMemoryLoad;
  status->dwTotalPhys = clamp(ex.ullTotalPhys);
  status->dwAvailPhys = clamp(ex.ullAvailPhys);
  status->dwTotalPageFile = clamp(ex.ullTotalPageFile);
  status->dwAvailPageFile = clamp(ex.ullAvailPageFile);
  status->dwTotalVirtual = clamp(ex.ullTotalVirtual);
  status->dwAvailVirtual = clamp(ex.ullAvailVirtual);
}

// ---- Version and system information ----
BOOL GetVersionEx(LPOSVERSIONINFO info) {
  // Either struct size is accepted. The extended fields are written only for the larger one.
  if (info == nullptr ||
      (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFO) && info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEX))) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  const wv::SystemProfile p = wv::GetSystemProfile();
  const DWORD size = info->dwOSVersionInfoSize;
  info->dwMajorVersion = p.majorVersion;
  info->dwMinorVersion = p.minorVersion;
  info->dwBuildNumber = p.buildNumber;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  wv::mbcs::CopyToField(info->szCSDVersion, p.servicePack);
  if (size == sizeof(OSVERSIONINFOEX)) {
    auto* ex = reinterpret_cast<LPOSVERSIONINFOEX>(info);
    ex->wServicePackMajor = 0;
    ex->wServicePackMinor = 0;
    ex->wSuiteMask = 0x0100;  // single user
    ex->wProductType = VER_NT_WORKSTATION;
    ex->wReserved = 0;
  }
  return TRUE;
}

DWORD GetVersion() {
  const wv::SystemProfile p = wv::GetSystemProfile();
  // Packs the build into bits 16-30, the minor version into bits 8-15 and the major version into
  // bits 0-7. Major 6, minor 1 and build 7601 give 0x1DB10106.
  return (p.buildNumber & 0x7FFF) << 16 | (p.minorVersion & 0xFF) << 8 | (p.majorVersion & 0xFF);
}

void GetSystemInfo(LPSYSTEM_INFO info) {
  if (info) FillSystemInfo(info, false);
}

void GetNativeSystemInfo(LPSYSTEM_INFO info) {
  if (info) FillSystemInfo(info, true);
}

BOOL IsWow64Process(HANDLE, PBOOL wow64) {
  if (wow64 == nullptr) return FALSE;
  *wow64 = sizeof(void*) == 4 ? TRUE : FALSE;
  return TRUE;
}

// ---- Language ----
LANGID GetUserDefaultLangID() {
  // Checks in order: the override, then WV_LANGID read as decimal and only if it is one of the two
  // accepted values, then the locale variables, then the default.
  const LANGID forced = languageOverride.load();
  if (forced != 0) return forced;
  if (const char* env = std::getenv("WV_LANGID"); env && *env) {
    const unsigned long v = std::strtoul(env, nullptr, 10);
    if (v == 1041 || v == 1033) return static_cast<LANGID>(v);
  }
  // Only the first non-empty variable is used. A value that does not match gives the default
  // without looking at later variables.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return wv::LanguageFromLocaleName(value);
  }
  return 1033;
}

// Every other language and locale query returns this same value, so each LCID equals the LANGID.
LANGID GetSystemDefaultLangID() { return GetUserDefaultLangID(); }
LANGID GetUserDefaultUILanguage() { return GetUserDefaultLangID(); }
LANGID GetSystemDefaultUILanguage() { return GetUserDefaultLangID(); }
LCID GetUserDefaultLCID() { return GetUserDefaultLangID(); }
LCID GetThreadLocale() { return GetUserDefaultLangID(); }
