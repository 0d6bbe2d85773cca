// A fresh, empty platform root for one test: the emulated drive, the settings store and the
// spool start empty, and the previous root comes back afterwards. Include only from tests.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/base/files.h"

namespace wv::testing {

class ScopedPlatformRoot {
 public:
  ScopedPlatformRoot() : previous_(wv::PlatformRoot()) {
    std::string pattern = previous_ + "/scoped-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) pattern = previous_ + "/scoped-fallback";
    path_ = pattern;
    wv::SetPlatformRoot(path_);
  }
  ~ScopedPlatformRoot() {
    wv::SetPlatformRoot(previous_);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScopedPlatformRoot(const ScopedPlatformRoot&) = delete;
  ScopedPlatformRoot& operator=(const ScopedPlatformRoot&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string previous_;
  std::string path_;
};

}  // namespace wv::testing
