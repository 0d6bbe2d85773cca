/*
 * Assembles the diagnosis report as a list of lines, then joins them with "\n". The report holds a
 * title block, the date, the OS, the processors read from the registry, memory and timer
 * resolution, then a version and last-write line for each timer file and option library, the board
 * and product names, and raw tick readings. The helpers return an empty string or a fixed message
 * on failure instead of stopping, so a missing key or file only drops or changes its own line. The
 * raw readings call TimReadTickCount directly and are left out for the system-timer product.
 */
#include "timer/diag/diag_report.h"

#include <cstring>

#include "platform/base/files.h"
#include "platform/base/format.h"
#include "platform/base/systime.h"
#include "platform/base/threads.h"
#include "platform/base/winver.h"
#include "timer/diag/os_description.h"
#include "timer/diag/resource.h"
#include "timer/library/ticoraw.h"

namespace ticoradiag {
namespace {

constexpr int kMaxProcessors = 4;
constexpr int kRawReadings = 10;
const std::string kIndent = "     ";
const std::string kRule(50, '-');

using wv::fmt::Format;

std::string LoadText(UINT id) {
  CString text;
  text.LoadString(id);
  return std::string(text);
}

std::string SystemDirectory() {
  // Zero-filled, so a failed call yields an empty string.
  char buffer[MAX_PATH] = {};
  GetSystemDirectory(buffer, MAX_PATH);
  return buffer;
}

std::string WindowsDirectory() {
  char buffer[MAX_PATH] = {};
  GetWindowsDirectory(buffer, MAX_PATH);
  return buffer;
}

// GetNativeSystemInfo reports the machine's architecture even to a 32-bit process, so a 32-bit
// build on x64 Windows still lists the SysWow64 copies.
bool NativeX64() {
  SYSTEM_INFO info{};
  GetNativeSystemInfo(&info);
  return info.wProcessorArchitecture == kArchitectureX64;
}

// "FileVersion" of the block's first translation; "" when absent, "----" when unreadable.
std::string FileVersionText(const char* path, DWORD size) {
  std::vector<char> block(size);
  if (!GetFileVersionInfo(path, 0, size, block.data())) return "----";
  WORD* translation = nullptr;
  UINT length = 0;
  // The translation value holds (language, code page) WORD pairs; fewer than 4 bytes means no
  // pair. For example, 0x0409 and 0x04b0 give the key "\StringFileInfo\040904b0\FileVersion".
  if (!VerQueryValue(block.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length) ||
      length < 4)
    return "";
  const std::string key = Format("\\StringFileInfo\\%04x%04x\\FileVersion", translation[0], translation[1]);
  char* text = nullptr;
  if (!VerQueryValue(block.data(), key.c_str(), reinterpret_cast<void**>(&text), &length) || length == 0) return "";
  return text;
}

// The last write as the file system keeps it (two-second steps), in local time.
std::string LastWriteText(const char* path) {
  WIN32_FIND_DATA data{};
  // FindFirstFile reads the timestamp without opening the file; the search handle is closed at
  // once.
  HANDLE find = FindFirstFile(path, &data);
  if (find == INVALID_HANDLE_VALUE) return "";
  FindClose(find);
  FILETIME local{};
  WORD date = 0, time = 0;
  if (!FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) || !FileTimeToDosDateTime(&local, &date, &time))
    return "";
  // The DOS date keeps years since 1980 in bits 9-15, the month in bits 5-8 and the day in bits
  // 0-4; the time keeps hours in bits 11-15 and minutes in bits 5-10, and the seconds are dropped.
  return Format("%04d/%02d/%02d %02d:%02d", 1980 + (date >> 9), (date >> 5) & 0x0F, date & 0x1F, time >> 11,
                (time >> 5) & 0x3F);
}

std::string OsText() {
  OSVERSIONINFOEX info{};
  info.dwOSVersionInfoSize = sizeof info;
  // If the call rejects the extended size, it is retried with the base record size after zeroing,
  // so the extended fields that OsDescription reads stay 0.
  if (!GetVersionEx(&info)) {
    info = {};
    info.dwOSVersionInfoSize = sizeof(OSVERSIONINFO);
    GetVersionEx(reinterpret_cast<LPOSVERSIONINFO>(&info));
  }
  SYSTEM_INFO system{};
  GetNativeSystemInfo(&system);
  return OsDescription(info, system.wProcessorArchitecture);
}

}  // namespace

std::string ReadRegistryText(HKEY key, const char* valueName) {
  char buffer[256] = {};
  // Passing 255 of the 256 bytes always leaves a byte for the terminator written below.
  DWORD size = sizeof buffer - 1;  // room for a terminator the value may lack
  DWORD type = 0;
  if (RegQueryValueEx(key, valueName, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ))
    return "";
  // The text is cut at the stored length; the conversion to std::string also stops at any earlier
  // zero.
  buffer[size < sizeof buffer ? size : sizeof buffer - 1] = '\0';
  const char* text = buffer;
  while (*text == ' ') ++text;
  return text;
}

