// The settings store: the HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE trees behind the Reg*
// calls and the MFC profile functions.
//
// Persistence. Both trees live in one readable text file, <platform root>/registry.txt:
//
//   ; VoDozedu settings store
//   [HKEY_CURRENT_USER\Software\VoDozedu\SigmontPro\CollectSection]
//   "SampleRate"=dword:0000000a
//   "Name"="text, UTF-8 on disk"
//   "Block"=hex:01,02,ff
//
// Strings and key names are UTF-8 on disk and CP932 in memory (a string that does not convert
// is kept byte for byte as "cp932:" hex). A save writes a temporary file and renames it over the
// store, so a crash never leaves a torn file; saves of different processes are serialised by an
// flock on <root>/registry.lock, and each save re-reads the file and applies only this
// process's own changes, so two processes never lose each other's values. A store file that
// does not parse is reported on standard error and through wv::Registry::LoadError(); it is
// then left untouched: the process works on an empty in-memory store and never saves over it.
//
// When a save happens: on RegCloseKey/RegFlushKey of a handle through which something changed,
// on wv::Registry::Flush(), and at normal process exit. The profile functions change the store
// without saving at once (a program writes hundreds of values at shut-down); they are saved by
// the next of these events.
//
// Keys under HKEY_LOCAL_MACHINE\HARDWARE are volatile: built at load from the system profile
// (the processor description under DESCRIPTION\System\CentralProcessor\0), never saved.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/wintypes.h"

// ---- Predefined keys, value types, access rights ----
#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000002u)))
#define HKEY_USERS (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000003u)))

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_DWORD_LITTLE_ENDIAN = 4;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

using REGSAM = DWORD;
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_EXECUTE = 0x20019;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_OPTION_VOLATILE = 1;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// ---- The Reg* calls (narrow, CP932) ----
// They return ERROR_SUCCESS or a Windows error code. Sub-key paths use '\\'; names compare
// case-insensitively. A key opened without KEY_SET_VALUE/KEY_CREATE_SUB_KEY refuses writes with
// ERROR_ACCESS_DENIED. Buffers are never written past their stated size: a value that does not
// fit gives ERROR_MORE_DATA with the size needed.
LSTATUS RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR className, DWORD options, REGSAM access,
                       LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition);
LSTATUS RegCreateKey(HKEY key, LPCSTR subKey, PHKEY result);
LSTATUS RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
LSTATUS RegOpenKey(HKEY key, LPCSTR subKey, PHKEY result);
LSTATUS RegCloseKey(HKEY key);
LSTATUS RegFlushKey(HKEY key);
LSTATUS RegSetValueEx(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataSize);
// For REG_SZ the size returned includes the terminator; a stored string without one is
// terminated in the caller's buffer when there is room.
LSTATUS RegQueryValueEx(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize);
LSTATUS RegDeleteValue(HKEY key, LPCSTR valueName);
// Deletes a key without sub-keys (ERROR_ACCESS_DENIED when it has some, as Windows does).
LSTATUS RegDeleteKey(HKEY key, LPCSTR subKey);
// Deletes a key with everything under it.
LSTATUS RegDeleteTree(HKEY key, LPCSTR subKey);
LSTATUS RegEnumKeyEx(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved, LPSTR className,
                     LPDWORD classSize, LPFILETIME lastWrite);
LSTATUS RegEnumKey(HKEY key, DWORD index, LPSTR name, DWORD nameSize);
LSTATUS RegEnumValue(HKEY key, DWORD index, LPSTR valueName, LPDWORD valueNameSize, LPDWORD reserved, LPDWORD type,
                     LPBYTE data, LPDWORD dataSize);
LSTATUS RegQueryInfoKey(HKEY key, LPSTR className, LPDWORD classSize, LPDWORD reserved, LPDWORD subKeys,
                        LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values, LPDWORD maxValueNameLength,
                        LPDWORD maxValueLength, LPDWORD securityDescriptor, LPFILETIME lastWrite);

namespace wv {

enum class Hive { CurrentUser, LocalMachine };

struct RegValue {
  DWORD type = REG_NONE;
  std::vector<BYTE> data;  // REG_SZ: CP932 bytes with their terminator
};

// The store behind the Reg* calls, for code that wants plain C++ (the kernel stand-in keeps its
// HKEY_LOCAL_MACHINE keys here). Paths are CP932, '\\'-separated, relative to the hive root,
// case-insensitive; "" is the root. All members are thread-safe.
class Registry {
 public:
  // The process-wide store, loaded on first use from the platform root.
  static Registry& Instance();

