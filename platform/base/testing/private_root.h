// A platform root of the test program's own when it is run by hand: CTest names one per program,
// but without one every program run by hand would share the user's default root (its drive, its
// settings store and its one kernel host) with every other program started so, and a test that
// waits for that host or compares the store would depend on what the others do meanwhile.
// Include only from tests.
#pragma once

#include <stdlib.h>

#include <string>

#include "platform/base/files.h"

namespace wv::testing {

// Makes a fresh folder /tmp/<prefix>-XXXXXX the platform root of this process and of the
// programs it starts, unless WV_PLATFORM_ROOT already names one. Returns the root in use.
inline std::string UsePrivateRootUnlessNamed(const std::string& prefix) {
  const char* named = getenv("WV_PLATFORM_ROOT");
  if (named != nullptr && *named != '\0') return named;
  std::string folder = "/tmp/" + prefix + "-XXXXXX";
  if (mkdtemp(folder.data()) == nullptr) return wv::PlatformRoot();
  setenv("WV_PLATFORM_ROOT", folder.c_str(), 1);
  wv::SetPlatformRoot(folder);
  return folder;
}

}  // namespace wv::testing