std::vector<std::string> ProcessorLines(HKEY root, const char* keyFormat) {
  std::vector<std::string> lines;
  static const struct {
    const char* value;
    const char* label;
  } kValues[] = {{"ProcessorNameString", "CPU "}, {"Identifier", "    "}, {"VendorIdentifier", "    "}};
  // Each processor index gets one key. A missing key or an empty VendorIdentifier ends the loop
  // before its blank separator, so with two processors, keys 0 and 1 give two blocks, each
  // followed by a blank line, and key 2 stops the loop.
  for (int i = 0; i < kMaxProcessors; ++i) {
    HKEY key = nullptr;
    std::string texts[3];
    if (RegOpenKeyEx(root, Format(keyFormat, i).c_str(), 0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
      for (int v = 0; v < 3; ++v) texts[v] = ReadRegistryText(key, kValues[v].value);
      RegCloseKey(key);
    }
    for (int v = 0; v < 3; ++v)
      if (!texts[v].empty()) lines.push_back(kIndent + kValues[v].label + "   : " + texts[v]);
    if (texts[2].empty()) break;
    lines.push_back("");
  }
  return lines;
}

std::string FileLine(const std::string& directory, const std::string& name) {
  const std::string path = name.empty() ? directory : directory + "\\" + name;
  // Existence is checked first, so a missing file is reported apart from a file that lacks a
  // version resource.
  if (GetFileAttributes(path.c_str()) == INVALID_FILE_ATTRIBUTES)
    return Format("     %-55s File not found", path.c_str());
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSize(path.c_str(), &handle);
  // A size of 0 means the file has no version resource that can be read.
  if (size == 0) return Format("     %-55s Get file version failed", path.c_str());
  return Format("     %-55s %s   %s", path.c_str(), FileVersionText(path.c_str(), size).c_str(),
                LastWriteText(path.c_str()).c_str());
}

std::vector<std::pair<std::string, std::string>> BasicFiles(bool x64) {
  std::vector<std::pair<std::string, std::string>> files{{SystemDirectory(), "TICORAW.dll"}};
  if (x64) {
    // On x64 the 32-bit library and control are looked for under Windows\SysWow64; otherwise the
    // control is looked for in the system directory.
    files.emplace_back(WindowsDirectory(), "SysWow64\\TICORAW.dll");
    files.emplace_back(WindowsDirectory(), "SysWow64\\BqxTimer.ocx");
  } else {
    files.emplace_back(SystemDirectory(), "BqxTimer.ocx");
  }
  char self[MAX_PATH] = {};
  GetModuleFileName(nullptr, self, MAX_PATH);
  // The program's own full path is paired with an empty name, which FileLine takes as the whole
  // path.
  files.emplace_back(self, "");
  return files;
}

std::vector<std::pair<std::string, std::string>> OptionFiles(bool x64) {
  static const char* const kLibraries[] = {"kzfq.dll", "kjvb.dll", "kvsa.dll", "kyqm.dll", "kxqlh.dll"};
  std::vector<std::pair<std::string, std::string>> files;
  for (const char* name : kLibraries) files.emplace_back(SystemDirectory(), name);
  if (x64)
    for (const char* name : kLibraries) files.emplace_back(WindowsDirectory(), std::string("SysWow64\\") + name);
  return files;
}

std::string InitFailureText(LONG code, const char* errorText) {
  // A null error text prints as empty brackets.
  return Format("TimInit ret = %d: [%s]", static_cast<int>(code), errorText ? errorText : "");
}

std::string BuildReport(const std::string& deviceName, const std::string& productName) {
  std::vector<std::string> lines{kRule, LoadText(IDS_REPORT_TITLE) + " ", kRule, LoadText(IDS_REPORT_BASIC_INFO), ""};

  SYSTEMTIME now{};
  GetLocalTime(&now);
  lines.push_back(
      kIndent + LoadText(IDS_REPORT_DATE) + " : " +
      Format("%04d/%02d/%02d %02d:%02d:%02d", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond));
  lines.push_back(kIndent + "OS     : " + OsText());
  lines.push_back("");
  for (std::string& line : ProcessorLines(HKEY_LOCAL_MACHINE, kProcessorKeyFormat)) lines.push_back(std::move(line));

  MEMORYSTATUSEX memory{};
  memory.dwLength = sizeof memory;
  if (GlobalMemoryStatusEx(&memory))
    lines.push_back(Format("     Memory : %d MByte", static_cast<int>(memory.ullTotalPhys / (1024 * 1024))));
  lines.push_back("");
  DWORD adjustment = 0, increment = 0;
  BOOL disabled = FALSE;
  if (GetSystemTimeAdjustment(&adjustment, &increment, &disabled))
    lines.push_back(Format("     System Timer Resolution : %d [us]", static_cast<int>(increment / 10)));
  lines.push_back("");

  const bool x64 = NativeX64();
  lines.push_back(LoadText(IDS_REPORT_FILE_INFO));
  lines.push_back("");
  lines.push_back("     [Basic File]");
  for (const auto& [dir, name] : BasicFiles(x64)) lines.push_back(FileLine(dir, name));
  lines.push_back("");
  lines.push_back("     [Option File]");
  for (const auto& [dir, name] : OptionFiles(x64)) lines.push_back(FileLine(dir, name));
  lines.push_back("");
  lines.push_back(LoadText(IDS_REPORT_DIAGNOSIS));
  lines.push_back("");
  lines.push_back("     [Basic Information]");
  lines.push_back("     Board Name      : " + deviceName);
  lines.push_back("     Product Name    : " + productName);
  lines.push_back("");
  if (productName != kSystemTimerProduct) {
    lines.push_back("     [Raw tick count data]");
    for (int i = 0; i < kRawReadings; ++i) {
      DWORD count = 0;
      // A failed read adds no line but still sleeps, so fewer than ten values can appear; each
      // value is printed in uppercase hex without padding.
      if (TimReadTickCount(&count) == TIM_SUCCESS) lines.push_back(Format("     %X", static_cast<unsigned>(count)));
      Sleep(1);
    }
  }
  std::string report;
  // Every line, the last included, ends in "\n".
  for (const std::string& line : lines) report += line + "\n";
  return report;
}

}  // namespace ticoradiag