  bool CreateKey(Hive hive, std::string_view path);
  bool KeyExists(Hive hive, std::string_view path) const;
  // Deletes the key and everything under it; false when it does not exist.
  bool DeleteTree(Hive hive, std::string_view path);
  std::vector<std::string> SubKeyNames(Hive hive, std::string_view path) const;
  std::vector<std::string> ValueNames(Hive hive, std::string_view path) const;

  // Creates the key when missing.
  bool SetValue(Hive hive, std::string_view path, std::string_view name, const RegValue& value);
  bool SetDword(Hive hive, std::string_view path, std::string_view name, DWORD value);
  bool SetString(Hive hive, std::string_view path, std::string_view name, std::string_view cp932);
  bool SetBinary(Hive hive, std::string_view path, std::string_view name, const void* data, std::size_t size);
  std::optional<RegValue> GetValue(Hive hive, std::string_view path, std::string_view name) const;
  // nullopt when missing or of another type.
  std::optional<DWORD> GetDword(Hive hive, std::string_view path, std::string_view name) const;
  std::optional<std::string> GetString(Hive hive, std::string_view path, std::string_view name) const;
  std::optional<std::vector<BYTE>> GetBinary(Hive hive, std::string_view path, std::string_view name) const;
  bool DeleteValue(Hive hive, std::string_view path, std::string_view name);

  // Called with (hive, key path, value name) for each value this process sets, until replaced
  // by an empty one. It runs under the store's lock, so it must not call the store.
  using WriteObserver = std::function<void(Hive, const std::string& path, const std::string& name)>;
  void SetWriteObserver(WriteObserver observer);

  // Saves pending changes now. ERROR_SUCCESS, or an error (ERROR_BADDB when the store file did
  // not parse and is being left alone, ERROR_ACCESS_DENIED when the file is read-only and is
  // left as it is, ERROR_CANTWRITE when the file could not be written).
  LSTATUS Flush();
  bool HasPendingChanges() const;
  // Empty when the store loaded; otherwise what was wrong with the file (UTF-8 text).
  std::string LoadError() const;
  // Empty when the last save succeeded (or none failed); otherwise why it failed (UTF-8 text).
  std::string SaveError() const;
  // Drops the in-memory state (pending changes included) and loads the file again, as a new
  // process would. Tests use it to "restart"; SetPlatformRoot also calls it.
  void Reload();
  // Rebuilds the volatile HKEY_LOCAL_MACHINE\HARDWARE keys (SetSystemProfile calls it).
  void RefreshVolatileKeys();
  // The store file (Linux path).
  std::string FilePath() const;

  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

 private:
  Registry();
  ~Registry();
  struct Impl;
  Impl* impl_;
};

// Test hook: called during a save after `bytesWritten` bytes of the temporary file; a test
// makes it end the process to prove a crash during a save leaves the old file intact.
void SetRegistrySaveFaultHook(void (*hook)(std::size_t bytesWritten));

}  // namespace wv

// ---- The MFC profile functions ----
// The application object wraps one of these. After SetRegistryKey("VoDozedu") and with the
// profile name "SigmontPro", section "S" is HKEY_CURRENT_USER\Software\VoDozedu\SigmontPro\S.
// Without a registry key the sections live under HKEY_CURRENT_USER\Software\<profile name>.
class CWinAppProfile {
 public:
  CWinAppProfile() = default;
  virtual ~CWinAppProfile();

  void SetRegistryKey(LPCSTR company);
  void SetRegistryKey(UINT companyStringId);
  void SetProfileName(LPCSTR profileName);

  UINT GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue);
  BOOL WriteProfileInt(LPCSTR section, LPCSTR entry, int value);
  CString GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue = nullptr);
  // A null value deletes the entry; a null entry deletes the whole section.
  BOOL WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value);
  // *data receives a new[] block the caller delete[]s; FALSE (and *data null) when missing.
  BOOL GetProfileBinary(LPCSTR section, LPCSTR entry, LPBYTE* data, UINT* bytes);
  BOOL WriteProfileBinary(LPCSTR section, LPCSTR entry, LPBYTE data, UINT bytes);

  // The section's path under HKEY_CURRENT_USER ("Software\\Company\\App\\Section").
  CString SectionPath(LPCSTR section) const;

  CString m_strRegistryKey;
  CString m_strProfileName;
};
