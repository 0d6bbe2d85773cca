// A private home for one test: HOME points into the test's folder and the XDG folder
// variables are cleared, so the desktop and the applications menu of the real user are never
// touched; the display variables and PATH come back afterwards too. Include only from tests.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wv::testing {

class ScopedPrivateHome {
 public:
  explicit ScopedPrivateHome(const std::string& home) : home_(home) {
    for (const char* name :
         {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "DISPLAY", "WAYLAND_DISPLAY", "WV_HEADLESS", "PATH"}) {
      const char* v = std::getenv(name);
      saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
    std::filesystem::create_directories(home_);
    setenv("HOME", home_.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
  }
  ~ScopedPrivateHome() {
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }
  ScopedPrivateHome(const ScopedPrivateHome&) = delete;
  ScopedPrivateHome& operator=(const ScopedPrivateHome&) = delete;
  const std::string& path() const { return home_; }
  std::string Desktop() const { return home_ + "/Desktop"; }
  std::string Applications() const { return home_ + "/.local/share/applications"; }

 private:
  std::string home_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace wv::testing
