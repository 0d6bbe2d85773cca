// Links between the services of the platform base that are not part of its interface.
#pragma once

#include <sys/stat.h>

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/wintypes.h"

namespace wv::internal {

// Rebuilds the volatile HKEY_LOCAL_MACHINE\HARDWARE keys from the system profile.
void RefreshVolatileRegistryKeys();
// Drops the settings store's state so that it loads again from the (new) platform root.
void ReloadRegistry();

// The Windows error for a failed call on a Linux path (ENOENT in a missing folder is a bad path).
LONG PathErrno(int errnoValue, const std::string& linuxPath);
FILETIME TimespecToFileTime(const timespec& ts);
DWORD AttributesFromStat(const struct stat& st, std::string_view name);

// One directory entry that matched a FindFirstFile pattern.
struct FindEntry {
  std::string name;  // CP932
  struct stat st;
};
// Lists the entries of the pattern's folder that match its name part, sorted as Windows lists
// them. nullopt with *error set when the folder cannot be listed or nothing matches.
std::optional<std::vector<FindEntry>> FindEntries(std::string_view pattern, DWORD* error);

}  // namespace wv::internal
